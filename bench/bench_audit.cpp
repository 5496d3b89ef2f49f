// The audit trail on both back ends, the SQLite file and a PostgreSQL server
// started for the run, each holding a long trail: the time an entry adds to
// the action it records (target: under 2 ms), the first page of the
// supervisor's list with its count (every client, and one client), and the
// check of the whole chain the list's screen makes when it opens.
//
// Entries: CORVANE_BENCH_ENTRIES (default 1,000,000). Run:
//   build/bench/bench_audit
//   CORVANE_BENCH_ENTRIES=20000 build/bench/bench_audit
// The server back end is skipped when the PostgreSQL server programs are
// not installed.
#include "BenchServer.h"
#include "clients/AuditTrail.h"
#include "clients/AuditTrailModel.h"
#include "clients/ClientDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

int benchEntries()
{
    bool ok = false;
    const int entries = qEnvironmentVariableIntValue("CORVANE_BENCH_ENTRIES", &ok);
    return ok && entries > 0 ? entries : 1000000;
}

// The entries: one a minute from 2024-01-01 (UTC), a client of 20,000 each,
// chained as the program chains them, so the whole trail verifies and the
// next entry follows the last.
const char* const kColumns = "AtUtc, AtLocal, Host, OsUser, Disk, ClientNo, ClientId, Action, "
                             "Detail, PreviousHash, Hash";

// The program's own keyed hash as an SQL function of the file's
// connection (the key its user data), so the file is filled in one
// statement with the very hashes record() makes.
void entryHash(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto* key = static_cast<const QByteArray*>(sqlite3_user_data(context));
    QString field[10];
    for (int i = 0; i < count && i < 10; ++i)
        field[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[i])));
    AuditEntry e;
    e.previousHash = field[0];
    e.utc = field[1];
    e.local = field[2];
    e.host = field[3];
    e.user = field[4];
    e.disk = field[5];
    e.clientNo = field[6].toInt();
    e.clientId = field[7];
    e.action = field[8];
    e.detail = field[9];
    const QByteArray hash = AuditTrail::HashOf(e, *key).toLatin1();
    sqlite3_result_text(context, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
}

