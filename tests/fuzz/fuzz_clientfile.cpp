// Feeds arbitrary bytes to the data disk's record files: a client file as
// another program (or a damaged disk) may leave it, and a pair file with
// anything at its end.

#include "FuzzFolder.h"
#include "clients/ClientFiles.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"
#include "core/TextCodec.h"

#include <QFile>

#include <cstdint>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

void checkScrambling(const QString& name)
{
    const QString text = ScrambleName(name);
    FUZZ_CHECK(text.size() == name.size());
    for (int i = 0; i < name.size(); ++i) {
        FUZZ_CHECK((text[i] == QLatin1Char(' ')) == (name[i] == QLatin1Char(' ')));
        FUZZ_CHECK(name[i] == QLatin1Char(' ') || text[i] != name[i]);
    }
}

// bytes as a record reads them: a control byte (C0, DEL, or one of the code
// page's unassigned bytes, which stand for C1 controls) is a blank.
QByteArray readable(QByteArray bytes)
{
    for (char& c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f || b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 ||
            b == 0x9d)
            c = ' ';
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype whole = input.size() / ClientRecord::Size;
    const QString folder = FuzzFolder();
    const QString clientFile = folder + QStringLiteral("/CVNPRE.DAT");
    writeAll(clientFile, input);

    ClientFiles::ClientFileContent content;
    FUZZ_CHECK(ClientFiles::ReadClientFile(clientFile, &content).ok());
    FUZZ_CHECK(content.length == input.size());
    FUZZ_CHECK(content.records.size() == whole);
    FUZZ_CHECK(content.partialTail() == (input.size() % ClientRecord::Size != 0));
    for (qsizetype n = 0; n < whole; ++n)
        FUZZ_CHECK(content.records[n].toBytes() ==
                   readable(input.mid(n * ClientRecord::Size, ClientRecord::Size)));

    RunState state(folder);
    state.ClientFile = clientFile;
    QString notice;
    FUZZ_CHECK(LoadClients(state, &notice).ok());
    const int count = int(qMin<qsizetype>(whole, RunState::MaxClients));
    FUZZ_CHECK(state.ClientCount == count);
    FUZZ_CHECK(state.CurrentClient == (count > 0 ? 1 : 0));
    FUZZ_CHECK(notice.isEmpty() ==
               (!content.partialTail() && whole <= qsizetype(RunState::MaxClients)));
    FUZZ_CHECK(readAll(clientFile) == input);
    for (int n = 1; n <= RunState::MaxClients; ++n) {
        const QByteArray expected =
            n <= count ? input.mid((n - 1) * ClientRecord::Size, ClientRecord::Size)
                       : QByteArray(ClientRecord::Size, ' ');
        FUZZ_CHECK(state.Clients[n].toBytes() == readable(expected));
        checkScrambling(state.Clients[n].Name);
    }

    // Saving a record unchanged, in place, changes no other record and no
    // character of its own; only its control bytes are now blanks.
    if (count > 0) {
        FUZZ_CHECK(ClientFiles::WriteClientRecord(clientFile, 1, state.Clients[1]).ok());
        FUZZ_CHECK(ClientFiles::WriteClientRecord(clientFile, count, state.Clients[count]).ok());
        QByteArray saved = input;
        for (const int n : {1, count})
            saved.replace((n - 1) * ClientRecord::Size, ClientRecord::Size,
                          readable(input.mid((n - 1) * ClientRecord::Size, ClientRecord::Size)));
        FUZZ_CHECK(readAll(clientFile) == saved);

        const ClientRecord before = state.Clients[count];
        state.CurrentClient = count;
        ClearClient(state);
        ClientRecord cleared;
        cleared.TAdmin = before.TAdmin;
        cleared.StoredScore = before.StoredScore;
        FUZZ_CHECK(state.Clients[count] == cleared);
    }

    // A pair record goes after the last whole record of the pair file, over a
    // partial one.
    state.PairFile = folder + QStringLiteral("/CVN.DAT");
    writeAll(state.PairFile, input);
    const ClientRecord& source = state.Clients[1];
    state.PairRec.Name = source.Name;
    state.PairRec.SSN = source.SSN;
    state.PairRec.TodayDate = source.TodayDate;
    state.PairRec.FirstAnswers = source.Answers;
    state.PairRec.SecondAnswers = state.Clients[count > 0 ? count : 1].Answers;
    FUZZ_CHECK(AppendPair(state).ok());
    const QByteArray pairs = readAll(state.PairFile);
    const qsizetype boundary = input.size() / PairRecord::Size * PairRecord::Size;
    FUZZ_CHECK(pairs.size() == boundary + PairRecord::Size);
    FUZZ_CHECK(pairs.left(boundary) == input.left(boundary));
    FUZZ_CHECK(pairs.mid(boundary) == state.PairRec.toBytes());
    return 0;
}
