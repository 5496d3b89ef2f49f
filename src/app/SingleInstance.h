#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One running copy per program folder and user. The first copy listens on
// a local socket named after its folder, in the user's runtime folder
// (XDG_RUNTIME_DIR, which only that user can enter); a later copy asks it
// to bring its window back and then ends without touching any file. A
// socket whose listener runs as another user is never taken for a copy.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy is running; that copy has been asked to
    // restore its window.
    bool notifyRunningCopy();
    // Starts listening. Returns false when another copy answers on the
    // socket (it started at the same instant and won; its socket is left
    // alone) or when the socket cannot be set up (the program then runs
    // without the guard). Only a socket nobody answers on is removed.
    bool listen();

    // Restore requests that arrive before the main window is first shown
    // (while start-up runs) are held, and delivered once when it is ready.
    void setReady();
    // A request arrived and is held until setReady().
    bool restorePending() const { return m_pending; }

    // The socket's path; empty when no private folder could be found (the
    // program then runs without the guard).
    QString serverName() const { return m_name; }

    // XDG_RUNTIME_DIR when it is this user's alone (mode 0700), otherwise a
    // folder of the user's own made so in the temporary folder; empty when
    // neither can be had.
    static QString RuntimeFolder();

signals:
    void restoreRequested();

private:
    void requestRestore();
    // Connects to the socket and checks that the copy answering runs as
    // this user.
    bool connectToOwnCopy(QLocalSocket& socket) const;

    QString m_name;
    QLocalServer* m_server = nullptr;
    bool m_ready = false;
    bool m_pending = false;
};
