#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per program folder. The first copy listens on a local
// socket named after its folder; a later copy asks it to bring its window
// back and then ends without touching any file.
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

    QString serverName() const { return m_name; }

signals:
    void restoreRequested();

private:
    void requestRestore();

    QString m_name;
    QLocalServer* m_server = nullptr;
    bool m_ready = false;
    bool m_pending = false;
};
