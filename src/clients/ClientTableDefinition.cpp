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
    // Workstations may log in as users of their own, with rights on
    // "ClientTable" only: the count is kept, and read, by functions that run
    // with the rights of the table's creator. Their search path holds only
    // the system's own schema (and the session's temporary one, last, where
    // no function is ever looked up), so no user can slip an object of the
    // same name in front of them; the count table is named through its
    // schema, the one "ClientTable" is in.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS ClientTableCount (n BIGINT NOT NULL)")
               << QStringLiteral(
                      "CREATE OR REPLACE FUNCTION ClientTableCounted() RETURNS trigger "
                      "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp "
                      "AS $$ DECLARE change bigint := 0; BEGIN "
                      "IF TG_OP = 'INSERT' THEN SELECT count(*) INTO change FROM added; "
                      "ELSIF TG_OP = 'DELETE' THEN SELECT -count(*) INTO change FROM removed; "
                      "END IF; "
                      "EXECUTE format('UPDATE %I.clienttablecount SET n = CASE WHEN $1 THEN 0 "
                      "ELSE n + $2 END', TG_TABLE_SCHEMA) USING TG_OP = 'TRUNCATE', change; "
                      "RETURN NULL; END $$")
               // Nobody else may hang it on a table of theirs and so reach
               // the count; the triggers below fire it whoever adds.
               << QStringLiteral("REVOKE EXECUTE ON FUNCTION ClientTableCounted() FROM PUBLIC")
               // NULL for a caller who could not count the table itself. Made
               // through format() to name the tables through the schema they
               // are created in.
               << QStringLiteral("DO $do$ BEGIN EXECUTE format($f$"
                                 "CREATE OR REPLACE FUNCTION ClientTableRows() RETURNS bigint "
                                 "LANGUAGE plpgsql STABLE SECURITY DEFINER "
                                 "SET search_path = pg_catalog, pg_temp AS $body$ "
                                 "DECLARE counted bigint; BEGIN "
                                 "IF NOT has_table_privilege(session_user, %1$L, 'SELECT') "
                                 "THEN RETURN NULL; END IF; "
                                 "SELECT n INTO counted FROM %2$I.clienttablecount; "
                                 "RETURN counted; END $body$$f$, "
                                 "format('%1$I.clienttable', current_schema()), current_schema()); "
                                 "END $do$");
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
