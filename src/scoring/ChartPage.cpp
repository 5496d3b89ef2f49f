/*
 * Lays out and paints a profile chart page, with every length in points from the paper's top left.
 * LayoutChartPage carves the margin-bounded area from the top and bottom into title, header,
 * legend, footer, notes, an optional recency panel, band names and ticks. The scale rows then take
 * what remains, and each row's bars are placed on one shared percentile axis. PaintChartPage draws
 * only from that layout through PointPainter, which maps points to device pixels, so the same
 * layout serves a printer, a PDF or an image. Its loops stop at the shorter of the layout's and
 * the chart's lists, so the layout must come from the chart being painted. RenderChartPage joins
 * the two onto a white image at a chosen dpi.
 */
#include "ChartPage.h"

#include "ChartDrawing.h"
#include "Printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Type sizes in points: a printed page, and still readable as an image the
// width of a 1024x768 screen.
constexpr double kTitleSize = 14;
constexpr double kTextSize = 9.5;
constexpr double kSmallSize = 8;

// Band shades from light to dark: the risk rises with the shade, which a
// black-and-white printer keeps; each band is also named above the plot.
const QColor kBandShades[] = {QColor(250, 250, 250), QColor(228, 228, 228), QColor(204, 204, 204),
                              QColor(178, 178, 178)};
// The near-black fill of posttest or single bars and of their legend swatch.
const QColor kFilled(30, 30, 30);

// The bars of one row: one, or two (pretest above posttest) with a gap.
QVector<ChartPageLayout::Bar> LayOutBars(const QRectF& row, double axisLeft, double axisWidth,
                                         double captionLeft, const QVector<double>& lengths)
{
    QVector<ChartPageLayout::Bar> bars;
    const int count = int(lengths.size());
    // One bar takes 42% of the row's height; two take 30% each with a 6% gap. The stack is centred
    // in the row: a 50-point row with one bar gives a bar 21 high starting 14.5 down, and a
    // 60-point row with two gives bars 18 high, a gap of 3.6, and a first top 10.2 down.
    const double barHeight = row.height() * (count == 1 ? 0.42 : 0.3);
    const double gap = row.height() * 0.06;
    const double stack = count * barHeight + (count - 1) * gap;
    double top = row.top() + (row.height() - stack) / 2;
    for (double length : lengths) {
        ChartPageLayout::Bar bar;
        // The width is length percent of the axis. A length of 0 gives an empty box at the axis
        // start, whose value box then holds the label of a mark that is not a bar.
        bar.box = QRectF(axisLeft, top, length / 100.0 * axisWidth, barHeight);
        // A percentile that would sit on the axis's closing line goes just
        // past it.
        double valueLeft = bar.box.right() + 3;
        const double axisRight = axisLeft + axisWidth;
        // Example with the axis from 100, 300 wide, ending at 400: a 98 bar ends at 394, so its
        // value would start at 397 and run into the closing line at 400. It is moved to 403. A 50
        // bar ends at 250 and keeps its value at 253.
        if (valueLeft < axisRight + 3 && valueLeft + 14 > axisRight)
            valueLeft = axisRight + 3;
        // The value box is 80 wide and reaches 2 points above and below the bar. The caption runs
        // from captionLeft to 4 points before the axis.
        bar.value = QRectF(valueLeft, top - 2, 80, barHeight + 4);
        bar.caption = QRectF(captionLeft, top - 2, axisLeft - captionLeft - 4, barHeight + 4);
        bars.append(bar);
        top += barHeight + gap;
    }
    return bars;
}

} // namespace

