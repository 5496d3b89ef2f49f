#pragma once

#include <QVector>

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
