/*
 * Checks the shipped scoring tables, report texts, explanation files and page files in a program
 * folder against the layouts the loader and report writers need, and cross-checks the tables with
 * the program's own scoring. ContentCheck reads the report texts first, then walks the table file
 * record by record with a cursor, keeping each record with its line number. After that it runs
 * checks that compare records with each other and with what ScoreScales and ComputePercentiles
 * return. All checks add to one problem list, so a single run reports everything it finds. The
 * test class runs the check on the shipped folder, and on copies with one line edited, where a
 * complaint must name that file and line.
 */
#include "core/RunState.h"
#include "scoring/Norms.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringTables.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

// Checks the scoring tables and report texts that the program folder ships
// against what the loader and the report writers rely on. The shipped files
// keep one record per line, so a value too many or too few shows on its own
// line here even where the loader would read on and take the wrong values.
// Every problem is reported as "FILE line N: where: what is wrong".

namespace {

const QString kTables = QStringLiteral("CVNB.TXT");
const QString kTexts = QStringLiteral("CVNRPT.TXT");
// Order matters: checkRawScoreRanges turns index g into sex g/3+1 and race g%3+1, so index 4,
// "female, Black", is sex 2, race 2. The texts themselves only label messages.
const char* const kGroups[] = {"male, Caucasian",   "male, Black",   "male, Hispanic",
                               "female, Caucasian", "female, Black", "female, Hispanic"};
// Indexed by scale number, so entry 0 stays empty; scales 6 and 7 carry no name here and messages
// call them "scale 6" and "scale 7".
const char* const kScales[] = {"",         "Truthfulness", "Alcohol", "Drugs",
                               "Distress", "Resistance",   "scale 6", "scale 7"};
// Each is read as a set of label blocks by checkExplanationFile; the broken-file test copies these
// along with the four other shipped files.
const QStringList kExplanationFiles{"CVNVA.TXT", "CVNAL.TXT", "CVNDG.TXT", "CVNDI.TXT",
                                    "CVNRE.TXT", "CVNSE.TXT", "CVNSC.TXT"};

// Widths the report layouts leave: scale names before Tab(28); the two
// columns of significant items and stressors, 36 wide with nothing between
// them, where a single blank between two texts reads as one line, so a text
// leaves the last three blank; the interview columns; text lines after 8
// (explanations) or 7 (other pages) blanks.
constexpr int kScaleNameWidth = 20;
constexpr int kColumnWidth = 33;
constexpr int kQuestionWidth = 32;
constexpr int kAnswerWidth = 19;
constexpr int kExplanationWidth = 72;
constexpr int kPageWidth = 73;

// A quoted field keeps its text between the quotes exactly, blanks included, while an unquoted one
// is trimmed; number() rejects a quoted number and checkKeys demands a quoted key string.
struct Field
{
    QString text;
    bool quoted = false;
};

// One line of CVNB.TXT split into fields; what names the record in every message about it. A
// record past the end of the file has no fields, so checks that loop over fields find nothing and
// expectFields stays quiet.
struct Record
{
    int line = 0; // 0: the file ended before it
    QString what;
    QVector<Field> fields;
};

// Items with a key string: 1 to 79 in the section 1 keys, 135 to 148 in the section 4 keys, where
// keyScore reads item 135 as position 1.
bool isKeyedItem(int item)
{
    return (item >= 1 && item <= 79) || (item >= 135 && item <= 148);
}

class ContentCheck
{
public:
    // The folder is used as given; file names are joined to it with a slash.
    explicit ContentCheck(const QString& folder) : m_folder(folder) {}

    // readReportTexts runs first because checkExplanationFile takes two of its labels from the
    // range names it stores, and checkTextPrefixes reads its lines. The table checks need the
    // records and item lists readTables leaves behind; the explanation and page files are checked
    // whatever the tables hold.
    QStringList run()
    {
        readReportTexts();
        readTables();
        if (m_tablesRead) {
            checkKeys();
            checkScaleItems();
            checkSignificantItems();
            checkNorms();
            checkRawScoreRanges();
            checkOtherTables();
            checkTextPrefixes();
        }
        for (const QString& file : kExplanationFiles)
            checkExplanationFile(file);
        checkPage(QStringLiteral("CVNINVAL.TXT"));
        checkPage(QStringLiteral("COMXPLAN.TXT"));
        return m_problems;
    }

private:
    void problem(const QString& file, int line, const QString& where, const QString& what)
    {
        m_problems << QStringLiteral("%1 line %2: %3: %4").arg(file).arg(line).arg(where, what);
    }

    // A file that cannot be opened yields no lines, so later checks see an empty file and report
    // what is absent.
    QStringList readLines(const QString& file)
    {
        QFile f(m_folder + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly)) {
            problem(file, 0, QStringLiteral("file"), QStringLiteral("cannot be read"));
            return {};
        }
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        if (utf8.hasError())
            problem(file, 1, QStringLiteral("file"), QStringLiteral("not valid UTF-8"));
        // A trailing newline leaves an empty last element, dropped so the list holds one entry per
        // line; a carriage return is chopped, so "a\r\nb\r\n" gives "a" and "b".
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        return lines;
    }

