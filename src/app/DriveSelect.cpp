/*
 * Chooses, checks and loads the data disk. DriveSelect loops: it takes a location from the saved
 * ini on the first start-up attempt, or else from the chooser, and hands it to ValidateDataDisk.
 * From the result it asks whether to try again, retries the same location, reloads the previous
 * disk or ends the program. ValidateDataDisk first points RunState's path fields at the location,
 * then reads the type file, maps its kind to a client file through ClientFileFor, loads the
 * clients and ends with a write test. A type file naming neither kind, or a client file missing
 * from an existing folder, comes back as success with *valid false. ClientFileMissing and
 * MissingClientFileText are also used by the disk switch, so both refuse such a folder the same
 * way.
 */
#include "DriveSelect.h"

#include <QDir>

#include "clients/ClientFiles.h"
#include "clients/ClientStore.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Buttons = Prompter::Buttons;
using Icon = Prompter::Icon;
using Answer = Prompter::Answer;

// These errors mean nothing usable was found at the location. They lead to the offer of another
// drive rather than to the generic error message.
bool isNoDiskError(int number)
{
    switch (number) {
    case ErrorNumber::BadFileName:
    case ErrorNumber::FileNotFound:
    case ErrorNumber::DeviceIO:
    case ErrorNumber::DiskNotReady:
    case ErrorNumber::PathNotFound:
    case ErrorNumber::DbCouldNotFindFile:
    case ErrorNumber::DbNotAValidPath:
    case ErrorNumber::DbCannotOpen:
        return true;
    default:
        return false;
    }
}

Status writeTest(const QString& folder)
{
    const QString path = DataLocation::FilePath(folder, DiskFiles::WriteTestFile);
    // A leftover test file is removed first. If that removal fails with errno unset, EACCES is
    // used, so the failure never carries errno 0.
    if (QFile::exists(path) && !QFile::remove(path))
        return Status::fromErrno(errno ? errno : EACCES, path);
    if (Status status = ClientFiles::WriteTextFile(path, "test\r\n"); !status)
        return status;
    // The write itself proved the disk writable, so the result of this cleanup is not checked.
    QFile::remove(path);
    return Status::success();
}

} // namespace

QString ClientFileFor(const RunState& state, const QString& diskType)
{
    // The kind is trimmed, so "pretest\r\n" or " pretest " selects CVNPRE.DAT. Any other text
    // gives a null QString, which callers test with isNull.
    const QString kind = diskType.trimmed();
    if (kind == QLatin1String("pretest"))
        return DataLocation::FilePath(state.DataFolder, DiskFiles::PretestFile);
    if (kind == QLatin1String("posttest"))
        return DataLocation::FilePath(state.DataFolder, DiskFiles::PosttestFile);
    return {};
}

bool ClientFileMissing(const RunState& state, const Status& status)
{
    // All four conditions must hold. A vanished medium or a missing folder also reports
    // FileNotFound, and it must not be taken for a missing client file.
    return status.number == ErrorNumber::FileNotFound && !state.ClientFile.isNull() &&
           !QFileInfo::exists(DataLocation::ExistingPath(state.ClientFile)) &&
           QFileInfo(state.DataFolder).isDir();
}

QString MissingClientFileText(const RunState& state)
{
    return QStringLiteral("The type file of this data disk says it is a %1 disk, but its client "
                          "file is missing:\r%2\r\rChoose another data disk, or copy the client "
                          "file back into this folder.")
        .arg(state.DiskType.trimmed(), QDir::toNativeSeparators(state.ClientFile));
}

Status ValidateDataDisk(RunState& state, const QString& location, bool* valid)
{
    *valid = true;
    // The path fields are set before anything is read, so even a failed check leaves RunState
    // pointing at the new location. reloadPrevious relies on calling this function again to
    // restore them.
    state.DataPath = location;
    state.DataFolder = DataLocation::ResolveFolder(location, state.siteFolder);
    state.DataVolume = DataLocation::VolumeRoot(state.DataFolder);
    state.TypeFile = DataLocation::FilePath(state.DataFolder, DiskFiles::TypeFile);
    state.PairFile = DataLocation::FilePath(state.DataFolder, DiskFiles::PairFile);

    if (Status status = ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType); !status)
        return status;
    const QString clientFile = ClientFileFor(state, state.DiskType);
    if (clientFile.isNull()) {
        state.services.prompter->ask(
            QStringLiteral("This is not a Corvane data disk. Aborting program."),
            QStringLiteral("Data Disk Error"), Buttons::Ok, Icon::Critical);
        *valid = false;
        // The result is success with *valid false. DriveSelect then asks whether to try again
        // instead of treating the disk as an error.
        return Status::success();
    }
    state.ClientFile = clientFile;

    QString notice;
    if (Status status = LoadClients(state, &notice); !status) {
        if (!ClientFileMissing(state, status))
            return status;
        state.services.prompter->ask(MissingClientFileText(state),
                                     QStringLiteral("Data Disk Error"), Buttons::Ok,
                                     Icon::Critical);
        *valid = false;
        return Status::success();
    }
    if (!notice.isEmpty())
        state.services.prompter->ask(notice, QStringLiteral("Data Disk"), Buttons::Ok,
                                     Icon::Exclamation);
    // The clients are loaded before the write test. A write failure here therefore leaves the new
    // disk current, which DriveSelect reports as KeptUnsaved when the user cancels.
    return writeTest(state.DataFolder);
}

