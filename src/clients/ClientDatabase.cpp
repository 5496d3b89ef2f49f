#include "ClientDatabase.h"

#include "core/FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<int> s_connections{0};

// The first bytes of every SQLite database file.
const QByteArray kHeader("SQLite format 3\0", 16);

// The engine's result code of a failed call (the driver gives it as text).
int resultCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

QString padded(const QString& ssn)
{
    return FixedText<11>(ssn).str();
}

// The 11-character ID comparison, index-friendly: a row may hold the ID
// padded to its field width or without the trailing blanks.
const char* const kSsnMatch = "(SSN = ? OR SSN = ?)";

void bindSsn(QSqlQuery& query, const QString& ssn)
{
    const QString full = padded(ssn);
    qsizetype end = full.size();
    while (end > 0 && full[end - 1] == QLatin1Char(' '))
        --end;
    query.addBindValue(full);
    query.addBindValue(full.left(end));
}

// Serialises the ID check and insert of every workstation on one server.
constexpr qint64 kAddLockKey = 0x436f7276616e6501;
// Serialises creating the table when several workstations start at once.
constexpr qint64 kCreateLockKey = 0x436f7276616e6502;
// How long a connection to the server may take, at start-up and when an
// action finds the connection lost.
constexpr int kConnectTimeoutSeconds = 10;

bool execAll(QSqlQuery& query, const QStringList& statements)
{
    for (const QString& statement : statements)
        if (!query.exec(statement))
            return false;
    return true;
}

ClientRecord rowToRecord(const QSqlQuery& query)
{
    ClientRecord record;
    record.Name = query.value(0).toString();
    record.SSN = query.value(1).toString();
    record.Age = query.value(2).toString();
    record.Gender = query.value(3).toString();
    record.Race = query.value(4).toString();
    record.Education = query.value(5).toString();
    record.MaritalStatus = query.value(6).toString();
    record.TodayDate = query.value(7).toString();
    record.TAdmin = query.value(8).toString();
    record.Answers = query.value(9).toString();
    return record;
}

} // namespace

Status CheckDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.dir().exists())
        return Status::error(ErrorNumber::DbNotAValidPath, path);
    if (!info.exists())
        return Status::error(ErrorNumber::DbCouldNotFindFile, path);
    if (!info.isFile())
        return Status::error(ErrorNumber::DbCannotOpen, path);
    return Status::success();
}

Status CheckDatabaseHeader(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(errno ? errno : EACCES, path);
    if (file.read(kHeader.size()) != kHeader)
        return Status::error(ErrorNumber::DbCannotOpen, path);
    return Status::success();
}

void CloseSqlConnection(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool IsSqlConnectionOpen(const QString& connection)
{
    return QSqlDatabase::contains(connection) && QSqlDatabase::database(connection, false).isOpen();
}

ClientDatabase::ClientDatabase()
    : m_connection(QStringLiteral("corvane-clients-%1").arg(s_connections.fetch_add(1)))
{
}

ClientDatabase::~ClientDatabase()
{
    close();
}

Status ClientDatabase::CreateEmpty(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return Status::error(ErrorNumber::DbCannotOpen, path);
    // Made here, not by the engine, which would give it the umask's mode: a
    // client database is its owner's (a backup of a server's rows as much as
    // the one a workstation keeps).
    const mode_t mode = FileModes::Private(QFileInfo(path).absolutePath());
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Status::error(ErrorNumber::DbCannotOpen, path);
    (void)::fchmod(fd, mode);
    ::close(fd);
    const QString connection = QStringLiteral("corvane-create-%1").arg(s_connections.fetch_add(1));
    Status status;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            status = Status::error(ErrorNumber::DbCannotOpen, path);
        } else {
            QSqlQuery query(db);
            if (!execAll(query, ClientTableCreateStatements(ClientEngine::File)))
                status = Status::error(ErrorNumber::DbCannotOpen, path);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!status)
        QFile::remove(path);
    return status;
}

