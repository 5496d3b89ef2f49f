/*
 * Paints report text pages and chart pages onto a paged device and writes them as PDF files.
 * PaintReportJobs opens one painter, reads the paper in points, derives device pixels per point
 * from the DPI, and lays out each text page with LayoutReportSheet before drawing its lines. It
 * then adds the job's profile chart and outcome charts on sheets of their own, starting every
 * sheet after the first with newPage. WriteReportJobsPdf runs this into an in-memory PDF and only
 * then replaces the file. PdfReportPrinter forwards to these and keeps the sheet count.
 */
#include "Printing.h"

#include "core/WholeFile.h"

#include "ChartPage.h"
#include "OutcomeChartPage.h"
#include "ReportOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace {

// The advance of one column per point of font size, as the device draws it.
double ColumnWidth(const QPagedPaintDevice& device)
{
    // The width is measured over 80 columns and divided by the font's size in pixels. Example: at
    // 96 dpi an 11.5-point font is 15.33 pixels, and if 80 'M's span 736 pixels, one column is 9.2
    // / 15.33 = 0.6.
    const QFont font = ReportFont();
    const QFontMetricsF metrics(font, &device);
    const double pixelsPerPoint = device.logicalDpiX() / 72.0;
    const QString columns(SheetLayout::Columns, QLatin1Char('M'));
    return metrics.horizontalAdvance(columns) / SheetLayout::Columns /
           (font.pointSizeF() * pixelsPerPoint);
}

} // namespace

QFont ReportFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setPointSizeF(SheetLayout::MaxFontSize);
    return font;
}

SheetLayout LayoutReportSheet(const QSizeF& paper, const QMarginsF& minimumMargins, int lines,
                              double columnWidth)
{
    const double side =
        qMax(SheetLayout::MinMargin, qMax(minimumMargins.left(), minimumMargins.right()));
    const double top = qMax(SheetLayout::MinMargin, minimumMargins.top());
    const double bottom = qMax(SheetLayout::MinMargin, minimumMargins.bottom());
    const double width = qMax(0.0, paper.width() - 2 * side);
    const double height = qMax(0.0, paper.height() - top - bottom);
    // Short pages are laid out as if they had 66 lines, so they all share one pitch.
    const int rows = qMax(lines, SheetLayout::PageLines);

    SheetLayout layout;
    // Example on A4: 841.89 - 2 × 28.35 = 785.2 points over 66 rows gives a pitch of 11.9.
    layout.linePitch = qMin(SheetLayout::MaxLinePitch, height / rows);
    // A font taller than the pitch would run into the next line.
    layout.fontSize = qMin(qMin(SheetLayout::MaxFontSize, layout.linePitch),
                           width / (SheetLayout::Columns * columnWidth));
    layout.block = QSizeF(SheetLayout::Columns * columnWidth * layout.fontSize,
                          layout.linePitch * qMax(lines, 0));
    // The block is centred across the paper and starts at the top margin.
    layout.origin = QPointF((paper.width() - layout.block.width()) / 2, top);
    return layout;
}

namespace {

QVector<ReportJob> TextJobs(const QStringList& reports)
{
    QVector<ReportJob> jobs;
    for (const QString& report : reports)
        jobs.append(ReportJob{report, std::nullopt, {}});
    return jobs;
}

} // namespace

Status PaintReports(QPagedPaintDevice& device, const QStringList& reports, int* sheets)
{
    return PaintReportJobs(device, TextJobs(reports), sheets);
}

