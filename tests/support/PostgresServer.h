#pragma once

#include "clients/ClientDatabase.h"

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of its own for a test: a fresh cluster in a temporary
// folder, listening on a free port of 127.0.0.1 only, with one database and
// a user that needs no password. Stopped and removed on destruction.
class PostgresServer
{
public:
    PostgresServer() = default;
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Whether the server programs (initdb, pg_ctl) are installed.
    static bool available();
    // Creates the cluster and starts the server, waiting until it accepts
    // connections. On failure *why says what went wrong.
    bool start(QString* why);
    bool stop();
    // Starts the stopped server again on the same port and data.
    bool restart();
    bool isRunning() const { return m_running; }

    // The server's database, as the settings would name it.
    ClientServer server() const;
    // Empties "ClientTable", if it exists, by dropping it.
    bool dropClientTable() const;
    // Runs one statement on the server's database as its owner, past
    // everything the program would check (a trigger, a planted row).
    bool execute(const QString& statement) const;
    // Runs statements, in order, on a connection of its own (not the
    // program's), stopping at the first that fails.
    bool exec(const QStringList& statements) const;

    // What the server has written to its log so far.
    QString readLog() const;

private:
    bool run(const QString& program, const QStringList& arguments, QString* output) const;

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_data;
    int m_port = 0;
    bool m_running = false;
};