Status ClientDatabase::open(const QString& path)
{
    close();
    // The engine follows a link and writes to whatever it names.
    if (Status status = FileModes::RefuseLink(path); !status)
        return status;
    // The engine would take an empty or foreign file for a new database and
    // write one into it: only a file that starts as a database is opened.
    if (Status status = CheckDatabaseFile(path); !status)
        return status;
    if (Status status = CheckDatabaseHeader(path); !status)
        return status;

    m_path = path;
    m_engine = ClientEngine::File;
    Status status;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        // "mode=rw": a file that vanished since the check is not created anew.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // Without a busy timeout a file held by another program fails at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            status = Status::fromSqlite(resultCode(db.lastError()), path);
        } else {
            QSqlQuery query(db);
            // The exclusive lock is taken by the first write transaction and
            // then kept until the connection closes. A client deleted from the
            // table must not live on in the file's free space, nor in the
            // rollback journal the exclusive lock keeps beside it.
            for (const char* statement :
                 {"PRAGMA secure_delete = ON", "PRAGMA journal_size_limit = 0",
                  "PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE", "COMMIT",
                  "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ClientTable'"}) {
                if (!query.exec(QString::fromLatin1(statement))) {
                    status = Status::fromSqlite(resultCode(query.lastError()), path);
                    break;
                }
            }
            if (status && !query.next())
                status = Status::error(ErrorNumber::DbCannotOpen, path);
        }
    }
    if (!status)
        close();
    return status;
}

Status ClientDatabase::connectServer() const
{
    CloseSqlConnection(m_connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    if (!db.isValid())
        return Status::error(ErrorNumber::DbCannotOpen, m_path);
    db.setHostName(m_server.host);
    db.setPort(m_server.port);
    db.setDatabaseName(m_server.name);
    db.setUserName(m_server.user);
    // libpq's own options; an unreachable server must not hang the start-up,
    // or an action, for minutes.
    QStringList options{QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds)};
    if (!m_server.sslMode.isEmpty())
        options << QStringLiteral("sslmode=") + m_server.sslMode;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open())
        return connectFailure(db.lastError());
    // The driver sends a prepared statement's values as literals in the
    // EXECUTE that runs it, and the server logs a statement it refuses, with
    // the refusal's detail ("Failing row contains ..."): a client's name and
    // answers would be in its log. Kept out for this session where the user
    // may set that; the administrator's guide tells a site how to allow it,
    // or to set it for every session. A user who may not is not refused, and
    // the refusal, caught on the server, is logged nowhere.
    QSqlQuery(db).exec(QStringLiteral(
        "DO $$ BEGIN SET log_min_error_statement = panic; SET log_error_verbosity = terse; "
        "EXCEPTION WHEN insufficient_privilege THEN NULL; END $$"));
    return Status::success();
}

