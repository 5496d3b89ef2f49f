/*
 * Exercises DriveSelect, which takes a data location either from the saved settings at start-up or
 * from the drive dialog, checks the disk's type file, loads its clients into a RunState and saves
 * the location. Before each row, init builds a new program folder, a RunState that asks through an
 * ActingPrompter, and a QueuedChooser that plays the dialog. A test scripts the answers and picks,
 * calls DriveSelect, checks the prompts with VERIFY_PROMPTS, and then compares the outcome, the
 * paths and clients in the state and the saved location. Tests that expect a revert call startOn
 * first, so there is a disk in use to return to.
 */
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Answer = Prompter::Answer;

// The drive dialog, answered from a queue; an exhausted queue (or an empty
// entry) is the user leaving it with Esc: no new location.
class QueuedChooser : public DriveChooser
{
public:
    // Picks handed out in order, one for each opening; takeFirst uses them up, so a test queues
    // one pick for each time it expects the dialog to open.
    QStringList queue;
    QStringList openedOn; // the disk in use each time the dialog opened
    // Counts every opening, including those that found the queue empty.
    int shown = 0;
    int loaded = 0; // disks handed over to settle what a crash left
    // An opening with an empty queue still counts and returns a null string, so shown also reports
    // dialogs the user left without a pick.
    QString chooseDrive(const QString& inUse) override
    {
        ++shown;
        openedOn << inUse;
        return queue.isEmpty() ? QString() : queue.takeFirst();
    }
    // The state handed over is ignored; only the number of hand-overs is kept.
    void diskLoaded(RunState&) override { ++loaded; }
};

// Lets a test act while a message is up, as the user does when told to
// take the write protection off before pressing OK.
class ActingPrompter : public ScriptedPrompter
{
public:
    // Optional hook, run before the scripted answer is returned; init resets it because a hook may
    // capture locals of an earlier test.
    std::function<void(const Message&)> onAsk;
    using ScriptedPrompter::ask;
    // The hook runs first, so any change it makes to the disk is in place before DriveSelect acts
    // on the answer.
    Answer ask(const Message& message) override
    {
        if (onAsk)
            onAsk(message);
        return ScriptedPrompter::ask(message);
    }
};

// Compared with the prompter's messages text for text, line breaks included.
const QString kWriteProtected = QStringLiteral(
    "Data disk write protected!\r\rSet the data disk to writable and replace in drive.");
const QString kNotADataDisk = QStringLiteral("This is not a Corvane data disk. Aborting program.");
// Asked after a failed pick or a dialog left without one; Yes opens the dialog again and No gives
// up.
const QString kTryAgain = QStringLiteral("Drive select unsuccessful, would you like to try again?");

// drive is the location as the question spells it; for a drive letter this is the capitalised
// form, e.g. "Q:" for a pick of "q:", so callers pass that form.
QString noDiskQuestion(const QString& drive)
{
    return QStringLiteral("No test information found on drive ") + drive +
           QStringLiteral(", would you like to try another drive?");
}

// Fills in "%1" of a table row: the program folder (or the disk) of this run.
QString expand(QString text, const QString& folder)
{
    // Replaces every "%1", e.g. "%1/gone" over folder F gives "F/gone"; a row without "%1", such
    // as "q:" or "disk", passes through unchanged.
    return text.replace(QStringLiteral("%1"), folder);
}

// Sample records named in order with numbers counting up from 500, e.g. {"First", "Second"} gives
// 500 and 501; tadmin goes to every record, and the tests pass "1" with pretest disks and "2" with
// posttest ones.
QList<ClientRecord> records(const QStringList& names, const QString& tadmin)
{
    QList<ClientRecord> list;
    for (int i = 0; i < names.size(); ++i)
        list << TestFolder::sampleRecord(names[i], QString::number(500 + i), tadmin);
    return list;
}

} // namespace

// Lets DriveSelectOutcome be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(DriveSelectOutcome)

