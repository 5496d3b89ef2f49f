// corvane-copy-clients: copies the pretest database between a client
// database file and the database server that a site's workstations share,
// for a site moving over to the server and for backups of the server.

#include "../CommandText.h"
#include "clients/AuditTrail.h"
#include "clients/ClientDatabase.h"
#include "core/Folders.h"
#include "core/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

// Exit codes as kDescription promises them: 2 for a wrong command line, 1 for any other failure;
// helpers return -1 to mean success, which run turns into 0 through std::max.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;
// The copy is in, but rows were left out because their ID was there.
constexpr int kRowsSkipped = 3;

// Given to the parser as its application description, so --help prints it above the option list;
// copyRows and run keep what it says about --append, exit codes and the transaction.
const char* const kDescription =
    "Copies the pretest database, table \"ClientTable\", between a client\n"
    "database file (CVNClnt.mdb) and the PostgreSQL database that a site's\n"
    "workstations share:\n"
    "  --from-file FILE  copies the rows of FILE into the server's table\n"
    "                    (a site moving over to the server);\n"
    "  --to-file FILE    copies the server's rows into FILE, which is\n"
    "                    created when missing (a backup).\n"
    "Rows keep their order. A target that already holds rows is left alone\n"
    "unless --append is given; the rows then go after those already there,\n"
    "except a row whose ID number the target holds already (or an earlier\n"
    "row of the copy had): it is skipped and named by its place, and the\n"
    "command ends with exit code 3. The copy is one transaction: on any\n"
    "error nothing is added.\n"
    "\n"
    "The server is the one [Database] names in cvntest.ini beside this\n"
    "command (Server, Port, Name, User, SSLMode); the options below change\n"
    "any part of it. The password comes from ~/.pgpass or PGPASSWORD; it is\n"
    "never asked for or shown. A file is held while it is copied, so the\n"
    "program cannot be using it at the same time.\n"
    "\n"
    "Bad input gives a one-line message and exit code 1 (2 for a wrong\n"
    "command line).\n"
    "\n"
    "Examples:\n"
    "  corvane-copy-clients --from-file /srv/corvane/CVNClnt.mdb\n"
    "  corvane-copy-clients --to-file pretests-backup.mdb";

// Which end a status came from, so describe can word DbInUse and DbCannotOpen for it; Either takes
// the file's wording for DbInUse and the general wording for DbCannotOpen.
enum class Side { File, Server, Either };

// What went wrong, in words a site's supervisor can act on, with the error
// number last for whoever they ask for help. The detail's leading file or
// server name is dropped when the message names it already.
QString describe(const Status& status, Side side, const QString& named = {})
{
    // A server's refusal names the server and says what to do itself.
    if (status.explained())
        return oneLine(status.explanation) + QStringLiteral(" (error %1)").arg(status.number);
    // Known error numbers get fixed words; any other number falls back to the status's own
    // description, lower-cased to follow "cannot ...: ".
    QString reason;
    switch (status.number) {
    case ErrorNumber::DbCouldNotFindFile:
        reason = QStringLiteral("there is no such file");
        break;
    case ErrorNumber::DbNotAValidPath:
        reason = QStringLiteral("there is no such folder");
        break;
    case ErrorNumber::DbInUse:
        reason = side == Side::Server
                     ? QStringLiteral("the server is busy with another workstation; try again")
                     : QStringLiteral("another program is using it (close Corvane first)");
        break;
    case ErrorNumber::DbDamaged:
        reason = QStringLiteral("it is damaged");
        break;
    case ErrorNumber::DbCannotOpen:
        reason =
            side == Side::File
                ? QStringLiteral("it is not a client database (no table \"ClientTable\" in it)")
                : QStringLiteral("the database reported an error");
        break;
    default:
        reason = status.description.toLower();
        break;
    }
    // Only a leading copy of the name is removed; a name found later in the detail stays.
    QString detail = status.detail;
    if (!named.isEmpty() && detail.startsWith(named))
        detail.remove(0, named.size());
    // The database driver's own closing words ("QPSQL: Unable to connect")
    // only repeat the message.
    detail =
        oneLine(detail.remove(QRegularExpression(QStringLiteral(" ?\\bQ(PSQL|SQLITE): [^\r\n]*"))));
    // The server's own words say best why it could not be reached.
    if (side == Side::Server && status.number == ErrorNumber::DbCannotOpen && !detail.isEmpty())
        reason = detail;
    else if (!detail.isEmpty())
        reason += QStringLiteral(": ") + detail;
    // The error number closes every message, on the explained path above as well, e.g. "there is
    // no such file (error N)".
    return reason + QStringLiteral(" (error %1)").arg(status.number);
}

