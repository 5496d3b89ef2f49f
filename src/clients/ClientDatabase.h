#pragma once

#include "ClientRecord.h"
#include "ClientTableDefinition.h"
#include "core/ClientServer.h"
#include "core/FileErrors.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QSqlError;
class QSqlQuery;

// Whether a database file can be tried at all: 3044 when its folder is
// missing, 3024 when the file is, 3051 when the name is not a file.
Status CheckDatabaseFile(const QString& path);
// Whether a file starts as a database does: 3051 for an empty or foreign
// file (which the engine would otherwise turn into a database). Reads only.
Status CheckDatabaseHeader(const QString& path);

// Closes and forgets a named Qt Sql connection, if it exists.
void CloseSqlConnection(const QString& connection);
// Whether a named Qt Sql connection exists and is open.
bool IsSqlConnectionOpen(const QString& connection);

// The pretest database: table "ClientTable" either of the client database
// file, a SQLite file opened exclusively for the whole run, or of a
// PostgreSQL database shared by several workstations. Both behave alike:
// rows are visited in stored (insertion) order, errors carry the same
// numbers, and every value goes in as a bound parameter.
class ClientDatabase
{
public:
    ClientDatabase();
    ~ClientDatabase();
    ClientDatabase(const ClientDatabase&) = delete;
    ClientDatabase& operator=(const ClientDatabase&) = delete;

    // Creates an empty client database at path (the shipped empty copy).
    // Refuses (3051) when anything already exists at path.
    static Status CreateEmpty(const QString& path);

    // Opens path exclusively: no other program can read or write the file
    // until close(). Fails with 3024 (no such file), 3044 (no such folder),
    // 3051 (not a database, or no "ClientTable"), 3045 (held by another
    // program), 3049 (damaged), or what the engine met (57, 61, 70). A file
    // that fails is never written to, created or truncated.
    Status open(const QString& path);
    // Connects to the server's database and creates "ClientTable" there
    // when it is missing. A server that cannot be reached, or refuses the
    // user, fails with 3051 naming the server; nothing is created then.
    // Every failure of the server's (these, a right refused (70), a
    // connection lost for good) is explained: it names the server and says
    // what to do.
    Status openServer(const ClientServer& server);
    void close();
    bool isOpen() const;
    ClientEngine engine() const { return m_engine; }
    // The file, or the server's label.
    const QString& path() const { return m_path; }
    // Runs action, which works on this database's connection; on a server
    // restarted since the last action, connects once more and runs it again
    // before failing, as the database's own work does.
    Status withReconnection(const std::function<Status()>& action) const { return retried(action); }

    // Rows in the table, or -1 with error set.
    int rowCount(Status* error = nullptr) const;
    // Adds a row with the record's ten table fields.
    Status insert(const ClientRecord& record);
    // Adds the record unless a row's ID number, without surrounding blanks,
    // equals the record's: the check and the insert are one step that no
    // other workstation can come between. *added tells whether it went in.
    // beforeCommit, when given, runs once the row is in but not yet
    // committed: the row stays only when it succeeds, and its failure is
    // returned. It does not run when the ID is taken. rowName names the row
    // in an error ("client 3 of the data disk").
    Status insertIfNewId(const ClientRecord& record, bool* added,
                         const std::function<Status()>& beforeCommit = {},
                         const QString& rowName = {});
    // Names a row for a message ("record 7 of DATA.CVN") by its place among
    // the rows handed over, counted from 1. Unset: "row 7".
    using RowName = std::function<QString(int)>;

    // A row the database refuses for what it holds (a value, a constraint,
    // a trigger) is named in the error's detail by its place and, where the
    // row written again field by field shows it, by the field: "(record 7
    // of DATA.CVN, field "Name")". Its values never are.

    // Adds a row for each record, in order, in one transaction: all of them
    // or, on failure, none.
    Status insertAll(const QVector<ClientRecord>& records, const RowName& rowName = {});
    // Rewrites every field but "SSN" of the first row whose ID number equals
    // the record's (11 characters). *found tells whether a row matched.
    Status updateFirstBySsn(const ClientRecord& record, bool* found, const QString& rowName = {});
    // Deletes the first row (stored order) whose ID number equals ssn (11
    // characters); later rows with the same ID stay. *found tells whether
    // a row went.
    Status deleteFirstBySsn(const QString& ssn, bool* found);
    // Whether a row carries this ID number (11 characters).
    bool containsSsn(const QString& ssn, Status* error = nullptr) const;
    // The first row in stored order whose ID number, without the blanks at
    // either end, is id (already without them), as a record like readAll's.
    // A row holding id exactly (padded to 11 characters or not) is found
    // through the index; only when there is none is every row compared.
    // *found tells whether a row matched.
    Status findFirstByTrimmedSsn(const QString& id, ClientRecord* row, bool* found) const;
    // findFirstByTrimmedSsn for many IDs at once, into *rows by ID (an ID no
    // row holds is not there). IDs held exactly are found through the
    // index; the others by one reading of every row's ID number, however
    // many of them there are.
    Status findFirstByTrimmedSsns(const QStringList& ids, QHash<QString, ClientRecord>* rows) const;
    // Every row in stored order, as records (EditCount, NameDeleted and
    // StoredScore blank).
    Status readAll(QVector<ClientRecord>* rows) const;

