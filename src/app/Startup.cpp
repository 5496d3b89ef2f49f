/*
 * Takes the program from its settings file to a running main menu, one step after another in a
 * fixed order: the settings and site folder, the pretest database file (copied from the empty one
 * when absent), the stored secret code, the data disk, the old DOS database, opening the database,
 * then the main window, the tables and the pretest count. Steps that can fail run through attempt.
 * It lets a write-protected refusal be retried and ends start-up on any other error after closing
 * both screens. The splash shows only once a data disk is chosen, and the main window only once
 * the database is open.
 */
#include "Startup.h"

#include "DriveSelect.h"
#include "clients/Audit.h"
#include "clients/ClientStore.h"
#include "core/DataLocation.h"
#include "core/FileModes.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "scoring/ReportOutput.h"
#include "supervisor/SecretCode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

using Buttons = Prompter::Buttons;
using Icon = Prompter::Icon;
using Answer = Prompter::Answer;

const QString kClientDb = QStringLiteral("\\CVNClnt.mdb");
const QString kEmptyClientDb = QStringLiteral("\\OrgCVNClnt.mdb");

// Copies the empty pretest database to its place. A null target is a location that could not be
// resolved and is reported as the disk not ready. A missing source or target folder is reported
// before any copy is tried, so the error names the right path.
Status copyFile(const QString& from, const QString& to)
{
    if (to.isNull())
        return Status::error(ErrorNumber::DiskNotReady, to);
    if (!QFileInfo::exists(from))
        return Status::fromErrno(ENOENT, from);
    if (!QDir(QFileInfo(to).absolutePath()).exists())
        return Status::fromErrno(ENOENT, to);
    QFile source(from);
    // errno is cleared so that a value left by an earlier call is not reported; a copy that fails
    // without setting it is reported as EACCES.
    errno = 0;
    if (!source.copy(to))
        return Status::fromErrno(errno ? errno : EACCES, to);
    // The copy takes the empty copy's mode; the pretest database it becomes
    // is its owner's.
    return FileModes::MakePrivate(to);
}

} // namespace

Startup::Startup(RunState& state, StartupScreens& screens, DriveChooser& chooser)
    : m_state(state), m_screens(screens), m_chooser(chooser)
{
}

// Runs step until it succeeds or start-up must end. Only a PermissionDenied that the status does
// not already explain is offered again, and OK runs the same step anew, so each step must bear
// being repeated. Any other error is shown once; whatever button is pressed, both screens are
// closed and false is returned.
bool Startup::attempt(const std::function<Status()>& step)
{
    Prompter& prompter = *m_state.services.prompter;
    for (;;) {
        const Status status = step();
        if (status)
            return true;
        if (status.number == ErrorNumber::PermissionDenied && !status.explained()) {
            const Answer answer = prompter.ask(
                QStringLiteral("Data disk write protected!\r\rSet the data disk to writable and "
                               "replace in drive."),
                QStringLiteral("Data Disk Error"), Buttons::OkCancel, Icon::Critical);
            if (answer == Answer::Ok)
                continue;
            m_screens.closeAll();
            return false;
        }
        if (status.number == ErrorNumber::PathFileAccess) {
            prompter.ask(QStringLiteral("Error:\r\rUnable to start application. Try running "
                                        "application as administrator."),
                         QStringLiteral("Path/File Access Error"), Buttons::OkCancel,
                         Icon::Critical);
        } else {
            prompter.ask(status.message());
        }
        m_screens.closeAll();
        return false;
    }
}

