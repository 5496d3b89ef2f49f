#pragma once

#include "ReportPrinter.h"

#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// Printing reports on paper or into PDF files. Needs a QGuiApplication
// (the offscreen platform will do) for its fonts, nothing more.

// "Courier New", 11.5 points: the report's columns depend on a fixed pitch.
// Where the font is not installed fontconfig gives the metric-compatible
// Liberation Mono.
QFont ReportFont();

// Where one report page (the text between two form feeds) sits on its
// sheet. All lengths are in points, measured from the paper's top left.
struct SheetLayout
{
    // The classic printer page of 66 lines: every page of that length or
    // shorter is laid out alike; a longer one is set smaller to fit.
    static constexpr int PageLines = 66;
    static constexpr int Columns = 80;
    // The largest font and line pitch used: the report's 11.5 point font at
    // six lines to the inch.
    static constexpr double MaxFontSize = 11.5;
    static constexpr double MaxLinePitch = 12.0;
    // The least margin on every side (10 mm), more where the printer
    // cannot print so near the edge.
    static constexpr double MinMargin = 72.0 * 10.0 / 25.4;

    double fontSize = 0;
    double linePitch = 0;
    // The top left of the first line's box: the 80 columns are centred
    // between equal left and right margins, the lines start at the top
    // margin.
    QPointF origin;
    // The width of the 80 columns and the height of the lines laid out.
    QSizeF block;
};

// Lays out a page of `lines` lines on paper of the given size whose edges
// the printer cannot print within minimumMargins. The pitch fits
// max(lines, 66) lines between the top and bottom margins; the font is as
// large as both the pitch and the 80 columns between the side margins
// allow. columnWidth is the advance of one character per point of font
// size (0.6 for Courier New).
SheetLayout LayoutReportSheet(const QSizeF& paper, const QMarginsF& minimumMargins, int lines,
                              double columnWidth);

// Paints the reports onto device, each report starting on a new sheet and
// each of its pages (a new page at every form feed) on exactly one sheet,
// laid out by LayoutReportSheet within the device's paper and minimum
// margins. The device's own margins are not used: set it to full-page
// mode. *sheets, when given, receives the number of sheets painted. Fails
// with 68 when the device cannot be painted on.
Status PaintReports(QPagedPaintDevice& device, const QStringList& reports, int* sheets = nullptr);

// The same, each job's chart (when it has one) on a sheet of its own right
// after the job's text, within the same margins.
Status PaintReportJobs(QPagedPaintDevice& device, const QVector<ReportJob>& jobs,
                       int* sheets = nullptr);

// The paper of a new PDF file: Letter in a US locale, A4 elsewhere.
QPageSize DefaultPdfPaper();

// Writes the reports into a new PDF file at path (replacing an old one) on
// the given paper.
Status WriteReportPdf(const QString& path, const QStringList& reports, int* sheets = nullptr,
                      const QPageSize& paper = DefaultPdfPaper());
Status WriteReportJobsPdf(const QString& path, const QVector<ReportJob>& jobs,
                          int* sheets = nullptr, const QPageSize& paper = DefaultPdfPaper());

// Prints every job into one PDF file at path: the headless command's
// printer, and the tests'.
class PdfReportPrinter : public ReportPrinter
{
public:
    explicit PdfReportPrinter(QString path) : m_path(std::move(path)) {}
    Status PrintReports(const QStringList& reports) override;
    Status PrintReportJobs(const QVector<ReportJob>& jobs) override;
    int sheets() const { return m_sheets; }

private:
    QString m_path;
    int m_sheets = 0;
};
