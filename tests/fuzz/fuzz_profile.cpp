// Feeds arbitrary bytes to the settings file: whatever a hand edit or a
// broken write may leave must read by the rules, and a write must change
// its own key and nothing else.

#include "FuzzFolder.h"
#include "core/Settings.h"
#include "core/TextCodec.h"

#include <QFile>

#include <cstdint>

namespace {

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// A folder name picked by the input: 1 to 60 characters that the reading
// rules keep as they are (no blanks, no quotes).
QString valueFor(const QByteArray& input)
{
    static const char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/\\:._-";
    const size_t hash = qHash(input);
    QString value;
    const int length = 1 + int(hash % 60);
    for (int i = 0; i < length; ++i)
        value += QLatin1Char(
            kAlphabet[((hash >> (i % 32)) ^ (size_t(i) * 7)) % (sizeof(kAlphabet) - 1)]);
    return value;
}

struct Snapshot
{
    QString filePath, netPath, sndPath, systemDb, secretCode;
    bool numLock = false, printDos = false;

    static Snapshot of(const Settings& settings)
    {
        Snapshot s;
        s.filePath = settings.GetINIFilePath();
        s.netPath = settings.GetININetPath();
        s.sndPath = settings.GetINISndPath();
        s.numLock = settings.ReadNumLock();
        s.printDos = settings.ReadPrintDOS();
        s.secretCode = settings.SecretCode();
        s.systemDb = ProfileFile(settings.path())
                         .readString(QStringLiteral("Options"), QStringLiteral("SystemDB"), {});
        return s;
    }
};

// Lines with their endings, so that the comparison is byte for byte.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        lines << bytes.mid(start, end - start);
        start = end;
    }
    return lines;
}

// Whichever way the file is decoded, UTF-8 or Windows-1252: key names are
// trimmed of whatever Unicode calls white space.
bool isFilePathLine(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    const QByteArray name = line.left(equals);
    for (const QString& decoded : {QString::fromUtf8(name), Cp1252::decode(name)}) {
        if (decoded.trimmed().compare(QLatin1String("filepath"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A write replaces the key's line or adds it (after its new section header);
// every other line stays as it was, but for an unterminated last line that
// gains an ending because a line now follows it.
void checkOnlyKeyLineChanged(const QByteArray& before, const QByteArray& after,
                             const QByteArray& written)
{
    const QList<QByteArray> a = linesOf(before);
    const QList<QByteArray> b = linesOf(after);
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const qsizetype removed = a.size() - prefix - suffix;
    const qsizetype added = b.size() - prefix - suffix;
    FUZZ_CHECK(removed <= 1);
    FUZZ_CHECK(added >= 1 && added <= 3);
    bool found = false;
    for (qsizetype i = prefix; i < prefix + added; ++i)
        found = found || b[i].startsWith(written);
    FUZZ_CHECK(found);
    if (removed == 1) {
        const QByteArray& old = a[prefix];
        FUZZ_CHECK(isFilePathLine(old) || (!old.endsWith('\n') && b[prefix].startsWith(old)));
    }
}

void checkPathRules(const QString& value)
{
    FUZZ_CHECK(!value.startsWith(QLatin1Char(' ')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Settings settings(FuzzFolder());
    writeAll(settings.path(), input);

    const Snapshot before = Snapshot::of(settings);
    checkPathRules(before.filePath);
    checkPathRules(before.netPath);
    checkPathRules(before.sndPath);
    FUZZ_CHECK(before.systemDb.size() <= 255);
    const ProfileFile& file = settings.file();
    FUZZ_CHECK(
        file.readString(QStringLiteral("Path"), QStringLiteral("FilePath"), QStringLiteral("x"), 1)
            .isEmpty());
    // Names taken from the input itself: nothing to check but that it reads.
    const QList<QByteArray> lines = input.left(200).split('\n');
    file.readString(QString::fromLatin1(lines.first()), QString::fromLatin1(lines.last()), {});

    const QString value = valueFor(input);
    FUZZ_CHECK(settings.WriteINIFilePath(value).ok());
    QFile written(settings.path());
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    checkOnlyKeyLineChanged(input, written.readAll(), "FilePath=" + value.toLatin1());
    FUZZ_CHECK(file.readString(QStringLiteral("path"), QStringLiteral("FILEPATH"), {}) == value);
    Snapshot after = Snapshot::of(settings);
    FUZZ_CHECK(after.filePath == value);
    after.filePath = before.filePath;
    FUZZ_CHECK(after.netPath == before.netPath && after.sndPath == before.sndPath);
    FUZZ_CHECK(after.numLock == before.numLock && after.printDos == before.printDos);
    FUZZ_CHECK(after.systemDb == before.systemDb && after.secretCode == before.secretCode);

    FUZZ_CHECK(settings.WriteNumLock(!before.numLock).ok());
    FUZZ_CHECK(settings.ReadNumLock() == !before.numLock);
    FUZZ_CHECK(settings.ReadPrintDOS() == before.printDos);
    FUZZ_CHECK(settings.GetINIFilePath() == value);
    FUZZ_CHECK(settings.GetININetPath() == before.netPath);
    return 0;
}
