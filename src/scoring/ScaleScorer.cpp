/*
 * Turns one administration's answers into raw scores for seven scales. Scales 1..5 sum per-item
 * scores taken from two-character fields of the loaded key strings, chosen by the item's section
 * and answer. Scale 6 sums fixed forward and reverse weights over items 80..105, and scale 7 is a
 * ratio of two answer sums over items 106..134. ScoreScales resets the shared omitted and endorsed
 * counters on each call, so one administration's counts never mix with the other's.
 */
#include "ScaleScorer.h"

#include "core/RunState.h"

#include <algorithm>

namespace {

// Last item of sections 0..4; the inventory's layout, fixed with its items.
constexpr std::array<int, 5> kSectionEnds{0, 79, 105, 134, 148};

constexpr std::array<int, 15> kScale7SumA{106, 107, 109, 113, 114, 115, 118, 121,
                                          123, 125, 126, 128, 129, 132, 134};
constexpr std::array<int, 14> kScale7SumB{108, 110, 111, 112, 116, 117, 119,
                                          120, 122, 124, 127, 130, 131, 133};
constexpr std::array<int, 11> kScale6Forward{80, 82, 83, 86, 90, 92, 95, 99, 101, 103, 104};
constexpr std::array<int, 15> kScale6Reverse{81, 84, 85, 87, 88,  89,  91, 93,
                                             94, 96, 97, 98, 100, 102, 105};
// Indexed by the answer 0..5; an unanswered item (0) weighs -1 on either list.
constexpr std::array<int, 6> kForwardWeight{-1, 2, 1, -1, -2, -3};
constexpr std::array<int, 6> kReverseWeight{-1, -3, -2, -1, 1, 2};

// Raw scores above the pretest's are pulled back toward it by how far they
// rise; a rise of 65 or more is believed as it stands.
int LimitPosttestTruth(int raw, int pretest)
{
    // Example: with a pretest of 10, a raw score of 25 rises by 15 and becomes 13, while a raw
    // score of 80 rises by 70 and stays 80.
    const int d = raw - pretest;
    if (d <= 0)
        return raw;
    if (d <= 10)
        return pretest + 1;
    if (d <= 20)
        return pretest + 3;
    if (d <= 64)
        return pretest + 5;
    return raw;
}

int SectionOf(int item)
{
    // Item 0 and items above 148 fall through to 0, which ScoreScales counts as omitted.
    for (int k = 1; k < int(kSectionEnds.size()); ++k)
        if (item <= kSectionEnds[k])
            return k;
    return 0;
}

} // namespace

