/*
 * Builds the fixed nondeviant sample client in the slot after the last one in use, records it in
 * the audit trail and saves it; only when both succeed does it become current and get counted, and
 * otherwise the slot gets back what it held.
 */
#include "NonDeviantSample.h"

#include "Audit.h"
#include "ClientStore.h"
#include "core/Clock.h"
#include "core/RunState.h"

namespace {
const char* const kAnswers =
    "1155115511555115551555155115555155551555155515551511151151115515111515151111511151155155515155"
    "155515151154414111444114114141441441141444441444444444";
}

Status AddNonDeviantSample(RunState& state)
{
    const int n = state.ClientCount + 1;
    if (n > RunState::MaxClients)
        return Status::error(ErrorNumber::BadFileName);
    ClientRecord& record = state.Clients[n];
    const ClientRecord before = record;
    record = ClientRecord();
    record.Name = QStringLiteral("Nondeviant Test %1").arg(n);
    // Keeps the ID 11 characters long for n up to 99: ClientCount 3 gives n 4 and ten zeros plus
    // "4", while ClientCount 10 gives n 11 and nine zeros plus "11".
    const int zeros = state.ClientCount < 10 ? 10 : 9;
    record.SSN = QString(zeros, QLatin1Char('0')) + QString::number(n);
    record.Age = "31";
    record.Gender = "1";
    record.Race = "1";
    record.MaritalStatus = "2";
    record.Education = "12";
    const QDate today = state.services.clock ? state.services.clock->today() : QDate::currentDate();
    record.TodayDate = today.toString(QStringLiteral("MM/dd/yyyy"));
    record.TAdmin = "1";
    record.Answers = QString::fromLatin1(kAnswers);
    record.EditCount = "0";
    record.NameDeleted = "0";
    record.StoredScore = "0";
    Status status = AuditRecord(state, AuditAbout(state, QStringLiteral("client added"),
                                                  QStringLiteral("nondeviant sample"), record, n));
    if (status)
        status = SaveClient(state, n);
    // The slot is a reference into state.Clients, so a failed audit or save puts its earlier copy
    // back and leaves the list in memory as it was.
    if (!status) {
        record = before;
        return status;
    }
    state.CurrentClient = n;
    CountNewClient(state);
    return Status::success();
}
