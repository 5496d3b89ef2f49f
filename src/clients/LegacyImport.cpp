#include "LegacyImport.h"

#include "Audit.h"
#include "ClientDatabase.h"
#include "core/RunState.h"
#include "core/TextCodec.h"
#include "core/WholeFile.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace {

const QString kScript = QStringLiteral("\\importDB.sh");
const QString kDataFile = QStringLiteral("\\DATA.CVN");
const QString kOldDatabase = QStringLiteral("\\CVNY.MDB");
const QString kClientDb = QStringLiteral("\\CVNClnt.mdb");

QString lastLine(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    }
    return {};
}

// The script's reason is the last line it wrote, on its error output
// first; the exit status when it wrote nothing.
QString scriptReason(QProcess& process)
{
    QString reason = lastLine(process.readAllStandardError());
    if (reason.isEmpty())
        reason = lastLine(process.readAllStandardOutput());
    if (!reason.isEmpty())
        return reason;
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("The conversion script was stopped.");
    return QStringLiteral("The conversion script ended with status %1.").arg(process.exitCode());
}

// The batch step: the script runs to its end before anything reads its
// output, so a half-written "DATA.CVN" is never loaded.
bool runScript(const RunState& state, QString* reason)
{
    const QString script = state.programFile(kScript);
    if (!QFileInfo(script).isFile()) {
        *reason = QStringLiteral("The conversion script %1 is missing from the program folder.")
                      .arg(QFileInfo(script).fileName());
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(state.siteFolder);
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({script, state.siteFile(kOldDatabase)});
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.error() == QProcess::FailedToStart) {
        *reason = QStringLiteral("The conversion script could not be started.");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *reason = scriptReason(process);
        return false;
    }
    if (!QFileInfo(state.siteFile(kDataFile)).isFile()) {
        *reason = QStringLiteral("The conversion script finished but left no DATA.CVN.");
        return false;
    }
    return true;
}

ClientRecord recordAt(const QByteArray& bytes, int offset)
{
    const QString text = Cp1252::decode(bytes.mid(offset, LegacyRecordFile::RecordSize));
    ClientRecord record;
    record.Name = text.mid(0, 25);
    record.SSN = text.mid(25, 11);
    // The old record keeps age to administration as one 18-character block.
    const QString block = text.mid(36, 18);
    record.Age = block.mid(0, 2);
    record.Gender = block.mid(2, 1);
    record.Race = block.mid(3, 1);
    record.MaritalStatus = block.mid(4, 1);
    record.Education = block.mid(5, 2);
    record.TodayDate = block.mid(7, 10);
    record.TAdmin = block.mid(17, 1);
    record.Answers = text.mid(54, 148);
    return record;
}

} // namespace

LegacyRecordFile ParseLegacyRecords(const QByteArray& bytes)
{
    LegacyRecordFile file;
    const int whole = int(bytes.size() / LegacyRecordFile::RecordSize);
    file.strayBytes = int(bytes.size() % LegacyRecordFile::RecordSize);
    for (int n = 0; n < whole; ++n) {
        const int offset = n * LegacyRecordFile::RecordSize;
        if (bytes.at(offset) == '\0')
            continue;
        file.records.append(recordAt(bytes, offset));
        file.positions.append(n + 1);
    }
    return file;
}

Status ImportLegacyData(RunState& state, LegacyImportResult* result)
{
    *result = {};
    if (!runScript(state, &result->reason))
        return Status::success();

    const QString dataFile = state.siteFile(kDataFile);
    QFile file(dataFile);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(errno ? errno : EACCES, dataFile);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::error(ErrorNumber::DeviceIO, dataFile);
    const LegacyRecordFile records = ParseLegacyRecords(bytes);

    // A site on a database server keeps its pretests there, for every
    // workstation, and has no file for the run to go on with.
    ClientDatabase database;
    ClientServer server;
    if (state.settings.ReadDatabaseServer(&server)) {
        if (Status status = database.openServer(server); !status)
            return status;
    } else {
        state.ClientDBPath = state.siteFile(kClientDb);
        if (Status status = database.open(state.ClientDBPath); !status)
            return status;
    }
    // Not through the run's trail: the run's database is not open yet.
    AuditTrail trail(database, state.siteFolder);
    if (Status status = trail.record(AuditAbout(
            state, QStringLiteral("legacy import"),
            QStringLiteral("%1 client records from DATA.CVN").arg(records.records.size())));
        !status)
        return status;
    const auto rowName = [&records](int row) {
        return QStringLiteral("record %1 of DATA.CVN").arg(records.positions.value(row - 1));
    };
    if (Status status = database.insertAll(records.records, rowName); !status)
        return status;
    database.close();
    // Its rows are now committed. Left behind, it would name every old client
    // to whoever can read the program folder, and would be loaded again in
    // place of a newer CVNY.MDB.
    if (Status status = RemoveOverwritten(dataFile); !status)
        result->reason = status.message();

    result->converted = true;
    result->rowsAdded = records.records.size();
    result->strayBytes = records.strayBytes;
    return Status::success();
}
