/*
 * Table-driven Qt tests of the client information rules. They check how text typed into each field
 * is judged and rewritten on Enter and when the field is left, which keys the list fields and the
 * education field accept, how typed text maps to a list position, and which names can be stored.
 * They also cover how EditTracker counts changes and whether an ID is already used by a pretest.
 * The later tests build a ClientFixture with records in the client file and in the database, call
 * AcceptClientInfo, and compare the run state, the client file's bytes and the table's rows.
 * Together they show that a new client is only prepared in memory, while an edit is written only
 * when it changes something.
 */
#include "ClientFixture.h"
#include "clients/ClientFiles.h"
#include "clients/ClientInfoRules.h"

#include <QtTest>

using namespace ClientInfoRules;

// Registers the InfoField enum with Qt's meta-type system so the data tables below can carry it in
// a column and QFETCH can read it back; without it addColumn<InfoField> does not compile.
Q_DECLARE_METATYPE(InfoField)

namespace {

// Gives every field a value so a test that stores them checks each one; the name has accented
// letters, and gender, race and marital are list positions held as ints, not stored codes.
ClientInfoValues filledValues()
{
    ClientInfoValues values;
    values.name = QStringLiteral("José Zoë");
    values.ssn = QStringLiteral("A-100");
    values.age = QStringLiteral("34");
    values.gender = 1;
    values.race = 5;
    values.marital = 2;
    values.education = QStringLiteral("N");
    return values;
}

} // namespace

class TestClientInfoRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the text typed, then the ok flag and text expected from OnEnter, then the ok
    // flag and text expected from OnLeave; both checks are run on the same typed text.
    void textFieldRules_data()
    {
        QTest::addColumn<InfoField>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enterOk");
        QTest::addColumn<QString>("afterEnter");
        QTest::addColumn<bool>("leaveOk");
        QTest::addColumn<QString>("afterLeave");
        // Ten is refused on Enter but passes when the field is left.
        QTest::newRow("age 10") << InfoField::Age << "10" << false << "" << true << "10";
        QTest::newRow("age 11") << InfoField::Age << "11" << true << "11" << true << "11";
        QTest::newRow("age 99") << InfoField::Age << "99" << true << "99" << true << "99";
        // A refused Enter gives back empty text, while OnLeave gives back the text as typed
        // whether or not it passes, as "age 5" shows: false with "" on Enter, false with "5" on
        // leaving.
        QTest::newRow("age 5") << InfoField::Age << "5" << false << "" << false << "5";
        QTest::newRow("age empty") << InfoField::Age << "" << false << "" << false << "";
        // A leading blank is not trimmed away: " 4" is refused both ways and kept as typed on
        // leaving.
        QTest::newRow("age blanks") << InfoField::Age << " 4" << false << "" << false << " 4";
        // A lone "n" becomes "N" in the age, name and education fields alike; "nn" in the name row
        // below is kept as typed.
        QTest::newRow("age n") << InfoField::Age << "n" << true << "N" << true << "N";
        QTest::newRow("age letters") << InfoField::Age << "ab" << false << "" << false << "ab";
        QTest::newRow("name n") << InfoField::Name << "n" << true << "N" << true << "N";
        QTest::newRow("name nn kept") << InfoField::Name << "nn" << true << "nn" << true << "nn";
        // An empty name or ID is refused on Enter but passes when the field is left, so the cursor
        // can leave a field that is still blank.
        QTest::newRow("name empty") << InfoField::Name << "" << false << "" << true << "";
        QTest::newRow("id empty") << InfoField::SSN << "" << false << "" << true << "";
        QTest::newRow("education n") << InfoField::Education << "n" << true << "N" << true << "N";
        // Education differs from name and ID: empty text passes on Enter too, and "0" is accepted
        // unchanged.
        QTest::newRow("education empty") << InfoField::Education << "" << true << "" << true << "";
        QTest::newRow("education 0") << InfoField::Education << "0" << true << "0" << true << "0";
        // A negative number is refused on both checks even though its digits alone would be
        // allowed.
        QTest::newRow("education -1")
            << InfoField::Education << "-1" << false << "" << false << "-1";
    }

    // Both calls get the original text, not the text OnEnter returned, so the Leave columns do not
    // depend on the Enter result.
    void textFieldRules()
    {
        QFETCH(InfoField, field);
        QFETCH(QString, text);
        QFETCH(bool, enterOk);
        QFETCH(QString, afterEnter);
        QFETCH(bool, leaveOk);
        QFETCH(QString, afterLeave);
        const Check enter = OnEnter(field, text);
        QCOMPARE(enter.ok, enterOk);
        QCOMPARE(enter.text, afterEnter);
        const Check leave = OnLeave(field, text);
        QCOMPARE(leave.ok, leaveOk);
        QCOMPARE(leave.text, afterLeave);
    }

    // The key column holds the one character just typed and resulting holds the field's whole text
    // after it, so the same key can be judged differently after different text.
    void keysTyped_data()
    {
        QTest::addColumn<InfoField>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("resulting");
        QTest::addColumn<bool>("accepted");
        // For gender, "1" is accepted but "3" and the letter "M" are not; a lone "n" is accepted
        // as the start of a not-given answer.
        QTest::newRow("sex M") << InfoField::Gender << "M"
                               << "M" << false;
        QTest::newRow("sex 1") << InfoField::Gender << "1"
                               << "1" << true;
        QTest::newRow("sex 3") << InfoField::Gender << "3"
                               << "3" << false;
        QTest::newRow("sex n") << InfoField::Gender << "n"
                               << "n" << true;
        // Only race accepts a letter after N ("NA", "na", "N/"); gender and marital refuse "NA".
        QTest::newRow("sex NA") << InfoField::Gender << "A"
                                << "NA" << false;
        QTest::newRow("race 6") << InfoField::Race << "6"
                                << "6" << true;
        QTest::newRow("race 7") << InfoField::Race << "7"
                                << "7" << false;
        QTest::newRow("race NA") << InfoField::Race << "A"
                                 << "NA" << true;
        QTest::newRow("race na") << InfoField::Race << "a"
                                 << "na" << true;
        QTest::newRow("race N/") << InfoField::Race << "/"
                                 << "N/" << true;
        // "A" is accepted only after N: after "C", or as the first character, race refuses it.
        QTest::newRow("race CA") << InfoField::Race << "A"
                                 << "CA" << false;
        QTest::newRow("race A alone") << InfoField::Race << "A"
                                      << "A" << false;
        QTest::newRow("marital 5") << InfoField::Marital << "5"
                                   << "5" << true;
        QTest::newRow("marital 6") << InfoField::Marital << "6"
                                   << "6" << false;
        QTest::newRow("marital NA") << InfoField::Marital << "A"
                                    << "NA" << false;
    }

    void keysTyped()
    {
        QFETCH(InfoField, field);
        QFETCH(QString, key);
        QFETCH(QString, resulting);
        QFETCH(bool, accepted);
        // ListKeyAccepted takes the key as a QChar, so only the column's first character is
        // passed.
        QCOMPARE(ListKeyAccepted(field, key.at(0), resulting), accepted);
    }

    // Digits and n or N are accepted keys for education; another letter, a blank, a minus sign and
    // a dot are refused.
    void educationKeys()
    {
        for (QChar c : QStringLiteral("0123456789nN"))
            QVERIFY(EducationKeyAccepted(c));
        for (QChar c : QStringLiteral("aM -."))
            QVERIFY(!EducationKeyAccepted(c));
    }

    // MatchListText gives the list position the text selects, or -1 when it selects none.
    void listTextMatching_data()
    {
        QTest::addColumn<InfoField>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("sex 1") << InfoField::Gender << "1" << 1;
        QTest::newRow("sex female") << InfoField::Gender << "female" << 2;
        // The answer depends on the field: "N" gives position 0 for gender but -1 for race, where
        // only the full "N/A" gives 0 and "NA" gives 5.
        QTest::newRow("sex N") << InfoField::Gender << "N" << 0;
        QTest::newRow("sex 4") << InfoField::Gender << "4" << -1;
        QTest::newRow("race NA") << InfoField::Race << "NA" << 5;
        QTest::newRow("race lone N") << InfoField::Race << "N" << -1;
        QTest::newRow("race N/A") << InfoField::Race << "N/A" << 0;
        QTest::newRow("race hi") << InfoField::Race << "hi" << 3;
        QTest::newRow("race 6") << InfoField::Race << "6" << 6;
        QTest::newRow("marital Separated") << InfoField::Marital << "Separated" << 4;
        QTest::newRow("marital Single") << InfoField::Marital << "Single" << 1;
        // A number past the list's end and empty text both give -1.
        QTest::newRow("marital 6") << InfoField::Marital << "6" << -1;
        QTest::newRow("marital empty") << InfoField::Marital << "" << -1;
    }

    void listTextMatching()
    {
        QFETCH(InfoField, field);
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(MatchListText(field, text), position);
    }

    // Accented Latin letters, the apostrophe, the hyphen and the euro sign are storable; Greek and
    // CJK characters are not, which fits a record field that holds one Windows-1252 byte per
    // character.
    void storableNames()
    {
        QVERIFY(Storable(QStringLiteral("José Zoë Ñúñez")));
        QVERIFY(Storable(QStringLiteral("O'Brien-Smith €")));
        QVERIFY(!Storable(QStringLiteral("Ωmega")));
        QVERIFY(!Storable(QStringLiteral("李")));
    }

    void editLimitCountsEachChangeOfAField()
    {
        ClientInfoValues saved = filledValues();
        saved.age = QStringLiteral("30");
        // The tracker starts from an edit count of 0 and the saved values, with age 30.
        EditTracker edits(0, saved);
        QCOMPARE(edits.fieldLeft(InfoField::Name, saved.name), EditTracker::Outcome::Unchanged);
        QCOMPARE(edits.fieldLeft(InfoField::Age, QStringLiteral("31")),
                 EditTracker::Outcome::Counted);
        // The second 31 compares against the value last left, not the saved 30, so it is not
        // counted again.
        QCOMPARE(edits.fieldLeft(InfoField::Age, QStringLiteral("31")),
                 EditTracker::Outcome::Unchanged);
        // Changing back to the saved 30 is still a change and counts, bringing the count to 2.
        QCOMPARE(edits.fieldLeft(InfoField::Age, QStringLiteral("30")),
                 EditTracker::Outcome::Counted);
        // The third change does not return Counted but LimitReached, and the count stops at 3.
        QCOMPARE(edits.fieldLeft(InfoField::Age, QStringLiteral("32")),
                 EditTracker::Outcome::LimitReached);
        QCOMPARE(edits.editCount(), 3);

        // A tracker that starts at 2 reaches the limit on its first change: 2 + 1 = 3.
        EditTracker once(2, saved);
        QCOMPARE(once.fieldLeft(InfoField::Gender, QStringLiteral("2")),
                 EditTracker::Outcome::LimitReached);
        QCOMPARE(once.editCount(), 3);
    }

    // AB123 is held only as a database row, and slotKind is the TAdmin of the slot being filled;
    // taken is whether SsnTaken reports the typed ID as in use.
    void uniqueIdAmongPretests_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("slotKind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same") << "AB123"
                              << "1" << true;
        // Blanks around the typed ID are ignored, but case is not: "ab123" and the prefix "AB12"
        // are free.
        QTest::newRow("blanks around") << " AB123 "
                                       << "1" << true;
        QTest::newRow("other case") << "ab123"
                                    << "1" << false;
        QTest::newRow("prefix") << "AB12"
                                << "1" << false;
        QTest::newRow("posttest slot") << "AB123"
                                       << "2" << false;
    }

    void uniqueIdAmongPretests()
    {
        QFETCH(QString, typed);
        QFETCH(QString, slotKind);
        QFETCH(bool, taken);
        ClientFixture f({},
                        {TestFolder::sampleRecord(QStringLiteral("ANN"), QStringLiteral("AB123"))});
        // With no clients loaded, slot ClientCount + 1 is slot 1, the record being entered; with
        // TAdmin "2" the same ID is not reported taken.
        f.state.Clients[f.state.ClientCount + 1].TAdmin = slotKind;
        Status error;
        QCOMPARE(SsnTaken(f.state, typed, &error), taken);
        // A free ID is not an error: the status stays ok in every row.
        QVERIFY(error.ok());
    }

    void newClientIsPreparedButNotSaved()
    {
        ClientFixture f({TestFolder::sampleRecord(QStringLiteral("ONE"), QStringLiteral("1"))});
        const QByteArray fileBefore = TestFolder::readFile(f.clientFile());
        // Slot 2, one past the loaded client, is set up as the record being entered; its TAdmin
        // and StoredScore must come through the accept.
        f.state.Clients[2].TAdmin = "1";
        f.state.Clients[2].StoredScore = " 0";
        bool stored = false;
        // Called with an edit count of 0 and a stored edit count of 0; stored is set even though
        // nothing reaches the disk.
        QVERIFY(AcceptClientInfo(f.state, filledValues(), 0, 0, &stored));
        QVERIFY(stored);
        QVERIFY(f.state.EntryConfirmed);
        QCOMPARE(f.state.CurrentClient, 2);
        // The record is placed in slot 2 and made current, but ClientCount is not raised.
        QCOMPARE(f.state.ClientCount, 1);
        const ClientRecord& record = f.state.Clients[2];
        // The answers are reset to 148 zeros, the edit count and deleted flag to "0", and
        // education "N" is padded to the field's two characters.
        QCOMPARE(record.Answers.str(), QString(148, QLatin1Char('0')));
        QCOMPARE(record.TodayDate.str(), QStringLiteral("12/01/2026"));
        QCOMPARE(record.TAdmin.str(), QStringLiteral("1"));
        QCOMPARE(record.Name.trimmed(), QStringLiteral("José Zoë"));
        QCOMPARE(record.Race.str(), QStringLiteral("5"));
        QCOMPARE(record.Education.str(), QStringLiteral("N "));
        QCOMPARE(record.EditCount.str(), QStringLiteral("0"));
        QCOMPARE(record.NameDeleted.str(), QStringLiteral("0"));
        // The administration that follows saves it.
        QCOMPARE(TestFolder::readFile(f.clientFile()), fileBefore);
        // The database table gets no row either.
        QCOMPARE(f.state.ClientDB.rowCount(), 0);
    }

    void editStoresOnlyARealChange_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("storedEditCount");
        QTest::addColumn<int>("editCount");
        QTest::addColumn<bool>("stored");
        // The sample record's age is 40, so "no change" leaves the record as it was opened;
        // editCount is the count after this session's changes.
        QTest::newRow("no change") << "40"
                                   << "0" << 0 << false;
        QTest::newRow("changed") << "41"
                                 << "0" << 1 << true;
        QTest::newRow("third change") << "32"
                                      << "0" << 3 << true;
        // A record opened with an edit count of 3 stores nothing, even though its age differs.
        QTest::newRow("locked when opened") << "41"
                                            << "3" << 3 << false;
    }

    void editStoresOnlyARealChange()
    {
        QFETCH(QString, age);
        QFETCH(QString, storedEditCount);
        QFETCH(int, editCount);
        QFETCH(bool, stored);
        ClientRecord client =
            TestFolder::sampleRecord(QStringLiteral("ANN LEE"), QStringLiteral("A1"));
        client.EditCount = storedEditCount;
        // The same record is both in the client file and a row of the table, so both can be
        // compared afterwards.
        ClientFixture f({client}, {client});
        const QByteArray fileBefore = TestFolder::readFile(f.clientFile());
        f.state.EditingClient = true;
        f.state.CurrentClient = 1;
        ClientInfoValues values = ValuesOf(client);
        values.age = age;

        // wasStored starts as the opposite of the expected value, so the comparison below proves
        // AcceptClientInfo sets it.
        bool wasStored = !stored;
        QVERIFY(AcceptClientInfo(f.state, values, editCount, storedEditCount.toInt(), &wasStored));
        QCOMPARE(wasStored, stored);
        QVERIFY(f.state.EntryConfirmed);
        ClientFiles::ClientFileContent content;
        QVERIFY(ClientFiles::ReadClientFile(f.clientFile(), &content));
        QVector<ClientRecord> rows;
        QVERIFY(f.state.ClientDB.readAll(&rows));
        // When nothing is stored, the client file is byte for byte unchanged and the table row
        // keeps age 40.
        if (!stored) {
            QCOMPARE(TestFolder::readFile(f.clientFile()), fileBefore);
            QCOMPARE(rows.at(0).Age.str(), QStringLiteral("40"));
            return;
        }
        // When stored, the file record and the table row both carry the new age, and the file's
        // EditCount is the count passed in, for example "3" for the third change.
        QCOMPARE(content.records.at(0).Age.str(), age);
        QCOMPARE(content.records.at(0).EditCount.str(), QString::number(editCount));
        QCOMPARE(rows.at(0).Age.str(), age);
    }

    void listWithoutAPositionKeepsItsStoredCode()
    {
        // A record whose sex was never given, locked after three edits of
        // its age: the empty list must not be stored as a code.
        ClientRecord client = TestFolder::sampleRecord(QStringLiteral("ANN"), QStringLiteral("A1"));
        client.Gender = " ";
        ClientFixture f({client}, {client});
        f.state.EditingClient = true;
        f.state.CurrentClient = 1;
        ClientInfoValues values = ValuesOf(client);
        // ValuesOf turns the blank stored gender into position -1.
        QCOMPARE(values.gender, -1);
        values.age = QStringLiteral("41");
        // Three edits and a stored count of 0, so the age change is written; the stored flag is
        // left out.
        QVERIFY(AcceptClientInfo(f.state, values, 3, 0));
        ClientFiles::ClientFileContent content;
        QVERIFY(ClientFiles::ReadClientFile(f.clientFile(), &content));
        // Gender stays the single blank it was, while the age next to it is written.
        QCOMPARE(content.records.at(0).Gender.str(), QStringLiteral(" "));
        QCOMPARE(content.records.at(0).Age.str(), QStringLiteral("41"));
    }

    void failedSaveKeepsTheRecordAsItWas()
    {
        ClientRecord client = TestFolder::sampleRecord(QStringLiteral("ANN"), QStringLiteral("A1"));
        ClientFixture f({client});
        // The disk's folder is gone: the save fails, whoever runs the test.
        f.state.ClientFile = f.disk + QStringLiteral("/gone/CVNPRE.DAT");
        f.state.EditingClient = true;
        f.state.CurrentClient = 1;
        ClientInfoValues values = ValuesOf(client);
        values.age = QStringLiteral("50");
        // The failed save comes back as the status itself, with PathNotFound as its number.
        const Status status = AcceptClientInfo(f.state, values, 1, 0);
        QVERIFY(!status.ok());
        QCOMPARE(status.number, ErrorNumber::PathNotFound);
        QVERIFY(!f.state.EntryConfirmed);
        // Slot 1 still equals the record as loaded, so no part of the new values is kept in memory
        // after the failure.
        QCOMPARE(f.state.Clients[1], client);
    }
};

QTEST_GUILESS_MAIN(TestClientInfoRules)
#include "test_clientinforules.moc"
