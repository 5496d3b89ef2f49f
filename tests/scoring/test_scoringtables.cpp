/*
 * Tests LoadScoringTables, which fills a ScoringTables from the two text files CVNRPT.TXT and
 * CVNB.TXT in a folder. Each test writes both files into a fresh temporary folder and then loads
 * them. The files come from the fixtures reportLines and tableLines, whose values tell where they
 * belong, sometimes with one line replaced or the file cut short by edited. Error cases check the
 * status number, its ErrorDescription, pieces of the detail text, and that the target tables are
 * left as they were. Later tests cover text encodings, file names in any case, skipping files
 * whose size and modification time are unchanged, and the norms notice reaching the page footer
 * and the outcome summary.
 */
#include "core/RunState.h"
#include "scoring/IndividualReport.h"
#include "scoring/ProgramOutcomes.h"
#include "scoring/ReportChannel.h"
#include "scoring/ScoringTables.h"

#include <QtTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Norm group headings in the order the table file lists them. The group index is g = 3 * (sex - 1)
// + race - 1, so sex 2, race 2 gives g 4, "female, Black". The same words appear in the error
// details the tests expect.
const char* const kGroups[] = {"male, Caucasian",   "male, Black",   "male, Hispanic",
                               "female, Caucasian", "female, Black", "female, Hispanic"};

// The first significant text, with what line reading must keep: blanks at
// both ends, commas and quotes.
const QString kFirstText = QStringLiteral("  Leading blanks, \"quotes\", commas  ");

// A complete pair of table files, small but with every block, in which each
// value tells where it belongs:
//   norm percentile of group g (0..5), scale s, raw r = 100g + 10s + r (3 raw scores each);
//   scale 6 threshold k = 2k - 40, its percentile k of group g = 100g + k;
//   scale 7 threshold k = 5k, its percentile k of group g = 1000g + k;
//   ScaleItems[s] = s items 10s + 1 ..; MinimumItems[i] = i + 50;
//   TruthCorrection[s][row] = 10s + row; recency lists of 1, 2 and 3 items.
// CVNB.TXT line numbers: 1 significant items, 2-7 and 8-12 key strings,
// group g heading at 13 + 6g and its scale s at 13 + 6g + s, 49-50 scale 6
// thresholds, 51-56 its percentiles, 57-58 and 59-64 the same for scale 7,
// 65 heading and 66-70 scale lists, 71 minimum items, 72-77 corrections,
// 78-80 recency lists, 81-94 interview items.
QStringList reportLines()
{
    QStringList lines{QStringLiteral("S1,S2,S3,S4,S5,S6,S7"), QStringLiteral("R1,R2,R3,R4"),
                      kFirstText};
    for (int i = 2; i <= 27; ++i)
        lines << QStringLiteral("Sig %1").arg(i);
    for (int i = 1; i <= 56; ++i)
        lines << QStringLiteral("Stressor %1").arg(i);
    return lines;
}

// Joins step * k + offset with commas for k = first .. first + count - 1. For example, numbers(1,
// 37, 2, -40) gives -38, -36, .., 34. A step of 0 repeats offset count times, and a count of 0
// yields an empty string.
QString numbers(int first, int count, int step, int offset)
{
    QStringList values;
    for (int k = first; k < first + count; ++k)
        values << QString::number(step * k + offset);
    return values.join(QLatin1Char(','));
}

