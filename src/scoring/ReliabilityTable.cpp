/*
 * Reads or estimates a per-measure standard deviation and reliability. LoadReliabilityTable parses
 * a text file block by block. EstimateSiteReliability makes one pass over the client database,
 * scoring each row as a pretest through the shared RunState. It adds whole-number sums into one
 * Measure per measure, whose item list measuresOf fixes from the loaded tables before the pass.
 * After the pass, each measure's variances give its SD and Cronbach's alpha, or a reason it is
 * refused.
 */
#include "ReliabilityTable.h"

#include "IndividualReport.h"
#include "Norms.h"
#include "Recency.h"
#include "ScaleScorer.h"
#include "ScoringClient.h"
#include "TableReader.h"
#include "core/DataLocation.h"
#include "core/RunState.h"

#include <QVector>

#include <cmath>
#include <utility>

namespace {

const char* const kRecencyNames[] = {"Alcohol", "Drugs", "Dangerousness"};

QString measureName(int m)
{
    // Measures below FirstRecency are named by number and the rest by kRecencyNames, which tables
    // use as block names: m = 3 gives "scale 3", m = 9 gives "Drugs recency".
    return m < ReliabilityTable::FirstRecency
               ? QStringLiteral("scale %1").arg(m)
               : QStringLiteral("%1 recency")
                     .arg(QLatin1String(kRecencyNames[m - ReliabilityTable::FirstRecency]));
}

bool readMeasure(TableReader& r, int m, ReliabilityTable& t)
{
    r.setBlock(measureName(m));
    // The SD is read before the alpha, and && stops at the first failure, so the reader's status
    // names the field that failed.
    return r.readDecimal(&t.SD[m], 0.01, 1000, {"the standard deviation"}) &&
           r.readDecimal(&t.Alpha[m], 0, 0.99, {"the reliability"});
}

// Sums over the rows. Every item score, total and score is a small whole
// number, so whole-number sums stay exact over any number of rows, and the
// variances come out the same whatever order the rows are read in.
struct Sums
{
    qint64 sum = 0;
    qint64 squares = 0;

