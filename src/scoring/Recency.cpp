/*
 * Works out the recency points of Alcohol, Drugs and Dangerousness, and puts the harm items'
 * answers into words for the reports. Item scores come from the single ItemScore array, and
 * answers from AdminAnswers of administration t (1 pretest, 2 posttest). ComputeRecencyPoints
 * stores its results in RecencyPoints[measure][t], and DangerWarning reads them back, so both
 * administrations must be computed before the warning is asked for. The harm functions build on
 * HarmScore, so the report lines, the admissions and the warning use one scale of scores.
 */
#include "Recency.h"

#include "ScaleScorer.h"
#include "core/RunState.h"

namespace {

// Bounds the item numbers, 1..148, before any array of items is indexed; an item outside them
// scores 0 and reads as no answer.
bool ValidItem(int item)
{
    return item >= 1 && item <= 148;
}

int ItemScoreOf(const RunState& s, int item)
{
    return ValidItem(item) ? s.ItemScore[item] : 0;
}

// Counts 0..5 take their points from the table, and any count from 6 up gives 10: a count of 3
// gives 4 points, and a count of 7 gives 10.
int DangerPoints(int c)
{
    static constexpr std::array<int, 6> points{0, 0, 3, 4, 6, 8};
    return c < int(points.size()) ? points[c] : 10;
}

} // namespace

bool DangerAnswered(const RunState& s, int t, int item)
{
    if (t < 1 || t > 2)
        return false;
    const int a = ValidItem(item) ? s.AdminAnswers[t][item] : 0;
    switch (item) {
    case 107:
    case 121:
    case 125:
        return a == 1;
    case 119:
        return a >= 2 && a <= 4;
    case 108:
    case 110:
    case 111:
    case 116:
    case 133:
        return a == 4;
    default:
        return false;
    }
}

RecencyMeasure SubstanceRecency(const RunState& s, const QVector<int>& items)
{
    RecencyMeasure measure;
    int c = 0;
    for (const int item : items) {
        if (ItemScoreOf(s, item) <= 1)
            continue;
        ++c;
        if (measure.firstItems.size() < 2)
            measure.firstItems.append(item);
    }
    // 0..5 items give their count and 6..9 give one more, capped at 10: 7 items give 8, 9 give 10,
    // and 12 also give 10.
    measure.points = c <= 5 ? c : c <= 9 ? c + 1 : 10;
    return measure;
}

RecencyMeasure DangerousnessRecency(const RunState& s, int t)
{
    RecencyMeasure measure;
    if (t < 1 || t > 2)
        return measure;
    int c = 0;
    for (const int item : s.Tables.DangerRecencyItems) {
        // Items 30 and 138 are judged by their item score, the others by their answer in
        // administration t.
        const bool counts =
            (item == 30 || item == 138) ? ItemScoreOf(s, item) > 1 : DangerAnswered(s, t, item);
        if (!counts)
            continue;
        ++c;
        if (measure.firstItems.size() < 3)
            measure.firstItems.append(item);
    }
    measure.points = DangerPoints(c);
    return measure;
}

void ComputeRecencyPoints(RunState& s, int t)
{
    if (t < 1 || t > 2)
        return;
    const auto substance = [&s](const QVector<int>& items) {
        int c = 0;
        for (const int item : items)
            if (ItemScoreOf(s, item) > 1)
                ++c;
        // Unlike SubstanceRecency this has no cap: 6 items give 7, and 12 give 13.
        return c >= 6 ? c + 1 : c;
    };
    s.RecencyPoints[1][t] = substance(s.Tables.AlcoholRecencyItems);
    s.RecencyPoints[2][t] = substance(s.Tables.DrugRecencyItems);

    int points = 0;
    int c = 0;
    // Items 30 and 138 count whether or not they are listed, and 138's 2 points replace 30's 1.
    if (s.ItemScore[30] > 1) {
        points = 1;
        c = 1;
    }
    if (s.ItemScore[138] > 1) {
        points = 2;
        ++c;
    }
    // The 107..133 range keeps 30 and 138 from being counted twice.
    for (const int item : s.Tables.DangerRecencyItems)
        if (item >= 107 && item <= 133 && DangerAnswered(s, t, item))
            ++c;
    // With fewer than two signs the score is the 30/138 points: 138 alone gives 2, while 30 with
    // 138 makes a count of 2, which gives DangerPoints(2) = 3.
    s.RecencyPoints[3][t] = c >= 2 ? DangerPoints(c) : points;
}

