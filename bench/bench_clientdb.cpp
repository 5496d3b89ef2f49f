// The pretest database on both back ends side by side, the SQLite file and a
// PostgreSQL server started for the run: the count read at start-up and by
// the main menu, the new client's ID check (as the client information
// screen makes it, and as the save makes it under the lock), and the
// pretest list of the type-test screen opening.
//
// Rows: CORVANE_BENCH_ROWS (default 1,000,000). Run:
//   build/bench/bench_clientdb
//   CORVANE_BENCH_ROWS=20000 build/bench/bench_clientdb
// The server back end is skipped when the PostgreSQL server programs are
// not installed.
#include "BenchServer.h"
#include "BenchSupport.h"
#include "app/DriveSelect.h"
#include "app/frmTypeTest.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientInfoRules.h"
#include "clients/PretestListModel.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

int benchRows()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("CORVANE_BENCH_ROWS", &ok);
    return ok && rows > 0 ? rows : 1000000;
}

// Fills the table in one statement on the engine's side: the rows look as
// the program writes them (blank-padded fields, IDs "000000001" onwards).
bool fill(QSqlDatabase& db, ClientEngine engine, int rows)
{
    QSqlQuery query(db);
    const QString columns = ClientTableColumnList();
    if (engine == ClientEngine::File) {
        query.prepare(
            QStringLiteral(
                "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < ?) "
                "INSERT INTO ClientTable (%1) SELECT printf('%-25s', 'CLIENT NUMBER ' || n), "
                "printf('%-11s', printf('%09d', n)), '35', '1', '2', '12', '1', '01/02/2026', '1', "
                "substr(hex(zeroblob(74)), 1, 148) FROM c")
                .arg(columns));
    } else {
        query.prepare(
            QStringLiteral(
                "INSERT INTO ClientTable (%1) SELECT rpad('CLIENT NUMBER ' || n, 25), "
                "rpad(lpad(n::text, 9, '0'), 11), '35', '1', '2', '12', '1', '01/02/2026', '1', "
                "repeat('0', 148) FROM generate_series(1, ?) n")
                .arg(columns));
    }
    query.addBindValue(rows);
    if (!query.exec()) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    // A server that has been running a while has its statistics and
    // visibility map up to date; a freshly filled one is brought there.
    if (engine == ClientEngine::Server && !query.exec(QStringLiteral("VACUUM ANALYZE ClientTable")))
        return false;
    return true;
}

// A program folder and, when possible, a server, each holding the rows;
// made once for the run.
struct Fixture
{
    Fixture() : rows(benchRows())
    {
        QElapsedTimer timer;
        timer.start();
        const QString path = dir.filePath(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(path);
        {
            QSqlDatabase bulk = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bulk-file");
            bulk.setDatabaseName(path);
            fileReady = bulk.open() && fill(bulk, ClientEngine::File, rows);
            bulk.close();
        }
        QSqlDatabase::removeDatabase("bulk-file");
        std::fprintf(stderr, "file: %d rows in %lld ms\n", rows, timer.restart());

        if (!StartBenchServer(server))
            return;
        // The program creates the table as at a site's first start.
        ClientDatabase creator;
        if (!creator.openServer(server.server()))
            return;
        creator.close();
        {
            const ClientServer s = server.server();
            QSqlDatabase bulk = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "bulk-server");
            bulk.setHostName(s.host);
            bulk.setPort(s.port);
            bulk.setDatabaseName(s.name);
            bulk.setUserName(s.user);
            serverReady = bulk.open() && fill(bulk, ClientEngine::Server, rows);
            bulk.close();
        }
        QSqlDatabase::removeDatabase("bulk-server");
        std::fprintf(stderr, "server: %d rows in %lld ms\n", rows, timer.restart());
    }

