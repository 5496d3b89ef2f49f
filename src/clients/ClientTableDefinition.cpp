#include "ClientTableDefinition.h"

#include <QStringList>

QStringList ClientTableCreateStatements(ClientEngine engine)
{
    const bool server = engine == ClientEngine::Server;
    QStringList columns;
    if (server)
        columns << QStringLiteral("rowid BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    for (const ClientTableColumn& column : ClientTableColumns)
        columns << QStringLiteral("%1 %2(%3)")
                       .arg(QLatin1String(column.name),
                            server ? QStringLiteral("VARCHAR") : QStringLiteral("TEXT"))
                       .arg(column.width);
    const QString ifMissing = server ? QStringLiteral("IF NOT EXISTS ") : QString();
    QStringList statements{
        QStringLiteral("CREATE TABLE %1ClientTable (%2)").arg(ifMissing, columns.join(", ")),
        QStringLiteral("CREATE INDEX %1ClientTableSSN ON ClientTable (SSN)").arg(ifMissing)};
    // The ID check compares IDs without their blanks: on a server shared by
    // many sites that must not read every row. With rowid in it, "the first
    // row with this ID" is the index's first entry.
    if (!server)
        return statements;
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ClientTableTrimmedSSN ON "
                                 "ClientTable (btrim(SSN), rowid)");
    // Counting a large table on a server reads all of it, at every start and
    // every return to the main menu: the server keeps the count instead, in
    // step with every add and delete of any workstation.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS ClientTableCount (n BIGINT NOT NULL)")
               << QStringLiteral(
                      "CREATE OR REPLACE FUNCTION ClientTableCounted() RETURNS trigger "
                      "LANGUAGE plpgsql AS $$ BEGIN "
                      "IF TG_OP = 'INSERT' THEN "
                      "UPDATE ClientTableCount SET n = n + (SELECT count(*) FROM added); "
                      "ELSIF TG_OP = 'DELETE' THEN "
                      "UPDATE ClientTableCount SET n = n - (SELECT count(*) FROM removed); "
                      "ELSE UPDATE ClientTableCount SET n = 0; END IF; "
                      "RETURN NULL; END $$");
    const char* const triggers[][2] = {
        {"Added", "INSERT ON ClientTable REFERENCING NEW TABLE AS added"},
        {"Removed", "DELETE ON ClientTable REFERENCING OLD TABLE AS removed"},
        {"Emptied", "TRUNCATE ON ClientTable"}};
    for (const auto& [name, event] : triggers) {
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ClientTable%1 ON ClientTable")
                          .arg(QLatin1String(name))
                   << QStringLiteral("CREATE TRIGGER ClientTable%1 AFTER %2 FOR EACH STATEMENT "
                                     "EXECUTE FUNCTION ClientTableCounted()")
                          .arg(QLatin1String(name), QLatin1String(event));
    }
    // The triggers hold the table against changes until commit, so the
    // count taken here misses nothing.
    statements << QStringLiteral("DELETE FROM ClientTableCount")
               << QStringLiteral(
                      "INSERT INTO ClientTableCount (n) SELECT count(*) FROM ClientTable");
    return statements;
}

QString ClientTableColumnList()
{
    QStringList names;
    for (const ClientTableColumn& column : ClientTableColumns)
        names << QLatin1String(column.name);
    return names.join(QStringLiteral(", "));
}