class TestDriveSelect : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and every data row, so no script, pick, count or
    // file carries over from one row to the next.
    void init();
    // Runs after every row and destroys the state before the folder it works in.
    void cleanup();

    void acceptsDataDisk_data();
    void acceptsDataDisk();
    void refusesOtherTypeText_data();
    void refusesOtherTypeText();
    void noTestInformation_data();
    void noTestInformation();
    void unexpectedErrorIsShownAndLeaves();
    void noticeForOverfullClientFile();
    void writeProtectedDisk_data();
    void writeProtectedDisk();
    void givingUpReturnsToPreviousDisk_data();
    void givingUpReturnsToPreviousDisk();
    void mediumRemovedBetweenOperations();
    void dialogLeftWithoutAPick_data();
    void dialogLeftWithoutAPick();
    void fileNamesMatchWithoutCase_data();
    void fileNamesMatchWithoutCase();
    void diskLoadedOnceTheDatabaseIsOpen();

private:
    // Accepts location as the start-up disk, as the program does on start.
    void startOn(const QString& location);
    // The saved [Path] FilePath, or "(none)" when nothing was saved.
    QString savedLocation() const;
    // Fails, listing the names found, if a file called checkWriteTest, hidden or not, is left in
    // folder.
    void checkNoScratchFile(const QString& folder);

    // Recreated in init; freed in cleanup after m_state.
    std::unique_ptr<TestFolder> m_folder;
    // Passed to every RunState through Services, so it must outlive m_state; it is declared first
    // for that reason.
    ActingPrompter m_prompter;
    // Reset in init by assigning a new chooser, which drops queued picks and the counts.
    QueuedChooser m_chooser;
    std::unique_ptr<RunState> m_state;
    // Holds clients First and Second; tests that switch disks use it as the disk to return to.
    QString m_diskA; // a pretest disk with two clients, for the switching tests
};

void TestDriveSelect::init()
{
    m_prompter.clear();
    m_prompter.onAsk = nullptr;
    m_chooser = QueuedChooser();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    // The state asks through m_prompter; the second service is null in these tests.
    m_state = std::make_unique<RunState>(m_folder->path(), Services{&m_prompter, nullptr});
    m_diskA = m_folder->makeDisk(QStringLiteral("diskA"), "pretest",
                                 records({"First", "Second"}, QStringLiteral("1")));
}

void TestDriveSelect::cleanup()
{
    m_state.reset();
    m_folder.reset();
}

void TestDriveSelect::startOn(const QString& location)
{
    // With a saved location, DriveSelect at start-up reads it instead of opening the dialog.
    QVERIFY(m_state->settings.WriteINIFilePath(location).ok());
    QCOMPARE(DriveSelect(*m_state, true, m_chooser), DriveSelectOutcome::Accepted);
    VERIFY_PROMPTS(m_prompter);
    // Clearing the script lets the caller's expectations start from none.
    m_prompter.clear();
}

QString TestDriveSelect::savedLocation() const
{
    // Reads the settings file itself through ProfileFile rather than through the state, so the
    // test sees what was written.
    return ProfileFile(m_state->settings.path())
        .readString(QStringLiteral("Path"), QStringLiteral("FilePath"), QStringLiteral("(none)"));
}

void TestDriveSelect::checkNoScratchFile(const QString& folder)
{
    const QStringList scratch =
        QDir(folder).entryList({QStringLiteral("checkWriteTest")}, QDir::Files | QDir::Hidden);
    QVERIFY2(scratch.isEmpty(), qPrintable(scratch.join(QLatin1Char(' '))));
}

