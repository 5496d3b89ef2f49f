#pragma once

#include <QString>
#include <QStringList>

// The columns of "ClientTable", in order, with their widths in characters.
// Both the database file and the database server build the table from this
// one list, so the two never drift apart.
struct ClientTableColumn
{
    const char* name;
    int width;
};

inline constexpr ClientTableColumn ClientTableColumns[] = {
    {"Name", 25},     {"SSN", 11},          {"Age", 2},        {"GENDER", 1}, {"Race", 1},
    {"Education", 2}, {"MaritalStatus", 1}, {"TodayDate", 10}, {"TAdmin", 1}, {"Answers", 148},
};

enum class ClientEngine {
    File,   // SQLite: stored order is the built-in rowid
    Server, // PostgreSQL: an identity column named rowid stands in for it
};

// The statements that create "ClientTable" and its indexes when they are
// missing (the file's statements assume an empty file). The server's add,
// also to a table made without them, an index on the ID without its blanks
// and "ClientTableCount", the row count kept up to date by triggers.
QStringList ClientTableCreateStatements(ClientEngine engine);
// "Name, SSN, ..." in table order.
QString ClientTableColumnList();
