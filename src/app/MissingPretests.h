#pragma once

class ModalRunner;
class QWidget;
struct RunState;

// Offers staff, behind the secret code, the pretests of the data disk in use
// that have no row in the pretest database, as a crash between the disk's
// write and the database's commit leaves them: without its row, a pretest
// cannot be picked for its posttest and its ID number can be given again.
// Added, each takes its row if its ID number is still free; one that another
// client holds meanwhile is named and left as it is. Declined (or the code
// not given), nothing changes and the offer comes again at the next start
// or disk load.
void OfferMissingPretests(RunState& state, ModalRunner& runner, QWidget* parent = nullptr);
