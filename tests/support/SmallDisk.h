#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A small tmpfs of its own, so a test can fill a disk to the last byte or
// make it read-only for real (root writes through permission bits, not
// through a read-only mount). Mounting needs the right to mount: where it is
// missing, isMounted() is false and skipReason() says why. The mount goes
// away with the object, whatever the test did.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    QString path() const { return m_dir.path() + QStringLiteral("/disk"); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

    // Writes a filler file until the system refuses another byte. Files
    // already there keep the slack in their last block, as on a real disk.
    bool fill();
    // Deletes the filler again.
    void unfill();
    bool remountReadOnly();
    bool remountWritable();

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // path's folder listing with each file's bytes, the filler left out: two
    // snapshots are equal when nothing on the disk changed.
    QMap<QString, QByteArray> snapshot() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};
