#include "ScoringTables.h"

#include "core/DataLocation.h"
#include "core/PlainText.h"

#include <utility>

namespace {

const char* const kSexNames[] = {"", "male", "female"};
const char* const kRaceNames[] = {"", "Caucasian", "Black", "Hispanic"};

QString groupName(int sex, int race)
{
    return QStringLiteral("%1, %2").arg(QLatin1String(kSexNames[sex]),
                                        QLatin1String(kRaceNames[race]));
}

// What a reading step expects, kept as a format and its numbers: the text is
// only built when the step fails, since a table file has thousands of fields.
struct Expect
{
    const char* format;
    int a = 0;
    int b = 0;

    QString text() const
    {
        const QString s = QString::fromLatin1(format);
        if (s.contains(QLatin1String("%2")))
            return s.arg(a).arg(b);
        return s.contains(QLatin1String("%1")) ? s.arg(a) : s;
    }
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString quoted(const QString& value)
{
    const QString shown = value.size() > 30 ? value.left(30) + QStringLiteral("...") : value;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Field and line reading over one decoded text file. Each read either gives
// its value or fails once, leaving the Status that names the file, the line,
// the current block and what was expected.
class TableReader
{
public:
    TableReader(const QString& path, QString text) : m_path(path), m_text(std::move(text))
    {
        if (m_text.startsWith(QChar(0xFEFF)))
            m_text.remove(0, 1);
    }

    void setBlock(const QString& block) { m_block = block; }
    const Status& status() const { return m_status; }

    bool readText(QString* value, const Expect& what)
    {
        int line = 0;
        return readField(value, &line, what);
    }

    bool readNumber(int* value, const Expect& what)
    {
        QString field;
        int line = 0;
        if (!readField(&field, &line, what))
            return false;
        return toNumber(field, line, value, what);
    }

    // A count from 0 to limit.
    bool readCount(int* value, int limit, const Expect& what)
    {
        return readBounded(value, 0, limit, what);
    }

    bool readItem(int* value, const Expect& what)
    {
        return readBounded(value, 1, ScoringTables::ItemCount, what);
    }

    // The rest of the current line, as it stands.
    bool readLine(QString* line, const Expect& what)
    {
        if (m_pos >= m_text.size())
            return fail(ErrorNumber::InputPastEndOfFile, m_line, what, endOfFile());
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && LineEndLength(m_text, m_pos) == 0)
            ++m_pos;
        *line = m_text.mid(start, m_pos - start);
        consumeLineEnd();
        return true;
    }

    // A heading line; blank lines before it are not taken for the heading,
    // so that a blank line between blocks does not shift the table.
    bool skipHeading()
    {
        const Expect what{"a heading line"};
        QString line;
        do {
            if (!readLine(&line, what))
                return false;
        } while (line.trimmed().isEmpty());
        return true;
    }

private:
    static QString endOfFile() { return QStringLiteral("the end of the file"); }

    bool fail(int number, int line, const Expect& what, const QString& found)
    {
        // One pass over the pattern: a path may itself hold "%1".
        m_status = Status::error(
            number, QStringLiteral("%1, line %2: %3: expected %4, found %5")
                        .arg(m_path, QString::number(line), m_block, what.text(), found));
        return false;
    }

    void consumeLineEnd()
    {
        const int end = LineEndLength(m_text, m_pos);
        if (end == 0)
            return;
        m_pos += end;
        ++m_line;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
    }

    bool readField(QString* value, int* line, const Expect& what)
    {
        // Values are separated by commas or line ends; blank lines between
        // values separate nothing.
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size() || LineEndLength(m_text, m_pos) == 0)
                break;
            consumeLineEnd();
        }
        if (m_pos >= m_text.size())
            return fail(ErrorNumber::InputPastEndOfFile, m_line, what, endOfFile());
        *line = m_line;