namespace {

// Why a connection failed, as libpq words it in English: the server answered
// and refused the user, holds no such database, or was not reached. Words
// not recognised (another language, a new message) are Unknown.
enum class ConnectFailure { Unreached, LoginRefused, NoDatabase, Unknown };

ConnectFailure connectFailureKind(const QString& text)
{
    const auto has = [&text](const char* words) {
        return text.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    if (has("database \"") && has("does not exist"))
        return ConnectFailure::NoDatabase;
    if (has("authentication failed") || has("no pg_hba.conf entry") ||
        has("no password supplied") || has("role \"") || has("not permitted to log in") ||
        has("permission denied for database"))
        return ConnectFailure::LoginRefused;
    if (has("connection refused") || has("timeout expired") || has("could not translate host") ||
        has("no route to host") || has("network is unreachable") ||
        has("closed the connection unexpectedly") || has("is the server running") ||
        has("the database system is"))
        return ConnectFailure::Unreached;
    return ConnectFailure::Unknown;
}

const QString kCheckReached = QStringLiteral(
    "Check that the server is running and that this computer reaches it (the network, and "
    "Server and Port under [Database] in cvntest.ini), then try again.");

} // namespace

QString ClientDatabase::userNamed() const
{
    return m_server.user.isEmpty() ? QStringLiteral("named after this computer's login")
                                   : QLatin1Char('"') + m_server.user + QLatin1Char('"');
}

Status ClientDatabase::connectFailure(const QSqlError& error) const
{
    // No SQLSTATE comes with a failed connection: the number is 3051.
    Status status = sqlError(error);
    switch (connectFailureKind(error.databaseText())) {
    case ConnectFailure::Unreached:
        status.explanation =
            QStringLiteral("The database server %1 could not be reached.\r").arg(m_path) +
            kCheckReached;
        break;
    case ConnectFailure::LoginRefused:
        status.explanation =
            QStringLiteral("The database server %1 refused to let the user %2 log in.\rCheck the "
                           "password in the file .pgpass of the user running Corvane, and ask the "
                           "site administrator to let this user log in from this computer (see "
                           "Several workstations in the administrator's guide).")
                .arg(m_path, userNamed());
        break;
    case ConnectFailure::NoDatabase:
        status.explanation =
            QStringLiteral("The database server %1 holds no database named \"%2\".\rCheck Name "
                           "under [Database] in cvntest.ini, or ask the site administrator to "
                           "create the database (see Setting up the server in the "
                           "administrator's guide).")
                .arg(m_path, m_server.name);
        break;
    case ConnectFailure::Unknown:
        status.explanation =
            QStringLiteral("No connection could be made to the database server %1 as the user %2.\r"
                           "Check that the server is running and that this computer reaches it; "
                           "if it does, ask the site administrator whether this user may log in "
                           "there.\rThe server's words: %3")
                .arg(m_path, userNamed(), status.detail.section(QLatin1Char('\r'), 1));
        break;
    }
    return status;
}

bool ClientDatabase::connectionLost() const
{
    if (m_engine != ClientEngine::Server || !QSqlDatabase::contains(m_connection))
        return false;
    QSqlQuery probe(QSqlDatabase::database(m_connection, false));
    return !probe.exec(QStringLiteral("SELECT 1"));
}

Status ClientDatabase::retried(const std::function<Status()>& action,
                               const std::function<bool()>& mayRepeat) const
{
    const Status status = action();
    if (status || !connectionLost())
        return status;
    // The server restarted, or the network dropped, since the last action:
    // one new connection, and the action again, before anyone is told.
    if (mayRepeat && !mayRepeat())
        return lostConnection(status);
    if (Status reconnected = connectServer(); !reconnected)
        return lostConnection(reconnected);
    return action();
}

Status ClientDatabase::lostConnection(const Status& cause) const
{
    Status status = Status::error(cause.number ? cause.number : ErrorNumber::DbCannotOpen, m_path);
    status.explanation =
        QStringLiteral("The connection to the database server %1 was lost and could not be made "
                       "again.\r")
            .arg(m_path);
    // A new connection the server refused says best what to do; a server
    // not reached, or an action not tried again, gets the common advice.
    status.explanation += cause.explained() && !cause.explanation.endsWith(kCheckReached)
                              ? cause.explanation
                              : kCheckReached;
    return status;
}

Status ClientDatabase::openServer(const ClientServer& server)
{
    close();
    if (!server.settingProblem.isEmpty()) {
        Status refused = Status::error(ErrorNumber::DbCannotOpen, server.label());
        refused.explanation = server.settingProblem;
        return refused;
    }
    m_path = server.label();
    m_engine = ClientEngine::Server;
    m_server = server;
    Status status = connectServer();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        {
            if (status) {
                QSqlQuery query(db);
                // A table that is complete is left alone: creating it "if
                // missing" would lock it against the other workstations'
                // adds and make the server print a notice at every start.
                const bool complete =
                    query.exec(QStringLiteral(
                        "SELECT to_regclass('clienttabletrimmedssn') IS NOT NULL AND "
                        "to_regclass('clienttablecount') IS NOT NULL AND "
                        "to_regproc('clienttablerows') IS NOT NULL")) &&
                    query.next() && query.value(0).toBool();
                QStringList statements{
                    QStringLiteral("BEGIN"),
                    QStringLiteral("SET LOCAL client_min_messages = warning"),
                    QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kCreateLockKey)};
                statements << ClientTableCreateStatements(ClientEngine::Server)
                           << QStringLiteral("COMMIT");
                if (!complete && !execAll(query, statements)) {
                    status = sqlError(query.lastError());
                    query.exec(QStringLiteral("ROLLBACK"));
                }
            }
        }
    }
    if (!status)
        close();
    return status;
}

void ClientDatabase::close()
{
    CloseSqlConnection(m_connection);
}

bool ClientDatabase::isOpen() const
{
    return IsSqlConnectionOpen(m_connection);
}

