#pragma once

#include "BenchServices.h"
#include "clients/ClientRecord.h"

#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

// A plausible pretest client numbered n, with a unique ID number.
inline ClientRecord BenchClient(int n)
{
    ClientRecord r;
    r.Name = QStringLiteral("CLIENT NUMBER %1").arg(n);
    r.SSN = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
    r.Age = "35";
    r.Gender = "1";
    r.Race = "2";
    r.MaritalStatus = "1";
    r.Education = "12";
    r.TodayDate = "01/02/2026";
    r.TAdmin = "1";
    r.Answers = QString(148, QLatin1Char('2'));
    r.EditCount = "0";
    r.NameDeleted = "0";
    return r;
}

// Runs the registered benchmarks of a program that builds screens. The
// screens are never looked at: without a platform chosen they are built
// offscreen, so the benchmark needs no display.
inline int RunScreenBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