    void add(qint64 x)
    {
        sum += x;
        squares += x * x;
    }
    // The variance with n - 1; 0 for fewer than two rows.
    double variance(qint64 n) const
    {
        if (n < 2)
            return 0;
        // n * squares can exceed 64 bits over many rows, so the product is taken in 128 bits. For
        // the scores 2, 4, 6: n = 3, sum = 12, squares = 56, spread = 168 - 144 = 24, variance =
        // 24 / 6 = 4.
        const __int128 spread = __int128(n) * squares - __int128(sum) * sum;
        return double(spread) / (double(n) * double(n - 1));
    }
};

// How one measure's items are read from a row just scored.
struct Measure
{
    // Kind chooses which branch of itemValue reads the item from the scored row.
    enum class Kind { KeyScore, Item111, Scale6, Scale7, Counted, DangerSign };
    struct Item
    {
        int item = 0;
        Kind kind = Kind::KeyScore;
    };
    QVector<Item> items;
    // itemSums runs parallel to items: entry j sums the values of items[j].
    QVector<Sums> itemSums;
    Sums total;
    Sums score;
};

bool validItem(int item)
{
    return item >= 1 && item <= ScoringTables::ItemCount;
}

int itemValue(const RunState& s, const Measure::Item& item)
{
    const int i = item.item;
    switch (item.kind) {
    case Measure::Kind::KeyScore:
        // Item 111's own place in ItemScore holds its Distress points, not
        // a key score; no key covers section 3, where it stands.
        return validItem(i) && i != 111 ? s.ItemScore[i] : 0;
    case Measure::Kind::Item111:
        // Reads the slot itemValue's KeyScore case refuses, and is used only for measure 4.
        return s.ItemScore[111];
    case Measure::Kind::Scale6:
        return Scale6Weight(i, s.AdminAnswers[1][i]);
    case Measure::Kind::Scale7:
        // Items with side 0 are left out by measuresOf; a negative side negates the answer.
        return Scale7Side(i) * s.AdminAnswers[1][i];
    case Measure::Kind::Counted:
        // A counted item contributes 1 when its item score is above 1, else 0.
        return validItem(i) && s.ItemScore[i] > 1 ? 1 : 0;
    case Measure::Kind::DangerSign:
        return DangerAnswered(s, 1, i) ? 1 : 0;
    }
    return 0;
}

// The items of every measure, as the scoring and the comparison's recency
// points count them.
std::array<Measure, ReliabilityTable::Measures + 1> measuresOf(const ScoringTables& tables)
{
    std::array<Measure, ReliabilityTable::Measures + 1> measures;
    // Element 0 is left without items; its itemSums is resized to 0 and it is never read.
    for (int s = 1; s <= 5; ++s)
        for (int item : tables.ScaleItems[s])
            measures[s].items.append({item, Measure::Kind::KeyScore});
    measures[4].items.append({111, Measure::Kind::Item111});
    for (int item = 80; item <= 105; ++item)
        measures[6].items.append({item, Measure::Kind::Scale6});
    for (int item = 106; item <= 134; ++item)
        if (Scale7Side(item) != 0)
            measures[7].items.append({item, Measure::Kind::Scale7});
    for (int item : tables.AlcoholRecencyItems)
        measures[8].items.append({item, Measure::Kind::Counted});
    for (int item : tables.DrugRecencyItems)
        measures[9].items.append({item, Measure::Kind::Counted});
    // Items 30 and 138 earn Dangerousness points whether listed or not.
    measures[10].items.append({30, Measure::Kind::Counted});
    measures[10].items.append({138, Measure::Kind::Counted});
    for (int item : tables.DangerRecencyItems)
        if (item >= 107 && item <= 133)
            measures[10].items.append({item, Measure::Kind::DangerSign});
    // This runs after every append, so each itemSums has exactly one entry per item.
    for (Measure& measure : measures)
        measure.itemSums.resize(measure.items.size());
    return measures;
}

Status tooFewRows(int rows)
{
    return Status::error(
        ErrorNumber::SubscriptOutOfRange,
        QStringLiteral("the client database holds %1 pretest rows; the site's own SD and "
                       "reliability need at least %2")
            .arg(rows)
            .arg(ReliabilityTable::MinimumSiteRows));
}

} // namespace

Status LoadReliabilityTable(const QString& folder, ReliabilityTable* table)
{
    const QString name = QStringLiteral("\\CVNREL.TXT");
    const QString path = DataLocation::FilePath(folder, name);
    QString text;
    if (Status status = ReadTextFile(path, name, &text); !status)
        return status;
    TableReader r(path, std::move(text));
    // Filling a local copy and assigning it at the end is what keeps *table untouched when any
    // read fails.
    ReliabilityTable loaded;
    r.setBlock(QStringLiteral("scales"));
    if (!r.skipHeading(&loaded.Heading))
        return r.status();
    for (int m = 1; m < ReliabilityTable::FirstRecency; ++m)
        if (!readMeasure(r, m, loaded))
            return r.status();
    r.setBlock(QStringLiteral("recency measures"));
    // The second heading is checked but not stored; only the first goes into Heading.
    if (!r.skipHeading())
        return r.status();
    for (int m = ReliabilityTable::FirstRecency; m <= ReliabilityTable::Measures; ++m)
        if (!readMeasure(r, m, loaded))
            return r.status();
    *table = loaded;
    return Status::success();
}

