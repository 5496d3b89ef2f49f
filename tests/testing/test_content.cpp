// Checks what the program folder ships for the test administration: the
// item bank, the recorded voice and the demo data disk. A failure names
// the file, the item or record and what is wrong.
#include "clients/ClientRecord.h"
#include "scoring/ScoringTables.h"
#include "testing/ItemBank.h"
#include "testing/ItemBankCheck.h"
#include "testing/ItemFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

namespace {

const std::array<int, 5> kBounds{0, 79, 105, 134, 148};
const std::array<int, 5> kOptions{0, 5, 5, 4, 4};

const QString kProgram = QStringLiteral(CORVANE_PROGRAM_DIR);
const QString kItemBank = kProgram + QStringLiteral("/CORVANE32.MDB");

const char* const kNonDeviant =
    "1155115511555115551555155115555155551555155515551511151151115515111515151111511151155155515155"
    "155515151154414111444114114141441441141444441444444444";

// Maps an item number to its section by the first upper bound in kBounds it does not exceed, so
// section 1 is items 1-79, 2 is 80-105, 3 is 106-134 and 4 is 135-148. Item 106 passes 79 and 105
// and stops at 134, giving 3. Numbers above 148 give 0, which indexes the zero entry of kOptions;
// numbers below 1 fall into section 1.
int sectionOf(int item)
{
    for (int k = 1; k <= 4; ++k) {
        if (item <= kBounds[k])
            return k;
    }
    return 0;
}

QString where(const QString& language, int item)
{
    // The two-argument arg fills %1 and %2 together, then the next arg fills %3 with the item
    // number; the result is a prefix that callers append the fault text to.
    return QStringLiteral("%1, table %2, item %3: ").arg(kItemBank, language).arg(item);
}

} // namespace

// Each slot reads the two question tables that initTestCase loads once, so every check runs
// against the same copy of the item bank that ships in the program folder.
class TestContent : public QObject
{
    Q_OBJECT

private slots:
    // Opening the bank must succeed and list exactly English then Spanish; if either table cannot
    // be read, the whole run stops here rather than failing every later slot.
    void initTestCase();
    void bothLanguagesFollowTheTableLayout();
    void sectionsUseTheirFormats();
    void itemsTheReportsReadByNumber_data();
    void itemsTheReportsReadByNumber();
    void recencyItemsAskAboutNow();
    void everyNamedRecordingExists_data();
    void everyNamedRecordingExists();
    void demoDiskClients();

private:
    // Held in stored order; later slots find an item as at(ID - 1), which is only sound because
    // bothLanguagesFollowTheTableLayout checks that each ID equals its place.
    QVector<Question> m_english;
    QVector<Question> m_spanish;
};

void TestContent::initTestCase()
{
    ItemBank bank;
    const Status opened = bank.open(kItemBank);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QCOMPARE(bank.languages(), QStringList({"English", "Spanish"}));
    Status status = bank.readQuestions(QStringLiteral("English"), &m_english);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    status = bank.readQuestions(QStringLiteral("Spanish"), &m_spanish);
    QVERIFY2(status.ok(), qPrintable(status.message()));
}