void TestDriveSelect::acceptsDataDisk_data()
{
    QTest::addColumn<QByteArray>("typeLine");
    // Rows without "%1" are used as they stand.
    QTest::addColumn<QString>("location"); // "%1": the disk's absolute path
    QTest::addColumn<bool>("startup");
    QTest::addColumn<QString>("clientFile");

    QTest::newRow("pretest at start-up") << QByteArray("pretest") << "%1" << true << "CVNPRE.DAT";
    QTest::newRow("posttest at start-up")
        << QByteArray("posttest") << "%1" << true << "CVNPOST.DAT";
    QTest::newRow("pretest from the dialog")
        << QByteArray("pretest") << "%1" << false << "CVNPRE.DAT";
    QTest::newRow("blanks around the type")
        << QByteArray("  posttest \t") << "%1" << false << "CVNPOST.DAT";
    // "disk" has no "%1": a path relative to the program folder, which the disk made below lives
    // in.
    QTest::newRow("relative to the program folder")
        << QByteArray("pretest") << "disk" << true << "CVNPRE.DAT";
    // The row expects "c:\disk" and "C:/disk" to resolve to the same disk folder inside the
    // program folder, while DataPath keeps the spelling as given.
    QTest::newRow("drive C: with a backslash")
        << QByteArray("posttest") << "c:\\disk" << true << "CVNPOST.DAT";
    QTest::newRow("drive C: in capitals")
        << QByteArray("pretest") << "C:/disk" << false << "CVNPRE.DAT";
}

void TestDriveSelect::acceptsDataDisk()
{
    QFETCH(QByteArray, typeLine);
    QFETCH(QString, location);
    QFETCH(bool, startup);
    QFETCH(QString, clientFile);

    // Matches the record kind to the disk: "2" for a type line containing "post", else "1".
    const QString tadmin = typeLine.contains("post") ? QStringLiteral("2") : QStringLiteral("1");
    const QString disk =
        m_folder->makeDisk(QStringLiteral("disk"), typeLine, records({"Ann", "Bob", "Cy"}, tadmin));
    location = expand(location, disk);
    // At start-up the location comes from the settings; from the menu it comes from the dialog.
    if (startup)
        QVERIFY(m_state->settings.WriteINIFilePath(location).ok());
    else
        m_chooser.queue << location;

    QCOMPARE(DriveSelect(*m_state, startup, m_chooser), DriveSelectOutcome::Accepted);
    VERIFY_PROMPTS(m_prompter);
    // A good saved location at start-up never opens the dialog.
    QCOMPARE(m_chooser.shown, startup ? 0 : 1);
    // DataPath keeps the location as spelled, while the file paths below are built from the disk's
    // absolute path.
    QCOMPARE(m_state->DataPath, location);
    QCOMPARE(m_state->DiskType, QString::fromLatin1(typeLine));
    QCOMPARE(m_state->ClientFile, disk + QLatin1Char('/') + clientFile);
    QCOMPARE(m_state->TypeFile, disk + QStringLiteral("/TID"));
    QCOMPARE(m_state->PairFile, disk + QStringLiteral("/CVN.DAT"));
    QCOMPARE(m_state->ClientCount, 3);
    // Clients are counted from 1: the first client is current and Clients[3] is the third, Cy.
    QCOMPARE(m_state->CurrentClient, 1);
    QCOMPARE(m_state->Clients[3].Name.trimmed(), QStringLiteral("Cy"));
    QCOMPARE(savedLocation(), location);
    // Whatever write check took place must have removed its file.
    checkNoScratchFile(disk);
}

void TestDriveSelect::refusesOtherTypeText_data()
{
    QTest::addColumn<QByteArray>("typeLine");

    // Type lines are compared case for case: only lower case is accepted.
    QTest::newRow("PRETEST") << QByteArray("PRETEST");
    QTest::newRow("Posttest") << QByteArray("Posttest");
    QTest::newRow("empty type file") << QByteArray("");
    // A type line that merely begins with "pretest" is refused too.
    QTest::newRow("another program's disk") << QByteArray("pretest2");
}

