/*
 * Drives the supervisor options form, its database maintenance window and the main menu's way into
 * them through scripted dialogs. It checks what each choice shows, prints, writes to disk and
 * records in the audit trail. Each test builds a ReportFixture that holds the run state, the
 * settings and the prompter. It then builds a Screen that owns the form and wires it to a
 * ScriptRunner in place of modal execution and to a RecordingPrinter in place of the printer. The
 * runner's queued entries answer the secret-code prompts in order, its actions reach into named
 * dialogs while they are open, and its shown list records every dialog in the order it opened.
 * Each prompt the form raises must match what the test queued on the prompter, and VERIFY_PROMPTS
 * checks that.
 */
#include "../scoring/OutcomeFixture.h"
#include "../scoring/ReportFixture.h"
#include "app/DriveSelect.h"
#include "app/frmMainMenu.h"
#include "core/ProfileFile.h"
#include "scoring/ReportPrinter.h"
#include "scoring/frmPrintSelected.h"
#include "scoring/frmViewReport.h"
#include "supervisor/SecretCode.h"
#include "supervisor/frmMaintain.h"
#include "supervisor/frmMyInputBox.h"
#include "supervisor/frmSupervisorOptions.h"
#include "ui/ModalRunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Answer = Prompter::Answer;
// Message expected when the database a choice works on holds no clients; the emptyDatabase rows
// check that it appears under each tab's own title.
const QString kEmpty = QStringLiteral("Database empty.\rCannot perform this function.");

// Printer double that keeps what would be printed instead of printing it, so tests can count
// reports, chart pages and jobs.
class RecordingPrinter : public ReportPrinter
{
public:
    Status PrintReports(const QStringList& reports) override
    {
        printed += reports;
        return Status::success();
    }
    // Collects every job's chart titles and adds one to jobsPrinted per job, then hands all job
    // texts to PrintReports in one call. A batch of three jobs therefore adds 3 to jobsPrinted and
    // three texts to printed, in job order.
    Status PrintReportJobs(const QVector<ReportJob>& jobs) override
    {
        QStringList texts;
        for (const ReportJob& job : jobs) {
            for (const OutcomeChart& chart : job.outcomes)
                outcomeCharts << chart.title;
            texts << job.text;
        }
        jobsPrinted += int(jobs.size());
        return PrintReports(texts);
    }
    // One entry per report text, in the order printing was asked for, across every call made
    // during a test.
    QStringList printed;
    QStringList outcomeCharts;
    int jobsPrinted = 0; // each a job of its own on the printer
};

// Drive chooser that always answers with an empty string, so the main menu test never gets a drive
// from it.
class NoDrive : public DriveChooser
{
public:
    QString chooseDrive(const QString&) override { return {}; }
};

// Stands in for exec(). Input boxes take the next scripted entry (an empty
// entry cancels); every other screen is recorded by its object name and
// handed to its action, if any, then closed.
class ScriptRunner : public ModalRunner
{
public:
    // Every dialog's object name goes into shown before anything else happens, so a cancelled code
    // prompt still appears there. The input box is shown first so the typed keys reach a visible
    // line edit. Its result then comes from the accept or reject that the click or the empty entry
    // caused.
    int run(QDialog& dialog) override
    {
        shown << dialog.objectName();
        if (auto* box = qobject_cast<frmMyInputBox*>(&dialog)) {
            box->show();
            const QString entry = entries.isEmpty() ? QString() : entries.takeFirst();
            if (entry.isEmpty()) {
                box->reject();
            } else {
                QTest::keyClicks(box->findChild<QLineEdit*>(QStringLiteral("txtInput")), entry);
                box->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click();
            }
            return box->result();
        }
        dialog.show();
        if (auto action = actions.value(dialog.objectName()))
            action(dialog);
        // Only a dialog that the action left open is rejected, so an action that accepted or
        // closed the dialog keeps its own result.
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }

    // Queue of typed answers, taken from the front; once it is empty every further input box is
    // cancelled.
    QStringList entries;
    // Object names of every dialog run, oldest first; tests clear it between steps to look at one
    // step alone.
    QStringList shown;
    // Per-dialog hooks keyed by object name, run while the dialog is shown and before it is
    // closed.
    QMap<QString, std::function<void(QDialog&)>> actions;
};

struct Screen
{
    // The notice that the code is still the default is taken as said
    // unless a test is about it.
    Screen(ReportFixture& fx, ScriptRunner& runner, RecordingPrinter& printer,
           bool defaultCodeSaid = true)
        : form(*fx.state, runner, printer, [](QWidget*, const QString&) { return QString(); })
    {
        // The flag is written after the form is constructed and before it is shown. A test passing
        // false leaves the settings file without it, so the default-code notice is expected to
        // appear.
        if (defaultCodeSaid)
            ProfileFile(fx.state->settings.path())
                .writeString(QStringLiteral("Settings"), QStringLiteral("DefaultCodeNoticed"),
                             QStringLiteral("True"));
        form.show();
    }
    // Looks a child widget up by object name; findChild gives null when no child of that type has
    // the name.
    template <typename T> T* get(const QString& name) { return form.findChild<T*>(name); }
    // Every tab shares one Execute button, cmdMenuChoice0, so running a choice means selecting its
    // tab and pressing that button.
    void execute(int tab)
    {
        get<QTabWidget>(QStringLiteral("sstSupervisorOperations"))->setCurrentIndex(tab);
        get<QPushButton>(QStringLiteral("cmdMenuChoice0"))->click();
    }
    // A choice that finishes or is refused for good hides the form; one that only warns leaves it
    // visible.
    bool closed() const { return !form.isVisible(); }

    frmSupervisorOptions form;
};

// Clients are numbered from 1: clients(2, "2") gives "Client 1" with ID "1" and "Client 2" with ID
// "2", both carrying tadmin "2". Tests pass "1" for pretest disks and "2" for posttest disks.
QList<ClientRecord> clients(int count, const QString& tadmin = QStringLiteral("1"))
{
    QList<ClientRecord> list;
    for (int i = 1; i <= count; ++i)
        list << SampleClient(QStringLiteral("Client %1").arg(i), QStringLiteral("%1").arg(i),
                             tadmin, unsigned(i));
    return list;
}

} // namespace

using ScreenAction = std::function<void(Screen&, ScriptRunner&, ReportFixture&)>;
// Registered so that ScreenAction can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ScreenAction)

class TestSupervisorOptions : public QObject
{
    Q_OBJECT

private slots:
    void loadingFollowsDiskKind();
    void pretestReportsWithNoBoxAskForCode();
    void posttestReportsNeedABox();
    void emptyDatabase_data();
    void emptyDatabase();
    void rangeOptionHidesComparison();
    void printAllClientsLeavesNoCopies();
    void profileChartIsRemembered();
    void comparisonIdMismatch_data();
    void comparisonIdMismatch();
    void secondComparisonAsksForThePretestAgain();
    void unbuiltScreensSaySo();
    void deleteNames_data();
    void deleteNames();
    void deleteNamesSaysWhatWasDone_data();
    void deleteNamesSaysWhatWasDone();
    void slotWithoutClientIsRefused_data();
    void slotWithoutClientIsRefused();
    void maintainDeletesFirstDuplicate();
    void maintainPrintsList();
    void maintainIsWorkedFromTheKeyboard();
    void changeSecretCode_data();
    void changeSecretCode();
    void defaultCodeIsSaidOnce_data();
    void defaultCodeIsSaidOnce();
    void exportCsvBehindCode();
    void visitLocksWhenLeftAlone();
    void eachActionLeavesItsEntries_data();
    void eachActionLeavesItsEntries();
    void actionRefusedWhenItsEntryCannotBeWritten();
    void batchEntriesGoInOneCommit_data();
    void batchEntriesGoInOneCommit();
    void dataChoicesAskForTheCode_data();
    void dataChoicesAskForTheCode();
    void mainMenuOpensSupervisorOptions();
    void programOutcomesOfTheDisksChosen_data();
    void programOutcomesOfTheDisksChosen();
    void programOutcomesAskTheCodeFirst();
};

