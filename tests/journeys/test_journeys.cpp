#include "JourneySteps.h"
#include "clients/ClientDatabase.h"
#include "clients/TestJournal.h"
#include "core/TextCodec.h"
#include "scoring/ReportOutput.h"
#include "testing/AnswerGrids.h"
#include "testing/frmNewEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

namespace {

// The digit a paper sheet holds for an item whose grid has columns answers.
using Sheet = std::function<int(int item, int columns)>;

// The typist copies a paper sheet into the grids, row by row, and saves
// with Tab and Enter. Returns the answer string typed.
QString typeAnswerSheet(QDialog& dialog, const Sheet& sheet)
{
    const AnswerGrids& grids = static_cast<frmNewEntry&>(dialog).grids();
    QString typed(148, QLatin1Char('0'));
    int k = 0;
    for (int g = 0; g < grids.gridCount(); ++g) {
        const int columns = AnswerGrids::AnswerColumns(grids.format(g));
        for (int r = 1; r <= grids.rowCount(g); ++r, ++k) {
            const int digit = sheet(grids.item(g, r), columns);
            typed[grids.item(g, r) - 1] = QChar('0' + digit);
            QTest::keyClick(focused(), char('0' + digit));
        }
    }
    snap(dialog, "answergrids");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Return);
    return typed;
}

