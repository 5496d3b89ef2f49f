/*
 * Checks ItemBank, which opens a bank file, lists its language tables and reads their questions,
 * along with its sound-file helpers and CheckQuestionTable, which reports rows whose answers do
 * not fit their section. The fixtures write SQLite banks through WriteQuestionTable into one
 * temporary folder held by the test object. They use a single named connection, which is removed
 * after each write so the next fixture can reuse the name. validTable builds 148 rows that pass
 * every check. checkFindsFault applies one change per data row and compares the first problem
 * reported. kBounds and kOptions describe the sections to every check call.
 */
#include "testing/ItemBank.h"
#include "testing/ItemBankCheck.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Last item ID of each section, after a leading 0. These match validTable's ranges: section 1 is
// items 1 to 79, section 2 is 80 to 105, section 3 is 106 to 134 and section 4 is 135 to 148.
const std::array<int, 5> kBounds{0, 79, 105, 134, 148};
// Answers per section, as validTable fills them: five for sections 1 and 2, four for sections 3
// and 4.
const std::array<int, 5> kOptions{0, 5, 5, 4, 4};

// A question table the checks accept: each section in its own format.
QVector<Question> validTable()
{
    // Section 1 uses five-point true/false answers with shared sound names, section 2 uses
    // opposite pairs, section 3 uses frequency answers and section 4 uses numbered choices that
    // are unique to each item.
    QVector<Question> table;
    for (int id = 1; id <= 148; ++id) {
        Question q;
        q.ID = id;
        q.TestQuestion = QStringLiteral("Question %1").arg(id);
        // The ID is padded to three digits, so item 7 gets "Q007" and item 1 gets "Q001", a name
        // later reused in checkFindsFault.
        q.QuestionAudio = QStringLiteral("Q%1").arg(id, 3, 10, QLatin1Char('0'));
        QStringList answers;
        QStringList sounds;
        if (id <= 79) {
            answers = QStringList{"True", "Mostly True", "Can't Decide", "Mostly False", "False"};
            sounds = QStringList{"T", "A_mt", "A_cd", "A_mf", "F"};
        } else if (id <= 105) {
            const QString a = QStringLiteral("Calm%1").arg(id);
            const QString b = QStringLiteral("Tense%1").arg(id);
            answers = QStringList{"Very Often " + a, "Often " + a, "Can't Decide", "Often " + b,
                                  "Very Often " + b};
            for (int k = 1; k <= 5; ++k)
                sounds << QStringLiteral("A%1_%2").arg(id).arg(k);
            // The middle answer "Can't Decide" reuses section 1's sound name. A sound name that
            // stood for two different texts would be reported, as the "one sound name for two
            // texts" row shows.
            sounds[2] = QStringLiteral("A_cd");
        } else if (id <= 134) {
            answers = QStringList{"Rare or Never", "Sometimes", "Often", "Very Often"};
            sounds = QStringList{"A_rn", "A_st", "A_of", "A_vo"};
        } else {
            for (int k = 1; k <= 4; ++k) {
                answers << QStringLiteral("Choice %1 of %2").arg(k).arg(id);
                sounds << QStringLiteral("A%1_%2").arg(id).arg(k);
            }
        }
        // Answers and ChoiceAudio are indexed from 1. Slots after the last answer keep their
        // default value.
        for (int k = 1; k <= answers.size(); ++k) {
            q.Answers[k] = answers[k - 1];
            q.ChoiceAudio[k] = sounds[k - 1];
        }
        table.append(q);
    }
    return table;
}

using Table = QVector<Question>;

// QVERIFY2 inside a helper returns only from the helper. The failure is still recorded, but the
// caller goes on.
void writeTable(QSqlDatabase& db, const QString& name, const Table& rows)
{
    QString error;
    QVERIFY2(WriteQuestionTable(db, name, rows, &error), qPrintable(error));
}

