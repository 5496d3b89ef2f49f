#pragma once

#include "core/FileErrors.h"
#include "core/FileStamp.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// The scoring tables, norms and report texts read from CVNB.TXT and
// CVNRPT.TXT in the program folder. Arrays keep the design's 1-based
// indexes: element 0 is unused wherever the design counts from 1. The item
// lists (ScaleItems, the recency lists) are plain lists in file order.
struct ScoringTables
{
    static constexpr int MaxNormScores = 170; // raw scores a norm table covers
    static constexpr int MaxScaleItems = 170;
    static constexpr int MaxRecencyItems = 12;
    static constexpr int SignificantCount = 27;
    static constexpr int StressorCount = 56;
    static constexpr int InterviewCount = 14;
    static constexpr int ItemCount = 148; // every item number read is in 1..ItemCount

    // CVNRPT.TXT
    std::array<QString, 8> ScaleNames;                          // 1..7
    std::array<QString, 5> RangeNames;                          // 1..4
    std::array<QString, SignificantCount + 1> SignificantTexts; // 1..27
    std::array<QString, StressorCount + 1> StressorTexts;       // 1..56

    // CVNB.TXT
    std::array<int, SignificantCount + 1> SignificantItems{}; // 1..27
    // ScoringKey[k][a]: section k (1 or 4), answer a (0..5 for section 1,
    // 0..4 for section 4); two characters per item of the section. The
    // strings are kept as read: one may be shorter or longer than its
    // section.
    std::array<std::array<QString, 6>, 5> ScoringKey;
    // Norms by Sex 1..2, Race 1..3, scale 1..5; NormCount is 0..170.
    std::array<std::array<std::array<int, 6>, 4>, 3> NormCount{};
    // NormTable[sex][race][s][r], r = 1..NormCount: each vector holds
    // NormCount + 1 entries, entry 0 unused.
    std::array<std::array<std::array<QVector<int>, 6>, 4>, 3> NormTable;
    std::array<int, 38> Scale6Thresholds{};                                // 1..37
    std::array<std::array<std::array<int, 37>, 4>, 3> Scale6Percentiles{}; // [sex][race][1..36]
    std::array<int, 48> Scale7Thresholds{};                                // 1..47
    std::array<std::array<std::array<int, 47>, 4>, 3> Scale7Percentiles{}; // [sex][race][1..46]
    // ScaleItems[s], s = 1..7: 1..5 read from the file (at most 170 items
    // each), 6 = items 80..105 and 7 = items 106..135.
    std::array<QVector<int>, 8> ScaleItems;
    std::array<int, 38> MinimumItems{};                   // 1..37
    std::array<std::array<int, 10>, 8> TruthCorrection{}; // [s = 2..7][row = 1..9]
    // At most 12 items each.
    QVector<int> AlcoholRecencyItems;
    QVector<int> DrugRecencyItems;
    QVector<int> DangerRecencyItems;
    // Structured interview, 1..14: the item text and its four answer texts;
    // InterviewAnswers[n][0] is "No response given", the text for no answer.
    std::array<QString, InterviewCount + 1> InterviewTexts;
    std::array<std::array<QString, 5>, InterviewCount + 1> InterviewAnswers;

    // Where the norms come from, from the last line of CVNB.TXT: "sample"
    // or "validated" and the site's own notice, which every report page,
    // chart and outcome summary carries ("Sample norms: not for clinical
    // use."). Tables without that line have no kind and a notice saying
    // so. The notice follows the maker's name on an 80-column line.
    static constexpr int MaxNormsNotice = 36;
    QString NormsKind;
    QString NormsNotice;

    // The files these tables were read from (CVNRPT.TXT, CVNB.TXT) as they
    // were when read; tables set up by other means have none.
    std::array<FileStamp, 2> Sources;
};

// Reads CVNRPT.TXT and then CVNB.TXT from folder (names matched without
// regard to case), completely, in their reading order, and replaces *tables
// with what they hold. Fails with:
//   53 (76 for a missing folder, or another file error) when a file cannot
//      be read;
//   62 "Input past end of file" when a file ends before its layout does;
//   13 "Type mismatch" for a field that is not a decimal number where one
//      belongs, 6 "Overflow" for one outside 16 bits;
//   9 "Subscript out of range" for a count above its limit (170 raw scores
//      or items, 12 recency items) or below 0, or an item number outside
//      1..148;
//   321 "Invalid file format" for a quoted text without its closing quote or
//      followed by more than blanks before the next comma or line end.
// The detail names the file, the line, the block and what was expected.
// On failure *tables is left as it was and no report may be written.
// Tables read from the same two files, whose sizes and modification times
// have not changed since, are kept as they are without reading the files.
Status LoadScoringTables(const QString& folder, ScoringTables* tables);
