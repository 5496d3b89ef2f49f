#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// One scratch folder for the whole fuzzing run. Memory-backed where the
// system has it: record writes are synced to the medium, which on a disk
// would slow every input down.
inline QString FuzzFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/corvane-fuzz-XXXXXX");
}

inline const QString& FuzzFolder()
{
    static const QTemporaryDir dir(FuzzFolderTemplate());
    static const QString path = dir.path();
    return path;
}

// A broken promise of the code under test: abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
