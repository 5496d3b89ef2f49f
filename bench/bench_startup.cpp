// Start-up and pretest database timings on a full data disk (51 clients)
// and a client database of 100,000 rows. Run: build/bench/bench_startup
#include "BenchSupport.h"
#include "app/DriveSelect.h"
#include "app/Startup.h"
#include "app/StartupScreens.h"
#include "app/frmMainMenu.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientFiles.h"
#include "ui/ModalRunner.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A program folder with the full disk and the large database, made once.
struct Fixture
{
    // Builds the fixture program folder: a disk folder whose type file reads "pretest", 51 client
    // records in its pretest client file, and an ini whose FilePath names that folder relative to
    // the program folder.
    Fixture()
    {
        const QString disk = dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        QFile tid(disk + QStringLiteral("/TID"));
        tid.open(QIODevice::WriteOnly);
        tid.write("pretest\r\n");
        tid.close();
        // The records are numbered 1 to 51, which is the ClientCount the start-up benchmark checks
        // for.
        for (int n = 1; n <= 51; ++n)
            ClientFiles::WriteClientRecord(disk + QStringLiteral("/CVNPRE.DAT"), n, BenchClient(n));
        QFile ini(dir.filePath(QStringLiteral("cvntest.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Path]\nFilePath=disk\n");
        ini.close();

        const QString db = dir.filePath(QStringLiteral("CVNClnt.mdb"));
        // Both databases are created empty, and only CVNClnt.mdb is filled below.
        ClientDatabase::CreateEmpty(dir.filePath(QStringLiteral("OrgCVNClnt.mdb")));
        ClientDatabase::CreateEmpty(db);
        {
            // A named connection keeps the bulk load apart from the default connection. The
            // QSqlDatabase and QSqlQuery must be out of scope before removeDatabase, which is why
            // they sit in their own block.
            QSqlDatabase bulk = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bulk");
            bulk.setDatabaseName(db);
            bulk.open();
            // All 100,000 inserts go into one transaction. Without it SQLite would commit each row
            // on its own, which would make building the fixture far slower.
            bulk.transaction();
            QSqlQuery q(bulk);
            q.prepare(QStringLiteral("INSERT INTO ClientTable VALUES (?,?,?,?,?,?,?,?,?,?)"));
            for (int n = 1; n <= 100000; ++n) {
                const ClientRecord r = BenchClient(n);
                // The INSERT names no columns, so these ten values must follow the table's column
                // order and match its ten placeholders.
                for (const QString& v : {r.Name.str(), r.SSN.str(), r.Age.str(), r.Gender.str(),
                                         r.Race.str(), r.Education.str(), r.MaritalStatus.str(),
                                         r.TodayDate.str(), r.TAdmin.str(), r.Answers.str()})
                    q.addBindValue(v);
                q.exec();
            }
            bulk.commit();
            bulk.close();
        }
        QSqlDatabase::removeDatabase("bulk");
    }
    QTemporaryDir dir;
};

Fixture& fixture()
{
    // The fixture is a function-local static, so it is built once on first use and shared by every
    // benchmark. The temporary folder is removed when the program exits.
    static Fixture f;
    return f;
}

void BM_StartupToMainMenu(benchmark::State& bench)
{
    Fixture& f = fixture();
    // Each iteration builds a fresh state, menu and screens, so every timing covers a whole
    // start-up from the ini to the main menu.
    for (auto _ : bench) {
        SilentPrompter prompter;
        RunState state(f.dir.path(), Services{&prompter, nullptr});
        ModalRunner runner;
        NoChooser chooser;
        frmMainMenu menu(state, chooser, runner);
        MainStartupScreens screens(menu);
        // The splash's own waits are left out: no wipe delay, no closing ticks.
        screens.setSplashIntervals(0, 0);
        Startup startup(state, screens, chooser);
        // The start-up must load the 51 disk clients and count 100,000 pretest rows. Anything less
        // marks the run as an error rather than timing a shortened path.
        if (!startup.run() || state.ClientCount != 51 || state.PretestCount != 100000)
            bench.SkipWithError("start-up failed");
        QApplication::processEvents();
        // The database is closed so the next iteration opens it afresh.
        state.ClientDB.close();
    }
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

struct OpenDatabase
{
    // The database is opened once, outside the timed loop, so only the queries themselves are
    // timed.
    OpenDatabase() { db.open(fixture().dir.filePath(QStringLiteral("CVNClnt.mdb"))); }
    ClientDatabase db;
};

void BM_CountPretests(benchmark::State& bench)
{
    OpenDatabase open;
    for (auto _ : bench)
        benchmark::DoNotOptimize(open.db.rowCount());
}
BENCHMARK(BM_CountPretests)->Unit(benchmark::kMillisecond);

void BM_IdUniquenessCheck(benchmark::State& bench)
{
    OpenDatabase open;
    int n = 0;
    for (auto _ : bench) {
        // Half present, half absent: an absent ID is the usual case on entry.
        const QString id =
            QStringLiteral("%1").arg(n++ % 2 ? 99999 : 123456789, 9, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(open.db.containsSsn(id));
    }
}
BENCHMARK(BM_IdUniquenessCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv);
}
