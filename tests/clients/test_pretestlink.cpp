/*
 * Tests for reading a data disk, linking a pretest row to a posttest client, and listing the
 * pretest table page by page. Each test builds a ClientFixture that supplies the run state, a disk
 * folder and a scripted prompter. QueuedChooser stands in for the drive dialog, and truthfulnessOf
 * scores a record so that two rows can be told apart after a link. ReadDisk is driven through the
 * disk's TID file, the prompter's answer and the chooser, and VERIFY_PROMPTS checks that every
 * expected prompt was shown.
 */
#include "ClientFixture.h"
#include "app/ReadDisk.h"
#include "clients/PretestListModel.h"
#include "scoring/PretestLink.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringClient.h"

#include <QDir>
#include <QtTest>

namespace {

// Drive dialog that hands out the queued folders in order and returns an empty QString once the
// queue runs out.
class QueuedChooser : public DriveChooser
{
public:
    QStringList locations;
    // Counts every call, so a test can tell whether the drive dialog was opened at all.
    int asked = 0;
    QString chooseDrive(const QString&) override
    {
        ++asked;
        return locations.isEmpty() ? QString() : locations.takeFirst();
    }
};

// Every one of the 148 answers carries the same code, so rows built with different codes score
// differently.
ClientRecord row(const QString& name, const QString& ssn, QChar answer)
{
    ClientRecord record = TestFolder::sampleRecord(name, ssn);
    record.Answers = QString(148, answer);
    return record;
}

// Overwrites admin 1's answers and scores in the state, so each call's result must be read before
// the next call.
int truthfulnessOf(RunState& state, const ClientRecord& record)
{
    FillAnswers(state.AdminAnswers[1], record);
    ScoreScales(state, 1);
    return state.RawScore[1][1];
}

} // namespace

class TestPretestLink : public QObject
{
    Q_OBJECT

private slots:
    void readDisk_data()
    {
        // diskKind goes into the TID file and requested is the kind ReadDisk is asked for; an
        // empty question means no prompt is expected.
        QTest::addColumn<QByteArray>("diskKind");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("clientFile");
        QTest::newRow("pretest disk") << QByteArray("pretest") << "pretest"
                                      << "" << 0 << true << "/CVNPRE.DAT";
        QTest::newRow("posttest disk") << QByteArray("posttest") << "posttest"
                                       << "" << 0 << true << "/CVNPOST.DAT";
        // A pretest disk where a posttest one is wanted: cancelling the prompt leaves the entry
        // unconfirmed and ClientFile is not checked.
        QTest::newRow("wrong kind, cancel")
            << QByteArray("pretest") << "posttest"
            << "A pretest data disk is in drive A. Please insert a posttest disk."
            << int(Prompter::Answer::Cancel) << false << "";
        // After OK, the prompt's callback swaps in the requested kind, so the second look at the
        // disk confirms a pretest disk.
        QTest::newRow("wrong kind, exchanged")
            << QByteArray("posttest") << "pretest"
            << "A posttest data disk is in drive A. Please insert a pretest disk."
            << int(Prompter::Answer::Ok) << true << "/CVNPRE.DAT";
        QTest::newRow("neither kind") << QByteArray("garbage") << "pretest"
                                      << "is not a Corvane data disk. Please insert a pretest disk."
                                      << int(Prompter::Answer::Cancel) << false << "";
    }

    void readDisk()
    {
        QFETCH(QByteArray, diskKind);
        QFETCH(QString, requested);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        QFETCH(QString, clientFile);
        // The folder is made as a posttest disk only for that kind; every other row starts as
        // pretest and has its TID overwritten next with the raw kind, "garbage" included.
        ClientFixture f({}, {}, diskKind == "posttest" ? diskKind : QByteArray("pretest"));
        TestFolder::writeFile(f.disk + QStringLiteral("/TID"), diskKind + "\r\n");
        if (!question.isEmpty())
            f.prompter.expect(question, Prompter::Answer(answer), [&] {
                // The user puts the right disk in before pressing OK.
                TestFolder::writeFile(f.disk + QStringLiteral("/TID"), requested.toLatin1());
                // An empty client file of the requested kind, so the exchanged disk has one to be
                // found.
                TestFolder::writeFile(f.disk + clientFile, QByteArray());
            });
        QueuedChooser chooser;
        // OK opens the drive dialog, where the user picks the disk now in place.
        const bool okPressed = answer == int(Prompter::Answer::Ok) && !question.isEmpty();
        if (okPressed)
            chooser.locations << f.disk;
        const DiskCheck check = ReadDisk(f.state, requested, chooser);
        QCOMPARE(check, confirmed ? DiskCheck::Confirmed : DiskCheck::Cancelled);
        QCOMPARE(f.state.EntryConfirmed, confirmed);
        if (confirmed)
            QCOMPARE(f.state.ClientFile, f.disk + clientFile);
        QCOMPARE(chooser.asked, okPressed ? 1 : 0);
        VERIFY_PROMPTS(f.prompter);
    }