QStringList tableLines()
{
    QStringList lines;
    QStringList significant;
    for (int i = 1; i <= 27; ++i)
        significant << QString::number(100 + i);
    lines << significant.join(QLatin1Char(','));
    for (int a = 0; a <= 5; ++a)
        lines << QStringLiteral("\"  key1 a%1, kept  \"").arg(a);
    for (int a = 0; a <= 4; ++a)
        lines << QStringLiteral("\"key4 a%1\"").arg(a);
    for (int g = 0; g < 6; ++g) {
        lines << QStringLiteral("Norms %1").arg(QLatin1String(kGroups[g]));
        for (int s = 1; s <= 5; ++s)
            lines << QStringLiteral("3,") + numbers(1, 3, 1, 100 * g + 10 * s);
    }
    lines << QStringLiteral("Scale 6 thresholds") << numbers(1, 37, 2, -40);
    for (int g = 0; g < 6; ++g)
        lines << numbers(1, 36, 1, 100 * g);
    lines << QStringLiteral("Scale 7 thresholds") << numbers(1, 47, 5, 0);
    for (int g = 0; g < 6; ++g)
        lines << numbers(1, 46, 1, 1000 * g);
    lines << QStringLiteral("Scale items");
    for (int s = 1; s <= 5; ++s)
        lines << QString::number(s) + QLatin1Char(',') + numbers(1, s, 1, 10 * s);
    lines << numbers(1, 37, 1, 50);
    for (int s = 2; s <= 7; ++s)
        lines << numbers(1, 9, 1, 10 * s);
    lines << QStringLiteral("1,30") << QStringLiteral("2,31,32") << QStringLiteral("3,33,34,35");
    for (int n = 1; n <= 14; ++n) {
        lines << QStringLiteral("\"Question %1\",\"A%1-1\",\"A%1-2\",\"A%1-3\",\"A%1-4\"").arg(n);
    }
    return lines;
}

// Every line, the last one included, ends with eol, so no file ends mid-line. The tests pass "\n",
// "\r\n" or a lone "\r".
QByteArray joined(const QStringList& lines, const char* eol = "\n")
{
    return lines.join(QLatin1String(eol)).toUtf8() + eol;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Truncate drops whatever an earlier write left, so rewriting a shorter file leaves no old
    // tail; the write must take every byte.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Line `line` (1-based) replaced by replacement (which may hold several
// lines); with truncate, every line after it dropped.
QStringList edited(QStringList lines, int line, const QString& replacement, bool truncate)
{
    if (line >= 1 && line <= lines.size())
        lines[line - 1] = replacement;
    if (truncate)
        lines = lines.mid(0, line);
    return lines;
}

} // namespace

class TestScoringTables : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void loadsEveryBlockInReadingOrder();
    void fieldReading_data();
    void fieldReading();
    void layoutVariants_data();
    void layoutVariants();
    void limits_data();
    void limits();
    void errors_data();
    void errors();
    void textEncodings_data();
    void textEncodings();
    void fileNamesMatchWithoutCase();
    void unchangedFilesAreNotReadAgain();
    void normsNotice_data();
    void normsNotice();

private:
    void writeTables(const QByteArray& report, const QByteArray& table);
    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }

    // Recreated by init before each test function and each data row, so every run writes into an
    // empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScoringTables::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestScoringTables::writeTables(const QByteArray& report, const QByteArray& table)
{
    // Upper-case names here; fileNamesMatchWithoutCase writes other cases instead.
    writeFile(path(QStringLiteral("CVNRPT.TXT")), report);
    writeFile(path(QStringLiteral("CVNB.TXT")), table);
}