// A SQLite item bank at path with the tables in the order given.
void writeBank(const QString& path, const QList<QPair<QString, Table>>& tables)
{
    {
        // The fixture uses a named connection so it never takes over the default one. The inner
        // block ends db's lifetime before removeDatabase, which Qt expects to be called with no
        // live handle on that connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const auto& table : tables)
            writeTable(db, table.first, table.second);
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

// Minimal Yes/No items, enough for reading tests but not for CheckQuestionTable.
Table rows(std::initializer_list<int> ids)
{
    Table table;
    for (int id : ids) {
        Question q;
        q.ID = id;
        q.TestQuestion = QStringLiteral("Item %1").arg(id);
        q.QuestionAudio = QStringLiteral("Q%1").arg(id);
        q.Answers[1] = QStringLiteral("Yes");
        q.Answers[2] = QStringLiteral("No");
        q.ChoiceAudio[1] = QStringLiteral("Y");
        q.ChoiceAudio[2] = QStringLiteral("N");
        table.append(q);
    }
    return table;
}

} // namespace

// Lets a std::function serve as a QTest data column.
Q_DECLARE_METATYPE(std::function<void(Table&)>)

class TestItemBank : public QObject
{
    Q_OBJECT

private slots:
    void openFailures_data();
    void openFailures();
    void languagesAreTheBanksOwnInStoredOrder_data();
    void languagesAreTheBanksOwnInStoredOrder();
    void readsRowsInStoredOrderWithNulls();
    void refusesTablesItDoesNotList();
    void soundFileName_data();
    void soundFileName();
    void soundFolder_data();
    void soundFolder();
    void soundFolderFindsExistingFoldersInAnyCase();

    void checkAcceptsValidTable();
    void checkFindsFault_data();
    void checkFindsFault();
    void checkTakesFormatsFromEnglish();

private:
    // One temporary folder serves the whole test object, so each row writes to a file name of its
    // own.
    QTemporaryDir m_dir;
};

void TestItemBank::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    // Each case expects its own Status number, and the detail is the path exactly as passed. A
    // text file and a folder that look like a bank share one number.
    QTest::newRow("missing folder") << "nowhere/CORVANE32.MDB" << 3044;
    QTest::newRow("missing file") << "absent.mdb" << 3024;
    QTest::newRow("not a database") << "text.mdb" << 3051;
    QTest::newRow("a folder") << "folder.mdb" << 3051;
}

void TestItemBank::openFailures()
{
    QFETCH(QString, name);
    QFETCH(int, error);

    // These fixtures are rewritten for every row: 4096 bytes of 'x' that are no database, and a
    // folder with a file's name.
    QFile text(m_dir.filePath("text.mdb"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    QDir(m_dir.path()).mkpath("folder.mdb");

    ItemBank bank;
    const Status status = bank.open(m_dir.filePath(name));
    QCOMPARE(status.number, error);
    QCOMPARE(status.detail, m_dir.filePath(name));
    // A failed open leaves the bank closed.
    QVERIFY(!bank.isOpen());
}

void TestItemBank::languagesAreTheBanksOwnInStoredOrder_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("languages");

    // Only tables named exactly "English" or "Spanish" count, and they come in stored order, not
    // in alphabetical order. Other languages, notes and "English " with a blank are left out.
    QTest::newRow("stored order, others left out")
        << QStringList{"Notes", "Spanish", "French", "English", "English "}
        << QStringList{"Spanish", "English"};
    QTest::newRow("names match exactly") << QStringList{"english", "SPANISH"} << QStringList();
    QTest::newRow("one language") << QStringList{"English"} << QStringList{"English"};
    QTest::newRow("no tables") << QStringList() << QStringList();
}

void TestItemBank::languagesAreTheBanksOwnInStoredOrder()
{
    QFETCH(QStringList, tables);
    QFETCH(QStringList, languages);

    // The data tag names the file, so rows never share a bank.
    const QString path = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".mdb"));
    QList<QPair<QString, Table>> content;
    for (const QString& table : tables)
        content.append({table, rows({1})});
    writeBank(path, content);
    ItemBank bank;
    QVERIFY(bank.open(path).ok());
    // Starting from an error shows that languages() sets the status to success and does not just
    // leave it as it was.
    Status status = Status::error(1);
    QCOMPARE(bank.languages(&status), languages);
    QVERIFY(status.ok());
}

