/*
 * Parses the two table files into a ScoringTables through TableReader, one field at a time in the
 * files' fixed order. The report texts come from CVNRPT.TXT. CVNB.TXT then supplies the keys,
 * norms, scale 6 and 7 thresholds and percentiles, item lists, corrections, recency lists,
 * interview texts and the norms notice. Each helper names its block before reading, and a false
 * return passes straight up, so LoadScoringTables returns that reader's status. All of this is
 * built in a local copy that replaces the caller's tables only when both files parse, and file
 * stamps let an unchanged pair skip parsing.
 */
#include "ScoringTables.h"

#include "TableReader.h"
#include "core/DataLocation.h"
#include "core/PlainText.h"

#include <utility>

namespace {

// Indexed by sex 1..2 and race 1..3; the blank entry 0 is never used by groupName's callers.
const char* const kSexNames[] = {"", "male", "female"};
const char* const kRaceNames[] = {"", "Caucasian", "Black", "Hispanic"};

// Example: groupName(2, 3) gives "female, Hispanic", which names a block in error details.
QString groupName(int sex, int race)
{
    return QStringLiteral("%1, %2").arg(QLatin1String(kSexNames[sex]),
                                        QLatin1String(kRaceNames[race]));
}

bool readReportTexts(TableReader& r, ScoringTables& t)
{
    r.setBlock(QStringLiteral("scale names"));
    for (int s = 1; s <= 7; ++s) {
        // The braced text with its number describes the expected field for the error detail.
        if (!r.readText(&t.ScaleNames[s], {"the name of scale %1", s}))
            return false;
    }
    r.setBlock(QStringLiteral("risk range names"));
    for (int level = 1; level <= 4; ++level) {
        if (!r.readText(&t.RangeNames[level], {"the name of risk level %1", level}))
            return false;
    }
    r.setBlock(QStringLiteral("significant-item texts"));
    for (int i = 1; i <= ScoringTables::SignificantCount; ++i) {
        if (!r.readLine(&t.SignificantTexts[i], {"the text of significant item %1", i}))
            return false;
    }
    r.setBlock(QStringLiteral("social-stressor texts"));
    for (int n = 1; n <= ScoringTables::InterviewCount; ++n) {
        for (int a = 1; a <= 4; ++a) {
            // Each interview item's four answer texts are stored together: item n, answer a goes
            // to 4(n-1)+a, so n 14 with a 4 fills entry 56, the last one. Interview n is inventory
            // item 134+n.
            if (!r.readLine(&t.StressorTexts[4 * (n - 1) + a],
                            {"the text for item %1, answer %2", 134 + n, a}))
                return false;
        }
    }
    return true;
}

bool readItemList(TableReader& r, QVector<int>* items, int limit)
{
    int count = 0;
    if (!r.readCount(&count, limit, {"the item count"}))
        return false;
    // readCount has already held count to 0..limit, so the list is sized before its items are read
    // into place.
    items->resize(count);
    for (int i = 0; i < count; ++i) {
        if (!r.readItem(&(*items)[i], {"item %1 of %2", i + 1, count}))
            return false;
    }
    return true;
}

template <size_t N>
bool readPercentileTables(TableReader& r, int scale, int count,
                          std::array<std::array<std::array<int, N>, 4>, 3>& tables)
{
    // Six groups, each under its own block name. Counts of 36 and 46 fit arrays of 37 and 47, with
    // index 0 unused.
    for (int sex = 1; sex <= 2; ++sex) {
        for (int race = 1; race <= 3; ++race) {
            r.setBlock(
                QStringLiteral("scale %1 percentiles for %2").arg(scale).arg(groupName(sex, race)));
            for (int k = 1; k <= count; ++k) {
                if (!r.readNumber(&tables[sex][race][k], {"percentile %1 of %2", k, count}))
                    return false;
            }
        }
    }
    return true;
}

template <size_t N>
bool readThresholds(TableReader& r, int scale, int count, std::array<int, N>& thresholds)
{
    r.setBlock(QStringLiteral("scale %1 thresholds").arg(scale));
    // Unlike the percentile blocks, each threshold block begins with a heading line that is passed
    // over.
    if (!r.skipHeading())
        return false;
    for (int k = 1; k <= count; ++k) {
        if (!r.readNumber(&thresholds[k], {"threshold %1 of %2", k, count}))
            return false;
    }
    return true;
}

bool readScoringTables(TableReader& r, ScoringTables& t)
{
    r.setBlock(QStringLiteral("significant item numbers"));
    for (int i = 1; i <= ScoringTables::SignificantCount; ++i) {
        if (!r.readItem(&t.SignificantItems[i], {"the item number of significant text %1", i}))
            return false;
    }
    r.setBlock(QStringLiteral("section 1 scoring key"));
    // Section 1 has six key strings (answers 0..5) and section 4 has five (answers 0..4). Sections
    // 2 and 3 and ScoringKey[4][5] stay empty, and ScaleScorer scores those as 0.
    for (int a = 0; a <= 5; ++a) {
        if (!r.readText(&t.ScoringKey[1][a], {"the key string for answer %1", a}))
            return false;
    }
    r.setBlock(QStringLiteral("section 4 scoring key"));
    for (int a = 0; a <= 4; ++a) {
        if (!r.readText(&t.ScoringKey[4][a], {"the key string for answer %1", a}))
            return false;
    }

    for (int sex = 1; sex <= 2; ++sex) {
        for (int race = 1; race <= 3; ++race) {
            const QString group = groupName(sex, race);
            r.setBlock(QStringLiteral("norms for %1").arg(group));
            if (!r.skipHeading())
                return false;
            for (int s = 1; s <= 5; ++s) {
                r.setBlock(QStringLiteral("norms for %1, scale %2").arg(group).arg(s));
                // The count is read straight into NormCount; the table is then sized to count+1 so
                // that raw scores 1..count index it, with entry 0 zeroed.
                int& count = t.NormCount[sex][race][s];
                if (!r.readCount(&count, ScoringTables::MaxNormScores,
                                 {"the number of raw scores"}))
                    return false;
                QVector<int>& table = t.NormTable[sex][race][s];
                table.fill(0, count + 1);
                for (int raw = 1; raw <= count; ++raw) {
                    if (!r.readNumber(&table[raw], {"the percentile of raw score %1", raw}))
                        return false;
                }
            }
        }
    }

    // The file order is scale 6 thresholds (37), then its percentiles (36), then scale 7
    // thresholds (47) and percentiles (46); the first failure stops the rest.
    if (!readThresholds(r, 6, 37, t.Scale6Thresholds) ||
        !readPercentileTables(r, 6, 36, t.Scale6Percentiles) ||
        !readThresholds(r, 7, 47, t.Scale7Thresholds) ||
        !readPercentileTables(r, 7, 46, t.Scale7Percentiles))
        return false;

    r.setBlock(QStringLiteral("scale item lists"));
    if (!r.skipHeading())
        return false;
    for (int s = 1; s <= 5; ++s) {
        r.setBlock(QStringLiteral("items of scale %1").arg(s));
        if (!readItemList(r, &t.ScaleItems[s], ScoringTables::MaxScaleItems))
            return false;
    }

    r.setBlock(QStringLiteral("minimum items"));
    for (int i = 1; i <= 37; ++i) {
        if (!r.readItem(&t.MinimumItems[i], {"minimum item %1 of 37", i}))
            return false;
    }

    // Nine rows for each of scales 2..7; rows of scales 0 and 1 stay zero.
    for (int s = 2; s <= 7; ++s) {
        r.setBlock(QStringLiteral("Truthfulness corrections for scale %1").arg(s));
        for (int row = 1; row <= 9; ++row) {
            if (!r.readNumber(&t.TruthCorrection[s][row], {"the correction for row %1", row}))
                return false;
        }
    }

    // Block name and destination list in the order the file holds them, each limited to 12 items.
    const std::pair<const char*, QVector<int>*> recency[] = {
        {"alcohol recency items", &t.AlcoholRecencyItems},
        {"drug recency items", &t.DrugRecencyItems},
        {"dangerousness recency items", &t.DangerRecencyItems}};
    for (const auto& [name, items] : recency) {
        r.setBlock(QString::fromLatin1(name));
        if (!readItemList(r, items, ScoringTables::MaxRecencyItems))
            return false;
    }

    for (int n = 1; n <= ScoringTables::InterviewCount; ++n) {
        r.setBlock(QStringLiteral("structured interview item %1 (item %2)").arg(n).arg(134 + n));
        if (!r.readText(&t.InterviewTexts[n], {"the question text"}))
            return false;
        // Answer 0 is not in the file; its text is supplied here.
        t.InterviewAnswers[n][0] = QStringLiteral("No response given");
        for (int a = 1; a <= 4; ++a) {
            if (!r.readText(&t.InterviewAnswers[n][a], {"the text of answer %1", a}))
                return false;
        }
    }

    // Tables of an older layout end here and say nothing of their norms.
    r.setBlock(QStringLiteral("norms notice"));
    // Reaching the end right after the interview texts is accepted as the older layout: there is
    // no kind, a fixed notice is set, and the load succeeds.
    if (r.atEnd()) {
        t.NormsKind.clear();
        t.NormsNotice = QStringLiteral("Origin of the norms not stated.");
        return true;
    }
    // Otherwise, two more fields must follow: the kind must be exactly one of the two words, and
    // the notice may have at most 36 characters.
    return r.readChoice(&t.NormsKind, {QStringLiteral("sample"), QStringLiteral("validated")},
                        {"\"sample\" or \"validated\""}) &&
           r.readShortText(
               &t.NormsNotice, ScoringTables::MaxNormsNotice,
               {"the notice on the norms, at most %1 characters", ScoringTables::MaxNormsNotice});
}

} // namespace

