#pragma once

#include "app/FileErrors.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// The scoring tables, norms and report texts read from CVNB.TXT and
// CVNRPT.TXT in the program folder. Arrays keep the design's 1-based
// indexes: element 0 is unused wherever the design counts from 1.
struct ScoringTables
{
    static constexpr int MaxNormScores = 170; // raw scores a norm table covers
    static constexpr int MaxScaleItems = 170;
    static constexpr int MaxRecencyItems = 12;
    static constexpr int SignificantCount = 27;
    static constexpr int StressorCount = 56;
    static constexpr int InterviewCount = 14;

    // CVNRPT.TXT
    std::array<QString, 8> ScaleNames; // 1..7
    std::array<QString, 5> RangeNames; // 1..4
    std::array<QString, SignificantCount + 1> SignificantTexts; // 1..27
    std::array<QString, StressorCount + 1> StressorTexts; // 1..56

    // CVNB.TXT
    std::array<int, SignificantCount + 1> SignificantItems{}; // 1..27
    // ScoringKey[k][a]: section k (1 or 4), answer a (0..5 for section 1,
    // 0..4 for section 4); two characters per item of the section.
    std::array<std::array<QString, 6>, 5> ScoringKey;
    // Norms by Sex 1..2, Race 1..3, scale 1..5.
    std::array<std::array<std::array<int, 6>, 4>, 3> NormCount{};
    // NormTable[sex][race][s][r], r = 1..NormCount.
    std::array<std::array<std::array<QVector<int>, 6>, 4>, 3> NormTable;
    std::array<int, 38> Scale6Thresholds{}; // 1..37
    std::array<std::array<std::array<int, 37>, 4>, 3> Scale6Percentiles{}; // [sex][race][1..36]
    std::array<int, 48> Scale7Thresholds{}; // 1..47
    std::array<std::array<std::array<int, 47>, 4>, 3> Scale7Percentiles{}; // [sex][race][1..46]
    // ScaleItems[s], s = 1..7: 1..5 read from the file, 6 and 7 fixed.
    std::array<QVector<int>, 8> ScaleItems;
    std::array<int, 38> MinimumItems{}; // 1..37
    std::array<std::array<int, 10>, 8> TruthCorrection{}; // [s = 2..7][row = 1..9]
    QVector<int> AlcoholRecencyItems;
    QVector<int> DrugRecencyItems;
    QVector<int> DangerRecencyItems;
    // Structured interview, 1..14: the item text and its four answer texts.
    std::array<QString, InterviewCount + 1> InterviewTexts;
    std::array<std::array<QString, 5>, InterviewCount + 1> InterviewAnswers;
};

// Reads CVNRPT.TXT and then CVNB.TXT from folder, completely, in their
// reading order. On failure *tables is left unspecified and the Status
// names the file, the block and what was expected (in detail); no report
// may be written from it.
Status LoadScoringTables(const QString& folder, ScoringTables* tables);