void TestContent::bothLanguagesFollowTheTableLayout()
{
    // Faults are gathered over both tables and reported in one message, so a single run lists
    // every bad item instead of stopping at the first.
    QStringList faults;
    for (const auto& [language, table] : {std::pair{QStringLiteral("English"), &m_english},
                                          std::pair{QStringLiteral("Spanish"), &m_spanish}}) {
        QCOMPARE(table->size(), 148);
        // The English table is passed as the second argument for both languages, with the section
        // bounds and the per-section answer limits.
        for (const ItemProblem& p : CheckQuestionTable(*table, m_english, kBounds, kOptions))
            faults << where(language, p.id) + p.text;
        for (int i = 0; i < table->size(); ++i) {
            // IDs must run 1..148 in order; a gap or swap is reported with the place it was found
            // in.
            if ((*table)[i].ID != i + 1)
                faults << where(language, (*table)[i].ID) +
                              QStringLiteral("stored in place %1").arg(i + 1);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestContent::sectionsUseTheirFormats()
{
    // Section 1 is five-point with a few True/False and Yes/No items; the
    // other sections hold one format each.
    int twoAnswerItems = 0;
    for (const Question& q : m_english) {
        // The format of an item is read from its second answer, both here and in the later checks
        // that follow.
        const int format = ItemFormat(q.Answers[2]);
        const int section = sectionOf(q.ID);
        // No item may offer more answers than its section allows, for example at most 4 in
        // sections 3 and 4.
        QVERIFY2(AnswerCount(format) <= kOptions[section], qPrintable(where("English", q.ID)));
        if (section == 1 && format != AnswerFormat::FivePoint) {
            QVERIFY2(format == AnswerFormat::TrueFalse || format == AnswerFormat::YesNo,
                     qPrintable(where("English", q.ID) + q.Answers[2]));
            ++twoAnswerItems;
        }
        // Indexed by section; the -1 entries for sections 0 and 1 are never compared, because only
        // sections above 1 are held to one format.
        const int expected[] = {-1, -1, AnswerFormat::BipolarPair, AnswerFormat::Frequency,
                                AnswerFormat::NumberedChoice};
        if (section > 1)
            QVERIFY2(format == expected[section],
                     qPrintable(where("English", q.ID) + QStringLiteral("format %1").arg(format)));
    }
    QVERIFY2(twoAnswerItems <= 8, "section 1 is meant to be mostly five-point items");

    // The instruction screens name the answers of sections 1 and 3.
    const QStringList five{"True", "Mostly True", "Can't Decide", "Mostly False", "False"};
    const QStringList frequency{"Rare or Never", "Sometimes", "Often", "Very Often"};
    for (const Question& q : m_english) {
        QStringList answers;
        // Answers are stored from index 1, so only the first AnswerCount of them are compared and
        // any slots past that are ignored.
        for (int k = 1; k <= AnswerCount(ItemFormat(q.Answers[2])); ++k)
            answers << q.Answers[k];
        if (ItemFormat(q.Answers[2]) == AnswerFormat::FivePoint)
            QCOMPARE(answers, five);
        if (sectionOf(q.ID) == 3)
            QCOMPARE(answers, frequency);
        if (sectionOf(q.ID) == 2) {
            // "First - Second": Very Often First .. Very Often Second; an
            // article opening a term is written small after "Often", as in
            // a sentence ("Very Often a burden to others").
            QStringList terms = q.TestQuestion.split(QStringLiteral(" - "));
            QCOMPARE(terms.size(), 2);
            for (QString& term : terms) {
                if (term.startsWith(QLatin1String("A ")))
                    term[0] = QLatin1Char('a');
            }
            QCOMPARE(answers,
                     QStringList({"Very Often " + terms[0], "Often " + terms[0], "Can't Decide",
                                  "Often " + terms[1], "Very Often " + terms[1]}));
        }
    }

    // The Spanish answers say the same things in one way throughout: the
    // words of section 3 in section 2 too, and each term in small letters
    // as in a sentence.
    const QStringList fiveEs{"Cierto", "Mayormente cierto", "No sé", "Mayormente falso", "Falso"};
    const QStringList frequencyEs{"Rara vez o nunca", "A veces", "Seguido", "Muy seguido"};
    // Lowers only the first character of a term, so "Feliz" becomes "feliz" and the rest of the
    // term is left as it is.
    const auto inSentence = [](QString term) { return term.replace(0, 1, term.left(1).toLower()); };
    for (const Question& q : m_spanish) {
        // Spanish items take their format from the English item of the same number, so both
        // languages must agree in format for these comparisons to apply.
        const int format = ItemFormat(m_english.at(q.ID - 1).Answers[2]);
        QStringList answers;
        for (int k = 1; k <= AnswerCount(format); ++k)
            answers << q.Answers[k];
        if (format == AnswerFormat::FivePoint)
            QCOMPARE(answers, fiveEs);
        if (sectionOf(q.ID) == 3)
            QCOMPARE(answers, frequencyEs);
        if (sectionOf(q.ID) == 2) {
            const QStringList terms = q.TestQuestion.split(QStringLiteral(" - "));
            QCOMPARE(terms.size(), 2);
            // Section 2 in Spanish reuses the section 3 words: "Muy seguido" and "Seguido" before
            // each term, with "No sé" in the middle, mirroring the English five-answer order.
            QCOMPARE(answers, QStringList({frequencyEs[3] + ' ' + inSentence(terms[0]),
                                           frequencyEs[2] + ' ' + inSentence(terms[0]), fiveEs[2],
                                           frequencyEs[2] + ' ' + inSentence(terms[1]),
                                           frequencyEs[3] + ' ' + inSentence(terms[1])}));
        }
    }
}

void TestContent::itemsTheReportsReadByNumber_data()
{
    // Each row names an item the reports look up by number and what it must still contain there,
    // so renumbering the bank breaks a row.
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("words");   // in the English wording
    QTest::addColumn<QStringList>("answers"); // English answers in order; empty: any

    const int five = AnswerFormat::FivePoint;
    const int frequency = AnswerFormat::Frequency;
    const int choice = AnswerFormat::NumberedChoice;
    QTest::newRow("11 recovering from drugs")
        << 11 << five << QStringList{"recovery", "drug"} << QStringList();
    QTest::newRow("15 alcohol use is mild")
        << 15 << five << QStringList{"alcohol use is mild"} << QStringList();
    QTest::newRow("22 Cocaine Anonymous")
        << 22 << five << QStringList{"Cocaine Anonymous"} << QStringList();
    QTest::newRow("30 hurting or killing oneself")
        << 30 << five << QStringList{"last 30 days", "hurting or killing myself"} << QStringList();
    QTest::newRow("61 recovering drinker")
        << 61 << five << QStringList{"recovering drinker"} << QStringList();
    QTest::newRow("64 attends AA")
        << 64 << five << QStringList{"Alcoholics Anonymous"} << QStringList();
    QTest::newRow("69 staff can help")
        << 69 << five << QStringList{"staff", "can help me"} << QStringList();
    QTest::newRow("74 drug use is mild")
        << 74 << five << QStringList{"drug use is mild"} << QStringList();
    QTest::newRow("79 talking with staff helps")
        << 79 << five << QStringList{"Talking with staff helps"} << QStringList();
    QTest::newRow("107 hope, rarely a warning")
        << 107 << frequency << QStringList{"hopeful"} << QStringList();
    QTest::newRow("111 distress") << 111 << frequency << QStringList{"sad"} << QStringList();
    QTest::newRow("119 self-harm, very often a warning")
        << 119 << frequency << QStringList{"hurting myself"} << QStringList();
    QTest::newRow("125 life worth living")
        << 125 << frequency << QStringList{"worth living"} << QStringList();
    // The numbered-choice rows also fix the order of answers, since position in this list is
    // compared with Answers[1] onward.
    const QStringList levels{"High", "Moderate", "Mild", "None"};
    QTest::newRow("136 drug use") << 136 << choice << QStringList{"drug use"} << levels;
    QTest::newRow("137 drinking") << 137 << choice << QStringList{"drinking"} << levels;
    QTest::newRow("138 suicidal or homicidal, 4 none")
        << 138 << choice << QStringList{"killing yourself", "hurting someone"}
        << QStringList{"Many times", "A few times", "Once", "Never"};
    // The comparison report counts a lower answer to these as better; a
    // client who has had no counseling, or has only just begun the program,
    // must find the last answer his own.
    const QStringList helped{"A great deal", "Quite a bit", "A little",
                             "Not at all, or I have had none"};
    QTest::newRow("142 alcohol counseling")
        << 142 << choice << QStringList{"alcohol counseling"} << helped;
    QTest::newRow("143 drug counseling")
        << 143 << choice << QStringList{"drug counseling"} << helped;
    QTest::newRow("147 counseling in the last 30 days")
        << 147 << choice << QStringList{"last 30 days", "counseling"}
        << QStringList{"Nine or more", "Four to eight", "One to three", "No sessions"};
    QTest::newRow("148 program effectiveness")
        << 148 << choice << QStringList{"program"}
        << QStringList{"A great deal", "Quite a bit", "A little",
                       "Not at all, or I have just started"};
}

void TestContent::itemsTheReportsReadByNumber()
{
    QFETCH(int, item);
    QFETCH(int, format);
    QFETCH(QStringList, words);
    QFETCH(QStringList, answers);

    // The row is located by place, and the ID comparison confirms the place still holds that item.
    const Question& q = m_english.at(item - 1);
    QCOMPARE(q.ID, item);
    QCOMPARE(ItemFormat(q.Answers[2]), format);
    // Each expected phrase need only appear somewhere in the question, ignoring case.
    for (const QString& word : words)
        QVERIFY2(q.TestQuestion.contains(word, Qt::CaseInsensitive),
                 qPrintable(where("English", item) + q.TestQuestion));
    // An empty answers list skips this loop, leaving any answer wording accepted.
    for (int k = 0; k < answers.size(); ++k)
        QCOMPARE(q.Answers[k + 1], answers[k]);
}

// The recency measures are printed as "last 30 days": every item they
// count must ask about now or about the last 30 days, in both languages,
// or a client sober for years is reported as drinking last month.
void TestContent::recencyItemsAskAboutNow()
{
    ScoringTables tables;
    // Loads the scoring tables from the program folder; the three recency lists give the item
    // numbers whose questions are checked below.
    const Status loaded = LoadScoringTables(kProgram, &tables);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    const QRegularExpression pastEnglish(QStringLiteral("\\b(have|has|had|was|were|did|ever)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Unicode properties make the word boundaries treat accented letters as letters, so "había" is
    // matched as one word; "alguna vez" is matched as a phrase.
    const QRegularExpression pastSpanish(
        QStringLiteral("\\b(he|ha|has|han|había|fue|fui|alguna vez)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);

    QStringList faults;
    for (const QVector<int>* list :
         {&tables.AlcoholRecencyItems, &tables.DrugRecencyItems, &tables.DangerRecencyItems}) {
        for (const int item : *list) {
            const QString& english = m_english.at(item - 1).TestQuestion;
            const QString& spanish = m_spanish.at(item - 1).TestQuestion;
            // An item counts as month-framed only by the English phrase; the Spanish phrase must
            // be present exactly when the English one is.
            const bool month =
                english.contains(QStringLiteral("last 30 days"), Qt::CaseInsensitive);
            if (month != spanish.contains(QStringLiteral("últimos 30 días"), Qt::CaseInsensitive))
                faults << where(QStringLiteral("Spanish"), item) +
                              QStringLiteral("the two languages differ in the time frame");
            // Past-tense words are only a fault outside a month frame: "Have you had a drink in
            // the last 30 days" passes, "Have you ever had a drink" is reported.
            if (!month && english.contains(pastEnglish))
                faults << where(QStringLiteral("English"), item) + english;
            if (!month && spanish.contains(pastSpanish))
                faults << where(QStringLiteral("Spanish"), item) + spanish;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestContent::everyNamedRecordingExists_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Spanish") << "Spanish";
}

void TestContent::everyNamedRecordingExists()
{
    QFETCH(QString, language);
    const QVector<Question>& table = language == QLatin1String("English") ? m_english : m_spanish;
    // Builds the recording folder for this language from the program folder; every file name below
    // is appended to it directly.
    const QString folder = ItemBank::SoundFolder(QStringLiteral("c:"), language, kProgram);

    // The instruction files Inst0-Inst4 are entered with item 0. A question recording is stored
    // with insert, which replaces any earlier item for the same name; choice recordings are
    // entered only when the name is not yet present.
    QMap<QString, int> named; // file -> first item naming it (0: instructions)
    for (int k = 0; k <= 4; ++k)
        named.insert(QStringLiteral("Inst%1.wav").arg(k), 0);
    for (const Question& q : table) {
        named.insert(ItemBank::SoundFileName(q.QuestionAudio), q.ID);
        for (int k = 1; k <= 5; ++k) {
            const QString file = ItemBank::SoundFileName(q.ChoiceAudio[k]);
            // A choice with no recording yields the bare name ".wav", which is skipped rather than
            // looked up.
            if (file != QLatin1String(".wav") && !named.contains(file))
                named.insert(file, q.ID);
        }
    }
    // These two names must appear among the choice recordings, so the five-point and Yes/No answer
    // sets are read aloud.
    QVERIFY(named.contains(QStringLiteral("True.wav")));
    QVERIFY(named.contains(QStringLiteral("No.wav")));

    QStringList faults;
    // QMap iterates in key order, so the fault list comes out sorted by file name.
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QString path = folder + it.key();
        QFile file(path);
        // A rendered wave file: a RIFF/WAVE header and more than a moment
        // of speech at 22 kHz.
        if (!file.open(QIODevice::ReadOnly)) {
            faults << QStringLiteral("%1 (item %2): missing").arg(path).arg(it.value());
            continue;
        }
        const QByteArray head = file.read(12);
        // The first 12 bytes must hold "RIFF" at offset 0 and "WAVE" at offset 8; files under 8000
        // bytes are reported as too short to be speech.
        if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE" || file.size() < 8000)
            faults << QStringLiteral("%1 (item %2): not a wave recording of speech (%3 bytes)")
                          .arg(path)
                          .arg(it.value())
                          .arg(file.size());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestContent::demoDiskClients()
{
    const QString disk = QStringLiteral(CORVANE_SOURCE_DIR "/content/disks/demo-pretest");
    QFile type(disk + QStringLiteral("/TID"));
    QVERIFY(type.open(QIODevice::ReadOnly));
    // The disk's type file must begin with the line "pretest", ignoring surrounding whitespace.
    QCOMPARE(type.readLine().trimmed(), QByteArray("pretest"));

    QFile clients(disk + QStringLiteral("/CVNPRE.DAT"));
    QVERIFY(clients.open(QIODevice::ReadOnly));
    const QByteArray bytes = clients.readAll();
    // The data file must hold exactly five fixed-size records with no trailing bytes, so each
    // record can be sliced by its number.
    QCOMPARE(bytes.size(), 5 * ClientRecord::Size);

    QSet<QString> patterns;
    for (int n = 1; n <= 5; ++n) {
        const ClientRecord record =
            ClientRecord::fromBytes(bytes.mid((n - 1) * ClientRecord::Size, ClientRecord::Size));
        const QString who = QStringLiteral("%1/CVNPRE.DAT, record %2 (%3): ")
                                .arg(disk)
                                .arg(n)
                                .arg(record.Name.str().trimmed());
        QCOMPARE(record.TAdmin.str(), QStringLiteral("1"));
        QVERIFY2(QDate::fromString(record.TodayDate.str(), QStringLiteral("MM/dd/yyyy")).isValid(),
                 qPrintable(who + record.TodayDate.str()));
        // Norms exist for sexes 1-2 and ethnic groups 1-3.
        QVERIFY2(record.Gender == QLatin1String("1") || record.Gender == QLatin1String("2"),
                 qPrintable(who));
        // Accepts a race code listed in "123".
        QVERIFY2(QStringLiteral("123").contains(record.Race.str()), qPrintable(who));

        const QString answers = record.Answers.str();
        patterns.insert(answers);
        for (int item = 1; item <= 148; ++item) {
            // Each answer is one digit; digitValue gives -1 for a non-digit, which fails the range
            // check, while 0 up to the item's answer count is accepted.
            const int answer = answers[item - 1].digitValue();
            const int count = AnswerCount(ItemFormat(m_english[item - 1].Answers[2]));
            QVERIFY2(answer >= 0 && answer <= count,
                     qPrintable(who + QStringLiteral("item %1 answered %2 of %3")
                                          .arg(item)
                                          .arg(answers[item - 1])
                                          .arg(count)));
        }
        // The first record is a fixed reference client whose name, number and full answer string
        // must match exactly.
        if (n == 1) {
            QCOMPARE(record.Name.str().trimmed(), QStringLiteral("Nondeviant Test 1"));
            QCOMPARE(record.SSN.str(), QStringLiteral("00000000001"));
            QCOMPARE(answers, QString::fromLatin1(kNonDeviant));
        }
    }
    // The five answer strings must all differ, so no demo client duplicates another's pattern.
    QCOMPARE(patterns.size(), 5);
}

// Runs without a GUI application, since this file only reads files and tables.
QTEST_GUILESS_MAIN(TestContent)
#include "test_content.moc"
