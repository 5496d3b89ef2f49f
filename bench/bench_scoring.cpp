// Scoring one administration (ScoreScales + ComputePercentiles) against
// tables of the shipped size: keyed lists of 30 to 60 items, full key
// strings, 170-entry norm tables. Run: build/bench/bench_scoring
#include "core/RunState.h"
#include "scoring/Norms.h"
#include "scoring/Recency.h"
#include "scoring/ScaleScorer.h"
#include "scoring/ScoringTables.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char* const kAnswers =
    "1155115511555115551555155115555155551555155515551511151151115515111515151111511151155155515155"
    "155515151154414111444114114141441441141444441444444444";

// A key string of items fields whose values vary with the item and answer.
QString keyString(int items, int answer)
{
    // The key is built of one two-character field per item, left-justified; for items = 79 that is
    // 158 characters. For example, item 2 with answer 1 gives (14 + 3) % 6 = 5, written as "5 ".
    QString key;
    for (int n = 1; n <= items; ++n)
        key += QString::number((n * 7 + answer * 3) % 6).leftJustified(2, QLatin1Char(' '));
    return key;
}

// Index 0 of the per-scale and per-key arrays is left unfilled, since scales, sexes, races and
// ranks are counted from 1 here.
ScoringTables realisticTables()
{
    ScoringTables tables;
    for (int a = 0; a <= 5; ++a)
        tables.ScoringKey[1][a] = keyString(79, a);
    for (int a = 0; a <= 4; ++a)
        tables.ScoringKey[4][a] = keyString(14, a);
    // The first entry is a placeholder for scale 0, so scales 1 to 5 get 30, 60, 55, 45 and 40
    // items.
    const std::array<int, 6> listSizes{0, 30, 60, 55, 45, 40};
    for (int s = 1; s <= 5; ++s) {
        for (int n = 0; n < listSizes[s]; ++n) {
            const int item = 1 + (n * 13 + s * 5) % 79;
            // Every sixth position (n % 6 == 5) takes an item from 135 to 148, past the 79 keyed
            // items. For example, n = 5 gives 140. The other positions stay within 1 to 79; n = 0
            // for scale 1 gives 6.
            tables.ScaleItems[s] << (n % 6 == 5 ? 135 + n % 14 : item);
        }
    }
    for (int sex = 1; sex <= 2; ++sex) {
        for (int race = 1; race <= 3; ++race) {
            for (int s = 1; s <= 5; ++s) {
                tables.NormCount[sex][race][s] = 170;
                QVector<int>& norms = tables.NormTable[sex][race][s];
                // The vector has 171 entries so that ranks 1 to 170 can be indexed directly.
                norms.resize(171);
                for (int r = 1; r <= 170; ++r)
                    norms[r] = qMin(99, r * 2 / 3);
            }
            for (int k = 1; k <= 36; ++k)
                tables.Scale6Percentiles[sex][race][k] = qMin(99, k * 3);
            for (int k = 1; k <= 46; ++k)
                tables.Scale7Percentiles[sex][race][k] = qMin(99, k * 2);
        }
    }
    for (int k = 1; k <= 37; ++k) {
        // Thresholds for k = 1 to 37 run from -57 to 51 in steps of 3.
        tables.Scale6Thresholds[k] = -60 + 3 * k;
        tables.MinimumItems[k] = 1 + (k * 11) % 79;
    }
    for (int k = 1; k <= 47; ++k)
        tables.Scale7Thresholds[k] = 10 * (k - 1);
    for (int j = 2; j <= 7; ++j)
        for (int row = 1; row <= 9; ++row)
            tables.TruthCorrection[j][row] = row / 3;
    tables.AlcoholRecencyItems = {2, 5, 9, 14, 22, 31, 40, 47, 52, 66, 71, 77};
    tables.DrugRecencyItems = {3, 7, 12, 19, 25, 33, 44, 50, 58, 63, 70, 76};
    // The danger list mixes item 30 with items from 107 to 138, so it reads answers beyond the
    // first 79.
    tables.DangerRecencyItems = {30, 138, 107, 108, 110, 111, 116, 119, 121, 125, 133};
    return tables;
}