int HarmScore(const RunState& s, int item, int answer)
{
    switch (item) {
    case 30:
        // Answers outside each item's range score 0 before the key is read.
        return answer >= 1 && answer <= 5 ? KeyFieldScore(s.Tables.ScoringKey[1][answer], 30) : 0;
    case 138:
        return answer >= 1 && answer <= 4 ? KeyFieldScore(s.Tables.ScoringKey[4][answer], 138 - 134)
                                          : 0;
    case 119:
        return answer >= 2 && answer <= 4 ? 2 : 0;
    default:
        return 0;
    }
}

bool HarmAdmitted(const RunState& s, int item, int answer)
{
    // Item 30 needs a score of 2, so a score of 1 appears in HarmItemsOnEither but is not an
    // admission here.
    return HarmScore(s, item, answer) >= (item == 30 ? 2 : 1);
}

QVector<int> HarmItemsAdmitted(const RunState& s, int t)
{
    QVector<int> items;
    if (t < 1 || t > 2)
        return items;
    for (const int item : HarmItems)
        if (HarmAdmitted(s, item, s.AdminAnswers[t][item]))
            items.append(item);
    return items;
}

QString HarmItemName(int item)
{
    switch (item) {
    case 30:
        return QStringLiteral("Item #30, suicide thoughts");
    case 119:
        return QStringLiteral("Item #119, self-harm thoughts");
    case 138:
        return QStringLiteral("Item #138, suicidal/homicidal");
    default:
        return QStringLiteral("Item #%1").arg(item);
    }
}

QString HarmAnswerName(const RunState& s, int item, int answer)
{
    static const std::array<const char*, 6> trueFalse{
        "No response given", "True", "Mostly True", "Can't Decide", "Mostly False", "False"};
    static const std::array<const char*, 5> often{"No response given", "Rare or Never", "Sometimes",
                                                  "Often", "Very Often"};
    if (item >= 135 && item <= 148) {
        // An answer outside 1..4 looks up index 0; when the table's name is empty, the answer's
        // number is shown.
        const QString name =
            s.Tables.InterviewAnswers[item - 134][answer >= 1 && answer <= 4 ? answer : 0];
        return name.isEmpty() ? QString::number(answer) : name;
    }
    if (item >= 106 && item <= 134)
        return QLatin1String(often[answer >= 1 && answer <= 4 ? answer : 0]);
    return QLatin1String(trueFalse[answer >= 1 && answer <= 5 ? answer : 0]);
}

QString HarmAdmissionText(const RunState& s, int item, int t)
{
    const int answer = t >= 1 && t <= 2 && ValidItem(item) ? s.AdminAnswers[t][item] : 0;
    return HarmItemName(item) + QStringLiteral(": ") + HarmAnswerName(s, item, answer);
}

QString HarmChangeText(const RunState& s, int item)
{
    if (!ValidItem(item))
        return QString();
    return QStringLiteral("Pretest: ") + HarmAnswerName(s, item, s.AdminAnswers[1][item]) +
           QStringLiteral(", Posttest: ") + HarmAnswerName(s, item, s.AdminAnswers[2][item]);
}

QVector<int> HarmItemsOnEither(const RunState& s)
{
    QVector<int> items;
    for (const int item : HarmItems)
        if (HarmScore(s, item, s.AdminAnswers[1][item]) > 0 ||
            HarmScore(s, item, s.AdminAnswers[2][item]) > 0)
            items.append(item);
    return items;
}

QString DangerWarning(const RunState& s)
{
    // This compares the stored points of both administrations, so ComputeRecencyPoints must have
    // run for t = 1 and t = 2.
    if (s.RecencyPoints[3][2] > s.RecencyPoints[3][1])
        return QStringLiteral("Dangerousness rose: follow up before any conclusion about benefit.");
    for (const int item : HarmItems)
        if (HarmScore(s, item, s.AdminAnswers[2][item]) > 0 &&
            HarmScore(s, item, s.AdminAnswers[1][item]) == 0)
            return QStringLiteral(
                "New danger sign: follow up before any conclusion about benefit.");
    return QString();
}