// Prints one line to stderr, prefixed with the command's name and in the local 8-bit encoding, and
// returns code so callers can write return fail(...); copyRows also calls it only to print,
// dropping the code.
int fail(const QString& message, int code = kRunError)
{
    const QByteArray line =
        (QStringLiteral("corvane-copy-clients: ") + oneLine(message)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    return code;
}

// Filled by parseCommandLine and read by run; toServer true means the file is copied into the
// server, false means the server into the file.
struct Request
{
    bool toServer = true;
    QString file;
    bool append = false;
    ClientServer server;
};

// Reads the command line and the settings into *request; returns -1 to go
// on, or the exit code.
int parseCommandLine(const QStringList& arguments, const QString& siteFolder, Request* request)
{
    // The parser and its options live only for this call; everything run needs is copied into
    // *request.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption fromFile(
        QStringLiteral("from-file"),
        QStringLiteral("Copies the client database file FILE into the server."),
        QStringLiteral("FILE"));
    const QCommandLineOption toFile(
        QStringLiteral("to-file"),
        QStringLiteral("Copies the server's rows into the client database file FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption append(
        QStringLiteral("append"),
        QStringLiteral("Adds the rows after those the target already holds."));
    const QCommandLineOption host(QStringLiteral("server"),
                                  QStringLiteral("The server's host name or address."),
                                  QStringLiteral("HOST"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The server's port."),
                                  QStringLiteral("N"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The database's name."),
                                  QStringLiteral("DATABASE"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The user to connect as."),
                                  QStringLiteral("USER"));
    const QCommandLineOption sslMode(
        QStringLiteral("sslmode"),
        QStringLiteral("The SSL mode of the connection (disable, require, verify-full, ...)."),
        QStringLiteral("MODE"));
    parser.addOptions({help, fromFile, toFile, append, host, port, name, user, sslMode});

    QString error;
    // singles leaves out help and append, which are flags read with isSet however often given;
    // after --help ParseCommandLine returns false with an empty error, so the exit code is 0.
    if (!ParseCommandLine(parser, arguments, help,
                          QStringLiteral("--from-file FILE | --to-file FILE [--append] "
                                         "[--server HOST] [--port N] [--name DATABASE] "
                                         "[--user USER] [--sslmode MODE]"),
                          {&fromFile, &toFile, &host, &port, &name, &user, &sslMode}, &error))
        return error.isEmpty() ? 0 : fail(error, kUsageError);
    // Equal when both or neither are given, so exactly one direction passes.
    if (parser.isSet(fromFile) == parser.isSet(toFile))
        return fail(QStringLiteral("say which way to copy: --from-file FILE (the file into the "
                                   "server) or --to-file FILE (the server into the file); "
                                   "see --help"),
                    kUsageError);
    request->toServer = parser.isSet(fromFile);
    request->file = parser.value(request->toServer ? fromFile : toFile);
    // An empty value such as --from-file="" is caught here rather than at open.
    if (request->file.isEmpty())
        return fail(
            QStringLiteral("--%1 names no file").arg(request->toServer ? "from-file" : "to-file"),
            kUsageError);
    request->append = parser.isSet(append);

    ClientServer& server = request->server;
    // The settings are read first so that each option below replaces only its own part; when
    // configured is false, the message below says cvntest.ini names no server.
    const bool configured = Settings(siteFolder).ReadDatabaseServer(&server);
    if (parser.isSet(host))
        server.host = parser.value(host).trimmed();
    // Trimming makes --server " " count as empty, giving "--server names no server".
    if (server.host.isEmpty())
        return fail(configured || parser.isSet(host)
                        ? QStringLiteral("--server names no server")
                        : QStringLiteral("no database server: cvntest.ini names none "
                                         "([Database] Server) and --server is not given"),
                    kUsageError);
    // Port and name start from these values only when the settings gave nothing, so --port and
    // --name can still replace them below.
    if (!configured) {
        // The defaults the program applies to a [Database] section.
        server.port = 5432;
        server.name = QStringLiteral("corvane");
    }
    if (parser.isSet(port)) {
        bool ok = false;
        // The value is trimmed before parsing, so " 5433 " passes, while "0", "70000" or "abc"
        // give the usage error quoting the value as given.
        const int number = parser.value(port).trimmed().toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return fail(QStringLiteral("--port must be a number from 1 to 65535, not \"%1\"")
                            .arg(parser.value(port)),
                        kUsageError);
        server.port = number;
        // A valid --port replaces the port read from the settings, and any settingProblem recorded
        // with it is dropped.
        server.settingProblem.clear();
    }
    if (parser.isSet(name))
        server.name = parser.value(name).trimmed();
    if (parser.isSet(user))
        server.user = parser.value(user).trimmed();
    if (parser.isSet(sslMode))
        server.sslMode = parser.value(sslMode).trimmed();
    // Checked after the options, so --name "" empties a configured name and fails here.
    if (server.name.isEmpty())
        return fail(QStringLiteral("--name names no database"), kUsageError);
    // -1 tells run to go on; any other value is already the exit code.
    return -1;
}

QString rows(int count)
{
    // Gives "1 row", "0 rows" or "12 rows" for the summary and the refusal message.
    return count == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(count);
}

// Copies every row of source into target in one transaction and says how
// many went in. Returns -1 when done, or the exit code.
int copyRows(const ClientDatabase& source, ClientDatabase& target, bool append, const QString& from,
             const QString& to)
{
    // Filled through pointers by appendRows: refused and before say whether the target held rows
    // and how many; copied is counted here as add reports each row ok.
    bool refused = false;
    int before = 0;
    int copied = 0;
    QVector<int> skipped;
    // Names a row by its place in the source, never by its content, for appendRows and for the
    // skip messages below.
    const ClientDatabase::RowName rowName = [&from](int row) {
        return QStringLiteral("row %1 of %2").arg(row).arg(from);
    };
    // !append asks appendRows to refuse a target that holds rows; the lambda walks source and
    // hands each row to add; the list of skipped places is passed only with --append, the one case
    // where rows may be left out.
    const Status status = target.appendRows(
        !append,
        [&](const ClientDatabase::RowVisitor& add) {
            return source.forEachRow([&](const ClientRecord& row) {
                Status added = add(row);
                // A bool added to an int: 1 for each row add reported ok.
                copied += added.ok();
                return added;
            });
        },
        &refused, &before, rowName, append ? &skipped : nullptr);
    // Checked before status so a refusal gets its own message with the count, e.g. "... already
    // holds 3 rows; nothing was copied".
    if (refused)
        return fail(QStringLiteral("%1 already holds %2; nothing was copied (--append adds the "
                                   "rows after them)")
                        .arg(to, rows(before)));
    // Either end may have failed inside the transaction, so describe gets Side::Either.
    if (!status)
        return fail(QStringLiteral("the copy from %1 to %2 failed and nothing was copied: %3")
                        .arg(from, to, describe(status, Side::Either)));
    // A second row under one ID would link a later posttest to whichever
    // comes first, perhaps another person's pretest: such rows stay out,
    // named by their place, never by the name they carry.
    for (int place : std::as_const(skipped))
        fail(QStringLiteral("%1 skipped: its ID number is in %2 already").arg(rowName(place), to));
    // The skipped places are taken off the ok count: 10 rows reported ok with 2 skipped prints
    // "copied 8 rows".
    copied -= int(skipped.size());
    const QByteArray line =
        (QStringLiteral("copied %1 from %2 to %3").arg(rows(copied), from, to) +
         (before > 0 ? QStringLiteral(", after the %1 there").arg(rows(before)) : QString()) +
         (skipped.isEmpty() ? QString()
                            : QStringLiteral("; skipped %1 whose ID number was there already")
                                  .arg(rows(int(skipped.size())))))
            .toLocal8Bit();
    // The summary goes to stdout, apart from the messages on stderr, e.g. "copied 8 rows from
    // a.mdb to the server's table at X, after the 3 rows there; skipped 2 rows whose ID number was
    // there already".
    std::printf("%s\n", line.constData());
    // -1 becomes exit code 0 in run; skipped rows give 3 though the copy went in.
    return skipped.isEmpty() ? -1 : kRowsSkipped;
}

int run(const QStringList& arguments)
{
    // Order of the run: command line, source file when the file is the source, server connection,
    // audit entry, then the copy; any failure before the copy moves no rows.
    Request request;
    // The settings file is the site folder's, as the program's is.
    const QString siteFolder =
        Folders::SiteFolder(Folders::ProgramFolder(QCoreApplication::applicationDirPath()));
    // A code of 0 or more ends the run here, 0 after --help.
    if (int code = parseCommandLine(arguments, siteFolder, &request); code >= 0)
        return code;

    const QString label = request.server.label();
    // Used in messages and in the audit detail wherever the server is source or target.
    const QString serverName = QStringLiteral("the server's table at ") + label;
    ClientDatabase server;
    ClientDatabase file;
    if (request.toServer) {
        // The file is opened early only when it is the source; a target file is opened later,
        // after it may have been created.
        if (Status status = file.open(request.file); !status)
            return fail(QStringLiteral("cannot open the client database %1: ").arg(request.file) +
                        describe(status, Side::File, request.file));
    } else if (QFileInfo(request.file).isDir()) {
        // Checked before the server is reached, so a folder named as target ends the run without a
        // connection or an audit entry.
        return fail(QStringLiteral("cannot write %1: it is a folder").arg(request.file));
    }
    // When the server explains its refusal, the "cannot reach" prefix is left off, as its own
    // words name the server.
    if (Status status = server.openServer(request.server); !status)
        return fail((status.explained()
                         ? QString()
                         : QStringLiteral("cannot reach the database server %1: ").arg(label)) +
                    describe(status, Side::Server, label));
    // Every workstation's trail is the server's: the copy is recorded
    // there, whichever way it goes, and is not made when it cannot be.
    AuditEvent event;
    // The detail names source then target, e.g. "from a.mdb to the server's table at X, appended".
    event.action = QStringLiteral("pretest table copied by corvane-copy-clients");
    event.detail = QStringLiteral("from %1 to %2%3")
                       .arg(request.toServer ? request.file : serverName,
                            request.toServer ? serverName : request.file,
                            request.append ? QStringLiteral(", appended") : QString());
    // Recorded before any row moves, so a copy that cannot be audited never happens.
    if (Status status = AuditTrail(server, siteFolder).record(event); !status)
        return fail(QStringLiteral("nothing was copied: the audit trail on the server %1 cannot "
                                   "be written: ")
                        .arg(label) +
                    describe(status, Side::Server, label));
    // copyRows gives -1, 1 or 3; std::max turns -1 into 0.
    if (request.toServer)
        return std::max(0, copyRows(file, server, request.append, request.file, serverName));

    // A backup into a new file leaves no empty file behind when it fails.
    const bool created = !QFileInfo::exists(request.file) && !QFileInfo(request.file).isSymLink();
    // created is false for a dangling symbolic link, whose target QFileInfo::exists reports as
    // missing, so such a link is neither made into a new file here nor removed on failure.
    if (created) {
        // The parent folder is checked first so a missing folder gets its own message instead of
        // the creation's error.
        if (!QFileInfo(request.file).absoluteDir().exists())
            return fail(QStringLiteral("cannot write %1: no such folder").arg(request.file));
        if (Status status = ClientDatabase::CreateEmpty(request.file); !status)
            return fail(QStringLiteral("cannot create %1: ").arg(request.file) +
                        describe(status, Side::Either, request.file));
    }
    // The file is closed on both paths before the result is acted on.
    int code = -1;
    if (Status status = file.open(request.file); !status)
        code = fail(QStringLiteral("cannot open the client database %1: ").arg(request.file) +
                    describe(status, Side::File, request.file));
    else
        code = copyRows(server, file, request.append, serverName, request.file);
    // Closed before the removal below, as the open database holds the file.
    file.close();
    // Only a failed run removes a file this run created; a file that existed before, or a copy
    // ending with skipped rows (code 3), is kept.
    if (code == kRunError && created)
        QFile::remove(request.file);
    return std::max(0, code);
}

// The command speaks in one-line messages of its own; Qt's notes about the
// environment are not for its users.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug, info and warning messages are dropped; critical and fatal ones still reach stderr as
    // one line.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "corvane-copy-clients: %s\n", qPrintable(oneLine(message)));
}

} // namespace

int main(int argc, char** argv)
{
    // Installed before QCoreApplication is built, so notes from its construction are filtered too.
    qInstallMessageHandler(quietQtMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-copy-clients"));
    // Qt's arguments, with the program name first, as the parser expects.
    return run(QCoreApplication::arguments());
}
