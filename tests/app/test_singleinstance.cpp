/*
 * Tests SingleInstance, which lets a second start of the program reach the running copy over a
 * local socket whose name is built from the program folder. A starting copy first calls
 * notifyRunningCopy; if no copy answers it calls listen, and when its own start-up is done it
 * calls setReady. Requests that arrive before setReady are held as a pending restore and emitted
 * as restoreRequested by setReady; after that each request is emitted when it arrives. POSIX
 * sockets, chmod and fork are used to make stale socket files, shared runtime folders and
 * listeners of another user.
 */
#include "TestFolder.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The socket file a crashed copy leaves behind: bound, never listened on.
bool leaveStaleSocket(const QString& path)
{
    // Binds a socket at path and closes it without listen, so the file stays on disk but
    // connections to it are refused, as after a crash.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path must also hold the terminating zero, so a name that would fill it is refused rather
    // than cut short.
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
        // Nothing listens yet, so the first copy finds no running copy and takes the name.
        QVERIFY(!first.notifyRunningCopy());
        QVERIFY(first.listen());
        QSignalSpy restored(&first, &SingleInstance::restoreRequested);

        // A second start while the splash is up.
        SingleInstance second(folder.path());
        QVERIFY(second.notifyRunningCopy());
        // The request arrives through the event loop, so QTRY waits for it; before setReady it is
        // held, not emitted.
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
        // listen fails while the winner holds the name, and the later notify reaching the winner
        // shows that the loser did not remove the winner's socket.
        QVERIFY(!loser.listen());

        SingleInstance later(folder.path());
        QVERIFY(later.notifyRunningCopy());
        QTRY_COMPARE(restored.count(), 1);
    }

    void staleSocketOfACrashedCopyIsTakenOver()
    {
        TestFolder folder;
        SingleInstance copy(folder.path());
        const QString path = copy.serverName();
        // Clears a socket left at this name by an earlier run so the stale one can be bound there.
        QLocalServer::removeServer(copy.serverName());
        if (!leaveStaleSocket(path))
            QSKIP("cannot leave a socket file behind here");
        QVERIFY(QFileInfo::exists(path));

        // Connecting to the stale file fails, so no running copy is found and listen takes the
        // name over.
        QVERIFY(!copy.notifyRunningCopy());
        QVERIFY(copy.listen());
        copy.setReady();
        QSignalSpy restored(&copy, &SingleInstance::restoreRequested);
        SingleInstance later(folder.path());
        QVERIFY(later.notifyRunningCopy());
        QTRY_COMPARE(restored.count(), 1);
    }

    // The socket lives in the session's runtime folder when that folder is
    // the user's alone; one that others may enter is not used.
    void socketIsInAPrivateFolder()
    {
        TestFolder folder;
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner));
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // The name is read once while the runtime folder is 0700, then again after chmod 0777
        // opens it to others.
        const QString inRuntime = SingleInstance(folder.path()).serverName();
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0777) == 0);
        const QString shared = SingleInstance(folder.path()).serverName();
        qputenv("XDG_RUNTIME_DIR", saved);

        QCOMPARE(QFileInfo(inRuntime).path(), runtime.path());
        QVERIFY(!shared.isEmpty());
        // Instead of the open runtime folder, the name lies in a folder owned by this user with no
        // group or other permission bits set.
        QVERIFY(!shared.startsWith(runtime.path()));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(QFileInfo(shared).path()).constData(), &info) == 0);
        QCOMPARE(info.st_uid, ::getuid());
        QCOMPARE(info.st_mode & 077, 0u);
    }

    // Another user's program answering on the name is no running copy: this
    // copy neither ends nor leaves it the name.
    void anotherUsersListenerIsNoRunningCopy()
    {
        // Switching to another user id needs root, so elsewhere the test is skipped.
        if (::getuid() != 0)
            QSKIP("needs root to run a listener as another user");
        TestFolder folder;
        QTemporaryDir runtime;
        QTemporaryDir open;
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(open.path()).constData(), 0777) == 0);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        SingleInstance copy(folder.path());
        qputenv("XDG_RUNTIME_DIR", saved);

        // A listener of user 65534, moved onto the copy's name.
        const QByteArray planted = QFile::encodeName(open.path() + QStringLiteral("/s"));
        // ready tells the parent the child is listening; hold keeps the child alive until the
        // parent closes its write end, which ends the child's read.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        int hold[2];
        QVERIFY(::pipe(hold) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, planted.constData(), sizeof address.sun_path);
            // The child binds in the world-writable folder because once it is user 65534 it cannot
            // create a file in the 0700 runtime folder.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0 ||
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            char c;
            (void)!::read(hold[0], &c, 1); // until the test ends
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char c = 0;
        const bool listening = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        // rename moves the listening socket file onto the copy's name; the child goes on listening
        // on it.
        const bool moved = listening && ::rename(planted.constData(),
                                                 QFile::encodeName(copy.serverName()).constData()) ==
                                            0;
        // Both calls happen before the child is released, so the foreign listener is still
        // answering: notify must not take it for a running copy, and listen must still succeed.
        const bool notified = copy.notifyRunningCopy();
        const bool listened = copy.listen();
        ::close(hold[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(listening && moved);
        QVERIFY(!notified);
        QVERIFY(listened);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