    // Whether a row's ID number, without surrounding blanks, equals text
    // exactly (letter case counts).
    bool containsTrimmedSsn(const QString& text, Status* error = nullptr) const;
    // The first row in stored order whose ID number equals ssn (11
    // characters); *found tells whether one did.
    Status firstBySsn(const QString& ssn, ClientRecord* record, bool* found) const;

    // One row of a pretest list: its place in stored order, ID and name.
    struct ListRow
    {
        qint64 rowid = 0;
        QString ssn;
        QString name;
    };
    // Up to limit rows following the row afterRowid in stored order (0: from
    // the first), appended to *rows. Reads only what it returns, so a long
    // table is listed page by page.
    Status readListPage(qint64 afterRowid, int limit, QVector<ListRow>* rows) const;

    // Hands every row to visit in stored order, as readAll's records, while
    // reading them: one statement, so one consistent view of the table
    // however long it is. A visit that fails ends the reading with its status.
    using RowVisitor = std::function<Status(const ClientRecord&)>;
    Status forEachRow(const RowVisitor& visit) const;
    // Adds, in one transaction, the rows that fill hands to the adder it is
    // given, in that order: all of them, or none when fill or an insert
    // fails. With intoEmptyOnly nothing is added and *refused is set when
    // the table already holds rows; the count and the adding are one step
    // that no other workstation's add can come between. *rowsBefore (when
    // given): the rows the table held. With skipped given, a row whose ID
    // number (without the blanks at either end) the table holds already, or
    // an earlier row of this copy had, is not added: its place in the order
    // handed (from 1) goes into *skipped. The check and the adding are one
    // step with every workstation's add, as in insertIfNewId.
    Status appendRows(bool intoEmptyOnly, const std::function<Status(const RowVisitor&)>& fill,
                      bool* refused, int* rowsBefore = nullptr, const RowName& rowName = {},
                      QVector<int>* skipped = nullptr);

    // The open connection's name, for the other tables of the same
    // database (the audit trail), and its errors turned into statuses.
    const QString& connectionName() const { return m_connection; }
    Status failure(const QSqlError& error) const { return sqlError(error); }

private:
    Status sqlError(const QSqlError& error) const;

    // Writes one row's ten values (table order); false with the query's
    // error set when refused.
    using WriteValues = bool (*)(QSqlQuery&, const QStringList&);
    // Whether the database refused a row for what it holds, not for a fault
    // of the file, the server or the user's rights.
    bool refusesContent(const QSqlError& error) const;
    // Writes each of tries in order in a transaction of its own that is
    // rolled back at the end: the place of the first refused for what it
    // holds, or -1. With keepWritten the rows written stay until then, so a
    // later one meets them as it did the first time.
    int firstRefused(const QVector<QStringList>& tries, WriteValues write, bool keepWritten) const;
    // The error of a refused write of values, naming rowName and the field.
    // Call it with no transaction open.
    Status refusedRow(const QSqlError& error, WriteValues write, const QStringList& values,
                      const QString& rowName) const;
    // The error of a refused batch (rows last - batch's size + 1 to last),
    // naming the row refused, or the batch's rows when none is refused alone.
    Status refusedBatch(const QSqlError& error, const QVector<ClientRecord>& batch, int last,
                        const RowName& rowName) const;
    // (Re)makes the connection to m_server under m_connection.
    Status connectServer() const;
    // Whether the server's connection no longer answers.
    bool connectionLost() const;
    // Runs action; on a server whose connection turns out lost, connects
    // once more and runs it again (unless mayRepeat says it must not be),
    // so that a server restarted since the last action costs nothing. When
    // that fails too, the error names the server and says what to do.
    Status retried(const std::function<Status()>& action,
                   const std::function<bool()>& mayRepeat = {}) const;
    Status lostConnection(const Status& cause) const;
    // A failed connection, explained: the server not reached, the login
    // refused, no such database.
    Status connectFailure(const QSqlError& error) const;
    // The user the server knows this workstation as, for a message.
    QString userNamed() const;

    QString m_connection;
    ClientServer m_server;
    ClientEngine m_engine = ClientEngine::File;
    QString m_path;
};
