#pragma once

// What the site's command-line tools say, said alike: one line a message,
// and the parser's complaints in the words of the tools' other messages.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// A message of several lines as the one line a command prints.
inline QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// The parser's complaint ("Missing value after '--disk'." and the like),
// lower-cased and pointing at --help.
inline QString usageError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return QStringLiteral("unknown option \"%1%2\"; see --help")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    QString text = parser.errorText();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text.replace(QLatin1Char('\''), QLatin1Char('"')) + QStringLiteral("; see --help");
}
