#pragma once

#include "core/FileErrors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct RunState;

// Program outcomes: how the clients of a set of posttest data disks changed
// since their pretests, scale by scale, with the reliable change index of
// Jacobson and Truax for each client and the programme's figures.

struct OutcomeRequest
{
    QStringList disks;         // posttest data disks (folders), in order
    bool names = true;         // false: ID numbers only, for reports that leave the site
    bool samePretestId = false; // link each client to the first pretest with its own ID
    bool siteReliability = false; // SD and alpha from the pretest database, not CVNREL.TXT
};

// One posttest client left out of the summary, and why.
struct OutcomeLeftOut
{
    QString disk;
    int clientNo = 0;
    QString name;
    QString id;
    QString reason;
};

// One scale of one pair.
struct OutcomeScale
{
    int preRaw = 0;
    int postRaw = 0;
    int prePercentile = 0;
    int postPercentile = 0;
    double rc = 0;          // reliable change index, positive = improvement
    int classification = 0; // 1 reliably improved, 0 no reliable change, -1 deteriorated
};

// One client with its pretest.
struct OutcomePair
{
    QString disk;
    int clientNo = 0;
    QString name;
    QString id;
    bool invalid = false; // either profile invalid (Truthfulness): counted apart
    QVector<OutcomeScale> scales;  // 7 scales
    QVector<int> preRecency;       // the three Recency measures' points
    QVector<int> postRecency;
};

// The programme's figures for one scale (or one Recency measure).
struct OutcomeFigures
{
    QString title;
    int n = 0;
    double meanBefore = 0, meanAfter = 0;     // percentile (points for Recency)
    double medianBefore = 0, medianAfter = 0;
    double meanChange = 0, changeLow = 0, changeHigh = 0; // 95% confidence interval
    int improved = 0, unchanged = 0, deteriorated = 0;
};

struct ProgramOutcomes
{
    QString reliabilitySource; // "CVNREL.TXT (sample values)" or "site pretests, N = ..."
    int reliabilityN = 0;
    QVector<double> sd;    // per scale
    QVector<double> alpha; // per scale
    QVector<OutcomePair> pairs;
    QVector<OutcomeLeftOut> leftOut;
    int invalidPairs = 0;
    QVector<OutcomeFigures> scales;  // 7
    QVector<OutcomeFigures> recency; // 3
};

// Reads the disks and the pretest database of state and computes the
// outcomes. Fails with a message naming what could not be read (a disk, the
// table file, fewer than 100 pretest rows for the site's reliability).
Status ComputeProgramOutcomes(RunState& state, const OutcomeRequest& request,
                              ProgramOutcomes* outcomes);

// The 80-column text summary, pages separated by form feeds as in
// REPORT.PRN: the programme table, then one line per client.
QByteArray OutcomeSummaryText(const ProgramOutcomes& outcomes, bool names);

// The per-client rows for statistics programs: UTF-8, a header line.
QByteArray OutcomeCsv(const ProgramOutcomes& outcomes, bool names);
