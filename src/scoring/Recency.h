#pragma once

#include <QString>
#include <QVector>

#include <array>

struct RunState;

// A 10-point recency measure of the individual report: its points and the
// first counted item numbers in list order (two for Alcohol and Drugs,
// three for Dangerousness), which the report names.
struct RecencyMeasure
{
    int points = 0;
    QVector<int> firstItems;
};

// Alcohol or Drugs over items (AlcoholRecencyItems or DrugRecencyItems):
// counts the items whose ItemScore is above 1; 0..5 give their count,
// 6..9 one more, 10 or more give 10.
RecencyMeasure SubstanceRecency(const RunState& state, const QVector<int>& items);

// Dangerousness over DangerRecencyItems for administration t: counts the
// listed items that meet their own rule (30 and 138 by ItemScore above 1;
// 107, 121, 125 answered 1; 108, 110, 111, 116, 133 answered 4; 119 on
// every answer from 2 to 4);
// 0 or 1 give 0 points, 2..5 give 3, 4, 6, 8, 6 or more give 10.
RecencyMeasure DangerousnessRecency(const RunState& state, int t);

// Whether a section 3 item's answer of administration t is a danger sign:
// "Rare or Never" on hope, control of anger and a life worth living (107,
// 121, 125), "Very Often" on temper, wanting to hurt someone, sadness,
// fights and reckless acts (108, 110, 111, 116, 133); thoughts of hurting
// oneself (119) at any frequency the client admits. Other items never are.
bool DangerAnswered(const RunState& state, int t, int item);

// The comparison report's points of administration t into
// RecencyPoints[1..3][t]. They follow rules of their own: Alcohol and
// Drugs have no ceiling of 10, and items 30 and 138 earn Dangerousness
// points whether listed or not.
void ComputeRecencyPoints(RunState& state, int t);

// The answers about suicide or harm that a report names in words wherever
// it stands, whatever the scales and the profile's validity say: thoughts
// of self-harm or suicide (30), thinking about hurting oneself (119),
// thoughts of killing oneself or badly hurting someone (138).
constexpr std::array<int, 3> HarmItems{30, 119, 138};

// What answer to harm item admits: the key score of 30 and 138 (by the
// section keys of the tables), 2 for 119 on "Sometimes" to "Very Often";
// 0 for any other answer or item.
int HarmScore(const RunState& state, int item, int answer);

// Whether the individual report counts answer as an admission: 30 from a
// score of 2, 138 and 119 from 1, as its starred line counts them.
bool HarmAdmitted(const RunState& state, int item, int answer);

// The harm items that administration t admits, in item order.
QVector<int> HarmItemsAdmitted(const RunState& state, int t);

// "Item #138, suicidal/homicidal", "Item #30, suicide thoughts".
QString HarmItemName(int item);

// The answer as the client saw it ("Many times", "Mostly True"); "No
// response given" for none.
QString HarmAnswerName(const RunState& state, int item, int answer);

// "Item #138, suicidal/homicidal: Many times" for administration t.
QString HarmAdmissionText(const RunState& state, int item, int t);

// "Pretest: Never, Posttest: Once".
QString HarmChangeText(const RunState& state, int item);

// The harm items a comparison names: any score above 0 on either test, as
// its starred line has always counted them. In item order.
QVector<int> HarmItemsOnEither(const RunState& state);

// What a comparison must say before any word on benefit: "" when the
// Dangerousness points did not rise and no harm item scores on the
// posttest that scored 0 on the pretest.
QString DangerWarning(const RunState& state);