void TestItemBank::readsRowsInStoredOrderWithNulls()
{
    // The stored order, not the ID, is the order of the test.
    Table table = rows({2, 1, 3});
    // A null string is stored as Null, while "" is stored as a zero-length value.
    table[1].QuestionAudio = QString();
    table[1].Answers[3] = QStringLiteral("");
    const QString path = m_dir.filePath("rows.mdb");
    writeBank(path, {{"English", table}});

    ItemBank bank;
    QVERIFY(bank.open(path).ok());
    Table read;
    // A stale entry is placed in read first; a size of 3 afterwards shows that readQuestions
    // replaces the contents rather than appending.
    read.append(Question());
    QVERIFY(bank.readQuestions("English", &read).ok());
    QCOMPARE(read.size(), 3);
    QCOMPARE(read[0].ID, 2);
    QCOMPARE(read[1].ID, 1);
    QCOMPARE(read[2].ID, 3);
    QCOMPARE(read[0].TestQuestion, QStringLiteral("Item 2"));
    QCOMPARE(read[0].Answers[2], QStringLiteral("No"));
    QCOMPARE(read[0].ChoiceAudio[1], QStringLiteral("Y"));
    QVERIFY(read[1].QuestionAudio.isNull());
    QVERIFY(read[1].Answers[4].isNull());
    QVERIFY(read[1].ChoiceAudio[5].isNull());
    // Zero length and Null both count as empty, but are told apart.
    QVERIFY(!read[1].Answers[3].isNull());
    QVERIFY(read[1].Answers[3].isEmpty());
}

void TestItemBank::refusesTablesItDoesNotList()
{
    const QString path = m_dir.filePath("refuse.mdb");
    // French is in the bank but still refused, and the quote in "Sp\"anish" must not escape the
    // table name.
    writeBank(path, {{"English", rows({1})}, {"French", rows({1})}, {"Sp\"anish", rows({1})}});
    ItemBank bank;
    QVERIFY(bank.open(path).ok());
    for (const QString& language : {"French", "Spanish", "Sp\"anish", "english", ""}) {
        Table read = rows({9});
        const Status status = bank.readQuestions(language, &read);
        QCOMPARE(status.number, 3051);
        QVERIFY2(status.detail.startsWith(path), qPrintable(status.detail));
        // A refused read empties the output, removing the item 9 placed there before.
        QVERIFY(read.isEmpty());
    }
}

void TestItemBank::soundFileName_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("file");

    // SoundFileName trims blanks and appends ".wav". The single letters T, F, Y and N in either
    // case become True, False, Yes and No, while longer names are kept as written.
    QTest::newRow("plain") << "Q001"
                           << "Q001.wav";
    QTest::newRow("trailing blanks") << "Q001   "
                                     << "Q001.wav";
    QTest::newRow("leading blanks") << "  A_often"
                                    << "A_often.wav";
    QTest::newRow("T") << "T"
                       << "True.wav";
    QTest::newRow("lower f with blanks") << " f "
                                         << "False.wav";
    QTest::newRow("y") << "y"
                       << "Yes.wav";
    QTest::newRow("N") << "N"
                       << "No.wav";
    QTest::newRow("longer name starting with T") << "Ta"
                                                 << "Ta.wav";
    // Blank, empty and Null names all give the bare ".wav".
    QTest::newRow("blank") << "   "
                           << ".wav";
    QTest::newRow("empty") << ""
                           << ".wav";
    QTest::newRow("Null") << QString() << ".wav";
}

void TestItemBank::soundFileName()
{
    QFETCH(QString, column);
    QFETCH(QString, file);
    QCOMPARE(ItemBank::SoundFileName(column), file);
}

