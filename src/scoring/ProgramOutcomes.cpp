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

constexpr int kScales = 7;
constexpr int kRecency = 3;
constexpr double kReliable = 1.96;

const char* const kRecencyNames[] = {"Alcohol", "Drugs", "Dangerousness"};

QString recencyTitle(int m)
{
    return QLatin1String(kRecencyNames[m]);
}

// The two-sided 95% point of Student's t with df degrees of freedom: a
// table up to 30, then the Cornish-Fisher series, within 0.0001 beyond.
double tQuantile95(int df)
{
    static constexpr std::array<double, 31> table{
        0,      12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
        2.2010, 2.1788,  2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860, 2.0796,
        2.0739, 2.0687,  2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    if (df < int(table.size()))
        return table[qMax(df, 1)];
    const double z = 1.959964;
    const double v = df;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v) +
           (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / (92160 * v * v * v * v);
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// One measure's values over the pairs of the figures.
struct Column
{
    QVector<double> before;
    QVector<double> after;
    int improved = 0;
    int unchanged = 0;
    int deteriorated = 0;

    void add(int pre, int post, int classification)
    {
        before.append(pre);
        after.append(post);
        (classification > 0 ? improved : classification < 0 ? deteriorated : unchanged) += 1;
    }

    OutcomeFigures figures(const QString& title) const
    {
        OutcomeFigures f;
        f.title = title;
        f.n = int(before.size());
        f.improved = improved;
        f.unchanged = unchanged;
        f.deteriorated = deteriorated;
        if (f.n == 0)
            return f;
        double sumBefore = 0, sumAfter = 0;
        QVector<double> changes;
        for (qsizetype i = 0; i < before.size(); ++i) {
            sumBefore += before[i];
            sumAfter += after[i];
            changes.append(after[i] - before[i]);
        }
        f.meanBefore = sumBefore / f.n;
        f.meanAfter = sumAfter / f.n;
        f.medianBefore = median(before);
        f.medianAfter = median(after);
        f.meanChange = f.meanAfter - f.meanBefore;
        f.changeLow = f.changeHigh = f.meanChange;
        if (f.n >= 2) {
            double squares = 0;
            for (double c : changes)
                squares += (c - f.meanChange) * (c - f.meanChange);
            const double error = std::sqrt(squares / (f.n - 1)) / std::sqrt(double(f.n));
            const double half = tQuantile95(f.n - 1) * error;
            f.changeLow = f.meanChange - half;
            f.changeHigh = f.meanChange + half;
            f.hasInterval = true;
        }
        return f;
    }
};

bool lowerIsBetter(int scale)
{
    return scale <= 5;
}

// The clients of a posttest data disk, read as the program loads them.
Status readPosttestDisk(const QString& disk, QVector<ClientRecord>* clients)
{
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
    const QString clientFile = DataLocation::FilePath(folder, QStringLiteral("\\CVNPOST.DAT"));
    ClientFiles::ClientFileContent content;
    // A posttest disk that no client was saved on yet has no client file.
    if (!QFileInfo::exists(clientFile)) {
        clients->clear();
        return Status::success();
    }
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
    ScoreScales(s, 2);
    ComputePercentiles(s, 2);
    ComputeRecencyPoints(s, 2);

    pair->scales.resize(kScales);
    for (int scale = 1; scale <= kScales; ++scale) {
        OutcomeScale& o = pair->scales[scale - 1];
        o.preRaw = s.RawScore[scale][1];
        o.postRaw = s.RawScore[scale][2];
        o.prePercentile = s.Percentile[scale][1];
        o.postPercentile = s.Percentile[scale][2];
        o.notScored = s.AdminOmittedCount[scale][1] > MostOmittedItems ||
                      s.AdminOmittedCount[scale][2] > MostOmittedItems;
    }
    pair->preRecency.clear();
    pair->postRecency.clear();
    for (int m = 1; m <= kRecency; ++m) {
        pair->preRecency.append(s.RecencyPoints[m][1]);
        pair->postRecency.append(s.RecencyPoints[m][2]);
    }
    pair->invalid = s.Percentile[1][1] >= InvalidTruthPercentile ||
                    s.Percentile[1][2] >= InvalidTruthPercentile;
}

void classifyPair(const ReliabilityTable& table, OutcomePair* pair)
{
    for (int scale = 1; scale <= kScales; ++scale) {
        OutcomeScale& o = pair->scales[scale - 1];
        o.rc = o.notScored ? 0
                           : ReliableChangeIndex(o.preRaw, o.postRaw, table.SD[scale],
                                                 table.Alpha[scale], lowerIsBetter(scale));
        o.classification = ReliableChangeClass(o.rc);
    }
    pair->recencyRc.clear();
    pair->recencyClassification.clear();
    for (int m = 0; m < kRecency; ++m) {
        const int measure = ReliabilityTable::FirstRecency + m;
        const double rc = ReliableChangeIndex(pair->preRecency[m], pair->postRecency[m],
                                              table.SD[measure], table.Alpha[measure], true);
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
    const QString& disk = request.disks[diskNumber - 1];
    for (qsizetype k = 0; k < clients.size(); ++k) {
        const ClientRecord& posttest = clients[k];
        const QString id = posttest.SSN.trimmed();
        OutcomeLeftOut left{disk, diskNumber, int(k + 1), posttest.Name.trimmed(), id, {}};
        ClientRecord pretest;
        bool found = false;
        if (id.isEmpty()) {
            left.reason = QStringLiteral("no ID number to find its pretest by");
        } else {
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
        scorePair(state, posttest, pretest, &pair);
        o->pairs.append(pair);
    }
    return Status::success();
}

} // namespace

double ReliableChangeIndex(int pre, int post, double sd, double r, bool lowerIsBetter)
{
    const double error = sd * std::sqrt(2 * (1 - r));
    if (!(error > 0))
        return 0;
    const double rc = (post - pre) / error;
    return lowerIsBetter ? -rc : rc;
}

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
    if (request.siteReliability) {
        if (Status status = EstimateSiteReliability(state, &table, &o.reliabilityN); !status)
            return status;
        o.reliabilitySource = QStringLiteral("the site's pretests (Cronbach's alpha), N = %1")
                                  .arg(QLocale(QLocale::English).toString(o.reliabilityN));
    } else {
        if (Status status = LoadReliabilityTable(state.programFolder, &table); !status)
            return status;
        o.reliabilitySource = QStringLiteral("CVNREL.TXT: ") + table.Heading;
    }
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
        o.posttests += int(disks[d - 1].size());
        if (Status status = linkAndScore(state, request, d, disks[d - 1],
                                         request.samePretestId ? &byTrimmedId : nullptr, &o);
            !status)
            return status;
    }

    std::array<Column, kScales + kRecency> columns;
    for (OutcomePair& pair : o.pairs) {
        classifyPair(table, &pair);
        if (pair.invalid) {
            ++o.invalidPairs;
            continue;
        }
        for (int scale = 0; scale < kScales; ++scale) {
            const OutcomeScale& s = pair.scales[scale];
            if (!s.notScored)
                columns[scale].add(s.prePercentile, s.postPercentile, s.classification);
        }
        for (int m = 0; m < kRecency; ++m)
            columns[kScales + m].add(pair.preRecency[m], pair.postRecency[m],
                                     pair.recencyClassification[m]);
    }
    for (int scale = 1; scale <= kScales; ++scale)
        o.scales.append(columns[scale - 1].figures(state.Tables.ScaleNames[scale]));
    for (int m = 0; m < kRecency; ++m)
        o.recency.append(columns[kScales + m].figures(recencyTitle(m)));

    *outcomes = std::move(o);
    return Status::success();
}

namespace {

// The figures' texts: one decimal, a minus sign, no thousands separator.
QString decimal(double value, int decimals = 1)
{
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to nothing is printed without a sign.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0)
        text.remove(0, 1);
    return text;
}

QString share(int count, int n)
{
    return n > 0 ? QStringLiteral("%1%").arg(qRound(100.0 * count / n)) : QStringLiteral("-");
}

// Writes text so that it ends in column last.
void rightAt(ReportChannel& out, int last, const QString& text)
{
    out.Tab(qMax(out.column(), last - int(text.size()) + 1)).Text(text);
}

void writeTitle(ReportChannel& out, const QString& title)
{
    out.Tab(32).Text(QStringLiteral("CORVANE")).EndLine();
    out.Tab(32).Text(QStringLiteral("********************")).EndLine();
    out.Tab(41 - int(title.size()) / 2).Text(title).EndLine();
    out.EndLine();
}

// Column ends of the figures tables, so that headings, rules and numbers
// line up.
constexpr int kNEnd = 23;
constexpr std::array<int, 4> kLevelEnds{30, 37, 44, 51}; // mean, median before; after
constexpr int kChangeEnd = 59;
constexpr int kLowEnd = 67;
constexpr int kHighEnd = 77;
constexpr std::array<int, 3> kGroupEnds{44, 57, 71}; // the count; its share 6 further

void writeRule(ReportChannel& out, const std::initializer_list<std::pair<int, int>>& rules)
{
    out.Spc(7).Text(QString(13, QLatin1Char('-')));
    for (const auto& [end, width] : rules)
        rightAt(out, end, QString(width, QLatin1Char('-')));
    out.EndLine();
}

void writeFiguresHeading(ReportChannel& out, const QString& what, const QString& unit)
{
    out.Spc(7).Text(unit);
    rightAt(out, 33, QStringLiteral("BEFORE"));
    rightAt(out, 47, QStringLiteral("AFTER"));
    rightAt(out, 67, QStringLiteral("CHANGE"));
    out.EndLine();
    out.Spc(7).Text(what);
    rightAt(out, kNEnd, QStringLiteral("N"));
    for (int k = 0; k < 4; ++k)
        rightAt(out, kLevelEnds[k], k % 2 ? QStringLiteral("MEDIAN") : QStringLiteral("MEAN"));
    rightAt(out, kChangeEnd, QStringLiteral("MEAN"));
    rightAt(out, kHighEnd - 1, QStringLiteral("95% INTERVAL"));
    out.EndLine();
    writeRule(out, {{kNEnd, 2}, {kLevelEnds[1], 13}, {kLevelEnds[3], 13}, {kHighEnd, 25}});
}

void writeFigures(ReportChannel& out, const OutcomeFigures& f)
{
    out.Spc(7).Text(BlankControls(f.title).left(13));
    rightAt(out, kNEnd, QString::number(f.n));
    if (f.n > 0) {
        const double levels[] = {f.meanBefore, f.medianBefore, f.meanAfter, f.medianAfter};
        for (int k = 0; k < 4; ++k)
            rightAt(out, kLevelEnds[k], decimal(levels[k]));
        rightAt(out, kChangeEnd, decimal(f.meanChange));
        if (f.hasInterval) {
            rightAt(out, kLowEnd, decimal(f.changeLow));
            out.Text(QStringLiteral(" to"));
            rightAt(out, kHighEnd, decimal(f.changeHigh));
        }
    }
    out.EndLine();
}

void writeChangeHeading(ReportChannel& out, const QString& what)
{
    static const char* const groups[] = {"IMPROVED", "NO CHANGE", "DETERIORATED"};
    out.Spc(7).Text(QStringLiteral("RELIABLE CHANGE"));
    for (int k = 0; k < 3; ++k)
        rightAt(out, kGroupEnds[k] + 6, QLatin1String(groups[k]));
    out.EndLine();
    out.Spc(7).Text(what);
    rightAt(out, kNEnd, QStringLiteral("N"));
    rightAt(out, 31, QStringLiteral("SD"));
    rightAt(out, 38, QStringLiteral("r"));
    for (int k = 0; k < 3; ++k) {
        rightAt(out, kGroupEnds[k], QStringLiteral("N"));
        rightAt(out, kGroupEnds[k] + 6, QStringLiteral("%"));
    }
    out.EndLine();
    writeRule(out, {{kNEnd, 2}, {31, 7}, {38, 4}, {50, 10}, {63, 10}, {77, 12}});
}

void writeChange(ReportChannel& out, const OutcomeFigures& f, double sd, double r)
{
    out.Spc(7).Text(BlankControls(f.title).left(13));
    rightAt(out, kNEnd, QString::number(f.n));
    rightAt(out, 31, decimal(sd, 2));
    rightAt(out, 38, decimal(r, 2));
    const std::array<int, 3> counts{f.improved, f.unchanged, f.deteriorated};
    for (int k = 0; k < 3; ++k) {
        rightAt(out, kGroupEnds[k], QString::number(counts[k]));
        rightAt(out, kGroupEnds[k] + 6, share(counts[k], f.n));
    }
    out.EndLine();
}

void writeProgrammePage(const ProgramOutcomes& o, ReportChannel& out)
{
    writeTitle(out, QStringLiteral("PROGRAM OUTCOME SUMMARY"));
    const QLocale english(QLocale::English);
    out.Spc(7)
        .Text(QStringLiteral("Posttest disks: %1   Posttest clients: %2   Left out: %3")
                  .arg(o.disks.size())
                  .arg(english.toString(o.posttests))
                  .arg(english.toString(o.leftOut.size())))
        .EndLine();
    const int valid = int(o.pairs.size()) - o.invalidPairs;
    out.Spc(7)
        .Text(QStringLiteral("Pairs with a pretest: %1   Invalid profiles, counted apart: %2")
                  .arg(english.toString(o.pairs.size()))
                  .arg(english.toString(o.invalidPairs)))
        .EndLine();
    out.Spc(7)
        .Text(QStringLiteral("Pairs in the figures: %1").arg(english.toString(valid)))
        .EndLine();
    out.Spc(7)
        .Text(QStringLiteral("SD and r: ") + BlankControls(o.reliabilitySource).left(63))
        .EndLine();
    out.EndLine();

    writeFiguresHeading(out, QStringLiteral("SCALE"), QStringLiteral("PERCENTILES"));
    for (const OutcomeFigures& f : o.scales)
        writeFigures(out, f);
    out.EndLine();
    writeFiguresHeading(out, QStringLiteral("RECENCY"), QStringLiteral("POINTS"));
    for (const OutcomeFigures& f : o.recency)
        writeFigures(out, f);
    out.EndLine();
    writeChangeHeading(out, QStringLiteral("SCALE"));
    for (qsizetype k = 0; k < o.scales.size(); ++k)
        writeChange(out, o.scales[k], o.sd.value(k), o.alpha.value(k));
    out.Spc(7).Text(QStringLiteral("RECENCY")).EndLine();
    for (qsizetype k = 0; k < o.recency.size(); ++k)
        writeChange(out, o.recency[k], o.recencySd.value(k), o.recencyAlpha.value(k));
    out.EndLine();

    static const char* const notes[] = {
        "A change is reliable when it is at least 1.96 times the change that",
        "the scale's own unreliability could bring about by chance (the reliable",
        "change index of Jacobson and Truax, computed on raw scores). Improved",
        "means fewer problems: a lower score on scales 1 to 5 and the recency",
        "measures, a higher one on scales 6 and 7. Percentiles are risk",
        "percentiles on every scale, so a negative change is a fall in risk.",
        "Scales with more than 4 items left out are not in their figures."};
    for (const char* note : notes)
        out.Spc(7).Text(QLatin1String(note)).EndLine();
}

QString clientLabel(int disk, int client)
{
    return QStringLiteral("%1.%2").arg(disk).arg(client, 2, 10, QLatin1Char('0'));
}

// The client as the per-client lines name it: the name, or with names off
// the ID number.
QString clientName(const QString& name, const QString& id, bool names)
{
    return BlankControls(names ? name : id);
}

// Where the reliable change index of scale k (0..6) ends on a client line.
int rcEnd(int k)
{
    return 41 + 6 * k;
}

void writeClientHeading(ReportChannel& out)
{
    ++out.PageNumber;
    out.FormFeedLine();
    out.Spc(7).Text(QStringLiteral("PROGRAM OUTCOMES BY CLIENT"));
    out.Tab(41).Text(QStringLiteral("-%1-").arg(out.PageNumber));
    rightAt(out, 78, QStringLiteral("RC: + improved, * reliable"));
    out.EndLine();
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("NO.")).Tab(16).Text(QStringLiteral("CLIENT"));
    static const char* const codes[] = {"TR", "AL", "DG", "DI", "RE", "SE", "SC"};
    for (int k = 0; k < kScales; ++k)
        rightAt(out, rcEnd(k), QLatin1String(codes[k]));
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("-----")).Tab(16).Text(QString(20, QLatin1Char('-')));
    for (int k = 0; k < kScales; ++k)
        rightAt(out, rcEnd(k), QStringLiteral("-----"));
    out.EndLine();
    out.LineCount = 4;
}