void TestScoringTables::loadsEveryBlockInReadingOrder()
{
    writeTables(joined(reportLines()), joined(tableLines()));
    ScoringTables t;
    const Status status = LoadScoringTables(m_dir->path(), &t);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    // Scale and range names are indexed from 1, so S1 is at [1] and S7 is at [7].
    QCOMPARE(t.ScaleNames[1], QStringLiteral("S1"));
    QCOMPARE(t.ScaleNames[7], QStringLiteral("S7"));
    QCOMPARE(t.RangeNames[4], QStringLiteral("R4"));
    QCOMPARE(t.SignificantTexts[1], kFirstText);
    QCOMPARE(t.SignificantTexts[27], QStringLiteral("Sig 27"));
    QCOMPARE(t.StressorTexts[1], QStringLiteral("Stressor 1"));
    QCOMPARE(t.StressorTexts[56], QStringLiteral("Stressor 56"));

    // Significant item i is 100 + i; the quoted key strings keep their blanks and inner comma.
    QCOMPARE(t.SignificantItems[1], 101);
    QCOMPARE(t.SignificantItems[27], 127);
    QCOMPARE(t.ScoringKey[1][0], QStringLiteral("  key1 a0, kept  "));
    QCOMPARE(t.ScoringKey[1][5], QStringLiteral("  key1 a5, kept  "));
    QCOMPARE(t.ScoringKey[4][4], QStringLiteral("key4 a4"));

    for (int sex = 1; sex <= 2; ++sex) {
        for (int race = 1; race <= 3; ++race) {
            // g follows kGroups. For example, sex 2, race 3 gives g 5, "female, Hispanic", whose
            // scale 2 percentiles are 521, 522 and 523.
            const int g = 3 * (sex - 1) + race - 1;
            for (int s = 1; s <= 5; ++s) {
                QCOMPARE(t.NormCount[sex][race][s], 3);
                // Element 0 of each norm table is 0 and percentiles start at index 1, so a table
                // holds count + 1 entries.
                QCOMPARE(t.NormTable[sex][race][s],
                         (QVector<int>{0, 100 * g + 10 * s + 1, 100 * g + 10 * s + 2,
                                       100 * g + 10 * s + 3}));
            }
            QCOMPARE(t.Scale6Percentiles[sex][race][1], 100 * g + 1);
            QCOMPARE(t.Scale6Percentiles[sex][race][36], 100 * g + 36);
            QCOMPARE(t.Scale7Percentiles[sex][race][1], 1000 * g + 1);
            QCOMPARE(t.Scale7Percentiles[sex][race][46], 1000 * g + 46);
        }
    }
    // Scale 6 threshold k is 2k - 40, so k 1 gives -38 and k 37 gives 34. Scale 7 threshold k is
    // 5k, so k 47 gives 235.
    QCOMPARE(t.Scale6Thresholds[1], -38);
    QCOMPARE(t.Scale6Thresholds[37], 34);
    QCOMPARE(t.Scale7Thresholds[1], 5);
    QCOMPARE(t.Scale7Thresholds[47], 235);

    // Scales 6 and 7 have no lines in the scale items block, yet after loading they hold items
    // 80..105 and 106..135.
    QCOMPARE(t.ScaleItems[1], QVector<int>{11});
    QCOMPARE(t.ScaleItems[5], (QVector<int>{51, 52, 53, 54, 55}));
    QCOMPARE(t.ScaleItems[6].size(), 26);
    QCOMPARE(t.ScaleItems[6].first(), 80);
    QCOMPARE(t.ScaleItems[6].last(), 105);
    QCOMPARE(t.ScaleItems[7].size(), 30);
    QCOMPARE(t.ScaleItems[7].first(), 106);
    QCOMPARE(t.ScaleItems[7].last(), 135);
    // Minimum item i is i + 50. Correction row r of scale s is 10s + r, so [7][9] is 79.
    QCOMPARE(t.MinimumItems[1], 51);
    QCOMPARE(t.MinimumItems[37], 87);
    QCOMPARE(t.TruthCorrection[2][1], 21);
    QCOMPARE(t.TruthCorrection[7][9], 79);
    QCOMPARE(t.AlcoholRecencyItems, QVector<int>{30});
    QCOMPARE(t.DrugRecencyItems, (QVector<int>{31, 32}));
    QCOMPARE(t.DangerRecencyItems, (QVector<int>{33, 34, 35}));
    QCOMPARE(t.InterviewTexts[1], QStringLiteral("Question 1"));
    QCOMPARE(t.InterviewTexts[14], QStringLiteral("Question 14"));
    QCOMPARE(t.InterviewAnswers[14][4], QStringLiteral("A14-4"));
    // Answer 0 is not in the file, yet after loading it reads "No response given".
    QCOMPARE(t.InterviewAnswers[3][0], QStringLiteral("No response given"));
}

// The values before the first text line of CVNRPT.TXT, written in the
// ways field reading allows.
void TestScoringTables::fieldReading_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ranges");

    const QStringList names{"A", "B", "C", "D", "E", "F", "G"};
    const QStringList ranges{"R1", "R2", "R3", "R4"};
    // Each row is the text before the first report text line: seven names, then four ranges.
    QTest::newRow("plain") << "A,B,C,D,E,F,G\nR1,R2,R3,R4" << names << ranges;
    QTest::newRow("blanks around unquoted values ignored")
        << "  A  ,\tB , C,D,E,F,G   \n R1 ,R2,R3,R4\t" << names << ranges;
    QTest::newRow("quoted values keep blanks and commas")
        << "\" A, a \",B,C,D,E,F,\"G\"\nR1,\"R 2,\" ,R3,\"\""
        << QStringList{" A, a ", "B", "C", "D", "E", "F", "G"}
        << QStringList{"R1", "R 2,", "R3", ""};
    // Values run on across lines and blank lines until seven names are read. The ranges then begin
    // with the next value.
    QTest::newRow("values over several lines and blank lines")
        << "A\nB,C\n\n  \nD,E,F,G\nR1,R2\nR3,R4" << names << ranges;
    // A comma ending a line adds no empty value, unlike the doubled comma in the next row.
    QTest::newRow("comma at a line end") << "A,B,C,D,E,F,G,\nR1,R2,R3,R4," << names << ranges;
    QTest::newRow("empty unquoted value")
        << "A,,C,D,E,F,G\nR1,R2,R3,R4" << QStringList{"A", "", "C", "D", "E", "F", "G"} << ranges;
    // A leading byte order mark does not become part of the first name.
    QTest::newRow("byte order mark")
        << QStringLiteral("\uFEFFA,B,C,D,E,F,G\nR1,R2,R3,R4") << names << ranges;
}