std::unique_ptr<RunState> scoringState()
{
    // The program folder is an empty string; the benchmarks only use the tables and answers held
    // in memory.
    auto state = std::make_unique<RunState>(QString());
    state->Tables = realisticTables();
    state->ReportFields.GENDER = QStringLiteral("2");
    state->ReportFields.Race = QStringLiteral("3");
    for (int t = 1; t <= 2; ++t)
        for (int i = 1; i <= 148; ++i)
            state->AdminAnswers[t][i] = kAnswers[i - 1] - '0';
    state->PretestTruthRaw = 4;
    return state;
}

void BM_ScoreOneAdministration(benchmark::State& bench)
{
    auto state = scoringState();
    const int t = int(bench.range(0));
    for (auto _ : bench) {
        ScoreScales(*state, t);
        ComputePercentiles(*state, t);
        benchmark::DoNotOptimize(state->Percentile);
    }
}
BENCHMARK(BM_ScoreOneAdministration)->Arg(1)->Arg(2);

void BM_ScoreScales(benchmark::State& bench)
{
    auto state = scoringState();
    for (auto _ : bench) {
        ScoreScales(*state, 1);
        benchmark::DoNotOptimize(state->RawScore);
    }
}
BENCHMARK(BM_ScoreScales);

void BM_ComputePercentiles(benchmark::State& bench)
{
    auto state = scoringState();
    ScoreScales(*state, 1);
    // The raw scores are copied once, after a single scoring pass, and that copy is restored
    // before each timed pass.
    const auto raw = state->RawScore;
    for (auto _ : bench) {
        // The correction adds to the raw scores; start each pass afresh.
        state->RawScore = raw;
        ComputePercentiles(*state, 1);
        benchmark::DoNotOptimize(state->Percentile);
    }
}
BENCHMARK(BM_ComputePercentiles);

void BM_RecencyMeasures(benchmark::State& bench)
{
    auto state = scoringState();
    ScoreScales(*state, 1);
    for (auto _ : bench) {
        // DoNotOptimize keeps each returned measure from being discarded, so the calls stay in the
        // timed loop.
        benchmark::DoNotOptimize(SubstanceRecency(*state, state->Tables.AlcoholRecencyItems));
        benchmark::DoNotOptimize(DangerousnessRecency(*state, 1));
        ComputeRecencyPoints(*state, 1);
    }
}
BENCHMARK(BM_RecencyMeasures);

// The shipped CVNB.TXT and CVNRPT.TXT, read and parsed as the first report
// of a run reads them.
void BM_LoadScoringTables(benchmark::State& bench)
{
    for (auto _ : bench) {
        // Fresh tables are made on each pass, so every pass times a full read and parse.
        auto tables = std::make_unique<ScoringTables>();
        if (!LoadScoringTables(QStringLiteral(CORVANE_PROGRAM_DIR), tables.get()))
            bench.SkipWithError("the shipped tables did not load");
    }
}
BENCHMARK(BM_LoadScoringTables)->Unit(benchmark::kMillisecond);

// The same files unchanged since the last report: every report after the
// first only looks at them.
void BM_LoadUnchangedScoringTables(benchmark::State& bench)
{
    // The tables are made once, outside the loop, so only the first pass parses the files.
    auto tables = std::make_unique<ScoringTables>();
    for (auto _ : bench) {
        if (!LoadScoringTables(QStringLiteral(CORVANE_PROGRAM_DIR), tables.get()))
            bench.SkipWithError("the shipped tables did not load");
    }
}
BENCHMARK(BM_LoadUnchangedScoringTables)->Unit(benchmark::kMicrosecond);

} // namespace

// This macro defines main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
