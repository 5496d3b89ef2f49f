/*
 * Works out a programme's outcomes from one or more posttest data disks. Each posttest client is
 * linked to its pretest in the client database, and both tests are scored as the comparison report
 * scores them. Each change is classified by a reliable change index, and the valid pairs are
 * summed into per-measure figures. ComputeProgramOutcomes must run first: it fills a
 * ProgramOutcomes that OutcomeSummaryText, OutcomeCsv and OutcomeCharts then only read. Scoring
 * reuses the RunState's scoring arrays pair by pair, so afterwards they hold whatever the last
 * pair scored.
 */
#include "ProgramOutcomes.h"

#include <QDir>

#include "IndividualReport.h"
#include "Norms.h"
#include "Recency.h"
#include "ReliabilityTable.h"
#include "ReportChannel.h"
#include "ScaleScorer.h"
#include "ScoringClient.h"
#include "clients/ClientFiles.h"
#include "core/DataLocation.h"
#include "core/PlainText.h"
#include "core/RunState.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Scales are numbered 1 to 7 in the scoring arrays and in ReliabilityTable. Scale 1 is
// Truthfulness, which gets no reliable change and no figures.
constexpr int kScales = 7;
constexpr int kRecency = 3;
// The smallest absolute reliable change index that counts as reliable, in either direction. The
// charts' band is drawn at the same multiple.
constexpr double kReliable = 1.96;

const char* const kRecencyNames[] = {"Alcohol", "Drugs", "Dangerousness"};

// m is 0-based here (0 Alcohol, 1 Drugs, 2 Dangerousness), unlike the 1-based measure numbers in
// the scoring arrays.
QString recencyTitle(int m)
{
    return QLatin1String(kRecencyNames[m]);
}

// The two-sided 95% point of Student's t with df degrees of freedom: a
// table up to 30, then the Cornish-Fisher series, within 0.0001 beyond.
double tQuantile95(int df)
{
    // The table is indexed by df, and entry 0 is a placeholder. A df of 0 or less reads the df = 1
    // value through qMax. For example, 5 pairs give df 4, which reads 2.7764.
    static constexpr std::array<double, 31> table{
        0,      12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
        2.2010, 2.1788,  2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860, 2.0796,
        2.0739, 2.0687,  2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    if (df < int(table.size()))
        return table[qMax(df, 1)];
    // z is the standard normal's two-sided 95% point. The series corrects it in powers of 1/df, so
    // the result falls toward z as df grows.
    const double z = 1.959964;
    const double v = df;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v) +
           (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / (92160 * v * v * v * v);
}

// The vector is taken by value, so the sort leaves the caller's order alone. An empty vector gives
// 0. For example, {3, 1, 2, 5} sorts to {1, 2, 3, 5}; half is 2 and the count is even, so the
// result is (2 + 3) / 2 = 2.5.
double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// A test's date as the records hold it (MM/dd/yyyy); invalid when it is not one.
QDate testDate(const QString& text)
{
    // A blank date or one in another format gives an invalid QDate. The caller leaves such dates
    // out of the test range and the day counts.
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
}

// One measure's values over the pairs of the figures: the percentiles (or
// points) as a description, the raw change for the interval.
struct Column
{
    // For the scales, before and after hold percentiles; for the recency measures they hold
    // points. changes always holds raw score (or point) differences. The three vectors grow
    // together, one entry per pair.
    QVector<double> before;
    QVector<double> after;
    QVector<double> changes;
    int improved = 0;
    int unchanged = 0;
    int deteriorated = 0;

    // The sign of classification picks the counter: 1 is improved, -1 deteriorated and 0
    // unchanged.
    void add(int pre, int post, int preRaw, int postRaw, int classification)
    {
        before.append(pre);
        after.append(post);
        changes.append(postRaw - preRaw);
        (classification > 0 ? improved : classification < 0 ? deteriorated : unchanged) += 1;
    }

    // With no pairs, only the title, measure and counts are set. Below MinimumIntervalPairs the
    // interval collapses to the mean change and hasInterval stays false, so no effect size is
    // given either.
    OutcomeFigures figures(const QString& title, int measure, double sd) const
    {
        OutcomeFigures f;
        f.title = title;
        f.measure = measure;
        f.n = int(before.size());
        f.improved = improved;
        f.unchanged = unchanged;
        f.deteriorated = deteriorated;
        if (f.n == 0)
            return f;
        double sumBefore = 0, sumAfter = 0, sumChange = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            sumBefore += before[i];
            sumAfter += after[i];
            sumChange += changes[i];
        }
        f.meanBefore = sumBefore / f.n;
        f.meanAfter = sumAfter / f.n;
        f.medianBefore = median(before);
        f.medianAfter = median(after);
        f.meanChange = sumChange / f.n;
        f.changeLow = f.changeHigh = f.meanChange;
        if (f.n >= MinimumIntervalPairs) {
            double squares = 0;
            for (double c : changes)
                squares += (c - f.meanChange) * (c - f.meanChange);
            // This is the standard error of the mean change: the sample SD of the changes
            // (dividing by n - 1) over the square root of n. For example, changes -4, -2, -6, -4
            // and -4 have a mean of -4. Their squares sum to 8, and 8 / 4 = 2, whose root is
            // 1.414; divided by the root of 5 that gives 0.632. Times t(4) = 2.7764, the half
            // width is 1.756, so the interval runs from -5.76 to -2.24.
            const double error = std::sqrt(squares / (f.n - 1)) / std::sqrt(double(f.n));
            const double half = tQuantile95(f.n - 1) * error;
            f.changeLow = f.meanChange - half;
            f.changeHigh = f.meanChange + half;
            // The effect size keeps the raw sign of the change; it is not turned round for the
            // scale's direction. A non-positive SD gives 0.
            f.effectSize = sd > 0 ? f.meanChange / sd : 0;
            f.hasInterval = true;
        }
        return f;
    }
};

// Scales 1 to 5 improve downward and scales 6 and 7 improve upward, as the notes page tells the
// reader.
bool lowerIsBetter(int scale)
{
    return scale <= 5;
}

