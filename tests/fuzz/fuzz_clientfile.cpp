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

// Names typed on the entry screen: blanks and printable single-byte
// characters whose scrambled code stays in the code page.
bool scramblable(const QString& text)
{
    for (QChar c : text) {
        const int code = Cp1252::code(c);
        if (c != QLatin1Char(' ') && (code < 33 || code > 248))
            return false;
    }
    return true;
}

void checkScrambling(const QString& name)
{
    if (!scramblable(name))
        return;
    QString text = name;
    EncryptText(text, 0);
    FUZZ_CHECK(text.size() == name.size());
    for (int i = 0; i < name.size(); ++i)
        FUZZ_CHECK((text[i] == QLatin1Char(' ')) == (name[i] == QLatin1Char(' ')));
    EncryptText(text, 1);
    FUZZ_CHECK(text == name);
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
                   input.mid(n * ClientRecord::Size, ClientRecord::Size));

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
        FUZZ_CHECK(state.Clients[n].toBytes() == expected);
        checkScrambling(state.Clients[n].Name);
    }

    // Saving a record unchanged, in place, leaves the file byte for byte.
    if (count > 0) {
        FUZZ_CHECK(ClientFiles::WriteClientRecord(clientFile, 1, state.Clients[1]).ok());
        FUZZ_CHECK(ClientFiles::WriteClientRecord(clientFile, count, state.Clients[count]).ok());
        FUZZ_CHECK(readAll(clientFile) == input);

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