void TestItemBank::soundFolder_data()
{
    QTest::addColumn<QString>("sndPath");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder"); // relative to the program folder; "-" for none

    // A path on drive C is taken relative to the program folder, backslashes become slashes, and
    // "CORVANE/sound/<language>/" is appended. Any other drive gives a null string.
    QTest::newRow("C: is the program folder") << "c:"
                                              << "English"
                                              << "CORVANE/sound/English/";
    QTest::newRow("C: with a folder") << "C:\\voices"
                                      << "Spanish"
                                      << "voices/CORVANE/sound/Spanish/";
    QTest::newRow("relative folder") << "voices\\"
                                     << "English"
                                     << "voices/CORVANE/sound/English/";
    QTest::newRow("another drive") << "a:"
                                   << "English"
                                   << "-";
}

void TestItemBank::soundFolder()
{
    QFETCH(QString, sndPath);
    QFETCH(QString, language);
    QFETCH(QString, folder);

    // The program folder need not exist, since SoundFolder only builds the path.
    const QString program = m_dir.filePath("program");
    const QString found = ItemBank::SoundFolder(sndPath, language, program);
    if (folder == QLatin1String("-"))
        QVERIFY(found.isNull());
    else
        QCOMPARE(found, program + QLatin1Char('/') + folder);
}

void TestItemBank::soundFolderFindsExistingFoldersInAnyCase()
{
    const QString program = m_dir.filePath("cased");
    // An existing folder is matched in any case, and its stored spelling is returned.
    QVERIFY(QDir().mkpath(program + "/corvane/Sound/ENGLISH"));
    QCOMPARE(ItemBank::SoundFolder("c:", "English", program), program + "/corvane/Sound/ENGLISH/");
    // A folder not there yet keeps the spelling the program uses.
    QCOMPARE(ItemBank::SoundFolder("c:", "Spanish", program), program + "/corvane/Sound/Spanish/");
}

void TestItemBank::checkAcceptsValidTable()
{
    Table table = validTable();
    // A few True/False and Yes/No items may stand among the five-point ones.
    table[5].Answers = {QString(), "True", "False", QString(), QString(), QString()};
    table[5].ChoiceAudio = {QString(), "T", "F", QString(), QString(), QString()};
    table[40].Answers = {QString(), "Yes", "No", "", "", ""};
    table[40].ChoiceAudio = {QString(), "Y", "N", "", "", ""};
    // The table is passed twice. The second argument is the English table that formats are read
    // from, as checkTakesFormatsFromEnglish shows.
    const QVector<ItemProblem> problems = CheckQuestionTable(table, table, kBounds, kOptions);
    // value(0) gives a default ItemProblem on an empty list, so the failure message can be built
    // either way.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).text));
}

