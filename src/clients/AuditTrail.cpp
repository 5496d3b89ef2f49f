#include "AuditTrail.h"

#include "ClientDatabase.h"
#include "core/FileModes.h"
#include "core/WholeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <sodium.h>

#include <algorithm>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Any number no other part of the program locks: the server's adds to the
// chain take turns on it.
constexpr qint64 kChainLock = 0x43564e41;

const char* const kColumns =
    "AtUtc, AtLocal, Host, OsUser, Disk, ClientNo, ClientId, Action, Detail, PreviousHash, "
    "Hash";

QString osUser()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

AuditEntry entryOf(const QSqlQuery& query)
{
    AuditEntry e;
    e.seq = query.value(0).toLongLong();
    e.utc = query.value(1).toString();
    e.local = query.value(2).toString();
    e.host = query.value(3).toString();
    e.user = query.value(4).toString();
    e.disk = query.value(5).toString();
    e.clientNo = query.value(6).toInt();
    e.clientId = query.value(7).toString();
    e.action = query.value(8).toString();
    e.detail = query.value(9).toString();
    e.previousHash = query.value(10).toString();
    e.hash = query.value(11).toString();
    return e;
}

// The anchors a removal of old entries leaves: "after <hash>" in its detail.
QString anchorIn(const AuditEntry& entry)
{
    if (entry.action != QLatin1String("audit entries removed"))
        return {};
    const int at = entry.detail.lastIndexOf(QLatin1String("after "));
    return at < 0 ? QString() : entry.detail.mid(at + 6, 64);
}

} // namespace

QString AuditTrail::StartHash()
{
    return QString(64, QLatin1Char('0'));
}

QString AuditTrail::KeyFileName()
{
    return QStringLiteral("AuditTrail.key");
}

QString AuditTrail::AnchorFileName()
{
    return QStringLiteral("AuditTrail.anchor");
}

QString AuditTrail::KeyedAction()
{
    return QStringLiteral("audit trail keyed");
}

QString AuditTrail::HashOf(const AuditEntry& e, const QByteArray& key)
{
    // A unit separator between the fields: no field can pass for two.
    const QChar sep(0x1f);
    const QByteArray all =
        QStringList{
            e.previousHash, e.utc,    e.local, e.host, e.user, e.disk, QString::number(e.clientNo),
            e.clientId,     e.action, e.detail}
            .join(sep)
            .toUtf8();
    if (key.isEmpty())
        return QString::fromLatin1(
            QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.constData()),
                                size_t(key.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(all.constData()),
                                  size_t(all.size()));
    crypto_auth_hmacsha256_final(&state, mac);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), sizeof mac).toHex());
}

Status AuditTrail::key(QByteArray* key, bool make) const
{
    if (!m_key.isEmpty()) {
        *key = m_key;
        return Status::success();
    }
    key->clear();
    if (m_keyFolder.isEmpty())
        return Status::error(ErrorNumber::PathNotFound, KeyFileName());
    const QString path = QDir(m_keyFolder).filePath(KeyFileName());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray hex = file.readAll().trimmed();
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (bytes.size() != crypto_auth_hmacsha256_KEYBYTES ||
            hex.size() != 2 * crypto_auth_hmacsha256_KEYBYTES) {
            Status damaged = Status::error(ErrorNumber::InvalidFileFormat, path);
            damaged.explanation =
                QStringLiteral("The audit trail's key file %1 is damaged: put back its copy from "
                               "the site's backup.")
                    .arg(QDir::toNativeSeparators(path));
            return damaged;
        }
        *key = m_key = bytes;
        return Status::success();
    }
    if (QFile::exists(path))
        return Status::error(ErrorNumber::PermissionDenied, path);
    if (!make)
        return Status::success();
    if (sodium_init() < 0)
        return Status::error(ErrorNumber::OutOfMemory, path);
    QByteArray bytes(crypto_auth_hmacsha256_KEYBYTES, '\0');
    crypto_auth_hmacsha256_keygen(reinterpret_cast<unsigned char*>(bytes.data()));
    if (Status status = ReplaceFileWhole(path, bytes.toHex() + '\n'); !status)
        return status;
    *key = m_key = bytes;
    return Status::success();
}

