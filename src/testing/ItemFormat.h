#pragma once

#include <QString>

// The six answer formats of an item. The code is the number the answer
// grids and the answer-code ranges are keyed on.
namespace AnswerFormat {
constexpr int TrueFalse = 0;      // 1 True, 2 False
constexpr int YesNo = 1;          // 1 Yes, 2 No
constexpr int NumberedChoice = 2; // 1..4
constexpr int Frequency = 3;      // 1 Rare or Never .. 4 Very Often
constexpr int FivePoint = 4;      // 1 True .. 5 False
constexpr int BipolarPair = 5;    // 1 Very Often (first term) .. 5 Very Often (second term)
} // namespace AnswerFormat

// The format code 0..5 of an item from its ANSWER2 text; a null string
// stands for a Null column. The first five characters decide, compared
// exactly: "False", "Somet", "Mostl", "Often", then ANSWER2 being exactly
// "No"; anything else is a numbered choice.
int ItemFormat(const QString& answer2);

// How many answers an item of the format offers (2, 4 or 5); 0 for a code
// outside 0..5.
int AnswerCount(int format);
