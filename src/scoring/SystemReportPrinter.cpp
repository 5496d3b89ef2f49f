/*
 * Sends report jobs to the system's printer or, when none is found, asks the user and writes them
 * to a PDF file instead. PrintReportJobs asks findPrinter for a printer, paints each job on a
 * fresh QPrinter set to that printer's own default paper, and records the result in m_outcome.
 * With a null printer it hands over to saveAsPdf, which uses the prompter and the path chooser.
 * ChoosePdfPath is the usual chooser and gives a .pdf path, or an empty string when cancelled.
 */
#include "SystemReportPrinter.h"

#include "Printing.h"
#include "core/Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace {

// Gives the default printer, else the first installed one. When none is installed it gives a null
// QPrinterInfo, which PrintReportJobs takes as the cue to offer a PDF.
QPrinterInfo systemPrinter()
{
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            printer = all.first();
    }
    return printer;
}

} // namespace

QString ChoosePdfPath(QWidget* parent, const QString& name)
{
    // Not the program folder, which the user may not write to and where a
    // client's report would stay beside the program.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested =
        QDir(folder).filePath(name.isEmpty() ? QStringLiteral("report.pdf") : name);
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Report as PDF"),
                                                suggested, QStringLiteral("PDF files (*.pdf)"));
    // Adds the extension when the user typed none: "Smith" becomes "Smith.pdf", while "Smith.PDF"
    // stays as it is. A cancelled dialog's empty path stays empty.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

// findPrinter starts as the system lookup. An empty function put in its place also counts as no
// printer.
SystemReportPrinter::SystemReportPrinter(Prompter& prompter, PdfPathChooser choosePdf,
                                         QWidget* parent)
    : findPrinter(systemPrinter), m_prompter(prompter), m_choosePdf(std::move(choosePdf)),
      m_parent(parent)
{
}

Status SystemReportPrinter::PrintReports(const QStringList& reports)
{
    QVector<ReportJob> jobs;
    for (const QString& report : reports)
        jobs.append(ReportJob{report, std::nullopt});
    return PrintReportJobs(jobs);
}

Status SystemReportPrinter::PrintReportJobs(const QVector<ReportJob>& jobs)
{
    const QPrinterInfo info = findPrinter ? findPrinter() : QPrinterInfo();
    if (info.isNull())
        return saveAsPdf(jobs);
    // Set before the loop, so an empty job list still reports Printed on this printer.
    m_outcome = {PrintOutcome::Kind::Printed, info.printerName()};
    for (const ReportJob& job : jobs) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Corvane report"));
        // Qt starts every printer on its own default paper (A4 or Letter by
        // the locale) and asks the printer for that: a Letter printer would
        // then hold the job for A4, or shrink or cut the pages.
        const QPageSize paper = info.defaultPageSize();
        if (paper.isValid())
            printer.setPageSize(paper);
        printer.setPageOrientation(QPageLayout::Portrait);
        // The report sets its own margins, no narrower than the printer's.
        printer.setFullPage(true);
        // The first job that fails stops the loop, and the jobs before it have already been
        // painted to the printer.
        if (Status status = PaintReportJobs(printer, {job}); !status) {
            m_outcome = {PrintOutcome::Kind::NotPrinted, status.message()};
            return status;
        }
    }
    return Status::success();
}

Status SystemReportPrinter::saveAsPdf(const QVector<ReportJob>& jobs)
{
    const Prompter::Answer answer = m_prompter.ask(
        QStringLiteral("No printer is installed on this computer.\r\rWould you like to save the "
                       "report pages as a PDF file instead?"),
        QStringLiteral("Print Report"), Prompter::Buttons::YesNo, Prompter::Icon::Question);
    // Set first so that a No, a missing chooser or a cancelled save dialog all leave NotPrinted
    // while still returning success: declining is not an error.
    m_outcome = {PrintOutcome::Kind::NotPrinted,
                 QStringLiteral("no printer, and no PDF file saved in its place")};
    if (answer != Prompter::Answer::Yes || !m_choosePdf)
        return Status::success();
    const QString path = m_choosePdf(m_parent, QString());
    if (path.isEmpty())
        return Status::success();
    const Status status = WriteReportJobsPdf(path, jobs);
    if (status)
        m_outcome = {PrintOutcome::Kind::SavedAsPdf, path};
    else
        m_outcome = {PrintOutcome::Kind::NotPrinted,
                     QStringLiteral("no printer, and the PDF file %1 could not be written: %2")
                         .arg(path, status.message())};
    return status;
}