int KeyFieldScore(QStringView key, int n)
{
    if (n < 1)
        return 0;
    // Field n covers characters 2n-2 and 2n-1. For n = 3 on a 4-character key, start is 4 and end
    // is 4, so both loops are skipped and the score is 0.
    const qsizetype start = qsizetype(n - 1) * 2;
    const qsizetype end = qMin(start + 2, key.size());
    qsizetype pos = start;
    while (pos < end && key[pos] == QLatin1Char(' '))
        ++pos;
    int value = 0;
    for (; pos < end; ++pos) {
        const char16_t c = key[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

int NumericValue(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    int value = 0;
    // Five digits are more than any stored score or code holds; stopping
    // there keeps a damaged field from overflowing.
    for (int digits = 0; pos < text.size() && digits < 5; ++pos, ++digits) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

int Scale6Weight(int item, int answer)
{
    // An answer outside 0..5 is weighed as unanswered, which keeps the weight tables in bounds.
    if (answer < 0 || answer > 5)
        answer = 0;
    if (std::find(kScale6Forward.begin(), kScale6Forward.end(), item) != kScale6Forward.end())
        return kForwardWeight[answer];
    if (std::find(kScale6Reverse.begin(), kScale6Reverse.end(), item) != kScale6Reverse.end())
        return kReverseWeight[answer];
    return 0;
}

int Scale7Side(int item)
{
    if (std::find(kScale7SumA.begin(), kScale7SumA.end(), item) != kScale7SumA.end())
        return 1;
    if (std::find(kScale7SumB.begin(), kScale7SumB.end(), item) != kScale7SumB.end())
        return -1;
    return 0;
}

int CountTrueAnswers(const RunState& state, int t)
{
    if (t < 1 || t > 2)
        return 0;
    int count = 0;
    // Only section 1 (items 1..79) is counted.
    for (int i = 1; i <= kSectionEnds[1]; ++i)
        if (state.AdminAnswers[t][i] == 1)
            ++count;
    return count;
}

void ScoreScales(RunState& s, int t)
{
    if (t < 1 || t > 2)
        return;
    const auto& answers = s.AdminAnswers[t];
    const auto answerOf = [&answers](int item) {
        const int a = answers[item];
        return a >= 0 && a <= 5 ? a : 0;
    };

    for (int scale = 1; scale <= 7; ++scale) {
        // Cleared for all seven scales first, since the passes below only add to these counters.
        s.RawScore[scale][t] = 0;
        s.Percentile[scale][t] = 0;
        s.OmittedCount[scale] = 0;
        s.EndorsedCount[scale] = 0;
    }

    for (int scale = 1; scale <= 5; ++scale) {
        int raw = 0;
        for (const int item : s.Tables.ScaleItems[scale]) {
            // A listed item of 0 or less is never passed to SectionOf and counts as omitted.
            const int k = item >= 1 ? SectionOf(item) : 0;
            if (k == 0) {
                ++s.OmittedCount[scale];
                continue;
            }
            const int a = answerOf(item);
            if (a == 0)
                ++s.OmittedCount[scale];
            // Only sections 1 and 4 have key strings; the others stay empty and score 0.
            const int score = KeyFieldScore(s.Tables.ScoringKey[k][a], item - kSectionEnds[k - 1]);
            s.ItemScore[item] = score;
            raw += score;
            if (score > 0)
                ++s.EndorsedCount[scale];
        }
        s.RawScore[scale][t] = raw;
    }

    // Posttest Truthfulness is limited against PretestTruthRaw, which the caller must set first;
    // the True-count rule below can still override the result.
    if (t == 2)
        s.RawScore[1][2] = LimitPosttestTruth(s.RawScore[1][2], s.PretestTruthRaw);

    const int a111 = answerOf(111);
    // ItemScore[111] is overwritten here: answer 3 adds 1 to scale 4 and answer 4 adds 2; any
    // other answer adds nothing.
    s.ItemScore[111] = a111 == 3 ? 1 : a111 == 4 ? 2 : 0;
    s.RawScore[4][t] += s.ItemScore[111];

    // Scales 6 and 7 get a fixed endorsed count of 9, not a count taken from the answers.
    s.EndorsedCount[7] = 9;
    for (int i = kSectionEnds[2] + 1; i <= kSectionEnds[3]; ++i)
        if (answerOf(i) == 0)
            ++s.OmittedCount[7];
    int sumA = 0;
    for (const int item : kScale7SumA)
        sumA += answerOf(item);
    int sumB = 0;
    for (const int item : kScale7SumB)
        sumB += answerOf(item);
    // Example: sumA 30 and sumB 40 give 60*30/40 = 45. A denominator below 1 gives 0 instead of
    // dividing by zero.
    s.RawScore[7][t] = sumB < 1 ? 0 : (60 * sumA) / sumB;

    s.EndorsedCount[6] = 9;
    int raw6 = 0;
    for (int i = kSectionEnds[1] + 1; i <= kSectionEnds[2]; ++i)
        if (answerOf(i) == 0)
            ++s.OmittedCount[6];
    for (const int item : kScale6Forward)
        raw6 += kForwardWeight[answerOf(item)];
    for (const int item : kScale6Reverse)
        raw6 += kReverseWeight[answerOf(item)];
    s.RawScore[6][t] = raw6;

    // 95% of the 79 True/False items, truncated as the whole-number limit.
    if (CountTrueAnswers(s, t) > (79 * 95) / 100)
        s.RawScore[1][t] = 99;

    // Copied last, because OmittedCount is shared by both administrations while AdminOmittedCount
    // keeps one set per administration.
    for (int scale = 1; scale <= 7; ++scale)
        s.AdminOmittedCount[scale][t] = s.OmittedCount[scale];
}