void TestSupervisorOptions::loadingFollowsDiskKind()
{
    for (const QByteArray kind : {QByteArray("pretest"), QByteArray("posttest")}) {
        // Pretest clients carry tadmin "1" and posttest clients "2", so the clients match the kind
        // of disk they are loaded from.
        ReportFixture fx(kind, clients(2, kind == "pretest" ? "1" : "2"));
        QVERIFY(fx.loaded);
        fx.state->CurrentClient = 2;
        ScriptRunner runner;
        RecordingPrinter printer;
        Screen s(fx, runner, printer);
        const bool post = kind == "posttest";
        // The name label is padded to 25 characters: "Client 2" has 8, so 17 spaces follow it.
        QCOMPARE(s.get<QLabel>(QStringLiteral("lblNameDisplay"))->text(),
                 QStringLiteral("Client 2").leftJustified(25));
        // The comparison box is ticked and usable only on a posttest disk. The every-client
        // option, optPrintOption2, is usable only on a pretest disk.
        QCOMPARE(s.get<QCheckBox>(QStringLiteral("chkComparison"))->isChecked(), post);
        QCOMPARE(s.get<QCheckBox>(QStringLiteral("chkComparison"))->isEnabled(), post);
        QCOMPARE(s.get<QCheckBox>(QStringLiteral("chkPostReport"))->isEnabled(), post);
        QCOMPARE(s.get<QRadioButton>(QStringLiteral("optPrintOption2"))->isEnabled(), !post);
        // On both kinds the single-client option starts chosen and the summary page box stays
        // hidden.
        QVERIFY(s.get<QRadioButton>(QStringLiteral("optPrintOption0"))->isChecked());
        QVERIFY(s.get<QCheckBox>(QStringLiteral("chkSumPage"))->isHidden());
    }
}

void TestSupervisorOptions::pretestReportsWithNoBoxAskForCode()
{
    ReportFixture fx("pretest", clients(1));
    QVERIFY(fx.loaded);
    ScriptRunner runner; // the code prompt is cancelled
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    s.execute(frmSupervisorOptions::ReportsTab);
    // The code prompt is the only dialog shown, so the code is asked for before any report screen.
    // Cancelling it closes the whole form and leaves no REPORT.PRN behind.
    QCOMPARE(runner.shown, QStringList{QStringLiteral("frmMyInputBox")});
    QVERIFY(s.closed());
    QVERIFY(!QFile::exists(fx.file(QStringLiteral("REPORT.PRN"))));
    VERIFY_PROMPTS(fx.prompter);
}

void TestSupervisorOptions::posttestReportsNeedABox()
{
    ReportFixture fx("posttest", clients(1, QStringLiteral("2")));
    QVERIFY(fx.loaded);
    ScriptRunner runner;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    // The comparison box starts ticked on a posttest disk, so this click clears it and leaves no
    // report option ticked.
    s.get<QCheckBox>(QStringLiteral("chkComparison"))->click();
    fx.prompter.expect(QStringLiteral("At least one of the report options\rmust be checked"));
    s.execute(frmSupervisorOptions::ReportsTab);
    VERIFY_PROMPTS(fx.prompter);
    QCOMPARE(fx.prompter.asked().last().title, QStringLiteral("Reports"));
    QCOMPARE(fx.prompter.asked().last().icon, Prompter::Icon::Critical);
    // No dialog opens at all, not even the code prompt, so a missing report option is caught
    // before the code is asked. The form stays open for another try.
    QVERIFY(runner.shown.isEmpty());
    QVERIFY(!s.closed());
}

void TestSupervisorOptions::emptyDatabase_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("diskClients");
    QTest::addColumn<QString>("title");
    QTest::newRow("reports") << int(frmSupervisorOptions::ReportsTab) << 0 << "Print Report";
    QTest::newRow("verify") << int(frmSupervisorOptions::VerifyTab) << 0 << "Verify Data";
    QTest::newRow("names") << int(frmSupervisorOptions::DeleteNamesTab) << 0 << "Delete Names";
    // The database tab asks the pretest database, not the disk.
    QTest::newRow("database") << int(frmSupervisorOptions::DatabaseTab) << 3 << "Maintain Database";
}

void TestSupervisorOptions::emptyDatabase()
{
    QFETCH(int, tab);
    QFETCH(int, diskClients);
    QFETCH(QString, title);
    ReportFixture fx("pretest", clients(diskClients));
    QVERIFY(fx.loaded);
    // A zero count makes even the database row refuse, although its disk holds three clients.
    fx.state->PretestCount = 0;
    ScriptRunner runner;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    fx.prompter.expect(kEmpty);
    s.execute(tab);
    VERIFY_PROMPTS(fx.prompter);
    QCOMPARE(fx.prompter.asked().last().title, title);
    // Nothing is shown: the emptiness check comes before the code prompt, and the refusal closes
    // the form.
    QVERIFY(runner.shown.isEmpty());
    QVERIFY(s.closed());
}

void TestSupervisorOptions::rangeOptionHidesComparison()
{
    ReportFixture fx("pretest", clients(2));
    ScriptRunner runner;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    auto* comparison = s.get<QCheckBox>(QStringLiteral("chkComparison"));
    auto* tabs = s.get<QTabWidget>(QStringLiteral("sstSupervisorOperations"));
    auto* name = s.get<QLabel>(QStringLiteral("lblNameDisplay"));
    // Choosing the range option hides the comparison box; choosing the single-client option again
    // brings it back.
    s.get<QRadioButton>(QStringLiteral("optPrintOption1"))->click();
    QVERIFY(comparison->isHidden());

    // Moving to Delete Names replaces the client's name with "All Clients" and puts the tab's
    // instruction in the panel. Moving back restores the current client's padded name and keeps
    // the range option chosen.
    tabs->setCurrentIndex(frmSupervisorOptions::DeleteNamesTab);
    QCOMPARE(name->text(), QStringLiteral("All Clients"));
    QCOMPARE(s.get<QLabel>(QStringLiteral("MsgPanel"))->text(),
             QStringLiteral("Click Execute to perform delete names operation."));
    tabs->setCurrentIndex(frmSupervisorOptions::ReportsTab);
    QCOMPARE(name->text(), QStringLiteral("Client 1").leftJustified(25));
    QVERIFY(s.get<QRadioButton>(QStringLiteral("optPrintOption1"))->isChecked());

    s.get<QRadioButton>(QStringLiteral("optPrintOption0"))->click();
    QVERIFY(!comparison->isHidden());

    // The range option opens the batch screen behind the code.
    s.get<QRadioButton>(QStringLiteral("optPrintOption1"))->click();
    // The lowercase "k" is accepted for the code K.
    runner.entries = {QStringLiteral("k")};
    s.execute(frmSupervisorOptions::ReportsTab);
    // After the code, the range option opens the batch screen instead of a report viewer.
    QCOMPARE(runner.shown, (QStringList{"frmMyInputBox", "frmPrintSelected"}));
    QVERIFY(s.closed());
}

// Each copy is a client's full report under the client's name: none stays
// once the batch is printed, nor any of a larger batch printed before.
void TestSupervisorOptions::printAllClientsLeavesNoCopies()
{
    ReportFixture fx("pretest", clients(3));
    QVERIFY(fx.loaded);
    // Leaves six lowercase copies plus an upper-case TEMP7 from an earlier batch: more copies than
    // this three-client batch makes, and in both cases.
    for (int n = 1; n <= 6; ++n)
        TestFolder::writeFile(fx.file(QStringLiteral("temp%1").arg(n)), "NAME: Earlier Client\r\n");
    TestFolder::writeFile(fx.file(QStringLiteral("TEMP7")), "NAME: Earlier Client\r\n");
    fx.state->CurrentClient = 2;
    ScriptRunner runner;
    // Only one code is queued, so the whole batch of three prints after a single prompt.
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    s.get<QRadioButton>(QStringLiteral("optPrintOption2"))->click();
    s.execute(frmSupervisorOptions::ReportsTab);
    VERIFY_PROMPTS(fx.prompter);
    // One printed text per client, in client order, each holding that client's name.
    QCOMPARE(printer.printed.size(), 3);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(printer.printed[n - 1].contains(QStringLiteral("Client %1").arg(n)));
    // QDir name filters match without regard to case unless QDir::CaseSensitive is given, so
    // "temp*" also covers TEMP7. QDir::Hidden widens the search to hidden files.
    QCOMPARE(QDir(fx.folder.path())
                 .entryList({QStringLiteral("temp*"), QStringLiteral("REPORT.PRN")},
                            QDir::Files | QDir::Hidden),
             QStringList());
    // Client 2 was current before the batch, and the batch leaves client 1 current.
    QCOMPARE(fx.state->CurrentClient, 1);
    QVERIFY(s.closed());
}

