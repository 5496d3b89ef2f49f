#include "FileErrors.h"
#include "FileModes.h"

#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString ErrorDescription(int number)
{
    switch (number) {
    case ErrorNumber::InvalidArgument:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrorNumber::Overflow:
        return QStringLiteral("Overflow");
    case ErrorNumber::OutOfMemory:
        return QStringLiteral("Out of memory");
    case ErrorNumber::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case ErrorNumber::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrorNumber::BadFileName:
        return QStringLiteral("Bad file name or number");
    case ErrorNumber::FileNotFound:
        return QStringLiteral("File not found");
    case ErrorNumber::DeviceIO:
        return QStringLiteral("Device I/O error");
    case ErrorNumber::DiskFull:
        return QStringLiteral("Disk full");
    case ErrorNumber::InputPastEndOfFile:
        return QStringLiteral("Input past end of file");
    case ErrorNumber::DeviceUnavailable:
        return QStringLiteral("Device unavailable");
    case ErrorNumber::PermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrorNumber::DiskNotReady:
        return QStringLiteral("Disk not ready");
    case ErrorNumber::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case ErrorNumber::PathNotFound:
        return QStringLiteral("Path not found");
    case ErrorNumber::InvalidFileFormat:
        return QStringLiteral("Invalid file format");
    case ErrorNumber::DbIdTaken:
        return QStringLiteral("ID Number already exists");
    case ErrorNumber::DbCouldNotFindFile:
        return QStringLiteral("Could not find file");
    case ErrorNumber::DbNotAValidPath:
        return QStringLiteral("Not a valid path");
    case ErrorNumber::DbInUse:
        return QStringLiteral("The database is in use by another program");
    case ErrorNumber::DbDamaged:
        return QStringLiteral("The database file is damaged");
    case ErrorNumber::DbCannotOpen:
        return QStringLiteral("Cannot open the file");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

Status Status::error(int number, const QString& detail)
{
    return Status{number, ErrorDescription(number), detail, {}};
}

Status Status::fromErrno(int err, const QString& path)
{
    switch (err) {
    case 0:
        return success();
    case ENOENT: {
        const QString folder = QFileInfo(path).absolutePath();
        return error(QDir(folder).exists() ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound,
                     path);
    }
    case ENOTDIR:
        return error(ErrorNumber::PathNotFound, path);
    case ELOOP: {
        // Opened without following links: a link stands in the file's place.
        struct stat info
        {
        };
        Status status = error(ErrorNumber::PathFileAccess, path);
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
            status.explanation =
                QStringLiteral("%1 is a link to another file, not the file itself. Corvane "
                               "neither reads nor writes client data through a link: replace "
                               "the link with the file.")
                    .arg(path);
        return status;
    }
    case ENAMETOOLONG:
    case EINVAL:
        return error(ErrorNumber::BadFileName, path);
    case EIO:
        return error(ErrorNumber::DeviceIO, path);
    case ENOSPC:
    case EDQUOT:
        return error(ErrorNumber::DiskFull, path);
    case ENODEV:
    case ENXIO:
        return error(ErrorNumber::DeviceUnavailable, path);
    case EACCES:
    case EPERM:
    case EROFS:
        return error(ErrorNumber::PermissionDenied, path);
#ifdef ENOMEDIUM
    case ENOMEDIUM:
        return error(ErrorNumber::DiskNotReady, path);
#endif
    default:
        return error(ErrorNumber::PathFileAccess, path);
    }
}

Status Status::fromSqlite(int resultCode, const QString& path)
{
    // SQLite's primary result codes; an extended code carries its primary
    // code in the low byte.
    enum {
        Perm = 3,
        Busy = 5,
        Locked = 6,
        ReadOnly = 8,
        IoErr = 10,
        Corrupt = 11,
        Full = 13,
        Auth = 23
    };
    switch (resultCode & 0xff) {
    case Busy:
    case Locked:
        return error(ErrorNumber::DbInUse, path);
    case Corrupt:
        return error(ErrorNumber::DbDamaged, path);
    case Full:
        return error(ErrorNumber::DiskFull, path);
    case IoErr:
        return error(ErrorNumber::DeviceIO, path);
    case Perm:
    case ReadOnly:
    case Auth:
        return error(ErrorNumber::PermissionDenied, path);
    default:
        return error(ErrorNumber::DbCannotOpen, path);
    }
}

Status Status::fromPostgres(const QString& sqlState, const QString& server)
{
    const QString cls = sqlState.left(2);
    if (cls == QLatin1String("40") || cls == QLatin1String("55"))
        return error(ErrorNumber::DbInUse, server);
    if (sqlState == QLatin1String("53100"))
        return error(ErrorNumber::DiskFull, server);
    if (cls == QLatin1String("28") || sqlState == QLatin1String("42501"))
        return error(ErrorNumber::PermissionDenied, server);
    if (cls == QLatin1String("XX"))
        return error(ErrorNumber::DbDamaged, server);
    return error(ErrorNumber::DbCannotOpen, server);
}

namespace {

// Writes all of bytes from the file's start through fd; 0 or the errno of
// the refusal.
int writeAllTo(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Writes zeros over every byte of the regular file open as fd and syncs
// them; anything else is left alone.
void overwriteWithZeros(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const QByteArray zeros(64 * 1024, '\0');
    for (off_t done = 0; done < info.st_size;) {
        const size_t n = size_t(std::min<off_t>(zeros.size(), info.st_size - done));
        const ssize_t written = ::pwrite(fd, zeros.constData(), n, done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    ::fsync(fd);
}

} // namespace

Status ReplaceFileWhole(const QString& path, const QByteArray& bytes, ReplaceOptions options)
{
    if (QFileInfo(path).isDir())
        return Status::error(ErrorNumber::PathFileAccess, path);
    // The rename would put the file in the link's place; the link was
    // planted, or made by someone who means the file elsewhere: neither is
    // for this program to undo.
    if (Status link = FileModes::RefuseLink(path); !link)
        return link;
    // Beside the file, so the rename stays on the one disk.
    const QByteArray name = QFile::encodeName(path);
    const mode_t fresh = FileModes::Private(QFileInfo(path).absolutePath());
    // The file keeps the rights it had (a settings file made read-only for
    // other users stays so); a new one is its owner's.
    struct stat info
    {
    };
    mode_t mode = ::lstat(name.constData(), &info) == 0 ? info.st_mode & 07777 : fresh;
    if (options.tighten)
        mode = FileModes::Tightened(mode, QFileInfo(path).absolutePath());
    QByteArray scratch;
    Status opened;
    const int fd = FileModes::CreateScratch(path, mode, &scratch, &opened);
    if (fd < 0)
        return opened;
    int err = writeAllTo(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    // Held open through the rename, so its bytes are overwritten only once
    // the new file is in its place: a refusal before that keeps it whole.
    const int old = options.overwriteOld && err == 0
                        ? ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                        : -1;
    if (err == 0 && ::rename(scratch.constData(), name.constData()) != 0)
        err = errno;
    if (old >= 0) {
        if (err == 0)
            overwriteWithZeros(old);
        ::close(old);
    }
    if (err != 0) {
        ::unlink(scratch.constData());
        return Status::fromErrno(err, path);
    }
    // The rename itself lasts once the folder is on the medium.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Status::success();
}

Status RemoveOverwritten(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Never follow a link planted in the file's place, nor write into a
    // special file.
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        overwriteWithZeros(fd);
        ::close(fd);
    }
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return Status::fromErrno(errno, path);
    return Status::success();
}

QString Status::message() const
{
    if (explained())
        return explanation + QStringLiteral("\r(Error %1: %2)").arg(number).arg(description);
    QString text = QStringLiteral("Error %1:%2").arg(number).arg(description);
    if (!detail.isEmpty())
        text += QLatin1Char('\r') + detail;
    return text;
}