// The clients of a posttest data disk, read as the program loads them;
// without clients, only whether it is one.
Status readPosttestDisk(const QString& disk, QVector<ClientRecord>* clients)
{
    // The checks run in order: the folder must exist, it must have a TID file, and that file's
    // first line, trimmed, must read "posttest". With a null clients pointer, only these checks
    // run.
    const QFileInfo info(disk);
    if (!info.isDir())
        return Status::error(ErrorNumber::PathNotFound,
                             QStringLiteral("no data disk at %1: no such folder").arg(disk));
    const QString folder = info.absoluteFilePath();
    const QString typeFile = DataLocation::FilePath(folder, QStringLiteral("\\TID"));
    if (!QFileInfo::exists(typeFile))
        return Status::error(
            ErrorNumber::FileNotFound,
            QStringLiteral("%1 is not a Corvane data disk: it has no TID file").arg(disk));
    QString kind;
    if (Status status = ClientFiles::ReadFirstLine(typeFile, &kind); !status)
        return status;
    if (kind.trimmed() != QLatin1String("posttest"))
        return Status::error(ErrorNumber::InvalidFileFormat,
                             QStringLiteral("%1 is not a posttest disk (its TID file says \"%2\"); "
                                            "the outcomes are read from posttest disks")
                                 .arg(disk, BlankControls(kind.trimmed())));
    if (!clients)
        return Status::success();
    const QString clientFile = DataLocation::FilePath(folder, QStringLiteral("\\CVNPOST.DAT"));
    ClientFiles::ClientFileContent content;
    // A posttest disk that no client was saved on yet has no client file.
    if (!QFileInfo::exists(clientFile)) {
        clients->clear();
        return Status::success();
    }
    // The records keep their order on the disk, and that order gives each client its number (k +
    // 1) in linkAndScore.
    if (Status status = ClientFiles::ReadClientFile(clientFile, &content, RunState::MaxClients);
        !status)
        return status;
    *clients = content.records;
    return Status::success();
}

// Scores the pair as the comparison report does, into *pair.
void scorePair(RunState& s, const ClientRecord& posttest, const ClientRecord& pretest,
               OutcomePair* pair)
{
    // The order matters. The pretest is scored into administration 1, and its Truthfulness raw
    // score is taken before ComputePercentiles runs. Only then are the posttest answers filled
    // into administration 2.
    s.ReportFields = ReportFieldsOf(posttest);
    FillAnswers(s.AdminAnswers[1], pretest);
    ScoreScales(s, 1);
    // What LoadClientForScoring would store as the posttest's StoredScore:
    // the pretest's Truthfulness score before the percentiles adjust
    // anything, or, for a pretest of another ID, the score kept from when
    // the two were linked.
    s.PretestTruthRaw =
        pretest.SSN == posttest.SSN ? s.RawScore[1][1] : NumericValue(posttest.StoredScore.str());
    ComputePercentiles(s, 1);
    ComputeRecencyPoints(s, 1);
    FillAnswers(s.AdminAnswers[2], posttest);
    // The posttest's Truthfulness percentile with no pretest limit applied. It is kept for the
    // invalid check below and for the CSV.
    pair->postTruthAlone = PosttestTruthAlone(s);
    // At or below the pretest's raw score the limit changes nothing, and
    // the arrays already hold the posttest as the comparison scores it.
    if (s.RawScore[1][2] > s.PretestTruthRaw) {
        ScoreScales(s, 2);
        ComputePercentiles(s, 2);
    }
    ComputeRecencyPoints(s, 2);

    pair->preDate = pretest.TodayDate.trimmed();
    pair->postDate = posttest.TodayDate.trimmed();
    pair->scales.resize(kScales);
    // Index scale - 1 holds scale 1 to 7. A scale is not scored for the pair when either test left
    // out MostOmittedItems or more of its items.
    for (int scale = 1; scale <= kScales; ++scale) {
        OutcomeScale& o = pair->scales[scale - 1];
        o.preRaw = s.RawScore[scale][1];
        o.postRaw = s.RawScore[scale][2];
        o.prePercentile = s.Percentile[scale][1];
        o.postPercentile = s.Percentile[scale][2];
        o.notScored = s.AdminOmittedCount[scale][1] >= MostOmittedItems ||
                      s.AdminOmittedCount[scale][2] >= MostOmittedItems;
    }
    pair->preRecency.clear();
    pair->postRecency.clear();
    // RecencyPoints is 1-based by measure, while the pair's vectors are 0-based: Alcohol, Drugs,
    // Dangerousness.
    for (int m = 1; m <= kRecency; ++m) {
        pair->preRecency.append(s.RecencyPoints[m][1]);
        pair->postRecency.append(s.RecencyPoints[m][2]);
    }
    // Any one of the three bits makes the pair invalid. InvalidPosttestAlone catches a posttest
    // that reaches InvalidTruthPercentile only when scored without the pretest limit.
    pair->invalidFlags =
        (s.Percentile[1][1] >= InvalidTruthPercentile ? InvalidAtPretest : 0) |
        (s.Percentile[1][2] >= InvalidTruthPercentile ? InvalidAtPosttest : 0) |
        (pair->postTruthAlone >= InvalidTruthPercentile ? InvalidPosttestAlone : 0);
    pair->invalid = pair->invalidFlags != 0;
}

// Truthfulness is a validity scale and gets no RC; nor does a measure whose
// SD and r were refused.
void classifyPair(const ReliabilityTable& table, OutcomePair* pair)
{
    // A measure with no reliable change index gets an rc of 0, and ReliableChangeClass(0) is 0.
    // Its classification therefore reads as no change; the writers print "-", "n/s" or an empty
    // field in its place instead.
    for (int scale = 1; scale <= kScales; ++scale) {
        OutcomeScale& o = pair->scales[scale - 1];
        const bool none = scale == 1 || o.notScored || !table.Refused[scale].isEmpty();
        o.rc = none ? 0
                    : ReliableChangeIndex(o.preRaw, o.postRaw, table.SD[scale], table.Alpha[scale],
                                          lowerIsBetter(scale));
        o.classification = ReliableChangeClass(o.rc);
    }
    pair->recencyRc.clear();
    pair->recencyClassification.clear();
    for (int m = 0; m < kRecency; ++m) {
        // Recency measures are numbered from ReliabilityTable::FirstRecency in the table. They
        // always improve downward, so lowerIsBetter is true for them.
        const int measure = ReliabilityTable::FirstRecency + m;
        const double rc = table.Refused[measure].isEmpty()
                              ? ReliableChangeIndex(pair->preRecency[m], pair->postRecency[m],
                                                    table.SD[measure], table.Alpha[measure], true)
                              : 0;
        pair->recencyRc.append(rc);
        pair->recencyClassification.append(ReliableChangeClass(rc));
    }
}

