#include "ClientFiles.h"

#include "core/DataLocation.h"
#include "core/FileModes.h"
#include "core/PlainText.h"
#include "core/TextCodec.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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
    Status opened;
    const int fd = FileModes::OpenNoFollow(path, flags, false, &opened);
    if (fd < 0)
        return opened;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::error(ErrorNumber::PathFileAccess, path);
    }
    return Status::success();
}

// Writes all of bytes at offset through fd; 0 or the errno of the refusal,
// with *done the bytes that got there before it.
int writeAll(int fd, qint64 offset, const QByteArray& bytes, qint64* done)
{
    *done = 0;
    while (*done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + *done, size_t(bytes.size() - *done),
                                   off_t(offset + *done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        *done += n;
    }
    return 0;
}

// Writes bytes at offset and makes them durable: a record once saved must
// survive a power cut or a pulled stick. A write the disk refuses part way
// (a full disk takes what fits in its last block, then stops) is taken back:
// the bytes it covered are put back, the file keeps its old length and a
// file it created goes again. A record is thus on the disk whole or not at
// all, and trying again once there is room never finds half a record before
// its slot.
// An offset of AtEnd writes after the file's last byte.
constexpr qint64 AtEnd = -1;

Status writeAt(const QString& givenPath, qint64 offset, const QByteArray& bytes)
{
    if (Status missing = missingPath(givenPath); !missing)
        return missing;
    const QString path = DataLocation::ExistingPath(givenPath);
    if (QFileInfo(path).isDir())
        return Status::error(ErrorNumber::PathFileAccess, path);
    const QByteArray name = QFile::encodeName(path);
    bool created = false;
    Status opened;
    const int fd = FileModes::OpenNoFollow(path, O_RDWR, true, &opened, &created);
    if (fd < 0)
        return opened;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return Status::fromErrno(err, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::error(ErrorNumber::PathFileAccess, path);
    }
    if (!created)
        FileModes::TightenOpen(fd, QFileInfo(path).absolutePath());
    const qint64 lengthBefore = info.st_size;
    if (offset == AtEnd)
        offset = lengthBefore;
    // What the write covers of the old file, to put back if it fails.
    QByteArray old(int(qBound(qint64(0), lengthBefore - offset, qint64(bytes.size()))), '\0');
    errno = 0;
    if (!old.isEmpty() &&
        ::pread(fd, old.data(), size_t(old.size()), off_t(offset)) != old.size()) {
        const int err = errno ? errno : EIO;
        ::close(fd);
        return Status::fromErrno(err, path);
    }

    qint64 done = 0;
    int err = writeAll(fd, offset, bytes, &done);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err != 0) {
        if (created) {
            ::close(fd);
            ::unlink(name.constData());
            return Status::fromErrno(err, path);
        }
        qint64 restored = 0;
        if (done > 0)
            writeAll(fd, offset, old, &restored);
        if (offset + done > lengthBefore)
            (void)::ftruncate(fd, off_t(lengthBefore));
        ::fsync(fd);
        ::close(fd);
        return Status::fromErrno(err, path);
    }
    if (::close(fd) != 0)
        return Status::fromErrno(errno, path);
    return Status::success();
}

} // namespace

Status ReadClientFile(const QString& path, ClientFileContent* content, int maxRecords)
{
    *content = {};
    if (Status missing = missingPath(path); !missing)
        return missing;
    QFile file;
    if (Status status = openFile(file, path, O_RDONLY, QIODevice::ReadOnly); !status)
        return status;
    const qint64 length = file.size();
    const qint64 wanted = maxRecords < 0 ? length : qint64(maxRecords) * ClientRecord::Size;
    errno = 0;
    const QByteArray bytes = file.read(qMin(length, wanted));
    if (file.error() != QFileDevice::NoError)
        return Status::fromErrno(errno ? errno : EIO, path);
    content->length = qMax(length, qint64(bytes.size()));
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
    // A partial record at the end is the remains of an append the disk cut
    // short: the new record takes its place, as a new client's record does in
    // the client file, so no record is ever padded out with zero bytes.
    const qint64 records = length / PairRecord::Size;
    return writeAt(path, records * PairRecord::Size, record.toBytes());
}

Status WritePairRecordName(const QString& path, int index, const QString& name)
{
    return writeAt(path, qint64(index - 1) * PairRecord::Size,
                   Cp1252::encode(name.leftJustified(25, QLatin1Char(' '), true)));
}

Status AppendToFile(const QString& path, const QByteArray& bytes)
{
    return writeAt(path, AtEnd, bytes);
}

Status ReplaceFile(const QString& path, const QByteArray& bytes, ReplaceOptions options)
{
    if (Status missing = missingPath(path); !missing)
        return missing;
    return ReplaceFileWhole(DataLocation::ExistingPath(path), bytes, options);
}

Status WriteBytesAt(const QString& path, qint64 offset, const QByteArray& bytes)
{
    return writeAt(path, offset, bytes);
}

Status WriteTextFile(const QString& path, const QByteArray& text)
{
    return ReplaceFile(path, text);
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
