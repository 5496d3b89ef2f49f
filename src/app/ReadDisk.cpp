#include "ReadDisk.h"

#include "DriveSelect.h"
#include "clients/ClientFiles.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"

namespace {

QString wrongDiskText(const QString& diskKind, const QString& requested)
{
    if (diskKind == QLatin1String("pretest") || diskKind == QLatin1String("posttest"))
        return QStringLiteral("A %1 data disk is in drive A. Please insert a %2 disk.")
            .arg(diskKind, requested);
    // A type file naming neither kind still gets a question that says what is wrong.
    return QStringLiteral("The disk in the selected drive is not a Corvane data disk. "
                          "Please insert a %1 disk.")
        .arg(requested);
}

} // namespace

DiskCheck ReadDisk(RunState& state, const QString& requested, DriveChooser& chooser)
{
    Prompter& prompter = *state.services.prompter;
    state.EntryConfirmed = false;
    for (;;) {
        // An I/O error on a medium that is gone is the disk not being ready.
        const Status status =
            DataLocation::MediumStatus(ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType),
                                       state.DataFolder, state.DataVolume);
        if (!status) {
            switch (status.number) {
            case ErrorNumber::DiskNotReady:
            case ErrorNumber::PathNotFound:
            case ErrorNumber::PathFileAccess:
                if (DriveSelect(state, false, chooser) == DriveSelectOutcome::EndProgram)
                    return DiskCheck::EndProgram;
                continue;
            default:
                prompter.ask(status.message(), QStringLiteral("Data Disk"), Prompter::Buttons::Ok,
                             Prompter::Icon::Critical);
                return DiskCheck::Cancelled;
            }
        }
        const QString kind = state.DiskType.trimmed();
        if (kind == requested) {
            state.ClientFile = ClientFileFor(state, kind);
            state.EntryConfirmed = true;
            return DiskCheck::Confirmed;
        }
        const Prompter::Answer answer =
            prompter.ask(wrongDiskText(kind, requested), QStringLiteral("Data Disk"),
                         Prompter::Buttons::OkCancel);
        if (answer != Prompter::Answer::Ok)
            return DiskCheck::Cancelled;
        // A data disk here is a folder: nothing changes in the one in use
        // until the user picks another, so OK lets them pick it.
        if (DriveSelect(state, false, chooser) == DriveSelectOutcome::EndProgram)
            return DiskCheck::EndProgram;
    }
}
