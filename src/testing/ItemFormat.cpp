/*
 * Classifies an item by the text of its second answer, and gives how many answers each class
 * offers. AnswerCount() takes the code that ItemFormat() returns.
 */
#include "ItemFormat.h"

int ItemFormat(const QString& answer2)
{
    // left(5) of a shorter string returns it whole, so "No" or a null string matches none of the
    // four prefixes. Matching is case-sensitive, so "false" is classed as a numbered choice.
    const QStringView head = QStringView(answer2).left(5);
    if (head == QLatin1String("False"))
        return AnswerFormat::TrueFalse;
    if (head == QLatin1String("Somet"))
        return AnswerFormat::Frequency;
    if (head == QLatin1String("Mostl"))
        return AnswerFormat::FivePoint;
    if (head == QLatin1String("Often"))
        return AnswerFormat::BipolarPair;
    // "None of these" shares its first two letters with "No" but is a choice.
    if (answer2 == QLatin1String("No"))
        return AnswerFormat::YesNo;
    return AnswerFormat::NumberedChoice;
}

int AnswerCount(int format)
{
    switch (format) {
    case AnswerFormat::TrueFalse:
    case AnswerFormat::YesNo:
        return 2;
    case AnswerFormat::NumberedChoice:
    case AnswerFormat::Frequency:
        return 4;
    case AnswerFormat::FivePoint:
    case AnswerFormat::BipolarPair:
        return 5;
    default:
        return 0;
    }
}
