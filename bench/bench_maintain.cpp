// The database maintenance list over a pretest database of 100,000 rows:
// opening the window, scrolling it page by page to its end, and the
// printed list. Run: build/bench/bench_maintain (it picks the offscreen
// platform when none is set).
#include "BenchSupport.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientMaintenance.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "scoring/ReportPrinter.h"
#include "supervisor/frmMaintain.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

class NoPrinter : public ReportPrinter
{
public:
    Status PrintReports(const QStringList&) override { return Status::success(); }
};

// A program folder whose client database holds kRows rows, opened as the
// program opens it; made once.
struct Fixture
{
    Fixture() : state(dir.path(), Services{&prompter, nullptr})
    {
        const QString db = dir.filePath(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(db);
        if (!state.ClientDB.open(db))
            return;
        QVector<ClientRecord> rows;
        rows.reserve(kRows);
        for (int n = 1; n <= kRows; ++n)
            rows.append(BenchClient(n));
        ready = state.ClientDB.insertAll(rows).ok();
        state.PretestCount = kRows;
    }
    QTemporaryDir dir;
    SilentPrompter prompter;
    RunState state;
    bool ready = false;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

QListView* listOf(frmMaintain& form)
{
    return form.findChild<QListView*>(QStringLiteral("lbNames"));
}

void BM_OpenMaintainList(benchmark::State& bench)
{
    Fixture& f = fixture();
    if (!f.ready) {
        bench.SkipWithError("the database could not be filled");
        return;
    }
    ModalRunner runner;
    NoPrinter printer;
    for (auto _ : bench) {
        frmMaintain form(f.state, runner, printer,
                         [](QWidget*, const QString&) { return QString(); });
        form.show();
        QApplication::processEvents();
        if (f.state.PretestCount != kRows || listOf(form)->model()->rowCount() == 0)
            bench.SkipWithError("the list did not open");
    }
}
BENCHMARK(BM_OpenMaintainList)->Unit(benchmark::kMillisecond);

// One page down per step, as a user holding Page Down; the rows are read
// as the view reaches the end of what it holds. Reports the time per page.
void BM_ScrollMaintainList(benchmark::State& bench)
{
    Fixture& f = fixture();
    if (!f.ready) {
        bench.SkipWithError("the database could not be filled");
        return;
    }
    ModalRunner runner;
    NoPrinter printer;
    int64_t pages = 0;
    for (auto _ : bench) {
        frmMaintain form(f.state, runner, printer,
                         [](QWidget*, const QString&) { return QString(); });
        form.show();
        QApplication::processEvents();
        QListView* list = listOf(form);
        QScrollBar* bar = list->verticalScrollBar();
        for (int step = 0; step < 20000; ++step) {
            bar->setValue(bar->value() + bar->pageStep());
            QApplication::processEvents();
            ++pages;
            if (bar->value() == bar->maximum() && !list->model()->canFetchMore({}))
                break;
        }
        if (list->model()->rowCount() != kRows)
            bench.SkipWithError("scrolling did not reach the last row");
    }
    bench.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
    bench.counters["s_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollMaintainList)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintedList(benchmark::State& bench)
{
    Fixture& f = fixture();
    if (!f.ready) {
        bench.SkipWithError("the database could not be filled");
        return;
    }
    for (auto _ : bench) {
        if (!WriteClientList(f.state, QStringLiteral("01/02/2026")))
            bench.SkipWithError("the list could not be written");
    }
}
BENCHMARK(BM_PrintedList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv);
}