bool fillFile(QSqlDatabase& db, int entries, const QByteArray& key)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    if (sqlite3_create_function_v2(connection, "entry_hash", 10, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<QByteArray*>(&key), entryHash, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        return false;
    const QString utc =
        QStringLiteral("strftime('%Y-%m-%dT%H:%M:%SZ', 1704067200 + 60 * (n + 1), 'unixepoch')");
    const QString local = QStringLiteral(
        "strftime('%Y-%m-%d %H:%M:%S', 1704067200 + 60 * (n + 1), 'unixepoch') || ' UTC'");
    const QString no = QStringLiteral("(n + 1) % 51 + 1");
    const QString id = QStringLiteral("printf('%09d', (n + 1) % 20000)");
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral(
            "WITH RECURSIVE c(n, utc, local, no, id, prev, hash) AS ("
            "SELECT 0, '', '', 0, '', '', ? UNION ALL "
            "SELECT n + 1, %1, %2, %3, %4, hash, entry_hash(hash, %1, %2, 'ws1', 'counsellor', "
            "'disks/demo-pretest', %3, %4, 'report printed', 'individual report') "
            "FROM c WHERE n < ?) "
            "INSERT INTO AuditTrail (%5) SELECT utc, local, 'ws1', 'counsellor', "
            "'disks/demo-pretest', no, id, 'report printed', 'individual report', prev, hash "
            "FROM c WHERE n > 0")
            .arg(utc, local, no, id, QLatin1String(kColumns)));
    query.addBindValue(AuditTrail::StartHash());
    query.addBindValue(entries);
    if (!query.exec()) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// The same entries on the server, hashed there as HashOf hashes a trail
// older than its key (the fields joined by U+001F, SHA-256 of their UTF-8,
// in lower-case hex): the server has no HMAC of its own. The first entry
// the benchmark records then starts the keyed chain after them, and the
// check of the whole chain proves the two agree.
bool fillServer(QSqlDatabase& db, int entries)
{
    const QString at = QStringLiteral("timestamp '2024-01-01 00:00:00' + (n + 1) * interval '1 "
                                      "minute'");
    const QString utc = QStringLiteral("to_char(%1, 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')").arg(at);
    const QString local = QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS') || ' UTC'").arg(at);
    const QString no = QStringLiteral("(n + 1) % 51 + 1");
    const QString id = QStringLiteral("lpad(((n + 1) % 20000)::text, 9, '0')");
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral(
            "WITH RECURSIVE c(n, utc, local, no, id, prev, hash) AS ("
            "SELECT 0::bigint, ''::text, ''::text, 0::bigint, ''::text, ''::text, ?::text "
            "UNION ALL SELECT n + 1, %1, %2, %3, %4, hash, encode(sha256(convert_to(concat_ws("
            "chr(31), hash, %1, %2, 'ws1', 'counsellor', 'disks/demo-pretest', (%3)::text, %4, "
            "'report printed', 'individual report'), 'UTF8')), 'hex') "
            "FROM c WHERE n < ?) "
            "INSERT INTO AuditTrail (%5) SELECT utc, local, 'ws1', 'counsellor', "
            "'disks/demo-pretest', no, id, 'report printed', 'individual report', prev, hash "
            "FROM c WHERE n > 0")
            .arg(utc, local, no, id, QLatin1String(kColumns)));
    query.addBindValue(AuditTrail::StartHash());
    query.addBindValue(entries);
    // The anchor is set once at the end, not moved a million times.
    QSqlQuery anchor(db);
    if (!anchor.exec(QStringLiteral("ALTER TABLE AuditTrail DISABLE TRIGGER AuditTrailAnchored")))
        return false;
    if (!query.exec()) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    if (!anchor.exec(QStringLiteral("UPDATE AuditTrailAnchor SET (Seq, Hash) = (SELECT Seq, Hash "
                                    "FROM AuditTrail ORDER BY Seq DESC LIMIT 1)")) ||
        !anchor.exec(QStringLiteral("ALTER TABLE AuditTrail ENABLE TRIGGER AuditTrailAnchored")))
        return false;
    // A server that has been running a while has its statistics and
    // visibility map up to date; a freshly filled one is brought there.
    return query.exec(QStringLiteral("VACUUM ANALYZE AuditTrail"));
}

// A program folder and, when possible, a server, each holding the trail;
// made once for the run.
struct Fixture
{
    Fixture() : entries(benchEntries())
    {
        QElapsedTimer timer;
        timer.start();
        const QString path = dir.filePath(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(path);
        {
            // The program makes the table, as on a site's first entry.
            ClientDatabase creator;
            AuditTrail trail(creator, dir.path());
            if (!creator.open(path) || !trail.ensure() || !trail.key(&key, true))
                return;
        }
        {
            QSqlDatabase bulk = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bulk-file");
            bulk.setDatabaseName(path);
            fileReady = bulk.open() && fillFile(bulk, entries, key);
            bulk.close();
        }
        QSqlDatabase::removeDatabase("bulk-file");
        std::fprintf(stderr, "file: %d entries in %lld ms\n", entries, timer.restart());

        if (!StartBenchServer(server))
            return;
        {
            ClientDatabase creator;
            AuditTrail trail(creator, serverKeys());
            if (!QDir().mkpath(serverKeys()) || !creator.openServer(server.server()) ||
                !trail.ensure())
                return;
        }
        {
            const ClientServer s = server.server();
            QSqlDatabase bulk = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "bulk-server");
            bulk.setHostName(s.host);
            bulk.setPort(s.port);
            bulk.setDatabaseName(s.name);
            bulk.setUserName(s.user);
            serverReady = bulk.open() && fillServer(bulk, entries);
            bulk.close();
        }
        QSqlDatabase::removeDatabase("bulk-server");
        std::fprintf(stderr, "server: %d entries in %lld ms\n", entries, timer.restart());
    }

