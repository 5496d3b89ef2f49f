/*
 * Keeps the answer sheet's grids and the typist's position for a typed-answer screen. The
 * constructor groups question IDs into one grid per answer format, loadAnswers fills the 148-digit
 * response string, and type, down and up store digits and move the current grid and row. Each grid
 * keeps its own row, so only moving across a grid boundary resets the row of the grid being
 * entered. The static helpers give the column count, header texts, legend and scroll position that
 * a view needs to draw the grids.
 */
#include "AnswerGrids.h"

#include "ItemFormat.h"

#include <algorithm>

AnswerGrids::AnswerGrids(const QVector<Question>& table)
{
    for (const Question& question : table) {
        if (question.ID < 1 || question.ID > ItemCount)
            continue;
        // The format comes from the question's Answers[2]. A linear search finds that format's
        // grid, so grids keep the order in which formats first occur.
        const int format = ItemFormat(question.Answers[2]);
        auto grid = std::find_if(m_grids.begin(), m_grids.end(),
                                 [format](const Grid& g) { return g.format == format; });
        if (grid == m_grids.end()) {
            // A new grid starts at row 1, and the iterator is pointed at the element just
            // appended.
            m_grids.append(Grid{format, {}, 1});
            grid = m_grids.end() - 1;
        }
        grid->items.append(question.ID);
    }
}

void AnswerGrids::loadAnswers(const QString& answers)
{
    for (int i = 0; i < ItemCount; ++i) {
        // Short strings are padded with '0'. The below-128 check lets only ASCII '0'..'9' through,
        // so "12 " loads as '1', '2', then '0' for every other item.
        const QChar c = i < answers.size() ? answers.at(i) : QLatin1Char('0');
        m_responses[i] = c.isDigit() && c.unicode() < 128 ? c : QLatin1Char('0');
    }
}

int AnswerGrids::markedColumn(int grid, int row) const
{
    const int answer = response(item(grid, row)).digitValue();
    // A stored digit past the grid's columns, such as '5' in a four-column grid, shows no mark.
    return answer >= 1 && answer <= AnswerColumns(format(grid)) ? answer : 0;
}

void AnswerGrids::enterGrid(int grid)
{
    if (grid >= 0 && grid < gridCount())
        m_current = grid;
}

void AnswerGrids::selectRow(int grid, int row)
{
    if (grid < 0 || grid >= gridCount() || row < 1 || row > rowCount(grid))
        return;
    m_current = grid;
    m_grids[grid].row = row;
}

AnswerGrids::Outcome AnswerGrids::type(QChar key)
{
    if (m_grids.isEmpty() || !Allows(format(m_current), key))
        return Outcome::Refused;
    // Items are numbered from 1, hence the minus one.
    m_responses[item(m_current, currentRow(m_current)) - 1] = key;
    // On the very last item down returns AtEnd, which is reported as StoredLast because the key
    // was still stored.
    return down() == Outcome::Moved ? Outcome::Moved : Outcome::StoredLast;
}

AnswerGrids::Outcome AnswerGrids::down()
{
    if (m_grids.isEmpty())
        return Outcome::AtEnd;
    Grid& grid = m_grids[m_current];
    if (grid.row < grid.items.size()) {
        ++grid.row;
        return Outcome::Moved;
    }
    if (m_current + 1 >= gridCount())
        return Outcome::AtEnd;
    ++m_current;
    // Entering the next grid always starts at its first row; up likewise lands on the previous
    // grid's last row.
    m_grids[m_current].row = 1;
    return Outcome::Moved;
}

AnswerGrids::Outcome AnswerGrids::up()
{
    if (m_grids.isEmpty())
        return Outcome::AtStart;
    Grid& grid = m_grids[m_current];
    if (grid.row > 1) {
        --grid.row;
        return Outcome::Moved;
    }
    if (m_current == 0)
        return Outcome::AtStart;
    --m_current;
    m_grids[m_current].row = rowCount(m_current);
    return Outcome::Moved;
}

bool AnswerGrids::Allows(int format, QChar key)
{
    // '0' always passes, since its value 0 never exceeds a column count.
    if (key < QLatin1Char('0') || key > QLatin1Char('5'))
        return false;
    return key.digitValue() <= AnswerColumns(format);
}

int AnswerGrids::AnswerColumns(int format)
{
    return AnswerCount(format);
}

QStringList AnswerGrids::HeaderTexts(int format)
{
    QStringList texts{QStringLiteral("Num")};
    for (int column = 1; column <= AnswerColumns(format); ++column)
        texts << QString::number(column);
    return texts;
}

QString AnswerGrids::Legend(int format)
{
    switch (format) {
    case AnswerFormat::TrueFalse:
        return QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid");
    case AnswerFormat::YesNo:
        return QStringLiteral("0=No answer, 1=Yes, 2=No, Tab=Next grid");
    case AnswerFormat::NumberedChoice:
        return QStringLiteral("0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid");
    case AnswerFormat::Frequency:
        return QStringLiteral("0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, "
                              "Tab=Next grid");
    case AnswerFormat::FivePoint:
        return QStringLiteral("0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly "
                              "False, 5=False, Tab=Next grid");
    case AnswerFormat::BipolarPair:
        return QStringLiteral("0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, "
                              "5=Very Often, Tab=Next grid");
    default:
        return {};
    }
}

int AnswerGrids::TopRowFor(int row, int rows, int top, int visibleRows)
{
    // Example with 17 visible rows: if rows is 20, top is 1 and row is 19, then 19+16 exceeds 20,
    // so the result is max(1, 3) = 3. For row 5 with top 10, the result is 4, which leaves one
    // item above row 5 in view.
    if (row >= top && row < top + visibleRows)
        return top;
    if (row + visibleRows - 1 > rows)
        return std::max(1, rows - visibleRows);
    if (row == 1)
        return 1;
    return row - 1;
}