void TestDriveSelect::refusesOtherTypeText()
{
    QFETCH(QByteArray, typeLine);

    const QString disk = m_folder->makeDisk(QStringLiteral("other"), typeLine,
                                            records({"Ann"}, QStringLiteral("1")));
    QVERIFY(m_state->settings.WriteINIFilePath(disk).ok());
    // The client file set here must survive a refusal unchanged.
    m_state->ClientFile = QStringLiteral("previous client file");
    // The refusal, then the try-again question; No at start-up ends the program.
    m_prompter.expect(kNotADataDisk, Answer::Ok).expect(kTryAgain, Answer::No);

    QCOMPARE(DriveSelect(*m_state, true, m_chooser), DriveSelectOutcome::EndProgram);
    VERIFY_PROMPTS(m_prompter);
    const Prompter::Message& refusal = m_prompter.asked().first();
    QCOMPARE(refusal.text, kNotADataDisk);
    QCOMPARE(refusal.title, QStringLiteral("Data Disk Error"));
    QCOMPARE(refusal.icon, Prompter::Icon::Critical);
    QCOMPARE(m_prompter.asked().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_state->ClientFile, QStringLiteral("previous client file"));
    QCOMPARE(m_state->ClientCount, 0);
    // Answering No means the dialog never opens.
    QCOMPARE(m_chooser.shown, 0);
    // A refused disk does not erase the saved location.
    QCOMPARE(savedLocation(), disk);
}

void TestDriveSelect::noTestInformation_data()
{
    QTest::addColumn<QString>("location"); // null: no settings file at all
    QTest::addColumn<QString>("shown");    // the location as the question names it
    QTest::addColumn<bool>("tryAnother");

    // With nothing saved, the question names drive "A:".
    QTest::newRow("no settings file: drive A:, then another") << QString() << "A:" << true;
    QTest::newRow("no settings file: drive A:, give up") << QString() << "A:" << false;
    // A folder path is shown as spelled: in capitals it would name another.
    QTest::newRow("folder gone, then another") << "%1/gone"
                                               << "%1/gone" << true;
    // The program folder exists but has no type file, so the question names it as it is spelled.
    QTest::newRow("folder without type file, give up") << "%1"
                                                       << "%1" << false;
    // Only the drive letter is capitalised in the question: "q:\data" is shown as "Q:\data".
    QTest::newRow("lower-case drive letter") << "q:\\data"
                                             << "Q:\\data" << true;
}

void TestDriveSelect::noTestInformation()
{
    QFETCH(QString, location);
    QFETCH(QString, shown);
    QFETCH(bool, tryAnother);

    // A null location leaves no settings file at all.
    if (!location.isNull()) {
        location = expand(location, m_folder->path());
        QVERIFY(m_state->settings.WriteINIFilePath(location).ok());
    }
    shown = expand(shown, m_folder->path());
    m_prompter.expect(noDiskQuestion(shown), tryAnother ? Answer::Yes : Answer::No);
    // Used only on Yes; on No it stays in the queue and shown stays 0.
    m_chooser.queue << m_diskA;

    const DriveSelectOutcome outcome = DriveSelect(*m_state, true, m_chooser);
    VERIFY_PROMPTS(m_prompter);
    QCOMPARE(m_prompter.asked().first().text, noDiskQuestion(shown));
    QCOMPARE(m_prompter.asked().first().buttons, Prompter::Buttons::YesNo);
    if (tryAnother) {
        QCOMPARE(outcome, DriveSelectOutcome::Accepted);
        // diskA's two clients are loaded once it is picked after Yes.
        QCOMPARE(m_state->ClientCount, 2);
        QCOMPARE(savedLocation(), m_diskA);
    } else {
        QCOMPARE(outcome, DriveSelectOutcome::EndProgram);
        QCOMPARE(m_chooser.shown, 0);
        // Giving up changes no saved location; with no settings file there is still none.
        QCOMPARE(savedLocation(), location.isNull() ? QStringLiteral("(none)") : location);
    }
}

