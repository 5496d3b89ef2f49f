#pragma once

#include "core/FileErrors.h"

#include <QDate>
#include <QString>
#include <QVector>

class ClientDatabase;
class QSqlQuery;

// One entry of the audit trail: who did what to which client's data, when
// and where. Never the answers.
struct AuditEntry
{
    qint64 seq = 0;   // its place in the trail, given when written
    QString utc;      // "2026-12-13T10:11:12Z"
    QString local;    // "2026-12-13 11:11:12 +01:00"
    QString host;     // the workstation
    QString user;     // the operating system's user
    QString disk;     // the data disk in use, as chosen
    int clientNo = 0; // the client's slot on that disk; 0 for none
    QString clientId; // the client's ID number, blanks removed
    QString action;   // what was done, in a few words ("report printed")
    QString detail;   // what it was done with (reports chosen, file, count)
    QString previousHash;
    QString hash;
};

// What an entry is about, before the trail stamps it with time, place
// and user.
struct AuditEvent
{
    QString action;
    QString detail;
    QString disk;
    int clientNo = 0;
    QString clientId;
};

// The audit trail: table "AuditTrail" of the client database, on either
// back end, which entries are only ever added to.
//
// In the database file, each entry carries the SHA-256 of the entry before
// it and of its own fields, so that an entry changed, removed or moved
// shows when the trail is verified. On the server, the workstations' users
// may add entries and read them but not change or delete them (the
// administrator grants that, see the site administrator's guide); the
// entries carry the same hashes.
class AuditTrail
{
public:
    explicit AuditTrail(ClientDatabase& database) : m_database(database) {}

    // Creates the table when it is missing. Fails with the database's error.
    Status ensure();

    // Adds an entry for event, stamped now with this workstation, its user
    // and the chain's hashes. An entry that cannot be written fails with
    // the database's error (a full disk, a lost server): the caller then
    // does not carry out the action.
    Status record(const AuditEvent& event);
    // Adds an entry for each event, in order, in one transaction: all of
    // them or none. One action about several clients (a batch of reports)
    // costs the disk one commit, not one for each client.
    Status recordAll(const QVector<AuditEvent>& events);

    struct Filter
    {
        QString clientId;      // empty: every client
        QDate from;            // null: from the first
        QDate to;              // null: to the last (inclusive)
        qint64 throughSeq = 0; // 0: to the newest; else none placed after it
    };
    // Entries matching filter, newest first, up to limit of them (none read
    // for a limit of 0, when only the count is wanted); *total (when given)
    // is how many match.
    Status read(const Filter& filter, int limit, QVector<AuditEntry>* entries,
                int* total = nullptr) const;

    // Checks every entry of the chain in order, holding one entry at a
    // time, so a trail of any length can be checked. *firstBad is the place
    // of the first entry that does not verify, 0 when the trail is intact.
    Status verify(qint64* firstBad) const;

    // Removes the entries recorded before the day `before` (local time),
    // after recording that it did so; the removal entry keeps the hash of
    // the last entry removed, so the chain still verifies from there. An
    // entry placed before the last of those goes with them whatever its
    // time (a workstation's clock set back), or the chain would break.
    // With throughSeq, no entry placed after it goes (what was exported
    // before the removal). *removed: how many went.
    Status removeBefore(const QDate& before, int* removed, qint64 throughSeq = 0);

    // The hash of an entry's fields after previousHash.
    static QString HashOf(const AuditEntry& entry);
    // The trail's start: the hash before the first entry.
    static QString StartHash();

private:
    Status recordOnce(const QVector<AuditEvent>& events);
    // The time, workstation and user an entry made now carries.
    static AuditEntry stampedNow();
    // Makes event the entry after *previousHash, with stamp's time, place
    // and user, and adds it with insert (prepared by recordOnce, within its
    // transaction); *previousHash becomes its hash.
    Status insertEntry(QSqlQuery& insert, const AuditEntry& stamp, const AuditEvent& event,
                       QString* previousHash);
    Status readOnce(const Filter& filter, int limit, QVector<AuditEntry>* entries,
                    int* total) const;
    Status verifyOnce(qint64* firstBad) const;
    Status lastHash(QString* hash) const;

    ClientDatabase& m_database;
    // The database the table was last found in: another one opened since
    // (a disk switch, a reconnection) is looked at again.
    QString m_ensuredFor;
};
