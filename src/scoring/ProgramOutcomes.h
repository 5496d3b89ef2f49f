#pragma once

#include "OutcomeChart.h"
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
    QStringList disks;            // posttest data disks (folders), in order
    bool names = true;            // false: ID numbers only, for reports that leave the site
    bool samePretestId = false;   // own ID without the blanks around it, not all 11 characters
    bool siteReliability = false; // SD and alpha from the pretest database, not CVNREL.TXT
};

// One posttest client left out of the summary, and why.
struct OutcomeLeftOut
{
    QString disk;
    int diskNumber = 0; // 1.. in the order of the request's disks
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
    // More than 4 of the scale's items left out in either administration:
    // the report prints it as not scored, and it stays out of the scale's
    // figures (rc and classification are then 0).
    bool notScored = false;
};

// One client with its pretest.
struct OutcomePair
{
    QString disk;
    int diskNumber = 0; // 1.. in the order of the request's disks
    int clientNo = 0;
    QString name;
    QString id;
    bool invalid = false;         // either profile invalid (Truthfulness): counted apart
    QVector<OutcomeScale> scales; // 7 scales
    QVector<int> preRecency;      // the three Recency measures' points
    QVector<int> postRecency;
    QVector<double> recencyRc;          // as rc, one per Recency measure
    QVector<int> recencyClassification; // as classification
};

// The programme's figures for one scale (or one Recency measure), over the
// pairs with a valid profile (and the scale scored).
struct OutcomeFigures
{
    QString title; // the scale's name, or "Alcohol", "Drugs", "Dangerousness"
    int n = 0;
    double meanBefore = 0, meanAfter = 0; // percentile (points for Recency)
    double medianBefore = 0, medianAfter = 0;
    double meanChange = 0, changeLow = 0, changeHigh = 0; // 95% confidence interval
    int improved = 0, unchanged = 0, deteriorated = 0;
    // Whether changeLow and changeHigh hold an interval: it needs two pairs.
    bool hasInterval = false;
};

struct ProgramOutcomes
{
    // Where SD and r came from: "CVNREL.TXT: " and the file's heading (the
    // shipped one says its values are samples), or "the site's pretests
    // (Cronbach's alpha), N = 1,234" with reliabilityN the rows read.
    QString reliabilitySource;
    int reliabilityN = 0;
    bool siteReliability = false;
    QVector<double> sd;           // per scale
    QVector<double> alpha;        // per scale
    QVector<double> recencySd;    // per Recency measure
    QVector<double> recencyAlpha; // per Recency measure
    QStringList disks;            // as the request named them
    int posttests = 0;            // clients read from the disks
    QVector<OutcomePair> pairs;
    QVector<OutcomeLeftOut> leftOut;
    int invalidPairs = 0;
    QVector<OutcomeFigures> scales;  // 7
    QVector<OutcomeFigures> recency; // 3
    // The scoring tables' notice on their norms (ScoringTables::NormsNotice).
    QString normsNotice;
};

// Reads the disks and the pretest database of state and computes the
// outcomes. Fails with a message naming what could not be read (a disk that
// is missing or no posttest disk, the client database not open (3024), the
// scoring tables, CVNREL.TXT, fewer than 100 pretest rows for the site's
// reliability); *outcomes is then unchanged.
//
// Each posttest client is linked to the first row of the client database
// whose ID number is its own: all 11 characters, as the program links a
// posttest, or with samePretestId without the blanks at either end, as
// corvane-report --pretest-id same does. Both are scored as the comparison
// report scores them: the pretest first, against the posttest's norm group,
// then the posttest with the pretest's Truthfulness score. Reads the
// scoring tables of state's program folder; reads and writes nothing on
// the disks. The scoring arrays of state are left as the last pair left
// them. The reliable change index of a measure is
//     RC = (post - pre) / (SD x sqrt(2 x (1 - r)))
// with its sign turned so that a positive RC is an improvement (a lower raw
// score on scales 1..5 and fewer recency points, a higher raw score on
// scales 6 and 7); |RC| of 1.96 or more is a reliable change. A pair with
// an invalid profile (a Truthfulness percentile of 95 or more in either
// administration) is kept in pairs but left out of every figure.
Status ComputeProgramOutcomes(RunState& state, const OutcomeRequest& request,
                              ProgramOutcomes* outcomes);

// The 80-column text summary, pages separated by form feeds as in
// REPORT.PRN: the programme table, then one line per client.
QByteArray OutcomeSummaryText(const ProgramOutcomes& outcomes, bool names);

// The per-client rows for statistics programs: UTF-8, a header line.
QByteArray OutcomeCsv(const ProgramOutcomes& outcomes, bool names);

// The chart pages of the PDF: one per scale, then one per Recency measure,
// each with the pairs of the figures.
QVector<OutcomeChart> OutcomeCharts(const ProgramOutcomes& outcomes);

// The reliable change index of a change from pre to post on a measure whose
// problems show as high scores when lowerIsBetter, and its classification.
double ReliableChangeIndex(int pre, int post, double sd, double r, bool lowerIsBetter);
int ReliableChangeClass(double rc);
