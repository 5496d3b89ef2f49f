/*
 * Runs a throwaway PostgreSQL server for tests. start finds the newest installed server programs,
 * creates a cluster in m_dir with password-free login for one user, starts it on a loopback port
 * and creates one database. start must come first, since it sets m_bin, m_data and m_port, which
 * restart, stop, server and exec use. exec opens a short-lived Qt SQL connection for each call,
 * and the destructor stops a running server.
 */
#include "PostgresServer.h"

#include "SqlStatements.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("corvane");
const QString kDatabase = QStringLiteral("pretest");

// Returns the bin folder of the highest-numbered installed version that has both initdb and
// pg_ctl, or an empty string when none does.
QString serverBinaries()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compares numerically, so 16 sorts before 9; a name that is not a number counts as 0 and goes
    // last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// A port that was free a moment ago on 127.0.0.1.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The zero-initialised port asks the system for any free port, which getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    // The socket is already closed here, so another process could take the port before the server
    // binds it; 0 means bind or lookup failed.
    return port;
}

} // namespace

PostgresServer::~PostgresServer()
{
    stop();
}

bool PostgresServer::available()
{
    return !serverBinaries().isEmpty();
}

bool PostgresServer::run(const QString& program, const QStringList& arguments,
                         QString* output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server refuses to run as root: then it runs as the postgres user.
    if (::geteuid() == 0) {
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), m_bin + QLatin1Char('/') + program} +
                          arguments);
    } else {
        process.start(m_bin + QLatin1Char('/') + program, arguments);
    }
    // Waits up to 120 s; a timeout, crash or nonzero exit code all give false, while output still
    // holds whatever was printed.
    const bool finished = process.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::start(QString* why)
{
    m_bin = serverBinaries();
    if (m_bin.isEmpty() || !m_dir.isValid()) {
        *why = QStringLiteral("no PostgreSQL server programs");
        return false;
    }
    // Under root the programs run as postgres (see run), so that user must own the folder to
    // create the data directory in it.
    if (::geteuid() == 0) {
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("postgres:postgres"), m_dir.path()});
    }
    m_data = m_dir.path() + QStringLiteral("/data");
    m_port = freePort();
    QString output;
    // Trust authentication lets every later connection log in as kUser without a password.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_data, QStringLiteral("-U"), kUser,
              QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &output)) {
        *why = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    if (!restart()) {
        *why = QStringLiteral("pg_ctl start failed: ") + readLog();
        return false;
    }
    if (!run(QStringLiteral("createdb"),
             {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
              QString::number(m_port), QStringLiteral("-U"), kUser, kDatabase},
             &output)) {
        *why = QStringLiteral("createdb failed: ") + output;
        return false;
    }
    return true;
}

bool PostgresServer::restart()
{
    // -k puts the Unix socket in the test folder; fsync and full-page writes are off, trading
    // crash safety for speed.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                           "-c full_page_writes=off -c client_min_messages=warning")
                                .arg(m_port)
                                .arg(m_dir.path());
    // -w makes pg_ctl wait until the server accepts connections, so true means it is ready.
    m_running = run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), m_data, QStringLiteral("-o"), options,
                     QStringLiteral("-l"), m_dir.path() + QStringLiteral("/server.log"),
                     QStringLiteral("-w"), QStringLiteral("start")},
                    nullptr);
    return m_running;
}

QString PostgresServer::readLog() const
{
    QFile log(m_dir.path() + QStringLiteral("/server.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool PostgresServer::stop()
{
    if (!m_running)
        return true;
    // Cleared before stopping, so a failed stop is not retried by the destructor.
    m_running = false;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
                QStringLiteral("-w"), QStringLiteral("stop")},
               nullptr);
}

ClientServer PostgresServer::server() const
{
    // Carries the same host, port, database and user that exec connects with.
    ClientServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = m_port;
    server.name = kDatabase;
    server.user = kUser;
    server.sslMode = QStringLiteral("disable");
    return server;
}

bool PostgresServer::dropClientTable() const
{
    return execute(QStringLiteral("DROP TABLE IF EXISTS ClientTable"));
}

bool PostgresServer::execute(const QString& statement) const
{
    return exec({statement});
}

bool PostgresServer::exec(const QStringList& statements) const
{
    const QString connection = QStringLiteral("corvane-test-exec");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setDatabaseName(kDatabase);
        db.setUserName(kUser);
        // If the connection fails, no statement runs and false is returned.
        if (db.open()) {
            ok = ExecuteStatements(db, statements);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