ChartPageLayout LayoutChartPage(const ProfileChart& chart, const QSizeF& paper,
                                const QMarginsF& minimumMargins)
{
    ChartPageLayout l;
    l.paper = QRectF(QPointF(0, 0), paper);
    // Both sides use the larger of the left and right printer minimums, or MinMargin if larger, so
    // the area stays centred. The qMax(0.0, …) below keeps the area from going negative on very
    // small paper.
    const double side =
        qMax(SheetLayout::MinMargin, qMax(minimumMargins.left(), minimumMargins.right()));
    const double top = qMax(SheetLayout::MinMargin, minimumMargins.top());
    const double bottom = qMax(SheetLayout::MinMargin, minimumMargins.bottom());
    l.area = QRectF(side, top, qMax(0.0, paper.width() - 2 * side),
                    qMax(0.0, paper.height() - top - bottom));

    const bool comparison = chart.isComparison();
    QRectF rest = l.area;
    // The order of these cuts fixes the page from the top: title 24, header 34, an 8-point gap
    // that holds the header's rule, legend 16, then a 4-point gap.
    l.title = TakeTop(&rest, 24);
    l.header = TakeTop(&rest, 34);
    TakeTop(&rest, 8);
    l.legend = TakeTop(&rest, 16);
    TakeTop(&rest, 4);
    l.footer = TakeBottom(&rest, 14);
    // The notes box holds 12 points per danger and note line plus 6, and at least one line. Two
    // danger lines and one note give 3 × 12 + 6 = 42.
    l.notes =
        TakeBottom(&rest, 12 * qMax<qsizetype>(1, chart.danger.size() + chart.notes.size()) + 6);

    const double width = l.area.width();
    // The name column takes 24% of the width, the change column 9% in a comparison, and the room
    // for values 7%. The axis gets the rest. At a width of 540 this is 324 for a comparison and
    // 372.6 otherwise.
    const double nameWidth = width * 0.24;
    const double changeWidth = comparison ? width * 0.09 : 0;
    // Room after the axis for the percentile of a bar that reaches 100.
    const double valueRoom = width * 0.07;
    l.axisLeft = l.area.left() + nameWidth;
    l.axisWidth = width - nameWidth - changeWidth - valueRoom;

    if (comparison) {
        // 144 points in all: the panel's own 22-point title and 16-point ticks leave 106 for the
        // measures, about 35.3 each for three.
        const double recencyHeight = 26 + 3 * 34 + 16;
        l.recency = TakeBottom(&rest, recencyHeight);
        TakeBottom(&rest, 10);
    }
    l.bandNames = TakeTop(&rest, 14);
    // The ticks are cut from the bottom only to reserve their room; they are moved up below,
    // because the plot may end well above the rest's bottom.
    l.ticks = TakeBottom(&rest, 26);
    const qsizetype rowCount = qMax<qsizetype>(1, chart.scales.size());
    // Rows share the remaining height equally but are never taller than 60 points in a comparison
    // or 50 otherwise. With 7 scales and 500 points left, 71.4 is capped to 50, giving a 350-point
    // plot. No scales counts as one row, which avoids a division by zero.
    const double rowHeight = qMin(comparison ? 60.0 : 50.0, rest.height() / double(rowCount));
    l.plot = QRectF(l.area.left(), rest.top(), width, rowHeight * double(rowCount));
    // Moves the ticks to sit directly under the plot.
    l.ticks.moveTop(l.plot.bottom());

    // Each band spans the plot's full height, between the axis positions of its from and to
    // percentiles.
    for (const ChartBand& band : chart.bands)
        l.bands.append(QRectF(l.xOf(band.from), l.plot.top(), l.xOf(band.to) - l.xOf(band.from),
                              l.plot.height()));

    double y = l.plot.top();
    for (const ChartScale& scale : chart.scales) {
        ChartPageLayout::Row row;
        row.box = QRectF(l.area.left(), y, width, rowHeight);
        // In a comparison the name takes only 70% of its column, leaving room for the Pre and Post
        // captions before the axis.
        row.name = QRectF(l.area.left(), y, nameWidth * (comparison ? 0.7 : 1.0) - 4, rowHeight);
        row.change = QRectF(l.area.right() - changeWidth, y, changeWidth, rowHeight);
        QVector<double> lengths;
        for (const ChartMark& mark : scale.marks)
            lengths.append(mark.kind == ChartMark::Bar ? mark.percentile : 0);
        row.bars = LayOutBars(row.box, l.axisLeft, l.axisWidth, row.name.right() + 4, lengths);
        l.rows.append(row);
        y += rowHeight;
    }

    if (comparison) {
        QRectF panel = l.recency;
        l.recencyTitle = TakeTop(&panel, 22);
        l.recencyTicks = TakeBottom(&panel, 16);
        l.recencyAxisLeft = l.axisLeft;
        // Half the width: the panel is small beside the profile.
        l.recencyAxisWidth = l.axisWidth * 0.5;
        // The recency axis runs from 0 to the largest pretest or posttest point, but never below
        // 10. Bars are percentages of that top: points of 14 and 6 give a top of 14 and lengths of
        // 100 and about 42.9. Negative points are drawn as 0.
        int most = 10;
        for (const ChartRecency& measure : chart.recency)
            most = qMax(most, qMax(measure.pretest, measure.posttest));
        l.recencyTop = most;
        // No measures counts as one, so the division cannot be by zero.
        const double measureHeight = panel.height() / qMax<qsizetype>(1, chart.recency.size());
        double my = panel.top();
        for (const ChartRecency& measure : chart.recency) {
            ChartPageLayout::Row row;
            row.box = QRectF(panel.left(), my, panel.width(), measureHeight);
            row.name = QRectF(panel.left(), my, nameWidth * 0.7 - 4, measureHeight);
            const QVector<double> lengths{100.0 * qMax(0, measure.pretest) / most,
                                          100.0 * qMax(0, measure.posttest) / most};
            row.bars = LayOutBars(row.box, l.recencyAxisLeft, l.recencyAxisWidth,
                                  row.name.right() + 4, lengths);
            l.recencyRows.append(row);
            my += measureHeight;
        }
    }
    return l;
}

