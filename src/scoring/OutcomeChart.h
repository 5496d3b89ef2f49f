#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One chart page of the program outcomes: the Jacobson-Truax plot of one
// measure (each client's pretest score across, posttest score up, the
// diagonal of no change and the band within which a change is not
// reliable) and the bars of the clients reliably improved, unchanged and
// deteriorated. This is the whole of what the page shows; the printing
// lays it out and draws it and decides nothing.

struct OutcomeChartPoint
{
    int pre = 0;
    int post = 0;
    int classification = 0; // 1 reliably improved, 0 no reliable change, -1 deteriorated
};

struct OutcomeChart
{
    QString title; // "Alcohol", "Alcohol recency"
    QString axis;  // what the axes count: "raw score" or "points"
    // Scales 1..5 and the recency measures improve downwards: their points
    // of improvement lie below the diagonal; scales 6 and 7 above it.
    bool lowerIsBetter = true;
    // Half the band's height: 1.96 x SD x sqrt(2 x (1 - r)), in axis units.
    double band = 0;
    QStringList lines; // under the title: the pairs, the SD and r and their source
    QVector<OutcomeChartPoint> points;
    int improved = 0;
    int unchanged = 0;
    int deteriorated = 0;
};
