#include "DeleteClientNames.h"

#include "ui/ScreenConventions.h"
#include "clients/ClientMaintenance.h"
#include "core/Prompter.h"
#include "core/RunState.h"

void DeleteClientNames(RunState& state)
{
    Prompter& prompter = *state.services.prompter;
    const QString warning = QStringLiteral("You are about to delete the Client Name from\r"
                                           "all tests on this diskette. This should not be done\r"
                                           "until you have printed all reports and are finished\r"
                                           "with this diskette and ready to return it.\r"
                                           "\r"
                                           "Are you SURE you want to do this?");
    if (prompter.ask(warning, QStringLiteral("WARNING!"), Prompter::Buttons::YesNo,
                     Prompter::Icon::Critical) != Prompter::Answer::Yes) {
        MouseDefault();
        return;
    }
    MouseWait();
    int scrambled = 0;
    const Status status = ScrambleClientNames(state, &scrambled);
    MouseDefault();
    if (!status) {
        prompter.ask(QStringLiteral("The names of %1 client(s) were deleted before the data disk "
                                    "failed; the other names are unchanged.\r")
                             .arg(scrambled) +
                         status.message(),
                     QStringLiteral("Delete Names"), Prompter::Buttons::Ok,
                     Prompter::Icon::Critical);
        return;
    }
    prompter.ask(QStringLiteral("Process complete. Press Enter to continue."));
}