    // Splits one line at commas outside double quotes. A quote inside a quoted field has no
    // escape: the next quote closes it. An empty line yields one empty unquoted field, "1,,2"
    // yields three fields with an empty middle one, and ` "ab" , 3,` yields the quoted "ab" and
    // "3". On a quote error the fields read so far are returned.
    QVector<Field> splitFields(const QString& file, int line, const QString& where,
                               const QString& text)
    {
        QVector<Field> fields;
        qsizetype pos = 0;
        for (;;) {
            while (pos < text.size() && text[pos].isSpace())
                ++pos;
            Field field;
            if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                const qsizetype end = text.indexOf(QLatin1Char('"'), pos + 1);
                if (end < 0) {
                    problem(file, line, where, QStringLiteral("a quote is not closed"));
                    return fields;
                }
                field = {text.mid(pos + 1, end - pos - 1), true};
                pos = end + 1;
                // Blanks after a closing quote are skipped, so ` "x" ,` passes; anything else
                // before the comma is reported.
                while (pos < text.size() && text[pos].isSpace())
                    ++pos;
            } else {
                const qsizetype end = text.indexOf(QLatin1Char(','), pos);
                const qsizetype stop = end < 0 ? text.size() : end;
                field = {text.mid(pos, stop - pos).trimmed(), false};
                pos = stop;
            }
            fields << field;
            if (pos >= text.size())
                return fields;
            if (text[pos] != QLatin1Char(',')) {
                problem(file, line, where, QStringLiteral("text after a closing quote"));
                return fields;
            }
            ++pos;
            // A comma at the very end adds no empty field, so "1,2," counts two fields.
            if (pos >= text.size())
                return fields; // a comma at the line end
        }
    }

    // CVNB.TXT, record by record.
    Record take(const QString& what)
    {
        Record r;
        r.what = what;
        if (m_next >= m_tableLines.size()) {
            problem(kTables, m_tableLines.size() + 1, what,
                    QStringLiteral("the file ends before it"));
            return r;
        }
        // r.line counts from 1, while m_next stays the 0-based index of the next unread line.
        r.line = m_next + 1;
        r.fields = splitFields(kTables, r.line, what, m_tableLines[m_next]);
        ++m_next;
        return r;
    }

    void expectFields(const Record& r, int count, const QString& meaning)
    {
        // Records past the end of the file are skipped, take having reported them already.
        if (r.line && r.fields.size() != count)
            problem(kTables, r.line, r.what,
                    QStringLiteral("expected %1 fields (%2), found %3")
                        .arg(count)
                        .arg(meaning)
                        .arg(r.fields.size()));
    }

    int number(const Record& r, int index)
    {
        // An index beyond the fields gives 0 without a complaint, since expectFields reports the
        // short record.
        if (index >= r.fields.size())
            return 0;
        bool ok = false;
        const int value = r.fields[index].text.toInt(&ok);
        // A quoted value that reads as a number is still reported, and a failed parse returns 0,
        // so later checks go on with 0 in its place.
        if (!ok || r.fields[index].quoted)
            problem(kTables, r.line, r.what,
                    QStringLiteral("field %1 is not a number: \"%2\"")
                        .arg(index + 1)
                        .arg(r.fields[index].text));
        return value;
    }

    QVector<int> numbers(const Record& r, int from = 0)
    {
        // from skips leading fields, such as the count of a counted record.
        QVector<int> values;
        for (int i = from; i < r.fields.size(); ++i)
            values << number(r, i);
        return values;
    }

    // A record that starts with its own count.
    Record takeCounted(const QString& what, int limit, const QString& meaning)
    {
        // The first field must lie between 0 and limit and the record must hold one field more
        // than it, so "3,8,12,40" passes with a count of 3.
        Record r = take(what);
        if (!r.line)
            return r;
        const int count = number(r, 0);
        if (count < 0 || count > limit)
            problem(kTables, r.line, what,
                    QStringLiteral("count %1 is outside 0 to %2").arg(count).arg(limit));
        expectFields(r, count + 1,
                     QStringLiteral("a count of %1, then %1 %2").arg(count).arg(meaning));
        return r;
    }

    void heading(const QString& what)
    {
        // A heading is any non-blank line whose first field does not read as an integer; its text
        // is consumed and otherwise ignored.
        const Record r = take(what);
        if (!r.line)
            return;
        bool numeric = false;
        if (!r.fields.isEmpty())
            r.fields.first().text.toInt(&numeric);
        // The message quotes the raw line, cut to 40 characters, through r.line - 1 because r.line
        // counts from 1.
        if (numeric || m_tableLines[r.line - 1].trimmed().isEmpty())
            problem(kTables, r.line, what,
                    QStringLiteral("expected a heading line, found \"%1\"")
                        .arg(m_tableLines[r.line - 1].left(40)));
    }

    void readTables()
    {
        // The blocks come in one fixed order: significant items, six section 1 keys for answers 0
        // to 5, five section 4 keys for 0 to 4, per group a heading and five counted norm records,
        // then scale 6 and scale 7 each with a heading, thresholds and six percentile records, the
        // scale item lists with their minimum groups, Truthfulness corrections, recency lists,
        // interview items and the norms notice. Each percentile record holds one value fewer than
        // its thresholds, 36 against 37 and 46 against 47.
        m_tableLines = readLines(kTables);
        m_significant = take(QStringLiteral("significant item numbers"));
        expectFields(m_significant, 27, QStringLiteral("item numbers"));
        for (int a = 0; a <= 5; ++a) {
            m_key1[a] = take(QStringLiteral("section 1 key for answer %1").arg(a));
            expectFields(m_key1[a], 1, QStringLiteral("a quoted key string"));
        }
        for (int a = 0; a <= 4; ++a) {
            m_key4[a] = take(QStringLiteral("section 4 key for answer %1").arg(a));
            expectFields(m_key4[a], 1, QStringLiteral("a quoted key string"));
        }
        for (int g = 0; g < 6; ++g) {
            heading(QStringLiteral("norms for %1").arg(QLatin1String(kGroups[g])));
            for (int s = 1; s <= 5; ++s)
                m_norms[g][s] = takeCounted(
                    QStringLiteral("norms for %1, scale %2").arg(QLatin1String(kGroups[g])).arg(s),
                    ScoringTables::MaxNormScores, QStringLiteral("percentiles"));
        }
        heading(QStringLiteral("scale 6 thresholds"));
        m_thresholds6 = take(QStringLiteral("scale 6 thresholds"));
        expectFields(m_thresholds6, 37, QStringLiteral("thresholds"));
        for (int g = 0; g < 6; ++g) {
            m_percentiles6[g] =
                take(QStringLiteral("scale 6 percentiles for %1").arg(QLatin1String(kGroups[g])));
            expectFields(m_percentiles6[g], 36, QStringLiteral("percentiles"));
        }
        heading(QStringLiteral("scale 7 thresholds"));
        m_thresholds7 = take(QStringLiteral("scale 7 thresholds"));
        expectFields(m_thresholds7, 47, QStringLiteral("thresholds"));
        for (int g = 0; g < 6; ++g) {
            m_percentiles7[g] =
                take(QStringLiteral("scale 7 percentiles for %1").arg(QLatin1String(kGroups[g])));
            expectFields(m_percentiles7[g], 46, QStringLiteral("percentiles"));
        }
        heading(QStringLiteral("scale item lists"));
        // Only the five problem scales have item lists; slot 0 of m_items stays empty.
        for (int s = 1; s <= 5; ++s)
            m_items[s] = takeCounted(QStringLiteral("items of %1").arg(QLatin1String(kScales[s])),
                                     ScoringTables::MaxScaleItems, QStringLiteral("items"));
        // Minimum groups exist for scales 2 to 5, named through kScales[m + 2]; the counts run
        // from 14 Alcohol items down to 5 Resistance items.
        const int minimumCounts[] = {14, 11, 7, 5};
        for (int m = 0; m < 4; ++m) {
            m_minimum[m] =
                take(QStringLiteral("minimum items of %1").arg(QLatin1String(kScales[m + 2])));
            expectFields(m_minimum[m], minimumCounts[m], QStringLiteral("items"));
        }
        // Slots 2 to 7 are filled, one nine-row record for each scale the Truthfulness adjustment
        // moves.
        for (int s = 2; s <= 7; ++s) {
            m_corrections[s] = take(QStringLiteral("Truthfulness corrections for scale %1").arg(s));
            expectFields(m_corrections[s], 9, QStringLiteral("rows 1 to 9"));
        }
        const char* const recency[] = {"alcohol", "drug", "dangerousness"};
        for (int m = 0; m < 3; ++m)
            m_recency[m] =
                takeCounted(QStringLiteral("%1 recency items").arg(QLatin1String(recency[m])),
                            ScoringTables::MaxRecencyItems, QStringLiteral("items"));
        // n runs 1 to 14, so the items are 135 to 148 and slot 0 stays empty.
        for (int n = 1; n <= 14; ++n) {
            m_interview[n] = take(QStringLiteral("structured interview item %1").arg(134 + n));
            expectFields(m_interview[n], 5, QStringLiteral("the question and four answers"));
        }
        // The shipped norms are samples and must say so on every output.
        const Record norms = take(QStringLiteral("norms notice"));
        expectFields(norms, 2, QStringLiteral("\"sample\" and the notice"));
        // Only a record of exactly two fields is checked for the word; the notice text itself is
        // not inspected.
        if (norms.fields.size() == 2 && norms.fields[0].text != QLatin1String("sample"))
            problem(kTables, norms.line, norms.what,
                    QStringLiteral("the shipped norms are samples, not \"%1\"")
                        .arg(norms.fields[0].text));
        // Blank lines after the notice are allowed; only the first non-blank one is reported.
        for (int i = m_next; i < m_tableLines.size(); ++i) {
            if (!m_tableLines[i].trimmed().isEmpty()) {
                problem(kTables, i + 1, QStringLiteral("end of the file"),
                        QStringLiteral("unexpected line after the last block"));
                break;
            }
        }
        m_tablesRead = true;
        // The item lists are built last, after every record is read; inScale and inAnyScale read
        // only these lists.
        for (int s = 1; s <= 5; ++s)
            m_itemList[s] = numbers(m_items[s], 1);
    }

    // The key score of item (section 1 or 4) for answer a, or -1 for a
    // field that is not a score.
    int keyScore(int item, int a)
    {
        const bool first = item <= 79;
        const Record& r = first ? m_key1[a] : m_key4[a];
        // A record with no fields, as past the end of the file, gives 0 rather than -1, so an
        // absent key line adds no key-score complaints.
        if (r.fields.isEmpty())
            return 0;
        const int n = first ? item : item - 134;
        // The key string gives each item two characters, item n at positions 2n-2 and 2n-1: item 3
        // reads positions 4 and 5, and item 137 is n 3 in the section 4 key. A short string leaves
        // the piece empty, which fails to parse and gives -1.
        const QString field = r.fields[0].text.mid(2 * n - 2, 2);
        bool ok = false;
        const int score = field.trimmed().toInt(&ok);
        // " 5" gives 5, "5 " gives -1 through its trailing blank, and two blanks give -1 since
        // they trim to nothing.
        return ok && !field.endsWith(QLatin1Char(' ')) && score >= 0 && score <= 5 ? score : -1;
    }

    int maxKeyScore(int item)
    {
        int best = 0;
        // Section 1 items have answers 0 to 5, section 4 items 0 to 4; a field that is not a score
        // returns -1 and never beats the starting 0.
        for (int a = 0; a <= (item <= 79 ? 5 : 4); ++a)
            best = std::max(best, keyScore(item, a));
        return best;
    }

    bool inScale(int item, int s) const { return m_itemList[s].contains(item); }
    bool inAnyScale(int item) const
    {
        for (int s = 1; s <= 5; ++s) {
            if (inScale(item, s))
                return true;
        }
        return false;
    }

    void checkKeys()
    {
        // 158 and 28 characters are two per item for 79 and 14 items.
        for (int a = 0; a <= 5; ++a) {
            const Record& r = m_key1[a];
            if (r.line &&
                (r.fields.isEmpty() || !r.fields[0].quoted || r.fields[0].text.size() != 158))
                problem(kTables, r.line, r.what,
                        QStringLiteral("expected a quoted string of 158 characters (79 items)"));
        }
        for (int a = 0; a <= 4; ++a) {
            const Record& r = m_key4[a];
            if (r.line &&
                (r.fields.isEmpty() || !r.fields[0].quoted || r.fields[0].text.size() != 28))
                problem(kTables, r.line, r.what,
                        QStringLiteral("expected a quoted string of 28 characters (14 items)"));
        }
        QList<int> items;
        for (int i = 1; i <= 79; ++i)
            items << i;
        for (int i = 135; i <= 148; ++i)
            items << i;
        // Every keyed item is checked: answer 0, no answer, must score 0; an item on no scale must
        // score nothing; an item on a scale must score something, with answer scores that rise or
        // fall. Complaints about a whole item go on the answer 1 key line. Fields that are not
        // scores stay in the list as -1 and show in the message.
        for (const int item : items) {
            const int answers = item <= 79 ? 5 : 4;
            const Record& where = item <= 79 ? m_key1[1] : m_key4[1];
            QList<int> scores;
            for (int a = 0; a <= answers; ++a) {
                scores << keyScore(item, a);
                if (scores.last() < 0)
                    problem(kTables, (item <= 79 ? m_key1[a] : m_key4[a]).line,
                            QStringLiteral("key of item %1").arg(item),
                            QStringLiteral("expected a score 0 to 5 in two characters"));
            }
            const QString shown = QStringLiteral("item %1 scores %2 for answers 0 to %3")
                                      .arg(item)
                                      .arg(listText(scores))
                                      .arg(answers);
            if (scores[0] != 0)
                problem(kTables, where.line, shown, QStringLiteral("no answer must score 0"));
            const QList<int> answered = scores.mid(1);
            if (!inAnyScale(item)) {
                // answered always holds four or five scores, so max_element never meets an empty
                // list.
                if (*std::max_element(answered.begin(), answered.end()) > 0)
                    problem(kTables, where.line, shown, QStringLiteral("keyed but in no scale"));
                continue;
            }
            // An item whose answers 3 to 5 all score 0 may score answers 1 and 2 in either order:
            // {0,2,0,0,0} fails both sort tests yet passes. Equal neighbours count as sorted both
            // ways.
            const bool twoAnswers =
                item <= 79 && answered[2] == 0 && answered[3] == 0 && answered[4] == 0;
            if (!std::is_sorted(answered.begin(), answered.end()) &&
                !std::is_sorted(answered.rbegin(), answered.rend()) && !twoAnswers)
                problem(kTables, where.line, shown,
                        QStringLiteral("scores neither rise nor fall across the answers"));
            if (*std::max_element(answered.begin(), answered.end()) == 0)
                problem(kTables, where.line, shown, QStringLiteral("in a scale but never scores"));
            // The recency measures count a score above 1 as use.
            if (item <= 79 && answered[2] > 1)
                problem(kTables, m_key1[3].line, shown,
                        QStringLiteral("\"Can't Decide\" must score at most 1"));
        }
        // Items whose meaning the reports fix: the answer that admits the
        // problem must score higher.
        struct Direction
        {
            int item, high, low;
            const char* meaning;
        };
        // high and low are answer numbers; the answer at high must score above the one at low, and
        // item 138 must also give its answer 4 a score of 0.
        const Direction directions[] = {
            {15, 5, 1, "\"my alcohol use is mild\": False admits a problem"},
            {74, 5, 1, "\"my drug use is mild\": False admits a problem"},
            {30, 1, 5, "thoughts of death or suicide: True admits them"},
            {136, 1, 4, "drug use High scores above None"},
            {137, 1, 4, "drinking High scores above None"},
            {138, 1, 4, "suicidal or homicidal thoughts: 4 means none"}};
        for (const Direction& d : directions) {
            if (keyScore(d.item, d.high) <= keyScore(d.item, d.low) ||
                (d.item == 138 && keyScore(138, 4) != 0))
                problem(kTables, (d.item <= 79 ? m_key1 : m_key4)[1].line,
                        QStringLiteral("key of item %1").arg(d.item),
                        QString::fromLatin1(d.meaning));
        }
    }

    // Joins values with commas; checkNorms also uses the text as a key to compare whole lists.
    static QString listText(const QList<int>& values)
    {
        QStringList parts;
        for (const int v : values)
            parts << QString::number(v);
        return parts.join(QLatin1Char(','));
    }

    void checkItemList(const Record& r, const QVector<int>& items)
    {
        // Each repeat of an item beyond its first listing is reported, and one item can draw both
        // complaints.
        QSet<int> seen;
        for (const int item : items) {
            if (!isKeyedItem(item))
                problem(
                    kTables, r.line, r.what,
                    QStringLiteral("item %1 is not in a keyed section (1-79, 135-148)").arg(item));
            if (seen.contains(item))
                problem(kTables, r.line, r.what, QStringLiteral("item %1 listed twice").arg(item));
            seen.insert(item);
        }
    }

    void checkScaleItems()
    {
        for (int s = 1; s <= 5; ++s) {
            checkItemList(m_items[s], m_itemList[s]);
            // Each pair of scales is compared once, from the later one, so an item on both Alcohol
            // and Distress is reported on the Distress line naming Alcohol.
            for (int other = 1; other < s; ++other) {
                for (const int item : m_itemList[s]) {
                    if (inScale(item, other))
                        problem(kTables, m_items[s].line, m_items[s].what,
                                QStringLiteral("item %1 is also an item of %2; an item asks "
                                               "about one thing and counts on one scale")
                                    .arg(item)
                                    .arg(QLatin1String(kScales[other])));
                }
            }
        }
        // The report lists these as client needs. On a problem scale a client
        // who starts going to meetings would score worse at the posttest.
        for (const int item : {11, 22, 61, 64}) {
            for (int s = 1; s <= 5; ++s) {
                if (inScale(item, s))
                    problem(kTables, m_items[s].line, m_items[s].what,
                            QStringLiteral("item %1 (recovery or meetings) must not count on a "
                                           "scale")
                                .arg(item));
            }
        }
        // A missing item is reported on the Distress item list line.
        for (const int item : {30, 138}) {
            if (!inAnyScale(item))
                problem(kTables, m_items[4].line, QStringLiteral("scale item lists"),
                        QStringLiteral("item %1 must be in a scale: dangerousness reads its score")
                            .arg(item));
        }
    }

    // Whether "Very Often" on section 3 item lowers Self-Control, as the
    // scorer counts it.
    bool wordedTowardProblem(int item) const
    {
        // Every answer is set to 2, so only the one item moves between the two passes, which
        // compare its answer 4 against answer 1 on the scale 7 raw score. It scores on a RunState
        // of its own and changes no state of the check.
        RunState s(m_folder);
        s.AdminAnswers[1].fill(2);
        s.AdminAnswers[1][item] = 4;
        ScoreScales(s, 1);
        const int often = s.RawScore[7][1];
        s.AdminAnswers[1][item] = 1;
        ScoreScales(s, 1);
        return often < s.RawScore[7][1];
    }

    void checkSignificantItems()
    {
        const QVector<int> items = numbers(m_significant);
        for (int i = 0; i < items.size(); ++i) {
            // The 27 entries go by position: the first 10 to Alcohol, the next 7 to Drugs, then 5
            // to Distress and the last 5 to Resistance; entry 12, index 11, must be a Drugs item.
            const int scale = i < 10 ? 2 : i < 17 ? 3 : i < 22 ? 4 : 5;
            const int item = items[i];
            // Items 106 to 134 have no key and are on no list here, so they are judged by wording
            // instead of scale membership.
            if (item >= 106 && item <= 134) {
                // Unkeyed: the report counts every answer but "Rare or Never".
                if (!wordedTowardProblem(item))
                    problem(kTables, m_significant.line, m_significant.what,
                            QStringLiteral("item %1 (entry %2) is a section 3 item worded toward "
                                           "the good end; \"Sometimes\" would flag it")
                                .arg(item)
                                .arg(i + 1));
            } else if (!inScale(item, scale))
                problem(kTables, m_significant.line, m_significant.what,
                        QStringLiteral("item %1 (entry %2) is not an item of %3")
                            .arg(item)
                            .arg(i + 1)
                            .arg(QLatin1String(kScales[scale])));
            else if (maxKeyScore(item) <= (item <= 79 ? 2 : 1))
                problem(kTables, m_significant.line, m_significant.what,
                        QStringLiteral("item %1 can never score high enough to be significant")
                            .arg(item));
        }
        // Group m belongs to scale m + 2. Its first heavy[m] items need an answer scoring 5, the
        // rest one scoring 3: of the 14 Alcohol items the first 10 need 5 and the last 4 need 3,
        // while all 5 Resistance items need 5.
        for (int m = 0; m < 4; ++m) {
            const Record& r = m_minimum[m];
            const QVector<int> items = numbers(r);
            const int heavy[] = {10, 7, 4, 5};
            for (int i = 0; i < items.size(); ++i) {
                const int needed = i < heavy[m] ? 5 : 3;
                if (!inScale(items[i], m + 2))
                    problem(kTables, r.line, r.what,
                            QStringLiteral("item %1 is not an item of the scale").arg(items[i]));
                else if (maxKeyScore(items[i]) < needed)
                    problem(kTables, r.line, r.what,
                            QStringLiteral("item %1 never scores %2, which its group counts")
                                .arg(items[i])
                                .arg(needed));
            }
        }
    }

    void checkMonotonic(const Record& r, const QVector<int>& values, bool rising)
    {
        // Every value outside 0 to 100 is reported, but only the first step the wrong way, so one
        // bad entry gives one order complaint; equal neighbours pass.
        for (int i = 0; i < values.size(); ++i) {
            if (values[i] < 0 || values[i] > 100)
                problem(kTables, r.line, r.what,
                        QStringLiteral("percentile %1 is outside 0 to 100").arg(values[i]));
            if (i > 0 && (rising ? values[i] < values[i - 1] : values[i] > values[i - 1])) {
                problem(kTables, r.line, r.what,
                        QStringLiteral("percentiles must %1: entry %2 is %3 after %4")
                            .arg(rising ? QStringLiteral("rise") : QStringLiteral("fall"))
                            .arg(i + 1)
                            .arg(values[i])
                            .arg(values[i - 1]));
                return;
            }
        }
    }

    void checkAscending(const Record& r, const QVector<int>& values)
    {
        // Thresholds must rise strictly, so two equal thresholds are reported; again only the
        // first break is.
        for (int i = 1; i < values.size(); ++i) {
            if (values[i] <= values[i - 1]) {
                problem(kTables, r.line, r.what,
                        QStringLiteral("thresholds must ascend: %1 follows %2")
                            .arg(values[i])
                            .arg(values[i - 1]));
                return;
            }
        }
    }

    void checkNorms()
    {
        // Field 0 of each norm record is the count, and the values after it must rise. If all six
        // groups carry the same list, one complaint goes on the last group's line. Records past
        // the end of the file are left out of the comparison.
        for (int s = 1; s <= 5; ++s) {
            QSet<QString> distinct;
            for (int g = 0; g < 6; ++g) {
                const Record& r = m_norms[g][s];
                if (!r.line)
                    continue;
                const QVector<int> values = numbers(r, 1);
                const int count = number(r, 0);
                distinct.insert(listText(QList<int>(values.begin(), values.end())));
                // The Truthfulness count must stay below 99, the value the message reserves for
                // too many True answers.
                if (s == 1 && count >= 99)
                    problem(kTables, r.line, r.what,
                            QStringLiteral("must end below 99, the mark of too many True answers"));
                checkMonotonic(r, values, true);
            }
            if (distinct.size() == 1)
                problem(kTables, m_norms[5][s].line, m_norms[5][s].what,
                        QStringLiteral("all six groups have the same norms"));
        }
        // A higher scale 6 or 7 raw score is the better one: the risk
        // percentile falls as it rises.
        checkAscending(m_thresholds6, numbers(m_thresholds6));
        checkAscending(m_thresholds7, numbers(m_thresholds7));
        for (int g = 0; g < 6; ++g) {
            checkMonotonic(m_percentiles6[g], numbers(m_percentiles6[g]), false);
            checkMonotonic(m_percentiles7[g], numbers(m_percentiles7[g]), false);
        }
    }

    struct RawRange
    {
        int lowest = 0;
        int highest = 0;
    };

    // Raw scores of a fully answered inventory under the program's own
    // scoring: scales 1 to 6 add up item by item, so each item's lowest and
    // highest contribution is found on its own; scale 7 is a ratio whose
    // extremes lie where every item leans one way. The Truthfulness
    // adjustment then moves scales 2 to 7 as far as its table goes.
    static std::array<RawRange, 8> reachableRawScores(RunState& s)
    {
        // Every answer starts at 0 and is scored once as the base. Each item then tries answers 1
        // to 5 (items up to 105) or 1 to 4, keeps its smallest and largest change per scale
        // against the base, and goes back to 0 before the next item. The changes start at 0, so an
        // item whose every answer only raises a scale adds nothing to that scale's lowest score.
        std::array<RawRange, 8> range;
        s.AdminAnswers[1].fill(0);
        ScoreScales(s, 1);
        // base is a copy, so later scoring passes on s leave it as it was.
        const auto base = s.RawScore;
        for (int scale = 1; scale <= 6; ++scale)
            range[scale] = {base[scale][1], base[scale][1]};
        for (int item = 1; item <= 148; ++item) {
            std::array<RawRange, 7> change{};
            for (int a = 1; a <= (item <= 105 ? 5 : 4); ++a) {
                s.AdminAnswers[1][item] = a;
                ScoreScales(s, 1);
                for (int scale = 1; scale <= 6; ++scale) {
                    const int d = s.RawScore[scale][1] - base[scale][1];
                    change[scale].lowest = std::min(change[scale].lowest, d);
                    change[scale].highest = std::max(change[scale].highest, d);
                }
            }
            s.AdminAnswers[1][item] = 0;
            for (int scale = 1; scale <= 6; ++scale) {
                range[scale].lowest += change[scale].lowest;
                range[scale].highest += change[scale].highest;
            }
        }

        // For scale 7 each section 3 item is probed with all other answers at 2; favourable means
        // answer 4 gives the higher scale 7 score. The lowest set answers favourable items 1 and
        // the others 4, the highest set the reverse, and each set is scored with every item
        // outside 106 to 134 left at 0.
        std::array<int, 149> low{}, high{};
        for (int item = 106; item <= 134; ++item) {
            s.AdminAnswers[1].fill(2);
            s.AdminAnswers[1][item] = 4;
            ScoreScales(s, 1);
            const int often = s.RawScore[7][1];
            s.AdminAnswers[1][item] = 1;
            ScoreScales(s, 1);
            const bool favourable = often > s.RawScore[7][1];
            low[item] = favourable ? 1 : 4;
            high[item] = favourable ? 4 : 1;
        }
        // Both sets run through one loop; the pointer comparison picks which end of range[7]
        // receives the score.
        for (const auto* answers : {&low, &high}) {
            s.AdminAnswers[1].fill(0);
            for (int item = 106; item <= 134; ++item)
                s.AdminAnswers[1][item] = (*answers)[item];
            ScoreScales(s, 1);
            (answers == &low ? range[7].lowest : range[7].highest) = s.RawScore[7][1];
        }

        // Rows 1 to 9 of each correction table are searched, slot 0 skipped; a negative row lowers
        // the lowest score and a positive row raises the highest. With a scale 6 sum of -78 and a
        // lowest row of -4 the range starts at -82.
        for (int scale = 2; scale <= 7; ++scale) {
            const auto& rows = s.Tables.TruthCorrection[scale];
            range[scale].lowest += std::min(0, *std::min_element(rows.begin() + 1, rows.end()));
            range[scale].highest += std::max(0, *std::max_element(rows.begin() + 1, rows.end()));
        }
        return range;
    }

    // The percentile that the program's own lookup gives raw of scale in
    // the norm group, with no other scale and no item to raise or cap it.
    static int percentileOf(RunState& s, int sex, int race, int scale, int raw)
    {
        // The per-run results are cleared so nothing from an earlier probe reaches the lookup;
        // only Tables and the fields set here carry over between calls. Sex and race go in as
        // digits in the report fields, the same numbers that index NormCount in the caller.
        s.RawScore = {};
        s.Percentile = {};
        s.OmittedCount = {};
        s.ItemScore = {};
        s.EndorsedCount.fill(ScoringTables::MaxScaleItems);
        s.ReportFields.GENDER = QString::number(sex);
        s.ReportFields.Race = QString::number(race);
        s.RawScore[scale][1] = raw;
        ComputePercentiles(s, 1);
        return s.Percentile[scale][1];
    }

    // Every raw score a client can reach must find its place in every norm
    // group, and a score further toward the problem end (higher on scales
    // 1 to 5, lower on 6 and 7) must never get the lower percentile: a
    // table that stops short hands the worst answers the best result.
    void checkRawScoreRanges()
    {
        // The tables come from the program's own loader, not from this check's records, so the
        // ranges follow what the program would score. If the loader refuses them, one problem
        // without a line is reported and nothing else here runs.
        RunState s(m_folder);
        const Status loaded = LoadScoringTables(m_folder, &s.Tables);
        if (!loaded) {
            problem(kTables, 0, QStringLiteral("raw score ranges"),
                    QStringLiteral("the loader refuses the tables: %1").arg(loaded.message()));
            return;
        }
        const std::array<RawRange, 8> range = reachableRawScores(s);
        const ScoringTables& t = s.Tables;
        for (int scale = 1; scale <= 7; ++scale) {
            const RawRange r = range[scale];
            const QString reach = QStringLiteral("%1 reaches raw scores %2 to %3")
                                      .arg(QLatin1String(kScales[scale]))
                                      .arg(r.lowest)
                                      .arg(r.highest);
            if (scale == 6 || scale == 7) {
                const int first = scale == 6 ? t.Scale6Thresholds[1] : t.Scale7Thresholds[1];
                // The bands run from above the first threshold to the last: the lowest reachable
                // score must lie strictly above the first threshold and the highest at or below
                // the last. A first threshold of -79 with scores reaching -82 fails.
                const int last = scale == 6 ? t.Scale6Thresholds[37] : t.Scale7Thresholds[47];
                // Scale 7 gives a raw score of 0 or less the top percentile by rule.
                const bool lowCovered = r.lowest > first || (scale == 7 && first <= 0);
                if (!lowCovered || r.highest > last)
                    problem(kTables, (scale == 6 ? m_thresholds6 : m_thresholds7).line,
                            QStringLiteral("%1 thresholds").arg(QLatin1String(kScales[scale])),
                            QStringLiteral("%1, but the bands run from above %2 to %3")
                                .arg(reach)
                                .arg(first)
                                .arg(last));
            }
            for (int g = 0; g < 6; ++g) {
                const int sex = g / 3 + 1;
                const int race = g % 3 + 1;
                const Record& where = scale <= 5   ? m_norms[g][scale]
                                      : scale == 6 ? m_percentiles6[g]
                                                   : m_percentiles7[g];
                // Scales 1 to 5 need norms up to the highest reachable raw score: Distress
                // reaching 69 with a table ending at 68 is reported.
                if (scale <= 5 && t.NormCount[sex][race][scale] < r.highest)
                    problem(kTables, where.line, where.what,
                            QStringLiteral("%1, but the table ends at %2")
                                .arg(reach)
                                .arg(t.NormCount[sex][race][scale]));
                // Scales 1 to 5 are walked upward from their lowest score, scales 6 and 7 downward
                // from their highest, one raw point at a time toward the problem end; the
                // percentile may stay or rise but never fall. The walk takes in both ends and
                // stops at the first fall in each group.
                const int towardProblem = scale <= 5 ? 1 : -1;
                const int from = scale <= 5 ? r.lowest : r.highest;
                const int to = scale <= 5 ? r.highest : r.lowest;
                int before = percentileOf(s, sex, race, scale, from);
                for (int raw = from + towardProblem; raw != to + towardProblem;
                     raw += towardProblem) {
                    const int p = percentileOf(s, sex, race, scale, raw);
                    if (p < before) {
                        problem(kTables, where.line, where.what,
                                QStringLiteral("%1; the percentile falls toward the problem end: "
                                               "raw score %2 gets %3, raw score %4 gets %5")
                                    .arg(reach)
                                    .arg(raw - towardProblem)
                                    .arg(before)
                                    .arg(raw)
                                    .arg(p));
                        break;
                    }
                    before = p;
                }
            }
        }
    }

    void checkOtherTables()
    {
        // On scales 2 to 5 the problem end is high, so no row may be negative; on 6 and 7 it is
        // low, so none may be positive. Every offending row is reported.
        for (int s = 2; s <= 7; ++s) {
            const Record& r = m_corrections[s];
            const QVector<int> values = numbers(r);
            const bool problemScale = s <= 5;
            for (int i = 0; i < values.size(); ++i) {
                if (problemScale ? values[i] < 0 : values[i] > 0)
                    problem(kTables, r.line, r.what,
                            QStringLiteral("row %1 moves the scale away from the problem end")
                                .arg(i + 1));
            }
        }
        // Only the alcohol and drug recency lists are tied to a scale, Alcohol and Drugs
        // respectively; the dangerousness list is checked against a fixed set instead.
        for (int m = 0; m < 2; ++m) {
            const QVector<int> items = numbers(m_recency[m], 1);
            for (const int item : items) {
                if (!inScale(item, m + 2))
                    problem(kTables, m_recency[m].line, m_recency[m].what,
                            QStringLiteral("item %1 is not an item of %2")
                                .arg(item)
                                .arg(QLatin1String(kScales[m + 2])));
            }
        }
        QVector<int> danger = numbers(m_recency[2], 1);
        // Sorted before comparing, so the file may list the items in any order, as the message's
        // own order shows; a repeated or absent item changes the list and fails.
        std::sort(danger.begin(), danger.end());
        const QVector<int> expected{30, 107, 108, 110, 111, 116, 119, 121, 125, 133, 138};
        if (m_recency[2].line && danger != expected)
            problem(kTables, m_recency[2].line, m_recency[2].what,
                    QStringLiteral("expected items 30, 138, 107, 121, 125, 108, 110, 111, 116, "
                                   "119 and 133"));
        for (int n = 1; n <= 14; ++n) {
            const Record& r = m_interview[n];
            for (int f = 0; f < r.fields.size(); ++f) {
                const QString& text = r.fields[f].text;
                // Field 0 is the question and fields 1 to 4 the answers; a field of blanks fails
                // as well as one too wide.
                const int width = f == 0 ? kQuestionWidth : kAnswerWidth;
                if (text.trimmed().isEmpty() || text.size() > width)
                    problem(kTables, r.line, r.what,
                            QStringLiteral("field %1 \"%2\" must hold 1 to %3 characters")
                                .arg(f + 1)
                                .arg(text)
                                .arg(width));
            }
            // Questions start with their item number, a dot and a blank, "135. " to "148. ".
            const QString prefix = QStringLiteral("%1. ").arg(134 + n);
            if (!r.fields.isEmpty() && !r.fields[0].text.startsWith(prefix))
                problem(kTables, r.line, r.what,
                        QStringLiteral("the question must start with \"%1\"").arg(prefix));
        }
    }

    // CVNRPT.TXT: names, then one text per line.
    void readReportTexts()
    {
        m_textLines = readLines(kTexts);
        if (m_textLines.size() < 85) {
            problem(kTexts, m_textLines.size() + 1, QStringLiteral("file"),
                    QStringLiteral("expected 85 lines, found %1").arg(m_textLines.size()));
            return;
        }
        for (int i = 85; i < m_textLines.size(); ++i) {
            if (!m_textLines[i].trimmed().isEmpty()) {
                problem(kTexts, i + 1, QStringLiteral("end of the file"),
                        QStringLiteral("unexpected line after the stressor texts"));
                break;
            }
        }
        // A quoted name keeps its blanks, and they count toward its width.
        const QVector<Field> names =
            splitFields(kTexts, 1, QStringLiteral("scale names"), m_textLines[0]);
        if (names.size() != 7)
            problem(kTexts, 1, QStringLiteral("scale names"),
                    QStringLiteral("expected 7 names, found %1").arg(names.size()));
        for (const Field& name : names) {
            if (name.text.isEmpty() || name.text.size() > kScaleNameWidth)
                problem(kTexts, 1, QStringLiteral("scale names"),
                        QStringLiteral("\"%1\" must hold 1 to %2 characters")
                            .arg(name.text)
                            .arg(kScaleNameWidth));
        }
        const QVector<Field> ranges =
            splitFields(kTexts, 2, QStringLiteral("risk range names"), m_textLines[1]);
        if (ranges.size() != 4)
            problem(kTexts, 2, QStringLiteral("risk range names"),
                    QStringLiteral("expected 4 names, found %1").arg(ranges.size()));
        // Range names are kept in file order even when their count is wrong; the explanation check
        // uses the first and third as labels.
        for (const Field& range : ranges)
            m_rangeNames << range.text;
        for (int line = 3; line <= 85; ++line) {
            // Texts are measured as they stand, leading and trailing blanks included.
            const QString& text = m_textLines[line - 1];
            if (text.trimmed().isEmpty() || text.size() > kColumnWidth)
                problem(kTexts, line,
                        line <= 29 ? QStringLiteral("significant-item texts")
                                   : QStringLiteral("social-stressor texts"),
                        QStringLiteral("must hold 1 to %1 characters, found %2")
                            .arg(kColumnWidth)
                            .arg(text.size()));
        }
    }

    // Each text names its item first, so a text out of step with its item
    // shows.
    void checkTextPrefixes()
    {
        // Without 85 lines there is nothing to compare.
        if (m_textLines.size() < 85)
            return;
        const QVector<int> significant = numbers(m_significant);
        for (int i = 0; i < significant.size() && i < 27; ++i) {
            const QString prefix = QStringLiteral("%1. ").arg(significant[i]);
            if (!m_textLines[2 + i].startsWith(prefix))
                problem(kTexts, 3 + i, QStringLiteral("significant-item texts"),
                        QStringLiteral("entry %1 is item %2 in CVNB.TXT; expected the text to "
                                       "start with \"%3\"")
                            .arg(i + 1)
                            .arg(significant[i])
                            .arg(prefix));
        }
        for (int j = 0; j < 56; ++j) {
            const QString prefix = QStringLiteral("%1. ").arg(135 + j / 4);
            if (!m_textLines[29 + j].startsWith(prefix))
                problem(kTexts, 30 + j, QStringLiteral("social-stressor texts"),
                        QStringLiteral("expected the text for item %1, answer %2, starting with "
                                       "\"%3\"")
                            .arg(135 + j / 4)
                            .arg(j % 4 + 1)
                            .arg(prefix));
        }
    }

    void checkExplanationFile(const QString& file)
    {
        const QStringList lines = readLines(file);
        // Labels are the four fixed ones plus the first and third range names when exactly four
        // were read. Outside a block, blank lines are skipped and any other line must be a label,
        // or the file's check stops there; inside, END closes the block, a label stops the check
        // as an END left out, and every other line is text. Labels are compared exactly, so
        // "MEDIUM LOW" or a trailing blank fails.
        QStringList labels{QStringLiteral("MEDIUM-LOW"), QStringLiteral("MEDIUM-HIGH"),
                           QStringLiteral("MAXIMUM-LOW"), QStringLiteral("MAXIMUM-HIGH")};
        if (m_rangeNames.size() == 4)
            labels << m_rangeNames[0] << m_rangeNames[2];
        QSet<QString> seen;
        QString block; // the label of the open block
        int textLines = 0;
        // Joining with blanks lets a required phrase wrap from one line to the next.
        QString said; // the open block's lines, joined by blanks
        // A low or middling score on these scales must not read as
        // reassurance beside an answer about suicide or harm.
        const bool harmScale = file == QLatin1String("CVNDI.TXT") ||
                               file == QLatin1String("CVNSE.TXT") ||
                               file == QLatin1String("CVNSC.TXT");
        const QStringList lowLabels{m_rangeNames.value(0), QStringLiteral("MEDIUM-LOW"),
                                    QStringLiteral("MEDIUM-HIGH")};
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (block.isEmpty()) {
                if (line.trimmed().isEmpty())
                    continue;
                if (!labels.contains(line)) {
                    problem(file, i + 1, QStringLiteral("between blocks"),
                            QStringLiteral("expected a label (%1), found \"%2\"")
                                .arg(labels.join(QStringLiteral(", ")), line));
                    return;
                }
                // A repeated label still opens a block, so its text is checked as well.
                if (seen.contains(line))
                    problem(file, i + 1, line, QStringLiteral("label appears twice"));
                seen.insert(line);
                block = line;
                textLines = 0;
                said.clear();
            } else if (line == QLatin1String("END")) {
                if (textLines == 0)
                    problem(file, i + 1, block, QStringLiteral("block has no text"));
                // For the three harm scales, the low and middle blocks must carry both phrases.
                if (harmScale && lowLabels.contains(block) &&
                    (!said.contains(QLatin1String("suicide or harm (items 30, 119 and 138)")) ||
                     !said.contains(QLatin1String("dangerousness measure first"))))
                    problem(file, i + 1, block,
                            QStringLiteral("does not send staff to the answers about suicide or "
                                           "harm (items 30, 119 and 138) and the dangerousness "
                                           "measure first"));
                block.clear();
            } else if (labels.contains(line)) {
                problem(file, i + 1, block,
                        QStringLiteral("label \"%1\" inside the block: END missing").arg(line));
                return;
            } else {
                ++textLines;
                said += QLatin1Char(' ') + line;
                if (line.size() > kExplanationWidth)
                    problem(file, i + 1, block,
                            QStringLiteral("line of %1 characters; at most %2 fit after 8 blanks")
                                .arg(line.size())
                                .arg(kExplanationWidth));
            }
        }
        // A block left open is reported at the last line; after that each label never seen is
        // reported once, which happens for every label when the file cannot be read.
        if (!block.isEmpty())
            problem(file, lines.size(), block, QStringLiteral("file ends before END"));
        for (const QString& label : labels) {
            if (!seen.contains(label))
                problem(file, lines.size(), label, QStringLiteral("block missing"));
        }
    }

    void checkPage(const QString& file)
    {
        const QStringList lines = readLines(file);
        // Only a line equal to END counts, so " END" or "END " does not close the page.
        const qsizetype end = lines.indexOf(QStringLiteral("END"));
        if (end < 0) {
            problem(file, lines.size(), QStringLiteral("page text"), QStringLiteral("no END line"));
            return;
        }
        if (end == 0)
            problem(file, 1, QStringLiteral("page text"), QStringLiteral("no text before END"));
        // Only lines before the first END are measured; anything after it is ignored.
        for (int i = 0; i < end; ++i) {
            if (lines[i].size() > kPageWidth)
                problem(file, i + 1, QStringLiteral("page text"),
                        QStringLiteral("line of %1 characters; at most %2 fit after 7 blanks")
                            .arg(lines[i].size())
                            .arg(kPageWidth));
        }
    }

    QString m_folder;
    // Grows in the order the checks run, and run() returns it whole.
    QStringList m_problems;

    QStringList m_textLines;
    QStringList m_rangeNames;

    QStringList m_tableLines;
    // Index of the next unread table line, advanced only by take.
    int m_next = 0;
    bool m_tablesRead = false;
    Record m_significant;
    // Slots follow the numbers the checks use: m_key1 by answer 0 to 5, m_key4 by answer 0 to 4,
    // m_norms by group then scale 1 to 5, m_items and m_itemList by scale 1 to 5, m_corrections by
    // scale 2 to 7, m_interview by item minus 134; the lower slots stay empty.
    Record m_key1[6];
    Record m_key4[5];
    Record m_norms[6][6];
    Record m_thresholds6, m_thresholds7;
    Record m_percentiles6[6], m_percentiles7[6];
    Record m_items[6];
    QVector<int> m_itemList[6];
    Record m_minimum[4];
    Record m_corrections[8];
    Record m_recency[3];
    Record m_interview[15];
};

