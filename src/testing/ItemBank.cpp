/*
 * Reads the item bank, a SQLite file with one question table per language, through a Qt SQL
 * connection that belongs to one ItemBank object and is opened read-only. open() must succeed
 * before languages() or readQuestions() can return rows. Both look up the connection by name
 * without opening it, and readQuestions() calls languages() first, so only a reported table name
 * reaches its SQL text. SoundFileName() and SoundFolder() are static helpers that turn a row's
 * sound columns into a file path. WriteQuestionTable() creates the same column layout that
 * readQuestions() selects, in a database the caller supplies.
 */
#include "ItemBank.h"

#include "clients/ClientDatabase.h"
#include "core/DataLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {

// Numbers the connections so that each ItemBank gets its own connection name, "corvane-items-0",
// "corvane-items-1" and so on. Qt keys connections by name, so two banks sharing one name would
// replace each other's connection. The atomic keeps the numbers distinct even when banks are built
// on several threads.
std::atomic<int> s_connections{0};

// The only table names languages() reports. The comparison is exact and case-sensitive, so a table
// named "english" is ignored.
const QLatin1String kLanguages[] = {QLatin1String("English"), QLatin1String("Spanish")};

// Quotes a table name as an SQL identifier, doubling any embedded quote: a"b becomes "a""b".
QString quotedIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// A NULL column becomes a null QString, so a caller can tell it apart from stored empty text with
// isNull().
QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The old engine trimmed blanks only; a tab is part of the name.
QString trimBlanks(const QString& value)
{
    // Only U+0020 is stripped. " T\t" becomes "T\t", which no longer matches "T" and so names the
    // file "T\t.wav".
    int start = 0;
    int end = value.size();
    while (start < end && value[start] == QLatin1Char(' '))
        ++start;
    while (end > start && value[end - 1] == QLatin1Char(' '))
        --end;
    return value.mid(start, end - start);
}

} // namespace

ItemBank::ItemBank()
    : m_connection(QStringLiteral("corvane-items-%1").arg(s_connections.fetch_add(1)))
{
}

ItemBank::~ItemBank()
{
    // Closing here releases the connection registered under this object's name, so the name does
    // not outlive the object.
    close();
}

Status ItemBank::open(const QString& path)
{
    // Drops any earlier connection first, so a second open() starts from a fresh connection under
    // the same name.
    close();
    if (Status status = CheckDatabaseFile(path); !status)
        return status;

    // m_path keeps the attempted path even when the file turns out to be unusable and the
    // connection is closed again below.
    m_path = path;
    // The braces end db and query before close() runs at the failure branch, so no handle to the
    // connection is still alive when it is closed.
    bool usable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        // Read-only: the bank is never modified through this connection.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // SQLite opens any file lazily; the first read tells a database
        // from something else carrying its name.
        if (db.open()) {
            QSqlQuery query(db);
            usable = query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        }
    }
    if (!usable) {
        close();
        return Status::error(ErrorNumber::DbCannotOpen, path);
    }
    return Status::success();
}

void ItemBank::close()
{
    CloseSqlConnection(m_connection);
}

bool ItemBank::isOpen() const
{
    return IsSqlConnectionOpen(m_connection);
}

QStringList ItemBank::languages(Status* error) const
{
    QStringList names;
    // Passing false looks up the connection without opening it. If open() failed or was never
    // called, exec() fails, and the error branch reports it.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
        if (error)
            *error = Status::error(ErrorNumber::DbCannotOpen,
                                   m_path + QLatin1Char('\r') + query.lastError().text());
        return names;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        for (const QLatin1String& language : kLanguages) {
            if (name == language)
                names << name;
        }
    }
    if (error)
        *error = Status::success();
    return names;
}