void TestScoringTables::fieldReading()
{
    QFETCH(QString, head);
    QFETCH(QStringList, names);
    QFETCH(QStringList, ranges);

    // The head replaces the two name lines; mid(2) keeps everything from kFirstText on.
    const QStringList report = QStringList{head} + reportLines().mid(2);
    writeTables(joined(report), joined(tableLines()));
    ScoringTables t;
    const Status status = LoadScoringTables(m_dir->path(), &t);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    for (int s = 1; s <= 7; ++s)
        QCOMPARE(t.ScaleNames[s], names[s - 1]);
    for (int level = 1; level <= 4; ++level)
        QCOMPARE(t.RangeNames[level], ranges[level - 1]);
    // Line reading starts on the line after the last value.
    QCOMPARE(t.SignificantTexts[1], kFirstText);
    QCOMPARE(t.StressorTexts[56], QStringLiteral("Stressor 56"));
}

// Table files laid out differently from the fixture that read the same.
void TestScoringTables::layoutVariants_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("eol");

    const QByteArray lf("\n");
    QTest::newRow("heading that looks like values") << 13 << "1,2,\"3\"" << lf;
    QTest::newRow("blank lines before a heading") << 49 << "\n   \nScale 6 thresholds" << lf;
    QTest::newRow("norm values over several lines") << 14 << "3,\n11,\n12\n13" << lf;
    // A plus sign before 12 is accepted.
    QTest::newRow("blanks and tabs around numbers") << 14 << " 3 ,\t11 , +12,13 " << lf;
    QTest::newRow("Windows line ends") << 0 << QString() << QByteArray("\r\n");
    QTest::newRow("lone CR line ends") << 0 << QString() << QByteArray("\r");
}

void TestScoringTables::layoutVariants()
{
    QFETCH(int, line);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, eol);

    writeTables(joined(reportLines(), eol.constData()),
                joined(edited(tableLines(), line, replacement, false), eol.constData()));
    ScoringTables t;
    const Status status = LoadScoringTables(m_dir->path(), &t);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // The first norms, the first scale 6 threshold, the first report text and the last interview
    // answer must all read as in the unedited fixture.
    QCOMPARE(t.NormTable[1][1][1], (QVector<int>{0, 11, 12, 13}));
    QCOMPARE(t.Scale6Thresholds[1], -38);
    QCOMPARE(t.SignificantTexts[1], kFirstText);
    QCOMPARE(t.InterviewAnswers[14][4], QStringLiteral("A14-4"));
}

void TestScoringTables::limits_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("170 raw scores") << 14 << 170 << true;
    QTest::newRow("171 raw scores") << 14 << 171 << false;
    QTest::newRow("no raw scores") << 14 << 0 << true;
    QTest::newRow("170 scale items") << 67 << 170 << true;
    QTest::newRow("171 scale items") << 67 << 171 << false;
    QTest::newRow("12 recency items") << 79 << 12 << true;
    QTest::newRow("13 recency items") << 79 << 13 << false;
}

