#include "ScoringClient.h"

#include "ScaleScorer.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"

ReportClientFields ReportFieldsOf(const ClientRecord& record)
{
    ReportClientFields fields;
    fields.Name = record.Name.trimmed();
    fields.SSN = record.SSN.trimmed();
    fields.Age = record.Age.trimmed();
    fields.GENDER = record.Gender.trimmed();
    fields.Race = record.Race.trimmed();
    fields.MaritalStatus = record.MaritalStatus.trimmed();
    fields.Education = record.Education.trimmed();
    fields.TodayDate = record.TodayDate.trimmed();
    fields.TAdmin = record.TAdmin.trimmed();
    return fields;
}

void FillAnswers(std::array<int, 149>& answers, const ClientRecord& record)
{
    const QString& text = record.Answers.str();
    answers[0] = 0;
    for (int i = 1; i <= ClientRecord::AnswerCount; ++i) {
        const char16_t c = text[i - 1].unicode();
        answers[i] = c >= u'0' && c <= u'5' ? c - u'0' : 0;
    }
}

Status LoadClientForScoring(RunState& state, int t)
{
    const int index = state.CurrentClient >= 0 && state.CurrentClient <= RunState::MaxClients
                          ? state.CurrentClient
                          : 0;
    ClientRecord& record = state.Clients[index];

    state.ReportFields = ReportFieldsOf(record);
    state.TestNumber = index;

    if (t != 2) {
        FillAnswers(state.AdminAnswers[1], record);
        return Status::success();
    }

    const ClientRecord linked =
        state.PretestClients.size() > 1 ? state.PretestClients[1] : ClientRecord();
    FillAnswers(state.AdminAnswers[1], linked);
    FillAnswers(state.AdminAnswers[2], record);

    Status saved;
    if (linked.SSN == record.SSN) {
        ScoreScales(state, 1);
        auto score = record.StoredScore;
        score = QString::number(state.RawScore[1][1]);
        // Slot 0 stands for "no client" and has no place in the client file.
        // A score the file already holds is not written again: each write
        // waits for the disk, and a batch of reports would pay it for every
        // client.
        if (score != record.StoredScore) {
            const auto before = record.StoredScore;
            record.StoredScore = score;
            if (index > 0)
                saved = SaveClient(state, index);
            // Not saved, it is tried again at the next report; this report
            // still uses the score just worked out.
            if (!saved)
                record.StoredScore = before;
        }
        state.PretestTruthRaw = NumericValue(score.str());
        return saved;
    }
    state.PretestTruthRaw = NumericValue(record.StoredScore.str());
    return saved;
}
