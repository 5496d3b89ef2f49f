/*
 * Builds the on-disk layout the tests run against: a temporary program folder seeded with an empty
 * client database, data disks made of a type file and a client file, SQLite item banks, and sample
 * client records. ReadOnlyFolder locks a folder for the guard's lifetime. It uses the immutable
 * flag for root and permission bits for other users, then checks with a probe write that the lock
 * really holds.
 */
#include "TestFolder.h"

#include "SqlStatements.h"

#include "clients/ClientDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

TestFolder::TestFolder()
{
    ClientDatabase::CreateEmpty(file(QStringLiteral("OrgCVNClnt.mdb")));
}

QString TestFolder::makeDisk(const QString& name, const QByteArray& typeLine,
                             const QList<ClientRecord>& records)
{
    const QString disk = file(name);
    QDir().mkpath(disk);
    // The type line is stored with a CRLF ending.
    writeFile(disk + QStringLiteral("/TID"), typeLine + "\r\n");
    QByteArray bytes;
    for (const ClientRecord& record : records)
        bytes += record.toBytes();
    // Only "posttest", with blanks trimmed, selects CVNPOST.DAT; any other type line, "pretest"
    // included, writes CVNPRE.DAT. With no records the client file is created empty.
    const bool post = typeLine.trimmed() == "posttest";
    writeFile(disk + (post ? QStringLiteral("/CVNPOST.DAT") : QStringLiteral("/CVNPRE.DAT")),
              bytes);
    return disk;
}

void TestFolder::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // As the program makes such files: a test that wants other users to
    // read one says so.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray TestFolder::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TestFolder::makeItemBank(const QString& name, const QStringList& tables) const
{
    const QString path = file(name);
    const QString connection = QStringLiteral("testfolder-itembank");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString& table : tables)
                query.exec(QStringLiteral("CREATE TABLE \"%1\" (ID TEXT)").arg(table));
            db.close();
        }
    }
    // Removal comes after the inner scope has ended, so no QSqlDatabase handle still refers to the
    // connection. Every call reuses the same connection name.
    QSqlDatabase::removeDatabase(connection);
    return path;
}

bool TestFolder::executeOnFile(const QString& path, const QStringList& statements)
{
    const QString connection = QStringLiteral("test-execute-on-file");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            // ok stays false both when the file cannot be opened and when a statement fails.
            ok = ExecuteStatements(db, statements);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

ClientRecord TestFolder::sampleRecord(const QString& name, const QString& ssn,
                                      const QString& tadmin)
{
    ClientRecord record;
    record.Name = name;
    record.SSN = ssn;
    record.Age = "40";
    record.Gender = "2";
    record.Race = "3";
    record.MaritalStatus = "1";
    record.Education = "12";
    record.TodayDate = "03/14/2026";
    record.TAdmin = tadmin;
    record.Answers = QString(148, QLatin1Char('3'));
    record.EditCount = "0";
    record.NameDeleted = "0";
    record.StoredScore = " 0";
    return record;
}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path)
{
    // For root, the guard is active only when chattr +i exits with 0.
    if (::geteuid() == 0) {
        // Root writes through permission bits; the immutable flag stops it.
        m_immutable =
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        m_active = m_immutable;
    } else {
        // Leaves the owner only read and search rights, so no entry can be created in the folder.
        m_active = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    if (m_active) {
        // Prove it: some file systems accept the flag and ignore it.
        QFile probe(path + QStringLiteral("/.probe"));
        // If a file can still be created, the lock did not take: the probe is removed and the
        // guard reports itself inactive.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            m_active = false;
        }
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The undo matches how the lock was set. The other branch restores owner read, write and
    // search whether or not the lock took.
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    else
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}
