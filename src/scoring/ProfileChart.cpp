/*
 * Builds the data for printed profile charts from RunState: one administration's profile, the
 * pretest-versus-posttest comparison, and the percentile bands behind both. ChartFor fills the
 * parts they share: client fields, the norm group's name, the bands, the notice, one mark per
 * scale for each administration asked for, and the validity notes. The two public builders then
 * add the title and danger lines, and the comparison adds each scale's change and the recency
 * points. Scales are numbered 1 to 7 and administrations 1 (pretest) and 2 (posttest), matching
 * RunState's indices.
 */
#include "ProfileChart.h"

#include "ComparisonReport.h"
#include "IndividualReport.h"
#include "MakerNotice.h"
#include "Norms.h"
#include "Recency.h"
#include "core/RunState.h"

namespace {

// The empty name at index 0 lets an administration number index the list directly.
const QStringList kAdministrationNames{QString(), QStringLiteral("Pretest"),
                                       QStringLiteral("Posttest")};

// The report marks every percentile from this Truthfulness percentile on.
constexpr int kStarredTruth = 90;

// Invalid is tested first, so a profile that is both invalid and too often omitted shows as
// Invalid. The Truthfulness percentile of the administration decides both Invalid and the star,
// and a star goes only on a mark of kind Bar.
ChartMark MarkOf(const RunState& state, int s, int t)
{
    ChartMark mark;
    const int truth = state.Percentile[1][t];
    if (truth >= InvalidTruthPercentile)
        mark.kind = ChartMark::Invalid;
    else if (state.AdminOmittedCount[s][t] > MostOmittedItems)
        mark.kind = ChartMark::NotScored;
    mark.percentile = qBound(0, state.Percentile[s][t], 100);
    mark.starred = mark.kind == ChartMark::Bar && truth >= kStarredTruth;
    return mark;
}

QString NameOf(const QStringList& names, int index)
{
    // An index outside the list gives an empty name instead of failing.
    return index >= 0 && index < names.size() ? names[index].trimmed() : QString();
}

// The notes the report's profile prints for administration t, prefixed
// with its name when the chart shows two.
QStringList NotesOf(const RunState& state, int t, const QString& prefix)
{
    QStringList notes;
    const int truth = state.Percentile[1][t];
    bool omitted = false;
    // Omitted items on any of the seven scales count. Only the first matching note is given:
    // invalid, then not scored, then elevated.
    for (int s = 1; s <= 7; ++s)
        omitted = omitted || state.AdminOmittedCount[s][t] > MostOmittedItems;
    if (truth >= InvalidTruthPercentile)
        notes << prefix + QStringLiteral("Invalid profile: Truthfulness Scale score is "
                                         "excessively high (percentile %1).")
                              .arg(qBound(0, truth, 100));
    else if (omitted)
        notes << prefix + QStringLiteral("not scored: too many omitted items to score this scale.");
    else if (truth >= kStarredTruth)
        notes << prefix + QStringLiteral("* Truthfulness Scale score is elevated (90+%).");
    return notes;
}

// The Dangerousness measure of administration t with its starred line and
// the answers about suicide or harm, as the report's recency measures give
// them.
QStringList DangerOf(const RunState& state, int t)
{
    QStringList lines;
    const RecencyMeasure danger = DangerousnessRecency(state, t);
    QString measure = QStringLiteral("Dangerousness (last 30 days): %1 points").arg(danger.points);
    const QString description =
        RecencyDescription(QStringLiteral("DANGEROUSNESS"), danger.points, danger.firstItems);
    if (!description.isEmpty())
        measure += QStringLiteral(", ") + description;
    lines << measure;
    // At most one of these two prompts is added, and item 138 takes precedence.
    if (state.ItemScore[138] >= 1)
        lines << QStringLiteral("*Explore suicidal/homicidal tendencies");
    else if (state.ItemScore[30] >= 2)
        lines << QStringLiteral("*Explore death, dying or suicide in interview");
    for (const int item : HarmItemsAdmitted(state, t))
        lines << HarmAdmissionText(state, item, t);
    return lines;
}

ProfileChart ChartFor(const RunState& state, const QVector<int>& administrations)
{
    ProfileChart chart;
    const ReportClientFields& client = state.ReportFields;
    chart.name = client.Name;
    chart.id = client.SSN;
    chart.testDate = client.TodayDate;
    // The group the norms were taken from: a sex or race the norms do not
    // cover is compared with another group, and the chart names that one.
    const NormGroup group = NormGroupOf(client);
    chart.normGroup = NameOf(state.GenderNames, group.Sex) + QStringLiteral(", ") +
                      NameOf(state.RaceNames, group.Race);
    chart.bands = ChartBands(state);
    chart.notice = MakerNoticeLine(state.Tables.NormsNotice);
    for (int t : administrations)
        chart.administrations << kAdministrationNames[t];
    for (int s = 1; s <= 7; ++s) {
        ChartScale scale;
        scale.name = state.Tables.ScaleNames[s];
        for (int t : administrations)
            scale.marks << MarkOf(state, s, t);
        chart.scales << scale;
    }
    // The administration's name prefixes its notes only when the chart shows both.
    const bool both = administrations.size() > 1;
    for (int t : administrations)
        chart.notes << NotesOf(state, t,
                               both ? kAdministrationNames[t] + QStringLiteral(": ") : QString());
    return chart;
}

} // namespace

