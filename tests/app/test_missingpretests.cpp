/*
 * Checks OfferMissingPretests, which offers to deal with pretests on a data disk that are missing
 * from this computer's pretest database. Each test builds an OfferFixture, scripts the prompts and
 * the code box it expects, and calls the offer twice. It then checks what was asked, the
 * database's row count and the disk's CVNNODB.TXT list. Answers are scripted before the call that
 * raises them, so the prompter and runner hold them when the offer asks.
 */
#include "ScriptedPrompter.h"
#include "ScriptedRunner.h"
#include "TestFolder.h"
#include "app/MissingPretests.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientStore.h"
#include "core/DataLocation.h"
#include "core/ProfileFile.h"
#include "core/RunState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Answer = Prompter::Answer;

// The count at the front is the number of disk pretests that are neither in the database nor named
// in CVNNODB.TXT; in the fixture both clients, 701 and 702, count.
const QString kOffer = QStringLiteral("2 pretest(s) on this data disk are not in this computer's "
                                      "pretest database.");

// A program folder with an empty pretest database and a pretest disk of two
// clients, neither of them in it.
struct OfferFixture
{
    // folder and prompter are declared before state, so they are built first and state can take
    // the folder's path and the prompter's address.
    OfferFixture() : state(folder.path(), Services{&prompter, nullptr})
    {
        const QString db = folder.file(QStringLiteral("CVNClnt.mdb"));
        // ok chains every setup step, so a single failed step stops each test at QVERIFY(f.ok)
        // instead of letting it fail later for an unclear reason.
        ok = ClientDatabase::CreateEmpty(db).ok() && state.ClientDB.open(db).ok();
        disk = folder.makeDisk(QStringLiteral("disk"), "pretest",
                               {TestFolder::sampleRecord(QStringLiteral("ANN"), "701"),
                                TestFolder::sampleRecord(QStringLiteral("BO"), "702")});
        LoadCodeTables(state);
        // The state is pointed at the disk directly, so LoadClients reads the two sample clients
        // from the disk's CVNPRE.DAT.
        state.DataPath = state.DataFolder = disk;
        state.TypeFile = DataLocation::FilePath(disk, QStringLiteral("\\TID"));
        state.DiskType = QStringLiteral("pretest");
        state.ClientFile = DataLocation::FilePath(disk, QStringLiteral("\\CVNPRE.DAT"));
        ok = ok && LoadClients(state).ok();
        ProfileFile(state.settings.path())
            .writeString(QStringLiteral("Settings"), QStringLiteral("DefaultCodeNoticed"),
                         QStringLiteral("True"));
    }
    // Scripts the input box that asks for a code: it types K into txtInput and presses the first
    // choice button. It must be scripted before the offer opens the box.
    void expectCode()
    {
        runner.expect(QStringLiteral("frmMyInputBox"), [](QDialog& box) {
            QTest::keyClicks(box.findChild<QLineEdit*>(QStringLiteral("txtInput")),
                             QStringLiteral("K"));
            box.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click();
        });
    }
    int rows()
    {
        QVector<ClientRecord> all;
        // -1 marks a failed read, so a comparison with 0 cannot pass by accident.
        return state.ClientDB.readAll(&all).ok() ? int(all.size()) : -1;
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    ScriptedRunner runner;
    RunState state;
    QString disk;
    bool ok = false;
};

} // namespace

class TestMissingPretests : public QObject
{
    Q_OBJECT

private slots:
    // "Never for this disk" notes the disk's pretests on the disk and they
    // are not offered again; "Not now" leaves them to be offered again.
    void neverForThisDiskIsKept_data()
    {
        QTest::addColumn<bool>("never");
        QTest::newRow("never for this disk") << true;
        QTest::newRow("not now") << false;
    }
    void neverForThisDiskIsKept()
    {
        QFETCH(bool, never);
        OfferFixture f;
        QVERIFY(f.ok);
        // No stands for "Never for this disk" and Cancel for "Not now"; only No goes on to the
        // code box and the list of the disk's clients.
        f.prompter.expect(kOffer, never ? Answer::No : Answer::Cancel);
        if (never) {
            f.expectCode();
            f.prompter.expect(QStringLiteral("Client 1 on the disk: ANN, ID number 701\rClient 2 "
                                             "on the disk: BO, ID number 702"),
                              Answer::Yes);
        }
        OfferMissingPretests(f.state, f.runner);
        // Only "Not now" makes the offer again, so only then is a second Cancel scripted; after
        // "Never" the second call must ask nothing.
        if (!never)
            f.prompter.expect(kOffer, Answer::Cancel);
        OfferMissingPretests(f.state, f.runner);
        VERIFY_PROMPTS(f.prompter);
        QVERIFY2(f.runner.done(), qPrintable(f.runner.report()));
        QCOMPARE(f.prompter.asked().first().title, QStringLiteral("Pretest Database"));
        // Neither answer adds a row to the database; "never" only leaves CVNNODB.TXT on the disk.
        QCOMPARE(f.rows(), 0);
        QCOMPARE(QFileInfo::exists(f.disk + QStringLiteral("/CVNNODB.TXT")), never);
    }

    // The demo disk ships its list: the offer leaves out the pretests it
    // names and still makes it for another.
    void listedPretestsAreLeftOut()
    {
        OfferFixture f;
        QVERIFY(f.ok);
        // A comment line plus 701 leaves only 702 unlisted, so the offer counts 1.
        TestFolder::writeFile(f.disk + QStringLiteral("/CVNNODB.TXT"), "# the demo's\n701\n");
        f.prompter.expect(QStringLiteral("1 pretest(s) on this data disk are not in"),
                          Answer::Cancel);
        OfferMissingPretests(f.state, f.runner);
        // With both IDs listed, here with CRLF line ends, the second call must raise no prompt at
        // all.
        TestFolder::writeFile(f.disk + QStringLiteral("/CVNNODB.TXT"), "701\r\n702\r\n");
        OfferMissingPretests(f.state, f.runner);
        VERIFY_PROMPTS(f.prompter);
    }
};

QTEST_MAIN(TestMissingPretests)
#include "test_missingpretests.moc"
