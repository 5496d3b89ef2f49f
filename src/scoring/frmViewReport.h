#pragma once

#include "OutcomeChart.h"
#include "ProfileChart.h"
#include "SystemReportPrinter.h"
#include "clients/AuditTrail.h"

#include <QDialog>
#include <QVector>

#include <optional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class ReportPrinter;
struct RunState;

// The report viewer: shows REPORT.PRN, prints it, saves it as PDF. Closing
// it deletes REPORT.PRN and REPORT.SCR, so a report is printed from here
// or written anew. When the report has a profile chart, the chart page
// follows the text: "Profile C&hart" (or Page Down at the text's end)
// turns to it, and printing and the PDF carry it.
class frmViewReport : public QDialog
{
    Q_OBJECT

public:
    frmViewReport(RunState& state, ReportPrinter& printer, PdfPathChooser choosePdf,
                  QWidget* parent = nullptr);

    void done(int result) override;

    // What the report is of, for the audit trail: printing it records
    // subject's action followed by " printed", saving it " saved as PDF"
    // (with the file), and neither is done when the entry cannot be written.
    void setAuditSubject(const AuditEvent& subject) { m_audit = subject; }

    // Chart pages printed and saved after the text, a sheet each (the
    // program outcome summary's); the screen shows the text alone.
    void setOutcomeCharts(const QVector<OutcomeChart>& charts) { m_outcomeCharts = charts; }

    // The file name "Save as PDF" suggests ("report.pdf" when not set).
    void setPdfName(const QString& name) { m_pdfName = name; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadReport();
    void showChart(bool shown);
    // Whether the action may go on: its entry written, or no subject given.
    bool recorded(const QString& done, const QString& detail = {});
    // The entry after it: what came of the action recorded last.
    void recordOutcome(const QString& outcome);
    // The report's text with its chart, then the outcome chart pages.
    Status jobs(QVector<ReportJob>* jobs) const;
    void printReport();
    void savePdf();
    void setButtonsEnabled(bool enabled);
    void showError(const Status& status, const QString& title);

    RunState& m_state;
    ReportPrinter& m_printer;
    PdfPathChooser m_choosePdf;
    QString m_pdfName;
    bool m_loaded = false;
    QSize m_frameSize;
    std::optional<ProfileChart> m_chart;
    std::optional<AuditEvent> m_audit;
    std::optional<AuditEvent> m_recorded;
    QVector<OutcomeChart> m_outcomeCharts;

    QFrame* fraAll = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdPrintReport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSavePdf = nullptr;
    QPushButton* cmdChart = nullptr;
    QScrollArea* scrChart = nullptr;
    QLabel* imgChart = nullptr;
};
