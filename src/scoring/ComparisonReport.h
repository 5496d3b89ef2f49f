#pragma once

#include "core/FileErrors.h"

#include <QString>

struct RunState;
class ReportChannel;

// The pretest-versus-posttest comparison of the current (posttest) client
// and its linked pretest (PretestClients[1]), appended to out. Scores the
// linked pretest's answers first, against the current record's norm group
// (its sex and race), then the current record as administration 2 (which refreshes and saves its
// StoredScore); the pretest's raw scores, percentiles and recency points of the first pass are what
// the report compares, and they are left in the scoring arrays. Starts its own page count
// (PageNumber 1) and ends with the maker's lines; clears the linked pretest when done. Fails only
// when the client record cannot be saved; nothing is then cleared and the text written to out must
// be discarded.
Status WriteComparisonReport(RunState& state, ReportChannel& out);

// The comparison explanation page, from COMXPLAN.TXT in the program folder:
// a new page, then every line before the first "END" line (all of them when
// there is none) after 7 blanks, with a new page whenever one is full.
// Fails, with the file named and nothing written, when it cannot be read.
Status WriteComparisonExplanation(RunState& state, ReportChannel& out);

// The fixed texts and rules of the comparison's sections. A change d is
// always the signed difference whose positive side means improvement.
namespace ComparisonRules {

// Scale comparison: the change of scale s (1..7) from its two raw scores;
// scales 1..5 improve downwards, 6 and 7 upwards.
int ScaleChange(int s, int pretest, int posttest);
// "+ ", "- " or two blanks.
QString ScaleSignText(int d);
// The digits as the comparison prints them beside the sign ("5" for -5,
// " 5" for 5, "15" for -15, "100" for 100).
QString ScaleNumberText(int d);
QString ScaleDescriptor(int d);
// A change of 2 or more.
bool ScaleImproved(int d);
// "None of the scales " ... "All seven scales " for 0..7 improved scales.
QString ImprovedScalesPhrase(int count);

// Recency comparison: "+3", " 0", "-3" and the descriptor.
QString RecencyChangeText(int d);
QString RecencyDescriptor(int d);

// Program rating: "+" or "-" with the last digit of d, " 0" for none.
QString RatingChangeText(int d);
QString RatingDescriptor(int d);

// Self-rating of problems, items 15, 74, 136, 137: the change (positive is
// "higher"), the name of an answer, the result word and the end of the
// summary sentence for the number of "higher" items.
int SelfRatingChange(int item, int pretest, int posttest);
QString SelfRatingAnswerName(int item, int answer);
QString SelfRatingResult(int d);
QString SelfRatingSummary(int higherCount);

// Structured interview, items 135..148.
enum class InterviewChange { Positive, Same, Worse };
InterviewChange InterviewItemChange(int item, int pretest, int posttest);

} // namespace ComparisonRules