// Types text key by key, letters outside ASCII as the keyboard sends them.
void typeKeys(QWidget* control, const QString& text)
{
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(control, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The pretest of kPretestName taken on screen with these answers, saved
// whole: on the disk and in "ClientTable", with no pair record and no
// journal left behind.
void checkPretestSaved(Journey& j, const QString& answers)
{
    const QVector<ClientRecord> pretests =
        j.diskClients(j.pretestDisk, QStringLiteral("CVNPRE.DAT"));
    QCOMPARE(pretests.size(), 1);
    QCOMPARE(pretests[0].Name.trimmed(), kPretestName);
    QCOMPARE(pretests[0].SSN.trimmed(), kPretestId);
    QCOMPARE(pretests[0].TAdmin.str(), QStringLiteral("1"));
    QCOMPARE(pretests[0].Answers.str(), answers);
    QVector<ClientRecord> rows;
    QVERIFY(j.state->ClientDB.readAll(&rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Name.trimmed(), kPretestName);
    QCOMPARE(rows[0].SSN.trimmed(), kPretestId);
    QCOMPARE(rows[0].Answers.str(), answers);
    QCOMPARE(TestFolder::readFile(j.pretestDisk + QStringLiteral("/CVN.DAT")), QByteArray());
    QVERIFY(!QFile::exists(j.pretestDisk + QStringLiteral("/CVNTEST.JNL")));
}

// Runs the journey's child program over j's folder, with the extra
// environment and arguments, until it says `ready`, then kills it as a power
// cut would. Returns what went wrong; empty when it was killed there.
QString runChildAndKill(Journey& j, const QStringList& arguments,
                        const QList<QPair<QString, QString>>& variables, const QByteArray& ready)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CORVANE_JOURNEY_FOLDER"), j.root);
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    // Its own temporary files go with the journey's folder: killed, it
    // cannot remove them.
    QDir().mkpath(j.folder.file(QStringLiteral("tmp")));
    env.insert(QStringLiteral("TMPDIR"), j.folder.file(QStringLiteral("tmp")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(CORVANE_JOURNEY_CHILD), arguments);
    if (!child.waitForStarted(30000))
        return child.errorString();
    QByteArray said;
    while (!said.contains(ready) && child.waitForReadyRead(120000))
        said += child.readAll();
    if (!said.contains(ready))
        return QString::fromLocal8Bit(said);
    child.kill();
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("the child did not end as killed");
    return {};
}

} // namespace

class TestJourneys : public QObject
{
    Q_OBJECT

private slots:
    void pretestOnScreenThenPosttestComparisonPrinted();
    void pretestOnScreenInSpanishSaved();
    void paperEntryThenVerifyCorrectsTwoAnswers();
    void testCutShortIsTakenUpAfterARestart();
    void testLeftForLaterOutlastsTheNextTest();
    void testSaveKilledLosesNoPretest_data();
    void testSaveKilledLosesNoPretest();
    void diskMessagesAtStartUp();
    void diskMessagesInTheProgram();
    void longDataFolderIsFoundAfterARestart();
    void deleteNamesThenDatabaseListAndExport();
};

// From an empty pretest disk to a printed comparison: a client takes the
// pretest on screen, the disk is exchanged for a posttest disk, the same
// client's posttest is typed from paper, and the supervisor prints the
// posttest report with its comparison and explanation to PDF.
void TestJourneys::pretestOnScreenThenPosttestComparisonPrinted()
{
    Journey j;
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(j.start());
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(j.state->ClientCount, 0);

    // The pretest, on screen in English.
    expectNewPretestOnScreen(j);
    expectTestNotes(j.prompter, *j.state);
    j.runner.expect(QStringLiteral("frmPresentQA"), takeTestOnScreen);
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);

    const QString pretestAnswers = onScreenAnswers();
    checkPretestSaved(j, pretestAnswers);
    if (QTest::currentTestFailed())
        return;

    // The posttest disk, picked in the drive dialog.
    j.prompter.expect(QStringLiteral("A pretest data disk is in the selected drive."),
                      Prompter::Answer::Yes);
    j.runner.expect(QStringLiteral("frmDriveSelect"), [](QDialog& d) {
        pickByArrows(in<QListWidget>(d, QStringLiteral("drDrive")), QStringLiteral("posttest"));
    });
    pressOn(j.menuButton(3));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(j.state->DiskType, QStringLiteral("posttest"));
    QCOMPARE(j.menuButton(3)->text(), QStringLiteral("Switch to Pretest"));

    // The posttest, linked to the pretest and typed from paper.
    QString posttestAnswers;
    j.runner.expect(QStringLiteral("frmTypeTest"), [](QDialog& d) {
        pressOn(in(d, QStringLiteral("cmdPosttest")));
        auto* names = in<QListView>(d, QStringLiteral("lbNames"));
        QCOMPARE(names->model()->rowCount(), 1);
        names->setFocus(Qt::TabFocusReason);
        QTest::keyClick(names, Qt::Key_Home);
        QTest::keyClick(names, Qt::Key_Return);
        if (d.isVisible())
            pressOn(in(d, QStringLiteral("cmdNamesOK")));
    });
    j.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdMenuChoice1"))); });
    j.runner.expect(QStringLiteral("frmClientInfo"), [](QDialog& d) {
        QCOMPARE(in<QLineEdit>(d, QStringLiteral("txtName"))->text().trimmed(), kPretestName);
        pressOn(in(d, QStringLiteral("cmdMenuChoice0")));
    });
    j.runner.expect(QStringLiteral("frmNewEntry"), [&](QDialog& d) {
        posttestAnswers =
            typeAnswerSheet(d, [](int item, int columns) { return 1 + (item * 3) % columns; });
    });
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);

    const QVector<ClientRecord> posttests =
        j.diskClients(j.posttestDisk, QStringLiteral("CVNPOST.DAT"));
    QCOMPARE(posttests.size(), 1);
    QCOMPARE(posttests[0].SSN.trimmed(), kPretestId);
    QCOMPARE(posttests[0].TAdmin.str(), QStringLiteral("2"));
    QCOMPARE(posttests[0].Answers.str(), posttestAnswers);
    const QByteArray pairs = TestFolder::readFile(j.posttestDisk + QStringLiteral("/CVN.DAT"));
    QCOMPARE(pairs.size(), PairRecord::Size);
    QCOMPARE(pairs.right(148), posttestAnswers.toLatin1());
    QVector<ClientRecord> rows;
    QVERIFY(j.state->ClientDB.readAll(&rows));
    QCOMPARE(rows.size(), 1); // a posttest is not a pretest row

    // Supervisor Options, Reports: the current client's posttest report,
    // comparison and explanation, viewed and saved as PDF.
    const QString shots = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    const QString pdf = shots.isEmpty() ? j.folder.file(QStringLiteral("comparison.pdf"))
                                        : shots + QStringLiteral("/comparison.pdf");
    QString viewed;
    j.runner.expect(QStringLiteral("frmSupervisorOptions"), [](QDialog& d) {
        QCOMPARE(in<QTabWidget>(d, QStringLiteral("sstSupervisorOperations"))->currentIndex(), 0);
        for (const char* box : {"chkPostReport", "chkComparison", "chkCompPage"}) {
            auto* check = in<QCheckBox>(d, QLatin1String(box));
            if (!check->isChecked())
                pressOn(check, Qt::Key_Space);
            QVERIFY2(check->isChecked(), box);
        }
        snap(d, "supervisor");
        pressOn(in(d, QStringLiteral("cmdMenuChoice0")));
    });
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    j.runner.expect(QStringLiteral("frmViewReport"), [&](QDialog& d) {
        viewed = QString::fromLatin1(TestFolder::readFile(j.folder.file("REPORT.PRN")));
        answerNextFileDialog(pdf);
        pressOn(in(d, QStringLiteral("cmdSavePdf")));
        pressOn(in(d, QStringLiteral("cmdCancel")));
    });
    pressOn(j.menuButton(2));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QVERIFY(j.menu->findChild<QWidget*>(QStringLiteral("frMainMenu"))->isVisible());
    QVERIFY(!QFile::exists(j.folder.file(QStringLiteral("REPORT.PRN"))));

    // Alt+X: the program ends and lets go of the database.
    j.menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(j.menu.get()));
    QTest::keyClick(focused() ? focused() : j.menu.get(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(j.ended);

    QVERIFY(viewed.contains(kPretestName));
    const int pages = int(ReportPages(viewed).size());
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(60000));
        const QString out = QString::fromLatin1(info.readAllStandardOutput());
        const QRegularExpressionMatch sheets =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
        QVERIFY2(sheets.hasMatch(), qPrintable(out));
        QCOMPARE(sheets.captured(1).toInt(), pages);
    }

    // The report command writes the same text for the same client.
    QProcess command;
    command.start(j.folder.file(QStringLiteral("corvane-report")),
                  {QStringLiteral("--disk"), j.posttestDisk, QStringLiteral("--client"),
                   QStringLiteral("1"), QStringLiteral("--posttest-report"),
                   QStringLiteral("--comparison"), QStringLiteral("--pretest-id"), kPretestId,
                   QStringLiteral("--explanation")});
    QVERIFY(command.waitForFinished(60000));
    QCOMPARE(command.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(command.readAllStandardOutput()), viewed);

    // Who did what to the client, each once, the command's run included.
    const QString client = QLatin1Char(' ') + kPretestId;
    QCOMPARE(j.trail(),
             QStringList(
                 {QStringLiteral("program started"), QStringLiteral("client added") + client,
                  QStringLiteral("client added") + client, QStringLiteral("report viewed") + client,
                  QStringLiteral("report saved as PDF") + client,
                  QStringLiteral("report saved as PDF (outcome)") + client,
                  QStringLiteral("program ended"),
                  QStringLiteral("report written by corvane-report") + client}));
}