// Links each client to its pretest and scores the pair, or lists it as left
// out. With byTrimmedId, the pretests already found by ID without blanks.
Status linkAndScore(RunState& state, const OutcomeRequest& request, int diskNumber,
                    const QVector<ClientRecord>& clients,
                    const QHash<QString, ClientRecord>* byTrimmedId, ProgramOutcomes* o)
{
    // Disk numbers are 1-based positions in request.disks, and they appear in the client labels
    // and on the DISKS list.
    const QString& disk = request.disks[diskNumber - 1];
    for (qsizetype k = 0; k < clients.size(); ++k) {
        const ClientRecord& posttest = clients[k];
        const QString id = posttest.SSN.trimmed();
        // The left-out entry is built up front with an empty reason. It supplies the trimmed name
        // to the pair as well, if a pretest turns up.
        OutcomeLeftOut left{disk, diskNumber, int(k + 1), posttest.Name.trimmed(), id, {}};
        ClientRecord pretest;
        bool found = false;
        // A blank ID cannot be looked up, so the client is left out before any query.
        if (id.isEmpty()) {
            left.reason = QStringLiteral("no ID number to find its pretest by");
        } else {
            // With the batched map, the lookup is by trimmed ID. Otherwise the database is asked
            // with the SSN as stored, blanks and all. A database error there aborts the whole
            // computation.
            if (byTrimmedId) {
                found = byTrimmedId->contains(id);
                if (found)
                    pretest = byTrimmedId->value(id);
            } else if (Status status =
                           state.ClientDB.firstBySsn(posttest.SSN.str(), &pretest, &found);
                       !status) {
                return status;
            }
            if (!found)
                left.reason = QStringLiteral("no pretest with ID number \"%1\"").arg(id);
        }
        if (!found) {
            o->leftOut.append(left);
            continue;
        }
        OutcomePair pair;
        pair.disk = disk;
        pair.diskNumber = diskNumber;
        pair.clientNo = int(k + 1);
        pair.name = left.name;
        pair.id = id;
        // Each pair is scored as soon as it is found, so the RunState arrays are overwritten by
        // every pair in turn.
        scorePair(state, posttest, pretest, &pair);
        o->pairs.append(pair);
    }
    return Status::success();
}

} // namespace

double ReliableChangeIndex(int pre, int post, double sd, double r, bool lowerIsBetter)
{
    // This is the standard error of the difference between two scores. An SD of 0 or less, an r of
    // 1 or more, or a NaN makes it not positive, and the index is then 0. For example, pre 20,
    // post 14, SD 5 and r .82 give 5 × √0.36 = 3, and (14 − 20) / 3 = −2. Lower is better, so the
    // index becomes +2: improved.
    const double error = sd * std::sqrt(2 * (1 - r));
    if (!(error > 0))
        return 0;
    const double rc = (post - pre) / error;
    return lowerIsBetter ? -rc : rc;
}

// The result is 1 for a reliable improvement, -1 for a reliable deterioration and 0 otherwise. The
// index has already been signed so that positive means improvement.
int ReliableChangeClass(double rc)
{
    // A hair of tolerance, so that a change of exactly 1.96 standard
    // errors, which the arithmetic may land a bit short of, counts.
    constexpr double tolerance = 1e-9;
    if (rc >= kReliable - tolerance)
        return 1;
    if (rc <= -kReliable + tolerance)
        return -1;
    return 0;
}

// Checks that a folder is a posttest data disk without reading its clients.
Status CheckPosttestDisk(const QString& disk)
{
    return readPosttestDisk(disk, nullptr);
}

// Every disk is read before anything is scored, so one bad disk fails the request before the
// RunState is touched. *outcomes is assigned only on success.
Status ComputeProgramOutcomes(RunState& state, const OutcomeRequest& request,
                              ProgramOutcomes* outcomes)
{
    if (request.disks.isEmpty())
        return Status::error(ErrorNumber::InvalidArgument,
                             QStringLiteral("no posttest disk was named for the outcomes"));
    QVector<QVector<ClientRecord>> disks;
    for (const QString& disk : request.disks) {
        QVector<ClientRecord> clients;
        if (Status status = readPosttestDisk(disk, &clients); !status)
            return status;
        disks.append(clients);
    }
    if (!state.ClientDB.isOpen())
        return Status::error(ErrorNumber::DbCouldNotFindFile,
                             QStringLiteral("the outcomes need the client database, whose "
                                            "pretests the posttests are set against"));
    if (Status status = LoadScoringTables(state.programFolder, &state.Tables); !status)
        return status;

    ProgramOutcomes o;
    o.disks = request.disks;
    o.siteReliability = request.siteReliability;
    ReliabilityTable table;
    // SD and r come either from the site's own pretests or from CVNREL.TXT. A CVNREL.TXT whose
    // heading contains "sample", in any case, is flagged, and that flag triggers the
    // illustration-only notices.
    if (request.siteReliability) {
        if (Status status = EstimateSiteReliability(state, &table, &o.reliabilityN); !status)
            return status;
        o.reliabilitySource = QStringLiteral("the site's pretests (Cronbach's alpha), N = %1")
                                  .arg(QLocale(QLocale::English).toString(o.reliabilityN));
        o.reliabilityRows = QVector<int>(table.Rows.begin(), table.Rows.end());
    } else {
        if (Status status = LoadReliabilityTable(state.programFolder, &table); !status)
            return status;
        o.reliabilitySource = QStringLiteral("CVNREL.TXT: ") + table.Heading;
        o.sampleReliability = table.Heading.contains(QLatin1String("sample"), Qt::CaseInsensitive);
    }
    // Scale values go to sd and alpha at index measure - 1. Recency values go to recencySd and
    // recencyAlpha at index measure - FirstRecency. The writers look them up the same way.
    for (int m = 1; m <= ReliabilityTable::Measures; ++m) {
        if (m < ReliabilityTable::FirstRecency) {
            o.sd.append(table.SD[m]);
            o.alpha.append(table.Alpha[m]);
        } else {
            o.recencySd.append(table.SD[m]);
            o.recencyAlpha.append(table.Alpha[m]);
        }
    }

    QHash<QString, ClientRecord> byTrimmedId;
    // A single batched lookup serves every non-blank trimmed ID on all the disks. Without
    // samePretestId, linkAndScore asks the database client by client.
    if (request.samePretestId) {
        QStringList ids;
        for (const QVector<ClientRecord>& clients : disks)
            for (const ClientRecord& client : clients)
                if (!client.SSN.trimmed().isEmpty())
                    ids << client.SSN.trimmed();
        if (Status status = state.ClientDB.findFirstByTrimmedSsns(ids, &byTrimmedId); !status)
            return status;
    }
    for (int d = 1; d <= disks.size(); ++d) {
        // posttests counts every client on the disk, including those left out.
        o.posttests += int(disks[d - 1].size());
        if (Status status = linkAndScore(state, request, d, disks[d - 1],
                                         request.samePretestId ? &byTrimmedId : nullptr, &o);
            !status)
            return status;
    }

    // Index scale - 1 is used for scales 2 to 7; index 0, Truthfulness, stays empty. Indices
    // kScales to kScales + 2 hold the recency measures.
    std::array<Column, kScales + kRecency> columns;
    QVector<double> days;
    for (OutcomePair& pair : o.pairs) {
        classifyPair(table, &pair);
        const QDate pre = testDate(pair.preDate);
        const QDate post = testDate(pair.postDate);
        // The test range is taken before the invalid check, so invalid pairs widen it too. The day
        // count needs both dates valid, and daysTo gives a signed difference.
        for (const QDate& date : {pre, post}) {
            if (!date.isValid())
                continue;
            if (!o.firstTest.isValid() || date < o.firstTest)
                o.firstTest = date;
            if (!o.lastTest.isValid() || date > o.lastTest)
                o.lastTest = date;
        }
        if (pre.isValid() && post.isValid())
            days.append(double(pre.daysTo(post)));
        // An invalid pair is counted in exactly one of three groups and goes into no column. For
        // example, flags InvalidAtPretest | InvalidPosttestAlone count as both, and as
        // posttest-alone as well.
        if (pair.invalid) {
            ++o.invalidPairs;
            const bool atPre = pair.invalidFlags & InvalidAtPretest;
            const bool atPost = pair.invalidFlags & (InvalidAtPosttest | InvalidPosttestAlone);
            (atPre && atPost ? o.invalidBoth : atPre ? o.invalidPretest : o.invalidPosttest) += 1;
            if (atPost && !(pair.invalidFlags & InvalidAtPosttest))
                ++o.invalidPosttestAlone;
            continue;
        }
        // Truthfulness is skipped. A scale that is not scored drops the pair from that scale's
        // column only, so N can differ from scale to scale. Recency is always added.
        for (int scale = 2; scale <= kScales; ++scale) {
            const OutcomeScale& s = pair.scales[scale - 1];
            if (!s.notScored)
                columns[scale - 1].add(s.prePercentile, s.postPercentile, s.preRaw, s.postRaw,
                                       s.classification);
        }
        for (int m = 0; m < kRecency; ++m)
            columns[kScales + m].add(pair.preRecency[m], pair.postRecency[m], pair.preRecency[m],
                                     pair.postRecency[m], pair.recencyClassification[m]);
    }
    if (!days.isEmpty())
        o.medianDays = median(days);
    // A refused measure gets the figures of an empty Column, so its N and counts are 0. Its
    // refused reason is printed instead of numbers.
    for (int scale = 2; scale <= kScales; ++scale) {
        OutcomeFigures f =
            table.Refused[scale].isEmpty()
                ? columns[scale - 1].figures(state.Tables.ScaleNames[scale], scale, table.SD[scale])
                : Column().figures(state.Tables.ScaleNames[scale], scale, 0);
        f.refused = table.Refused[scale];
        o.scales.append(f);
    }
    for (int m = 0; m < kRecency; ++m) {
        const int measure = ReliabilityTable::FirstRecency + m;
        OutcomeFigures f =
            table.Refused[measure].isEmpty()
                ? columns[kScales + m].figures(recencyTitle(m), measure, table.SD[measure])
                : Column().figures(recencyTitle(m), measure, 0);
        f.refused = table.Refused[measure];
        o.recency.append(f);
    }

    o.normsNotice = state.Tables.NormsNotice;
    *outcomes = std::move(o);
    return Status::success();
}

