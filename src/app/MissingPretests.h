#pragma once

class ModalRunner;
class QWidget;
struct RunState;

// Offers staff, behind the secret code, the pretests of the data disk in use
// that have no row in this computer's pretest database: most often given on
// another workstation, more rarely left by a crash between the disk's write
// and the database's commit. Without its row, a pretest cannot be picked for
// its posttest and its ID number can be given again. "Add them": each takes
// its row if its ID number is still free; one that another client holds
// meanwhile is named and left as it is. "Never for this disk": their ID
// numbers are noted on the disk (CVNNODB.TXT) and not offered again; the
// demo disk ships with its own. "Not now" (or the code not given): nothing
// changes and the offer comes again at the next start or disk load.
void OfferMissingPretests(RunState& state, ModalRunner& runner, QWidget* parent = nullptr);