namespace {

// What the driver says, without what it quotes of the statement or the row
// (a literal cut short, a failing row, a key): client names and answers stay
// out of every message. Column names stay, so the message still names the
// field.
QString withoutValues(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'?"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\"?"));
    // The bytes of a character the database could not store are the value's.
    static const QRegularExpression bytes(QStringLiteral("0x[0-9a-fA-F]{2}(?: 0x[0-9a-fA-F]{2})*"));
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The statement echoed with a pointer under it, and the details that
        // list a row's or a key's values.
        if (trimmed.startsWith(QLatin1String("LINE ")) ||
            trimmed.startsWith(QLatin1String("DETAIL:")) || trimmed == QLatin1String("^"))
            continue;
        QString cleaned = line;
        cleaned.replace(literal, QStringLiteral("'…'"));
        cleaned.replace(bytes, QStringLiteral("…"));
        QString out;
        qsizetype from = 0;
        for (auto match = quoted.globalMatch(cleaned); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            out += cleaned.mid(from, m.capturedStart() - from);
            bool isColumn =
                m.captured(1).compare(QLatin1String("ClientTable"), Qt::CaseInsensitive) == 0;
            for (const ClientTableColumn& column : ClientTableColumns)
                isColumn = isColumn || m.captured(1).compare(QLatin1String(column.name),
                                                             Qt::CaseInsensitive) == 0;
            out += isColumn ? m.captured(0) : QStringLiteral("\"…\"");
            from = m.capturedEnd();
        }
        out += cleaned.mid(from);
        kept << out;
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

} // namespace

Status ClientDatabase::sqlError(const QSqlError& error) const
{
    Status status = m_engine == ClientEngine::Server
                        ? Status::fromPostgres(error.nativeErrorCode(), m_path)
                        : Status::fromSqlite(resultCode(error), m_path);
    if (!error.text().isEmpty())
        status.detail = m_path + QLatin1Char('\r') + withoutValues(error.text());
    // A right the workstation's user lacks is the site administrator's to
    // give; the data disk, which 70 stands for elsewhere, has no part in it.
    const QString state = error.nativeErrorCode();
    if (m_engine == ClientEngine::Server &&
        (state == QLatin1String("42501") || state.startsWith(QLatin1String("28"))))
        status.explanation =
            QStringLiteral("The database server %1 refused the user %2 a right on the pretest "
                           "database.\rAsk the site administrator to grant this user the rights "
                           "listed under Users and rights in the administrator's guide.")
                .arg(m_path, userNamed());
    return status;
}

namespace {

// The record's ten table fields, in table order.
QStringList tableValues(const ClientRecord& r)
{
    return {r.Name.str(),   r.SSN.str(),       r.Age.str(),           r.Gender.str(),
            r.Race.str(),   r.Education.str(), r.MaritalStatus.str(), r.TodayDate.str(),
            r.TAdmin.str(), r.Answers.str()};
}

bool insertValues(QSqlQuery& query, const QStringList& values)
{
    query.prepare(
        QStringLiteral("INSERT INTO ClientTable (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(ClientTableColumnList()));
    for (const QString& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

bool ClientDatabase::refusesContent(const QSqlError& error) const
{
    if (m_engine == ClientEngine::Server) {
        // Data exceptions (a value too long, a character the database's
        // encoding lacks), constraints, and a trigger's own refusal.
        const QString state = error.nativeErrorCode();
        return state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23")) ||
               state == QLatin1String("P0001");
    }
    enum { TooBig = 18, Constraint = 19, Mismatch = 20 }; // a trigger's RAISE is a Constraint
    switch (resultCode(error) & 0xff) {
    case TooBig:
    case Constraint:
    case Mismatch:
        return true;
    default:
        return false;
    }
}

int ClientDatabase::firstRefused(const QVector<QStringList>& tries, WriteValues write,
                                 bool keepWritten) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return -1;
    QSqlQuery query(db);
    int refused = -1;
    for (int i = 0; i < tries.size() && refused < 0; ++i) {
        if (!query.exec(QStringLiteral("SAVEPOINT corvane_try")))
            break;
        const bool written = write(query, tries[i]);
        if (!written && !refusesContent(query.lastError()))
            break;
        if (!written)
            refused = i;
        if (!written || !keepWritten) {
            if (!query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT corvane_try")))
                break;
        }
        if (!query.exec(QStringLiteral("RELEASE SAVEPOINT corvane_try")))
            break;
    }
    db.rollback();
    return refused;
}

Status ClientDatabase::refusedRow(const QSqlError& error, WriteValues write,
                                  const QStringList& values, const QString& rowName) const
{
    Status status = sqlError(error);
    QStringList where;
    if (!rowName.isEmpty())
        where << rowName;
    if (refusesContent(error)) {
        // The row again, from all blanks, one field more at each try, and
        // nothing of it kept: the first try refused adds the field at fault.
        // The ID goes first, so that a rewrite still finds its row.
        static constexpr int order[] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
        QVector<QStringList> tries;
        QStringList tried;
        for (const ClientTableColumn& column : ClientTableColumns)
            tried << QString(column.width, QLatin1Char(' '));
        tries << tried;
        for (int field : order) {
            tried[field] = values[field];
            tries << tried;
        }
        if (const int at = firstRefused(tries, write, false); at > 0)
            where << QStringLiteral("field \"%1\"")
                         .arg(QLatin1String(ClientTableColumns[order[at - 1]].name));
    }
    if (!where.isEmpty())
        status.detail +=
            QStringLiteral("\r(") + where.join(QStringLiteral(", ")) + QLatin1Char(')');
    return status;
}

Status ClientDatabase::refusedBatch(const QSqlError& error, const QVector<ClientRecord>& batch,
                                    int last, const RowName& rowName) const
{
    const RowName name =
        rowName ? rowName : [](int row) { return QStringLiteral("row %1").arg(row); };
    const int first = last - int(batch.size()) + 1;
    if (refusesContent(error)) {
        // The batch again, row by row, each kept for the next to meet.
        QVector<QStringList> rows;
        for (const ClientRecord& record : batch)
            rows << tableValues(record);
        if (const int at = firstRefused(rows, insertValues, true); at >= 0)
            return refusedRow(error, insertValues, rows[at], name(first + at));
    }
    Status status = sqlError(error);
    status.detail +=
        first == last
            ? QStringLiteral("\r(%1)").arg(name(last))
            : QStringLiteral("\r(one of the rows from %1 to %2)").arg(name(first), name(last));
    return status;
}

int ClientDatabase::rowCount(Status* error) const
{
    int rows = -1;
    const Status status = retried([&]() -> Status {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        // The server keeps the count (see ClientTableCreateStatements); the
        // table is counted only when that row has gone missing, or when this
        // user may not read the count.
        if (m_engine == ClientEngine::Server &&
            query.exec(QStringLiteral("SELECT ClientTableRows()")) && query.next() &&
            !query.value(0).isNull()) {
            rows = query.value(0).toInt();
            return Status::success();
        }
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ClientTable")) || !query.next())
            return sqlError(query.lastError());
        rows = query.value(0).toInt();
        return Status::success();
    });
    if (!status) {
        if (error)
            *error = status;
        return -1;
    }
    return rows;
}

namespace {

bool insertRow(QSqlQuery& query, const ClientRecord& r)
{
    return insertValues(query, tableValues(r));
}

// Adds rows several hundred to a statement: a copy of a site's table runs to
// a million rows. On a server every statement also updates the kept count,
// and each update of that one row in a long transaction leaves a version
// the next must step over, so one statement a row slowed down as it went.
// Rows go in in the order they are handed over (VALUES are taken in order,
// so the stored order follows); the caller owns the transaction.
class BatchInserter
{
public:
    // 500 rows of ten fields: 5,000 parameters, under the limits on one
    // statement's parameters of the server (65,535) and of SQLite since
    // 3.32 (32,766).
    static constexpr int kBatchRows = 500;

    explicit BatchInserter(const QSqlDatabase& db) : m_full(db), m_rest(db) {}

    // Keeps the row; sends a full batch. False with error() set on failure.
    bool add(const ClientRecord& r)
    {
        m_pending.append(r);
        return m_pending.size() < kBatchRows || flush();
    }

    // Sends the rows still kept.
    bool flush()
    {
        if (m_pending.isEmpty())
            return true;
        // A full batch reuses its prepared statement; the last, shorter one
        // is prepared for its own size.
        const bool full = m_pending.size() == kBatchRows;
        QSqlQuery& query = full ? m_full : m_rest;
        if (!full || !m_fullPrepared) {
            if (!query.prepare(statement(m_pending.size())))
                return fail(query);
            m_fullPrepared = m_fullPrepared || full;
        }
        int i = 0;
        for (const ClientRecord& r : std::as_const(m_pending)) {
            for (const QString& value : {r.Name.str(), r.SSN.str(), r.Age.str(), r.Gender.str(),
                                         r.Race.str(), r.Education.str(), r.MaritalStatus.str(),
                                         r.TodayDate.str(), r.TAdmin.str(), r.Answers.str()})
                query.bindValue(i++, value);
        }
        m_sent = std::exchange(m_pending, {});
        return query.exec() || fail(query);
    }

    const QSqlError& error() const { return m_error; }
    // The rows of the batch that failed: the driver does not say which of
    // them was refused.
    const QVector<ClientRecord>& sent() const { return m_sent; }

private:
    static QString statement(qsizetype rows)
    {
        QString values = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QString sql =
            QStringLiteral("INSERT INTO ClientTable (%1) VALUES ").arg(ClientTableColumnList());
        sql.reserve(sql.size() + rows * (values.size() + 2));
        for (qsizetype row = 0; row < rows; ++row) {
            if (row > 0)
                sql += QLatin1String(", ");
            sql += values;
        }
        return sql;
    }

    bool fail(const QSqlQuery& query)
    {
        m_error = query.lastError();
        if (!m_pending.isEmpty())
            m_sent = std::exchange(m_pending, {});
        return false;
    }

    QSqlQuery m_full;
    QSqlQuery m_rest;
    bool m_fullPrepared = false;
    QVector<ClientRecord> m_pending;
    QVector<ClientRecord> m_sent; // the last batch sent
    QSqlError m_error;
};

} // namespace

Status ClientDatabase::insert(const ClientRecord& r)
{
    return retried([&]() -> Status {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!insertRow(query, r))
            return sqlError(query.lastError());
        return Status::success();
    });
}

Status ClientDatabase::insertAll(const QVector<ClientRecord>& records, const RowName& rowName)
{
    return retried([&]() -> Status {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction())
            return sqlError(db.lastError());
        BatchInserter inserter(db);
        int handed = 0;
        const auto fail = [&] {
            db.rollback();
            return refusedBatch(inserter.error(), inserter.sent(), handed, rowName);
        };
        for (const ClientRecord& record : records) {
            ++handed;
            if (!inserter.add(record))
                return fail();
        }
        if (!inserter.flush())
            return fail();
        if (!db.commit()) {
            const Status status = sqlError(db.lastError());
            db.rollback();
            return status;
        }
        return Status::success();
    });
}

namespace {

// The stored place of the first row with the ID, inside the one statement
// that changes it, so no other workstation comes between finding and
// changing.
QString firstRowBySsn()
{
    return QStringLiteral("rowid = (SELECT rowid FROM ClientTable WHERE %1 ORDER BY rowid LIMIT 1)")
        .arg(QLatin1String(kSsnMatch));
}

} // namespace

namespace {

// Rewrites the first row with values' ID (values in table order, the ID
// itself left as it is).
bool updateValues(QSqlQuery& query, const QStringList& values)
{
    query.prepare(
        QStringLiteral("UPDATE ClientTable SET Name = ?, Age = ?, GENDER = ?, Race = ?, "
                       "Education = ?, MaritalStatus = ?, TodayDate = ?, TAdmin = ?, Answers = ? "
                       "WHERE %1")
            .arg(firstRowBySsn()));
    for (qsizetype i = 0; i < values.size(); ++i)
        if (i != 1)
            query.addBindValue(values[i]);
    bindSsn(query, values[1]);
    return query.exec();
}

} // namespace

Status ClientDatabase::updateFirstBySsn(const ClientRecord& r, bool* found, const QString& rowName)
{
    return retried([&]() -> Status {
        *found = false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!updateValues(query, tableValues(r)))
            return refusedRow(query.lastError(), updateValues, tableValues(r), rowName);
        *found = query.numRowsAffected() > 0;
        return Status::success();
    });
}

Status ClientDatabase::deleteFirstBySsn(const QString& ssn, bool* found)
{
    return retried([&]() -> Status {
        *found = false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM ClientTable WHERE %1").arg(firstRowBySsn()));
        bindSsn(query, ssn);
        if (!query.exec())
            return sqlError(query.lastError());
        *found = query.numRowsAffected() > 0;
        return Status::success();
    });
}

Status ClientDatabase::insertIfNewId(const ClientRecord& record, bool* added,
                                     const std::function<Status()>& beforeCommit,
                                     const QString& rowName)
{
    // A commit the connection was lost in may have been made: the add is
    // then not made again, which could find its own row and call the ID taken.
    bool committing = false;
    return retried(
        [&]() -> Status {
            *added = false;
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (!db.transaction())
                return sqlError(db.lastError());
            QSqlQuery query(db);
            const auto fail = [&](const QSqlError& error) {
                const Status status = sqlError(error);
                db.rollback();
                return status;
            };
            // The file is held exclusively; on a server every workstation's check
            // and insert queue behind one lock, released at commit.
            if (m_engine == ClientEngine::Server) {
                query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
                query.addBindValue(kAddLockKey);
                if (!query.exec())
                    return fail(query.lastError());
            }
            query.prepare(QStringLiteral("SELECT 1 FROM ClientTable WHERE TRIM(SSN) = ? LIMIT 1"));
            query.addBindValue(record.SSN.trimmed());
            if (!query.exec())
                return fail(query.lastError());
            if (query.next()) {
                db.rollback();
                return Status::success();
            }
            if (!insertRow(query, record)) {
                const QSqlError error = query.lastError();
                db.rollback();
                return refusedRow(error, insertValues, tableValues(record), rowName);
            }
            if (beforeCommit) {
                if (Status status = beforeCommit(); !status) {
                    db.rollback();
                    return status;
                }
            }
            committing = true;
            if (!db.commit()) {
                // A server ends a transaction whose commit failed; a file keeps it.
                const Status status = sqlError(db.lastError());
                if (m_engine == ClientEngine::File)
                    db.rollback();
                return status;
            }
            *added = true;
            return Status::success();
        },
        [&] { return !committing; });
}

bool ClientDatabase::containsSsn(const QString& ssn, Status* error) const
{
    bool found = false;
    const Status status = retried([&]() -> Status {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT 1 FROM ClientTable WHERE %1 LIMIT 1")
                          .arg(QLatin1String(kSsnMatch)));
        bindSsn(query, ssn);
        if (!query.exec())
            return sqlError(query.lastError());
        found = query.next();
        return Status::success();
    });
    if (!status && error)
        *error = status;
    return status && found;
}

Status ClientDatabase::findFirstByTrimmedSsn(const QString& id, ClientRecord* row,
                                             bool* found) const
{
    return retried([&]() -> Status {
        *found = false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        // SQLite's trim() removes spaces only, as the ID comparison wants.
        const std::pair<const char*, QStringList> lookups[] = {
            {"SSN IN (?, ?)", {id.leftJustified(decltype(ClientRecord::SSN)::width), id}},
            {"trim(SSN) = ?", {id}}};
        for (const auto& [condition, values] : lookups) {
            query.prepare(
                QStringLiteral("SELECT %1 FROM ClientTable WHERE %2 ORDER BY rowid LIMIT 1")
                    .arg(ClientTableColumnList(), QLatin1String(condition)));
            for (const QString& value : values)
                query.addBindValue(value);
            if (!query.exec())
                return sqlError(query.lastError());
            if (query.next()) {
                *row = rowToRecord(query);
                *found = true;
                return Status::success();
            }
        }
        return Status::success();
    });
}

Status ClientDatabase::findFirstByTrimmedSsns(const QStringList& ids,
                                              QHash<QString, ClientRecord>* rows) const
{
    return retried([&]() -> Status {
        rows->clear();
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT %1 FROM ClientTable WHERE SSN IN (?, ?) ORDER BY "
                                     "rowid LIMIT 1")
                          .arg(ClientTableColumnList()));
        QSet<QString> rest;
        for (const QString& id : ids) {
            if (rows->contains(id) || rest.contains(id))
                continue;
            query.addBindValue(id.leftJustified(decltype(ClientRecord::SSN)::width));
            query.addBindValue(id);
            if (!query.exec())
                return sqlError(query.lastError());
            if (query.next())
                rows->insert(id, rowToRecord(query));
            else
                rest.insert(id);
            query.finish();
        }
        if (rest.isEmpty())
            return Status::success();

        // Comparing each ID on its own would read the whole table once for
        // every ID not held exactly.
        QHash<QString, qint64> first;
        if (!query.exec(QStringLiteral("SELECT rowid, SSN FROM ClientTable ORDER BY rowid")))
            return sqlError(query.lastError());
        while (first.size() < rest.size() && query.next()) {
            // Blanks only, as trim() in SQL: a tab belongs to the ID.
            QString ssn = query.value(1).toString();
            while (ssn.startsWith(QLatin1Char(' ')))
                ssn.remove(0, 1);
            while (ssn.endsWith(QLatin1Char(' ')))
                ssn.chop(1);
            if (rest.contains(ssn) && !first.contains(ssn))
                first.insert(ssn, query.value(0).toLongLong());
        }
        if (query.lastError().isValid())
            return sqlError(query.lastError());
        query.finish();
        query.prepare(QStringLiteral("SELECT %1 FROM ClientTable WHERE rowid = ?")
                          .arg(ClientTableColumnList()));
        for (auto found = first.cbegin(); found != first.cend(); ++found) {
            query.addBindValue(found.value());
            if (!query.exec())
                return sqlError(query.lastError());
            if (query.next())
                rows->insert(found.key(), rowToRecord(query));
            query.finish();
        }
        return Status::success();
    });
}

