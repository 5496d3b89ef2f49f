/*
 * Formats the server as "host:port/name" for messages.
 */
#include "ClientServer.h"

QString ClientServer::label() const
{
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(name);
}