// "Print profile chart" starts off, is kept in the settings file when
// ticked, and the current client's report then reaches the viewer with its
// chart.
void TestSupervisorOptions::profileChartIsRemembered()
{
    ReportFixture fx("pretest", clients(1));
    QVERIFY(fx.loaded);
    fx.state->CurrentClient = 1;
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    bool viewedWithChart = false;
    // The viewer's chart button is visible only when the report came with its chart.
    runner.actions[QStringLiteral("frmViewReport")] = [&](QDialog& viewer) {
        viewedWithChart = !viewer.findChild<QPushButton*>(QStringLiteral("cmdChart"))->isHidden();
    };
    RecordingPrinter printer;
    {
        // The inner block destroys the first form before the second is built, so the ticked state
        // seen on the second form must come from what was saved.
        Screen s(fx, runner, printer);
        auto* box = s.get<QCheckBox>(QStringLiteral("chkProfileChart"));
        QCOMPARE(box->text(), QStringLiteral("Print profile chart"));
        QVERIFY(!box->isChecked());
        box->click();
        // The click alone saves the choice, both in the settings object and as PrintChart=True in
        // the file.
        QVERIFY(fx.state->settings.ReadPrintChart());
        QVERIFY(TestFolder::readFile(fx.state->settings.path()).contains("PrintChart=True"));
        s.execute(frmSupervisorOptions::ReportsTab);
        QVERIFY(viewedWithChart);
    }
    Screen again(fx, runner, printer);
    auto* box = again.get<QCheckBox>(QStringLiteral("chkProfileChart"));
    QVERIFY(box->isChecked());
    // Unticking on the later visit saves false again.
    box->click();
    QVERIFY(!fx.state->settings.ReadPrintChart());
    VERIFY_PROMPTS(fx.prompter);
}

void TestSupervisorOptions::comparisonIdMismatch_data()
{
    QTest::addColumn<bool>("chosen"); // a pretest was linked before
    QTest::addColumn<QString>("linkedSsn");
    QTest::addColumn<int>("answer"); // to the mismatch question; -1: not asked
    QTest::addColumn<bool>("viewed");

    // The posttest client has ID "1". A linked pretest with "999" differs, so the mismatch
    // question is asked: No stops before the viewer and drops the pretest, Yes goes on. Rows with
    // "1" skip the question. The last row has no linked pretest, so the picker runs once.
    QTest::newRow("mismatch, No") << true << "999" << int(Answer::No) << false;
    QTest::newRow("mismatch, Yes") << true << "999" << int(Answer::Yes) << true;
    QTest::newRow("same ID") << true << "1" << -1 << true;
    QTest::newRow("picked now, same ID") << false << "1" << -1 << true;
}

void TestSupervisorOptions::comparisonIdMismatch()
{
    QFETCH(bool, chosen);
    QFETCH(QString, linkedSsn);
    QFETCH(int, answer);
    QFETCH(bool, viewed);

    ReportFixture fx("posttest", clients(1, QStringLiteral("2")));
    QVERIFY(fx.loaded);
    const ClientRecord pretest = SampleClient(QStringLiteral("Client 1"), linkedSsn, "1", 5);
    fx.state->PretestChosen = chosen;
    if (chosen)
        fx.state->PretestClients = {ClientRecord(), pretest};
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    QString reportSeen;
    runner.actions[QStringLiteral("frmViewReport")] = [&](QDialog&) {
        reportSeen = QString::fromUtf8(TestFolder::readFile(fx.file(QStringLiteral("REPORT.PRN"))));
    };
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    int picks = 0;
    // The picker refuses unless SelectPretestOnly is set, so a row reaching the viewer also shows
    // the flag was set before the call. The check after execute shows it is cleared again.
    s.form.setPretestPicker([&](QWidget*) {
        ++picks;
        if (!fx.state->SelectPretestOnly)
            return false;
        fx.state->PretestClients = {ClientRecord(), pretest};
        fx.state->PretestChosen = true;
        return true;
    });
    if (answer >= 0)
        fx.prompter.expect(
            QStringLiteral("Pretest-Posttest ID Numbers do not match. Proceed anyway?"),
            Answer(answer));
    s.execute(frmSupervisorOptions::ReportsTab);
    VERIFY_PROMPTS(fx.prompter);
    // The picker runs only when no pretest was linked beforehand.
    QCOMPARE(picks, chosen ? 0 : 1);
    QVERIFY(!fx.state->SelectPretestOnly);
    QVERIFY(s.closed());
    QCOMPARE(runner.shown.contains(QStringLiteral("frmViewReport")), viewed);
    // PretestChosen and EntryConfirmed end true only when the report reached the viewer; after a
    // No, both are false.
    QCOMPARE(fx.state->PretestChosen, viewed);
    QCOMPARE(fx.state->EntryConfirmed, viewed);
    // The report file is read while the viewer is open, so it must hold the pretest client's name
    // then. After a No, no file is written at all.
    if (viewed)
        QVERIFY(reportSeen.contains(QStringLiteral("Client 1")));
    else
        QVERIFY(!QFile::exists(fx.file(QStringLiteral("REPORT.PRN"))));
}

// A comparison report lets go of its pretest once written: the next one for
// the same client asks for it as the first did, with no mismatch question
// and no error.
void TestSupervisorOptions::secondComparisonAsksForThePretestAgain()
{
    ReportFixture fx("posttest", clients(1, QStringLiteral("2")));
    QVERIFY(fx.loaded);
    const ClientRecord pretest = SampleClient(QStringLiteral("Client 1"), "1", "1", 5);
    fx.state->PretestChosen = true;
    fx.state->PretestClients = {ClientRecord(), pretest};
    ScriptRunner runner;
    RecordingPrinter printer;
    int picks = 0;
    int reports = 0;
    // Counts only viewed reports whose file holds COMPARISON, so each counted visit produced a
    // comparison report.
    runner.actions[QStringLiteral("frmViewReport")] = [&](QDialog&) {
        if (TestFolder::readFile(fx.file(QStringLiteral("REPORT.PRN"))).contains("COMPARISON"))
            ++reports;
    };
    // Both visits share one fixture. The first uses the pretest linked up front, so the picker is
    // not called. The second finds the pretest released and calls the picker, which gives picks 1
    // and reports 2.
    for (int run = 1; run <= 2; ++run) {
        runner.entries = {QStringLiteral("K")};
        Screen s(fx, runner, printer);
        s.form.setPretestPicker([&](QWidget*) {
            ++picks;
            fx.state->PretestClients = {ClientRecord(), pretest};
            fx.state->PretestChosen = true;
            return true;
        });
        s.execute(frmSupervisorOptions::ReportsTab);
        VERIFY_PROMPTS(fx.prompter);
        QVERIFY(s.closed());
    }
    QCOMPARE(picks, 1);
    QCOMPARE(reports, 2);
}

void TestSupervisorOptions::unbuiltScreensSaySo()
{
    ReportFixture fx("posttest", clients(1, QStringLiteral("2")));
    ScriptRunner runner;
    // One code for each visit to the screen.
    runner.entries = {QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("K")};
    RecordingPrinter printer;
    {
        Screen s(fx, runner, printer);
        // On this posttest disk, Reports after the code answers with a message containing "not
        // available" and leaves EntryConfirmed false.
        fx.prompter.expect(QStringLiteral("not available"));
        s.execute(frmSupervisorOptions::ReportsTab);
        QVERIFY(s.closed());
        QVERIFY(!fx.state->EntryConfirmed);
    }
    {
        Screen s(fx, runner, printer);
        fx.prompter.expect(QStringLiteral("not available"));
        // Verify with no verifier hook set gives the same message and leaves EditingClient false.
        s.execute(frmSupervisorOptions::VerifyTab);
        QVERIFY(!fx.state->EditingClient);
    }
    VERIFY_PROMPTS(fx.prompter);

    // The verification hook runs for the current client with EditingClient set.
    Screen s(fx, runner, printer);
    bool editing = false;
    // The hook reads EditingClient while it runs: true inside and false afterwards, so the form
    // sets the flag only around the call.
    s.form.setVerifier([&](QWidget*) { editing = fx.state->EditingClient; });
    s.execute(frmSupervisorOptions::VerifyTab);
    QVERIFY(editing);
    QVERIFY(!fx.state->EditingClient);
    VERIFY_PROMPTS(fx.prompter);
}

void TestSupervisorOptions::deleteNames_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(Answer::Yes);
    QTest::newRow("No") << int(Answer::No);
}