qint64 AuditTrail::CheckEntries(QVector<AuditEntry> entries, const QByteArray& key,
                                qint64 keyedFrom)
{
    std::sort(entries.begin(), entries.end(),
              [](const AuditEntry& a, const AuditEntry& b) { return a.seq < b.seq; });
    for (int i = 0; i < entries.size(); ++i) {
        const AuditEntry& e = entries[i];
        const bool keyed = keyedFrom == 0 || e.seq >= keyedFrom;
        // An export filtered by client or day leaves gaps: an entry after
        // one is checked by its own hash alone.
        const bool linked =
            i == 0 || e.seq != entries[i - 1].seq + 1 || e.previousHash == entries[i - 1].hash;
        if (!linked || HashOf(e, keyed ? key : QByteArray()) != e.hash)
            return e.seq;
    }
    return 0;
}

Status AuditTrail::ensure()
{
    if (!m_ensuredFor.isNull() && m_ensuredFor == m_database.path())
        return Status::success();
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    // A workstation's user on the server may read and add, not create: a
    // table that is there is not created again.
    if (query.exec(QStringLiteral("SELECT 1 FROM AuditTrail LIMIT 1"))) {
        m_ensuredFor = m_database.path();
        // A trail made before the server kept its anchor gets one from the
        // owner's next start; a workstation's user may not make it.
        if (m_database.engine() == ClientEngine::Server)
            ensureServerAnchor();
        return Status::success();
    }
    const bool server = m_database.engine() == ClientEngine::Server;
    const QString seq = server
                            ? QStringLiteral("Seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                            : QStringLiteral("Seq INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString statements[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS AuditTrail (%1, AtUtc text NOT NULL, "
                       "AtLocal text NOT NULL, Host text NOT NULL, OsUser text NOT NULL, "
                       "Disk text NOT NULL, ClientNo integer NOT NULL, ClientId text NOT NULL, "
                       "Action text NOT NULL, Detail text NOT NULL, PreviousHash text NOT NULL, "
                       "Hash text NOT NULL)")
            .arg(seq),
        QStringLiteral("CREATE INDEX IF NOT EXISTS AuditTrailClient ON AuditTrail (ClientId)")};
    for (const QString& statement : statements) {
        if (!query.exec(statement))
            return m_database.failure(query.lastError());
    }
    if (server) {
        if (Status status = ensureServerAnchor(); !status)
            return status;
    }
    m_ensuredFor = m_database.path();
    return Status::success();
}

Status AuditTrail::ensureServerAnchor()
{
    QSqlDatabase db = QSqlDatabase::database(m_database.connectionName(), false);
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT to_regclass('audittrailanchor') IS NOT NULL")) &&
        query.next() && query.value(0).toBool())
        return Status::success();
    // The newest entry's place and hash, kept by a trigger with the rights
    // of the table's owner: a workstation's user, who may only add entries,
    // cannot move it back. It moves on only to an entry that follows it, so
    // after the newest entries were deleted it stays where it was, and the
    // check finds them missing. Read through a function, so the
    // workstations need no right on its table. Named through the schema, as
    // the client table's count is.
    const QStringList statements{
        QStringLiteral("CREATE TABLE AuditTrailAnchor (Seq bigint NOT NULL, Hash text NOT NULL)"),
        QStringLiteral("INSERT INTO AuditTrailAnchor (Seq, Hash) SELECT COALESCE(MAX(Seq), 0), "
                       "COALESCE((SELECT Hash FROM AuditTrail ORDER BY Seq DESC LIMIT 1), '%1') "
                       "FROM AuditTrail")
            .arg(StartHash()),
        QStringLiteral("CREATE OR REPLACE FUNCTION AuditTrailAnchored() RETURNS trigger "
                       "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp "
                       "AS $$ BEGIN "
                       "EXECUTE format('UPDATE %I.audittrailanchor SET Seq = $1, Hash = $2 "
                       "WHERE Hash = $3', TG_TABLE_SCHEMA) USING NEW.Seq, NEW.Hash, "
                       "NEW.PreviousHash; RETURN NULL; END $$"),
        QStringLiteral("REVOKE EXECUTE ON FUNCTION AuditTrailAnchored() FROM PUBLIC"),
        QStringLiteral("DROP TRIGGER IF EXISTS AuditTrailAnchored ON AuditTrail"),
        QStringLiteral("CREATE TRIGGER AuditTrailAnchored AFTER INSERT ON AuditTrail FOR EACH ROW "
                       "EXECUTE FUNCTION AuditTrailAnchored()"),
        QStringLiteral("DO $do$ BEGIN EXECUTE format($f$"
                       "CREATE OR REPLACE FUNCTION AuditTrailNewest() RETURNS text "
                       "LANGUAGE plpgsql STABLE SECURITY DEFINER "
                       "SET search_path = pg_catalog, pg_temp AS $body$ "
                       "DECLARE newest text; BEGIN "
                       "SELECT Seq::text || ' ' || Hash INTO newest FROM %1$I.audittrailanchor; "
                       "RETURN newest; END $body$$f$, current_schema()); END $do$")};
    if (!db.transaction())
        return m_database.failure(db.lastError());
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            const Status status = m_database.failure(query.lastError());
            db.rollback();
            return status;
        }
    }
    if (!db.commit())
        return m_database.failure(db.lastError());
    return Status::success();
}