    // The engine's database, open as the program opens it, or null.
    std::unique_ptr<ClientDatabase> open(ClientEngine engine)
    {
        auto db = std::make_unique<ClientDatabase>();
        const bool ready = engine == ClientEngine::File ? fileReady : serverReady;
        const Status status = !ready ? Status::error(ErrorNumber::DbCannotOpen)
                              : engine == ClientEngine::File
                                  ? db->open(dir.filePath(QStringLiteral("CVNClnt.mdb")))
                                  : db->openServer(server.server());
        return status ? std::move(db) : nullptr;
    }

    // Each trail's key and anchor, in a site folder of its own.
    QString serverKeys() const { return dir.filePath(QStringLiteral("server")); }
    QString keysFor(ClientEngine engine) const
    {
        return engine == ClientEngine::File ? dir.path() : serverKeys();
    }

    const int entries;
    QTemporaryDir dir;
    QByteArray key;
    PostgresServer server;
    bool fileReady = false;
    bool serverReady = false;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The engine's database, or null when the benchmark has ended already:
// with an error, or as skipped where no server can be had.
ClientEngine engineOf(const benchmark::State& bench)
{
    return bench.range(0) == 0 ? ClientEngine::File : ClientEngine::Server;
}

std::unique_ptr<ClientDatabase> openFor(benchmark::State& bench)
{
    const ClientEngine engine = engineOf(bench);
    if (!EngineAvailable(bench, engine))
        return nullptr;
    auto db = fixture().open(engine);
    if (!db)
        bench.SkipWithError("the database did not open");
    return db;
}

AuditEvent reportPrinted()
{
    AuditEvent event;
    event.action = QStringLiteral("report printed");
    event.detail = QStringLiteral("individual report");
    event.disk = QStringLiteral("disks/demo-pretest");
    event.clientNo = 7;
    event.clientId = QStringLiteral("000012345");
    return event;
}

// What recording adds to an action: the entry stamped, chained to the last
// one and committed (on the file, synced to the disk).
void BM_Record(benchmark::State& bench)
{
    auto db = openFor(bench);
    if (!db)
        return;
    AuditTrail trail(*db, fixture().keysFor(engineOf(bench)));
    const AuditEvent event = reportPrinted();
    for (auto _ : bench) {
        if (!trail.record(event))
            return bench.SkipWithError("the entry was not written");
    }
}

// The supervisor's list opening: its first page and the count below it.
void BM_ListFirstPage(benchmark::State& bench)
{
    auto db = openFor(bench);
    if (!db)
        return;
    AuditTrail trail(*db, fixture().keysFor(engineOf(bench)));
    AuditTrail::Filter filter;
    if (bench.range(1) != 0)
        filter.clientId = QStringLiteral("000012345");
    for (auto _ : bench) {
        AuditTrailModel model(trail);
        if (model.refresh(filter) <= 0 || model.rowCount() == 0)
            return bench.SkipWithError("the list did not fill");
    }
}

// The whole chain checked, as the list's screen does when it opens.
void BM_Verify(benchmark::State& bench)
{
    auto db = openFor(bench);
    if (!db)
        return;
    AuditTrail trail(*db, fixture().keysFor(engineOf(bench)));
    for (auto _ : bench) {
        qint64 firstBad = -1;
        if (!trail.verify(&firstBad) || firstBad != 0)
            return bench.SkipWithError("the trail did not verify");
    }
}

void engines(benchmark::internal::Benchmark* b)
{
    b->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Record)->Apply(engines);
BENCHMARK(BM_ListFirstPage)
    ->ArgNames({"server", "one_client"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Verify)->Apply(engines)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
