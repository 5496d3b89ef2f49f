#include "DiskSwitch.h"

#include "DriveSelect.h"
#include "clients/ClientFiles.h"
#include "clients/ClientStore.h"
#include "core/Prompter.h"
#include "core/RunState.h"

namespace {

using Answer = Prompter::Answer;

// One pass of the switch; a failure comes back as the error it met.
Status switchOnce(RunState& state, bool toPosttest, DriveChooser& chooser, bool* endProgram)
{
    Prompter& prompter = *state.services.prompter;
    if (Status status = ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType); !status)
        return status;
    for (;;) {
        if (Status status = ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType); !status)
            return status;
        const QString kind = state.DiskType.trimmed();
        const bool sameKind =
            toPosttest ? kind == QLatin1String("pretest") : kind == QLatin1String("posttest");
        if (!sameKind)
            break;
        const Answer answer = prompter.ask(
            QStringLiteral("A %1 data disk is in the selected drive.").arg(kind) +
                QStringLiteral(" Would you like to select a different drive?\r\r"
                               "  - Press 'Yes' to select another drive.\r"
                               "  - Replace current disk with correct disk and press 'No' to "
                               "try again. "),
            QStringLiteral("Data Disk"), Prompter::Buttons::YesNoCancel);
        if (answer == Answer::Yes) {
            if (DriveSelect(state, false, chooser) == DriveSelectOutcome::EndProgram) {
                *endProgram = true;
                return Status::success();
            }
            break;
        }
        if (answer == Answer::Cancel) {
            if (Status status = ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType);
                !status)
                return status;
            break;
        }
    }
    const QString clientFile = ClientFileFor(state, state.DiskType);
    if (!clientFile.isNull()) {
        state.ClientFile = clientFile;
        state.EntryConfirmed = true;
    }
    QString notice;
    if (Status status = LoadClients(state, &notice); !status)
        return status;
    if (!notice.isEmpty())
        prompter.ask(notice, QStringLiteral("Data Disk"), Prompter::Buttons::Ok,
                     Prompter::Icon::Exclamation);
    return Status::success();
}

} // namespace

DiskSwitchOutcome SwitchDataDisk(RunState& state, bool toPosttest, DriveChooser& chooser)
{
    bool endProgram = false;
    const Status status = switchOnce(state, toPosttest, chooser, &endProgram);
    if (endProgram)
        return DiskSwitchOutcome::EndProgram;
    if (status)
        return DiskSwitchOutcome::Done;
    switch (status.number) {
    case ErrorNumber::DiskNotReady:
    case ErrorNumber::PathNotFound:
    case ErrorNumber::PathFileAccess:
        return DriveSelect(state, false, chooser) == DriveSelectOutcome::EndProgram
                   ? DiskSwitchOutcome::EndProgram
                   : DiskSwitchOutcome::Done;
    default:
        state.services.prompter->ask(
            QStringLiteral("Unexpected Error:\r%1: %2").arg(status.number).arg(status.description));
        state.ClientDB.close();
        return DiskSwitchOutcome::EndProgram;
    }
}
