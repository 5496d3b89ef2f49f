// Feeds arbitrary bytes to the report writer as a client record of the
// data disk (206 bytes; the first byte chooses the report choices): any
// answers, codes, dates and damaged fields, scored with the shipped tables
// and norms and written as REPORT.PRN would be. A record a hand edit or a
// broken copy leaves gives a report or an error that names its fault, never
// a crash or a read past an array; a report never carries a control
// character but its line ends and page breaks.

#include "FuzzFolder.h"
#include "clients/ClientRecord.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"
#include "scoring/ReportOptions.h"
#include "scoring/ReportOutput.h"
#include "scoring/ScoringTables.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static RunState state(QStringLiteral(CORVANE_PROGRAM_DIR), Services{}, FuzzFolder());
    static const bool loaded = [] {
        LoadCodeTables(state);
        return LoadScoringTables(state.programFolder, &state.Tables).ok();
    }();
    FUZZ_CHECK(loaded);

    const uint8_t choices = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    bytes = bytes.leftJustified(ClientRecord::Size, ' ', true);
    const ClientRecord record = ClientRecord::fromBytes(bytes);
    const bool posttest = record.TAdmin == QLatin1String("2");

    state.DiskType = posttest ? QStringLiteral("posttest") : QStringLiteral("pretest");
    // A posttest's report keeps its Truthfulness score in its record.
    state.ClientFile = FuzzFolder() + (posttest ? QStringLiteral("/CVNPOST.DAT")
                                                : QStringLiteral("/CVNPRE.DAT"));
    state.PairFile = FuzzFolder() + QStringLiteral("/CVN.DAT");
    state.Clients[1] = record;
    state.ClientCount = 1;
    state.CurrentClient = 1;
    // A posttest's comparison against a pretest of the same record.
    state.PretestClients = {ClientRecord(), record};
    ReportOptions options;
    options.chkPostReport = choices & 1;
    options.chkComparison = posttest && (choices & 2);
    options.chkCompPage = choices & 4;
    options.chkSumPage = choices & 8;

    QByteArray text;
    const Status status = WriteClientReport(state, options, &text);
    if (!status) {
        FUZZ_CHECK(text.isEmpty());
        FUZZ_CHECK(!status.message().isEmpty());
        return 0;
    }
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        FUZZ_CHECK(u >= 32 || c == '\r' || c == '\n' || c == '\f');
    }
    return 0;
}