void startClientLine(ReportChannel& out)
{
    if (out.LineCount >= ReportPageLines)
        writeClientHeading(out);
    ++out.LineCount;
}

void writeLeftOut(const ProgramOutcomes& o, ReportChannel& out, bool names);

void writeClientPages(const ProgramOutcomes& o, ReportChannel& out, bool names)
{
    writeClientHeading(out);
    for (const OutcomePair& pair : o.pairs) {
        startClientLine(out);
        out.Spc(7).Text(clientLabel(pair.diskNumber, pair.clientNo));
        out.Tab(16).Text(clientName(pair.name, pair.id, names).left(20));
        if (pair.invalid) {
            out.Tab(37).Text(QStringLiteral("invalid profile: not in the figures")).EndLine();
            continue;
        }
        for (int k = 0; k < kScales; ++k) {
            const OutcomeScale& s = pair.scales[k];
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
        writeClientHeading(out);
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("DISKS")).EndLine();
    out.LineCount += 2;
    for (int d = 0; d < o.disks.size(); ++d) {
        startClientLine(out);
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
    if (out.LineCount + 3 > ReportPageLines)
        writeClientHeading(out);
    out.EndLine();
    out.Spc(7).Text(QStringLiteral("LEFT OUT")).EndLine();
    out.LineCount += 2;
    for (const OutcomeLeftOut& left : o.leftOut) {
        startClientLine(out);
        out.Spc(7).Text(clientLabel(left.diskNumber, left.clientNo));
        out.Tab(16).Text(clientName(left.name, left.id, names).left(20));
        out.Tab(37).Text(BlankControls(left.reason).left(44)).EndLine();
    }
}

} // namespace

QByteArray OutcomeSummaryText(const ProgramOutcomes& outcomes, bool names)
{
    ReportChannel out;
    out.PageNumber = 1;
    writeProgrammePage(outcomes, out);
    writeClientPages(outcomes, out, names);
    return out.bytes();
}

QByteArray OutcomeCsv(const ProgramOutcomes& outcomes, bool names)
{
    QStringList header{QStringLiteral("disk"), QStringLiteral("client")};
    if (names)
        header << QStringLiteral("name");
    header << QStringLiteral("id") << QStringLiteral("valid");
    static const char* const codes[] = {"TR", "AL", "DG", "DI", "RE", "SE", "SC"};
    for (const char* code : codes)
        for (const char* field : {"pre_raw", "post_raw", "raw_change", "pre_pct", "post_pct",
                                  "pct_change", "rc", "class"})
            header << QStringLiteral("%1_%2").arg(QLatin1String(code), QLatin1String(field));
    static const char* const recency[] = {"REC_AL", "REC_DG", "REC_DA"};
    for (const char* code : recency)
        for (const char* field : {"pre", "post", "change", "rc", "class"})
            header << QStringLiteral("%1_%2").arg(QLatin1String(code), QLatin1String(field));

    // The byte-order mark tells spreadsheet programs the text is UTF-8, as
    // the client table's export does.
    QByteArray out = "\xEF\xBB\xBF" + header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const OutcomePair& pair : outcomes.pairs) {
        QStringList fields{CsvField(BlankControls(pair.disk)), QString::number(pair.clientNo)};
        if (names)
            fields << CsvField(BlankControls(pair.name));
        fields << CsvField(BlankControls(pair.id)) << QString::number(pair.invalid ? 0 : 1);
        for (const OutcomeScale& s : pair.scales) {
            fields << QString::number(s.preRaw) << QString::number(s.postRaw)
                   << QString::number(s.postRaw - s.preRaw) << QString::number(s.prePercentile)
                   << QString::number(s.postPercentile)
                   << QString::number(s.postPercentile - s.prePercentile);
            // A scale not scored has no change to classify: empty, not 0.
            fields << (s.notScored ? QString() : decimal(s.rc, 2))
                   << (s.notScored ? QString() : QString::number(s.classification));
        }
        for (int m = 0; m < kRecency; ++m)
            fields << QString::number(pair.preRecency.value(m))
                   << QString::number(pair.postRecency.value(m))
                   << QString::number(pair.postRecency.value(m) - pair.preRecency.value(m))
                   << decimal(pair.recencyRc.value(m), 2)
                   << QString::number(pair.recencyClassification.value(m));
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
    const auto band = [](double sd, double r) { return kReliable * sd * std::sqrt(2 * (1 - r)); };
    for (int k = 0; k < outcomes.scales.size() + outcomes.recency.size(); ++k) {
        const bool scale = k < outcomes.scales.size();
        const int m = scale ? k : k - int(outcomes.scales.size());
        const OutcomeFigures& f = scale ? outcomes.scales[k] : outcomes.recency[m];
        const double sd = scale ? outcomes.sd.value(k) : outcomes.recencySd.value(m);
        const double r = scale ? outcomes.alpha.value(k) : outcomes.recencyAlpha.value(m);
        OutcomeChart chart;
        chart.title = BlankControls(f.title) + (scale ? QString() : QStringLiteral(" recency"));
        chart.axis = scale ? QStringLiteral("raw score") : QStringLiteral("points");
        chart.lowerIsBetter = scale ? lowerIsBetter(k + 1) : true;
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
        for (const OutcomePair& pair : outcomes.pairs) {
            if (pair.invalid)
                continue;
            if (scale) {
                const OutcomeScale& s = pair.scales[k];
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
