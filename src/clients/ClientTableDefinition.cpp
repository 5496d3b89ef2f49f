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
    return {QStringLiteral("CREATE TABLE %1ClientTable (%2)").arg(ifMissing, columns.join(", ")),
            QStringLiteral("CREATE INDEX %1ClientTableSSN ON ClientTable (SSN)").arg(ifMissing)};
}

QString ClientTableColumnList()
{
    QStringList names;
    for (const ClientTableColumn& column : ClientTableColumns)
        names << QLatin1String(column.name);
    return names.join(QStringLiteral(", "));
}