Status AuditTrail::readServerAnchor(qint64* seq, QString* hash) const
{
    *seq = 0;
    hash->clear();
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    if (!query.exec(QStringLiteral("SELECT to_regproc('audittrailnewest') IS NOT NULL")) ||
        !query.next())
        return m_database.failure(query.lastError());
    if (!query.value(0).toBool())
        return Status::success();
    if (!query.exec(QStringLiteral("SELECT AuditTrailNewest()")))
        return m_database.failure(query.lastError());
    if (query.next()) {
        const QStringList parts = query.value(0).toString().split(QLatin1Char(' '));
        if (parts.size() == 2) {
            *seq = parts[0].toLongLong();
            *hash = parts[1];
        }
    }
    return Status::success();
}

Status AuditTrail::newest(AuditEntry* entry) const
{
    *entry = {};
    entry->hash = StartHash();
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    if (!query.exec(QStringLiteral("SELECT Seq, %1 FROM AuditTrail ORDER BY Seq DESC LIMIT 1")
                        .arg(QLatin1String(kColumns))))
        return m_database.failure(query.lastError());
    if (query.next())
        *entry = entryOf(query);
    return Status::success();
}

void AuditTrail::readAnchorFile(qint64* seq, QString* hash) const
{
    *seq = 0;
    hash->clear();
    if (m_keyFolder.isEmpty())
        return;
    QFile file(QDir(m_keyFolder).filePath(AnchorFileName()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> parts = file.readAll().trimmed().split(' ');
    if (parts.size() == 2) {
        *seq = parts[0].toLongLong();
        *hash = QString::fromLatin1(parts[1]);
    }
}

void AuditTrail::keepAnchor(const AuditEntry& previous, const AuditEntry& written)
{
    if (m_keyFolder.isEmpty())
        return;
    qint64 seq = 0;
    QString hash;
    readAnchorFile(&seq, &hash);
    if (seq > 0 && !(seq == previous.seq && hash == previous.hash)) {
        // Another workstation's entries came between, or old entries were
        // removed: the anchor's entry must still be there, or lie before
        // the first one left.
        QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
        query.prepare(QStringLiteral("SELECT Hash FROM AuditTrail WHERE Seq = ?"));
        query.addBindValue(seq);
        if (!query.exec())
            return;
        if (query.next()) {
            if (query.value(0).toString() != hash)
                return;
        } else if (!query.exec(QStringLiteral("SELECT Seq, PreviousHash FROM AuditTrail ORDER BY "
                                              "Seq LIMIT 1")) ||
                   !query.next() || seq >= query.value(0).toLongLong() ||
                   query.value(1).toString() == StartHash()) {
            return;
        }
    }
    // Not synced: an anchor a power cut takes back names an entry that is
    // still there, and the next entry moves it on.
    const QString path = QDir(m_keyFolder).filePath(AnchorFileName());
    const QByteArray scratch = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          FileModes::Private(m_keyFolder));
    if (fd < 0)
        return;
    ::fchmod(fd, FileModes::Private(m_keyFolder));
    const QByteArray line = QByteArray::number(written.seq) + ' ' + written.hash.toLatin1() + '\n';
    const bool written_ = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    if (written_)
        ::rename(scratch.constData(), QFile::encodeName(path).constData());
    else
        ::unlink(scratch.constData());
}

Status AuditTrail::record(const AuditEvent& event)
{
    return recordAll(QVector<AuditEvent>{event});
}

Status AuditTrail::recordAll(const QVector<AuditEvent>& events)
{
    if (!m_database.isOpen())
        return Status::error(ErrorNumber::DbCannotOpen, QStringLiteral("the audit trail"));
    if (events.isEmpty())
        return Status::success();
    // A server restarted since the last entry must not refuse every action
    // from then on. Should the lost connection have taken the commit's
    // answer with it, the entries may stand twice: a trail may say too
    // much, never too little.
    return m_database.withReconnection([&] { return recordOnce(events); });
}

Status AuditTrail::recordOnce(const QVector<AuditEvent>& events)
{
    if (Status status = ensure(); !status)
        return status;
    QSqlDatabase db = QSqlDatabase::database(m_database.connectionName(), false);
    const bool server = m_database.engine() == ClientEngine::Server;
    QSqlQuery query(db);
    if (!db.transaction())
        return m_database.failure(db.lastError());
    const auto fail = [&](const Status& status) {
        db.rollback();
        return status;
    };
    if (server && !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kChainLock)))
        return fail(m_database.failure(query.lastError()));

    AuditEntry previous;
    if (Status status = newest(&previous); !status)
        return fail(status);
    QByteArray secret;
    if (Status status = key(&secret, false); !status)
        return fail(status);
    // A trail that goes on from entries sealed without a key (written
    // before the trail had one) says where the keyed chain begins. One
    // whose newest entry fits neither is not given a new key: that would
    // split it from the key its entries were made with.
    const bool unkeyed = previous.seq == 0 || HashOf(previous, {}) == previous.hash;
    if (secret.isEmpty()) {
        if (!unkeyed) {
            const QString path = QDir(m_keyFolder).filePath(KeyFileName());
            Status missing = Status::error(ErrorNumber::FileNotFound, path);
            missing.explanation =
                QStringLiteral("The audit trail's key file %1 is missing, and the trail's entries "
                               "were made with a key: put the file back from the site's backup "
                               "(or copy it from another workstation of the site).")
                    .arg(QDir::toNativeSeparators(path));
            return fail(missing);
        }
        if (Status status = key(&secret, true); !status)
            return fail(status);
    }
    const AuditEntry before = previous;
    if (previous.seq > 0 && unkeyed && HashOf(previous, secret) != previous.hash) {
        AuditEvent keyed;
        keyed.action = KeyedAction();
        keyed.detail = QStringLiteral("entries up to %1 were chained without the key; each entry "
                                      "from here on is keyed")
                           .arg(previous.seq);
        AuditEntry start = stamped(keyed, previous.hash);
        if (Status status = insert(start, secret); !status)
            return fail(status);
        previous = start;
    }
    // A batch is one action: its entries go in one commit, all or none.
    for (const AuditEvent& event : events) {
        AuditEntry e = stamped(event, previous.hash);
        if (Status status = insert(e, secret); !status)
            return fail(status);
        previous = e;
    }
    if (!db.commit())
        return fail(m_database.failure(db.lastError()));
    keepAnchor(before, previous);
    return Status::success();
}