void TestScoringTables::limits()
{
    QFETCH(int, line);
    QFETCH(int, count);
    QFETCH(bool, accepted);

    // Values that would all be read if the count were taken: a refused count
    // must stop before them.
    const QString replacement =
        QString::number(count) + (count ? QLatin1Char(',') + numbers(1, count, 0, 7) : QString());
    writeTables(joined(reportLines()), joined(edited(tableLines(), line, replacement, false)));
    ScoringTables t;
    const Status status = LoadScoringTables(m_dir->path(), &t);
    if (!accepted) {
        // A refused count must appear in the detail text.
        QCOMPARE(status.number, ErrorNumber::SubscriptOutOfRange);
        QVERIFY2(status.detail.contains(QString::number(count)), qPrintable(status.detail));
        return;
    }
    QVERIFY2(status.ok(), qPrintable(status.message()));
    if (line == 14) {
        QCOMPARE(t.NormCount[1][1][1], count);
        // One more entry than the count, for the unused element 0.
        QCOMPARE(t.NormTable[1][1][1].size(), count + 1);
    } else if (line == 67) {
        QCOMPARE(t.ScaleItems[2].size(), count);
    } else {
        QCOMPARE(t.DrugRecencyItems.size(), count);
    }
}

void TestScoringTables::errors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line"); // 0: the file is removed
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("truncate");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("detail");

    const QString rpt = QStringLiteral("CVNRPT.TXT");
    const QString b = QStringLiteral("CVNB.TXT");

    QTest::newRow("report texts missing")
        << rpt << 0 << QString() << false << 53 << QStringList{"CVNRPT.TXT"};
    QTest::newRow("scoring tables missing")
        << b << 0 << QString() << false << 53 << QStringList{"CVNB.TXT"};
    QTest::newRow("report texts end early")
        << rpt << 50 << "Stressor 21" << true << 62
        << QStringList{"CVNRPT.TXT", "social-stressor texts",
                       "expected the text for item 140, answer 2", "the end of the file"};
    QTest::newRow("tables end inside a norm table")
        << b << 40 << "3,1,2" << true << 62
        << QStringList{"CVNB.TXT", "norms for female, Black, scale 3",
                       "expected the percentile of raw score 3", "the end of the file"};
    QTest::newRow("tables end before a heading")
        << b << 48 << "3,1,2,3" << true << 62
        << QStringList{"CVNB.TXT", "scale 6 thresholds", "expected a heading line"};
    QTest::newRow("tables end in the interview items")
        << b << 93 << "\"Q\",\"1\",\"2\",\"3\",\"4\"" << true << 62
        << QStringList{"structured interview item 14 (item 148)", "expected the question text"};
    QTest::newRow("letters where a percentile belongs")
        << b << 28 << "3,1,abc,3" << false << 13
        << QStringList{"CVNB.TXT", "line 28", "norms for male, Hispanic, scale 3",
                       "expected the percentile of raw score 2", "\"abc\""};
    // Still 47 values, so only the decimal point is wrong.
    QTest::newRow("decimal point")
        << b << 58 << "1.5," + numbers(2, 46, 5, 0) << false << 13
        << QStringList{"line 58", "scale 7 thresholds", "expected threshold 1 of 47", "\"1.5\""};
    // The doubled comma makes threshold 2 empty; the line still has 37 fields.
    QTest::newRow("empty field where a number belongs")
        << b << 50 << "1,," + numbers(3, 35, 2, -40) << false << 13
        << QStringList{"scale 6 thresholds", "expected threshold 2 of 37", "an empty field"};
    QTest::newRow("number outside 16 bits")
        << b << 64 << "40000," + numbers(2, 45, 1, 0) << false << 6
        << QStringList{"line 64", "scale 7 percentiles for female, Hispanic",
                       "expected percentile 1 of 46", "40000"};
    QTest::newRow("item count above 170")
        << b << 67 << "171,1" << false << 9 << QStringList{"items of scale 2", "171"};
    QTest::newRow("negative item count")
        << b << 80 << "-1" << false << 9 << QStringList{"dangerousness recency items", "-1"};
    // The fifth minimum item becomes 149, in an otherwise full list of 37.
    QTest::newRow("item number above 148")
        << b << 71 << "51,52,53,54,149," + numbers(6, 32, 1, 50) << false << 9
        << QStringList{"minimum items", "expected minimum item 5 of 37", "149"};
    QTest::newRow("item number 0") << b << 1 << "0," + numbers(2, 26, 1, 100) << false << 9
                                   << QStringList{"line 1", "significant item numbers",
                                                  "expected the item number of significant text 1"};
    QTest::newRow("quote not closed")
        << b << 4 << "\"abc" << false << 321
        << QStringList{"line 4", "section 1 scoring key", "expected the key string for answer 2"};
    QTest::newRow("text after a closing quote")
        << b << 9 << "\"abc\" x" << false << 321
        << QStringList{"section 4 scoring key", "expected the key string for answer 1"};
}

