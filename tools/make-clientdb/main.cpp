// Writes the empty client database that the program copies on its first run.
#include "clients/ClientDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: corvane-make-clientdb OUTPUT\n";
        return 2;
    }
    const QString path = args[1];
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    const Status status = ClientDatabase::CreateEmpty(temporary);
    if (!status) {
        QTextStream(stderr) << status.message().replace(QLatin1Char('\r'), QLatin1Char('\n'))
                            << '\n';
        return 1;
    }
    QFile::remove(path);
    return QFile::rename(temporary, path) ? 0 : 1;
}
