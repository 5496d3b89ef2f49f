/*
 * Delete Names: after a critical Yes/No warning, writes an audit entry and then scrambles every
 * client's name through ScrambleClientNames, showing the busy cursor meanwhile. The audit entry
 * comes first, and a refused entry stops the work before any name changes. On failure, the message
 * names the stage that stopped it (client file, pair file or journal) and how many client-file
 * names are already gone.
 */
#include "DeleteClientNames.h"

#include "clients/Audit.h"
#include "clients/ClientMaintenance.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "ui/ScreenConventions.h"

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
        // Any answer but Yes leaves every name as it is.
        MouseDefault();
        return;
    }
    // Clients are indexed from 1 to ClientCount, and a NameDeleted of "1" marks a name already
    // scrambled; with 10 clients of which 3 are done, the entry reads "7 of 10 clients still
    // named".
    int named = 0;
    for (int n = 1; n <= state.ClientCount; ++n)
        named += state.Clients[n].NameDeleted != QLatin1String("1");
    // When AuditBefore refuses the entry, nothing is scrambled and this function shows no message
    // of its own.
    if (!AuditBefore(
            state,
            AuditAbout(
                state, QStringLiteral("names deleted"),
                QStringLiteral("%1 of %2 clients still named").arg(named).arg(state.ClientCount))))
        return;
    MouseWait();
    int scrambled = 0;
    // Preset so that the switch always has a step to report, even if the call leaves it untouched.
    ScrambleStep failedStep = ScrambleStep::ClientFile;
    const Status status = ScrambleClientNames(state, &scrambled, &failedStep);
    MouseDefault();
    if (!status) {
        QString done;
        switch (failedStep) {
        case ScrambleStep::ClientFile:
            done = QStringLiteral("The names of %1 client(s) were deleted before the data disk "
                                  "failed; the names of the other clients, and the names in "
                                  "the pair file (CVN.DAT), are unchanged.")
                       .arg(scrambled);
            break;
        case ScrambleStep::PairFile:
            done = QStringLiteral("The names of all clients in the client file are deleted (%1 "
                                  "of them now), but the pair file (CVN.DAT) could not be "
                                  "changed: names in it may still be readable.")
                       .arg(scrambled);
            break;
        case ScrambleStep::Journal:
            done = QStringLiteral("The names of all clients in the client file and in the pair "
                                  "file are deleted (%1 in the client file now), but the "
                                  "journal of a test cut short could not be changed: its "
                                  "client's name is still readable there.")
                       .arg(scrambled);
            break;
        }
        // The stage text comes first, then the advice, then the failing status's own message after
        // a blank line.
        prompter.ask(done +
                         QStringLiteral("\rRun Delete Names again once the data disk can be "
                                        "written; names already deleted stay so.\r\r") +
                         status.message(),
                     QStringLiteral("Delete Names"), Prompter::Buttons::Ok,
                     Prompter::Icon::Critical);
        // Returns without the completion notice, so the user sees only the failure.
        return;
    }
    prompter.ask(QStringLiteral("Process complete. Press Enter to continue."));
}
