#pragma once

#include <QString>

// A PostgreSQL database that holds "ClientTable" for several workstations,
// as the settings file's [Database] section names it. The password is never
// part of it: the server's client library takes it from ~/.pgpass or
// PGPASSWORD.
struct ClientServer
{
    QString host;
    int port = 5432;
    QString name;
    QString user;
    QString sslMode; // libpq's sslmode; empty: its default
    // A setting that does not say what it should (a Port that is no port
    // number), in words naming it: the server is then not reached at all,
    // rather than some other one.
    QString settingProblem;

    // "host:port/name", as messages name the server.
    QString label() const;
};