void TestScoringTables::errors()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, replacement);
    QFETCH(bool, truncate);
    QFETCH(int, number);
    QFETCH(QStringList, detail);

    QStringList report = reportLines();
    QStringList table = tableLines();
    // Chosen by file name so that the edit lands in the file under test; both files are still
    // written.
    QStringList& lines = file == QLatin1String("CVNB.TXT") ? table : report;
    lines = edited(lines, line, replacement, truncate);
    writeTables(joined(report), joined(table));
    // Removed after writing, so only the named file is missing.
    if (line == 0)
        QVERIFY(QFile::remove(path(file)));

    ScoringTables t;
    // Set before loading, to show that a failed load leaves the target unchanged.
    t.ScaleNames[1] = QStringLiteral("from an earlier load");
    const Status status = LoadScoringTables(m_dir->path(), &t);
    QCOMPARE(status.number, number);
    QCOMPARE(status.description, ErrorDescription(number));
    for (const QString& part : detail)
        QVERIFY2(status.detail.contains(part), qPrintable(status.detail));
    QCOMPARE(t.ScaleNames[1], QStringLiteral("from an earlier load"));
}

// A text file that is not valid UTF-8 is read as Windows-1252.
void TestScoringTables::textEncodings_data()
{
    QTest::addColumn<QByteArray>("word");

    // Both rows spell the same word: UTF-8 multi-byte ñ and € against their single Windows-1252
    // bytes F1 and 80.
    QTest::newRow("UTF-8") << QByteArray("Ni\xC3\xB1o \xE2\x82\xAC");
    QTest::newRow("Windows-1252") << QByteArray("Ni\xF1o \x80");
}

void TestScoringTables::textEncodings()
{
    QFETCH(QByteArray, word);

    QByteArray report = joined(reportLines());
    // Replaced as raw bytes, so the row that is not valid UTF-8 reaches the loader untouched. "Sig
    // 2" is significant text 2 and "A14-4" is the last interview answer.
    report.replace("Sig 2\n", "Sig " + word + "\n");
    QByteArray table = joined(tableLines());
    table.replace("\"A14-4\"", "\"" + word + "\"");
    writeTables(report, table);
    ScoringTables t;
    const Status status = LoadScoringTables(m_dir->path(), &t);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    const QString expected = QStringLiteral("Ni\u00F1o \u20AC");
    QCOMPARE(t.SignificantTexts[2], QStringLiteral("Sig ") + expected);
    QCOMPARE(t.InterviewAnswers[14][4], expected);
}

void TestScoringTables::fileNamesMatchWithoutCase()
{
    // Neither name matches the upper-case names used elsewhere, yet the load must find both.
    writeFile(path(QStringLiteral("cvnrpt.txt")), joined(reportLines()));
    writeFile(path(QStringLiteral("Cvnb.Txt")), joined(tableLines()));
    ScoringTables t;
    const Status status = LoadScoringTables(m_dir->path(), &t);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(t.InterviewTexts[14], QStringLiteral("Question 14"));
}

