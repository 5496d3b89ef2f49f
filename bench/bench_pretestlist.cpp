// Opening the pretest list of the test-type screen, and the new client's ID
// check, over a client database of 100,000 rows. The list must open in well
// under 100 ms. Run: build/bench/bench_pretestlist
#include "BenchSupport.h"
#include "app/DriveSelect.h"
#include "app/frmTypeTest.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientInfoRules.h"
#include "clients/PretestListModel.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QApplication>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// A program folder whose client database holds kRows pretests, made once
// and opened as the run opens it.
struct Fixture
{
    Fixture() : state(dir.path(), Services{&prompter, nullptr})
    {
        const QString path = dir.filePath(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(path);
        {
            QSqlDatabase bulk = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bulk");
            bulk.setDatabaseName(path);
            bulk.open();
            bulk.transaction();
            QSqlQuery q(bulk);
            q.prepare(QStringLiteral("INSERT INTO ClientTable VALUES (?,?,?,?,?,?,?,?,?,?)"));
            for (int n = 1; n <= kRows; ++n) {
                for (const QString& v :
                     {FixedText<25>(QStringLiteral("CLIENT NUMBER %1").arg(n)).str(),
                      FixedText<11>(QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))).str(),
                      QStringLiteral("35"), QStringLiteral("1"), QStringLiteral("2"),
                      QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("01/02/2026"),
                      QStringLiteral("1"), QString(148, QLatin1Char('2'))})
                    q.addBindValue(v);
                q.exec();
            }
            bulk.commit();
            bulk.close();
        }
        QSqlDatabase::removeDatabase("bulk");
        state.ClientDB.open(path);
    }

    QTemporaryDir dir;
    SilentPrompter prompter;
    RunState state;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The window in name-only mode, built, filled and painted.
void BM_OpenPretestList(benchmark::State& bench)
{
    Fixture& f = fixture();
    f.state.SelectPretestOnly = true;
    NoChooser chooser;
    for (auto _ : bench) {
        frmTypeTest window(f.state, chooser);
        window.show();
        QApplication::processEvents();
        auto* list = window.findChild<QListView*>(QStringLiteral("lbNames"));
        if (f.state.PretestCount != kRows || list->model()->rowCount() == 0)
            bench.SkipWithError("the list did not open");
        window.hide();
    }
    f.state.SelectPretestOnly = false;
}
BENCHMARK(BM_OpenPretestList)->Unit(benchmark::kMillisecond);

// Scrolling one page further down the list.
void BM_FetchNextPage(benchmark::State& bench)
{
    Fixture& f = fixture();
    PretestListModel model(f.state.ClientDB);
    model.refresh();
    for (auto _ : bench) {
        if (!model.canFetchMore({})) {
            bench.PauseTiming();
            model.refresh();
            bench.ResumeTiming();
        }
        model.fetchMore({});
    }
}
BENCHMARK(BM_FetchNextPage)->Unit(benchmark::kMicrosecond);

// The check of a new pretest client's ID number when the field is left.
void BM_NewIdCheck(benchmark::State& bench)
{
    Fixture& f = fixture();
    f.state.PretestCount = kRows;
    f.state.ClientCount = 0;
    f.state.Clients[1].TAdmin = "1";
    int n = 0;
    for (auto _ : bench) {
        const QString id =
            QStringLiteral("%1").arg(n++ % 2 ? 99999 : 123456789, 9, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(SsnTaken(f.state, id));
    }
}
BENCHMARK(BM_NewIdCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv);
}