namespace {

// The figures' texts: one decimal, a minus sign, no thousands separator.
QString decimal(double value, int decimals = 1)
{
    // For example, -0.04 at one decimal gives "-0.0" and then "0.0", while -0.06 stays "-0.1".
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to nothing is printed without a sign.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0)
        text.remove(0, 1);
    return text;
}

QString share(int count, int n)
{
    // The percentage is rounded to a whole number, and an N of 0 gives "-". For example, 2 of 3 is
    // 66.67, printed as "67%".
    return n > 0 ? QStringLiteral("%1%").arg(qRound(100.0 * count / n)) : QStringLiteral("-");
}

// Writes text so that it ends in column last, with at least one blank
// after what the line holds already, however wide the text grows.
void rightAt(ReportChannel& out, int last, const QString& text)
{
    // A column() above 1 means the line already holds text, so one blank is kept after it. For
    // example, at column 10 with last 26 and text "12", it tabs to max(11, 25) = 25. Text too wide
    // for its column runs on to the right instead of overwriting.
    const int gap = out.column() > 1 ? 1 : 0;
    out.Tab(qMax(out.column() + gap, last - int(text.size()) + 1)).Text(text);
}

// The tables' word on their norms, under the title.
void writeNormsNotice(ReportChannel& out, const QString& notice)
{
    // Centres the notice on column 41 by starting it half its width to the left.
    out.Tab(41 - int(notice.size()) / 2).Text(notice).EndLine();
    out.EndLine();
}

void writeTitle(ReportChannel& out, const QString& title)
{
    out.Tab(32).Text(QStringLiteral("CORVANE")).EndLine();
    out.Tab(32).Text(QStringLiteral("********************")).EndLine();
    out.Tab(41 - int(title.size()) / 2).Text(title).EndLine();
    out.EndLine();
}

// Lines of at most width characters from words, each starting at column 8.
void writeWrapped(ReportChannel& out, const QString& text, int width = 72)
{
    QString line;
    // A word longer than width still goes on a line of its own, unbroken. Each line written adds
    // one to LineCount.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            out.Spc(7).Text(line).EndLine();
            ++out.LineCount;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) {
        out.Spc(7).Text(line).EndLine();
        ++out.LineCount;
    }
}

// Column ends of the figures tables, so that headings, rules and numbers
// line up. Every table starts with the measure's name (columns 8 to 20)
// and N.
constexpr int kNEnd = 26;
constexpr std::array<int, 4> kLevelEnds{33, 40, 48, 55}; // mean, median before; after
constexpr int kSdEnd = 33;
constexpr int kREnd = 39;
constexpr int kChangeEnd = 48;
constexpr int kLowEnd = 56;
// An interval prints as its low end at kLowEnd, then " to", then its high end at kHighEnd. The
// heading's "95% INTERVAL" ends one column short of kHighEnd.
constexpr int kHighEnd = 66;
constexpr int kEffectEnd = 74;
constexpr std::array<int, 3> kGroupEnds{38, 58, 72}; // the share; its count 5 before

// Printed in place of the interval and effect size when hasInterval is false.
const char* const kTooFew = "too few clients for an interval";

// The first two rules cover the name column (13 dashes) and N (5 dashes). Each following pair is
// an end column and a dash count.
void writeRule(ReportChannel& out, const std::initializer_list<std::pair<int, int>>& rules)
{
    out.Spc(7).Text(QString(13, QLatin1Char('-')));
    rightAt(out, kNEnd, QStringLiteral("-----"));
    for (const auto& [end, width] : rules)
        rightAt(out, end, QString(width, QLatin1Char('-')));
    out.EndLine();
}

void writeName(ReportChannel& out, const OutcomeFigures& f)
{
    out.Spc(7).Text(BlankControls(f.title).left(13));
    rightAt(out, kNEnd, QString::number(f.n));
}