// Offered only when a conversion is set and the old database exists in the site folder. Yes runs
// the conversion, and a failing status goes back to attempt. A conversion that reports nothing
// converted leaves the old file in place and returns success, so start-up goes on. No, or a
// finished conversion, ends with the old file renamed to CVNY.BAK.
Status Startup::convertLegacyDatabase()
{
    const QString old = m_state.siteFile(QStringLiteral("\\CVNY.MDB"));
    if (!legacyConversion || !QFileInfo::exists(old))
        return Status::success();
    Prompter& prompter = *m_state.services.prompter;
    const Answer answer = prompter.ask(
        QStringLiteral("A previous Pretest database from the DOS version has been detected.\r\r"
                       "Would ou like to convert it for use with this Windows version?"),
        QStringLiteral("Pretest Data Found"), Buttons::YesNo, Icon::Information);
    if (answer == Answer::Yes) {
        LegacyImportResult result;
        if (Status status = legacyConversion(&result); !status)
            return status;
        // Left under its old name, the database is offered again next time.
        if (!result.converted) {
            prompter.ask(QStringLiteral("The DOS database could not be converted:\r%1\r\r"
                                        "Nothing was imported. The conversion will be offered "
                                        "again at the next start.")
                             .arg(result.reason),
                         QStringLiteral("Pretest Data Found"), Buttons::Ok, Icon::Exclamation);
            return Status::success();
        }
        // A trailing partial record is left out by the conversion and only reported here; the
        // import still counts as done.
        if (result.strayBytes > 0)
            prompter.ask(QStringLiteral("DATA.CVN ends with an incomplete record (%1 bytes).\r"
                                        "%2 client records were imported; the incomplete record "
                                        "was left out.")
                             .arg(result.strayBytes)
                             .arg(result.rowsAdded),
                         QStringLiteral("Pretest Data Found"), Buttons::Ok, Icon::Exclamation);
        prompter.ask(QStringLiteral("Process complete."));
    } else {
        prompter.ask(QStringLiteral("The old DOS database has been renamed.\rThe new file name "
                                    "is CVNY.BAK."),
                     QStringLiteral("Note"), Buttons::Ok, Icon::Information);
    }
    // The backup goes in the old database's own folder.
    const QString backup =
        DataLocation::FilePath(QFileInfo(old).absolutePath(), QStringLiteral("\\CVNY.BAK"));
    // A backup left by an earlier conversion may be the only copy of an
    // older database: it is kept under the first free numbered name.
    QString kept;
    // A dangling symbolic link counts as taken too, since QFileInfo::exists follows links and
    // would call it absent. Example: with CVNY.BAK and CVNY.BAK.1 present, the loop settles on
    // CVNY.BAK.2.
    if (QFileInfo::exists(backup) || QFileInfo(backup).isSymLink()) {
        for (int n = 1; kept.isEmpty(); ++n) {
            const QString candidate = backup + QStringLiteral(".%1").arg(n);
            if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
                kept = candidate;
        }
        errno = 0;
        // The earlier backup is moved aside first because QFile::rename does not replace an
        // existing file, so the rename of the old database below would fail. ::rename moves a
        // symbolic link itself, not its target.
        if (::rename(QFile::encodeName(backup).constData(), QFile::encodeName(kept).constData()) !=
            0)
            return Status::fromErrno(errno ? errno : EACCES, backup);
    }
    // Once this rename succeeds, the old database is gone from its name and is not offered again.
    errno = 0;
    if (!QFile::rename(old, backup))
        return Status::fromErrno(errno ? errno : EACCES, old);
    if (!kept.isEmpty())
        prompter.ask(QStringLiteral("The CVNY.BAK left by an earlier start was kept as %1.")
                         .arg(QFileInfo(kept).fileName()),
                     QStringLiteral("Note"), Buttons::Ok, Icon::Information);
    return Status::success();
}

