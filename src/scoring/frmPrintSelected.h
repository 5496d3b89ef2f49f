#pragma once

#include "ReportOptions.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class ReportPrinter;
struct RunState;

// The supervisor's choice of clients whose reports are printed in one
// batch: every report is written first, then all are printed.
class frmPrintSelected : public QDialog
{
    Q_OBJECT

public:
    // options are the Reports tab's choices; the batch clears what the
    // report writer clears.
    frmPrintSelected(RunState& state, ReportOptions& options, ReportPrinter& printer,
                     QWidget* parent = nullptr);

    // The instruction text, line by line.
    static QStringList Instructions();

protected:
private:
    void menuChoiceClicked(int index);
    void printSelected();

    RunState& m_state;
    ReportOptions& m_options;
    ReportPrinter& m_printer;

    QGroupBox* fraClient = nullptr;
    QListWidget* lbNameDisplay = nullptr;
    QPlainTextEdit* txtInstructions = nullptr;
    QLabel* MsgPanel = nullptr;
    std::array<QPushButton*, 3> cmdMenuChoice{};
    std::array<QWidget*, 3> sspMenuChoice{};
};
