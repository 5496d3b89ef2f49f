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
// Each entry carries a keyed hash (HMAC-SHA-256) of the entry before it and
// of its own fields, under the site's key: a file in the site folder
// (KeyFileName), made at the first entry. An entry changed, removed, moved
// or added by someone without the key shows when the trail is verified.
// The newest entry's place and hash are also kept outside the table (the
// file AnchorFileName beside the key, and on the server the table
// "AuditTrailAnchor", which only its owner writes, through a trigger), so
// that a trail cut short at its end, or emptied, shows too. A trail
// written before it was keyed, with plain SHA-256 hashes, keeps them: the
// entry "audit trail keyed" marks where the keyed chain begins, and its
// hash seals everything before it. On the server, the workstations' users
// may add entries and read them but not change or delete them (the
// administrator grants that, see the site administrator's guide).
class AuditTrail
{
public:
    // keyFolder: where the key and the anchor file are kept (the site folder).
    AuditTrail(ClientDatabase& database, const QString& keyFolder)
        : m_database(database), m_keyFolder(keyFolder)
    {
    }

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

    // What a check of the whole trail found.
    struct Check
    {
        // The first entry that does not verify, 0 when the trail is intact.
        // When the newest entries are missing (missingTo > 0), the first
        // place missing: the trail ends before it.
        qint64 firstBad = 0;
        // The newest entry recorded (by the anchor) that the trail lacks.
        qint64 missingTo = 0;
        // Entries before it were chained without the key (a trail older
        // than its key); 0: none.
        qint64 keyedFrom = 0;
        // No key file, and the trail holds keyed entries: not checked.
        bool noKey = false;
        // No key file and no keyed entry: the plain hashes were checked.
        bool unkeyed = false;
        // The newest entry as the anchor outside the table keeps it (the
        // server's when there is one, else the site folder's); 0 when none.
        qint64 anchorSeq = 0;
        QString anchorHash;
        // The newest entry in the table.
        qint64 newestSeq = 0;
        QString newestHash;
    };
    // Checks every entry of the chain in order, holding one entry at a
    // time, so a trail of any length can be checked, then that the newest
    // entry the anchors name is still there.
    Status verify(Check* check) const;
    // The same, for *firstBad alone (missing entries and a missing key
    // count as bad).
    Status verify(qint64* firstBad) const;

    // Removes the entries recorded before the day `before` (local time),
    // after recording that it did so; the removal entry keeps the hash of
    // the last entry removed, so the chain still verifies from there. An
    // entry placed before the last of those goes with them whatever its
    // time (a workstation's clock set back), or the chain would break.
    // With throughSeq, no entry placed after it goes (what was exported
    // before the removal). *removed: how many went. disk: the data disk in
    // use, for the entries the removal leaves.
    Status removeBefore(const QDate& before, int* removed, qint64 throughSeq = 0,
                        const QString& disk = {});

    // The hash of an entry's fields after previousHash: HMAC-SHA-256 under
    // key, or plain SHA-256 for an empty key (the entries of a trail older
    // than its key). Lower-case hex.
    static QString HashOf(const AuditEntry& entry, const QByteArray& key);
    // The trail's start: the hash before the first entry.
    static QString StartHash();
    // The key file and the anchor file, in the key folder.
    static QString KeyFileName();
    static QString AnchorFileName();
    // The action of the entry where the keyed chain begins.
    static QString KeyedAction();

    // The site's key, read from its file (made when missing and make is
    // set). Fails when it cannot be read or made.
    Status key(QByteArray* key, bool make) const;

    // Checks the entries of a CSV export (as ExportAuditTrail writes it,
    // oldest or newest first) against each other and the key: every entry
    // follows the one before it. *firstBad as for verify.
    static qint64 CheckEntries(QVector<AuditEntry> entries, const QByteArray& key,
                               qint64 keyedFrom);

private:
    Status recordOnce(const QVector<AuditEvent>& events);
    Status readOnce(const Filter& filter, int limit, QVector<AuditEntry>* entries,
                    int* total) const;
    Status verifyOnce(Check* check) const;
    // An entry for event, stamped now with this workstation and its user,
    // after previousHash; not yet sealed.
    static AuditEntry stamped(const AuditEvent& event, const QString& previousHash);
    // The newest entry, in the transaction that adds after it; seq 0 and
    // StartHash when the trail is empty.
    Status newest(AuditEntry* entry) const;
    // Seals e (stamped, its previousHash set) with the key and adds it;
    // e.seq is set to its place.
    Status insert(AuditEntry& e, const QByteArray& key);
    // After an entry is committed: the anchor file moves on to it, unless
    // the entry it named is gone (the trail was cut: the anchor stays as
    // evidence).
    void keepAnchor(const AuditEntry& previous, const AuditEntry& written);
    // The anchor file's entry; seq 0 when there is none.
    void readAnchorFile(qint64* seq, QString* hash) const;
    Status readServerAnchor(qint64* seq, QString* hash) const;
    Status ensureServerAnchor();

    ClientDatabase& m_database;
    QString m_keyFolder;
    // The database the table was last found in: another one opened since
    // (a disk switch, a reconnection) is looked at again.
    QString m_ensuredFor;
    mutable QByteArray m_key;
};
