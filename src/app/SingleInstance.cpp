#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kRestore = "restore\n";

// A folder only this user can enter: nobody else can put a socket or a lock
// file in it, nor take the name first.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() &&
           ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString SingleInstance::RuntimeFolder()
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(runtime))
        return runtime;
    // Without a runtime folder of the session (a login without systemd), one
    // of our own in the temporary folder, made private before anything goes
    // in; a name taken there by another user is never used.
    const QString own = QDir::tempPath() + QStringLiteral("/corvane-%1").arg(::getuid());
    const QByteArray name = QFile::encodeName(own);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(own) ? own : QString();
}

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent)
{
    const QByteArray key = QDir(programFolder).canonicalPath().toUtf8();
    const QString folder = RuntimeFolder();
    if (!folder.isEmpty())
        m_name = folder + QStringLiteral("/corvane-") +
                 QString::fromLatin1(
                     QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::connectToOwnCopy(QLocalSocket& socket) const
{
    if (m_name.isEmpty())
        return false;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    // Only a copy run by this same user counts: another user's program on
    // the name must not make this one end without a word.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) !=
            0 ||
        peer.uid != ::getuid()) {
        socket.abort();
        return false;
    }
    return true;
}

bool SingleInstance::notifyRunningCopy()
{
    QLocalSocket socket;
    if (!connectToOwnCopy(socket))
        return false;
    socket.write(kRestore);
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    // No private folder for the socket: the program runs without the guard.
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    // A plain bind on the name, so that of two copies starting together
    // exactly one gets it. (With access options Qt binds elsewhere and
    // renames over the name, taking it from a copy that is running.) The
    // folder is this user's alone, which keeps other users out.
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket file behind, which nobody
        // answers on; a copy that answers is alive and its socket stays.
        // Copies that find the same stale file take turns removing it.
        QLockFile lock(m_name + QStringLiteral(".lock"));
        lock.lock();
        QLocalSocket probe;
        if (connectToOwnCopy(probe)) {
            probe.disconnectFromServer();
            return false;
        }
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("restore"))
                    requestRestore();
                socket->deleteLater();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

void SingleInstance::setReady()
{
    m_ready = true;
    if (m_pending) {
        m_pending = false;
        emit restoreRequested();
    }
}

void SingleInstance::requestRestore()
{
    if (m_ready)
        emit restoreRequested();
    else
        m_pending = true;
}
