// Feeds arbitrary bytes to the report writer as one of its text files: the
// first byte chooses the file (a scale's explanations CVNAL.TXT ... CVNVA.TXT,
// CVNINVAL.TXT or COMXPLAN.TXT), the rest is its content. A client of the
// demo disk's kind is then reported with every choice, so that the file is
// read. A text file a site edits by hand gives a report or an error naming
// the file, never a crash.

#include "FuzzFolder.h"
#include "clients/ClientRecord.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"
#include "scoring/ReportOptions.h"
#include "scoring/ReportOutput.h"
#include "scoring/ScoringTables.h"

#include <QDir>
#include <QFile>

#include <cstdint>

namespace {

const char* const kFiles[] = {"CVNAL.TXT", "CVNDG.TXT", "CVNDI.TXT", "CVNRE.TXT", "CVNSE.TXT",
                              "CVNSC.TXT", "CVNVA.TXT", "CVNINVAL.TXT", "COMXPLAN.TXT"};

// A program folder of its own: the shipped tables and texts, whose text
// files the inputs replace one at a time.
const QString& programCopy()
{
    static const QString folder = [] {
        const QString copy = FuzzFolder() + QStringLiteral("/program");
        QDir().mkpath(copy);
        const QDir shipped(QStringLiteral(CORVANE_PROGRAM_DIR));
        for (const QString& name : shipped.entryList({QStringLiteral("*.TXT")}, QDir::Files))
            QFile::copy(shipped.filePath(name), copy + QLatin1Char('/') + name);
        return copy;
    }();
    return folder;
}

QByteArray shipped(const char* name)
{
    QFile file(QStringLiteral(CORVANE_PROGRAM_DIR "/") + QLatin1String(name));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

ClientRecord client(bool posttest)
{
    QFile disk(QStringLiteral(CORVANE_PROGRAM_DIR "/disks/demo-pretest/CVNPRE.DAT"));
    FUZZ_CHECK(disk.open(QIODevice::ReadOnly));
    ClientRecord record = ClientRecord::fromBytes(disk.read(ClientRecord::Size));
    record.TAdmin = posttest ? "2" : "1";
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static RunState state(programCopy(), Services{}, FuzzFolder());
    static const bool loaded = [] {
        LoadCodeTables(state);
        return LoadScoringTables(state.programFolder, &state.Tables).ok();
    }();
    FUZZ_CHECK(loaded);

    const char* name = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    const QString path = programCopy() + QLatin1Char('/') + QLatin1String(name);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }

    const bool posttest = data[0] & 0x80;
    state.DiskType = posttest ? QStringLiteral("posttest") : QStringLiteral("pretest");
    state.ClientFile = FuzzFolder() + (posttest ? QStringLiteral("/CVNPOST.DAT")
                                                : QStringLiteral("/CVNPRE.DAT"));
    state.PairFile = FuzzFolder() + QStringLiteral("/CVN.DAT");
    state.Clients[1] = client(posttest);
    state.ClientCount = 1;
    state.CurrentClient = 1;
    state.PretestClients = {ClientRecord(), client(false)};
    ReportOptions options;
    options.chkPostReport = true;
    options.chkComparison = posttest;
    options.chkCompPage = true;
    options.chkSumPage = data[0] & 0x40;
    QByteArray text;
    const Status status = WriteClientReport(state, options, &text);
    if (!status)
        FUZZ_CHECK(text.isEmpty() && !status.message().isEmpty());

    // The next input starts from the shipped file again.
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(shipped(name));
    return 0;
}
