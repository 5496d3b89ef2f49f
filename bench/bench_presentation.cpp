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
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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
        if (session.presentation->currentItem() >= 148) {
            bench.PauseTiming();
            session.restart();
            bench.ResumeTiming();
        }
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

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv);
}
