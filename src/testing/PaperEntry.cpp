/*
 * Both entry points share runEntry and differ only in the EditingClient flag they set first;
 * runEntry clears EntryConfirmed, opens frmNewEntry, and sets EntryConfirmed from whether it
 * saved.
 */
#include "PaperEntry.h"

#include "clients/ClientStore.h"
#include "ui/ModalRunner.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmNewEntry.h"

namespace {

bool runEntry(RunState& state, ModalRunner& runner, QWidget* parent)
{
    state.EntryConfirmed = false;
    frmNewEntry screen(state, parent);
    if (!screen.loadStatus()) {
        state.services.prompter->ask(screen.loadStatus().message());
        // A new client's record is blanked; an edited one stays as stored.
        if (!state.EditingClient)
            ClearClient(state);
        return false;
    }
    runner.run(screen);
    state.EntryConfirmed = screen.Saved();
    return state.EntryConfirmed;
}

} // namespace

bool EnterSheetAnswers(RunState& state, ModalRunner& runner, QWidget* parent)
{
    state.EditingClient = false;
    return runEntry(state, runner, parent);
}

bool EditSheetAnswers(RunState& state, ModalRunner& runner, QWidget* parent)
{
    state.EditingClient = true;
    return runEntry(state, runner, parent);
}
