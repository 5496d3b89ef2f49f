#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
const QByteArray kRestore = "restore\n";
}

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent)
{
    const QByteArray key = QDir(programFolder).canonicalPath().toUtf8();
    m_name = QStringLiteral("corvane-") +
             QString::fromLatin1(
                 QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::notifyRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kRestore);
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // A plain bind on the name, so that of two copies starting together
    // exactly one gets it. (With access options Qt binds elsewhere and
    // renames over the name, taking it from a copy that is running.) The
    // socket's permissions follow the umask, which keeps other users out.
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket file behind, which nobody
        // answers on; a copy that answers is alive and its socket stays.
        // Copies that find the same stale file take turns removing it.
        QLockFile lock(QDir::tempPath() + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
        lock.lock();
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500)) {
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
