#include "TestFolder.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket file a crashed copy leaves behind: bound, never listened on.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= int(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    qstrcpy(address.sun_path, name.constData());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void restoreWaitsUntilStartUpIsDone()
    {
        TestFolder folder;
        SingleInstance first(folder.path());
        QVERIFY(!first.notifyRunningCopy());
        QVERIFY(first.listen());
        QSignalSpy restored(&first, &SingleInstance::restoreRequested);

        // A second start while the splash is up.
        SingleInstance second(folder.path());
        QVERIFY(second.notifyRunningCopy());
        QTRY_VERIFY(first.restorePending());
        QCOMPARE(restored.count(), 0);

        first.setReady();
        QCOMPARE(restored.count(), 1);
        QVERIFY(!first.restorePending());

        // Once running, a request is served when it arrives.
        SingleInstance third(folder.path());
        QVERIFY(third.notifyRunningCopy());
        QTRY_COMPARE(restored.count(), 2);
    }

    void loserOfAStartRaceLeavesTheWinnersSocket()
    {
        TestFolder folder;
        SingleInstance winner(folder.path());
        QVERIFY(winner.listen());
        winner.setReady();
        QSignalSpy restored(&winner, &SingleInstance::restoreRequested);

        // The loser checked before the winner listened; its listen fails.
        SingleInstance loser(folder.path());
        QVERIFY(!loser.listen());

        SingleInstance later(folder.path());
        QVERIFY(later.notifyRunningCopy());
        QTRY_COMPARE(restored.count(), 1);
    }

    void staleSocketOfACrashedCopyIsTakenOver()
    {
        TestFolder folder;
        SingleInstance copy(folder.path());
        const QString path = QDir::tempPath() + QLatin1Char('/') + copy.serverName();
        QLocalServer::removeServer(copy.serverName());
        if (!leaveStaleSocket(path))
            QSKIP("cannot leave a socket file behind here");
        QVERIFY(QFileInfo::exists(path));

        QVERIFY(!copy.notifyRunningCopy());
        QVERIFY(copy.listen());
        copy.setReady();
        QSignalSpy restored(&copy, &SingleInstance::restoreRequested);
        SingleInstance later(folder.path());
        QVERIFY(later.notifyRunningCopy());
        QTRY_COMPARE(restored.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