QString programFolder()
{
    // The path comes from a preprocessor macro defined outside this file as a string literal.
    return QStringLiteral(CORVANE_PROGRAM_DIR);
}

} // namespace

class TestContentTexts : public QObject
{
    Q_OBJECT

private slots:
    void loaderReadsShippedTables();
    void shippedFilesPassEveryCheck();
    void brokenFileIsNamed_data();
    void brokenFileIsNamed();
};

void TestContentTexts::loaderReadsShippedTables()
{
    ScoringTables t;
    // The program's loader must accept the shipped folder; the spot values then pin layout details
    // the checks assume, such as Self-Esteem at scale slot 6 and the interview text of item 138.
    const Status status = LoadScoringTables(programFolder(), &t);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // Spot values that tie the loaded tables to the layout the checks read.
    QCOMPARE(t.ScaleNames[6], QStringLiteral("Self-Esteem"));
    QCOMPARE(t.RangeNames[4], QStringLiteral("MAXIMUM"));
    QCOMPARE(t.DangerRecencyItems.first(), 30);
    QCOMPARE(t.InterviewTexts[4], QStringLiteral("138. Thoughts of suicide/harm"));
    QCOMPARE(t.InterviewAnswers[2][1], QStringLiteral("High"));
}

void TestContentTexts::shippedFilesPassEveryCheck()
{
    const QStringList problems = ContentCheck(programFolder()).run();
    // The failure message lists every problem, one per line.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A copy of the shipped files with one line edited: the last line of file
// that matches pattern, in which the match is replaced.
void TestContentTexts::brokenFileIsNamed_data()
{
    // The replacement may use \1 for the pattern's first group; complaint need only be a part of
    // the message.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("complaint");

    // Drops the final value from the last line starting 45, leaving one field fewer than the 46
    // expected.
    QTest::newRow("norm table one value short") << "CVNB.TXT"
                                                << "^(45,.*),\\d+$"
                                                << "\\1"
                                                << "expected 46 fields";
    // The last line starting 3,8 gets 300 as its first value, which the minimum-group check finds
    // on no scale.
    QTest::newRow("item out of its scale") << "CVNB.TXT"
                                           << "^3,8,"
                                           << "300,8,"
                                           << "item 300 is not an item of the scale";
    QTest::newRow("key with a letter") << "CVNB.TXT"
                                       << "^\" 0 0 5 5"
                                       << "\" 0 0 x 5"
                                       << "expected a score 0 to 5";
    QTest::newRow("undecided counted as use") << "CVNB.TXT"
                                              << "^(\" 1 1) 1"
                                              << "\\1 2"
                                              << "\"Can't Decide\" must score at most 1";
    // A count of 13 becomes 14 with item 3 put in front, so count and fields still agree and only
    // the two-scale rule fires, item 3 being an Alcohol item.
    QTest::newRow("item on two scales") << "CVNB.TXT"
                                        << "^13,4,12,"
                                        << "14,3,4,12,"
                                        << "item 3 is also an item of Alcohol";
    // Likewise the count goes from 14 to 15 as item 64 is added.
    QTest::newRow("meetings counted as a problem") << "CVNB.TXT"
                                                   << "^14,3,8,"
                                                   << "15,64,3,8,"
                                                   << "item 64 (recovery or meetings)";
    // The second threshold, -84, now falls below the first, -83.
    QTest::newRow("thresholds out of order") << "CVNB.TXT"
                                             << "^-83,-27,"
                                             << "-83,-84,"
                                             << "thresholds must ascend";
    // Scale 6 pairs at "Very Often" on the negative word score -78, and
    // the Truthfulness adjustment takes off up to 4 more.
    QTest::newRow("self-esteem bands stop short") << "CVNB.TXT"
                                                  << "^-83,-27,"
                                                  << "-79,-27,"
                                                  << "reaches raw scores -82 to 52, but the "
                                                     "bands run from above -79";
    // The last two values go and the count becomes 68, keeping count and fields in step so only
    // the range check speaks.
    QTest::newRow("distress table stops short") << "CVNB.TXT"
                                                << "^70,(.*),\\d+,99$"
                                                << "68,\\1"
                                                << "Distress reaches raw scores 0 to 69, but the "
                                                   "table ends at 68";
    // The closing quote of the last quoted "None" at a line end is dropped.
    QTest::newRow("quote not closed") << "CVNB.TXT"
                                      << "\"None\"$"
                                      << "\"None"
                                      << "a quote is not closed";
    QTest::newRow("text too wide") << "CVNRPT.TXT"
                                   << "^3\\. Drinks"
                                   << "3. Drinks far too long a text:"
                                   << "must hold 1 to 33 characters";
    // The new text is 35 characters, two past the 33 a column allows.
    QTest::newRow("text running into the next column") << "CVNRPT.TXT"
                                                       << "^57\\. Shaky.*$"
                                                       << "57. Shaky or sick when not drinking"
                                                       << "found 35";
    QTest::newRow("stressor out of step") << "CVNRPT.TXT"
                                          << "^136\\. No drug use"
                                          << "137. No drug use"
                                          << "expected the text for item 136, answer 4";
    // The last END becomes a text line, so the final block stays open.
    QTest::newRow("explanation END missing") << "CVNAL.TXT"
                                             << "^END$"
                                             << "More text."
                                             << "file ends before END";
    QTest::newRow("explanation label misspelt") << "CVNVA.TXT"
                                                << "^MEDIUM-LOW$"
                                                << "MEDIUM LOW"
                                                << "expected a label";
    // Sixty x characters and a blank go in front, so the line holds at least 81 characters.
    QTest::newRow("explanation line too wide")
        << "CVNSE.TXT"
        << "^The answers describe" << QString(60, QLatin1Char('x')) + " The answers describe"
        << "at most 72 fit";
    QTest::newRow("page without END") << "COMXPLAN.TXT"
                                      << "^END$"
                                      << "THE END"
                                      << "no END line";
}

void TestContentTexts::brokenFileIsNamed()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, complaint);

    // Every shipped file is copied so the check sees a full folder with only the one edit.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList shipped =
        QStringList{kTables, kTexts, "CVNINVAL.TXT", "COMXPLAN.TXT"} + kExplanationFiles;
    for (const QString& name : shipped)
        QVERIFY(QFile::copy(programFolder() + '/' + name, dir.path() + '/' + name));

    const QString path = dir.path() + '/' + file;
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Split on newlines only, keeping any carriage return and the final empty element, so joining
    // again gives back the file apart from the edit.
    QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
    in.close();
    const QRegularExpression re(pattern);
    int edited = -1;
    // Searches from the end and edits only the last matching line; replace rewrites every match
    // within it. edited counts from 1, as the messages do.
    for (int i = int(lines.size()) - 1; i >= 0 && edited < 0; --i) {
        if (re.match(lines[i]).hasMatch()) {
            lines[i].replace(re, replacement);
            edited = i + 1;
        }
    }
    QVERIFY2(edited > 0, "the pattern matches no shipped line");
    // The copy is removed and the file written anew from the edited lines.
    QVERIFY(QFile::remove(path));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(lines.join('\n').toUtf8());
    out.close();

    const QStringList problems = ContentCheck(dir.path()).run();
    const QString where = QStringLiteral("%1 line %2: ").arg(file).arg(edited);
    const bool named = std::any_of(problems.begin(), problems.end(), [&](const QString& p) {
        return p.startsWith(where) && p.contains(complaint);
    });
    QVERIFY2(named, qPrintable(QStringLiteral("expected \"%1...%2\" among:\n%3")
                                   .arg(where, complaint, problems.join('\n'))));
}

// Runs the tests without a GUI; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestContentTexts)
#include "test_content_texts.moc"
