#pragma once

#include "OutcomeChart.h"
#include "core/FileErrors.h"

#include <QByteArray>
#include <QDate>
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
    // MostOmittedItems (4) or more of the scale's items left out in either
    // administration: at 4 the percentile is already the 99 marker, and the
    // blanks score 0, so the raw change would be made up. The summary
    // prints it as not scored, and it stays out of the scale's figures (rc
    // and classification are then 0).
    bool notScored = false;
};

// Why a pair's profile is invalid, as flags: Truthfulness at
// InvalidTruthPercentile or above at the pretest, at the posttest as the
// comparison scores it, or at the posttest scored alone, without the
// limit that ties its Truthfulness to the pretest's (faking good at the
// posttest, which the limit would hide).
enum OutcomeInvalid {
    InvalidAtPretest = 1,
    InvalidAtPosttest = 2,
    InvalidPosttestAlone = 4,
};

// One client with its pretest.
struct OutcomePair
{
    QString disk;
    int diskNumber = 0; // 1.. in the order of the request's disks
    int clientNo = 0;
    QString name;
    QString id;
    QString preDate; // TodayDate of each test, as the records hold it
    QString postDate;
    bool invalid = false;         // either profile invalid (Truthfulness): counted apart
    int invalidFlags = 0;         // OutcomeInvalid
    int postTruthAlone = 0;       // the posttest's Truthfulness percentile without the limit
    QVector<OutcomeScale> scales; // 7 scales
    QVector<int> preRecency;      // the three Recency measures' points
    QVector<int> postRecency;
    QVector<double> recencyRc;          // as rc, one per Recency measure
    QVector<int> recencyClassification; // as classification
};

// The programme's figures for one outcome scale (2..7) or one Recency
// measure, over the pairs with a valid profile (and the scale scored).
// Percentiles are kept as a description; the change and its interval are
// in the raw score (the points for Recency), the metric the reliable
// change index is worked out in.
struct OutcomeFigures
{
    QString title;   // the scale's name, or "Alcohol", "Drugs", "Dangerousness"
    int measure = 0; // ReliabilityTable's index: 2..7 a scale, 8..10 Recency
    int n = 0;
    double meanBefore = 0, meanAfter = 0; // percentile (points for Recency)
    double medianBefore = 0, medianAfter = 0;
    double meanChange = 0, changeLow = 0, changeHigh = 0; // raw: mean, 95% t interval
    double effectSize = 0;                                // meanChange / the SD used for RC
    int improved = 0, unchanged = 0, deteriorated = 0;
    // Whether changeLow, changeHigh and effectSize hold figures: the
    // interval needs MinimumIntervalPairs pairs.
    bool hasInterval = false;
    // Why the measure's SD and r were refused (the site's estimate out of
    // range): it is then left out of every figure. Empty when used.
    QString refused;
};

// The fewest pairs a mean change is given an interval for.
constexpr int MinimumIntervalPairs = 5;

struct ProgramOutcomes
{
    // Where SD and r came from: "CVNREL.TXT: " and the file's heading (the
    // shipped one says its values are samples), or "the site's pretests
    // (Cronbach's alpha), N = 1,234" with reliabilityN the rows read.
    QString reliabilitySource;
    int reliabilityN = 0;
    bool siteReliability = false;
    // CVNREL.TXT's heading says its values are samples.
    bool sampleReliability = false;
    QVector<double> sd;           // per scale
    QVector<double> alpha;        // per scale
    QVector<double> recencySd;    // per Recency measure
    QVector<double> recencyAlpha; // per Recency measure
    // With the site's estimate: the rows each measure's estimate used
    // (ReliabilityTable's index, 1..10; element 0 unused).
    QVector<int> reliabilityRows;
    QStringList disks; // as the request named them
    int posttests = 0; // clients read from the disks
    QVector<OutcomePair> pairs;
    QVector<OutcomeLeftOut> leftOut;
    int invalidPairs = 0;
    // Validity: pairs invalid at the pretest only, at the posttest only,
    // at both; and of the posttest ones, those that only the posttest
    // scored alone shows (the limit hid them).
    int invalidPretest = 0, invalidPosttest = 0, invalidBoth = 0, invalidPosttestAlone = 0;
    // The period the pairs cover: the earliest and latest test dates, and
    // the median days between a client's two tests (-1: no dates to go by).
    QDate firstTest, lastTest;
    double medianDays = -1;
    QVector<OutcomeFigures> scales;  // 6: scales 2..7
    QVector<OutcomeFigures> recency; // 3
    // The scoring tables' notice on their norms (ScoringTables::NormsNotice).
    QString normsNotice;
};

// Whether disk is a posttest data disk the outcomes can read: fails, naming
// the disk, when it is missing, no data disk, or a pretest disk.
Status CheckPosttestDisk(const QString& disk);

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
// administration, or in the posttest scored alone) is kept in pairs but
// left out of every figure. Truthfulness is a validity scale, not an
// outcome: it has no figures of its own and no reliable change. With the
// site's estimate, a measure whose reliability falls outside 0 to 0.99
// (or that too few rows were left to estimate) is refused by name and
// left out, never used.
Status ComputeProgramOutcomes(RunState& state, const OutcomeRequest& request,
                              ProgramOutcomes* outcomes);

// The 80-column text summary, pages separated by form feeds as in
// REPORT.PRN: the programme table, then one line per client.
QByteArray OutcomeSummaryText(const ProgramOutcomes& outcomes, bool names);

// The per-client rows for statistics programs: UTF-8, a header line.
QByteArray OutcomeCsv(const ProgramOutcomes& outcomes, bool names);

// The chart pages of the PDF: one per outcome scale (2..7), then one per
// Recency measure, each with the pairs of the figures; none for a measure
// refused.
QVector<OutcomeChart> OutcomeCharts(const ProgramOutcomes& outcomes);

// The reliable change index of a change from pre to post on a measure whose
// problems show as high scores when lowerIsBetter, and its classification.
double ReliableChangeIndex(int pre, int post, double sd, double r, bool lowerIsBetter);
int ReliableChangeClass(double rc);