Status ItemBank::readQuestions(const QString& language, QVector<Question>* rows) const
{
    // Cleared first, so *rows is empty after any failure.
    rows->clear();
    Status status;
    const QStringList tables = languages(&status);
    if (!status)
        return status;
    if (!tables.contains(language))
        return Status::error(ErrorNumber::DbCannotOpen,
                             m_path + QStringLiteral("\rNo question table \"%1\"").arg(language));

    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Forward-only reading lets the driver skip caching rows that have already been passed.
    query.setForwardOnly(true);
    const QString sql =
        QStringLiteral("SELECT ID, TestQuestion, QuestionAudio, ANSWER1, ANSWER2, ANSWER3, "
                       "ANSWER4, ANSWER5, ChoiceAudio1, ChoiceAudio2, ChoiceAudio3, ChoiceAudio4, "
                       "ChoiceAudio5 FROM %1 ORDER BY rowid")
            .arg(quotedIdentifier(language));
    if (!query.exec(sql))
        return Status::error(ErrorNumber::DbCannotOpen,
                             m_path + QLatin1Char('\r') + query.lastError().text());
    while (query.next()) {
        Question row;
        // toInt() gives 0 for a NULL or non-numeric ID.
        row.ID = query.value(0).toInt();
        row.TestQuestion = text(query.value(1));
        row.QuestionAudio = text(query.value(2));
        // Columns 3 to 7 are ANSWER1 to ANSWER5, and columns 8 to 12 are ChoiceAudio1 to
        // ChoiceAudio5. For example, k = 1 reads value(3) and value(8). Only entries 1 to 5 of the
        // two arrays are set here.
        for (int k = 1; k <= 5; ++k) {
            row.Answers[k] = text(query.value(2 + k));
            row.ChoiceAudio[k] = text(query.value(7 + k));
        }
        rows->append(row);
    }
    // An error part-way through discards the rows already read, so a caller never receives a
    // partial table.
    if (query.lastError().isValid()) {
        rows->clear();
        return Status::error(ErrorNumber::DbCannotOpen,
                             m_path + QLatin1Char('\r') + query.lastError().text());
    }
    return Status::success();
}

QString ItemBank::SoundFileName(const QString& soundColumn)
{
    const QString name = trimBlanks(soundColumn);
    const QString upper = name.toUpper();
    // Example: " y " becomes "Y" after trimming and upper-casing, so it gives "Yes.wav". "Tick"
    // gives "Tick.wav", with its letter case kept.
    if (upper == QLatin1String("T"))
        return QStringLiteral("True.wav");
    if (upper == QLatin1String("F"))
        return QStringLiteral("False.wav");
    if (upper == QLatin1String("Y"))
        return QStringLiteral("Yes.wav");
    if (upper == QLatin1String("N"))
        return QStringLiteral("No.wav");
    return name + QStringLiteral(".wav");
}

QString ItemBank::SoundFolder(const QString& sndPath, const QString& language,
                              const QString& programFolder)
{
    QString folder = DataLocation::ResolveFolder(sndPath, programFolder);
    if (folder.isNull())
        return {};
    // Appends the parts in turn. For "Spanish" this gives <folder>/CORVANE/sound/Spanish, and the
    // final "/" is added on return.
    for (const QString& part : {QStringLiteral("CORVANE"), QStringLiteral("sound"), language})
        folder = DataLocation::FilePath(folder, part);
    return folder + QLatin1Char('/');
}

bool WriteQuestionTable(QSqlDatabase& db, const QString& name, const QVector<Question>& rows,
                        QString* error)
{
    // The same quoting as quotedIdentifier() above.
    const QString table = QLatin1Char('"') +
                          QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                          QLatin1Char('"');
    QSqlQuery query(db);
    // Reads the query's error at the moment of failure. It is used by every failing step below.
    auto failed = [&] {
        *error = query.lastError().text();
        return false;
    };
    // CREATE TABLE fails if a table of that name already exists, so the name must be new in db.
    if (!query.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER, TestQuestion TEXT, QuestionAudio "
                                   "TEXT, ANSWER1 TEXT, ANSWER2 TEXT, ANSWER3 TEXT, ANSWER4 TEXT, "
                                   "ANSWER5 TEXT, ChoiceAudio1 TEXT, ChoiceAudio2 TEXT, "
                                   "ChoiceAudio3 TEXT, ChoiceAudio4 TEXT, ChoiceAudio5 TEXT)")
                        .arg(table)))
        return failed();
    // Prepared once and run once per row. The 13 values bound below follow the placeholders in
    // column order. A failure part-way through leaves the table and the rows already inserted in
    // db.
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table)))
        return failed();
    for (const Question& q : rows) {
        query.addBindValue(q.ID);
        query.addBindValue(q.TestQuestion);
        query.addBindValue(q.QuestionAudio);
        for (int k = 1; k <= 5; ++k)
            query.addBindValue(q.Answers[k]);
        for (int k = 1; k <= 5; ++k)
            query.addBindValue(q.ChoiceAudio[k]);
        if (!query.exec())
            return failed();
    }
    return true;
}
