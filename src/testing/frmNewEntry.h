#pragma once

#include "AnswerGrids.h"
#include "core/FileErrors.h"

#include <QDialog>
#include <QVector>

#include <array>

struct RunState;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Client Responses": the answers of a paper answer sheet typed into one
// grid per answer format, for the record at CurrentClient. The answers the
// record holds are shown first (148 "0" for a new client).
//
// Save stores the answers and saves the record; for a new client
// (EditingClient false, record in slot ClientCount + 1) it also counts the
// client and appends PairRec to the pair file. Cancel and the close box
// discard the typing (Esc is only a wrong key here: it never throws a
// sheet's typing away): a new client's record is blanked, an
// edited one stays as stored. A save that fails is reported and the screen
// stays open with the typing kept. When the save finds a new client's ID
// number taken meanwhile, the field "txtSSN" appears for another one, and
// Save tries again with it.
class frmNewEntry : public QDialog
{
    Q_OBJECT

public:
    // Reads the "English" question table of the item bank at ItemDBPath.
    // When it cannot be read, loadStatus() says why and the screen has no
    // grids; the caller reports it instead of showing the screen.
    explicit frmNewEntry(RunState& state, QWidget* parent = nullptr);

    const Status& loadStatus() const { return m_loadStatus; }
    // Whether Save stored the answers.
    bool Saved() const { return m_saved; }
    const AnswerGrids& grids() const { return m_grids; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildGrids();
    QTableWidget* createGrid(int index);
    void gridKey(int index, QKeyEvent* event);
    void clicked(int index, int row);
    // Paints every grid's rows for the position: the row of the grid that
    // has the focus light blue, every other row with its "X" on green.
    void showPosition();
    void paintRow(int grid, int row, bool current);
    void keepVisible(int grid);
    void save();
    void askForAnotherId();
    void cancel();

    RunState& m_state;
    AnswerGrids m_grids;
    Status m_loadStatus;
    bool m_saved = false;
    bool m_closing = false;
    // The grid that holds the focus (-1: none) and the row painted as
    // current in each grid (0: none).
    int m_focusGrid = -1;
    QVector<int> m_highlighted;

    QLabel* m_lblClientName = nullptr;
    QFrame* m_frEntry = nullptr;
    QLabel* m_msgPanel = nullptr;
    QWidget* m_idRow = nullptr;
    QLineEdit* m_txtSSN = nullptr;
    QVector<QTableWidget*> m_grdResponses;
    QVector<QLabel*> m_lblSection;
    std::array<QWidget*, 3> m_sspMenuChoice{};
    std::array<QPushButton*, 3> m_cmdMenuChoice{};
};
