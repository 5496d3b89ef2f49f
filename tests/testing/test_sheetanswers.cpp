#include "SheetFixture.h"
#include "testing/SheetAnswers.h"

#include <QtTest>

namespace {

const QString kTyped = QStringLiteral("12345") + QString(143, QLatin1Char('2'));

} // namespace

class TestSheetAnswers : public QObject
{
    Q_OBJECT

private slots:
    void newClientIsCountedAndPaired();
    void editRewritesWithoutPairOrCount();
    void failedSaveKeepsMemoryAsItWas();
    void unwritablePairFileSavesNothing_data();
    void unwritablePairFileSavesNothing();
    void verifiedAnswersAlwaysSaveAsAnEdit();
    void verificationOfTheFreeSlotWritesNothing();
};

void TestSheetAnswers::newClientIsCountedAndPaired()
{
    DiskFixture f;
    // A pair record already on the disk stays; the new one comes after it.
    TestFolder::writeFile(f.state.PairFile, QByteArray(PairRecord::Size, 'p'));
    f.state.CurrentClient = 3;
    f.state.EditingClient = false;

    PairRecord expected = f.state.PairRec;
    expected.SecondAnswers = kTyped;
    const SheetSaveResult result = SaveSheetAnswers(f.state, kTyped);
    QVERIFY2(result.status.ok(), qPrintable(result.status.message()));
    QVERIFY(result.clientSaved);

    QCOMPARE(f.state.ClientCount, 3);
    const QVector<ClientRecord> records = f.fileRecords();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[2].Answers.str(), kTyped);
    QCOMPARE(f.tableRows().size(), 3);
    QCOMPARE(f.tableRows().last().Answers.str(), kTyped);

    const QByteArray pairs = f.pairFile();
    QCOMPARE(pairs.size(), 2 * PairRecord::Size);
    QCOMPARE(pairs.mid(PairRecord::Size), expected.toBytes());
    QCOMPARE(pairs.right(148), kTyped.toLatin1());

    // The pair record goes with its client: the next new client, a pretest
    // with no pretest picked for it, starts a pair of its own with a blank
    // first half, and never another client's name and answers.
    QCOMPARE(f.state.PairRec.toBytes(), PairRecord().toBytes());
    f.state.CurrentClient = 4;
    f.state.Clients[4] = TestFolder::sampleRecord(QStringLiteral("FOUR"), QStringLiteral("444"));
    QVERIFY(SaveSheetAnswers(f.state, kTyped).status.ok());
    const QByteArray second = f.pairFile().mid(2 * PairRecord::Size);
    QCOMPARE(second.size(), PairRecord::Size);
    QCOMPARE(second.left(PairRecord::Size - 148), QByteArray(PairRecord::Size - 148, ' '));
    QCOMPARE(second.right(148), kTyped.toLatin1());
}

void TestSheetAnswers::editRewritesWithoutPairOrCount()
{
    DiskFixture f;
    f.state.CurrentClient = 2;
    f.state.EditingClient = true;

    const SheetSaveResult result = SaveSheetAnswers(f.state, kTyped);
    QVERIFY2(result.status.ok(), qPrintable(result.status.message()));

    QCOMPARE(f.state.ClientCount, 2);
    const QVector<ClientRecord> records = f.fileRecords();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1].Answers.str(), kTyped);
    QCOMPARE(records[0], f.state.Clients[1]);
    const QVector<ClientRecord> rows = f.tableRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].Answers.str(), kTyped);
    QVERIFY(!QFile::exists(f.state.PairFile));
}

void TestSheetAnswers::failedSaveKeepsMemoryAsItWas()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    f.state.EditingClient = false;
    const ClientRecord before = f.state.Clients[3];
    // The data disk taken out of the drive: its folder is gone.
    f.state.ClientFile = f.disk + QStringLiteral("/gone/CVNPRE.DAT");
    f.state.PairFile = f.disk + QStringLiteral("/gone/CVN.DAT");

    const SheetSaveResult result = SaveSheetAnswers(f.state, kTyped);
    QCOMPARE(result.status.number, int(ErrorNumber::PathNotFound));
    QVERIFY(!result.clientSaved);
    QCOMPARE(f.state.Clients[3], before);
    QCOMPARE(f.state.PairRec.SecondAnswers.str(), QString(148, QLatin1Char(' ')));
    QCOMPARE(f.state.ClientCount, 2);
    QCOMPARE(f.tableRows().size(), 2);
}

void TestSheetAnswers::unwritablePairFileSavesNothing_data()
{
    QTest::addColumn<QString>("tadmin");
    QTest::newRow("pretest") << QStringLiteral("1");
    QTest::newRow("posttest") << QStringLiteral("2");
}

// The pair record goes with its client or neither stays: a client saved
// without it could never be verified against the sheet.
void TestSheetAnswers::unwritablePairFileSavesNothing()
{
    QFETCH(QString, tadmin);
    DiskFixture f;
    f.state.CurrentClient = 3;
    f.state.EditingClient = false;
    f.state.Clients[3].TAdmin = tadmin;
    const QByteArray clientFile = TestFolder::readFile(f.state.ClientFile);
    // A folder where the pair file should be: no record can be appended.
    QVERIFY(QDir().mkpath(f.state.PairFile));

    const SheetSaveResult result = SaveSheetAnswers(f.state, kTyped);
    QVERIFY(!result.status);
    QVERIFY(!result.clientSaved);
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), clientFile);
    QCOMPARE(f.tableRows().size(), 2);
    QCOMPARE(f.state.ClientCount, 2);
    QCOMPARE(f.state.PretestCount, 0);
    QCOMPARE(f.state.PairRec.SecondAnswers.str(), QString(148, QLatin1Char(' ')));
}

void TestSheetAnswers::verifiedAnswersAlwaysSaveAsAnEdit()
{
    DiskFixture f;
    f.state.CurrentClient = 1;
    f.state.EditingClient = false;

    QVERIFY(SaveVerifiedAnswers(f.state, kTyped).ok());
    QVERIFY(!f.state.EditingClient);
    QCOMPARE(f.fileRecords()[0].Answers.str(), kTyped);
    const QVector<ClientRecord> rows = f.tableRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Answers.str(), kTyped);

    // A null string keeps the answers and saves the record as it is.
    const ClientRecord stored = f.state.Clients[1];
    QVERIFY(SaveVerifiedAnswers(f.state, QString()).ok());
    QCOMPARE(f.state.Clients[1], stored);
    QCOMPARE(f.tableRows().size(), 2);
}

// A new client's paper entry cancelled leaves CurrentClient on the free
// slot: a verification there must not write a blank client the table does
// not count.
void TestSheetAnswers::verificationOfTheFreeSlotWritesNothing()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    const QByteArray before = TestFolder::readFile(f.state.ClientFile);
    const Status status = SaveVerifiedAnswers(f.state, kTyped);
    QVERIFY(!status.ok());
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), before);
    QCOMPARE(f.tableRows().size(), 2);
    QCOMPARE(f.state.ClientCount, 2);
}

QTEST_GUILESS_MAIN(TestSheetAnswers)
#include "test_sheetanswers.moc"