void TestDriveSelect::unexpectedErrorIsShownAndLeaves()
{
    // A type "file" that is a folder is not a missing disk: it is reported as is.
    const QString disk = m_folder->file(QStringLiteral("odd"));
    // A folder named TID stands where the type file should be.
    QVERIFY(QDir().mkpath(disk + QStringLiteral("/TID")));
    m_chooser.queue << disk;
    m_prompter.expect(QStringLiteral("Error 75:Path/File access error"));

    // This error ends the selection as Left, with no try-again question.
    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Left);
    VERIFY_PROMPTS(m_prompter);
    // Nothing is saved for the odd disk.
    QCOMPARE(savedLocation(), QStringLiteral("(none)"));
}

void TestDriveSelect::noticeForOverfullClientFile()
{
    QStringList names;
    // Two more clients than the 51 the state loads.
    for (int n = 1; n <= 53; ++n)
        names << QStringLiteral("Client %1").arg(n);
    const QString disk =
        m_folder->makeDisk(QStringLiteral("full"), "pretest", records(names, QStringLiteral("1")));
    const QByteArray before = TestFolder::readFile(disk + QStringLiteral("/CVNPRE.DAT"));
    m_chooser.queue << disk;
    // A notice about the 53 records is the only prompt expected.
    m_prompter.expect(QStringLiteral("53 records"));

    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Accepted);
    VERIFY_PROMPTS(m_prompter);
    // Only the first 51 records are loaded: Clients[51] is "Client 51", and Clients 52 and 53 are
    // left out.
    QCOMPARE(m_state->ClientCount, 51);
    QCOMPARE(m_state->Clients[51].Name.trimmed(), QStringLiteral("Client 51"));
    // The notice does not shorten the file on disk: its bytes are as before.
    QCOMPARE(TestFolder::readFile(m_state->ClientFile), before);
}

void TestDriveSelect::writeProtectedDisk_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("unprotectOnFirst");
    QTest::addColumn<DriveSelectOutcome>("outcome");

    // OK with the protection lifted while the message is up: the disk is taken and saved.
    QTest::newRow("OK after making the disk writable")
        << QList<Answer>{Answer::Ok} << true << DriveSelectOutcome::Accepted;
    // Cancel keeps the new disk in use without saving its location.
    QTest::newRow("Cancel") << QList<Answer>{Answer::Cancel} << false
                            << DriveSelectOutcome::KeptUnsaved;
    // OK while still protected brings the message back; Cancel then keeps it unsaved.
    QTest::newRow("OK while still protected, then Cancel")
        << QList<Answer>{Answer::Ok, Answer::Cancel} << false << DriveSelectOutcome::KeptUnsaved;
}

void TestDriveSelect::writeProtectedDisk()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, unprotectOnFirst);
    QFETCH(DriveSelectOutcome, outcome);

    startOn(m_diskA);
    const QString diskB = m_folder->makeDisk(QStringLiteral("diskB"), "posttest",
                                             records({"P1", "P2", "P3"}, QStringLiteral("2")));
    // Held through a unique_ptr so the hook can end the protection by resetting it.
    auto guard = std::make_unique<ReadOnlyFolder>(diskB);
    // Skips the row on file systems where the folder stays writable.
    if (!guard->isActive())
        QSKIP("this system cannot make a folder read-only");
    if (unprotectOnFirst)
        m_prompter.onAsk = [&](const Prompter::Message&) { guard.reset(); };
    for (Answer answer : answers)
        m_prompter.expect(kWriteProtected, answer);
    m_chooser.queue << diskB;

    QCOMPARE(DriveSelect(*m_state, false, m_chooser), outcome);
    VERIFY_PROMPTS(m_prompter);
    const Prompter::Message& question = m_prompter.asked().first();
    QCOMPARE(question.title, QStringLiteral("Data Disk Error"));
    QCOMPARE(question.buttons, Prompter::Buttons::OkCancel);
    QCOMPARE(question.icon, Prompter::Icon::Critical);
    // The repeated message does not open the dialog again.
    QCOMPARE(m_chooser.shown, 1);
    // Either way the new disk is current with its clients loaded.
    QCOMPARE(m_state->DataPath, diskB);
    QCOMPARE(m_state->ClientFile, diskB + QStringLiteral("/CVNPOST.DAT"));
    QCOMPARE(m_state->ClientCount, 3);
    QCOMPARE(m_state->Clients[3].Name.trimmed(), QStringLiteral("P3"));
    // The location is saved only on Accepted; KeptUnsaved leaves diskA saved.
    QCOMPARE(savedLocation(), outcome == DriveSelectOutcome::Accepted ? diskB : m_diskA);
    // Ending the protection first lets the folder be listed normally.
    guard.reset();
    checkNoScratchFile(diskB);
}