// A pretest given on screen in Spanish: the language chosen by its button
// reaches the test screen and its notes, and the keys pressed are saved as
// in English, on the disk and in the database, with no pair and no journal.
void TestJourneys::pretestOnScreenInSpanishSaved()
{
    Journey j;
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(j.start());
    VERIFY_PROMPTS(j.prompter);

    QString caption;
    expectNewPretestOnScreen(j, {}, kSpanish);
    expectTestNotes(j.prompter, *j.state, 1, 148, kSpanish);
    j.runner.expect(QStringLiteral("frmPresentQA"), [&](QDialog& d) {
        caption = d.windowTitle();
        takeTestOnScreen(d);
    });
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(caption, QStringLiteral("Presentación de preguntas"));

    checkPretestSaved(j, onScreenAnswers());
    QCOMPARE(j.trail(), QStringList({QStringLiteral("program started"),
                                     QStringLiteral("client added ") + kPretestId}));
}

// A Spanish-speaking client's pretest typed from a paper sheet with two
// slips, found and corrected by Verify Data's second entry.
void TestJourneys::paperEntryThenVerifyCorrectsTwoAnswers()
{
    const QString name = QStringLiteral("PEÑA LUZ");
    const QString id = QStringLiteral("777-00-1234");
    Journey j;
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(j.start());

    // The sheet as the client marked it, and the first typing with a slip
    // on items 7 and 90.
    QString truth;
    QString firstTyping;
    j.runner.expect(QStringLiteral("frmTypeTest"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdPretest"))); });
    j.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdMenuChoice1"))); });
    j.runner.expect(QStringLiteral("frmClientInfo"), [&](QDialog& d) {
        typeKeys(in(d, QStringLiteral("txtName")), name);
        QTest::keyClick(focused(), Qt::Key_Return);
        fillClientInformation(d, QString(), id);
    });
    j.runner.expect(QStringLiteral("frmNewEntry"), [&](QDialog& d) {
        truth = QString(148, QLatin1Char('0'));
        firstTyping = typeAnswerSheet(d, [&](int item, int columns) {
            const int marked = 1 + (item * 5) % columns;
            truth[item - 1] = QChar('0' + marked);
            return (item == 7 || item == 90) ? marked % columns + 1 : marked;
        });
    });
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(j.state->ClientCount, 1);
    QCOMPARE(j.state->Clients[1].Name.trimmed(), name);
    QCOMPARE(j.state->Clients[1].Answers.str(), firstTyping);
    QVERIFY(firstTyping != truth);

    // Verify Data: the sheet typed again, then the two differences.
    j.runner.expect(QStringLiteral("frmSupervisorOptions"), [](QDialog& d) {
        auto* tabs = in<QTabWidget>(d, QStringLiteral("sstSupervisorOperations"));
        tabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs, Qt::Key_V, Qt::AltModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        pressOn(in(d, QStringLiteral("cmdMenuChoice0")));
        if (d.isVisible())
            pressOn(in(d, QStringLiteral("cmdMenuChoice1")));
    });
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    QStringList corrected;
    j.runner.expect(QStringLiteral("frmVerify"), [&](QDialog& d) {
        in(d, QStringLiteral("txtCurQuestion"))->setFocus(Qt::TabFocusReason);
        for (QChar digit : truth)
            QTest::keyClick(focused(), digit.toLatin1());
        for (int item : {7, 90}) {
            corrected << in<QLabel>(d, QStringLiteral("lblCurQuestion"))->text();
            QTest::keyClick(focused(), truth[item - 1].toLatin1());
        }
    });
    j.prompter.expect(QStringLiteral("Data Correction needed."));
    j.prompter.expect(QStringLiteral("Data Verification complete."));
    pressOn(j.menuButton(2));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(corrected,
             (QStringList{QStringLiteral("Question #7"), QStringLiteral("Question #90")}));

    // The corrected answers everywhere the first ones were; the name kept
    // letter for letter.
    const QVector<ClientRecord> onDisk = j.diskClients(j.pretestDisk, QStringLiteral("CVNPRE.DAT"));
    QCOMPARE(onDisk.size(), 1);
    QCOMPARE(onDisk[0].Name.trimmed(), name);
    QCOMPARE(onDisk[0].Answers.str(), truth);
    QVector<ClientRecord> rows;
    QVERIFY(j.state->ClientDB.readAll(&rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Name.trimmed(), name);
    QCOMPARE(rows[0].Answers.str(), truth);
    QCOMPARE(j.trail(), QStringList({QStringLiteral("program started"),
                                     QStringLiteral("client added 777-00-1234"),
                                     QStringLiteral("verify data opened 777-00-1234"),
                                     QStringLiteral("answers changed 777-00-1234")}));
}

// The program killed in the middle of a client's test and started again:
// staff take the test up behind the secret code, the client answers the
// rest, and the disk and the database hold what an uninterrupted test
// leaves there.
void TestJourneys::testCutShortIsTakenUpAfterARestart()
{
    const int answeredBefore = 90; // past the end of the first part
    Journey j;
    const QString killed = runChildAndKill(
        j, {}, {{QStringLiteral("CORVANE_JOURNEY_ITEMS"), QString::number(answeredBefore)}},
        "answered " + QByteArray::number(answeredBefore) + '\n');
    QVERIFY2(killed.isEmpty(), qPrintable(killed));

    // What the killed program left: the answers so far in the journal,
    // nothing in the client file.
    const QString journalPath = j.pretestDisk + QStringLiteral("/CVNTEST.JNL");
    JournalContent journal;
    QString problem;
    QCOMPARE(TestJournal::Read(journalPath, &journal, &problem), TestJournal::ReadResult::Usable);
    QCOMPARE(journal.answeredCount(), answeredBefore);
    for (int item = 1; item <= answeredBefore; ++item)
        QCOMPARE(journal.AnswerCodes[item], onScreenAnswer(item));
    QCOMPARE(journal.record.Name.trimmed(), kPretestName);
    QCOMPARE(TestFolder::readFile(j.pretestDisk + QStringLiteral("/CVNPRE.DAT")), QByteArray());

    // Started again: the secret code, then the test taken up at the next
    // item and finished by the client.
    j.prompter.expect(QStringLiteral("A test on this data disk was cut short"));
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    j.prompter.expect(QStringLiteral("Client: %1, ID number %2 (English)\r%3 of 148 items "
                                     "answered; the next is item %4.")
                          .arg(kPretestName, kPretestId)
                          .arg(answeredBefore)
                          .arg(answeredBefore + 1),
                      Prompter::Answer::Yes,
                      [&] { expectTestNotes(j.prompter, *j.state, answeredBefore + 1, 148); });
    j.runner.expect(QStringLiteral("frmPresentQA"),
                    [&](QDialog& d) { answerOnScreen(d, answeredBefore + 1, 148); });
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    QVERIFY(j.start());
    VERIFY_PROMPTS(j.prompter);
    VERIFY_SCREENS(j.runner);

    checkPretestSaved(j, onScreenAnswers());
    // The killed run never said it ended; the second took the test up.
    QCOMPARE(j.trail(),
             QStringList({QStringLiteral("program started"), QStringLiteral("program started"),
                          QStringLiteral("test taken up ") + kPretestId,
                          QStringLiteral("client added ") + kPretestId}));
}

void TestJourneys::testSaveKilledLosesNoPretest_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("committed");
    QTest::newRow("disk written, not committed") << QStringLiteral("written") << false;
    QTest::newRow("committed") << QStringLiteral("committed") << true;
}

// The program killed while it saves a new pretest typed from paper: at each
// step the disk keeps the client and its pair record, and a pretest left
// without its row is offered at the next start, behind the secret code,
// and added.
void TestJourneys::testSaveKilledLosesNoPretest()
{
    QFETCH(QString, step);
    QFETCH(bool, committed);
    Journey j;
    const QString killed = runChildAndKill(j, {QStringLiteral("saveThenWaitToBeKilled")},
                                           {{QStringLiteral("CORVANE_JOURNEY_SAVE_STEP"), step}},
                                           "reached " + step.toLatin1() + '\n');
    QVERIFY2(killed.isEmpty(), qPrintable(killed));

    // What the killed program left on the disk: the client and its pair.
    const QVector<ClientRecord> onDisk = j.diskClients(j.pretestDisk, QStringLiteral("CVNPRE.DAT"));
    QCOMPARE(onDisk.size(), 1);
    QCOMPARE(onDisk[0].SSN.trimmed(), kPretestId);
    const QByteArray pairs = TestFolder::readFile(j.pretestDisk + QStringLiteral("/CVN.DAT"));
    QCOMPARE(pairs.size(), PairRecord::Size);
    QCOMPARE(pairs.right(148), QByteArray(148, '3'));

    // Started again: a pretest without its row is offered behind the code.
    if (!committed) {
        j.prompter.expect(QStringLiteral("1 pretest(s) on this data disk are not in this "
                                         "computer's pretest database"),
                          Prompter::Answer::Yes);
        j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
        j.prompter.expect(
            QStringLiteral("Client 1 on the disk: %1, ID number %2").arg(kPretestName, kPretestId),
            Prompter::Answer::Yes);
        j.prompter.expect(QStringLiteral("1 pretest(s) added to the pretest database."));
    }
    QVERIFY(j.start());
    VERIFY_PROMPTS(j.prompter);
    VERIFY_SCREENS(j.runner);
    QVector<ClientRecord> rows;
    QVERIFY(j.state->ClientDB.readAll(&rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].SSN.trimmed(), kPretestId);
    QCOMPARE(rows[0].Answers.str(), QString(148, QLatin1Char('3')));
    QCOMPARE(j.state->PretestCount, 1);
    QStringList trail{QStringLiteral("program started"),
                      QStringLiteral("client added ") + kPretestId,
                      QStringLiteral("program started")};
    if (!committed)
        trail << QStringLiteral("pretest row added ") + kPretestId;
    QCOMPARE(j.trail(), trail);
}

// A test cut short that staff leave for later: the next client's test on
// screen must not write over its journal.
void TestJourneys::testLeftForLaterOutlastsTheNextTest()
{
    Journey j;
    JournalContent cut;
    cut.clientFileName = QStringLiteral("CVNPRE.DAT");
    cut.language = QStringLiteral("Spanish");
    cut.record =
        TestFolder::sampleRecord(QStringLiteral("SOTO EVA"), QStringLiteral("999-00-1111"));
    for (int item = 1; item <= 3; ++item)
        cut.AnswerCodes[item] = item;
    const QString journalPath = j.pretestDisk + QStringLiteral("/CVNTEST.JNL");
    QVERIFY(TestJournal::Begin(journalPath, cut).ok());
    const QByteArray kept = TestFolder::readFile(journalPath);

    const auto decideLater = [&] {
        j.prompter.expect(QStringLiteral("A test on this data disk was cut short"));
        j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
        j.prompter.expect(QStringLiteral("Client: SOTO EVA"), Prompter::Answer::Cancel);
    };
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    decideLater();
    QVERIFY(j.start());
    VERIFY_PROMPTS(j.prompter);

    // Offered again before the next client, left for later again.
    decideLater();
    expectNewPretestOnScreen(j, QStringLiteral("A test cut short earlier is still kept on this "
                                               "data disk"));
    expectTestNotes(j.prompter, *j.state);
    j.runner.expect(QStringLiteral("frmPresentQA"), takeTestOnScreen);
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    pressOn(j.menuButton(1));
    VERIFY_PROMPTS(j.prompter);
    VERIFY_SCREENS(j.runner);

    QCOMPARE(TestFolder::readFile(journalPath), kept);
    const QVector<ClientRecord> pretests =
        j.diskClients(j.pretestDisk, QStringLiteral("CVNPRE.DAT"));
    QCOMPARE(pretests.size(), 1);
    QCOMPARE(pretests[0].Name.trimmed(), kPretestName);
    QCOMPARE(pretests[0].Answers.str(), onScreenAnswers());
}

// The messages the counsellor's guide explains in its table, as the program shows them when
// it starts on a disk in each state, and whether it goes on.
void TestJourneys::diskMessagesAtStartUp()
{
    using Answer = Prompter::Answer;
    struct Case
    {
        const char* name;
        std::function<void(Journey&)> arrange;
        QList<QPair<QString, Answer>> messages; // after the new pretest database's
        bool starts;
        int clients;
    };
    const auto records = [](int count) {
        QByteArray bytes;
        for (int n = 1; n <= count; ++n)
            bytes +=
                TestFolder::sampleRecord(QStringLiteral("CLIENT %1").arg(n), QString::number(n))
                    .toBytes();
        return bytes;
    };
    const auto clientFile = [](Journey& j) {
        return j.pretestDisk + QStringLiteral("/CVNPRE.DAT");
    };
    const QList<Case> cases{
        {"type file names no kind",
         [](Journey& j) { TestFolder::writeFile(j.pretestDisk + "/TID", "nothing\r\n"); },
         {{QStringLiteral("This is not a Corvane data disk. Aborting program."), Answer::Ok},
          {QStringLiteral("Drive select unsuccessful, would you like to try again?"), Answer::No}},
         false,
         0},
        // The next start must not stop for good, nor silently.
        {"type file without its client file",
         [](Journey& j) { TestFolder::writeFile(j.pretestDisk + "/TID", "posttest\r\n"); },
         {{QStringLiteral("The type file of this data disk says it is a posttest disk, but its "
                          "client file is missing:\r"),
           Answer::Ok},
          {QStringLiteral("Drive select unsuccessful, would you like to try again?"), Answer::No}},
         false,
         0},
        {"disk gone",
         [](Journey& j) { QDir(j.pretestDisk).removeRecursively(); },
         {{QStringLiteral("No test information found on drive "), Answer::No}},
         false,
         0},
        {"incomplete record",
         [&](Journey& j) { TestFolder::writeFile(clientFile(j), records(1) + "PART"); },
         {{QStringLiteral("The client file on this data disk ends with an incomplete record, "
                          "which was not loaded."),
           Answer::Ok},
          // A new pretest database holds none of the disk's pretests.
          {QStringLiteral("1 pretest(s) on this data disk are not in"), Answer::Cancel}},
         true,
         1},
        {"more records than a disk takes",
         [&](Journey& j) { TestFolder::writeFile(clientFile(j), records(52)); },
         {{QStringLiteral("The client file holds 52 records; only the first 51 can be used, and "
                          "no new client can be added to this disk."),
           Answer::Ok},
          {QStringLiteral("51 pretest(s) on this data disk are not in"), Answer::Cancel}},
         true,
         51},
    };
    for (const Case& c : cases) {
        Journey j;
        c.arrange(j);
        j.prompter.expect(QStringLiteral("No pretest database was found"));
        for (const auto& message : c.messages)
            j.prompter.expect(message.first, message.second);
        QVERIFY2(j.start() == c.starts, c.name);
        QVERIFY2(j.prompter.done(),
                 qPrintable(QLatin1String(c.name) + QStringLiteral(": ") + j.prompter.report()));
        if (c.starts)
            QVERIFY2(j.state->ClientCount == c.clients, c.name);
    }

    // A disk that cannot be written: OK tries again; Cancel goes on with the
    // disk as it is, its clients loaded.
    Journey j;
    ReadOnlyFolder readOnly(j.pretestDisk);
    if (!readOnly.isActive())
        QSKIP("no way to make a folder unwritable here");
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    j.prompter.expect(QStringLiteral("Data disk write protected!\r\rSet the data disk to writable "
                                     "and replace in drive."),
                      Answer::Ok);
    j.prompter.expect(QStringLiteral("Data disk write protected!"), Answer::Cancel);
    const bool started = j.start();
    VERIFY_PROMPTS(j.prompter);
    QVERIFY(started);
    QCOMPARE(j.state->DiskType, QStringLiteral("pretest"));
}

// The messages about the disk met while the program runs: a new client's
// test type that does not match the disk, and a folder picked that is no
// data disk.
void TestJourneys::diskMessagesInTheProgram()
{
    Journey j;
    QDir().mkpath(j.root + QStringLiteral("/disks/broken"));
    TestFolder::writeFile(j.root + QStringLiteral("/disks/broken/TID"), "nothing\r\n");
    TestFolder::writeFile(j.root + QStringLiteral("/cvntest.ini"),
                          "[Path]\r\nFilePath=disks/posttest\r\nNetPath=c:\r\n");
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(j.start());
    QCOMPARE(j.state->DiskType, QStringLiteral("posttest"));

    j.runner.expect(QStringLiteral("frmTypeTest"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdPretest"))); });
    j.prompter.expect(QStringLiteral("A posttest data disk is in drive A. Please insert a pretest "
                                     "disk."),
                      Prompter::Answer::Cancel);
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);

    // A folder picked that is no data disk: the program says it aborts,
    // but asks again and, told not to, goes back to the disk it had.
    const auto exactly = [&](int fromEnd, const QString& text) {
        const QList<Prompter::Message>& asked = j.prompter.asked();
        QVERIFY(asked.size() >= fromEnd);
        QCOMPARE(asked[asked.size() - fromEnd].text, text);
    };
    j.prompter.expect(QStringLiteral("A posttest data disk is in the selected drive. Would you "
                                     "like to select a different drive?"),
                      Prompter::Answer::Yes);
    j.runner.expect(QStringLiteral("frmDriveSelect"), [](QDialog& d) {
        pickByArrows(in<QListWidget>(d, QStringLiteral("drDrive")), QStringLiteral("broken"));
    });
    j.prompter.expect(QStringLiteral("This is not a Corvane data disk. Aborting program."));
    j.prompter.expect(QStringLiteral("Drive select unsuccessful, would you like to try again?"),
                      Prompter::Answer::No);
    pressOn(j.menuButton(3));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(j.state->DiskType, QStringLiteral("posttest"));
    QVERIFY(!j.ended);

    // The disk in use exchanged for no data disk while the question is
    // open, and No to look again: neither it nor the one before can be
    // loaded, and the program ends.
    j.prompter.expect(
        QStringLiteral("A posttest data disk is in the selected drive."), Prompter::Answer::No,
        [&] { TestFolder::writeFile(j.posttestDisk + QStringLiteral("/TID"), "nothing\r\n"); });
    j.prompter.expect(QStringLiteral("This is not a Corvane data disk."));
    j.runner.expect(QStringLiteral("frmDriveSelect"), [](QDialog& d) {
        pickByArrows(in<QListWidget>(d, QStringLiteral("drDrive")), QStringLiteral("broken"));
    });
    j.prompter.expect(QStringLiteral("This is not a Corvane data disk. Aborting program."));
    j.prompter.expect(QStringLiteral("Drive select unsuccessful, would you like to try again?"),
                      Prompter::Answer::No);
    j.prompter.expect(QStringLiteral("This is not a Corvane data disk. Aborting program."));
    j.prompter.expect(QStringLiteral("Reload of original data disk failed, aborting Program"));
    pressOn(j.menuButton(3));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    exactly(5, QStringLiteral("This is not a Corvane data disk."));
    QTRY_VERIFY(j.ended);

    // A new client's test on a disk whose type file was changed, since
    // start-up, to name neither kind.
    Journey k;
    k.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(k.start());
    TestFolder::writeFile(k.pretestDisk + QStringLiteral("/TID"), "nothing\r\n");
    k.runner.expect(QStringLiteral("frmTypeTest"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdPretest"))); });
    k.prompter.expect(QStringLiteral("The disk in the selected drive is not a Corvane data disk. "
                                     "Please insert a pretest disk."),
                      Prompter::Answer::Cancel);
    pressOn(k.menuButton(1));
    VERIFY_SCREENS(k.runner);
    VERIFY_PROMPTS(k.prompter);
}

// A group's disk in a folder whose name is longer than the settings of the
// old design could keep: chosen from the menu, saved, and found again at
// the next start. Its name cut short names another group's disk.
void TestJourneys::longDataFolderIsFoundAfterARestart()
{
    Journey j;
    const QString name = QStringLiteral("intake-cohort-2026-march-tuesday-evening-group-01b");
    QVERIFY(name.size() + 6 >= 50); // "disks/" and the name
    const QString disk = j.folder.makeDisk(QStringLiteral("disks/") + name, "pretest");
    // What a cut to 49 characters would open.
    j.folder.makeDisk(QStringLiteral("disks/") + name.left(43), "posttest");
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(j.start());
    j.runner.expect(QStringLiteral("frmDriveSelect"), [&](QDialog& d) {
        pickByArrows(in<QListWidget>(d, QStringLiteral("drDrive")), name);
    });
    j.menu->findChild<QAction*>(QStringLiteral("mnuDriveSelect"))->trigger();
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(QDir(j.state->DataFolder).canonicalPath(), QDir(disk).canonicalPath());
    const QString saved = Settings(j.root).GetINIFilePath();
    QVERIFY2(saved.size() >= 50 && saved.endsWith(name), qPrintable(saved));

    // The next start opens the same disk, not the one its name cut short names.
    j.menu.reset();
    j.state->ClientDB.close();
    QVERIFY(j.start());
    VERIFY_PROMPTS(j.prompter);
    QCOMPARE(QDir(j.state->DataFolder).canonicalPath(), QDir(disk).canonicalPath());
    QCOMPARE(j.state->DiskType, QStringLiteral("pretest"));
}

// Disks handed on after Delete Names, and the pretest database's list and
// export: no file on the disks names a client, not even a test cut short;
// the pretest database keeps its names until the supervisor deletes the
// client from it, and then neither its list nor its export names anyone.
void TestJourneys::deleteNamesThenDatabaseListAndExport()
{
    const QString name = QStringLiteral("PEÑA LUZ");
    const QString waiting = QStringLiteral("SOTO EVA"); // a test cut short on the pretest disk
    Journey j;
    j.prompter.expect(QStringLiteral("No pretest database was found"));
    QVERIFY(j.start());
    j.runner.expect(QStringLiteral("frmTypeTest"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdPretest"))); });
    j.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdMenuChoice1"))); });
    j.runner.expect(QStringLiteral("frmClientInfo"), [&](QDialog& d) {
        typeKeys(in(d, QStringLiteral("txtName")), name);
        QTest::keyClick(focused(), Qt::Key_Return);
        fillClientInformation(d, QString(), QStringLiteral("888-00-4321"));
    });
    j.runner.expect(QStringLiteral("frmNewEntry"), [](QDialog& d) {
        typeAnswerSheet(d, [](int item, int columns) { return 1 + item % columns; });
    });
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);

    const auto switchDisk = [&](const char* from, const char* to) {
        j.prompter.expect(
            QStringLiteral("A %1 data disk is in the selected drive.").arg(QLatin1String(from)),
            Prompter::Answer::Yes);
        j.runner.expect(QStringLiteral("frmDriveSelect"), [to](QDialog& d) {
            pickByArrows(in<QListWidget>(d, QStringLiteral("drDrive")), QLatin1String(to));
        });
        pressOn(j.menuButton(3));
        VERIFY_SCREENS(j.runner);
        VERIFY_PROMPTS(j.prompter);
        QCOMPARE(j.state->DiskType, QLatin1String(to));
    };
    const auto supervisorTab = [](QDialog& d, Qt::Key mnemonic, int index) {
        auto* tabs = in<QTabWidget>(d, QStringLiteral("sstSupervisorOperations"));
        tabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs, mnemonic, Qt::AltModifier);
        QCOMPARE(tabs->currentIndex(), index);
    };
    const auto deleteNames = [&] {
        j.runner.expect(QStringLiteral("frmSupervisorOptions"), [&](QDialog& d) {
            supervisorTab(d, Qt::Key_D, 2);
            pressOn(in(d, QStringLiteral("cmdMenuChoice0")));
        });
        j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
        j.prompter.expect(QStringLiteral("Are you SURE you want to do this?"),
                          Prompter::Answer::Yes);
        j.prompter.expect(QStringLiteral("Process complete."));
        pressOn(j.menuButton(2));
        VERIFY_SCREENS(j.runner);
        VERIFY_PROMPTS(j.prompter);
    };

    // Its posttest, typed from paper on the posttest disk: the pair file
    // there carries the name.
    switchDisk("pretest", "posttest");
    j.runner.expect(QStringLiteral("frmTypeTest"), [](QDialog& d) {
        pressOn(in(d, QStringLiteral("cmdPosttest")));
        auto* names = in<QListView>(d, QStringLiteral("lbNames"));
        names->setFocus(Qt::TabFocusReason);
        QTest::keyClick(names, Qt::Key_Home);
        QTest::keyClick(names, Qt::Key_Return);
        if (d.isVisible())
            pressOn(in(d, QStringLiteral("cmdNamesOK")));
    });
    j.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdMenuChoice1"))); });
    j.runner.expect(QStringLiteral("frmClientInfo"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdMenuChoice0"))); });
    j.runner.expect(QStringLiteral("frmNewEntry"), [](QDialog& d) {
        typeAnswerSheet(d, [](int item, int columns) { return 1 + (item * 2) % columns; });
    });
    pressOn(j.menuButton(1));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    const QByteArray clear = Cp1252::encode(name);
    QVERIFY(TestFolder::readFile(j.posttestDisk + QStringLiteral("/CVN.DAT")).contains(clear));
    deleteNames();
    QCOMPARE(j.state->Clients[1].NameDeleted.str(), QStringLiteral("1"));

    // Back on the pretest disk, where another client's test was cut short
    // and waits in its journal.
    JournalContent cut;
    cut.clientFileName = QStringLiteral("CVNPRE.DAT");
    cut.language = QStringLiteral("English");
    cut.record = TestFolder::sampleRecord(waiting, QStringLiteral("999-00-1111"));
    cut.AnswerCodes[1] = 2;
    QVERIFY(TestJournal::Begin(j.pretestDisk + QStringLiteral("/CVNTEST.JNL"), cut).ok());
    switchDisk("posttest", "pretest");
    deleteNames();

    // Export to CSV, behind the secret code, and Maintain Database's list
    // printed: the pretest database still names the client, by design.
    QTemporaryDir printed; // kept apart: these name the client
    const auto exportCsv = [&](const QString& path, int rows) {
        j.runner.expect(QStringLiteral("frmSupervisorOptions"), [&, path](QDialog& d) {
            supervisorTab(d, Qt::Key_A, 3);
            answerNextFileDialog(path);
            pressOn(in(d, QStringLiteral("cmdExportCsv")), Qt::Key_Space);
            pressOn(in(d, QStringLiteral("cmdMenuChoice1")));
        });
        j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
        j.prompter.expect(
            QStringLiteral("%1 client(s) of the pretest database were written to").arg(rows));
        pressOn(j.menuButton(2));
        VERIFY_SCREENS(j.runner);
        VERIFY_PROMPTS(j.prompter);
    };
    const QByteArray csvHeader =
        "\xEF\xBB\xBF"
        "Name,SSN,Age,GENDER,Race,Education,MaritalStatus,TodayDate,TAdmin,Answers\r\n";
    exportCsv(printed.filePath(QStringLiteral("before.csv")), 1);
    const QByteArray csvBefore =
        TestFolder::readFile(printed.filePath(QStringLiteral("before.csv")));
    QVERIFY(csvBefore.startsWith(csvHeader));
    QVERIFY2(csvBefore.contains(name.toUtf8()), csvBefore.constData());

    // The client deleted from the pretest database, between two prints of
    // its list.
    QString listBefore;
    QString listAfter;
    j.runner.expect(QStringLiteral("frmSupervisorOptions"), [&](QDialog& d) {
        supervisorTab(d, Qt::Key_A, 3);
        pressOn(in(d, QStringLiteral("cmdMenuChoice0")));
    });
    j.runner.expect(QStringLiteral("frmMyInputBox"), typeCode);
    j.runner.expect(QStringLiteral("frmMaintain"), [&](QDialog& d) {
        pressOn(in(d, QStringLiteral("cmdPrint")), Qt::Key_Space);
        auto* names = in<QListView>(d, QStringLiteral("lbNames"));
        QCOMPARE(names->model()->rowCount(), 1);
        names->setFocus(Qt::TabFocusReason);
        QTest::keyClick(names, Qt::Key_Home);
        QTest::keyClick(names, Qt::Key_Return);
        j.prompter.expect(QStringLiteral("Are you sure you want to delete this client?"));
        pressOn(in(d, QStringLiteral("cmdNamesOK")), Qt::Key_Space);
        QCOMPARE(names->model()->rowCount(), 0);
        pressOn(in(d, QStringLiteral("cmdPrint")), Qt::Key_Space);
        pressOn(in(d, QStringLiteral("cmdNamesCancel")), Qt::Key_Space);
    });
    j.runner.expect(QStringLiteral("frmViewReport"), [&](QDialog& d) {
        listBefore = QString::fromUtf8(TestFolder::readFile(j.folder.file("REPORT.PRN")));
        answerNextFileDialog(printed.filePath(QStringLiteral("list.pdf")));
        pressOn(in(d, QStringLiteral("cmdSavePdf")));
        pressOn(in(d, QStringLiteral("cmdCancel")));
    });
    j.runner.expect(QStringLiteral("frmViewReport"), [&](QDialog& d) {
        listAfter = QString::fromUtf8(TestFolder::readFile(j.folder.file("REPORT.PRN")));
        pressOn(in(d, QStringLiteral("cmdCancel")));
    });
    pressOn(j.menuButton(2));
    VERIFY_SCREENS(j.runner);
    VERIFY_PROMPTS(j.prompter);
    QVERIFY2(listBefore.contains(name), qPrintable(listBefore));
    QVERIFY(QFileInfo(printed.filePath(QStringLiteral("list.pdf"))).size() > 0);
    QVERIFY(!listAfter.isEmpty());
    QVERIFY2(!listAfter.contains(name), qPrintable(listAfter));

    const QString csv = j.folder.file(QStringLiteral("ClientTable.csv"));
    exportCsv(csv, 0);
    QCOMPARE(TestFolder::readFile(csv), csvHeader);

    // Nothing in the program folder names either client: not the disks'
    // files, the journal (which holds the record in hex), the database
    // file, the list or the export.
    QList<QByteArray> forms;
    for (const QString& n : {name, waiting})
        forms << Cp1252::encode(n) << n.toUtf8() << Cp1252::encode(n).toHex();
    QDirIterator files(j.root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        ++scanned;
        const QByteArray bytes = TestFolder::readFile(path);
        for (const QByteArray& form : forms)
            QVERIFY2(!bytes.contains(form), qPrintable(path + QStringLiteral(": ") + form));
    }
    QVERIFY(QFile::exists(j.pretestDisk + QStringLiteral("/CVNTEST.JNL")));
    QVERIFY(scanned > 6);

    // Names deleted on both disks, the list and the exports: each once.
    const QString id = QStringLiteral(" 888-00-4321");
    QCOMPARE(j.trail(),
             QStringList(
                 {QStringLiteral("program started"), QStringLiteral("client added") + id,
                  QStringLiteral("client added") + id, QStringLiteral("names deleted"),
                  QStringLiteral("names deleted"), QStringLiteral("pretest table exported"),
                  QStringLiteral("pretest table exported (outcome)"),
                  QStringLiteral("pretest database opened"), QStringLiteral("pretest list viewed"),
                  QStringLiteral("pretest list saved as PDF"),
                  QStringLiteral("pretest list saved as PDF (outcome)"),
                  QStringLiteral("client deleted") + id, QStringLiteral("pretest list viewed"),
                  QStringLiteral("pretest table exported"),
                  QStringLiteral("pretest table exported (outcome)")}));
}

QTEST_MAIN(TestJourneys)
#include "test_journeys.moc"
