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
        record.StoredScore = QString::number(state.RawScore[1][1]);
        // Slot 0 stands for "no client" and has no place in the client file.
        if (index > 0)
            saved = SaveClient(state, index);
    }
    state.PretestTruthRaw = NumericValue(record.StoredScore.str());
    return saved;
}