// A measure whose SD and r were refused has no figures, only the reason.
bool writeRefused(ReportChannel& out, const OutcomeFigures& f)
{
    if (f.refused.isEmpty())
        return false;
    out.Spc(7).Text(BlankControls(f.title).left(13));
    out.Tab(kNEnd + 2).Text(QStringLiteral("left out: SD and r refused")).EndLine();
    return true;
}

void writeLevelsHeading(ReportChannel& out)
{
    out.Spc(7).Text(QStringLiteral("BEFORE AND AFTER"));
    rightAt(out, 37, QStringLiteral("BEFORE"));
    rightAt(out, 52, QStringLiteral("AFTER"));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("PERCENTILES"));
    rightAt(out, kNEnd, QStringLiteral("N"));
    for (int k = 0; k < 4; ++k)
        rightAt(out, kLevelEnds[k], k % 2 ? QStringLiteral("MEDIAN") : QStringLiteral("MEAN"));
    out.EndLine();
    // Each 14-dash rule spans a mean and median pair, under BEFORE or AFTER.
    writeRule(out, {{kLevelEnds[1], 14}, {kLevelEnds[3], 14}});
}

void writeLevels(ReportChannel& out, const OutcomeFigures& f)
{
    if (writeRefused(out, f))
        return;
    writeName(out, f);
    // With no pairs, the line shows only the name and an N of 0.
    if (f.n > 0) {
        const double levels[] = {f.meanBefore, f.medianBefore, f.meanAfter, f.medianAfter};
        for (int k = 0; k < 4; ++k)
            rightAt(out, kLevelEnds[k], decimal(levels[k]));
    }
    out.EndLine();
}

void writeChangeHeading(ReportChannel& out)
{
    out.Spc(7).Text(QStringLiteral("CHANGE (POSTTEST - PRETEST)"));
    rightAt(out, kChangeEnd, QStringLiteral("MEAN"));
    rightAt(out, kHighEnd - 1, QStringLiteral("95% INTERVAL"));
    rightAt(out, kEffectEnd, QStringLiteral("EFFECT"));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("RAW SCORE"));
    rightAt(out, kNEnd, QStringLiteral("N"));
    rightAt(out, kSdEnd, QStringLiteral("SD"));
    rightAt(out, kREnd, QStringLiteral("r"));
    rightAt(out, kChangeEnd, QStringLiteral("CHANGE"));
    rightAt(out, kEffectEnd, QStringLiteral("SIZE"));
    out.EndLine();
    writeRule(out, {{kSdEnd, 6}, {kREnd, 5}, {kChangeEnd, 8}, {kHighEnd, 17}, {kEffectEnd, 6}});
}

void writeChange(ReportChannel& out, const OutcomeFigures& f, double sd, double r)
{
    if (writeRefused(out, f))
        return;
    writeName(out, f);
    // SD and r are printed whenever the measure is not refused, even with no pairs.
    rightAt(out, kSdEnd, decimal(sd, 2));
    rightAt(out, kREnd, decimal(r, 2));
    if (f.n > 0) {
        rightAt(out, kChangeEnd, decimal(f.meanChange));
        if (f.hasInterval) {
            rightAt(out, kLowEnd, decimal(f.changeLow));
            out.Text(QStringLiteral(" to"));
            rightAt(out, kHighEnd, decimal(f.changeHigh));
            rightAt(out, kEffectEnd, decimal(f.effectSize, 2));
        } else {
            out.Tab(kChangeEnd + 2).Text(QLatin1String(kTooFew));
        }
    }
    out.EndLine();
}

void writeClassesHeading(ReportChannel& out)
{
    // Each group's share ends at kGroupEnds[k], and its count ends 5 columns earlier.
    static const char* const groups[] = {"IMPROVED", "NO RELIABLE CHANGE", "DETERIORATED"};
    out.Spc(7).Text(QStringLiteral("RELIABLE CHANGE"));
    for (int k = 0; k < 3; ++k)
        rightAt(out, kGroupEnds[k], QLatin1String(groups[k]));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("CLIENTS"));
    rightAt(out, kNEnd, QStringLiteral("N"));
    for (int k = 0; k < 3; ++k) {
        rightAt(out, kGroupEnds[k] - 5, QStringLiteral("N"));
        rightAt(out, kGroupEnds[k], QStringLiteral("%"));
    }
    out.EndLine();
    writeRule(out, {{kGroupEnds[0], 8}, {kGroupEnds[1], 18}, {kGroupEnds[2], 12}});
}

void writeClasses(ReportChannel& out, const OutcomeFigures& f)
{
    if (writeRefused(out, f))
        return;
    writeName(out, f);
    const std::array<int, 3> counts{f.improved, f.unchanged, f.deteriorated};
    for (int k = 0; k < 3; ++k) {
        rightAt(out, kGroupEnds[k] - 5, QString::number(counts[k]));
        rightAt(out, kGroupEnds[k], share(counts[k], f.n));
    }
    out.EndLine();
}

// The three tables, each with the scales, then the recency measures.
template <typename Write>
void writeTable(ReportChannel& out, const ProgramOutcomes& o, const QString& recencyLabel,
                Write write)
{
    // o.scales starts at scale 2, so f.measure - 1 finds that scale's SD and r. value() gives 0
    // for an index past the end. Recency is looked up by its position k.
    for (const OutcomeFigures& f : o.scales)
        write(f, o.sd.value(f.measure - 1), o.alpha.value(f.measure - 1));
    out.Spc(7).Text(recencyLabel).EndLine();
    for (qsizetype k = 0; k < o.recency.size(); ++k)
        write(o.recency[k], o.recencySd.value(k), o.recencyAlpha.value(k));
    out.EndLine();
}

QString sampleNotice(const ProgramOutcomes& o)
{
    return o.sampleReliability
               ? QStringLiteral(
                     "SD and r are the SAMPLE VALUES of CVNREL.TXT: an illustration only")
               : QString();
}

// The client number is padded to two digits: disk 2, client 7 gives "2.07", and client 123 gives
// "2.123".
QString label(int disk, int client)
{
    return QStringLiteral("%1.%2").arg(disk).arg(client, 2, 10, QLatin1Char('0'));
}

// The count uses English thousands separators: 1 gives "1 pair" and 1234 gives "1,234 pairs".
QString countOf(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::English).toString(n),
                                       QLatin1String(n == 1 ? one : many));
}

