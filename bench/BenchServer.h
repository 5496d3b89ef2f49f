#pragma once

#include "PostgresServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>

// Starts the server of a benchmark's server back end; when it cannot, says
// why on standard error, and the server's runs are then skipped.
inline bool StartBenchServer(PostgresServer& server)
{
    if (!PostgresServer::available()) {
        std::fprintf(stderr, "server back end skipped: PostgreSQL is not installed\n");
        return false;
    }
    QString why;
    if (!server.start(&why)) {
        std::fprintf(stderr, "server back end failed: %s\n", qPrintable(why));
        return false;
    }
    return true;
}

// Whether a run on engine can be measured here: a server's run where the
// server programs are missing is labelled skipped and passes no time.
inline bool EngineAvailable(benchmark::State& bench, ClientEngine engine)
{
    if (engine != ClientEngine::Server || PostgresServer::available())
        return true;
    bench.SetLabel("skipped: PostgreSQL is not installed");
    for (auto _ : bench) {
    }
    return false;
}