Status ClientDatabase::readAll(QVector<ClientRecord>* rows) const
{
    return retried([&]() -> Status {
        rows->clear();
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT %1 FROM ClientTable ORDER BY rowid")
                            .arg(ClientTableColumnList())))
            return sqlError(query.lastError());
        while (query.next())
            rows->append(rowToRecord(query));
        return Status::success();
    });
}

bool ClientDatabase::containsTrimmedSsn(const QString& text, Status* error) const
{
    bool found = false;
    const Status status = retried([&]() -> Status {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT 1 FROM ClientTable WHERE TRIM(SSN) = ? LIMIT 1"));
        query.addBindValue(text);
        if (!query.exec())
            return sqlError(query.lastError());
        found = query.next();
        return Status::success();
    });
    if (!status && error)
        *error = status;
    return status && found;
}

Status ClientDatabase::firstBySsn(const QString& ssn, ClientRecord* record, bool* found) const
{
    return retried([&]() -> Status {
        *found = false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT %1 FROM ClientTable WHERE %2 ORDER BY rowid LIMIT 1")
                          .arg(ClientTableColumnList(), QLatin1String(kSsnMatch)));
        bindSsn(query, ssn);
        if (!query.exec())
            return sqlError(query.lastError());
        if (query.next()) {
            *record = rowToRecord(query);
            *found = true;
        }
        return Status::success();
    });
}