namespace {

// A pretest bar is hollow (an outline on white), a posttest or single bar
// filled: the two tell apart on any printer.
void DrawBar(PointPainter& pp, const QRectF& box, bool hollow)
{
    // A hollow bar is whitened first, so bands do not show through. Its 1-point outline is inset
    // by half the pen's width, so the stroke stays inside the box.
    if (hollow) {
        pp.fill(box, Qt::white);
        pp.pen(Qt::black, 1.0);
        pp.p.setBrush(Qt::NoBrush);
        const double inset = 0.5;
        pp.p.drawRect(pp.at(box.adjusted(inset, inset, -inset, -inset)));
    } else {
        pp.fill(box, kFilled);
    }
}

// A starred percentile gets '*' after its number. Every kind other than NotScored and Invalid
// prints the percentile.
QString MarkLabel(const ChartMark& mark)
{
    switch (mark.kind) {
    case ChartMark::NotScored:
        return QStringLiteral("not scored");
    case ChartMark::Invalid:
        return QStringLiteral("Invalid");
    default:
        return QString::number(mark.percentile) + (mark.starred ? QStringLiteral("*") : QString());
    }
}

void DrawLegendSwatch(PointPainter& pp, double* x, const QRectF& legend, bool hollow,
                      const QString& label, const QFont& font)
{
    // The swatch is 22 points wide, inset 3 points top and bottom, with its label in 70 points
    // after it. *x moves 80 past the swatch, so the next swatch starts after the label.
    const QRectF swatch(*x, legend.top() + 3, 22, legend.height() - 6);
    DrawBar(pp, swatch, hollow);
    // Text is drawn in the pen's colour; a width of 0 is Qt's thin cosmetic pen.
    pp.pen(Qt::black, 0);
    pp.text(QRectF(swatch.right() + 4, legend.top(), 70, legend.height()),
            Qt::AlignLeft | Qt::AlignVCenter, label, font);
    *x = swatch.right() + 80;
}

void DrawTicks(PointPainter& pp, const QRectF& ticks, double left, double width, int top, int step,
               const QFont& font)
{
    pp.pen(Qt::black, 0.8);
    pp.line(QPointF(left, ticks.top()), QPointF(left + width, ticks.top()));
    // Ticks run from 0 in steps up to top, each at its share of the width. A top that is not a
    // multiple of step gets no tick of its own: a top of 14 with step 5 gets ticks at 0, 5 and 10.
    // Each label is centred in 30 points under its tick.
    for (int v = 0; v <= top; v += step) {
        const double x = left + width * v / top;
        pp.line(QPointF(x, ticks.top()), QPointF(x, ticks.top() + 3));
        pp.text(QRectF(x - 15, ticks.top() + 3, 30, 11), Qt::AlignHCenter | Qt::AlignTop,
                QString::number(v), font);
    }
}

} // namespace