// Returns false at the first step that ends start-up; by then the user has been told why.
bool Startup::run()
{
    RunState& s = m_state;

    // Start-up ends here before any other step runs.
    if (s.settings.file().tooLarge()) {
        s.services.prompter->ask(
            QStringLiteral("The settings file\r%1\ris larger than 1 MB, which no settings file "
                           "is: it may be another file under its name, or damaged. Corvane "
                           "cannot start with it. Move it aside (a new settings file is then "
                           "made) and start Corvane again.")
                .arg(s.settings.path()),
            QStringLiteral("Settings File"), Buttons::Ok, Icon::Critical);
        m_screens.closeAll();
        return false;
    }

    // The settings file lives in the site folder (the program folder unless
    // installed), which must be writable; a refusal here is that folder's,
    // not a data disk's.
    const bool identity = attempt([&] {
        // Every failure is turned into PathFileAccess, keeping its detail, so attempt reports the
        // site folder as needing more rights instead of offering the write-protected-disk retry.
        Status status = s.settings.WriteSystemDB(s.siteFolder + QStringLiteral("/ostrel.mda"));
        if (!status)
            status = Status::error(ErrorNumber::PathFileAccess, status.detail);
        return status;
    });
    if (!identity)
        return false;
    // A batch cut short by a crash leaves full named reports behind.
    RemoveBatchCopies(s);

    s.NetPath = s.settings.GetININetPath();
    s.SndPath = s.settings.GetINISndPath();
    s.ItemDBPath = s.programFile(QStringLiteral("\\CORVANE32.MDB"));
    // When the resolved location comes out null, copyFile reports the disk not ready and the open
    // step reports DbNotAValidPath with the NetPath.
    s.ClientDBPath =
        DataLocation::FilePath(DataLocation::ResolveFolder(s.NetPath, s.siteFolder), kClientDb);
    // A site whose workstations share a database server keeps no file.
    ClientServer server;
    // When this returns true, the database check and the open step both use the server and no
    // file.
    const bool onServer = s.settings.ReadDatabaseServer(&server);

    // created is set inside the step, so after a retried copy it reflects the last attempt only.
    bool created = false;
    const bool haveDatabase = attempt([&] {
        if (onServer || (!s.ClientDBPath.isNull() && QFileInfo::exists(s.ClientDBPath)))
            return Status::success();
        Status status = copyFile(s.programFile(kEmptyClientDb), s.ClientDBPath);
        created = status.ok();
        return status;
    });
    if (!haveDatabase)
        return false;
    // Said once, when it happens: a NetPath naming a share that is not
    // mounted would otherwise start a second pretest database unnoticed.
    // Without a NetPath the database is the one beside the program, made on
    // the first start, and a newcomer need not be told of it.
    if (created && s.settings.HasNetPath())
        s.services.prompter->ask(
            QStringLiteral("No pretest database was found in the folder\r%1\r\rA new, empty "
                           "pretest database (CVNClnt.mdb) was created there.")
                .arg(QFileInfo(s.ClientDBPath).absolutePath()),
            QStringLiteral("Pretest Database"), Buttons::Ok, Icon::Information);

    // A damaged or overlong stored code is only reported; start-up goes on.
    const StoredSecretCode storedCode = CheckStoredSecretCode(s.settings);
    if (storedCode == StoredSecretCode::TooLong || storedCode == StoredSecretCode::Damaged)
        s.services.prompter->ask(
            QStringLiteral("The secret code in the settings file (cvntest.ini, [Settings] "
                           "SecretCode) ") +
                (storedCode == StoredSecretCode::TooLong
                     ? QStringLiteral("is longer than %1 characters and could never be typed.")
                           .arg(SecretCodeMaxLength)
                     : QStringLiteral("is neither a code of up to %1 characters nor a hash "
                                      "this program can check.")
                           .arg(SecretCodeMaxLength)) +
                QStringLiteral("\rThe standard secret code applies until the setting is "
                               "corrected; the setting itself is left as it is."),
            QStringLiteral("Secret Code"), Buttons::Ok, Icon::Exclamation);

    // Choosing no data disk ends the program here, before the splash is shown.
    if (DriveSelect(s, true, m_chooser) == DriveSelectOutcome::EndProgram) {
        m_screens.closeAll();
        return false;
    }

    m_screens.showSplash();
    // The conversion runs behind the splash and before the database is opened.
    if (!attempt([&] { return convertLegacyDatabase(); }))
        return false;
    if (!attempt([&] {
            if (onServer)
                return s.ClientDB.openServer(server);
            if (s.ClientDBPath.isNull())
                return Status::error(ErrorNumber::DbNotAValidPath, s.NetPath);
            return s.ClientDB.open(s.ClientDBPath);
        }))
        return false;

    m_screens.showMainWindow();
    LoadCodeTables(s);
    m_screens.activateMainWindow();
    s.SectionBounds = {0, 79, 105, 134, 148};
    s.SectionOptions = {0, 5, 5, 4, 4};
    // Broken scoring tables stop reports, not the testing and data entry
    // that do not need them: say so and go on. Every report loads them again.
    if (loadScoringTables) {
        if (Status status = loadScoringTables(); !status)
            s.services.prompter->ask(status.message(), QStringLiteral("Scoring Tables"),
                                     Buttons::Ok, Icon::Exclamation);
    }
    // A negative row count leaves PretestCount as it was; the status alone decides whether
    // start-up goes on.
    if (!attempt([&] {
            Status status;
            const int rows = s.ClientDB.rowCount(&status);
            if (rows >= 0)
                s.PretestCount = rows;
            return status;
        }))
        return false;
    AuditQuietly(s, AuditAbout(s, QStringLiteral("program started"),
                               QCoreApplication::applicationVersion()));
    // Last, once the database is open and counted: with DialogDriveChooser this offers the data
    // disk's pretests that are missing from the database.
    m_chooser.diskLoaded(s);
    return true;
}