void TestSupervisorOptions::deleteNames()
{
    QFETCH(int, answer);
    ReportFixture fx("pretest", clients(2));
    QVERIFY(fx.loaded);
    // Byte copy of the client file, compared afterwards to tell whether the deletion reached the
    // disk.
    const QByteArray before = TestFolder::readFile(fx.state->ClientFile);
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    fx.prompter.expect(QStringLiteral("Are you SURE you want to do this?"), Answer(answer));
    const bool yes = Answer(answer) == Answer::Yes;
    if (yes)
        fx.prompter.expect(QStringLiteral("Process complete. Press Enter to continue."));
    s.execute(frmSupervisorOptions::DeleteNamesTab);
    VERIFY_PROMPTS(fx.prompter);
    // The first prompt is the warning, offering only Yes and No.
    QCOMPARE(fx.prompter.asked().first().title, QStringLiteral("WARNING!"));
    QCOMPARE(fx.prompter.asked().first().buttons, Prompter::Buttons::YesNo);
    // Only Yes changes the client file and marks client 2's NameDeleted as "1"; No leaves both as
    // they were.
    QCOMPARE(TestFolder::readFile(fx.state->ClientFile) != before, yes);
    QCOMPARE(fx.state->Clients[2].NameDeleted.str(), yes ? QStringLiteral("1") : "0");
    QVERIFY(s.closed());
}

void TestSupervisorOptions::deleteNamesSaysWhatWasDone_data()
{
    QTest::addColumn<bool>("pairFileFails"); // else the client file
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("nameLeft"); // of client 1, in memory
    QTest::newRow("client file") << false
                                 << "the names of the other clients, and the names in the pair "
                                    "file (CVN.DAT), are unchanged."
                                 << "Client 1";
    QTest::newRow("pair file") << true
                               << "The names of all clients in the client file are deleted (2 "
                                  "of them now), but the pair file (CVN.DAT) could not be changed"
                               << "";
}

// Whatever step fails, the message says what was done and what was not.
void TestSupervisorOptions::deleteNamesSaysWhatWasDone()
{
    QFETCH(bool, pairFileFails);
    QFETCH(QString, said);
    QFETCH(QString, nameLeft);
    ReportFixture fx("pretest", clients(2));
    QVERIFY(fx.loaded);
    // A directory made at the pair file's path cannot be written as a file, so the pair step fails
    // after the client file is done.
    if (pairFileFails)
        QVERIFY(QDir().mkpath(fx.state->PairFile));
    else
        fx.state->ClientFile = fx.file(QStringLiteral("gone/CVNPRE.DAT"));
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    fx.prompter.expect(QStringLiteral("Are you SURE you want to do this?"), Answer::Yes);
    fx.prompter.expect(said);
    s.execute(frmSupervisorOptions::DeleteNamesTab);
    VERIFY_PROMPTS(fx.prompter);
    const Prompter::Message& failure = fx.prompter.asked().last();
    QCOMPARE(failure.title, QStringLiteral("Delete Names"));
    // Neither failure message may use the wording "the other names are unchanged".
    QVERIFY(!failure.text.contains(QStringLiteral("the other names are unchanged")));
    // With the client file failing, client 1 keeps its name in memory. With the pair file failing,
    // the names were already cleared, so nameLeft is empty.
    QCOMPARE(fx.state->Clients[1].Name.trimmed() == QStringLiteral("Client 1"),
             !nameLeft.isEmpty());
}

void TestSupervisorOptions::slotWithoutClientIsRefused_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("verify") << int(frmSupervisorOptions::VerifyTab);
    QTest::newRow("reports") << int(frmSupervisorOptions::ReportsTab);
}

// A new client's entry cancelled in the answer grids leaves CurrentClient on
// the free slot after the last client: nothing may be done to that slot.
void TestSupervisorOptions::slotWithoutClientIsRefused()
{
    QFETCH(int, tab);
    ReportFixture fx("pretest", clients(2));
    QVERIFY(fx.loaded);
    // With two clients, slot 3 is the free one after the last. Setting its TAdmin to "1" makes it
    // look like a pretest entry, yet it is still refused.
    fx.state->CurrentClient = 3;
    fx.state->Clients[3].TAdmin = "1";
    const QByteArray before = TestFolder::readFile(fx.state->ClientFile);
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    bool verified = false;
    s.form.setVerifier([&](QWidget*) { verified = true; });
    fx.prompter.expect(QStringLiteral("No client is selected."));
    s.execute(tab);
    VERIFY_PROMPTS(fx.prompter);
    // A refused slot runs neither the verifier nor the viewer, leaves the client file byte for
    // byte as it was, and does not grow the client count.
    QVERIFY(!verified);
    QVERIFY(!runner.shown.contains(QStringLiteral("frmViewReport")));
    QCOMPARE(TestFolder::readFile(fx.state->ClientFile), before);
    QCOMPARE(fx.state->ClientCount, 2);
    QVERIFY(s.closed());
}

void TestSupervisorOptions::maintainDeletesFirstDuplicate()
{
    ReportFixture fx("pretest", {});
    // Twin A and Twin B share ID "222" and Other has "333"; the rows go into the database in that
    // order.
    for (const char* name : {"Twin A", "Other", "Twin B"})
        QVERIFY(fx.state->ClientDB
                    .insert(TestFolder::sampleRecord(QString::fromLatin1(name),
                                                     name[0] == 'T' ? "222" : "333"))
                    .ok());
    fx.state->PretestCount = 3;
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    QStringList after;
    runner.actions[QStringLiteral("frmMaintain")] = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("lbNames"));
        // Row 0 is Twin A, the first of the two duplicates.
        const QModelIndex twinA = list->model()->index(0, 0);
        list->setCurrentIndex(twinA);
        QTest::keyClick(list, Qt::Key_Return);
        // The first delete press is answered Cancel and removes nothing. The second press leaves
        // the answer to the prompter's default, which the resulting list shows went ahead.
        fx.prompter.expect(QStringLiteral("Are you sure you want to delete this client?"),
                           Answer::Cancel);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdNamesOK"))->click();
        fx.prompter.expect(QStringLiteral("Are you sure you want to delete this client?"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdNamesOK"))->click();
        for (int i = 0; i < list->model()->rowCount(); ++i)
            after << list->model()->index(i, 0).data().toString().trimmed();
    };
    Screen s(fx, runner, printer);
    s.execute(frmSupervisorOptions::DatabaseTab);
    VERIFY_PROMPTS(fx.prompter);
    QCOMPARE(fx.prompter.asked().first().title, QStringLiteral("Confirm Delete"));
    // The remaining rows are numbered afresh from 1. Only Twin A is gone, although Twin B has the
    // same ID.
    QCOMPARE(after, (QStringList{QStringLiteral("1-333         Other"),
                                 QStringLiteral("2-222         Twin B")}));
    QCOMPARE(fx.state->PretestCount, 2);
    // The runner rejects the maintenance window after its action, so the visit ends as if by
    // Cancel.
    QVERIFY(!fx.state->EntryConfirmed); // closed as by Cancel
}

void TestSupervisorOptions::maintainIsWorkedFromTheKeyboard()
{
    ReportFixture fx("pretest", {});
    for (const char* name : {"First", "Second"})
        QVERIFY(fx.state->ClientDB.insert(TestFolder::sampleRecord(QString::fromLatin1(name), name))
                    .ok());
    ScriptRunner runner;
    RecordingPrinter printer;
    // Built directly rather than through the options form, so no code prompt comes first.
    frmMaintain maintain(*fx.state, runner, printer,
                         [](QWidget*, const QString&) { return QString(); });
    maintain.show();
    // Key events reach the widgets only once the window is active, so the test waits for that.
    QVERIFY(QTest::qWaitForWindowActive(&maintain));
    auto* list = maintain.findChild<QListView*>(QStringLiteral("lbNames"));
    auto* remove = maintain.findChild<QPushButton*>(QStringLiteral("cmdNamesOK"));
    list->setFocus(Qt::TabFocusReason);
    // Row 1 is "Second", the row that is deleted below.
    list->setCurrentIndex(list->model()->index(1, 0));
    // Enter picks the row and goes on to "Delete Client", where Enter presses it.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(remove->hasFocus());
    // Enter held down in the list repeats onto the button: that is no press.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(remove, &repeated);
    // No prompt follows, so the repeated key did not press the button.
    QVERIFY(fx.prompter.asked().isEmpty());
    fx.prompter.expect(QStringLiteral("Are you sure you want to delete this client?"));
    // A fresh Enter on the focused button asks for confirmation and deletes "Second", leaving
    // "First" and a count of 1.
    QTest::keyClick(remove, Qt::Key_Return);
    VERIFY_PROMPTS(fx.prompter);
    QCOMPARE(list->model()->rowCount(), 1);
    QVERIFY(list->model()->index(0, 0).data().toString().contains(QStringLiteral("First")));
    QCOMPARE(fx.state->PretestCount, 1);
}