void TestDriveSelect::givingUpReturnsToPreviousDisk_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QList<Answer>>("answers");

    // "q:" has no disk; the question names it as "Q:" and No gives up.
    QTest::newRow("no disk in the drive")
        << QStringList{"q:"} << QStringList{noDiskQuestion(QStringLiteral("Q:"))}
        << QList<Answer>{Answer::No};
    // The bad disk is refused; OK, then No to trying again.
    QTest::newRow("not a data disk")
        << QStringList{"%1/bad"} << QStringList{kNotADataDisk, kTryAgain}
        << QList<Answer>{Answer::Ok, Answer::No};
    // Yes on the first question opens the dialog again for the bad disk.
    QTest::newRow("another drive, then not a data disk")
        << QStringList{"q:", "%1/bad"}
        << QStringList{noDiskQuestion(QStringLiteral("Q:")), kNotADataDisk, kTryAgain}
        << QList<Answer>{Answer::Yes, Answer::Ok, Answer::No};
    // The last expected question is given only by the start of its text.
    QTest::newRow("not a data disk, again, then no disk")
        << QStringList{"%1/bad", "%1/gone"}
        << QStringList{kNotADataDisk, kTryAgain, QStringLiteral("No test information")}
        << QList<Answer>{Answer::Ok, Answer::Yes, Answer::No};
}

void TestDriveSelect::givingUpReturnsToPreviousDisk()
{
    QFETCH(QStringList, picks);
    QFETCH(QStringList, questions);
    QFETCH(QList<Answer>, answers);

    startOn(m_diskA);
    // Its type line "PRETEST" is refused, since only lower case is accepted.
    m_folder->makeDisk(QStringLiteral("bad"), "PRETEST", records({"X", "Y", "Z"}, "1"));
    for (const QString& pick : picks)
        m_chooser.queue << expand(pick, m_folder->path());
    for (int i = 0; i < questions.size(); ++i)
        m_prompter.expect(questions[i], answers[i]);

    // Giving up from the menu returns to diskA with every path and its clients loaded again.
    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Reverted);
    VERIFY_PROMPTS(m_prompter);
    // One opening for each pick queued.
    QCOMPARE(m_chooser.shown, int(picks.size()));
    QCOMPARE(m_state->DataPath, m_diskA);
    QCOMPARE(m_state->DiskType, QStringLiteral("pretest"));
    QCOMPARE(m_state->TypeFile, m_diskA + QStringLiteral("/TID"));
    QCOMPARE(m_state->ClientFile, m_diskA + QStringLiteral("/CVNPRE.DAT"));
    QCOMPARE(m_state->PairFile, m_diskA + QStringLiteral("/CVN.DAT"));
    QCOMPARE(m_state->ClientCount, 2);
    QCOMPARE(m_state->Clients[2].Name.trimmed(), QStringLiteral("Second"));
    QCOMPARE(savedLocation(), m_diskA);
}

