#pragma once

#include <QStringView>

struct RunState;

// Raw scale scoring of one administration t (1 pretest, 2 posttest) from
// AdminAnswers[t] and the loaded Tables. Scale index s: 1 Truthfulness,
// 2 Alcohol, 3 Drugs, 4 Distress, 5 Resistance, 6 and 7 the fixed-weight
// scales.

// Fills RawScore[1..7][t], OmittedCount (and AdminOmittedCount[..][t]), EndorsedCount
// and ItemScore, and resets Percentile[1..7][t] to 0. Reads PretestTruthRaw when t is 2; any t
// other than 1 or 2 changes nothing. Items outside 1..148 in a keyed list,
// and answers outside 0..5, are taken as not answered; no table or array is
// read out of its bounds.
void ScoreScales(RunState& state, int t);

// Item's part of the scale 6 raw score when answered answer (0..5): its
// forward or reverse weight; 0 for an item outside 80..105.
int Scale6Weight(int item, int answer);

// Where item enters the scale 7 ratio: 1 for the 15 items of its
// numerator, -1 for the 14 of its denominator, 0 for any other item.
int Scale7Side(int item);

// The number of section 1 items (1..79) answered 1 ("True") in administration t.
int CountTrueAnswers(const RunState& state, int t);

// The score held in field n (1-based, two characters) of a key string: the
// decimal digits from the field's first character on, leading blanks
// skipped. A blank field, one without leading digits ("-1") or one past the
// end of the string scores 0.
int KeyFieldScore(QStringView key, int n);

// The numeric value of a stored text such as StoredScore ("7 ", "12", " 0"):
// leading blanks, an optional sign, then digits; 0 when there are none.
int NumericValue(QStringView text);