QVector<ChartBand> ChartBands(const RunState& state)
{
    QVector<ChartBand> bands;
    // Percentiles 0 to 100 are walked in order: a band is extended while RiskLevel stays the same
    // as at the band's first percentile, and a new band starts when it changes. Example: with
    // levels changing at 25 and 75, this gives [0,25), [25,75) and [75,101).
    for (int p = 0; p <= 100; ++p) {
        const int level = RiskLevel(p);
        if (bands.isEmpty() || RiskLevel(bands.last().from) != level)
            bands.append({p, p + 1, state.Tables.RangeNames[level]});
        else
            bands.last().to = p + 1;
    }
    // The top band closes the axis at 100.
    if (!bands.isEmpty())
        bands.last().to = 100;
    return bands;
}

ProfileChart BuildProfileChart(const RunState& state, int t)
{
    ProfileChart chart = ChartFor(state, {t});
    chart.title = t == 1 ? QStringLiteral("PRETEST PROFILE") : QStringLiteral("POSTTEST PROFILE");
    chart.danger = DangerOf(state, t);
    return chart;
}

ProfileChart BuildComparisonChart(const RunState& state)
{
    ProfileChart chart = ChartFor(state, {1, 2});
    chart.title = QStringLiteral("PRETEST VS POSTTEST PROFILE");
    // Scale s sits at index s - 1 in chart.scales but at row s in RawScore.
    for (int s = 1; s <= chart.scales.size(); ++s) {
        ChartScale& scale = chart.scales[s - 1];
        const ChartMark& pre = scale.marks[0];
        const ChartMark& post = scale.marks[1];
        // A change is shown only when both marks are bars; invalid or unscored administrations
        // leave change empty.
        if (pre.kind != ChartMark::Bar || post.kind != ChartMark::Bar)
            continue;
        // The comparison report's own change, so that page and chart never
        // disagree in sign or size.
        const int d = ComparisonRules::ScaleChange(s, state.RawScore[s][1], state.RawScore[s][2]);
        // Positive changes get an explicit plus sign, so 3 shows as "+3"; zero shows as "0" and
        // negatives as "-n".
        scale.change = d > 0 ? QStringLiteral("+%1").arg(d) : QString::number(d);
    }
    for (const int item : HarmItemsOnEither(state))
        chart.danger << HarmItemName(item) + QStringLiteral(": ") + HarmChangeText(state, item);
    if (const QString warning = DangerWarning(state); !warning.isEmpty())
        chart.danger << warning;
    // The empty first name lets m index both names and the rows of RecencyPoints.
    static const char* const names[] = {"", "Alcohol", "Drugs", "Dangerousness"};
    for (int m = 1; m <= 3; ++m)
        chart.recency.append(
            {QLatin1String(names[m]), state.RecencyPoints[m][1], state.RecencyPoints[m][2]});
    return chart;
}