Status LoadScoringTables(const QString& folder, ScoringTables* tables)
{
    const QString reportName = QStringLiteral("\\CVNRPT.TXT");
    const QString scoringName = QStringLiteral("\\CVNB.TXT");
    // Parsing the tables is most of a report's work; unchanged files need
    // not be parsed again.
    const std::array<FileStamp, 2> sources{FileStamp::inFolder(folder, reportName),
                                           FileStamp::inFolder(folder, scoringName)};
    // Stamps are taken before reading, so an edit made during a read shows up as a change next
    // time. A file that is missing now always forces a read, which then reports it.
    if (sources[0].exists() && sources[1].exists() && sources == tables->Sources)
        return Status::success();
    const QString reportPath = DataLocation::FilePath(folder, reportName);
    const QString scoringPath = DataLocation::FilePath(folder, scoringName);

    ScoringTables loaded;
    QString text;
    if (Status status = ReadTextFile(reportPath, reportName, &text); !status)
        return status;
    // The report's texts go to the printer as they are: no control
    // character but a page break may reach it.
    TableReader report(reportPath, DropControls(text));
    if (!readReportTexts(report, loaded))
        return report.status();

    if (Status status = ReadTextFile(scoringPath, scoringName, &text); !status)
        return status;
    // Unlike the report texts, the scoring file is parsed as read, with its text moved into the
    // reader.
    TableReader scoring(scoringPath, std::move(text));
    if (!readScoringTables(scoring, loaded))
        return scoring.status();

    // The lists for scales 6 and 7 are fixed rather than read: 26 items (80..105) and 30 items
    // (106..135).
    loaded.ScaleItems[6].clear();
    for (int i = 80; i <= 105; ++i)
        loaded.ScaleItems[6].append(i);
    loaded.ScaleItems[7].clear();
    for (int i = 106; i <= 135; ++i)
        loaded.ScaleItems[7].append(i);

    // Sources is set only after both files have parsed, and the single move replaces the caller's
    // tables whole, so any earlier return leaves them as they were.
    loaded.Sources = sources;
    *tables = std::move(loaded);
    return Status::success();
}