    // A run's state with the client database of the engine open.
    std::unique_ptr<RunState> open(ClientEngine engine)
    {
        auto state = std::make_unique<RunState>(dir.path(), Services{&prompter, nullptr});
        const bool ready = engine == ClientEngine::File ? fileReady : serverReady;
        const Status status =
            !ready ? Status::error(ErrorNumber::DbCannotOpen)
            : engine == ClientEngine::File
                ? state->ClientDB.open(dir.filePath(QStringLiteral("CVNClnt.mdb")))
                : state->ClientDB.openServer(server.server());
        if (!status)
            return nullptr;
        state->PretestCount = rows;
        return state;
    }

    const int rows;
    QTemporaryDir dir;
    PostgresServer server;
    SilentPrompter prompter;
    bool fileReady = false;
    bool serverReady = false;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

ClientEngine engineOf(const benchmark::State& bench)
{
    return bench.range(0) == 0 ? ClientEngine::File : ClientEngine::Server;
}

// The engine's run state, or null when the benchmark has ended already:
// with an error, or as skipped where no server can be had.
std::unique_ptr<RunState> openFor(benchmark::State& bench)
{
    const ClientEngine engine = engineOf(bench);
    if (!EngineAvailable(bench, engine))
        return nullptr;
    auto state = fixture().open(engine);
    if (!state)
        bench.SkipWithError("the database did not open");
    return state;
}

// The count of the pretest database, read at start-up and whenever the main
// menu is shown.
void BM_Count(benchmark::State& bench)
{
    auto state = openFor(bench);
    if (!state)
        return;
    for (auto _ : bench) {
        if (state->ClientDB.rowCount() != fixture().rows)
            return bench.SkipWithError("wrong count");
    }
}

// Leaving the ID field of a new pretest client: the IDs alternate between
// one in the middle of the table and one that is not there.
void BM_IdCheck(benchmark::State& bench)
{
    auto state = openFor(bench);
    if (!state)
        return;
    state->ClientCount = 0;
    state->Clients[1].TAdmin = "1";
    const QString present = QStringLiteral("%1").arg(fixture().rows / 2, 9, 10, QLatin1Char('0'));
    const QString absent = QStringLiteral("987654321X");
    int n = 0;
    for (auto _ : bench) {
        const bool odd = n++ % 2;
        if (SsnTaken(*state, odd ? absent : present) == odd)
            return bench.SkipWithError("wrong answer");
    }
}

// The save's check under the lock, for an ID that is taken (so nothing is
// added and the table stays as it is).
void BM_SaveCheckTakenId(benchmark::State& bench)
{
    auto state = openFor(bench);
    if (!state)
        return;
    const ClientRecord record = BenchClient(fixture().rows / 3);
    for (auto _ : bench) {
        bool added = true;
        if (!state->ClientDB.insertIfNewId(record, &added) || added)
            return bench.SkipWithError("the ID was not found taken");
    }
}

// The pretest list as the screens fill it: the count and the first page.
void BM_ListFirstPage(benchmark::State& bench)
{
    auto state = openFor(bench);
    if (!state)
        return;
    for (auto _ : bench) {
        PretestListModel model(state->ClientDB);
        if (model.refresh() != fixture().rows || model.rowCount() == 0)
            return bench.SkipWithError("the list did not fill");
    }
}

// The type-test screen in name-only mode, built, filled and painted.
void BM_OpenPretestList(benchmark::State& bench)
{
    auto state = openFor(bench);
    if (!state)
        return;
    state->SelectPretestOnly = true;
    NoChooser chooser;
    for (auto _ : bench) {
        frmTypeTest window(*state, chooser);
        window.show();
        QApplication::processEvents();
        auto* list = window.findChild<QListView*>(QStringLiteral("lbNames"));
        if (!list || list->model()->rowCount() == 0)
            return bench.SkipWithError("the list did not open");
        window.hide();
    }
}

void engines(benchmark::internal::Benchmark* b)
{
    b->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Count)->Apply(engines);
BENCHMARK(BM_IdCheck)->Apply(engines);
BENCHMARK(BM_SaveCheckTakenId)->Apply(engines);
BENCHMARK(BM_ListFirstPage)->Apply(engines);
BENCHMARK(BM_OpenPretestList)->Apply(engines);

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv);
}