void writeProgrammePage(const ProgramOutcomes& o, ReportChannel& out)
{
    writeTitle(out, QStringLiteral("PROGRAM OUTCOME SUMMARY"));
    writeNormsNotice(out, o.normsNotice);
    const QLocale english(QLocale::English);
    out.Spc(7)
        .Text(QStringLiteral("Posttest disks: %1   Posttest clients: %2   Left out: %3")
                  .arg(o.disks.size())
                  .arg(english.toString(o.posttests))
                  .arg(english.toString(o.leftOut.size())))
        .EndLine();
    // The valid pairs are the ones in the figures; the invalid ones are only counted.
    const int valid = int(o.pairs.size()) - o.invalidPairs;
    out.Spc(7)
        .Text(QStringLiteral("Pairs with a pretest: %1   Invalid profiles, counted apart: %2")
                  .arg(english.toString(o.pairs.size()))
                  .arg(english.toString(o.invalidPairs)))
        .EndLine();
    out.Spc(7)
        .Text(QStringLiteral("Pairs in the figures: %1").arg(english.toString(valid)))
        .EndLine();
    if (o.firstTest.isValid()) {
        const QString format = QStringLiteral("MM/dd/yyyy");
        out.Spc(7).Text(QStringLiteral("Tests from %1 to %2")
                            .arg(o.firstTest.toString(format), o.lastTest.toString(format)));
        // A whole number of days prints with no decimals ("42"); otherwise one decimal is printed
        // ("42.5").
        if (o.medianDays >= 0)
            out.Text(
                QStringLiteral("; median %1 days between the two tests")
                    .arg(decimal(o.medianDays, o.medianDays == std::floor(o.medianDays) ? 0 : 1)));
        out.EndLine();
    }
    out.Spc(7)
        .Text(QStringLiteral("SD and r: ") + BlankControls(o.reliabilitySource).left(63))
        .EndLine();
    if (!sampleNotice(o).isEmpty())
        out.Spc(7).Text(sampleNotice(o)).EndLine();
    out.EndLine();

    writeLevelsHeading(out);
    writeTable(out, o, QStringLiteral("RECENCY POINTS"),
               [&out](const OutcomeFigures& f, double, double) { writeLevels(out, f); });
    writeChangeHeading(out);
    writeTable(
        out, o, QStringLiteral("RECENCY POINTS"),
        [&out](const OutcomeFigures& f, double sd, double r) { writeChange(out, f, sd, r); });
    writeClassesHeading(out);
    writeTable(out, o, QStringLiteral("RECENCY"),
               [&out](const OutcomeFigures& f, double, double) { writeClasses(out, f); });
}

// The second page: validity, what was left out and why, and how to read
// the figures honestly.
void writeNotesPage(const ProgramOutcomes& o, ReportChannel& out)
{
    // The page number is raised before the form feed, so this page prints as -2-.
    ++out.PageNumber;
    out.FormFeedLine();
    out.Spc(7).Text(QStringLiteral("PROGRAM OUTCOME SUMMARY: READING THE FIGURES"));
    out.Tab(70).Text(QStringLiteral("-%1-").arg(out.PageNumber)).EndLine();
    if (!sampleNotice(o).isEmpty())
        out.Spc(7).Text(sampleNotice(o)).EndLine();
    out.EndLine();

    out.Spc(7).Text(QStringLiteral("VALIDITY (TRUTHFULNESS)")).EndLine();
    writeWrapped(out, QStringLiteral("Truthfulness is a validity scale, not an outcome. A pair "
                                     "is invalid, and in no figure, when Truthfulness reaches "
                                     "the 95th percentile in either test, or in the posttest "
                                     "scored alone, without the limit that holds it near the "
                                     "pretest."));
    out.Spc(7)
        .Text(QStringLiteral("Invalid at the pretest only: %1   at the posttest only: %2   "
                             "both: %3")
                  .arg(o.invalidPretest)
                  .arg(o.invalidPosttest)
                  .arg(o.invalidBoth))
        .EndLine();
    if (o.invalidPosttestAlone > 0)
        out.Spc(7)
            .Text(QStringLiteral("Of these, %1 invalid only as the posttest scored alone")
                      .arg(countOf(o.invalidPosttestAlone, "pair", "pairs")))
            .EndLine();
    out.EndLine();

    QStringList refused;
    // The scales and recency lists are joined so that one loop covers every measure. A recency
    // measure gets " recency" after its title so it is not confused with the scale of the same
    // name.
    for (const OutcomeFigures& f : o.scales + o.recency)
        if (!f.refused.isEmpty())
            refused << f.title +
                           (f.measure >= ReliabilityTable::FirstRecency ? QStringLiteral(" recency")
                                                                        : QString()) +
                           QStringLiteral(": ") + f.refused;
    if (!refused.isEmpty()) {
        out.Spc(7).Text(QStringLiteral("MEASURES LEFT OUT")).EndLine();
        for (const QString& line : refused)
            writeWrapped(out, BlankControls(line));
        out.EndLine();
    }
    // reliabilityRows is indexed by measure number, so it must hold more than Measures entries
    // before measures up to Measures can be read.
    if (o.siteReliability && o.reliabilityRows.size() > ReliabilityTable::Measures) {
        QStringList used;
        for (const OutcomeFigures& f : o.scales + o.recency)
            used << QStringLiteral("%1%2 %3")
                        .arg(BlankControls(f.title), f.measure >= ReliabilityTable::FirstRecency
                                                         ? QStringLiteral(" recency")
                                                         : QString())
                        .arg(o.reliabilityRows[f.measure]);
        writeWrapped(out, QStringLiteral("The site's SD and r come from its valid pretests "
                                         "(Truthfulness below the 95th percentile), each scale "
                                         "from those where it is scored. Rows used: ") +
                              used.join(QStringLiteral(", ")) + QLatin1Char('.'));
        out.EndLine();
    }

    // The last recency measure is Dangerousness, which improves downward, so a classification of
    // -1 means it rose reliably. Invalid pairs are not listed.
    QStringList rose;
    for (const OutcomePair& pair : o.pairs)
        if (!pair.invalid && pair.recencyClassification.value(kRecency - 1) < 0)
            rose << label(pair.diskNumber, pair.clientNo);
    out.Spc(7).Text(QStringLiteral("DANGEROUSNESS RELIABLY ROSE")).EndLine();
    writeWrapped(out, rose.isEmpty()
                          ? QStringLiteral("No client.")
                          : QStringLiteral("Clients ") + rose.join(QStringLiteral(", ")) +
                                QStringLiteral(" (numbered as in the client lines)."));
    out.EndLine();

    static const char* const notes[] = {
        "A change is reliable when it is at least 1.96 times the change that the "
        "scale's own unreliability could bring about by chance (the reliable change "
        "index of Jacobson and Truax, computed on raw scores). \"No reliable change\" "
        "does not mean nothing changed, only that the test cannot tell the change "
        "from chance. Improved means fewer problems: a lower score on Alcohol, Drugs, "
        "Distress, Resistance and the recency measures, a higher one on scales 6 and 7.",
        "The mean change, its 95% interval and the effect size (the mean change "
        "divided by the SD used for RC) are in raw scores, the measure RC is worked "
        "out in; percentiles are shown before and after as a description only: they "
        "are bounded, and the 99 markers and ceilings distort their means. With fewer "
        "than 5 pairs no interval is given.",
        "A scale with 4 or more items left out in either test is not scored (n/s) "
        "and is in none of that scale's figures.",
        "Only clients with both tests are counted: clients who left before their "
        "posttest are in no figure. Clients who come in at high risk tend to score "
        "lower the second time without any treatment (regression toward the mean), "
        "and there is no comparison group: these figures cannot tell the programme's "
        "effect from that."};
    for (const char* note : notes) {
        writeWrapped(out, QLatin1String(note));
        out.EndLine();
    }
}