void TestSupervisorOptions::maintainPrintsList()
{
    ReportFixture fx("pretest", {});
    QVector<ClientRecord> rows;
    // 54 rows make the printed list run onto a second page.
    for (int i = 1; i <= 54; ++i)
        rows << TestFolder::sampleRecord(QStringLiteral("Client %1").arg(i), QString::number(i));
    QVERIFY(fx.state->ClientDB.insertAll(rows).ok());
    ScriptRunner runner;
    RecordingPrinter printer;
    QString shown;
    runner.actions[QStringLiteral("frmViewReport")] = [&](QDialog& viewer) {
        shown = viewer.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    };
    frmMaintain maintain(*fx.state, runner, printer,
                         [](QWidget*, const QString&) { return QString(); });
    // The count is taken when the window is constructed, before it is shown.
    QCOMPARE(fx.state->PretestCount, 54);
    maintain.show();
    maintain.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
    // Printing the list opens the viewer directly; no code prompt and no printer are involved.
    QCOMPARE(runner.shown, QStringList{QStringLiteral("frmViewReport")});
    const QStringList lines = shown.split(QLatin1Char('\n'));
    QVERIFY2(lines.value(56).contains(QStringLiteral("Page 2 ")), qPrintable(shown));
    QVERIFY(lines.value(59).contains(QStringLiteral("Client 54")));
    // The viewer removes the list once closed, as it does a report.
    QVERIFY(!QFile::exists(fx.file(QStringLiteral("REPORT.PRN"))));
    VERIFY_PROMPTS(fx.prompter);

    // An empty database says so when the window opens.
    ReportFixture empty("pretest", {});
    // A window over an empty database says so when shown and keeps the names frame hidden.
    frmMaintain none(*empty.state, runner, printer,
                     [](QWidget*, const QString&) { return QString(); });
    empty.prompter.expect(QStringLiteral("Client pretest database is empty."));
    none.show();
    VERIFY_PROMPTS(empty.prompter);
    QVERIFY(none.findChild<QWidget*>(QStringLiteral("fraNames"))->isHidden());
}

void TestSupervisorOptions::changeSecretCode_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("opens"); // the code afterwards

    // Entries are the current code, the new code and its confirmation. "owl7" confirms "Owl7" and
    // afterwards "OWL7" opens, so the comparison ignores case.
    QTest::newRow("changed") << QStringList{"K", "Owl7", "owl7"}
                             << "The Secret Code has been changed."
                             << "OWL7";
    QTest::newRow("entries differ") << QStringList{"K", "Owl7", "Owl8"} << "entries differ"
                                    << "K";
    // The confirmation is missing, so its prompt gets the empty entry, is cancelled, and no
    // message is shown.
    QTest::newRow("cancelled") << QStringList{"K", "Owl7"} << QString() << "K";
    // A three-character code is refused even when confirmed.
    QTest::newRow("three characters") << QStringList{"K", "Owl", "Owl"} << "at least 4 characters"
                                      << "K";
}

void TestSupervisorOptions::changeSecretCode()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, opens);
    ReportFixture fx("pretest", clients(1));
    ScriptRunner runner;
    runner.entries = entries;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    if (!message.isEmpty())
        fx.prompter.expect(message);
    s.execute(frmSupervisorOptions::SecretCodeTab);
    VERIFY_PROMPTS(fx.prompter);
    QVERIFY(s.closed());
    // Only the unchanged default K still opens after a failed change. The stored value is either
    // the plain default "K" or a hash that IsSecretCodeHash recognises.
    QVERIFY(AcceptSecretCode(fx.state->settings, opens));
    QCOMPARE(AcceptSecretCode(fx.state->settings, QStringLiteral("K")), opens == "K");
    const QString stored = fx.state->settings.SecretCode();
    QVERIFY(stored == QLatin1String("K") || IsSecretCodeHash(stored));
}

void TestSupervisorOptions::exportCsvBehindCode()
{
    ReportFixture fx("pretest", {});
    QVERIFY(
        fx.state->ClientDB.insert(TestFolder::sampleRecord(QStringLiteral("Peña, Luz"), "7")).ok());
    fx.state->PretestCount = 1;
    ScriptRunner runner;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    const QString path = fx.file(QStringLiteral("out.csv"));
    int asked = 0;
    s.form.setCsvPathChooser([&](QWidget*) {
        ++asked;
        return path;
    });
    auto* exportButton = s.get<QPushButton>(QStringLiteral("cmdExportCsv"));

    exportButton->click(); // code prompt cancelled: nothing asked, nothing written
    QCOMPARE(asked, 0);
    QVERIFY(!QFile::exists(path));

    // A lowercase "k" unlocks the export, as on the other prompts.
    runner.entries = {QStringLiteral("k")};
    fx.prompter.expect(QStringLiteral("1 client(s) of the pretest database were written"));
    exportButton->click();
    VERIFY_PROMPTS(fx.prompter);
    // A name holding a comma is written inside quotes and followed by the client's ID 7.
    QVERIFY(TestFolder::readFile(path).contains("\"Peña, Luz\",7,"));
    // Exporting leaves the form open, unlike the tab choices.
    QVERIFY(!s.closed());

    // The code holds for the rest of the visit.
    runner.shown.clear();
    // With the code already given, the database tab opens the maintenance window without another
    // prompt.
    s.execute(frmSupervisorOptions::DatabaseTab);
    QCOMPARE(runner.shown, QStringList{QStringLiteral("frmMaintain")});
}

// An unlocked visit left without input for the idle time (a short one here)
// asks for the code again; input meanwhile keeps it open. The Secret Code
// tab asks for the current code even in an unlocked visit.
void TestSupervisorOptions::visitLocksWhenLeftAlone()
{
    ReportFixture fx("pretest", {});
    QVERIFY(fx.state->ClientDB.insert(TestFolder::sampleRecord(QStringLiteral("Row"), "7")).ok());
    fx.state->PretestCount = 1;
    // LockSeconds=1 makes the idle time one second.
    ProfileFile(fx.state->settings.path())
        .writeString(QStringLiteral("Settings"), QStringLiteral("LockSeconds"),
                     QStringLiteral("1"));
    ScriptRunner runner;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    s.form.setCsvPathChooser([&](QWidget*) { return fx.file(QStringLiteral("out.csv")); });
    auto* exportButton = s.get<QPushButton>(QStringLiteral("cmdExportCsv"));
    // How many times the code was asked for by an export.
    const auto exportAsking = [&](const QStringList& codes) {
        runner.shown.clear();
        runner.entries = codes;
        fx.prompter.expect(QStringLiteral("were written"));
        exportButton->click();
        // The screen holds the keyboard again once the prompt has gone, as
        // under a window manager: the program has not lost the screen.
        s.form.activateWindow();
        QTest::qWaitFor([] { return qGuiApp->applicationState() == Qt::ApplicationActive; });
        return runner.shown.count(QStringLiteral("frmMyInputBox"));
    };
    // The first export asks once. About 600 ms later a key press counts as input and starts the
    // second again. 600 ms after that, 1.2 s have passed since the unlock but only 0.6 s since the
    // input, so no prompt comes. After 1.3 s more of quiet the panel reads Locked and the next
    // export asks again.
    QCOMPARE(exportAsking({QStringLiteral("K")}), 1);
    QTest::qWait(600);
    QTest::keyClick(exportButton, Qt::Key_Shift); // input: the second starts again
    QTest::qWait(600);
    QCOMPARE(exportAsking({}), 0);
    QTest::qWait(1300);
    QVERIFY2(s.get<QLabel>(QStringLiteral("MsgPanel"))->text().startsWith(QStringLiteral("Locked")),
             qPrintable(s.get<QLabel>(QStringLiteral("MsgPanel"))->text()));
    QCOMPARE(exportAsking({QStringLiteral("K")}), 1);
    VERIFY_PROMPTS(fx.prompter);

    // Unlocked, the code change still asks for the current code.
    runner.shown.clear();
    // The empty entry cancels the prompt for the current code, which the Secret Code tab raises
    // even though the visit is unlocked.
    runner.entries = {QString()}; // cancelled
    s.execute(frmSupervisorOptions::SecretCodeTab);
    QCOMPARE(runner.shown, QStringList{QStringLiteral("frmMyInputBox")});
}

// "action|client no.|ID|what the detail holds" for each entry, oldest first.
QStringList entriesOf(const RunState& state)
{
    QVector<AuditEntry> entries;
    // Reads up to 1000 entries with no filter. A failed read gives the single line "unreadable",
    // so every comparison against it fails visibly.
    if (!state.Trail.read({}, 1000, &entries))
        return {QStringLiteral("unreadable")};
    QStringList lines;
    // Walks the entries back to front so the list comes out oldest first.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(it->action)
                     .arg(it->clientNo)
                     .arg(it->clientId, it->detail);
    return lines;
}