AuditEntry AuditTrail::stamped(const AuditEvent& event, const QString& previousHash)
{
    AuditEntry e;
    const QDateTime now = QDateTime::currentDateTime();
    e.utc = now.toUTC().toString(Qt::ISODate);
    e.local = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + now.timeZoneAbbreviation();
    e.host = QSysInfo::machineHostName();
    e.user = osUser();
    e.disk = event.disk;
    e.clientNo = event.clientNo;
    e.clientId = event.clientId.trimmed();
    e.action = event.action;
    e.detail = event.detail;
    e.previousHash = previousHash;
    return e;
}

Status AuditTrail::insert(AuditEntry& e, const QByteArray& key)
{
    e.hash = HashOf(e, key);
    const bool server = m_database.engine() == ClientEngine::Server;
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    query.prepare(QStringLiteral("INSERT INTO AuditTrail (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?)")
                      .arg(QLatin1String(kColumns)) +
                  (server ? QStringLiteral(" RETURNING Seq") : QString()));
    // An empty text is stored as one, never as NULL.
    const auto text = [](const QString& value) {
        return QVariant(value.isNull() ? QStringLiteral("") : value);
    };
    for (const QVariant& value :
         {text(e.utc), text(e.local), text(e.host), text(e.user), text(e.disk),
          QVariant(e.clientNo), text(e.clientId), text(e.action), text(e.detail),
          text(e.previousHash), text(e.hash)})
        query.addBindValue(value);
    if (!query.exec())
        return m_database.failure(query.lastError());
    e.seq = server ? (query.next() ? query.value(0).toLongLong() : 0)
                   : query.lastInsertId().toLongLong();
    return Status::success();
}