namespace {

// A location as the user gave it, and the folder it stands for where that
// is not plain from it (a path relative to the site folder): the user must
// be able to find what is meant.
QString shownLocation(const RunState& state, const QString& location)
{
    const QString shown = DataLocation::DisplayName(location);
    const QString folder = DataLocation::ResolveFolder(location, state.siteFolder);
    // A relative location such as "disk" that resolves to a different folder is shown as "disk
    // (<folder>)". A location that resolves to itself, or that cannot be resolved, is shown alone.
    if (folder.isNull() || QDir::cleanPath(folder) == QDir::cleanPath(location.trimmed()))
        return shown;
    return shown + QStringLiteral(" (") + QDir::toNativeSeparators(folder) + QLatin1Char(')');
}

} // namespace

DriveSelectOutcome DriveSelect(RunState& state, bool startup, DriveChooser& chooser)
{
    Prompter& prompter = *state.services.prompter;
    // previous is captured before ValidateDataDisk overwrites DataPath.
    const QString previous = state.DataPath;
    bool firstAttempt = true;

    // Falls back to the disk in use before; the program cannot go on without one.
    auto reloadPrevious = [&]() {
        bool valid = false;
        const Status status = ValidateDataDisk(state, previous, &valid);
        if (!status || !valid) {
            prompter.ask(QStringLiteral("Reload of original data disk failed, aborting Program"));
            return DriveSelectOutcome::EndProgram;
        }
        return DriveSelectOutcome::Reverted;
    };

    QString location;
    bool choose = true;
    bool picked = true;
    for (;;) {
        if (choose) {
            // Only the very first pass at start-up uses the saved ini. Every later pass, and every
            // pass outside start-up, asks the chooser.
            if (startup && firstAttempt) {
                location = state.settings.GetINIFilePath();
                firstAttempt = false;
                picked = true;
            } else {
                location = chooser.chooseDrive(previous);
                // A blank answer sets picked to false, which yields a default Status. That falls
                // into the "try again?" question below.
                picked = !location.trimmed().isEmpty();
            }
        }
        // choose is reset here, so the write-protection retry skips the chooser for one pass only.
        choose = true;

        bool valid = false;
        const Status status = picked ? ValidateDataDisk(state, location, &valid) : Status();
        if (status.ok() && valid) {
            // A failure to save the location is reported, but the disk is still accepted.
            if (Status saved = state.settings.WriteINIFilePath(location); !saved)
                prompter.ask(saved.message());
            // At start-up the database opens later; Startup hands it over then.
            if (state.ClientDB.isOpen())
                chooser.diskLoaded(state);
            return DriveSelectOutcome::Accepted;
        }
        if (status.ok()) {
            const Answer again = prompter.ask(
                QStringLiteral("Drive select unsuccessful, would you like to try again?"), {},
                Buttons::YesNo);
            if (again == Answer::Yes)
                continue;
            // At start-up there is no previous disk to go back to, so giving up ends the program.
            return startup ? DriveSelectOutcome::EndProgram : reloadPrevious();
        }
        if (isNoDiskError(status.number)) {
            const Answer other =
                prompter.ask(QStringLiteral("No test information found on drive ") +
                                 shownLocation(state, location) +
                                 QStringLiteral(", would you like to try another drive?"),
                             {}, Buttons::YesNo);
            if (other == Answer::Yes)
                continue;
            return startup ? DriveSelectOutcome::EndProgram : reloadPrevious();
        }
        if (status.number == ErrorNumber::PermissionDenied) {
            const Answer retry = prompter.ask(
                QStringLiteral("Data disk write protected!\r\rSet the data disk to writable and "
                               "replace in drive."),
                QStringLiteral("Data Disk Error"), Buttons::OkCancel, Icon::Critical);
            if (retry == Answer::Ok) {
                // The same location is checked again after the user makes the disk writable.
                choose = false;
                continue;
            }
            // ValidateDataDisk already made this location current and loaded its clients. Only the
            // ini write is skipped.
            return DriveSelectOutcome::KeptUnsaved;
        }
        prompter.ask(status.message());
        return DriveSelectOutcome::Left;
    }
}