void TestDriveSelect::mediumRemovedBetweenOperations()
{
    startOn(m_diskA);
    // The disk in use disappears, as a removed medium would.
    QVERIFY(QDir(m_diskA).removeRecursively());

    // Reading and writing fail as a missing path; what is in memory stays.
    QCOMPARE(LoadClients(*m_state).number, 76);
    // The failed load leaves the two clients loaded from startOn.
    QCOMPARE(m_state->ClientCount, 2);
    // With EditingClient set, SaveClient tries to write the record.
    m_state->EditingClient = true;
    QCOMPARE(SaveClient(*m_state, 1).number, 76);
    // The failed save does not create the folder again.
    QVERIFY(!QFileInfo::exists(m_diskA));

    // Choosing the same place again finds nothing, and the old disk cannot
    // be reloaded either: the program cannot go on.
    m_chooser.queue << m_diskA;
    // No to the question, then the reload of diskA fails as well, and the program cannot go on.
    m_prompter.expect(noDiskQuestion(m_diskA), Answer::No)
        .expect(QStringLiteral("Reload of original data disk failed, aborting Program"));
    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::EndProgram);
    VERIFY_PROMPTS(m_prompter);
    // The attempt to reload creates nothing.
    QVERIFY(!QFileInfo::exists(m_diskA));

    // A disk put in instead is taken up normally.
    m_prompter.clear();
    const QString diskB = m_folder->makeDisk(QStringLiteral("diskB"), "posttest",
                                             records({"Other"}, QStringLiteral("2")));
    m_chooser.queue << diskB;
    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Accepted);
    VERIFY_PROMPTS(m_prompter);
    QCOMPARE(m_state->ClientCount, 1);
    QCOMPARE(savedLocation(), diskB);
}

void TestDriveSelect::dialogLeftWithoutAPick_data()
{
    QTest::addColumn<bool>("startup");
    QTest::addColumn<bool>("tryAgain");
    QTest::addColumn<DriveSelectOutcome>("outcome");
    // Giving up from the menu returns to the disk in use.
    QTest::newRow("from the menu, give up") << false << false << DriveSelectOutcome::Reverted;
    QTest::newRow("from the menu, try again") << false << true << DriveSelectOutcome::Accepted;
    // Giving up at start-up has no disk to return to, so the program ends.
    QTest::newRow("at start-up, give up") << true << false << DriveSelectOutcome::EndProgram;
}

void TestDriveSelect::dialogLeftWithoutAPick()
{
    QFETCH(bool, startup);
    QFETCH(bool, tryAgain);
    QFETCH(DriveSelectOutcome, outcome);
    // Made with no records argument, so its client count is not checked here.
    const QString diskB = m_folder->makeDisk(QStringLiteral("diskB"), "posttest");
    QString inUse;
    if (startup) {
        // At start-up the saved "q:" holds nothing, and Yes to the question opens the dialog.
        QVERIFY(m_state->settings.WriteINIFilePath(QStringLiteral("q:")).ok());
        m_prompter.expect(noDiskQuestion(QStringLiteral("Q:")), Answer::Yes);
    } else {
        startOn(m_diskA);
        inUse = m_diskA;
    }
    // Esc in the dialog: no new location, nothing validated or saved.
    m_chooser.queue << QString();
    m_prompter.expect(kTryAgain, tryAgain ? Answer::Yes : Answer::No);
    if (tryAgain)
        m_chooser.queue << diskB;

    QCOMPARE(DriveSelect(*m_state, startup, m_chooser), outcome);
    VERIFY_PROMPTS(m_prompter);
    // The dialog opens on the disk in use: empty at start-up, since "q:" was not taken, and diskA
    // from the menu.
    QCOMPARE(m_chooser.openedOn.first(), inUse);
    // A second opening happens only after Yes to trying again.
    QCOMPARE(m_chooser.shown, tryAgain ? 2 : 1);
    if (outcome == DriveSelectOutcome::Reverted) {
        QCOMPARE(m_state->DataPath, m_diskA);
        QCOMPARE(m_state->ClientCount, 2);
    }
    // diskB is saved after a try again; otherwise the start-up row keeps "q:" and the menu row
    // keeps diskA.
    QCOMPARE(savedLocation(), tryAgain ? diskB : startup ? QStringLiteral("q:") : m_diskA);
}

void TestDriveSelect::fileNamesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("clientName");
    QTest::addColumn<QString>("pairName");
    QTest::addColumn<QByteArray>("typeLine");

    // Names differ from the expected ones only by case.
    QTest::newRow("lower case") << "tid"
                                << "cvnpre.dat"
                                << "cvn.dat" << QByteArray("pretest");
    QTest::newRow("mixed case") << "Tid"
                                << "CvnPost.Dat"
                                << "Cvn.Dat" << QByteArray("posttest");
}

