#include "FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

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
    struct stat info {};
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

Status MakePrivate(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (::chmod(QFile::encodeName(path).constData(), Private(folder)) != 0)
        return Status::fromErrno(errno, path);
    return Status::success();
}

} // namespace FileModes
