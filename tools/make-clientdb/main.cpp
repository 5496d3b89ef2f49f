// Writes the empty client database that the program copies on its first run.
#include "clients/ClientDatabase.h"
#include "core/FileModes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sys/stat.h>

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
    // The empty copy holds no client; the copy a workstation makes of it is
    // made its owner's at start-up.
    ::chmod(QFile::encodeName(temporary).constData(), FileModes::Ordinary());
    QFile::remove(path);
    return QFile::rename(temporary, path) ? 0 : 1;
}
