#pragma once

#include "Question.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The answer grids of a paper answer sheet and the typist's position in
// them, without any widget. There is one grid per answer format, in the
// order the formats first occur in the question table; each grid lists its
// items in table order. Rows are counted from 1 (row 0 is the header), as
// are answer columns (column 0 holds the item number).
//
// Exactly one grid is current: the one the typist is in. Every grid
// remembers its own row, so leaving a grid and coming back (Tab, a click)
// returns to the same item.
class AnswerGrids
{
public:
    static constexpr int ItemCount = 148;
    // Item rows a grid shows at once under its header.
    static constexpr int VisibleRows = 17;

    // What a key did; the screen beeps on everything but Moved.
    enum class Outcome {
        Moved,      // stored (when typed) and went on to the next or previous item
        Refused,    // not an answer this grid takes: nothing changed
        StoredLast, // typed on the very last item: stored, the position stays
        AtEnd,      // Down on the very last item: the position stays
        AtStart,    // Up on the very first item: the position stays
    };

    AnswerGrids() = default;
    // Lays out the grids of a question table. Rows whose ID is outside
    // 1..148 have no place in an answer string and are left out.
    explicit AnswerGrids(const QVector<Question>& table);

    int gridCount() const { return int(m_grids.size()); }
    int format(int grid) const { return m_grids[grid].format; }
    int rowCount(int grid) const { return int(m_grids[grid].items.size()); }
    int item(int grid, int row) const { return m_grids[grid].items[row - 1]; }

    // Takes the answers of a record (character i is item i). Anything but a
    // digit, such as the blanks of a record never answered, reads as "0".
    void loadAnswers(const QString& answers);
    // The 148 answers in item order, one digit each.
    QString answerString() const { return m_responses; }
    QChar response(int item) const { return m_responses.at(item - 1); }
    // The answer column holding the item's "X", or 0 when it has none (no
    // answer, or a stored digit beyond the grid's columns).
    int markedColumn(int grid, int row) const;

    int currentGrid() const { return m_current; }
    int currentRow(int grid) const { return m_grids[grid].row; }
    // The typist enters a grid (focus) at its remembered row.
    void enterGrid(int grid);
    // A click: the row becomes the grid's row and the grid becomes current.
    void selectRow(int grid, int row);

    // A character typed in the current grid: a digit the grid's format takes
    // is stored for the row's item and the position moves on (to the next
    // grid's first row after a grid's last row).
    Outcome type(QChar key);
    Outcome down();
    // The previous row, or the last row of the previous grid from row 1.
    Outcome up();

    // Whether a grid of the format takes the digit: 0..2 always, 3 and 4
    // above the Yes/No format, 5 above the frequency format.
    static bool Allows(int format, QChar key);
    // Answer columns of a grid of the format (2, 4 or 5).
    static int AnswerColumns(int format);
    static QStringList HeaderTexts(int format);
    // The help line while a grid of the format has the focus.
    static QString Legend(int format);
    // The top row that keeps row (1-based, rows counting the header row)
    // fully in view when it is not, given the current top row; the top row
    // when it already is.
    static int TopRowFor(int row, int rows, int top, int visibleRows = VisibleRows);

private:
    struct Grid
    {
        int format = 0;
        QVector<int> items;
        int row = 1;
    };

    QVector<Grid> m_grids;
    QString m_responses = QString(ItemCount, QLatin1Char('0'));
    int m_current = 0;
};
