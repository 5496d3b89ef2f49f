#pragma once

#include <QString>

struct RunState;
struct ReportClientFields;
struct ScoringTables;

// The norm group a client is compared with: Sex 1..2, Race 1..3.
struct NormGroup
{
    int Sex = 1;
    int Race = 1;
};

// The group of the client's GENDER and Race codes: a sex not given ("0",
// blank) or unknown counts as male (1), a race not given or above 3
// ("Asian", "Native American", "Other") as Caucasian (1).
NormGroup NormGroupOf(const ReportClientFields& fields);

// Fills Percentile[1..7][t] from the raw scores, counts and item scores that
// ScoreScales(t) left, against the norms of the client in ReportFields; the
// Truthfulness correction adds to RawScore[2..7][t]. Every percentile ends
// in 0..100 whatever the table data hold. A norm table shorter than its
// NormCount counts as not covering the missing raw scores (percentile 99).
void ComputePercentiles(RunState& state, int t);

// The Truthfulness percentile of the posttest in AdminAnswers[2] scored
// alone, without the limit that holds its raw score near the pretest's: a
// posttest faking good shows here what the limit hides. Scores
// administration 2 to find it, so the caller scores the posttest again
// afterwards; PretestTruthRaw is left as it was.
int PosttestTruthAlone(RunState& state);

// Risk level 1..4 of percentile p: below 40, 40..69, 70..89, 90 and above.
int RiskLevel(int p);

// The label of p's sub-range, which names its explanation block:
// RangeNames[1], "MEDIUM-LOW", "MEDIUM-HIGH", RangeNames[3], "MAXIMUM-LOW"
// or "MAXIMUM-HIGH".
QString RiskLabel(int p, const ScoringTables& tables);