void TestSupervisorOptions::eachActionLeavesItsEntries_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<ScreenAction>("action");
    QTest::addColumn<QStringList>("expected"); // regular expressions, one an entry
    // Builds an action that picks print option N, then executes the Reports tab.
    const auto reportsTab = [](int option) {
        return [option](Screen& s, ScriptRunner&, ReportFixture&) {
            s.get<QRadioButton>(QStringLiteral("optPrintOption%1").arg(option))->click();
            s.execute(frmSupervisorOptions::ReportsTab);
        };
    };
    // Client 2 is current, and the viewer's print button is pressed while it is open. That gives a
    // viewed entry, a printed entry and the print's outcome entry, all with client 2 and ID 2.
    QTest::newRow("report viewed, then printed")
        << QStringList{"K"} << ScreenAction([](Screen& s, ScriptRunner& runner, ReportFixture&) {
               runner.actions[QStringLiteral("frmViewReport")] = [](QDialog& viewer) {
                   viewer.findChild<QPushButton*>(QStringLiteral("cmdPrintReport"))->click();
               };
               s.execute(frmSupervisorOptions::ReportsTab);
           })
        << QStringList{"report viewed\\|2\\|2\\|individual", "report printed\\|2\\|2\\|individual",
                       "report printed \\(outcome\\)\\|2\\|2\\|printed$"};
    // A batch of the three clients records three printed entries noting the batch size, then one
    // outcome entry per client.
    QTest::newRow("every client printed")
        << QStringList{"K"} << ScreenAction(reportsTab(2))
        << QStringList{"report printed\\|1\\|1\\|in a batch of 3",
                       "report printed\\|2\\|2\\|in a batch of 3",
                       "report printed\\|3\\|3\\|in a batch of 3",
                       "report printed \\(outcome\\)\\|1\\|1\\|printed$",
                       "report printed \\(outcome\\)\\|2\\|2\\|printed$",
                       "report printed \\(outcome\\)\\|3\\|3\\|printed$"};
    // Deleting names concerns no single client, so it is recorded with client 0 and an empty ID.
    QTest::newRow("names deleted")
        << QStringList{"K"} << ScreenAction([](Screen& s, ScriptRunner&, ReportFixture& fx) {
               fx.prompter.expect(QStringLiteral("Are you SURE"), Answer::Yes);
               fx.prompter.expect(QStringLiteral("Process complete."));
               s.execute(frmSupervisorOptions::DeleteNamesTab);
           })
        << QStringList{"names deleted\\|0\\|\\|3 of 3 clients still named"};
    // "wrong" and "worse" are refused, each with a prompt and an entry counting the attempts. "K"
    // is accepted, and "Owl7" twice sets the new code. None of the codes themselves appear in the
    // trail.
    QTest::newRow("code changed after two wrong codes")
        << QStringList{"wrong", "worse", "K", "Owl7", "Owl7"}
        << ScreenAction([](Screen& s, ScriptRunner&, ReportFixture& fx) {
               fx.prompter.expect(QStringLiteral("Incorrect Secret Code"));
               fx.prompter.expect(QStringLiteral("Incorrect Secret Code"));
               fx.prompter.expect(QStringLiteral("The Secret Code has been changed."));
               s.execute(frmSupervisorOptions::SecretCodeTab);
           })
        << QStringList{"wrong secret code\\|0\\|\\|wrong code 1 at this prompt$",
                       "wrong secret code\\|0\\|\\|wrong code 2 at this prompt$",
                       "secret code changed\\|0\\|\\|$"};
    // One wrong code is entered, then the queue runs dry, so the retry prompt cancels and only the
    // one entry stays.
    QTest::newRow("wrong code, then cancelled")
        << QStringList{"wrong"} << ScreenAction([](Screen& s, ScriptRunner&, ReportFixture& fx) {
               fx.prompter.expect(QStringLiteral("Incorrect Secret Code"));
               s.execute(frmSupervisorOptions::ReportsTab);
           })
        << QStringList{"wrong secret code\\|0\\|\\|wrong code 1 at this prompt$"};
}

// Through the real screen: what a supervisor does leaves its entries, one
// each, with the client it concerns and never a name or a code.
void TestSupervisorOptions::eachActionLeavesItsEntries()
{
    QFETCH(QStringList, codes);
    QFETCH(ScreenAction, action);
    QFETCH(QStringList, expected);
    ReportFixture fx("pretest", clients(3));
    QVERIFY(fx.loaded);
    fx.state->CurrentClient = 2;
    ScriptRunner runner;
    runner.entries = codes;
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    action(s, runner, fx);
    VERIFY_PROMPTS(fx.prompter);
    const QStringList entries = entriesOf(*fx.state);
    QCOMPARE(entries.size(), expected.size());
    for (int i = 0; i < entries.size(); ++i) {
        // Each pattern is anchored at the start with ^, so an entry must begin with its action,
        // client number and ID in that order.
        QVERIFY2(entries[i].contains(QRegularExpression(QLatin1Char('^') + expected[i])),
                 qPrintable(entries[i]));
        // No entry may hold a client's name, the new code, or a wrong code as a field of its own.
        for (const QString& secret : {QStringLiteral("Client "), QStringLiteral("Owl7"),
                                      QStringLiteral("wrong|"), QStringLiteral("worse")})
            QVERIFY2(!entries[i].contains(secret), qPrintable(entries[i]));
    }
    // The trail's own check must succeed and report 0 through bad; bad starts at -1, so a value
    // left unset fails.
    qint64 bad = -1;
    QVERIFY(fx.state->Trail.verify(&bad).ok());
    QCOMPARE(bad, 0);
}

// A trail that refuses entries (here the database's own trigger, as a
// full disk or a lost server would): the report is neither written nor
// printed, the names stay, and the supervisor is told why.
void TestSupervisorOptions::actionRefusedWhenItsEntryCannotBeWritten()
{
    ReportFixture fx("pretest", clients(3));
    QVERIFY(fx.loaded);
    // The audit table must exist before a trigger can be put on it.
    QVERIFY(fx.state->Trail.ensure().ok());
    {
        // The false argument takes the fixture's existing connection without opening it. The block
        // ends the query before the form uses that connection.
        QSqlQuery query(QSqlDatabase::database(fx.state->ClientDB.connectionName(), false));
        // RAISE(ABORT) makes every insert into AuditTrail fail, as a database that cannot take the
        // entry would.
        QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON AuditTrail "
                                          "BEGIN SELECT RAISE(ABORT, 'no room'); END")));
    }
    fx.state->CurrentClient = 2;
    const QByteArray clientFile = TestFolder::readFile(fx.state->ClientFile);
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    fx.prompter.expect(QStringLiteral("could not be written to the audit trail"));
    s.get<QRadioButton>(QStringLiteral("optPrintOption2"))->click();
    s.execute(frmSupervisorOptions::ReportsTab);
    fx.prompter.expect(QStringLiteral("Are you SURE"), Answer::Yes);
    fx.prompter.expect(QStringLiteral("could not be written to the audit trail"));
    // The form is shown again so the second choice runs on a visible form after the refused batch.
    s.form.show();
    s.execute(frmSupervisorOptions::DeleteNamesTab);
    VERIFY_PROMPTS(fx.prompter);
    QVERIFY(printer.printed.isEmpty());
    QVERIFY(!runner.shown.contains(QStringLiteral("frmViewReport")));
    // Neither refusal printed, viewed or changed anything: the client file keeps its bytes.
    QCOMPARE(TestFolder::readFile(fx.state->ClientFile), clientFile);
}

void TestSupervisorOptions::batchEntriesGoInOneCommit_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("committed") << false;
    QTest::newRow("commit refused") << true;
}

