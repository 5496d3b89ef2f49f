#pragma once

// What the site's command-line tools say, said alike: one line a message,
// and the parser's complaints in the words of the tools' other messages.

#include "core/PlainText.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <initializer_list>

// A message of several lines as the one line a command prints, with
// whatever it quotes from a file made printable.
inline QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Printable(text.simplified());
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

// The common start of a tool's run: the command line parsed, --help
// answered with the synopsis in place of "[options]", no stray argument,
// and each option of singles given once at most. Returns false when the
// run ends here: with *error empty after the help, else with the usage
// error to report.
inline bool ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                             const QCommandLineOption& help, const QString& synopsis,
                             std::initializer_list<const QCommandLineOption*> singles,
                             QString* error)
{
    error->clear();
    if (!parser.parse(arguments)) {
        *error = usageError(parser);
        return false;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("[options]"), synopsis)),
                   stdout);
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"; see --help")
                     .arg(parser.positionalArguments().first());
        return false;
    }
    for (const QCommandLineOption* single : singles) {
        if (parser.values(*single).size() > 1) {
            *error = QStringLiteral("--%1 is given more than once").arg(single->names().first());
            return false;
        }
    }
    return true;
}
