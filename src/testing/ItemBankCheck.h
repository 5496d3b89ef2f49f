#pragma once

#include "Question.h"

#include <QString>
#include <QVector>

#include <array>

// One fault of a question table: the row (0-based, -1 for the table as a
// whole), the item number the row carries and what is wrong.
struct ItemProblem
{
    int row = -1;
    int id = 0;
    QString text;
};

// Checks a question table against what the presentation, the answer grids
// and the recorded voice rely on: one row per item in item order, each
// item's answer format the one its section uses (within the section's
// option count), exactly as many answers and answer sound names as the
// format has, and every sound name standing for one text only.
//
// The answer formats are those of english (the answer grids read the
// English table), which may be table itself. sectionBounds and
// sectionOptions are the run's tables (last item and option count of
// sections 1..4, entry 0 unused). Returns no problem for a sound table.
QVector<ItemProblem> CheckQuestionTable(const QVector<Question>& table,
                                        const QVector<Question>& english,
                                        const std::array<int, 5>& sectionBounds,
                                        const std::array<int, 5>& sectionOptions);
