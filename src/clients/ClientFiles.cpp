#include "ClientFiles.h"

#include "core/DataLocation.h"
#include "core/PlainText.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ClientFiles {

namespace {

Status missingPath(const QString& path)
{
    return path.isNull() ? Status::error(ErrorNumber::DiskNotReady) : Status();
}

// Opens path through the system call, so a failure carries its own errno
// (Qt's open may overwrite it on the way back). The name is matched without
// regard to letter case at every open: the disk may have been exchanged
// for one written elsewhere since the name was last looked up.
Status openFile(QFile& file, const QString& givenPath, int flags, QIODevice::OpenMode mode)
{
    const QString path = DataLocation::ExistingPath(givenPath);
    if (QFileInfo(path).isDir())
        return Status::error(ErrorNumber::PathFileAccess, path);
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return Status::fromErrno(errno, path);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::error(ErrorNumber::PathFileAccess, path);
    }
    return Status::success();
}

// Writes bytes at offset and makes them durable: a record once saved must
// survive a power cut or a pulled stick.
Status writeAt(const QString& path, qint64 offset, const QByteArray& bytes)
{
    if (Status missing = missingPath(path); !missing)
        return missing;
    QFile file;
    if (Status status = openFile(file, path, O_RDWR | O_CREAT, QIODevice::ReadWrite); !status)
        return status;
    errno = 0;
    if (!file.seek(offset) || file.write(bytes) != bytes.size() || !file.flush())
        return Status::fromErrno(errno ? errno : EIO, path);
    if (::fsync(file.handle()) != 0)
        return Status::fromErrno(errno, path);
    return Status::success();
}

} // namespace

Status ReadClientFile(const QString& path, ClientFileContent* content)
{
    *content = {};
    if (Status missing = missingPath(path); !missing)
        return missing;
    QFile file;
    if (Status status = openFile(file, path, O_RDONLY, QIODevice::ReadOnly); !status)
        return status;
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::fromErrno(errno ? errno : EIO, path);
    content->length = bytes.size();
    const qint64 whole = bytes.size() / ClientRecord::Size;
    content->records.reserve(whole);
    for (qint64 n = 0; n < whole; ++n)
        content->records.append(
            ClientRecord::fromBytes(bytes.mid(n * ClientRecord::Size, ClientRecord::Size)));
    return Status::success();
}

Status WriteClientRecord(const QString& path, int index, const ClientRecord& record)
{
    return writeAt(path, qint64(index - 1) * ClientRecord::Size, record.toBytes());
}

Status AppendPairRecord(const QString& path, const PairRecord& record)
{
    if (Status missing = missingPath(path); !missing)
        return missing;
    const qint64 length = QFileInfo(DataLocation::ExistingPath(path)).size();
    const qint64 records = (length + PairRecord::Size - 1) / PairRecord::Size;
    return writeAt(path, records * PairRecord::Size, record.toBytes());
}

Status WritePairRecordName(const QString& path, int index, const QString& name)
{
    return writeAt(path, qint64(index - 1) * PairRecord::Size,
                   Cp1252::encode(name.leftJustified(25, QLatin1Char(' '), true)));
}

Status WriteTextFile(const QString& path, const QByteArray& text)
{
    if (Status missing = missingPath(path); !missing)
        return missing;
    QFile file;
    if (Status status = openFile(file, path, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly);
        !status)
        return status;
    errno = 0;
    if (file.write(text) != text.size() || !file.flush())
        return Status::fromErrno(errno ? errno : EIO, path);
    return Status::success();
}

Status ReadFirstLine(const QString& path, QString* line)
{
    line->clear();
    if (Status missing = missingPath(path); !missing)
        return missing;
    QFile file;
    if (Status status = openFile(file, path, O_RDONLY, QIODevice::ReadOnly); !status)
        return status;
    *line = SplitLines(DecodeTextFile(file.read(4096))).value(0);
    return Status::success();
}

} // namespace ClientFiles