Status ClientDatabase::readListPage(qint64 afterRowid, int limit, QVector<ListRow>* rows) const
{
    return retried([&]() -> Status {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        query.prepare(QStringLiteral(
            "SELECT rowid, SSN, Name FROM ClientTable WHERE rowid > ? ORDER BY rowid LIMIT ?"));
        query.addBindValue(afterRowid);
        query.addBindValue(limit);
        if (!query.exec())
            return sqlError(query.lastError());
        while (query.next())
            rows->append(ListRow{query.value(0).toLongLong(), query.value(1).toString(),
                                 query.value(2).toString()});
        return Status::success();
    });
}

Status ClientDatabase::forEachRow(const RowVisitor& visit) const
{
    // Rows already handed over would be handed over twice.
    bool visited = false;
    return retried(
        [&]() -> Status {
            QSqlQuery query(QSqlDatabase::database(m_connection, false));
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("SELECT %1 FROM ClientTable ORDER BY rowid")
                                .arg(ClientTableColumnList())))
                return sqlError(query.lastError());
            while (query.next()) {
                visited = true;
                if (Status status = visit(rowToRecord(query)); !status)
                    return status;
            }
            if (query.lastError().isValid())
                return sqlError(query.lastError());
            return Status::success();
        },
        [&] { return !visited; });
}

