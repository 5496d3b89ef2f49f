#pragma once

#include "clients/ClientRecord.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A program folder in a temporary directory, with the shipped empty client
// database, and helpers to lay out data disks in it.
class TestFolder
{
public:
    TestFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // A data disk folder under the program folder with the type file holding
    // typeLine and the client file holding records. Returns its path.
    QString makeDisk(const QString& name, const QByteArray& typeLine,
                     const QList<ClientRecord>& records = {});
    // Raw bytes as a disk's client file.
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

    // An item bank (file name in the program folder) holding empty tables of
    // these names, in this order. Returns its path.
    QString makeItemBank(const QString& name, const QStringList& tables) const;

    // Runs statements on the SQLite file at path, past everything the
    // program would check (a trigger planted in it), stopping at the first
    // that fails.
    static bool executeOnFile(const QString& path, const QStringList& statements);

    // A pretest record with the given name and ID.
    static ClientRecord sampleRecord(const QString& name, const QString& ssn,
                                     const QString& tadmin = QStringLiteral("1"));

private:
    QTemporaryDir m_dir;
};

// Makes a folder unwritable, even for root (which ignores permission bits),
// for as long as the guard lives. isActive() is false where the system
// offers no way to do so; such tests skip.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    bool isActive() const { return m_active; }

private:
    QString m_path;
    bool m_active = false;
    bool m_immutable = false;
};
