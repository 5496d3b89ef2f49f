#include "TestJournal.h"

#include "clients/ClientFiles.h"
#include "core/DataLocation.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("CORVANE TEST JOURNAL 1");

QByteArray answerLine(int item, int code)
{
    return "A " + QByteArray::number(item) + ' ' + QByteArray::number(code) + '\n';
}

bool isKnownLanguage(const QString& language)
{
    return language == QLatin1String("English") || language == QLatin1String("Spanish");
}

} // namespace

int JournalContent::answeredCount() const
{
    int count = 0;
    for (int i = 1; i <= 148; ++i)
        count += AnswerCodes[i] != 0;
    return count;
}

int JournalContent::nextItem() const
{
    int last = 0;
    for (int i = 1; i <= 148; ++i) {
        if (AnswerCodes[i] != 0)
            last = i;
    }
    return last + 1;
}

namespace TestJournal {

QString PathFor(const QString& clientFile)
{
    if (clientFile.isNull())
        return {};
    return DataLocation::FilePath(QFileInfo(clientFile).path(), QStringLiteral("\\CVNTEST.JNL"));
}

Status Begin(const QString& path, const JournalContent& content)
{
    QByteArray text = kMagic + '\n';
    text += "FILE " + content.clientFileName.toUtf8() + '\n';
    text += "LANGUAGE " + content.language.toUtf8() + '\n';
    text += "RECORD " + content.record.toBytes().toHex() + '\n';
    for (int i = 1; i <= 148; ++i) {
        if (content.AnswerCodes[i] != 0)
            text += answerLine(i, content.AnswerCodes[i]);
    }
    // In one step: rewriting a journal (a scrambled name) must not lose the
    // answers it held when the disk refuses the new one. The old journal
    // names the client: its bytes must not stay in the disk's free space.
    ReplaceOptions options;
    options.overwriteOld = true;
    options.tighten = true;
    return ClientFiles::ReplaceFile(path, text, options);
}

Status Append(const QString& path, int item, int code)
{
    // Appending to a journal that is gone would start a file without its
    // header, which nobody could take up again.
    if (!QFileInfo::exists(path))
        return Status::error(ErrorNumber::FileNotFound, path);
    // A line cut short by a full disk would run into the next one; the
    // append is whole or not at all.
    return ClientFiles::AppendToFile(path, answerLine(item, code));
}

Status Remove(const QString& path)
{
    if (path.isNull() || !QFileInfo::exists(path))
        return Status::success();
    // The journal names the client and holds the answers: they must not stay
    // readable in the disk's free space once it is gone.
    return RemoveOverwritten(path);
}

ReadResult Read(const QString& path, JournalContent* content, QString* problem)
{
    *content = {};
    problem->clear();
    if (path.isNull() || !QFileInfo::exists(path))
        return ReadResult::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = Status::fromErrno(EACCES, path).message();
        return ReadResult::Damaged;
    }
    // A journal holds one header and at most a few hundred short lines; a
    // larger file is not one.
    if (file.size() > 64 * 1024) {
        *problem = QStringLiteral("The file is too large to be a test journal.");
        return ReadResult::Damaged;
    }
    QByteArray bytes = file.readAll();
    const int lastEnd = bytes.lastIndexOf('\n');
    bytes.truncate(lastEnd + 1);
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // the empty piece after the last line end

    auto damaged = [&](const QString& what) {
        *problem = what;
        *content = {};
        return ReadResult::Damaged;
    };
    if (lines.size() < 4 || lines[0] != kMagic)
        return damaged(QStringLiteral("The file does not start as a test journal does."));
    if (!lines[1].startsWith("FILE ") || !lines[2].startsWith("LANGUAGE ") ||
        !lines[3].startsWith("RECORD "))
        return damaged(QStringLiteral("The journal's header is incomplete."));
    content->clientFileName = QString::fromUtf8(lines[1].mid(5));
    content->language = QString::fromUtf8(lines[2].mid(9));
    if (content->clientFileName.isEmpty())
        return damaged(QStringLiteral("The journal names no client file."));
    if (!isKnownLanguage(content->language))
        return damaged(QStringLiteral("The journal names an unknown language."));
    const QByteArray hex = lines[3].mid(7);
    const QByteArray record = QByteArray::fromHex(hex);
    if (hex.size() != 2 * ClientRecord::Size || record.toHex() != hex.toLower())
        return damaged(QStringLiteral("The journal's client record is damaged."));
    content->record = ClientRecord::fromBytes(record);

    int last = 0;
    for (int n = 4; n < lines.size(); ++n) {
        const QList<QByteArray> parts = lines[n].split(' ');
        bool itemOk = false;
        bool codeOk = false;
        const int item = parts.size() == 3 ? parts[1].toInt(&itemOk) : 0;
        const int code = parts.size() == 3 ? parts[2].toInt(&codeOk) : 0;
        if (parts.size() != 3 || parts[0] != "A" || !itemOk || !codeOk || item < 1 || item > 148 ||
            code < 1 || code > 5)
            return damaged(QStringLiteral("Line %1 of the journal is not an answer.").arg(n + 1));
        // Answers come in item order; going back only repeats earlier items.
        if (item > last + 1)
            return damaged(
                QStringLiteral("The journal skips from item %1 to item %2.").arg(last).arg(item));
        last = qMax(last, item);
        content->AnswerCodes[item] = code;
    }
    return ReadResult::Usable;
}

} // namespace TestJournal