// The client as the per-client lines name it: the name, or with names off
// the ID number.
QString clientName(const QString& name, const QString& id, bool names)
{
    return BlankControls(names ? name : id);
}

// Where the reliable change index of outcome scale k (0 = scale 2 .. 5 =
// scale 7) ends on a client line.
int rcEnd(int k)
{
    // The columns run six apart: scale 2 (k = 0) ends at 41 and scale 7 (k = 5) ends at 71.
    return 41 + 6 * k;
}

void writeClientHeading(const ProgramOutcomes& o, ReportChannel& out)
{
    ++out.PageNumber;
    out.FormFeedLine();
    out.Spc(7).Text(QStringLiteral("PROGRAM OUTCOMES BY CLIENT"));
    out.Tab(41).Text(QStringLiteral("-%1-").arg(out.PageNumber));
    rightAt(out, 78, QStringLiteral("RC: + improved, * reliable"));
    out.EndLine();
    // LineCount restarts here for each new client page; startClientLine checks it against
    // ReportPageLines.
    out.LineCount = 3;
    if (!sampleNotice(o).isEmpty()) {
        out.Spc(7).Text(sampleNotice(o)).EndLine();
        ++out.LineCount;
    }
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("NO.")).Tab(16).Text(QStringLiteral("CLIENT"));
    static const char* const codes[] = {"AL", "DG", "DI", "RE", "SE", "SC"};
    for (int k = 0; k < kScales - 1; ++k)
        rightAt(out, rcEnd(k), QLatin1String(codes[k]));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("-----")).Tab(16).Text(QString(20, QLatin1Char('-')));
    for (int k = 0; k < kScales - 1; ++k)
        rightAt(out, rcEnd(k), QStringLiteral("-----"));
    out.EndLine();
}

void startClientLine(const ProgramOutcomes& o, ReportChannel& out)
{
    // Breaks to a new page once the page is full, then counts the line about to be written.
    if (out.LineCount >= ReportPageLines)
        writeClientHeading(o, out);
    ++out.LineCount;
}

// Why a pair is invalid, in at most 44 characters.
QString invalidReason(const OutcomePair& pair)
{
    const int f = pair.invalidFlags;
    // Both-tests is checked first, then the pretest, then the posttest. What remains is only
    // InvalidPosttestAlone, which shows its percentile.
    if ((f & InvalidAtPretest) && (f & (InvalidAtPosttest | InvalidPosttestAlone)))
        return QStringLiteral("invalid: Truthfulness 95+ in both tests");
    if (f & InvalidAtPretest)
        return QStringLiteral("invalid: Truthfulness 95+ at the pretest");
    if (f & InvalidAtPosttest)
        return QStringLiteral("invalid: Truthfulness 95+ at the posttest");
    return QStringLiteral("invalid: posttest alone Truthfulness %1").arg(pair.postTruthAlone);
}

// Declared ahead because writeClientPages lists the left-out clients after the pairs.
void writeLeftOut(const ProgramOutcomes& o, ReportChannel& out, bool names);

void writeClientPages(const ProgramOutcomes& o, ReportChannel& out, bool names)
{
    writeClientHeading(o, out);
    for (const OutcomePair& pair : o.pairs) {
        startClientLine(o, out);
        out.Spc(7).Text(label(pair.diskNumber, pair.clientNo));
        out.Tab(16).Text(clientName(pair.name, pair.id, names).left(20));
        if (pair.invalid) {
            out.Tab(37).Text(invalidReason(pair)).EndLine();
            continue;
        }
        // pair.scales[k + 1] is scale k + 2, and o.scales[k] holds that same scale's figures. A
        // refused scale prints "-" and one that is not scored prints "n/s". "*" marks a reliable
        // change, whichever way it goes.
        for (int k = 0; k < kScales - 1; ++k) {
            const OutcomeScale& s = pair.scales[k + 1];
            if (!o.scales.value(k).refused.isEmpty()) {
                rightAt(out, rcEnd(k), QStringLiteral("-"));
                continue;
            }
            if (s.notScored) {
                rightAt(out, rcEnd(k), QStringLiteral("n/s"));
                continue;
            }
            rightAt(out, rcEnd(k), decimal(s.rc));
            if (s.classification != 0)
                out.Text(QStringLiteral("*"));
        }
        out.EndLine();
    }
    writeLeftOut(o, out, names);
    // The numbers above start with their disk's place in this list: the
    // reader must be able to tell which group each client came from.
    if (out.LineCount + 3 > ReportPageLines)
        writeClientHeading(o, out);
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("DISKS")).EndLine();
    out.LineCount += 2;
    for (int d = 0; d < o.disks.size(); ++d) {
        startClientLine(o, out);
        // A path longer than 64 characters keeps its last 61 after "...", so it stays 64 wide.
        QString shown = BlankControls(QDir::toNativeSeparators(o.disks[d]));
        if (shown.size() > 64)
            shown = QStringLiteral("...") + shown.right(61);
        out.Spc(7).Text(QString::number(d + 1)).Tab(16).Text(shown).EndLine();
    }
}

void writeLeftOut(const ProgramOutcomes& o, ReportChannel& out, bool names)
{
    if (o.leftOut.isEmpty())
        return;
    // As with DISKS, the heading is not left at the foot of a page without a client under it.
    if (out.LineCount + 3 > ReportPageLines)
        writeClientHeading(o, out);
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("LEFT OUT")).EndLine();
    out.LineCount += 2;
    for (const OutcomeLeftOut& left : o.leftOut) {
        startClientLine(o, out);
        out.Spc(7).Text(label(left.diskNumber, left.clientNo));
        out.Tab(16).Text(clientName(left.name, left.id, names).left(20));
        out.Tab(37).Text(BlankControls(left.reason).left(44)).EndLine();
    }
}

} // namespace

