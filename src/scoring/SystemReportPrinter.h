#pragma once

#include "ReportPrinter.h"

#include <QPrinterInfo>
#include <QString>

#include <functional>

class Prompter;
class QWidget;

// Asks where a PDF file is to be saved, suggesting name (a file name
// without folder; empty for "report.pdf"): the path, or an empty string
// when the user cancels.
using PdfPathChooser = std::function<QString(QWidget* parent, const QString& name)>;

// The save dialog for a PDF file, opened on the user's documents folder.
QString ChoosePdfPath(QWidget* parent, const QString& name);

// Prints on the system's default printer (the first printer when none is
// the default), on that printer's default paper (Letter, A4, Legal...),
// each report page on a sheet of its own. With no printer installed it
// says so and offers to save the pages as one PDF file instead.
class SystemReportPrinter : public ReportPrinter
{
public:
    SystemReportPrinter(Prompter& prompter, PdfPathChooser choosePdf, QWidget* parent = nullptr);

    Status PrintReports(const QStringList& reports) override;
    Status PrintReportJobs(const QVector<ReportJob>& jobs) override;

    // Where the printer is looked for; tests put a machine without one here.
    std::function<QPrinterInfo()> findPrinter;

private:
    Status saveAsPdf(const QVector<ReportJob>& jobs);

    Prompter& m_prompter;
    PdfPathChooser m_choosePdf;
    QWidget* m_parent;
};
