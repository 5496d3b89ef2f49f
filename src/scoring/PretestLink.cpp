/*
 * Links the new client to a pretest row: it reads the ID from the picked list item, finds that
 * client's first database row, puts the row in PretestClients slot 1, scores its answers as the
 * first administration and copies its fields into PairRec. PretestLinked checks whether that link
 * still holds.
 */
#include "PretestLink.h"

#include "ScaleScorer.h"
#include "ScoringClient.h"
#include "core/RunState.h"

Status LinkPretest(RunState& state, const QString& itemText, bool* found)
{
    *found = false;
    // With no dash, indexOf gives -1, so the ID is read from the start of the text.
    const int dash = itemText.indexOf(QLatin1Char('-'));
    state.SelectedSSN = itemText.mid(dash + 1, 11);
    ClientRecord row;
    // On a failed lookup or no matching row the function returns here, before the scores or
    // PretestClients change.
    if (Status status = state.ClientDB.firstBySsn(state.SelectedSSN, &row, found);
        !status || !*found)
        return status;

    // Grows the list so that index 1 exists; slot 0 is left as it is.
    if (state.PretestClients.size() < 2)
        state.PretestClients.resize(2);
    state.PretestClients[1] = row;

    FillAnswers(state.AdminAnswers[1], row);
    // Answers are filled before scoring, and the RawScore read below comes from this scoring.
    ScoreScales(state, 1);
    const int slot = state.ClientCount + 1;
    // A full disk gets no new client, but the supervisor's pick still links.
    if (slot <= RunState::MaxClients)
        state.Clients[slot].StoredScore = QString::number(state.RawScore[1][1]);

    PairRecord& pair = state.PairRec;
    pair.Name = row.Name.str();
    pair.SSN = row.SSN.str();
    pair.Age = row.Age.str();
    pair.Gender = row.Gender.str();
    pair.Race = row.Race.str();
    pair.MaritalStatus = row.MaritalStatus.str();
    pair.Education = row.Education.str();
    pair.TodayDate = row.TodayDate.str();
    pair.FirstAnswers = row.Answers.str();
    return Status::success();
}

bool PretestLinked(const RunState& state)
{
    return state.PretestChosen && state.PretestClients.size() > 1 &&
           state.PretestClients[1] != ClientRecord::blank();
}