// A batch is one action: its entries go in together. The refusal comes at
// the commit (a deferred check that fails once the third entry is in), so
// entries committed one by one would leave the first two behind.
void TestSupervisorOptions::batchEntriesGoInOneCommit()
{
    QFETCH(bool, refused);
    ReportFixture fx("pretest", clients(3));
    QVERIFY(fx.loaded);
    QVERIFY(fx.state->Trail.ensure().ok());
    if (refused) {
        QSqlQuery query(QSqlDatabase::database(fx.state->ClientDB.connectionName(), false));
        // Foreign keys are switched on and Held's reference to Shelf is checked only at commit.
        // Once AuditTrail holds 3 rows, the trigger inserts Held(1), which has no Shelf row. The
        // first two entries go in, the third fires the trigger, and the commit fails, so none of
        // the three may remain.
        for (const char* statement :
             {"PRAGMA foreign_keys = ON", "CREATE TABLE Shelf (Id integer PRIMARY KEY)",
              "CREATE TABLE Held (ShelfId integer REFERENCES Shelf (Id) DEFERRABLE INITIALLY "
              "DEFERRED)",
              "CREATE TRIGGER refuseAtCommit AFTER INSERT ON AuditTrail WHEN (SELECT COUNT(*) "
              "FROM AuditTrail) >= 3 BEGIN INSERT INTO Held VALUES (1); END"})
            QVERIFY2(query.exec(QLatin1String(statement)), statement);
    }
    ScriptRunner runner;
    runner.entries = {QStringLiteral("K")};
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    if (refused)
        fx.prompter.expect(QStringLiteral("could not be written to the audit trail"));
    s.get<QRadioButton>(QStringLiteral("optPrintOption2"))->click();
    s.execute(frmSupervisorOptions::ReportsTab);
    VERIFY_PROMPTS(fx.prompter);
    // The batch's own entries stand first, together; each print's outcome
    // follows it.
    const QStringList entries = entriesOf(*fx.state);
    // Outcome entries are told apart by "(outcome)|" inside the line.
    const QStringList outcomes = entries.filter(QStringLiteral("(outcome)|"));
    // When committed there are 3 batch entries at places 0 to 2, then 3 outcomes at 3 to 5. When
    // refused there are none at all, and nothing is printed.
    QCOMPARE(entries.size() - outcomes.size(), refused ? 0 : 3);
    QCOMPARE(outcomes.size(), refused ? 0 : 3);
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(entries[i].contains(QStringLiteral("(outcome)|")), i >= 3);
    QCOMPARE(printer.printed.size(), refused ? 0 : 3);
    // The batch's copies are removed whether or not the commit went through.
    QVERIFY(!QFileInfo::exists(fx.file(QStringLiteral("temp1"))));
}

void TestSupervisorOptions::defaultCodeIsSaidOnce_data()
{
    QTest::addColumn<QString>("siteCode"); // empty: the default applies
    QTest::addColumn<int>("answer");       // to the notice; -1: no notice
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("codeAfter");
    // The notice is answered Yes, which leads straight into the code change with K current and
    // Owl7 given twice.
    QTest::newRow("changed at once")
        << QString() << int(Answer::Yes) << QStringList{"K", "Owl7", "Owl7"} << "Owl7";
    // The notice is answered No and "k" is entered, so the code stays the default K.
    QTest::newRow("kept for now") << QString() << int(Answer::No) << QStringList{"k"} << "K";
    // The site's own code is set beforehand, so no notice appears and only that code is entered.
    QTest::newRow("the site's own code") << "Owl7" << -1 << QStringList{"Owl7"} << "Owl7";
}

// The published default is said once, when a supervisor first enters with
// it, with the change offered there; the choice made goes on after it.
void TestSupervisorOptions::defaultCodeIsSaidOnce()
{
    QFETCH(QString, siteCode);
    QFETCH(int, answer);
    QFETCH(QStringList, entries);
    QFETCH(QString, codeAfter);
    ReportFixture fx("pretest", clients(1));
    QVERIFY(fx.loaded);
    QVERIFY(fx.state->ClientDB.insert(TestFolder::sampleRecord(QStringLiteral("Row"), "9")).ok());
    fx.state->PretestCount = 1;
    if (!siteCode.isEmpty())
        QVERIFY(ChangeSecretCode(fx.state->settings, siteCode).ok());
    ScriptRunner runner;
    RecordingPrinter printer;
    runner.entries = entries;
    if (answer >= 0)
        fx.prompter.expect(QStringLiteral("The secret code is still the standard code K"),
                           Answer(answer));
    if (answer == int(Answer::Yes))
        fx.prompter.expect(QStringLiteral("The Secret Code has been changed."));
    {
        // Passing false leaves the notice flag unset, so the notice depends only on the code in
        // use.
        Screen s(fx, runner, printer, false);
        s.execute(frmSupervisorOptions::DatabaseTab);
    }
    VERIFY_PROMPTS(fx.prompter);
    // Every row still ends in the maintenance window after the notice is dealt with.
    QCOMPARE(runner.shown.last(), QStringLiteral("frmMaintain"));
    QVERIFY(AcceptSecretCode(fx.state->settings, codeAfter));

    // The next visit goes straight to the choice.
    runner.shown.clear();
    // The second visit enters the code in use after the first. No notice comes, so only the code
    // prompt and the maintenance window appear.
    runner.entries = {codeAfter};
    {
        Screen s(fx, runner, printer, false);
        s.execute(frmSupervisorOptions::DatabaseTab);
    }
    VERIFY_PROMPTS(fx.prompter);
    QCOMPARE(runner.shown,
             (QStringList{QStringLiteral("frmMyInputBox"), QStringLiteral("frmMaintain")}));
}

void TestSupervisorOptions::dataChoicesAskForTheCode_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("screen"); // opened once the code is entered
    QTest::newRow("verify") << int(frmSupervisorOptions::VerifyTab) << "frmVerify";
    // Delete Names opens no screen of its own; its confirmation is answered No below, so nothing
    // is deleted.
    QTest::newRow("delete names") << int(frmSupervisorOptions::DeleteNamesTab) << QString();
    QTest::newRow("database") << int(frmSupervisorOptions::DatabaseTab) << "frmMaintain";
}

// Every choice that shows or changes client data sits behind the code: a
// cancelled code does nothing; the code entered opens the choice.
void TestSupervisorOptions::dataChoicesAskForTheCode()
{
    QFETCH(int, tab);
    QFETCH(QString, screen);
    ReportFixture fx("pretest", clients(2));
    QVERIFY(fx.loaded);
    QVERIFY(fx.state->ClientDB.insert(TestFolder::sampleRecord(QStringLiteral("Row"), "9")).ok());
    fx.state->PretestCount = 1;
    const QByteArray before = TestFolder::readFile(fx.state->ClientFile);
    ScriptRunner runner;
    RecordingPrinter printer;
    int verified = 0;
    // Builds a fresh Screen whose verifier counts its calls. The Screen is held through unique_ptr
    // because it owns the form by value and is handed out of the lambda.
    const auto open = [&] {
        auto s = std::make_unique<Screen>(fx, runner, printer);
        s->form.setVerifier([&](QWidget*) { ++verified; });
        return s;
    };
    {
        auto s = open();
        s->execute(tab); // the code prompt cancelled
        QVERIFY(s->closed());
    }
    // With the code prompt cancelled, no tab shows more than that prompt, runs the verifier or
    // changes the client file.
    QCOMPARE(runner.shown, QStringList{QStringLiteral("frmMyInputBox")});
    QCOMPARE(verified, 0);
    QCOMPARE(TestFolder::readFile(fx.state->ClientFile), before);
    VERIFY_PROMPTS(fx.prompter);

    runner.shown.clear();
    runner.entries = {QStringLiteral("K")};
    if (tab == frmSupervisorOptions::DeleteNamesTab)
        fx.prompter.expect(QStringLiteral("Are you SURE you want to do this?"), Answer::No);
    auto s = open();
    s->execute(tab);
    VERIFY_PROMPTS(fx.prompter);
    QStringList shown{QStringLiteral("frmMyInputBox")};
    // Verify goes through the hook, so frmVerify is counted in verified rather than in shown;
    // Delete Names adds no screen.
    if (!screen.isEmpty() && screen != QLatin1String("frmVerify"))
        shown << screen;
    QCOMPARE(runner.shown, shown);
    QCOMPARE(verified, screen == QLatin1String("frmVerify") ? 1 : 0);
}