void TestItemBank::checkFindsFault_data()
{
    using Change = std::function<void(Table&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");

    // A fault in the table as a whole reports row -1. Messages are compared as substrings of the
    // first problem.
    QTest::newRow("a row missing")
        << Change([](Table& t) { t.removeAt(147); }) << -1 << "has 147 rows, expected 148";
    // After the swap, row 10 holds ID 12, and the fault is reported at the first row out of place.
    QTest::newRow("rows out of order")
        << Change([](Table& t) { std::swap(t[10], t[11]); }) << 10 << "ID 12 where item 11 belongs";
    // Item 1's five-point answers are copied into section 3, where format 4 is not used.
    QTest::newRow("five-point item in section 3")
        << Change([](Table& t) {
               t[110] = t[0];
               t[110].ID = 111;
           })
        << 110
        << "ANSWER2 \"Mostly True\" gives format 4 (five-point true/false), which section 3 "
           "does not use";
    QTest::newRow("numbered choice in section 1")
        << Change([](Table& t) { t[20].Answers[2] = "Maybe"; }) << 20
        << "ANSWER2 \"Maybe\" gives format 2 (numbered choice), which section 1 does not use";
    // An opposite pair from section 2 has five answers, more than section 4's four options allow.
    QTest::newRow("pair in section 4 exceeds its options") << Change([](Table& t) {
        t[140] = t[90];
        t[140].ID = 141;
    }) << 140 << "which section 4 does not use";
    // An answer of blanks only counts as empty when an answer is required there.
    QTest::newRow("answer left out")
        << Change([](Table& t) { t[30].Answers[4] = "  "; }) << 30
        << "ANSWER4 is empty, but format 4 (five-point true/false) has 5 answers";
    // A slot past the format's answer count that holds only a blank is reported as filled and
    // quoted as it stands.
    QTest::newRow("answer too many")
        << Change([](Table& t) { t[120].Answers[5] = " "; }) << 120
        << "ANSWER5 \" \" is filled, but format 3 (frequency) has only 4 answers";
    QTest::newRow("sound name left out")
        << Change([](Table& t) { t[100].ChoiceAudio[3] = QString(); }) << 100
        << "ChoiceAudio3 is empty, but ANSWER3 is an answer";
    QTest::newRow("sound name too many")
        << Change([](Table& t) { t[136].ChoiceAudio[5] = "A_extra"; }) << 136
        << "ChoiceAudio5 \"A_extra\" is filled, but ANSWER5 is not an answer";
    QTest::newRow("question without text")
        << Change([](Table& t) { t[60].TestQuestion = ""; }) << 60 << "TestQuestion is empty";
    QTest::newRow("question without sound")
        << Change([](Table& t) { t[61].QuestionAudio = QString(); }) << 61
        << "QuestionAudio is empty";
    // "A_mt" already stands for "Mostly True" at item 1. The report names that first use and the
    // new text it is given here.
    QTest::newRow("one sound name for two texts")
        << Change([](Table& t) { t[140].ChoiceAudio[2] = "A_mt"; }) << 140
        << "ChoiceAudio2 \"A_mt\" is the recording of \"Mostly True\" (item 1, ChoiceAudio2) but "
           "here stands for \"Choice 2 of 141\"";
    // " t" is trimmed and compared without regard to case, so it is the True sound; it is quoted
    // trimmed.
    QTest::newRow("T stands for True in any case")
        << Change([](Table& t) { t[2].ChoiceAudio[4] = " t"; }) << 2
        << "ChoiceAudio4 \"t\" is the recording of \"True\"";
    // Question sound names count too: "Q001" belongs to item 1's question.
    QTest::newRow("question sound reused for an answer")
        << Change([](Table& t) { t[3].ChoiceAudio[2] = "Q001"; }) << 3
        << "is the recording of \"Question 1\" (item 1, QuestionAudio)";
}

void TestItemBank::checkFindsFault()
{
    QFETCH(std::function<void(Table&)>, change);
    QFETCH(int, row);
    QFETCH(QString, message);

    Table table = validTable();
    change(table);
    const QVector<ItemProblem> problems = CheckQuestionTable(table, table, kBounds, kOptions);
    QVERIFY(!problems.isEmpty());
    const ItemProblem& first = problems.first();
    QCOMPARE(first.row, row);
    if (row >= 0)
        QCOMPARE(first.id, table[row].ID);
    QVERIFY2(first.text.contains(message), qPrintable(first.text));
}

void TestItemBank::checkTakesFormatsFromEnglish()
{
    const Table english = validTable();
    // Prefixing every filled answer keeps all answer slots filled but hides the format words from
    // ItemFormat.
    Table spanish = english;
    for (Question& q : spanish) {
        for (int k = 1; k <= 5; ++k) {
            if (!q.Answers[k].isEmpty())
                q.Answers[k] = QStringLiteral("Respuesta ") + q.Answers[k];
        }
    }
    // Translated answers no longer tell the format; the English row does.
    QVERIFY(CheckQuestionTable(spanish, english, kBounds, kOptions).isEmpty());

    // Item 86 is in section 2. Its English row gives format 5 with five answers, so the emptied
    // slot is the one problem reported.
    spanish[85].Answers[5] = QString();
    const QVector<ItemProblem> problems = CheckQuestionTable(spanish, english, kBounds, kOptions);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].row, 85);
    QVERIFY2(
        problems[0].text.contains("ANSWER5 is empty, but format 5 (opposite pair) has 5 answers"),
        qPrintable(problems[0].text));
}

QTEST_GUILESS_MAIN(TestItemBank)
#include "test_itembank.moc"
