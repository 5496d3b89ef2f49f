#include "FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileModes {

mode_t Umask()
{
    // umask() can only be read by setting it, which would race with other
    // threads creating files; the kernel shows it here since Linux 4.7.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return mode_t(value) & 0777;
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

mode_t Private(const QString& folder)
{
    // Set as it is, whatever the umask: a umask of 022 would leave the
    // group of a shared folder unable to add a client to the file.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
               &info) == 0 &&
        S_ISDIR(info.st_mode) && (info.st_mode & S_ISGID))
        mode |= S_IRGRP | S_IWGRP;
    return mode;
}

mode_t Ordinary()
{
    return 0666 & ~Umask();
}

namespace {

bool groupFolder(const QString& folder)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                  &info) == 0 &&
           S_ISDIR(info.st_mode) && (info.st_mode & S_ISGID);
}

} // namespace

mode_t Tightened(mode_t mode, const QString& folder)
{
    return mode & ~mode_t(groupFolder(folder) ? S_IRWXO : S_IRWXG | S_IRWXO);
}

void TightenOpen(int fd, const QString& folder, bool* tightened)
{
    if (tightened)
        *tightened = false;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const mode_t mode = info.st_mode & 07777;
    const mode_t tight = Tightened(mode, folder);
    if (tight != mode && ::fchmod(fd, tight) == 0 && tightened)
        *tightened = true;
}

bool IsLoose(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const mode_t mode = info.st_mode & 07777;
    return Tightened(mode, QFileInfo(path).absolutePath()) != mode;
}

Status MakePrivate(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (::chmod(QFile::encodeName(path).constData(), Private(folder)) != 0)
        return Status::fromErrno(errno, path);
    return Status::success();
}

int OpenNoFollow(const QString& path, int flags, bool create, Status* status, bool* created)
{
    if (created)
        *created = false;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // O_EXCL refuses a link, even one pointing nowhere, where the new
        // file should be.
        const mode_t mode = Private(QFileInfo(path).absolutePath());
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            (void)::fchmod(fd, mode);
            if (created)
                *created = true;
        }
    }
    if (fd < 0) {
        *status = Status::fromErrno(errno, path);
        return -1;
    }
    *status = Status::success();
    return fd;
}

int CreateScratch(const QString& path, mode_t mode, QByteArray* scratch, Status* status)
{
    *scratch = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp opens with O_CREAT | O_EXCL under a name it draws afresh.
    const int fd = ::mkostemp(scratch->data(), O_CLOEXEC);
    if (fd < 0) {
        *status = Status::fromErrno(errno, path);
        return -1;
    }
    (void)::fchmod(fd, mode);
    *status = Status::success();
    return fd;
}

Status RefuseLink(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return Status::fromErrno(ELOOP, path);
    return Status::success();
}

} // namespace FileModes
