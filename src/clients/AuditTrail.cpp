#include "AuditTrail.h"

#include "ClientDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <pwd.h>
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

QString AuditTrail::HashOf(const AuditEntry& e)
{
    // A unit separator between the fields: no field can pass for two.
    const QChar sep(0x1f);
    const QString all =
        QStringList{
            e.previousHash, e.utc,    e.local, e.host, e.user, e.disk, QString::number(e.clientNo),
            e.clientId,     e.action, e.detail}
            .join(sep);
    return QString::fromLatin1(
        QCryptographicHash::hash(all.toUtf8(), QCryptographicHash::Sha256).toHex());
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
    m_ensuredFor = m_database.path();
    return Status::success();
}

Status AuditTrail::lastHash(QString* hash) const
{
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    if (!query.exec(QStringLiteral("SELECT Hash FROM AuditTrail ORDER BY Seq DESC LIMIT 1")))
        return m_database.failure(query.lastError());
    *hash = query.next() ? query.value(0).toString() : StartHash();
    return Status::success();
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
    const auto fail = [&](const QSqlError& error) {
        const Status status = m_database.failure(error);
        db.rollback();
        return status;
    };
    if (server && !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kChainLock)))
        return fail(query.lastError());
    QString previousHash;
    Status status = lastHash(&previousHash);
    // One action's entries carry one moment, place and user, and one
    // prepared statement adds them all.
    const AuditEntry stamp = stampedNow();
    QSqlQuery insert(db);
    if (status && !insert.prepare(QStringLiteral("INSERT INTO AuditTrail (%1) VALUES (?, ?, ?, ?, "
                                                 "?, ?, ?, ?, ?, ?, ?)")
                                      .arg(QLatin1String(kColumns))))
        status = m_database.failure(insert.lastError());
    for (int i = 0; status && i < events.size(); ++i)
        status = insertEntry(insert, stamp, events[i], &previousHash);
    if (!status) {
        db.rollback();
        return status;
    }
    if (!db.commit())
        return fail(db.lastError());
    return Status::success();
}

AuditEntry AuditTrail::stampedNow()
{
    AuditEntry e;
    const QDateTime now = QDateTime::currentDateTime();
    e.utc = now.toUTC().toString(Qt::ISODate);
    e.local = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + now.timeZoneAbbreviation();
    e.host = QSysInfo::machineHostName();
    e.user = osUser();
    return e;
}

Status AuditTrail::insertEntry(QSqlQuery& insert, const AuditEntry& stamp, const AuditEvent& event,
                               QString* previousHash)
{
    AuditEntry e = stamp;
    e.disk = event.disk;
    e.clientNo = event.clientNo;
    e.clientId = event.clientId.trimmed();
    e.action = event.action;
    e.detail = event.detail;
    e.previousHash = *previousHash;
    e.hash = HashOf(e);
    // An empty text is stored as one, never as NULL.
    const auto text = [](const QString& value) {
        return QVariant(value.isNull() ? QStringLiteral("") : value);
    };
    for (const QVariant& value :
         {text(e.utc), text(e.local), text(e.host), text(e.user), text(e.disk),
          QVariant(e.clientNo), text(e.clientId), text(e.action), text(e.detail),
          text(e.previousHash), text(e.hash)})
        insert.addBindValue(value);
    if (!insert.exec())
        return m_database.failure(insert.lastError());
    *previousHash = e.hash;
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
    return m_database.withReconnection([&] { return verifyOnce(firstBad); });
}

Status AuditTrail::verifyOnce(qint64* firstBad) const
{
    *firstBad = 0;
    QSqlQuery query(QSqlDatabase::database(m_database.connectionName(), false));
    query.setForwardOnly(true);
    // The removals come first: the chain's first entry must follow one of
    // the hashes they left, wherever in the trail they stand.
    QStringList anchors{StartHash()};
    query.prepare(QStringLiteral("SELECT Action, Detail FROM AuditTrail WHERE Action = ?"));
    query.addBindValue(QStringLiteral("audit entries removed"));
    if (!query.exec())
        return m_database.failure(query.lastError());
    while (query.next()) {
        AuditEntry removal;
        removal.action = query.value(0).toString();
        removal.detail = query.value(1).toString();
        if (const QString anchor = anchorIn(removal); !anchor.isEmpty())
            anchors << anchor;
    }
    query.finish();
    if (!query.exec(QStringLiteral("SELECT Seq, %1 FROM AuditTrail ORDER BY Seq")
                        .arg(QLatin1String(kColumns))))
        return m_database.failure(query.lastError());
    QString expected;
    bool first = true;
    while (query.next()) {
        const AuditEntry e = entryOf(query);
        const bool linked = first ? anchors.contains(e.previousHash) : e.previousHash == expected;
        if (!linked || HashOf(e) != e.hash) {
            *firstBad = e.seq;
            return Status::success();
        }
        expected = e.hash;
        first = false;
    }
    // A connection lost halfway ends the rows early, not with an error.
    if (query.lastError().isValid())
        return m_database.failure(query.lastError());
    return Status::success();
}

Status AuditTrail::removeBefore(const QDate& before, int* removed, qint64 throughSeq)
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
