#include "Printing.h"

#include "ReportOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>
#include <cmath>

namespace {

constexpr int kColumns = 80;
// Lines a report page may hold: the form-feed line, 58 counted lines and
// the few lines that some sections write without counting them.
constexpr int kPageLines = 62;

QPageSize pdfPageSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

// Centres the 80 columns across the sheet and a full report page down it,
// so that a page stays on one sheet wherever the paper allows.
QMarginsF pdfMargins(QPdfWriter& writer, const QPageSize& size)
{
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
    const QFontMetricsF metrics(ReportFont(), &writer);
    const double toPoints = 72.0 / writer.resolution();
    const double width = metrics.horizontalAdvance(QString(kColumns, QLatin1Char('M'))) * toPoints;
    const double height = ReportLinePitch * kPageLines;
    const QSizeF page = size.size(QPageSize::Point);
    // A hair of room so that rounding never pushes the last line over.
    const double side = qBound(0.0, (page.width() - width) / 2 - 0.5, 72.0);
    const double top = qBound(0.0, (page.height() - height) / 2 - 0.5, 36.0);
    return QMarginsF(side, top, side, top);
}

} // namespace

QFont ReportFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setPointSizeF(11.5);
    return font;
}

Status PaintReports(QPagedPaintDevice& device, const QStringList& reports, int* sheets)
{
    if (sheets)
        *sheets = 0;
    QPainter painter;
    if (!painter.begin(&device))
        return Status::error(ErrorNumber::DeviceUnavailable,
                             QStringLiteral("The printer cannot be written to."));
    painter.setFont(ReportFont());
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font(), &device);
    const double pitch = ReportLinePitch * device.logicalDpiY() / 72.0;
    const int perSheet = qMax(1, int(std::floor(device.height() / pitch)));

    int painted = 0;
    for (const QString& report : reports) {
        const QVector<QStringList> pages = ReportPages(report);
        for (const QStringList& page : pages) {
            for (int first = 0; first < page.size(); first += perSheet) {
                if (painted > 0)
                    device.newPage();
                ++painted;
                const int last = qMin(int(page.size()), first + perSheet);
                for (int i = first; i < last; ++i)
                    painter.drawText(QPointF(0, (i - first) * pitch + metrics.ascent()), page[i]);
            }
        }
    }
    painter.end();
    if (sheets)
        *sheets = qMax(painted, 1);
    return Status::success();
}

Status WriteReportPdf(const QString& path, const QStringList& reports, int* sheets)
{
    if (sheets)
        *sheets = 0;
    if (!QFileInfo(path).absoluteDir().exists())
        return Status::error(ErrorNumber::PathNotFound, path);
    // The file takes its name only once complete, so a failure never leaves
    // half a PDF under the name asked for.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return Status::fromErrno(errno ? errno : EACCES, path);
    Status status;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Corvane"));
        writer.setTitle(QStringLiteral("Corvane report"));
        writer.setResolution(600);
        const QPageSize size = pdfPageSize();
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, pdfMargins(writer, size)));
        status = PaintReports(writer, reports, sheets);
    }
    if (!status) {
        file.cancelWriting();
        return status;
    }
    if (!file.commit())
        return Status::fromErrno(errno ? errno : EIO, path);
    return Status::success();
}

Status PdfReportPrinter::PrintReports(const QStringList& reports)
{
    return WriteReportPdf(m_path, reports, &m_sheets);
}
