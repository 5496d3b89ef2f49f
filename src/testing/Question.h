#pragma once

#include <QString>

#include <array>

// One row of a question table. Text columns that are Null read as null
// strings; index 0 of the answer arrays is unused, so Answers[k] is ANSWERk.
struct Question
{
    int ID = 0;
    QString TestQuestion;
    QString QuestionAudio;
    std::array<QString, 6> Answers;
    std::array<QString, 6> ChoiceAudio;
};