void TestDriveSelect::fileNamesMatchWithoutCase()
{
    QFETCH(QString, typeName);
    QFETCH(QString, clientName);
    QFETCH(QString, pairName);
    QFETCH(QByteArray, typeLine);

    const QString disk = m_folder->file(QStringLiteral("usb"));
    QVERIFY(QDir().mkpath(disk));
    TestFolder::writeFile(disk + QLatin1Char('/') + typeName, typeLine + "\r\n");
    // Posttest records: the save below must not need the client database.
    const QList<ClientRecord> list = records({"Ann", "Bob"}, QStringLiteral("2"));
    // The client file is just the two records' bytes in a row.
    TestFolder::writeFile(disk + QLatin1Char('/') + clientName,
                          list[0].toBytes() + list[1].toBytes());
    // The pair file starts empty, so after one append its size is exactly one record.
    TestFolder::writeFile(disk + QLatin1Char('/') + pairName, {});
    m_chooser.queue << disk;

    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Accepted);
    VERIFY_PROMPTS(m_prompter);
    // ClientFile uses the name as found on disk, not the expected upper-case form.
    QCOMPARE(m_state->ClientFile, disk + QLatin1Char('/') + clientName);
    QCOMPARE(m_state->ClientCount, 2);

    // The edit and the append below must write to the existing files, whatever their case.
    m_state->Clients[1].Name = QStringLiteral("Ann Edited");
    m_state->EditingClient = true;
    QVERIFY(SaveClient(*m_state, 1).ok());
    QVERIFY(AppendPair(*m_state).ok());
    // Exactly the three files written at first, after sorting: neither the save nor the append
    // created a file whose name differs only in case.
    const QStringList expected = QStringList{typeName, clientName, pairName};
    QStringList entries = QDir(disk).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    QCOMPARE(entries, sortedExpected);
    // The first record read back from the file shows the edit.
    QCOMPARE(ClientRecord::fromBytes(TestFolder::readFile(m_state->ClientFile)).Name.trimmed(),
             QStringLiteral("Ann Edited"));
    // One PairRecord appended to the empty pair file.
    QCOMPARE(QFileInfo(disk + QLatin1Char('/') + pairName).size(), qint64(PairRecord::Size));
}

// A disk loaded while the pretest database is open goes to the screen side,
// which offers the pretests a crash left without a row; at start-up the
// database opens later, and Startup hands the disk over then.
void TestDriveSelect::diskLoadedOnceTheDatabaseIsOpen()
{
    // At start-up no disk is handed over, since the database is not yet open.
    startOn(m_diskA);
    QCOMPARE(m_chooser.loaded, 0);
    // A fresh copy of the database the program folder provides, opened as the client database.
    QVERIFY(QFile::copy(m_folder->file(QStringLiteral("OrgCVNClnt.mdb")),
                        m_folder->file(QStringLiteral("CVNClnt.mdb"))));
    QVERIFY(m_state->ClientDB.open(m_folder->file(QStringLiteral("CVNClnt.mdb"))).ok());
    m_chooser.queue << m_diskA;
    // Picking a disk while the database is open hands it over once.
    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Accepted);
    QCOMPARE(m_chooser.loaded, 1);
    // Given up, the previous disk comes back as it was: nothing new to settle.
    m_prompter.expect(kTryAgain, Answer::No);
    // The queue is empty, so the dialog returns no pick; No to trying again restores diskA.
    QCOMPARE(DriveSelect(*m_state, false, m_chooser), DriveSelectOutcome::Reverted);
    // Restoring diskA does not hand it over again.
    QCOMPARE(m_chooser.loaded, 1);
    VERIFY_PROMPTS(m_prompter);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestDriveSelect)
#include "test_driveselect.moc"