Status AuditTrail::read(const Filter& filter, int limit, QVector<AuditEntry>* entries,
                        int* total) const
{
    return m_database.withReconnection([&] { return readOnce(filter, limit, entries, total); });
}

Status AuditTrail::readOnce(const Filter& filter, int limit, QVector<AuditEntry>* entries,
                            int* total) const
{
    entries->clear();
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantList values;
    if (!filter.clientId.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ClientId = ?");
        values << filter.clientId.trimmed();
    }
    // AtLocal begins with the day as yyyy-MM-dd, which sorts as text.
    if (filter.from.isValid()) {
        where += QStringLiteral(" AND AtLocal >= ?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        where += QStringLiteral(" AND AtLocal < ?");
        values << filter.to.addDays(1).toString(Qt::ISODate);
    }
    if (filter.throughSeq > 0) {
        where += QStringLiteral(" AND Seq <= ?");
        values << filter.throughSeq;
    }
    if (total) {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM AuditTrail") + where);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return m_database.failure(query.lastError());
        *total = query.value(0).toInt();
    }
    if (limit <= 0)
        return Status::success();
    query.prepare(QStringLiteral("SELECT Seq, %1 FROM AuditTrail").arg(QLatin1String(kColumns)) +
                  where + QStringLiteral(" ORDER BY Seq DESC LIMIT ?"));
    for (const QVariant& value : values)
        query.addBindValue(value);
    query.addBindValue(limit);
    if (!query.exec())
        return m_database.failure(query.lastError());
    while (query.next())
        entries->append(entryOf(query));
    return Status::success();
}

Status AuditTrail::verify(qint64* firstBad) const
{
    Check check;
    const Status status = verify(&check);
    *firstBad = check.noKey && check.firstBad == 0 ? 1 : check.firstBad;
    return status;
}

Status AuditTrail::verify(Check* check) const
{
    return m_database.withReconnection([&] { return verifyOnce(check); });
}

Status AuditTrail::verifyOnce(Check* check) const
{
    *check = {};
    QByteArray secret;
    if (Status status = key(&secret, false); !status)
        return status;
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    query.setForwardOnly(true);
    // The removals come first: the chain's first entry must follow one of
    // the hashes they left, wherever in the trail they stand. The first
    // "keyed" entry is where the key begins; a later one is an entry like
    // any other.
    QStringList anchors{StartHash()};
    query.prepare(
        QStringLiteral("SELECT Seq, Action, Detail FROM AuditTrail WHERE Action IN (?, ?) ORDER BY "
                       "Seq"));
    query.addBindValue(QStringLiteral("audit entries removed"));
    query.addBindValue(KeyedAction());
    if (!query.exec())
        return m_database.failure(query.lastError());
    while (query.next()) {
        AuditEntry marker;
        marker.action = query.value(1).toString();
        marker.detail = query.value(2).toString();
        if (marker.action == KeyedAction()) {
            if (check->keyedFrom == 0)
                check->keyedFrom = query.value(0).toLongLong();
        } else if (const QString anchor = anchorIn(marker); !anchor.isEmpty()) {
            anchors << anchor;
        }
    }
    query.finish();

    // The newest entry as kept outside the table: the server's anchor,
    // which no workstation can move back, and this site folder's.
    QVector<QPair<qint64, QString>> outside;
    if (m_database.engine() == ClientEngine::Server) {
        qint64 seq = 0;
        QString hash;
        if (Status status = readServerAnchor(&seq, &hash); !status)
            return status;
        if (seq > 0)
            outside.append({seq, hash});
    }
    {
        qint64 seq = 0;
        QString hash;
        readAnchorFile(&seq, &hash);
        if (seq > 0)
            outside.append({seq, hash});
    }
    if (!outside.isEmpty()) {
        check->anchorSeq = outside.first().first;
        check->anchorHash = outside.first().second;
    }

    if (!query.exec(QStringLiteral("SELECT Seq, %1 FROM AuditTrail ORDER BY Seq")
                        .arg(QLatin1String(kColumns))))
        return m_database.failure(query.lastError());
    QString expected;
    qint64 firstSeq = 0;
    bool fromStart = true; // the first entry left follows the trail's start
    QVector<bool> found(outside.size(), false);
    // No key file and no keyed entry: a trail older than its key, which the
    // program has not written to since. Its plain hashes are checked, and
    // the check says it is not keyed.
    check->unkeyed = secret.isEmpty() && check->keyedFrom == 0;
    while (query.next()) {
        const AuditEntry e = entryOf(query);
        const bool keyed = !check->unkeyed && (check->keyedFrom == 0 || e.seq >= check->keyedFrom);
        if (keyed && secret.isEmpty()) {
            check->noKey = true;
            return Status::success();
        }
        const bool linked =
            firstSeq == 0 ? anchors.contains(e.previousHash) : e.previousHash == expected;
        if (!linked || HashOf(e, keyed ? secret : QByteArray()) != e.hash) {
            // Its first entry not fitting as plain: most likely keyed, with
            // the key file gone.
            if (check->unkeyed && firstSeq == 0 && linked)
                check->noKey = true;
            else
                check->firstBad = e.seq;
            return Status::success();
        }
        for (int i = 0; i < outside.size(); ++i) {
            if (outside[i].first == e.seq) {
                if (outside[i].second != e.hash) {
                    check->firstBad = e.seq;
                    return Status::success();
                }
                found[i] = true;
            }
        }
        if (firstSeq == 0) {
            firstSeq = e.seq;
            fromStart = e.previousHash == StartHash();
        }
        expected = e.hash;
        check->newestSeq = e.seq;
        check->newestHash = e.hash;
    }
    // A connection lost halfway ends the rows early, not with an error.
    if (query.lastError().isValid())
        return m_database.failure(query.lastError());
    // An anchor's entry not found: removed with the old entries when it lies
    // before the first one left, which follows a removal; cut off the end
    // of the trail (or the trail emptied and begun again) when not.
    for (int i = 0; i < outside.size(); ++i) {
        const qint64 seq = outside[i].first;
        if (found[i] || (firstSeq > 0 && seq < firstSeq && !fromStart))
            continue;
        if (firstSeq > 0 && seq < firstSeq) {
            check->firstBad = 1;
            check->missingTo = std::max(check->missingTo, seq);
            continue;
        }
        if (seq <= check->newestSeq) {
            check->firstBad = seq; // a place the chain skips: the entry was replaced
            return Status::success();
        }
        if (check->firstBad == 0)
            check->firstBad = check->newestSeq + 1;
        check->missingTo = std::max(check->missingTo, seq);
    }
    return Status::success();
}

Status AuditTrail::removeBefore(const QDate& before, int* removed, qint64 throughSeq,
                                const QString& disk)
{
    *removed = 0;
    if (Status status = ensure(); !status)
        return status;
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    query.prepare(QStringLiteral("SELECT MAX(Seq) FROM AuditTrail WHERE AtLocal < ?") +
                  (throughSeq > 0 ? QStringLiteral(" AND Seq <= ?") : QString()));
    query.addBindValue(before.toString(Qt::ISODate));
    if (throughSeq > 0)
        query.addBindValue(throughSeq);
    if (!query.exec() || !query.next())
        return m_database.failure(query.lastError());
    if (query.value(0).isNull())
        return Status::success();
    const qint64 lastSeq = query.value(0).toLongLong();
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM AuditTrail WHERE Seq <= ?"));
    query.addBindValue(lastSeq);
    if (!query.exec() || !query.next())
        return m_database.failure(query.lastError());
    const int count = query.value(0).toInt();
    query.prepare(QStringLiteral("SELECT Hash FROM AuditTrail WHERE Seq = ?"));
    query.addBindValue(lastSeq);
    if (!query.exec() || !query.next())
        return m_database.failure(query.lastError());
    const QString anchor = query.value(0).toString();
    query.finish();
    // Said first: a removal that was not recorded must not happen.
    AuditEvent event;
    event.disk = disk;
    event.action = QStringLiteral("audit entries removed");
    event.detail = QStringLiteral("%1 entries before %2; the trail now starts after %3")
                       .arg(count)
                       .arg(before.toString(Qt::ISODate), anchor);
    if (Status status = record(event); !status)
        return status;
    query.prepare(QStringLiteral("DELETE FROM AuditTrail WHERE Seq <= ?"));
    query.addBindValue(lastSeq);
    if (!query.exec()) {
        const Status refused = m_database.failure(query.lastError());
        // The entry before says they went: the trail must not be left
        // claiming a removal that did not happen.
        AuditEvent undone;
        undone.disk = disk;
        undone.action = QStringLiteral("audit entries not removed");
        undone.detail = QStringLiteral("the removal of the %1 entries before %2 was refused: %3")
                            .arg(count)
                            .arg(before.toString(Qt::ISODate), refused.message());
        record(undone);
        return refused;
    }
    *removed = count;
    return Status::success();
}