QByteArray OutcomeSummaryText(const ProgramOutcomes& outcomes, bool names)
{
    ReportChannel out;
    // The first page is 1, the notes page 2, and each client page raises the number by one from
    // there.
    out.PageNumber = 1;
    writeProgrammePage(outcomes, out);
    writeNotesPage(outcomes, out);
    writeClientPages(outcomes, out, names);
    return out.bytes();
}

QByteArray OutcomeCsv(const ProgramOutcomes& outcomes, bool names)
{
    // The header must match each row field for field. It has 7 leading columns (8 with names), 6
    // for Truthfulness, 8 for each of scales 2 to 7 and 5 for each recency measure: 76 or 77 in
    // all.
    QStringList header{QStringLiteral("disk"), QStringLiteral("client")};
    if (names)
        header << QStringLiteral("name");
    header << QStringLiteral("id") << QStringLiteral("pre_date") << QStringLiteral("post_date")
           << QStringLiteral("valid") << QStringLiteral("TR_post_alone_pct");
    static const char* const codes[] = {"TR", "AL", "DG", "DI", "RE", "SE", "SC"};
    for (int k = 0; k < kScales; ++k)
        for (const char* field : {"pre_raw", "post_raw", "raw_change", "pre_pct", "post_pct",
                                  "pct_change", "rc", "class"})
            // Truthfulness is a validity scale: no reliable change.
            if (k > 0 || (QByteArray(field) != "rc" && QByteArray(field) != "class"))
                header << QStringLiteral("%1_%2").arg(QLatin1String(codes[k]),
                                                      QLatin1String(field));
    static const char* const recency[] = {"REC_AL", "REC_DG", "REC_DA"};
    for (const char* code : recency)
        for (const char* field : {"pre", "post", "change", "rc", "class"})
            header << QStringLiteral("%1_%2").arg(QLatin1String(code), QLatin1String(field));

    // The byte-order mark tells spreadsheet programs the text is UTF-8, as
    // the client table's export does.
    QByteArray out = "\xEF\xBB\xBF" + header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    // Every pair is written, including invalid ones, which have valid = 0. pct_change is the
    // difference between the two percentiles, not a change in raw score.
    for (const OutcomePair& pair : outcomes.pairs) {
        QStringList fields{CsvField(BlankControls(pair.disk)), QString::number(pair.clientNo)};
        if (names)
            fields << CsvField(BlankControls(pair.name));
        fields << CsvField(BlankControls(pair.id)) << CsvField(BlankControls(pair.preDate))
               << CsvField(BlankControls(pair.postDate)) << QString::number(pair.invalid ? 0 : 1)
               << QString::number(pair.postTruthAlone);
        for (int k = 0; k < kScales; ++k) {
            const OutcomeScale& s = pair.scales[k];
            fields << QString::number(s.preRaw) << QString::number(s.postRaw)
                   << QString::number(s.postRaw - s.preRaw) << QString::number(s.prePercentile)
                   << QString::number(s.postPercentile)
                   << QString::number(s.postPercentile - s.prePercentile);
            if (k == 0)
                continue;
            // A scale not scored, or whose SD and r were refused, has no
            // change to classify: empty, not 0.
            const bool none = s.notScored || !outcomes.scales.value(k - 1).refused.isEmpty();
            fields << (none ? QString() : decimal(s.rc, 2))
                   << (none ? QString() : QString::number(s.classification));
        }
        for (int m = 0; m < kRecency; ++m) {
            // A refused recency measure leaves rc and class empty but keeps its points and change.
            const bool none = !outcomes.recency.value(m).refused.isEmpty();
            fields << QString::number(pair.preRecency.value(m))
                   << QString::number(pair.postRecency.value(m))
                   << QString::number(pair.postRecency.value(m) - pair.preRecency.value(m))
                   << (none ? QString() : decimal(pair.recencyRc.value(m), 2))
                   << (none ? QString() : QString::number(pair.recencyClassification.value(m)));
        }
        out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

QVector<OutcomeChart> OutcomeCharts(const ProgramOutcomes& outcomes)
{
    QVector<OutcomeChart> charts;
    const auto source = [&outcomes](double sd, double r) {
        return QStringLiteral("SD %1, r %2 from %3")
            .arg(decimal(sd, 2), decimal(r, 2), BlankControls(outcomes.reliabilitySource));
    };
    // The band is 1.96 standard errors of the difference in the measure's own units. Points whose
    // change lies beyond it are reliable. For example, SD 5 and r .82 give 1.96 × 3 = 5.88.
    const auto band = [](double sd, double r) { return kReliable * sd * std::sqrt(2 * (1 - r)); };
    // One chart is made per measure that is not refused: the scales first, then the recency
    // measures.
    for (const OutcomeFigures& f : outcomes.scales + outcomes.recency) {
        if (!f.refused.isEmpty())
            continue;
        const bool scale = f.measure < ReliabilityTable::FirstRecency;
        // m is meaningful only for recency measures; for a scale it is negative and is never used.
        const int m = f.measure - ReliabilityTable::FirstRecency;
        const double sd = scale ? outcomes.sd.value(f.measure - 1) : outcomes.recencySd.value(m);
        const double r =
            scale ? outcomes.alpha.value(f.measure - 1) : outcomes.recencyAlpha.value(m);
        OutcomeChart chart;
        chart.title = BlankControls(f.title) + (scale ? QString() : QStringLiteral(" recency"));
        chart.axis = scale ? QStringLiteral("raw score") : QStringLiteral("points");
        chart.lowerIsBetter = scale ? lowerIsBetter(f.measure) : true;
        chart.band = band(sd, r);
        chart.improved = f.improved;
        chart.unchanged = f.unchanged;
        chart.deteriorated = f.deteriorated;
        chart.lines << QStringLiteral("%1 %2; %3 invalid %4 counted apart")
                           .arg(f.n)
                           .arg(f.n == 1 ? QStringLiteral("pair") : QStringLiteral("pairs"))
                           .arg(outcomes.invalidPairs)
                           .arg(outcomes.invalidPairs == 1 ? QStringLiteral("profile")
                                                           : QStringLiteral("profiles"))
                    << source(sd, r);
        if (outcomes.sampleReliability)
            chart.lines << QStringLiteral("SD and r are sample values: an illustration only");
        // Only valid pairs are plotted, and for a scale only those where it is scored. The points
        // are raw scores, or recency points, with each pair's classification.
        for (const OutcomePair& pair : outcomes.pairs) {
            if (pair.invalid)
                continue;
            if (scale) {
                const OutcomeScale& s = pair.scales[f.measure - 1];
                if (!s.notScored)
                    chart.points.append({s.preRaw, s.postRaw, s.classification});
            } else {
                chart.points.append(
                    {pair.preRecency[m], pair.postRecency[m], pair.recencyClassification[m]});
            }
        }
        charts.append(chart);
    }
    return charts;
}
