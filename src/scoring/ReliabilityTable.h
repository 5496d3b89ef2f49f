#pragma once

#include "core/FileErrors.h"

#include <QString>

#include <array>

struct RunState;

// The spread and reliability of every measure that reliable change is
// worked out for: the raw scores of scales 1..7 and the points of the
// comparison's three recency measures. Arrays keep the design's 1-based
// indexes: measure m is scale m for 1..7, then 8 Alcohol, 9 Drugs and 10
// Dangerousness recency; element 0 is unused.
struct ReliabilityTable
{
    static constexpr int Measures = 10;
    static constexpr int FirstRecency = 8;
    // The fewest pretest rows the site's own estimate is made from.
    static constexpr int MinimumSiteRows = 100;

    // Where the values come from, as the file's first heading says it (the
    // shipped file: that they are samples).
    QString Heading;
    std::array<double, Measures + 1> SD{};    // standard deviation, above 0
    std::array<double, Measures + 1> Alpha{}; // reliability, below 1
    // The site's estimate only: the rows each measure was estimated from,
    // and why a measure's values may not be used (empty when they may).
    std::array<int, Measures + 1> Rows{};
    std::array<QString, Measures + 1> Refused{};
};

// Reads CVNREL.TXT from folder (its name matched without regard to case)
// into *table: a heading line, then a line of two decimal fields (SD and
// reliability) for each of scales 1..7; a heading line, then the same for
// the three recency measures. An SD must lie above 0 and at most 1000, a
// reliability from 0 to 0.99. Fails as LoadScoringTables does (53 missing,
// 62 short, 13 not a decimal, 9 outside its range), naming the file, the
// line, the measure and what was expected; *table is then unchanged.
Status LoadReliabilityTable(const QString& folder, ReliabilityTable* table);

// Estimates the table from the rows of the client database of state in one
// reading: each row is scored as a pretest against its own norm group, as
// the reports score it. Only valid rows count (Truthfulness percentile
// below InvalidTruthPercentile), as the summary counts only valid pairs,
// and for each scale only the rows where it is scored (fewer than
// MostOmittedItems of its items left out). Each measure gets the standard
// deviation (n - 1) of its score and Cronbach's alpha over its items. A
// scale's items are the item scores its raw score adds up (the key scores
// of scales 1..5, item 111's part of Distress, the weights of scale 6);
// scale 7 is a ratio, so its items are the answers of the numerator's
// items and the negated answers of the denominator's, which move the ratio
// the same way. A recency measure's items are its counted items, each 1 or
// 0. The Truthfulness adjustment shifts a raw score without touching its
// items: the SD is that of the adjusted score, as the comparison sets it
// against the posttest, the alpha that of the items.
// Uses the loaded Tables and leaves the scoring arrays of state as the last
// row left them. *rows receives the number of rows read, table->Rows those
// each measure used. A measure estimated from fewer than MinimumSiteRows
// rows, with no spread or fewer than two items, or with a reliability
// outside 0 to 0.99 (the range CVNREL.TXT is held to) gets its reason in
// table->Refused and must not be used. Fails with the database's error, or
// with 9 when the database holds fewer than MinimumSiteRows rows (the
// message names the count); *table is then unchanged.
Status EstimateSiteReliability(RunState& state, ReliabilityTable* table, int* rows);