Status PaintReportJobs(QPagedPaintDevice& device, const QVector<ReportJob>& jobs, int* sheets)
{
    if (sheets)
        *sheets = 0;
    QPainter painter;
    // If begin fails, the function returns before anything is drawn and *sheets stays 0.
    if (!painter.begin(&device))
        return Status::error(ErrorNumber::DeviceUnavailable,
                             QStringLiteral("The printer cannot be written to."));
    painter.setPen(Qt::black);

    QPageLayout paper = device.pageLayout();
    // Point units let the layouts work in the same units as SheetLayout.
    paper.setUnits(QPageLayout::Point);
    const QSizeF paperSize = paper.fullRect().size();
    // Painting starts at the paint rectangle's corner: the paper's own in
    // full-page mode, the margin's otherwise.
    const QPointF paintOrigin = paper.paintRect().topLeft();
    // 72 points to the inch converts page points into device pixels.
    const double scaleX = device.logicalDpiX() / 72.0;
    const double scaleY = device.logicalDpiY() / 72.0;
    const double columnWidth = ColumnWidth(device);

    int painted = 0;
    for (const ReportJob& job : jobs) {
        for (const QStringList& page : ReportPages(job.text)) {
            const SheetLayout layout =
                LayoutReportSheet(paperSize, paper.minimumMargins(), int(page.size()), columnWidth);
            QFont font = ReportFont();
            font.setPointSizeF(layout.fontSize);
            painter.setFont(font);
            // The font as drawn may be a hair wider or narrower than asked;
            // centre what is drawn.
            const double drawnWidth =
                QFontMetricsF(font, &device)
                    .horizontalAdvance(QString(SheetLayout::Columns, QLatin1Char('M'))) /
                scaleX;
            // The column start is relative to paintOrigin, because drawing positions are measured
            // from the paint rectangle's corner.
            const double left = (paperSize.width() - drawnWidth) / 2 - paintOrigin.x();
            // The em box sits in the middle of the line's pitch.
            const double baseline = (layout.linePitch - layout.fontSize) / 2 +
                                    layout.fontSize * 0.8 + layout.origin.y() - paintOrigin.y();

            // A new page comes before every sheet except the first, so no blank sheet is left at
            // the end.
            if (painted > 0)
                device.newPage();
            ++painted;
            for (int i = 0; i < page.size(); ++i)
                painter.drawText(QPointF(left * scaleX, (baseline + i * layout.linePitch) * scaleY),
                                 page[i]);
        }
        if (job.chart) {
            if (painted > 0)
                device.newPage();
            ++painted;
            const ChartPageLayout layout =
                LayoutChartPage(*job.chart, paperSize, paper.minimumMargins());
            PaintChartPage(painter, *job.chart, layout, paintOrigin, scaleX, scaleY);
        }
        for (const OutcomeChart& outcome : job.outcomes) {
            if (painted > 0)
                device.newPage();
            ++painted;
            const OutcomeChartLayout layout =
                LayoutOutcomeChartPage(outcome, paperSize, paper.minimumMargins());
            PaintOutcomeChartPage(painter, outcome, layout, paintOrigin, scaleX, scaleY);
        }
    }
    painter.end();
    if (sheets)
        *sheets = qMax(painted, 1);
    return Status::success();
}

QPageSize DefaultPdfPaper()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

Status WriteReportPdf(const QString& path, const QStringList& reports, int* sheets,
                      const QPageSize& paper)
{
    return WriteReportJobsPdf(path, TextJobs(reports), sheets, paper);
}

Status WriteReportJobsPdf(const QString& path, const QVector<ReportJob>& jobs, int* sheets,
                          const QPageSize& paper)
{
    if (sheets)
        *sheets = 0;
    // A missing directory fails before anything is painted.
    if (!QFileInfo(path).absoluteDir().exists())
        return Status::error(ErrorNumber::PathNotFound, path);
    // The PDF is laid out in memory and the file takes its name only once
    // all of it is on the disk, so a failure (a full disk too) never leaves
    // half a PDF, or an empty one, under the name asked for.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Status status;
    {
        // The writer lives only inside this block, so it is gone before the buffer's bytes are
        // read.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Corvane"));
        writer.setTitle(QStringLiteral("Corvane report"));
        // At 600 dpi one point is 600 / 72 ≈ 8.33 device pixels.
        writer.setResolution(600);
        QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
        // Full-page mode with zero margins puts the paint origin at the paper's corner; the
        // margins come from the page layouts instead.
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        status = PaintReportJobs(writer, jobs, sheets);
    }
    if (!status)
        return status;
    return ReplaceFileWhole(path, buffer.data());
}

Status PdfReportPrinter::PrintReports(const QStringList& reports)
{
    return WriteReportPdf(m_path, reports, &m_sheets);
}

Status PdfReportPrinter::PrintReportJobs(const QVector<ReportJob>& jobs)
{
    return WriteReportJobsPdf(m_path, jobs, &m_sheets);
}
