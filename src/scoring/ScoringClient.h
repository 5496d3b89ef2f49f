#pragma once

// Folder scoring: scoring tables, scale scores, norms, the report writers
// and report output. Uses core and clients (screens also use app's
// conventions).

#include "ReportClientFields.h"
#include "core/FileErrors.h"

#include <array>

struct ClientRecord;
struct RunState;

// A record's display fields as the reports print them.
ReportClientFields ReportFieldsOf(const ClientRecord& record);
// A record's answers as numbers in answers[1..148]; characters other than
// "0".."5" read as 0 (not answered).
void FillAnswers(std::array<int, 149>& answers, const ClientRecord& record);

// Prepares administration t (1 pretest, 2 posttest) of the record at
// CurrentClient for scoring: ReportFields from its fields, TestNumber = its
// slot, and AdminAnswers, where answer characters other than "0".."5" read
// as 0. For any t but 2, AdminAnswers[1] comes from the record. For t = 2,
// AdminAnswers[2] comes from the record and AdminAnswers[1] from the linked
// pretest in PretestClients[1]; when that pretest has the record's SSN it
// is scored (ScoreScales(1)), its Truthfulness raw score goes into the
// record's StoredScore and the record is saved with SaveClient.
// PretestTruthRaw is then the value of StoredScore in every case. Fails
// only with a failed save, whose Status it returns; the scoring arrays are
// filled even then.
Status LoadClientForScoring(RunState& state, int t);