void TestSupervisorOptions::mainMenuOpensSupervisorOptions()
{
    ReportFixture fx("posttest", clients(1, QStringLiteral("2")));
    NoDrive chooser;
    ScriptRunner runner;
    bool menuHidden = false;
    // Captured by reference, so changing tab later changes which tab the options action executes.
    int tab = frmSupervisorOptions::VerifyTab;
    runner.actions[QStringLiteral("frmSupervisorOptions")] = [&](QDialog& dialog) {
        // Checked while the options form is open: the main menu's frame must be hidden then and
        // visible again after the form closes.
        menuHidden =
            !dialog.parentWidget()->findChild<QWidget*>(QStringLiteral("frMainMenu"))->isVisible();
        dialog.findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"))
            ->setCurrentIndex(tab);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click();
    };
    frmMainMenu menu(*fx.state, chooser, runner);
    menu.show();
    menu.Activate();
    auto* button = menu.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice2"));
    QVERIFY(button->isEnabled());
    runner.entries = {QStringLiteral("K")};
    // The first entry with the default code says so, once.
    fx.prompter.expect(QStringLiteral("The secret code is still the standard code K"), Answer::No);
    button->click();
    QVERIFY(menuHidden);
    QVERIFY(menu.findChild<QWidget*>(QStringLiteral("frMainMenu"))->isVisible());
    // Without a verifier hook, Verify opens frmVerify itself after the code.
    QCOMPARE(runner.shown, (QStringList{"frmSupervisorOptions", "frmMyInputBox", "frmVerify"}));

    // The comparison's pretest is picked on the test-type screen.
    runner.shown.clear();
    runner.entries = {QStringLiteral("K")};
    tab = frmSupervisorOptions::ReportsTab;
    button->click();
    // Reports on a posttest disk with no picker set opens frmTypeTest to pick the pretest, and
    // SelectPretestOnly and EntryConfirmed are clear afterwards.
    QCOMPARE(runner.shown, (QStringList{"frmSupervisorOptions", "frmMyInputBox", "frmTypeTest"}));
    QVERIFY(!fx.state->SelectPretestOnly);
    QVERIFY(!fx.state->EntryConfirmed);
    VERIFY_PROMPTS(fx.prompter);
}

// QTEST_MAIN provides main, which runs every private slot of the class, data rows included.
QTEST_MAIN(TestSupervisorOptions)
// A posttest disk in use and the programme's three disks: the summary opens
// in the viewer over every disk ticked, by name or by ID number alone, and
// its viewing and printing are recorded with the disks.
void TestSupervisorOptions::programOutcomesOfTheDisksChosen_data()
{
    QTest::addColumn<bool>("idsOnly");
    QTest::newRow("with names") << false;
    QTest::newRow("ID numbers only") << true;
}

void TestSupervisorOptions::programOutcomesOfTheDisksChosen()
{
    QFETCH(bool, idsOnly);
    ReportFixture fx("posttest", OutcomeFixture::Disk(1));
    QVERIFY(fx.loaded);
    // The pretests go into the database that the posttest clients are matched against.
    QVERIFY(fx.state->ClientDB.insertAll(OutcomeFixture::Pretests()));
    TestFolder::writeFile(fx.file(QStringLiteral("CVNREL.TXT")), OutcomeFixture::kRoundTable);
    // Makes the three posttest disks from kDisks, each with its own set of clients.
    for (int n = 1; n <= 3; ++n)
        fx.folder.makeDisk(OutcomeFixture::kDisks[n - 1], "posttest", OutcomeFixture::Disk(n));
    ScriptRunner runner;
    runner.entries = QStringList{QStringLiteral("K")};
    QString shown;
    // Keeps the viewer's text, then presses print so the same summary also goes to the printer.
    runner.actions[QStringLiteral("frmViewReport")] = [&shown](QDialog& viewer) {
        shown = viewer.findChild<QPlainTextEdit*>()->toPlainText();
        viewer.findChild<QPushButton*>(QStringLiteral("cmdPrintReport"))->click();
    };
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    s.form.setDiskSetChooser([&fx](QWidget*) {
        // A location as the drive dialog gives it, and folders picked.
        return QStringList{QStringLiteral("intake-a"), fx.file(QStringLiteral("intake-b")),
                           fx.file(QStringLiteral("intake-c"))};
    });
    s.get<QCheckBox>(QStringLiteral("chkOutcomeNoNames"))->setChecked(idsOnly);
    s.get<QPushButton>(QStringLiteral("cmdProgramOutcomes"))->click();
    VERIFY_PROMPTS(fx.prompter);

    QCOMPARE(runner.shown, (QStringList{"frmMyInputBox", "frmViewReport"}));
    // Every disk's clients are in it, the one without a pretest left out,
    // and the disks named for their numbers.
    for (const char* who : {"1.01    ASHFORD", "2.01    DIAZ", "3.02    GRANT"})
        QCOMPARE(shown.contains(QLatin1String(who)), !idsOnly);
    for (const char* who : {"1.01    401-00-0001", "2.01    401-00-0003", "3.02    401-00-0006"})
        QCOMPARE(shown.contains(QLatin1String(who)), idsOnly);
    // Client 1.03 has no pretest, so it is listed under LEFT OUT by its ID.
    QVERIFY(shown.contains(QRegularExpression(QStringLiteral("LEFT OUT\\s+1.03 .*401-00-0007"))));
    QVERIFY(shown.contains(
        QRegularExpression(QStringLiteral("DISKS\\s+1 .*intake-a\\s+2 .*intake-b"))));
    QCOMPARE(printer.printed.size(), 1);
    QCOMPARE(printer.printed.first().contains(QLatin1String("ASHFORD")), !idsOnly);
    // A chart page for each outcome scale and recency measure follows the
    // text, all in the one job: nothing else can print between them.
    QCOMPARE(printer.outcomeCharts.size(), 9);
    QCOMPARE(printer.jobsPrinted, 1);

    const QStringList entries = entriesOf(*fx.state);
    // The trail entries are taken before the idsOnly branch, so the later checks concern the first
    // run only.
    QCOMPARE(entries.size(), 3);
    const QString disks = QStringLiteral("from .*intake-a; .*intake-b; .*intake-c$");
    if (idsOnly) {
        // A pretest disk ticked among them is named and left out; the
        // summary is made of the others.
        fx.folder.makeDisk(QStringLiteral("intake-pre"), "pretest");
        // The second choice mixes a pretest disk with intake-a; the pretest disk is named in a
        // prompt and skipped.
        s.form.setDiskSetChooser([&fx](QWidget*) {
            return QStringList{fx.file(QStringLiteral("intake-pre")),
                               fx.file(QStringLiteral("intake-a"))};
        });
        fx.prompter.expect(QStringLiteral("intake-pre is not a posttest disk"));
        runner.entries = QStringList{QStringLiteral("K")};
        s.get<QPushButton>(QStringLiteral("cmdProgramOutcomes"))->click();
        VERIFY_PROMPTS(fx.prompter);
        // The viewer now holds only intake-a's clients, so disk 2's numbering is gone.
        QVERIFY(shown.contains(QStringLiteral("1.01    401-00-0001")));
        QVERIFY(!shown.contains(QStringLiteral("2.01")));
    }
    // The viewed entry names the ID-only form when it was chosen and nothing extra otherwise.
    const QString names = idsOnly ? QStringLiteral(", ID numbers only") : QString();
    QVERIFY2(entries[0].contains(QRegularExpression(
                 QStringLiteral("^outcome summary viewed\\|0\\|\\|\\d+ pair\\(s\\)") + names +
                 QLatin1Char(' ') + disks)),
             qPrintable(entries[0]));
    QVERIFY2(entries[1].startsWith(QLatin1String("outcome summary printed|0||")),
             qPrintable(entries[1]));
    // The outcome entry of the print has client 0, an empty ID and the detail "printed".
    QCOMPARE(entries[2], QStringLiteral("outcome summary printed (outcome)|0||printed"));
}

// The disks are asked for only once the code is given; a cancelled choice
// of disks writes nothing and records nothing.
void TestSupervisorOptions::programOutcomesAskTheCodeFirst()
{
    ReportFixture fx("posttest", clients(1, QStringLiteral("2")));
    QVERIFY(fx.loaded);
    ScriptRunner runner; // the code prompt is cancelled
    RecordingPrinter printer;
    Screen s(fx, runner, printer);
    int asked = 0;
    s.form.setDiskSetChooser([&asked](QWidget*) {
        ++asked;
        return QStringList();
    });
    // The first click's code prompt is cancelled, so the disk chooser is never called.
    s.get<QPushButton>(QStringLiteral("cmdProgramOutcomes"))->click();
    QCOMPARE(asked, 0);
    runner.entries = QStringList{QStringLiteral("K")};
    s.get<QPushButton>(QStringLiteral("cmdProgramOutcomes"))->click();
    // The second click has the code, so the chooser runs once; its empty list writes no
    // REPORT.PRN.
    QCOMPARE(asked, 1);
    QCOMPARE(runner.shown, (QStringList{"frmMyInputBox", "frmMyInputBox"}));
    QVERIFY(!QFile::exists(fx.file(QStringLiteral("REPORT.PRN"))));
    QCOMPARE(entriesOf(*fx.state).size(), 1); // the cancelled prompt alone
    VERIFY_PROMPTS(fx.prompter);
}

#include "test_supervisoroptions.moc"
