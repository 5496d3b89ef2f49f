/*
 * Mounts a tmpfs of a fixed size under a temporary folder and gives a test ways to exhaust it or
 * freeze it. fill() writes a filler file until the file system refuses, the remount calls switch
 * the mount between read-only and writable, and snapshot() records the other files so two states
 * of the disk can be compared. When the mount is not possible, the constructor stores a reason
 * instead. The destructor unmounts only when the mount succeeded.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char kFiller[] = "filler.bin";
}

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("disk"))) {
        m_reason = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    // With the default 64 * 1024 bytes the option string is "size=65536,mode=0777"; mode 0777
    // opens the mount's root folder to every user.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_reason = QStringLiteral("cannot mount a tmpfs here (%1); the full and read-only disk "
                                  "cases need root or CAP_SYS_ADMIN")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Detached, so a file a failed test left open cannot keep the mount.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    const int fd = ::open(QFile::encodeName(file(QLatin1String(kFiller))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    // Big blocks first, then single bytes, so not one byte is left over.
    for (qint64 size : {qint64(4096), qint64(1)}) {
        // Each pass writes until write() returns 0 or fails, and EINTR retries. A 4096-byte write
        // can be refused while smaller writes still fit, so the one-byte pass takes up whatever
        // room is left.
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
        }
    }
    // errno still holds the error of the last refused write, so the result is true only when that
    // refusal was ENOSPC.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void SmallDisk::unfill()
{
    QFile::remove(file(QLatin1String(kFiller)));
}

bool SmallDisk::remountReadOnly()
{
    ::sync();
    return ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool SmallDisk::remountWritable()
{
    return ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr,
                   MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

void SmallDisk::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    // As the program makes such files (see TestFolder::writeFile).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray SmallDisk::readFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty, so in a snapshot it compares equal to an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> SmallDisk::snapshot() const
{
    QMap<QString, QByteArray> files;
    const QStringList names =
        QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name != QLatin1String(kFiller))
            files.insert(name, readFile(file(name)));
    }
    return files;
}
