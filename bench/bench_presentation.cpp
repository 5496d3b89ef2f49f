// How long the client waits after Enter: the answer accepted and kept in
// the journal, the next item displayed and the test screen painted again,
// on the shipped item bank. Target: under 16 ms.
// Run: build/bench/bench_presentation
#include "BenchSupport.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "testing/AudioPlayer.h"
#include "testing/Presentation.h"
#include "clients/TestJournal.h"
#include "testing/frmPresentQA.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef CORVANE_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace {

// An audio output that takes every file and plays nothing, so the sound
// lookups are part of the measure but no device is needed.
class NullAudio : public AudioPlayer
{
public:
    bool available() override { return true; }
    Status play(const QString&) override { return {}; }
    void stop() override {}
};

struct Session
{
    Session()
    {
        const QString disk = dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        state = std::make_unique<RunState>(QStringLiteral(CORVANE_PROGRAM_DIR),
                                           Services{&prompter, nullptr, &audio});
        state->SectionBounds = {0, 79, 105, 134, 148};
        state->SectionOptions = {0, 5, 5, 4, 4};
        state->ItemDBPath = QStringLiteral(CORVANE_PROGRAM_DIR "/CORVANE32.MDB");
        state->SndPath = QStringLiteral(CORVANE_PROGRAM_DIR);
        state->ClientFile = disk + QStringLiteral("/CVNPRE.DAT");
        state->CurrentClient = 1;
    }

    // A fresh test on its first item, with its window up.
    bool restart()
    {
        screen.reset();
        presentation = std::make_unique<Presentation>(*state, &audio, QStringLiteral("English"));
        if (!presentation->load())
            return false;
        presentation->setJournal(TestJournal::PathFor(state->ClientFile));
        screen = std::make_unique<frmPresentQA>(*presentation);
        screen->show();
        QApplication::processEvents();
        presentation->key(Presentation::Key::Enter);
        presentation->key(Presentation::Key::Enter);
        screen->render();
        return presentation->questionShowing();
    }

    // A test that reached its last item starts afresh, outside the timing.
    void restartAtTheEnd(benchmark::State& bench)
    {
        if (presentation->currentItem() < 148)
            return;
        bench.PauseTiming();
        restart();
        bench.ResumeTiming();
    }

    QTemporaryDir dir;
    SilentPrompter prompter{Prompter::Answer::Ok};
    NullAudio audio;
    std::unique_ptr<RunState> state;
    std::unique_ptr<Presentation> presentation;
    std::unique_ptr<frmPresentQA> screen;
};

void BM_NextItemAfterEnter(benchmark::State& bench)
{
    Session session;
    if (!session.restart()) {
        bench.SkipWithError("the item bank could not be read");
        return;
    }
    for (auto _ : bench) {
        session.restartAtTheEnd(bench);
        Presentation& p = *session.presentation;
        // Down reaches the first answer; Enter accepts it (or leaves the
        // instructions a section starts with).
        if (!p.instructionsShowing())
            p.key(Presentation::Key::Down);
        p.key(Presentation::Key::Enter);
        session.screen->render();
        session.screen->repaint();
    }
}
BENCHMARK(BM_NextItemAfterEnter)->Unit(benchmark::kMillisecond);

// Waits until the display has taken every drawing request sent so far: on
// X11 a round trip to the server, so that a frame counts once it is there,
// not once it is queued.
void waitForDisplay()
{
#ifdef CORVANE_HAS_XCB
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
#endif
}

// A key as the keyboard gives it to the focused control of the screen, and
// through it to the test.
void pressKey(QWidget& screen, Qt::Key key)
{
    QWidget* target = screen.focusWidget() ? screen.focusWidget() : &screen;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[at];
}

// The same wait item by item, as a client feels it: the median, the 95th
// percentile and the longest, and where the time goes: the answer kept
// with the key handled (the journal written and flushed to the disk, the
// screen's state updated) and the next item drawn (painted and taken by the
// display). Run it on a real display
// with bench/bench_presentation_display.sh.
void BM_EachItemAfterEnter(benchmark::State& bench)
{
    Session session;
    if (!session.restart()) {
        bench.SkipWithError("the item bank could not be read");
        return;
    }
    std::vector<double> total, kept, drawn;
    double slowest = 0;
    int slowestShowed = 0; // the item the slowest Enter drew; -1 for an instruction page
    QElapsedTimer clock;
    for (auto _ : bench) {
        session.restartAtTheEnd(bench);
        Presentation& p = *session.presentation;
        if (!p.instructionsShowing())
            pressKey(*session.screen, Qt::Key_Down);
        clock.start();
        pressKey(*session.screen, Qt::Key_Return);
        const qint64 afterKey = clock.nsecsElapsed();
        session.screen->repaint();
        waitForDisplay();
        const qint64 afterDraw = clock.nsecsElapsed();
        if (afterDraw / 1e6 > slowest) {
            slowest = afterDraw / 1e6;
            slowestShowed = p.instructionsShowing() ? -1 : p.currentItem();
        }
        kept.push_back(afterKey / 1e6);
        drawn.push_back((afterDraw - afterKey) / 1e6);
        total.push_back(afterDraw / 1e6);
    }
    bench.counters["p50_ms"] = percentile(total, 0.5);
    bench.counters["p95_ms"] = percentile(total, 0.95);
    bench.counters["max_ms"] = percentile(total, 1.0);
    bench.counters["kept_p95_ms"] = percentile(kept, 0.95);
    bench.counters["drawn_p95_ms"] = percentile(drawn, 0.95);
    bench.counters["max_drew_item"] = slowestShowed;
    bench.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_EachItemAfterEnter)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv);
}
