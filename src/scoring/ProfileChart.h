#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct RunState;

// The profile chart page: the seven scales as bars against their
// percentiles, printed after a client's reports when the supervisor asks
// for it. This is the whole of what the page shows, taken from the scoring
// arrays once the report is written; the printing lays it out and draws it
// and decides nothing about the client. REPORT.PRN never holds it.

// What one administration shows on a scale: a bar of its percentile, or
// the label that stands where the report refuses a score.
struct ChartMark
{
    enum Kind { Bar, NotScored, Invalid };
    Kind kind = Bar;
    int percentile = 0; // 0..100, for a bar
    // The report's "*" beside the percentile: the administration's
    // Truthfulness percentile is 90 or more.
    bool starred = false;
};

struct ChartScale
{
    QString name;
    // One mark per administration of the chart, in the order of
    // ProfileChart::administrations.
    QVector<ChartMark> marks;
    // A comparison's change as the comparison report prints it: raw score
    // points, "+" for improvement whichever way the scale runs ("+12",
    // "-3", "0"); empty when either is not a bar.
    QString change;
};

// A risk band behind the bars: percentiles from..to-1 (the last band takes
// in its upper end, 100), named as the report names its risk range.
struct ChartBand
{
    int from = 0;
    int to = 0;
    QString name;
};

// A 10-point recency measure of a comparison: the points of each
// administration as the comparison report prints them.
struct ChartRecency
{
    QString measure;
    int pretest = 0;
    int posttest = 0;
};

struct ProfileChart
{
    // "PRETEST PROFILE", "POSTTEST PROFILE" or "PRETEST VS POSTTEST PROFILE".
    QString title;
    // The client as the report header names it, and the norm group the
    // percentiles were looked up in ("Male, Caucasian").
    QString name;
    QString id;
    QString testDate;
    QString normGroup;
    // "Pretest" and/or "Posttest", one per mark of each scale.
    QStringList administrations;
    QVector<ChartScale> scales;
    QVector<ChartBand> bands;
    // The comparison's recency measures; empty for a single administration.
    QVector<ChartRecency> recency;
    // The answers about suicide or harm and the Dangerousness measure, as
    // the report states them; an invalid profile does not remove them.
    QStringList danger;
    // The footnotes the report's profile gives for the same marks.
    QStringList notes;
    // The report's notice line about the norms, the page's footer.
    QString notice;

    bool isComparison() const { return administrations.size() == 2; }
};

// The chart of administration t (1 pretest, 2 posttest) as its individual
// report prints the profile: right after that administration was scored
// and the report written.
ProfileChart BuildProfileChart(const RunState& state, int t);

// The chart of a comparison report just written: the linked pretest and
// the posttest side by side, with the recency points of both.
ProfileChart BuildComparisonChart(const RunState& state);

// The risk bands as RiskLevel draws them, named by the tables' RangeNames.
QVector<ChartBand> ChartBands(const RunState& state);