        if (m_text[m_pos] == QLatin1Char('"')) {
            const qsizetype start = m_pos + 1;
            qsizetype end = start;
            while (end < m_text.size() && m_text[end] != QLatin1Char('"') &&
                   LineEndLength(m_text, end) == 0)
                ++end;
            if (end >= m_text.size() || m_text[end] != QLatin1Char('"'))
                return fail(ErrorNumber::InvalidFileFormat, m_line, what,
                            QStringLiteral("a quoted text without its closing quote"));
            *value = m_text.mid(start, end - start);
            m_pos = end + 1;
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char(',') &&
                LineEndLength(m_text, m_pos) == 0)
                return fail(
                    ErrorNumber::InvalidFileFormat, m_line, what,
                    QStringLiteral("more text after the closing quote of %1").arg(quoted(*value)));
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char(',') &&
                   LineEndLength(m_text, m_pos) == 0)
                ++m_pos;
            *value = m_text.mid(start, m_pos - start).trimmed();
        }

        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(',')) {
            ++m_pos;
            // A comma at the end of a line ends the line too, so that a
            // heading or text line read next is the following line.
            skipBlanks();
            if (m_pos < m_text.size() && LineEndLength(m_text, m_pos) > 0)
                consumeLineEnd();
        } else {
            consumeLineEnd();
        }
        return true;
    }

    bool toNumber(const QString& field, int line, int* value, const Expect& what)
    {
        if (field.isEmpty())
            return fail(ErrorNumber::TypeMismatch, line, what, QStringLiteral("an empty field"));
        qsizetype i = 0;
        const bool negative = field[0] == QLatin1Char('-');
        if (negative || field[0] == QLatin1Char('+'))
            ++i;
        if (i >= field.size())
            return fail(ErrorNumber::TypeMismatch, line, what, quoted(field));
        qint64 number = 0;
        for (; i < field.size(); ++i) {
            const QChar c = field[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return fail(ErrorNumber::TypeMismatch, line, what, quoted(field));
            if (number <= 1000000)
                number = number * 10 + (c.unicode() - '0');
        }
        if (negative)
            number = -number;
        if (number < -32768 || number > 32767)
            return fail(ErrorNumber::Overflow, line, what,
                        QStringLiteral("%1, outside the 16-bit range").arg(quoted(field)));
        *value = int(number);
        return true;
    }

    bool readBounded(int* value, int low, int high, const Expect& what)
    {
        QString field;
        int line = 0;
        int number = 0;
        if (!readField(&field, &line, what) || !toNumber(field, line, &number, what))
            return false;
        if (number < low || number > high)
            return fail(ErrorNumber::SubscriptOutOfRange, line, what,
                        QStringLiteral("%1, outside %2 to %3").arg(number).arg(low).arg(high));
        *value = number;
        return true;
    }

    QString m_path;
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_block;
    Status m_status;
};

bool readReportTexts(TableReader& r, ScoringTables& t)
{
    r.setBlock(QStringLiteral("scale names"));
    for (int s = 1; s <= 7; ++s) {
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

    for (int s = 2; s <= 7; ++s) {
        r.setBlock(QStringLiteral("Truthfulness corrections for scale %1").arg(s));
        for (int row = 1; row <= 9; ++row) {
            if (!r.readNumber(&t.TruthCorrection[s][row], {"the correction for row %1", row}))
                return false;
        }
    }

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
        t.InterviewAnswers[n][0] = QStringLiteral("No response given");
        for (int a = 1; a <= 4; ++a) {
            if (!r.readText(&t.InterviewAnswers[n][a], {"the text of answer %1", a}))
                return false;
        }
    }
    return true;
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
    if (sources[0].exists() && sources[1].exists() && sources == tables->Sources)
        return Status::success();
    const QString reportPath = DataLocation::FilePath(folder, reportName);
    const QString scoringPath = DataLocation::FilePath(folder, scoringName);

    ScoringTables loaded;
    QString text;
    if (Status status = ReadTextFile(reportPath, reportName, &text); !status)
        return status;
    TableReader report(reportPath, std::move(text));
    if (!readReportTexts(report, loaded))
        return report.status();

    if (Status status = ReadTextFile(scoringPath, scoringName, &text); !status)
        return status;
    TableReader scoring(scoringPath, std::move(text));
    if (!readScoringTables(scoring, loaded))
        return scoring.status();

    loaded.ScaleItems[6].clear();
    for (int i = 80; i <= 105; ++i)
        loaded.ScaleItems[6].append(i);
    loaded.ScaleItems[7].clear();
    for (int i = 106; i <= 135; ++i)
        loaded.ScaleItems[7].append(i);

    loaded.Sources = sources;
    *tables = std::move(loaded);
    return Status::success();
}
