// Feeds arbitrary bytes as DATA.CVN, the DOS version's records, to the
// import: a C converter's NUL padding or a crafted file must neither stop
// the import nor carry a control character into the pretest database, and
// every whole record that is not empty becomes one row, in file order.

#include "FuzzFolder.h"
#include "clients/ClientDatabase.h"
#include "clients/LegacyImport.h"

#include <QFile>

#include <cstdint>

namespace {

bool hasControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool hasControl(const ClientRecord& r)
{
    for (const QString& field : {r.Name.str(), r.SSN.str(), r.Age.str(), r.Gender.str(),
                                 r.Race.str(), r.Education.str(), r.MaritalStatus.str(),
                                 r.TodayDate.str(), r.TAdmin.str(), r.Answers.str()})
        if (hasControl(field))
            return true;
    return false;
}

// Kept for the whole run and never destroyed: at exit Qt's database
// registry may already be gone.
ClientDatabase& database()
{
    static ClientDatabase* db = new ClientDatabase;
    static const bool opened = [] {
        const QString path = FuzzFolder() + QStringLiteral("/CVNClnt.mdb");
        return ClientDatabase::CreateEmpty(path).ok() && db->open(path).ok();
    }();
    FUZZ_CHECK(opened);
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const LegacyRecordFile file = ParseLegacyRecords(input);
    const qsizetype whole = input.size() / LegacyRecordFile::RecordSize;
    FUZZ_CHECK(file.strayBytes == input.size() % LegacyRecordFile::RecordSize);
    qsizetype nonEmpty = 0;
    for (qsizetype n = 0; n < whole; ++n)
        nonEmpty += input.at(n * LegacyRecordFile::RecordSize) != '\0';
    FUZZ_CHECK(file.records.size() == nonEmpty);
    for (const ClientRecord& record : file.records)
        FUZZ_CHECK(!hasControl(record));

    ClientDatabase& db = database();
    const int before = db.rowCount();
    FUZZ_CHECK(before >= 0);
    FUZZ_CHECK(db.insertAll(file.records).ok());
    QVector<ClientRecord> rows;
    FUZZ_CHECK(db.readAll(&rows).ok());
    FUZZ_CHECK(rows.size() == before + file.records.size());
    for (qsizetype n = 0; n < file.records.size(); ++n) {
        const ClientRecord& row = rows[before + n];
        FUZZ_CHECK(!hasControl(row));
        FUZZ_CHECK(row.Name == file.records[n].Name && row.Answers == file.records[n].Answers);
    }
    // Keep the table small: what one input adds goes again.
    if (rows.size() > 2000) {
        db.close();
        QFile::remove(FuzzFolder() + QStringLiteral("/CVNClnt.mdb"));
        static bool reopened = false;
        reopened = ClientDatabase::CreateEmpty(FuzzFolder() + QStringLiteral("/CVNClnt.mdb")).ok() &&
                   db.open(FuzzFolder() + QStringLiteral("/CVNClnt.mdb")).ok();
        FUZZ_CHECK(reopened);
    }
    return 0;
}