    void readDiskOfAVanishedFolderOpensTheDriveDialog()
    {
        ClientFixture f;
        const QString other = f.folder.makeDisk(QStringLiteral("other"), "posttest");
        // With the disk's folder gone, no prompt is expected: ReadDisk goes straight to the drive
        // dialog and takes the posttest disk chosen there.
        QDir(f.disk).removeRecursively();
        QueuedChooser chooser;
        chooser.locations << other;
        QCOMPARE(ReadDisk(f.state, QStringLiteral("posttest"), chooser), DiskCheck::Confirmed);
        QCOMPARE(chooser.asked, 1);
        QCOMPARE(f.state.ClientFile, other + QStringLiteral("/CVNPOST.DAT"));
        VERIFY_PROMPTS(f.prompter);
    }

    void readDiskReportsATypeFileItCannotRead()
    {
        ClientFixture f;
        QFile::remove(f.disk + QStringLiteral("/TID"));
        // With TID removed, the file error is shown as a prompt and the check is cancelled without
        // opening the drive dialog.
        f.prompter.expect(QStringLiteral("Error 53:File not found"));
        QueuedChooser chooser;
        QCOMPARE(ReadDisk(f.state, QStringLiteral("pretest"), chooser), DiskCheck::Cancelled);
        QVERIFY(!f.state.EntryConfirmed);
        QCOMPARE(chooser.asked, 0);
        VERIFY_PROMPTS(f.prompter);
    }

    void pickOfADuplicatedIdLinksTheFirstRow()
    {
        const ClientRecord first = row(QStringLiteral("FIRST"), QStringLiteral("555"), '1');
        const ClientRecord second = row(QStringLiteral("SECOND"), QStringLiteral("555"), '2');
        // A posttest disk with one client, and a pretest table holding OTHER and then two rows
        // that share the ID 555 but differ in their answers.
        ClientFixture f({TestFolder::sampleRecord(QStringLiteral("POST"), QStringLiteral("9"),
                                                  QStringLiteral("2"))},
                        {row(QStringLiteral("OTHER"), QStringLiteral("7"), '3'), first, second},
                        "posttest");
        const int firstTruth = truthfulnessOf(f.state, first);
        QVERIFY2(firstTruth != truthfulnessOf(f.state, second),
                 "the two rows must score apart to tell which was linked");

        PretestListModel model(f.state.ClientDB);
        QCOMPARE(model.refresh(), 3);
        // Picking the second of the two items still loads the first row.
        const QString item = model.index(2).data().toString();
        // An item is the row number, a dash, the ID padded to 11, a blank and the name padded to
        // 25: "3-" plus "555" and 8 blanks, then one blank.
        QCOMPARE(item, QStringLiteral("3-555         SECOND                   "));
        bool found = false;
        // Row 3 is picked, but the first row with that ID is loaded, as the checks below show.
        QVERIFY(LinkPretest(f.state, item, &found));
        QVERIFY(found);
        QCOMPARE(f.state.SelectedSSN, QStringLiteral("555        "));
        QCOMPARE(f.state.PretestClients[1].Name.trimmed(), QStringLiteral("FIRST"));
        // The stored score is the truthfulness score of FIRST, written as two-character text,
        // which shows FIRST and not SECOND was scored.
        QCOMPARE(f.state.Clients[2].StoredScore.str(),
                 FixedText<2>(QString::number(firstTruth)).str());
        QCOMPARE(f.state.PairRec.Name.trimmed(), QStringLiteral("FIRST"));
        QCOMPARE(f.state.PairRec.FirstAnswers.str(), first.Answers.str());
        QCOMPARE(f.state.PairRec.Education.str(), first.Education.str());
        QCOMPARE(f.state.ClientCount, 1);
    }

    void longTableIsListedPageByPage()
    {
        QList<ClientRecord> rows;
        // PageSize*2+10 rows need two fetchMore calls and leave a partial last page; the last row
        // is checked as 522.
        for (int i = 1; i <= PretestListModel::PageSize * 2 + 10; ++i)
            rows << TestFolder::sampleRecord(QStringLiteral("CLIENT %1").arg(i),
                                             QStringLiteral("ID%1").arg(i));
        ClientFixture f({}, rows);
        PretestListModel model(f.state.ClientDB);
        QCOMPARE(model.refresh(), int(rows.size()));
        // refresh returns the full count but shows only the first page.
        QCOMPARE(model.rowCount(), PretestListModel::PageSize);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        model.fetchMore({});
        QCOMPARE(model.rowCount(), int(rows.size()));
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.index(0).data().toString(),
                 QStringLiteral("1-ID1         CLIENT 1                 "));
        // section keeps the text before the first blank, which is the row number and the ID.
        QCOMPARE(
            model.index(int(rows.size()) - 1).data().toString().section(QLatin1Char(' '), 0, 0),
            QStringLiteral("522-ID522"));
    }

    void emptyTableLeavesTheListAlone()
    {
        ClientFixture f;
        PretestListModel model(f.state.ClientDB);
        QCOMPARE(model.refresh(), 0);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore({}));
    }
};

QTEST_GUILESS_MAIN(TestPretestLink)
#include "test_pretestlink.moc"