Status EstimateSiteReliability(RunState& state, ReliabilityTable* table, int* rows)
{
    *rows = 0;
    Status counted;
    // The count is checked before any row is scored, so a small database fails at once.
    const int count = state.ClientDB.rowCount(&counted);
    if (!counted)
        return counted;
    if (count < ReliabilityTable::MinimumSiteRows)
        return tooFewRows(count);

    auto measures = measuresOf(state.Tables);
    std::array<qint64, ReliabilityTable::Measures + 1> used{};
    qint64 n = 0;
    // Each row overwrites the answer and scoring arrays of state. n counts every row read, valid
    // or not. Returning success for an invalid row skips it without ending the reading.
    const Status read = state.ClientDB.forEachRow([&](const ClientRecord& row) {
        ++n;
        FillAnswers(state.AdminAnswers[1], row);
        // The norm group is all a pretest's percentiles need of its fields.
        state.ReportFields.GENDER = row.Gender.trimmed();
        state.ReportFields.Race = row.Race.trimmed();
        ScoreScales(state, 1);
        ComputePercentiles(state, 1);
        // An invalid profile is in no figure of the summary; its scores
        // (the 99 marker among them) must not set the spread either.
        if (state.Percentile[1][1] >= InvalidTruthPercentile)
            return Status::success();
        ComputeRecencyPoints(state, 1);
        for (int m = 1; m <= ReliabilityTable::Measures; ++m) {
            // Only scales 1..7 are skipped for omitted items; the recency measures use every valid
            // row.
            if (m < ReliabilityTable::FirstRecency &&
                state.AdminOmittedCount[m][1] >= MostOmittedItems)
                continue;
            Measure& measure = measures[m];
            int total = 0;
            for (qsizetype j = 0; j < measure.items.size(); ++j) {
                const int value = itemValue(state, measure.items[j]);
                measure.itemSums[j].add(value);
                total += value;
            }
            measure.total.add(total);
            // total sums the items for alpha; score is the raw score or recency points whose
            // spread gives the SD.
            measure.score.add(m < ReliabilityTable::FirstRecency
                                  ? state.RawScore[m][1]
                                  : state.RecencyPoints[m - ReliabilityTable::FirstRecency + 1][1]);
            ++used[m];
        }
        return Status::success();
    });
    if (!read)
        return read;
    // Checked again on the rows actually read, which is the count *rows reports.
    if (n < ReliabilityTable::MinimumSiteRows)
        return tooFewRows(int(n));

    ReliabilityTable estimated;
    for (int m = 1; m <= ReliabilityTable::Measures; ++m) {
        const Measure& measure = measures[m];
        const qint64 rowsUsed = used[m];
        // Rows is set for refused measures too, so a refusal can be read with its count.
        estimated.Rows[m] = int(rowsUsed);
        const qsizetype k = measure.items.size();
        double itemVariance = 0;
        for (const Sums& item : measure.itemSums)
            itemVariance += item.variance(rowsUsed);
        const double totalVariance = measure.total.variance(rowsUsed);
        const double sd = std::sqrt(measure.score.variance(rowsUsed));
        QString& refused = estimated.Refused[m];
        // Only the first matching reason is kept: too few rows, then too few items, then no
        // spread.
        if (rowsUsed < ReliabilityTable::MinimumSiteRows)
            refused = QStringLiteral("too few rows: %1 valid rows score it, %2 are needed")
                          .arg(rowsUsed)
                          .arg(ReliabilityTable::MinimumSiteRows);
        else if (k < 2)
            refused = QStringLiteral("fewer than two items");
        else if (totalVariance <= 0 || sd <= 0)
            refused = QStringLiteral("no spread in %1 rows").arg(rowsUsed);
        if (!refused.isEmpty())
            continue;
        // The refusals above ensure k is at least 2 and totalVariance is above 0. For k = 4, item
        // variances summing to 2 and a total variance of 5: 4 / 3 × (1 - 0.4) = 0.8.
        const double alpha = double(k) / double(k - 1) * (1 - itemVariance / totalVariance);
        // SD and Alpha are stored even when the alpha is then refused, so Refused, not the values,
        // decides whether they may be used.
        estimated.SD[m] = sd;
        estimated.Alpha[m] = alpha;
        if (alpha < 0)
            refused = QStringLiteral("alpha %1, below 0: too few items answered alike")
                          .arg(QString::number(alpha, 'f', 2));
        else if (alpha > 0.99)
            refused = QStringLiteral("alpha %1, above 0.99: the items agree too closely to tell "
                                     "change from chance")
                          .arg(QString::number(alpha, 'f', 3));
    }
    *table = estimated;
    *rows = int(n);
    return Status::success();
}