Status ClientDatabase::appendRows(bool intoEmptyOnly,
                                  const std::function<Status(const RowVisitor&)>& fill,
                                  bool* refused, int* rowsBefore, const RowName& rowName,
                                  QVector<int>* skipped)
{
    *refused = false;
    if (skipped)
        skipped->clear();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return sqlError(db.lastError());
    QSqlQuery query(db);
    const auto fail = [&](const Status& status) {
        db.rollback();
        return status;
    };
    // The file is held exclusively; on a server the lock keeps every other
    // workstation's add waiting until the copy is in, while reads go on.
    // The add's own lock is taken first, in the add's order: the table lock
    // alone let an add check its ID before the copy and insert it after,
    // next to the same ID copied in.
    if (m_engine == ClientEngine::Server) {
        query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        query.addBindValue(kAddLockKey);
        if (!query.exec() ||
            !query.exec(QStringLiteral("LOCK TABLE ClientTable IN SHARE ROW EXCLUSIVE MODE")))
            return fail(sqlError(query.lastError()));
    }
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ClientTable")) || !query.next())
        return fail(sqlError(query.lastError()));
    const int before = query.value(0).toInt();
    if (rowsBefore)
        *rowsBefore = before;
    if (intoEmptyOnly && before > 0) {
        *refused = true;
        db.rollback();
        return Status::success();
    }

    // Read once under the lock: no add can come between this and the commit.
    QSet<QString> held;
    if (skipped && before > 0) {
        if (!query.exec(QStringLiteral("SELECT TRIM(SSN) FROM ClientTable")))
            return fail(sqlError(query.lastError()));
        while (query.next())
            held.insert(query.value(0).toString());
        query.finish();
    }

    BatchInserter inserter(db);
    int handed = 0;
    // The places of the rows added, when some are skipped: a refused row is
    // named by its place in the source.
    QVector<int> places;
    // The batch is looked into once the copy is rolled back, the lock with it.
    bool refusedByDatabase = false;
    const RowVisitor add = [&](const ClientRecord& r) {
        ++handed;
        if (skipped) {
            const QString id = r.SSN.trimmed();
            if (held.contains(id)) {
                skipped->append(handed);
                return Status::success();
            }
            held.insert(id);
            places.append(handed);
        }
        refusedByDatabase = !inserter.add(r);
        return refusedByDatabase ? sqlError(inserter.error()) : Status::success();
    };
    const Status filled = fill(add);
    if (filled && !inserter.flush())
        refusedByDatabase = true;
    else if (!filled && !refusedByDatabase)
        return fail(filled);
    if (refusedByDatabase) {
        db.rollback();
        if (!skipped)
            return refusedBatch(inserter.error(), inserter.sent(), handed, rowName);
        const RowName placed = [&](int added) {
            const int place = places.value(added - 1, added);
            return rowName ? rowName(place) : QStringLiteral("row %1").arg(place);
        };
        return refusedBatch(inserter.error(), inserter.sent(), int(places.size()), placed);
    }
    if (!db.commit())
        return fail(sqlError(db.lastError()));
    return Status::success();
}
