#pragma once

#include "ReportPrinter.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// Printing reports on paper or into PDF files. Needs a QGuiApplication
// (the offscreen platform will do) for its fonts, nothing more.

// "Courier New", 11.5 points: the report's columns depend on a fixed pitch.
// Where the font is not installed fontconfig gives the metric-compatible
// Liberation Mono.
QFont ReportFont();

// The distance of printed lines, in points: six lines to the inch, the
// fixed-pitch printers' standard, which gives a report page of 58 counted
// lines and the few uncounted ones room on Letter and A4 paper alike.
constexpr double ReportLinePitch = 12.0;

// Paints the reports onto device, each report starting on a new sheet:
// a new page at every form feed, and a page that does not fit on one sheet
// goes on on the next. The device keeps its own page size and margins.
// *sheets, when given, receives the number of sheets painted. Fails with
// 68 when the device cannot be painted on.
Status PaintReports(QPagedPaintDevice& device, const QStringList& reports, int* sheets = nullptr);

// Writes the reports into a new PDF file at path (replacing an old one), on
// Letter paper in a US locale and A4 elsewhere.
Status WriteReportPdf(const QString& path, const QStringList& reports, int* sheets = nullptr);

// Prints every job into one PDF file at path: the headless command's
// printer, and the tests'.
class PdfReportPrinter : public ReportPrinter
{
public:
    explicit PdfReportPrinter(QString path) : m_path(std::move(path)) {}
    Status PrintReports(const QStringList& reports) override;
    int sheets() const { return m_sheets; }

private:
    QString m_path;
    int m_sheets = 0;
};
