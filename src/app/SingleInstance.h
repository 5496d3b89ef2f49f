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
    // Starts listening; returns false when the socket cannot be set up (the
    // program then runs without the guard).
    bool listen();

    QString serverName() const { return m_name; }

signals:
    void restoreRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