void PaintChartPage(QPainter& painter, const ProfileChart& chart, const ChartPageLayout& l,
                    const QPointF& origin, double scaleX, double scaleY)
{
    // The caller's painter state is restored at the end. Antialiasing is off so rules and bar
    // edges stay sharp on printers.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    PointPainter pp(painter, origin, scaleX, scaleY);
    const QFont title = ChartFont(kTitleSize, true);
    const QFont text = ChartFont(kTextSize);
    const QFont bold = ChartFont(kTextSize, true);
    const QFont small = ChartFont(kSmallSize);
    const bool comparison = chart.isComparison();
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;

    pp.pen(Qt::black, 0);
    pp.text(l.title, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("CORVANE ") + chart.title,
            title);
    // The header's two halves each carry one field at the left and one at the right.
    QRectF line1 = l.header;
    line1.setHeight(l.header.height() / 2);
    const QRectF line2 = line1.translated(0, line1.height());
    pp.text(line1, left, QStringLiteral("NAME: ") + chart.name, text);
    pp.text(line1, right, QStringLiteral("ID#: ") + chart.id, text);
    pp.text(line2, left, QStringLiteral("DATE SCORED: ") + chart.testDate, text);
    pp.text(line2, right, QStringLiteral("NORM GROUP: ") + chart.normGroup, text);
    pp.pen(Qt::black, 0.8);
    // The rule sits 4 points under the header, inside the 8-point gap cut before the legend.
    pp.line(l.header.bottomLeft() + QPointF(0, 4), l.header.bottomRight() + QPointF(0, 4));

    double x = l.axisLeft;
    // The hollow swatch is named after the first administration and the filled one after the
    // second. value() gives an empty label when a name is missing.
    if (comparison) {
        DrawLegendSwatch(pp, &x, l.legend, true, chart.administrations.value(0), small);
        DrawLegendSwatch(pp, &x, l.legend, false, chart.administrations.value(1), small);
        pp.pen(Qt::black, 0);
        pp.text(l.legend, right, QStringLiteral("Change: raw score, + = fewer problems"), small);
    } else {
        DrawLegendSwatch(pp, &x, l.legend, false, QStringLiteral("Percentile"), small);
    }

    // The risk bands behind the bars, named above them.
    for (int b = 0; b < l.bands.size() && b < chart.bands.size(); ++b) {
        // Bands past the fourth reuse the darkest shade.
        pp.fill(l.bands[b], kBandShades[qMin(b, 3)]);
        pp.pen(Qt::black, 0);
        // A long name in a narrow band (a site's own range names) is set
        // smaller rather than run into its neighbour.
        QFont name = small;
        const double room = l.bands[b].width() - 2;
        // The advance is measured in the font's pixels and converted to points by 72 over its dpi.
        // An overlong name is scaled in proportion but not below 4 points: a 60-point-wide name in
        // a 40-point band (38 of room) is set at 8 × 38 / 60, about 5.1.
        const double wide = QFontMetricsF(name).horizontalAdvance(chart.bands[b].name) * 72.0 /
                            QFontMetricsF(name).fontDpi();
        if (wide > room && room > 0)
            name.setPointSizeF(qMax(4.0, kSmallSize * room / wide));
        pp.text(
            QRectF(l.bands[b].left(), l.bandNames.top(), l.bands[b].width(), l.bandNames.height()),
            Qt::AlignHCenter | Qt::AlignVCenter, chart.bands[b].name, name);
        // Each band after the first gets a dashed line at its left edge, separating it from the
        // one before.
        if (b > 0) {
            pp.pen(QColor(90, 90, 90), 0.6, Qt::DashLine);
            pp.line(l.bands[b].topLeft(), l.bands[b].bottomLeft());
        }
    }
    pp.pen(Qt::black, 0);
    pp.text(
        QRectF(l.area.left(), l.bandNames.top(), l.axisLeft - l.area.left(), l.bandNames.height()),
        left, QStringLiteral("SCALE"), bold);
    // The CHANGE heading stands over the first row's change column. With no rows, value(0) gives
    // an empty box.
    if (comparison)
        pp.text(QRectF(l.rows.value(0).change.left(), l.bandNames.top(),
                       l.rows.value(0).change.width(), l.bandNames.height()),
                right, QStringLiteral("CHANGE"), bold);

    for (int r = 0; r < l.rows.size() && r < chart.scales.size(); ++r) {
        const ChartPageLayout::Row& row = l.rows[r];
        const ChartScale& scale = chart.scales[r];
        if (r > 0) {
            pp.pen(QColor(150, 150, 150), 0.4);
            pp.line(row.box.topLeft(), row.box.topRight());
        }
        pp.pen(Qt::black, 0);
        pp.text(row.name, left, scale.name, bold);
        // In a comparison the first bar is the pretest, drawn hollow, and the second the posttest,
        // drawn filled.
        for (int b = 0; b < row.bars.size() && b < scale.marks.size(); ++b) {
            const ChartPageLayout::Bar& bar = row.bars[b];
            const ChartMark& mark = scale.marks[b];
            if (comparison) {
                pp.pen(Qt::black, 0);
                pp.text(bar.caption, right, b == 0 ? QStringLiteral("Pre") : QStringLiteral("Post"),
                        small);
            }
            if (mark.kind == ChartMark::Bar) {
                DrawBar(pp, bar.box, comparison && b == 0);
                pp.pen(Qt::black, 0);
                pp.text(bar.value, left, MarkLabel(mark), comparison ? small : bold);
            } else {
                // A label in place of a bar is italic and starts 4 points into the axis, since its
                // bar has no length.
                QFont label = comparison ? small : text;
                label.setItalic(true);
                pp.pen(Qt::black, 0);
                pp.text(QRectF(bar.box.left() + 4, bar.value.top(), 120, bar.value.height()), left,
                        MarkLabel(mark), label);
            }
        }
        if (comparison && !scale.change.isEmpty()) {
            pp.pen(Qt::black, 0);
            pp.text(row.change, right, scale.change, bold);
        }
    }
    // The axis frame is drawn after the bars so it lies over their ends. The brush is cleared so
    // the frame does not cover them.
    pp.pen(Qt::black, 0.8);
    pp.p.setBrush(Qt::NoBrush);
    pp.p.drawRect(pp.at(QRectF(l.axisLeft, l.plot.top(), l.axisWidth, l.plot.height())));
    // The percentile axis always runs 0 to 100 with a tick every 10.
    DrawTicks(pp, l.ticks, l.axisLeft, l.axisWidth, 100, 10, small);
    pp.text(QRectF(l.axisLeft, l.ticks.top() + 13, l.axisWidth, 12),
            Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("PERCENTILE"), small);

    if (comparison && !l.recency.isEmpty()) {
        pp.pen(Qt::black, 0.8);
        pp.p.setBrush(Qt::NoBrush);
        pp.p.drawRect(pp.at(l.recency));
        pp.pen(Qt::black, 0);
        pp.text(l.recencyTitle.adjusted(6, 0, 0, 0), left,
                QStringLiteral("10-POINT RECENCY MEASURES: LAST 30 DAYS"), bold);
        for (int r = 0; r < l.recencyRows.size() && r < chart.recency.size(); ++r) {
            const ChartPageLayout::Row& row = l.recencyRows[r];
            const ChartRecency& measure = chart.recency[r];
            pp.pen(Qt::black, 0);
            pp.text(row.name.adjusted(6, 0, 0, 0), left, measure.measure, text);
            const int points[] = {measure.pretest, measure.posttest};
            for (int b = 0; b < row.bars.size() && b < 2; ++b) {
                const ChartPageLayout::Bar& bar = row.bars[b];
                pp.pen(Qt::black, 0);
                pp.text(bar.caption, right, b == 0 ? QStringLiteral("Pre") : QStringLiteral("Post"),
                        small);
                DrawBar(pp, bar.box, b == 0);
                pp.pen(Qt::black, 0);
                pp.text(bar.value, left, QString::number(points[b]), small);
            }
        }
        // A top of 10 is ticked every 2 points; a higher top every 5.
        const int step = l.recencyTop <= 10 ? 2 : 5;
        DrawTicks(pp, l.recencyTicks, l.recencyAxisLeft, l.recencyAxisWidth, l.recencyTop, step,
                  small);
        pp.text(QRectF(l.recencyAxisLeft + l.recencyAxisWidth + 20, l.recencyTicks.top(), 60, 12),
                left, QStringLiteral("POINTS"), small);
    }

    // Each line is 12 points high, starting 6 points into the notes box: danger lines in bold
    // first, then the notes. This matches the height the layout reserved.
    QRectF note = l.notes;
    note.setHeight(12);
    note.translate(0, 6);
    pp.pen(Qt::black, 0);
    for (const QString& line : chart.danger) {
        pp.text(note, left, line, ChartFont(kSmallSize, true));
        note.translate(0, 12);
    }
    for (const QString& line : chart.notes) {
        pp.text(note, left, line, small);
        note.translate(0, 12);
    }
    // The notice sits at the footer's bottom edge.
    pp.text(l.footer, Qt::AlignHCenter | Qt::AlignBottom, chart.notice, small);
    painter.restore();
}

QImage RenderChartPage(const ProfileChart& chart, const QPageSize& paper, double dpi)
{
    const QSizeF points = paper.size(QPageSize::Point);
    // Points are 1/72 inch. Letter paper of 612 × 792 points at 96 dpi gives an image of 816 ×
    // 1056 pixels.
    const double scale = dpi / 72.0;
    QImage image(qRound(points.width() * scale), qRound(points.height() * scale),
                 QImage::Format_RGB32);
    // The image records its dpi in dots per metre: 96 dpi is about 3780.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    // No printer margins apply to an image, so only MinMargin bounds the area. The zero origin
    // maps the paper's top left to pixel 0, 0.
    PaintChartPage(painter, chart, LayoutChartPage(chart, points, QMarginsF()), QPointF(), scale,
                   scale);
    return image;
}
