#pragma once

#include "SystemReportPrinter.h"

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class ReportPrinter;
struct RunState;

// The report viewer: shows REPORT.PRN, prints it, saves it as PDF. Closing
// it deletes REPORT.PRN and REPORT.SCR, so a report is printed from here
// or written anew.
class frmViewReport : public QDialog
{
    Q_OBJECT

public:
    frmViewReport(RunState& state, ReportPrinter& printer, PdfPathChooser choosePdf,
                  QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadReport();
    void printReport();
    void savePdf();
    void setButtonsEnabled(bool enabled);
    void showError(const Status& status, const QString& title);

    RunState& m_state;
    ReportPrinter& m_printer;
    PdfPathChooser m_choosePdf;
    bool m_loaded = false;
    QSize m_frameSize;

    QFrame* fraAll = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdPrintReport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSavePdf = nullptr;
};
