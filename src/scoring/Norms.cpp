#include "Norms.h"

#include "ScaleScorer.h"
#include "core/RunState.h"

#include <limits>

namespace {

// Only table data can put a percentile outside 0..100; a report must still
// place it in a risk range.
int ClampPercentile(int p)
{
    return qBound(0, p, 100);
}

// A handful of endorsed items cannot support a high percentile, whatever
// the raw score says.
int EndorsementCeiling(int p, int endorsed)
{
    switch (endorsed) {
    case 0:
        return qMin(p, 7);
    case 1:
        return qMin(p, 18);
    case 2:
        return qMin(p, 37);
    default:
        return p;
    }
}

// One group of MinimumItems: items scoring one of moderate count toward M,
// items scoring high toward H.
struct MinimumGroup
{
    int first;
    int last;
    int moderateLow;
    int moderateHigh;
    int high;
};

struct MinimumRule
{
    std::array<MinimumGroup, 2> groups;
    int groupCount;
};

// Indexed by scale 2..5.
constexpr std::array<MinimumRule, 6> kMinimumRules{{
    {},
    {},
    {{{{1, 10, 3, 4, 5}, {11, 14, 2, 2, 3}}}, 2},
    {{{{15, 21, 3, 4, 5}, {22, 25, 2, 2, 3}}}, 2},
    {{{{26, 29, 3, 4, 5}, {30, 32, 2, 2, 3}}}, 2},
    {{{{33, 37, 3, 4, 5}, {}}}, 1},
}};

// The least percentile that n = M + H strongly scored items stand for.
int MinimumPercentile(int scale, int n, int h)
{
    const bool substance = scale == 2 || scale == 3;
    if (n == 2 && h == 1)
        return substance ? 37 : 38;
    if (n == 2 && h == 2)
        return substance ? 46 : 43;
    switch (n) {
    case 0:
    case 1:
    case 2:
        return 0;
    case 3:
        return substance ? 57 : 56;
    case 4:
        return substance ? 67 : 68;
    case 5:
        return substance ? 73 : 89;
    case 6:
        return substance ? 88 : 89;
    default:
        return substance ? 91 : 89;
    }
}

int RaiseToMinimum(const RunState& s, int scale, int p)
{
    const MinimumRule& rule = kMinimumRules[scale];
    int m = 0;
    int h = 0;
    for (int g = 0; g < rule.groupCount; ++g) {
        const MinimumGroup& group = rule.groups[g];
        for (int index = group.first; index <= group.last; ++index) {
            const int item = s.Tables.MinimumItems[index];
            if (item < 1 || item >= int(s.ItemScore.size()))
                continue;
            const int score = s.ItemScore[item];
            if (score == group.high)
                ++h;
            else if (score >= group.moderateLow && score <= group.moderateHigh)
                ++m;
        }
    }
    return qMax(p, MinimumPercentile(scale, m + h, h));
}

// The percentile of the first band k (1..bands) with T[k] < raw <= T[k+1];
// 0 outside every band.
template <typename Thresholds, typename Percentiles>
int BandPercentile(const Thresholds& thresholds, const Percentiles& percentiles, int bands, int raw)
{
    for (int k = 1; k <= bands; ++k)
        if (thresholds[k] < raw && raw <= thresholds[k + 1])
            return ClampPercentile(percentiles[k]);
    return 0;
}

// Adds the Truthfulness correction of row to scales 2..7 that have enough
// endorsed items to be distorted by it.
void CorrectForTruthfulness(RunState& s, int t, int row)
{
    for (int j = 2; j <= 7; ++j)
        if (s.EndorsedCount[j] >= 2)
            s.RawScore[j][t] += s.Tables.TruthCorrection[j][row];
}

} // namespace

NormGroup NormGroupOf(const ReportClientFields& fields)
{
    NormGroup group;
    group.Sex = NumericValue(fields.GENDER) == 2 ? 2 : 1;
    const int race = NumericValue(fields.Race);
    group.Race = race >= 1 && race <= 3 ? race : 1;
    return group;
}

void ComputePercentiles(RunState& s, int t)
{
    if (t < 1 || t > 2)
        return;
    const NormGroup group = NormGroupOf(s.ReportFields);
    const ScoringTables& tables = s.Tables;

    for (int scale = 1; scale <= 5; ++scale) {
        const int raw = s.RawScore[scale][t];
        const QVector<int>& norms = tables.NormTable[group.Sex][group.Race][scale];
        const bool covered = raw <= tables.NormCount[group.Sex][group.Race][scale] &&
                             (raw < 1 || raw < norms.size());
        int p;
        if (s.OmittedCount[scale] >= 4 || !covered) {
            p = 99;
        } else {
            p = raw < 1 ? 0 : ClampPercentile(norms[raw]);
            if (scale >= 2)
                p = EndorsementCeiling(p, s.EndorsedCount[scale]);
        }

        if (scale == 1) {
            s.Percentile[1][t] = p;
            if (p >= 95) {
                // Too truthful to be believed: no other scale is read.
                for (int j = 2; j <= 7; ++j) {
                    s.Percentile[j][t] = 99;
                    if (s.EndorsedCount[j] >= 2)
                        s.RawScore[j][t] += tables.TruthCorrection[j][9];
                }
                return;
            }
            if (p >= 10)
                CorrectForTruthfulness(s, t, p >= 90 ? 9 : p / 10);
            continue;
        }
        s.Percentile[scale][t] = RaiseToMinimum(s, scale, p);
    }

    s.Percentile[6][t] =
        BandPercentile(tables.Scale6Thresholds, tables.Scale6Percentiles[group.Sex][group.Race], 36,
                       s.RawScore[6][t]);
    const int raw7 = s.RawScore[7][t];
    s.Percentile[7][t] =
        raw7 <= 0 ? 99
                  : BandPercentile(tables.Scale7Thresholds,
                                   tables.Scale7Percentiles[group.Sex][group.Race], 46, raw7);
}

int RiskLevel(int p)
{
    if (p < 40)
        return 1;
    if (p < 70)
        return 2;
    if (p < 90)
        return 3;
    return 4;
}

QString RiskLabel(int p, const ScoringTables& tables)
{
    switch (RiskLevel(p)) {
    case 1:
        return tables.RangeNames[1];
    case 2:
        return p <= 55 ? QStringLiteral("MEDIUM-LOW") : QStringLiteral("MEDIUM-HIGH");
    case 3:
        return tables.RangeNames[3];
    default:
        return p <= 94 ? QStringLiteral("MAXIMUM-LOW") : QStringLiteral("MAXIMUM-HIGH");
    }
}

int PosttestTruthAlone(RunState& state)
{
    const int limitedBy = state.PretestTruthRaw;
    // No raw score reaches this, so the limit never applies.
    state.PretestTruthRaw = std::numeric_limits<short>::max();
    ScoreScales(state, 2);
    ComputePercentiles(state, 2);
    state.PretestTruthRaw = limitedBy;
    return state.Percentile[1][2];
}
