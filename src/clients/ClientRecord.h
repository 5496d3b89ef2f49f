#pragma once

#include "FixedText.h"

#include <QByteArray>
#include <QString>

// One client and one test administration: 206 characters of fixed-length
// fields, stored in this order in the client file (one byte a character,
// Windows-1252, no separators).
struct ClientRecord
{
    static constexpr int Size = 206;
    static constexpr int AnswerCount = 148;

    FixedText<25> Name;
    FixedText<11> SSN;
    FixedText<2> Age;
    FixedText<1> Gender;
    FixedText<1> Race;
    FixedText<1> MaritalStatus;
    FixedText<2> Education;
    FixedText<10> TodayDate;
    FixedText<1> TAdmin;
    FixedText<148> Answers;
    FixedText<1> EditCount;
    FixedText<1> NameDeleted;
    FixedText<2> StoredScore;

    // The 206 bytes of the record in the client file.
    QByteArray toBytes() const;
    // A record from up to 206 bytes; missing bytes read as blanks.
    static ClientRecord fromBytes(const QByteArray& bytes);

    // A blank record: every field blanks.
    static ClientRecord blank() { return {}; }

    bool operator==(const ClientRecord& other) const { return toBytes() == other.toBytes(); }
    bool operator!=(const ClientRecord& other) const { return !(*this == other); }
};

// The record of the pair file (349 bytes): the pretest's identifying fields
// and the two administrations' answers side by side.
struct PairRecord
{
    static constexpr int Size = 349;

    FixedText<25> Name;
    FixedText<11> SSN;
    FixedText<2> Age;
    FixedText<1> Gender;
    FixedText<1> Race;
    FixedText<1> MaritalStatus;
    FixedText<2> Education;
    FixedText<10> TodayDate;
    FixedText<148> FirstAnswers;
    FixedText<148> SecondAnswers;

    QByteArray toBytes() const;
};
