/*
 * Validates a question table row by row and collects every fault as an ItemProblem instead of
 * stopping at the first one. Each row's answer format comes from ANSWER2 of the English row at the
 * same position, through ItemFormat(), and its section comes from the run's section bounds. The
 * format then decides how many answer and answer-sound columns must be filled. A hash shared by
 * all rows keeps the first text each sound file was used for, so that a later use of the same file
 * with different words is reported.
 */
#include "ItemBankCheck.h"

#include "ItemBank.h"
#include "ItemFormat.h"

#include <QHash>

namespace {

// trimmed() removes all whitespace, tabs included, so a value made only of tabs counts as blank
// here.
bool isBlank(const QString& value)
{
    return value.trimmed().isEmpty();
}

QString formatName(int format)
{
    switch (format) {
    case AnswerFormat::TrueFalse:
        return QStringLiteral("True/False");
    case AnswerFormat::YesNo:
        return QStringLiteral("Yes/No");
    case AnswerFormat::NumberedChoice:
        return QStringLiteral("numbered choice");
    case AnswerFormat::Frequency:
        return QStringLiteral("frequency");
    case AnswerFormat::FivePoint:
        return QStringLiteral("five-point true/false");
    case AnswerFormat::BipolarPair:
        return QStringLiteral("opposite pair");
    default:
        return QStringLiteral("unknown");
    }
}

// The formats each section is written in; section 1 may hold a few
// True/False and Yes/No items among its five-point ones.
bool formatFitsSection(int format, int section)
{
    switch (section) {
    case 1:
        return format == AnswerFormat::FivePoint || format == AnswerFormat::TrueFalse ||
               format == AnswerFormat::YesNo;
    case 2:
        return format == AnswerFormat::BipolarPair;
    case 3:
        return format == AnswerFormat::Frequency;
    case 4:
        return format == AnswerFormat::NumberedChoice;
    default:
        return false;
    }
}

// bounds[k] is the last item of section k, and bounds[0] is the item before section 1. With bounds
// {0, 40, 60, 80, 100}, item 41 gives section 2, and item 101 gives 0, meaning beyond the last
// section.
int sectionOf(int item, const std::array<int, 5>& bounds)
{
    for (int k = 1; k <= 4; ++k) {
        if (bounds[k - 1] + 1 <= item && item <= bounds[k])
            return k;
    }
    return 0;
}

// The first use of a sound file: the text it was recorded for, plus the item ID and column that
// used it.
struct SoundUse
{
    QString text;
    int id = 0;
    QString column;
};

} // namespace

QVector<ItemProblem> CheckQuestionTable(const QVector<Question>& table,
                                        const QVector<Question>& english,
                                        const std::array<int, 5>& sectionBounds,
                                        const std::array<int, 5>& sectionOptions)
{
    QVector<ItemProblem> problems;
    // The last item of section 4 is the number of rows the table must have.
    const int items = sectionBounds[4];
    // A wrong row count is reported once for the whole table, and the rows are still checked one
    // by one.
    if (table.size() != items)
        problems.append(
            {-1, 0, QStringLiteral("has %1 rows, expected %2").arg(table.size()).arg(items)});

    // A recording is rendered from one text; two texts under one name would
    // make one of them speak the other's words.
    QHash<QString, SoundUse> sounds;
    auto useSound = [&](int row, int id, const QString& column, const QString& name,
                        const QString& text) {
        // Blank names are skipped here; the checks below report a blank sound name wherever one is
        // required.
        if (isBlank(name))
            return;
        // The key is the lower-cased file name, so "T", "t" and "True" all map to "true.wav" and
        // must carry the same text.
        const QString file = ItemBank::SoundFileName(name).toLower();
        const auto found = sounds.constFind(file);
        if (found == sounds.constEnd()) {
            sounds.insert(file, {text, id, column});
        } else if (found->text != text) {
            problems.append({row, id,
                             QStringLiteral("%1 \"%2\" is the recording of \"%3\" (item %4, %5) "
                                            "but here stands for \"%6\"")
                                 .arg(column, name.trimmed(), found->text)
                                 .arg(found->id)
                                 .arg(found->column, text)});
        }
    };

    for (int row = 0; row < table.size(); ++row) {
        const Question& q = table[row];
        // Item numbers are 1-based, so row 0 must carry ID 1.
        const int item = row + 1;
        auto fault = [&](const QString& text) { problems.append({row, q.ID, text}); };
        if (q.ID != item)
            fault(QStringLiteral("ID %1 where item %2 belongs (IDs 1 to %3 in order)")
                      .arg(q.ID)
                      .arg(item)
                      .arg(items));
        if (isBlank(q.TestQuestion))
            fault(QStringLiteral("TestQuestion is empty"));
        if (isBlank(q.QuestionAudio))
            fault(QStringLiteral("QuestionAudio is empty"));
        useSound(row, q.ID, QStringLiteral("QuestionAudio"), q.QuestionAudio, q.TestQuestion);

        const int section = sectionOf(item, sectionBounds);
        // If english has no row at this position, the row's own ANSWER2 decides the format.
        const QString& answer2 = row < english.size() ? english[row].Answers[2] : q.Answers[2];
        const int format = ItemFormat(answer2);
        const int count = AnswerCount(format);
        if (section == 0) {
            fault(QStringLiteral("item %1 lies beyond the last section").arg(item));
        } else if (!formatFitsSection(format, section) || count > sectionOptions[section]) {
            fault(QStringLiteral("ANSWER2 \"%1\" gives format %2 (%3), which section %4 "
                                 "does not use")
                      .arg(answer2)
                      .arg(format)
                      .arg(formatName(format))
                      .arg(section));
        }
        for (int k = 1; k <= 5; ++k) {
            const QString answer = QStringLiteral("ANSWER%1").arg(k);
            const QString audio = QStringLiteral("ChoiceAudio%1").arg(k);
            if (k <= count) {
                if (isBlank(q.Answers[k]))
                    fault(QStringLiteral("%1 is empty, but format %2 (%3) has %4 answers")
                              .arg(answer)
                              .arg(format)
                              .arg(formatName(format))
                              .arg(count));
                if (isBlank(q.ChoiceAudio[k]))
                    fault(QStringLiteral("%1 is empty, but %2 is an answer").arg(audio, answer));
                // Only answer columns inside the format's count are recorded, so a stray sound
                // name beyond the count is reported once, below, and not also as a clash.
                useSound(row, q.ID, audio, q.ChoiceAudio[k], q.Answers[k]);
            } else {
                // Presentation shows a button for every answer column that
                // is not empty, blanks included: a stray value is one answer
                // too many.
                if (!q.Answers[k].isEmpty())
                    fault(QStringLiteral("%1 \"%2\" is filled, but format %3 (%4) has only %5 "
                                         "answers")
                              .arg(answer, q.Answers[k])
                              .arg(format)
                              .arg(formatName(format))
                              .arg(count));
                if (!q.ChoiceAudio[k].isEmpty())
                    fault(QStringLiteral("%1 \"%2\" is filled, but %3 is not an answer")
                              .arg(audio, q.ChoiceAudio[k], answer));
            }
        }
    }
    // Problems appear in the order they were found: the table-wide row count first, then each
    // row's faults in row order.
    return problems;
}