// Every report loads the tables; files whose size and modification time
// are as they were are not parsed again, any other change takes effect.
void TestScoringTables::unchangedFilesAreNotReadAgain()
{
    const QString report = path(QStringLiteral("CVNRPT.TXT"));
    const auto rewrite = [&](const QString& names, const QDateTime& modified) {
        writeFile(report, joined(edited(reportLines(), 1, names, false)));
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (modified.isValid())
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    writeTables(joined(reportLines()), joined(tableLines()));
    const QDateTime modified(QDate(2026, 1, 5), QTime(10, 0));
    // First load with these names and this time; it is the one later loads compare against.
    rewrite(QStringLiteral("S1,S2,S3,S4,S5,S6,S7"), modified);
    ScoringTables t;
    QVERIFY(LoadScoringTables(m_dir->path(), &t).ok());
    QCOMPARE(t.ScaleNames[1], QStringLiteral("S1"));

    // S9 has the same length as S1 and the time is the same, so the size and time match and the
    // file is not parsed again; the names stay S1.
    rewrite(QStringLiteral("S9,S2,S3,S4,S5,S6,S7"), modified);
    QVERIFY(LoadScoringTables(m_dir->path(), &t).ok());
    QCOMPARE(t.ScaleNames[1], QStringLiteral("S1"));

    // One second later, so the file is read again.
    rewrite(QStringLiteral("S8,S2,S3,S4,S5,S6,S7"), modified.addSecs(1));
    QVERIFY(LoadScoringTables(m_dir->path(), &t).ok());
    QCOMPARE(t.ScaleNames[1], QStringLiteral("S8"));

    // Same time as the last load, but S10 is one byte longer than S8, so the size alone causes a
    // reread.
    rewrite(QStringLiteral("S10,S2,S3,S4,S5,S6,S7"), modified.addSecs(1));
    QVERIFY(LoadScoringTables(m_dir->path(), &t).ok());
    QCOMPARE(t.ScaleNames[1], QStringLiteral("S10"));

    // A file gone is missed at once, and the tables stay as they were.
    QVERIFY(QFile::remove(path(QStringLiteral("CVNB.TXT"))));
    QCOMPARE(LoadScoringTables(m_dir->path(), &t).number, ErrorNumber::FileNotFound);
    QCOMPARE(t.ScaleNames[1], QStringLiteral("S10"));
}

// The last line of CVNB.TXT says whether the norms are samples or
// validated, in the site's words; the report pages and the outcome summary
// print those words.
void TestScoringTables::normsNotice_data()
{
    QTest::addColumn<QString>("line"); // after the interview items; null: none
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("notice"); // or a part of the error's detail

    // The kind is matched without regard to case and kept in lower case, as the Validated row
    // shows.
    QTest::newRow("sample") << "sample,\"Sample norms: not for clinical use.\"" << 0 << "sample"
                            << "Sample norms: not for clinical use.";
    QTest::newRow("validated, in the site's words")
        << "Validated,\"Norms: County validation 2025.\"" << 0 << "validated"
        << "Norms: County validation 2025.";
    QTest::newRow("older tables without the line")
        << QString() << 0 << QString() << "Origin of the norms not stated.";
    QTest::newRow("neither sample nor validated")
        << "tested,\"Norms of 2025.\"" << 321 << QString() << "\"tested\"";
    // 37 characters, one over the limit of 36.
    QTest::newRow("notice too long for the footer")
        << "validated,\"" + QString(37, QLatin1Char('x')) + "\"" << 9 << QString()
        << "at most 36 characters";
    // A kind with no notice: the file ends where the notice is expected.
    QTest::newRow("no notice") << "sample" << 62 << QString() << "the notice on the norms";
}

void TestScoringTables::normsNotice()
{
    QFETCH(QString, line);
    QFETCH(int, number);
    QFETCH(QString, kind);
    QFETCH(QString, notice);

    QStringList table = tableLines();
    if (!line.isNull())
        table << line;
    writeTables(joined(reportLines()), joined(table));
    RunState state(m_dir->path());
    // Loaded into the run state's tables, so the footer and the summary read the same notice.
    const Status status = LoadScoringTables(m_dir->path(), &state.Tables);
    QCOMPARE(status.number, number);
    if (number) {
        QVERIFY2(status.detail.contains(notice), qPrintable(status.detail));
        QVERIFY2(number == 62 || status.detail.contains(QLatin1String("line 95")),
                 qPrintable(status.detail));
        return;
    }
    QCOMPARE(state.Tables.NormsKind, kind);
    QCOMPARE(state.Tables.NormsNotice, notice);

    ReportChannel out;
    out.LineCount = 56;
    WritePageFooter(state, out, 1);
    QVERIFY2(out.text().endsWith(QStringLiteral("(c) Corvane Assessment Systems. ") + notice +
                                 QStringLiteral("\r\n")),
             qPrintable(out.text()));
    ProgramOutcomes outcomes;
    outcomes.normsNotice = state.Tables.NormsNotice;
    QVERIFY(QString::fromUtf8(OutcomeSummaryText(outcomes, true)).contains(notice));
}

QTEST_GUILESS_MAIN(TestScoringTables)
#include "test_scoringtables.moc"
