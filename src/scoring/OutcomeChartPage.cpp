/*
 * Lays out and paints a printed page that plots each client's pretest score against their posttest
 * score. The page holds a square plot with a shaded band of no reliable change around the
 * diagonal, a legend, tick-marked axes, one bar per outcome group and a two-line footer.
 * LayoutOutcomeChartPage runs first: it cuts the sheet inside the margins into rectangles from the
 * top and the bottom, fits the largest square plot into what is left, and picks one axis range and
 * tick step that take in every score. PaintOutcomeChartPage then draws from that layout through a
 * PointPainter, so it needs a layout computed from the same chart. Both axes share low, high and
 * step, which keeps the line of no change running from corner to corner.
 */
#include "OutcomeChartPage.h"

#include "ChartDrawing.h"
#include "Printing.h"

#include <QMap>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kTitleSize = 14;
constexpr double kTextSize = 9.5;
constexpr double kSmallSize = 8;
constexpr double kLineHeight = 13;
// Height of each of the three group-bar rows; the layout reserves three of them below the plot.
constexpr double kBarRow = 20;
// Room left of the plot for the posttest axis's numbers and name.
constexpr double kAxisRoom = 46;
// Room below the plot for the pretest axis's tick numbers and name; the plot's side is limited by
// the remaining height less this.
constexpr double kTickRoom = 30;

// Fill of the no-change band; kDark draws the marks and the improved bar, kMiddle the unchanged
// bar.
const QColor kBand(222, 222, 222);
const QColor kDark(30, 30, 30);
const QColor kMiddle(160, 160, 160);

// A step of 1, 2 or 5 times a power of ten that cuts span into at most
// about eight parts.
double TickStep(double span)
{
    // Example: a span of 37 gives rough 4.625 and power 1, and the loop returns 5. A span of 4
    // gives rough 0.5 and power 0.1, so m = 5 gives 0.5, which qMax raises to 1.
    const double rough = span / 8;
    // The qMax floor keeps log10 away from a zero or negative span.
    const double power = std::pow(10.0, std::floor(std::log10(qMax(rough, 1e-9))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough)
            return qMax(1.0, m * power);
    return qMax(1.0, 10 * power);
}

// Index 0, 1, 2 gives the order of the legend entries and the bar rows; the legend maps each index
// to classification 1 - index, that is 1, 0, -1.
const std::array<const char*, 3> kGroups{"Reliably improved", "No reliable change",
                                         "Reliably deteriorated"};

// A client's mark: a filled dot improved, a ring unchanged, a cross
// deteriorated, which keep apart on a black-and-white printer.
void DrawPoint(PointPainter& pp, const QPointF& at, int classification)
{
    // Radius in page points, before PointPainter scales it.
    const double r = 2.8;
    // Antialiasing is on only while a mark is drawn and is switched off again at the end, because
    // the rest of the page is drawn without it.
    pp.p.setRenderHint(QPainter::Antialiasing, true);
    // The sign of classification picks the shape: positive gives a dot, negative a cross, zero a
    // ring.
    if (classification > 0) {
        pp.pen(kDark, 0.6);
        pp.p.setBrush(kDark);
        pp.p.drawEllipse(pp.at(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r)));
    } else if (classification < 0) {
        pp.pen(kDark, 1.2);
        pp.line(at + QPointF(-r, -r), at + QPointF(r, r));
        pp.line(at + QPointF(-r, r), at + QPointF(r, -r));
    } else {
        pp.pen(kDark, 0.9);
        // The white fill lets the ring hide the band and diagonal beneath it.
        pp.p.setBrush(Qt::white);
        pp.p.drawEllipse(pp.at(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r)));
    }
    // Resetting the brush keeps later rectangles and polygons unfilled.
    pp.p.setBrush(Qt::NoBrush);
    pp.p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawGroupBar(PointPainter& pp, const QRectF& box, int group)
{
    // A zero share gives a zero-width box, and then nothing is drawn, not even an outline.
    if (box.width() <= 0)
        return;
    // Row 2 (deteriorated) is white with an outline inset half a point, so the border stays inside
    // the box.
    if (group == 2) {
        pp.fill(box, Qt::white);
        pp.pen(Qt::black, 1.0);
        pp.p.setBrush(Qt::NoBrush);
        pp.p.drawRect(pp.at(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    } else {
        pp.fill(box, group == 0 ? kDark : kMiddle);
    }
}

} // namespace

OutcomeChartLayout LayoutOutcomeChartPage(const OutcomeChart& chart, const QSizeF& paper,
                                          const QMarginsF& minimumMargins)
{
    OutcomeChartLayout l;
    // Equal side margins taken from the larger of left and right, and no margin below MinMargin,
    // the same rule as the report sheets.
    const double side =
        qMax(SheetLayout::MinMargin, qMax(minimumMargins.left(), minimumMargins.right()));
    const double top = qMax(SheetLayout::MinMargin, minimumMargins.top());
    const double bottom = qMax(SheetLayout::MinMargin, minimumMargins.bottom());
    // The clamps give an empty area rather than a negative one on paper smaller than its margins.
    l.area = QRectF(side, top, qMax(0.0, paper.width() - 2 * side),
                    qMax(0.0, paper.height() - top - bottom));

    // The order of these calls fixes the page from the top down and the bottom up; the calls whose
    // result is not kept leave gaps between the parts.
    QRectF rest = l.area;
    l.title = TakeTop(&rest, 24);
    // At least one line's height is reserved even when chart.lines is empty.
    l.lines = TakeTop(&rest, kLineHeight * qMax<qsizetype>(1, chart.lines.size()));
    TakeTop(&rest, 6);
    l.legend = TakeTop(&rest, 16);
    TakeTop(&rest, 6);
    l.footer = TakeBottom(&rest, 2 * kLineHeight);
    TakeBottom(&rest, 8);
    l.bars = TakeBottom(&rest, 3 * kBarRow);
    TakeBottom(&rest, 10);
    // The side is the smaller of the width less kAxisRoom and the height less kTickRoom. Example:
    // with rest at 500 by 400 the side is min(454, 370) = 370, and the offset (500 - 46 - 370) / 2
    // = 42 centres the square in the room right of the axis.
    const double plotSide = qMax(0.0, qMin(rest.width() - kAxisRoom, rest.height() - kTickRoom));
    l.plot = QRectF(l.area.left() + kAxisRoom + (rest.width() - kAxisRoom - plotSide) / 2,
                    rest.top(), plotSide, plotSide);

    // Without points the axes span 0 to 10, before padding.
    double low = 0;
    double high = 10;
    if (!chart.points.isEmpty()) {
        // Starting from the first point rather than 0..10 makes the range fit the data alone.
        low = high = chart.points.first().pre;
        for (const OutcomeChartPoint& point : chart.points) {
            low = std::min({low, double(point.pre), double(point.post)});
            high = std::max({high, double(point.pre), double(point.post)});
        }
    }
    // The pad is 8% of the span and at least 1. Example: scores from 12 to 40 give pad 2.24 and
    // TickStep(32.48) = 5, so low = floor(9.76 / 5) * 5 = 5 and high = ceil(42.24 / 5) * 5 = 45.
    const double pad = qMax(1.0, (high - low) * 0.08);
    l.step = TickStep(high - low + 2 * pad);
    // Rounding out to multiples of step puts ticks on round numbers and puts the end ticks on the
    // plot's edges. Because pad and step are each at least 1, high always ends up above low, so
    // at() never divides by zero.
    l.low = std::floor((low - pad) / l.step) * l.step;
    l.high = std::ceil((high + pad) / l.step) * l.step;
    return l;
}

void PaintOutcomeChartPage(QPainter& painter, const OutcomeChart& chart,
                           const OutcomeChartLayout& l, const QPointF& origin, double scaleX,
                           double scaleY)
{
    // The save here and the restore at the end return the caller's painter to its state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    PointPainter pp(painter, origin, scaleX, scaleY);
    const QFont title = ChartFont(kTitleSize, true);
    const QFont text = ChartFont(kTextSize);
    const QFont bold = ChartFont(kTextSize, true);
    const QFont small = ChartFont(kSmallSize);
    QFont italic = small;
    italic.setItalic(true);
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int centre = Qt::AlignHCenter | Qt::AlignVCenter;

    pp.pen(Qt::black, 0);
    // The title is the fixed prefix followed by the chart title in capitals.
    pp.text(l.title, centre, QStringLiteral("PROGRAM OUTCOMES: ") + chart.title.toUpper(), title);
    // Each entry of chart.lines gets one row of kLineHeight, matching the height the layout
    // reserved for them.
    QRectF line(l.lines.left(), l.lines.top(), l.lines.width(), kLineHeight);
    for (const QString& words : chart.lines) {
        pp.text(line, centre, words, text);
        line.translate(0, kLineHeight);
    }

    // The legend: one mark of each kind, and the band.
    double x = l.plot.left();
    // Three legend entries 112 points apart, starting at the plot's left edge.
    for (int group = 0; group < 3; ++group) {
        DrawPoint(pp, QPointF(x + 4, l.legend.center().y()), 1 - group);
        pp.pen(Qt::black, 0);
        pp.text(QRectF(x + 11, l.legend.top(), 110, l.legend.height()), left,
                QLatin1String(kGroups[group]), small);
        x += 112;
    }

    // The band of no reliable change around the diagonal, clipped to the
    // plot; then the diagonal itself.
    const QRectF plot = l.plot;
    // The clip cuts the band, which is built over the full axis range, to the square.
    pp.p.save();
    pp.p.setClipRect(pp.at(plot));
    QPolygonF band;
    // The corners lie at post = pre ± band at both ends of the range, giving a parallelogram along
    // the diagonal. Example: band 5 with range 0..50 gives (0,-5), (50,45), (50,55), (0,5); the
    // parts outside the range are clipped.
    for (const QPointF& corner :
         {l.at(l.low, l.low - chart.band), l.at(l.high, l.high - chart.band),
          l.at(l.high, l.high + chart.band), l.at(l.low, l.low + chart.band)})
        band << pp.at(corner);
    // No pen, so the band has no outline.
    pp.p.setPen(Qt::NoPen);
    pp.p.setBrush(kBand);
    pp.p.drawPolygon(band);
    pp.p.setBrush(Qt::NoBrush);
    pp.pen(QColor(90, 90, 90), 0.6, Qt::DashLine);
    pp.line(l.at(l.low, l.low), l.at(l.high, l.high));
    // The restore lifts the clip before the marks and labels, some of which lie outside the plot.
    pp.p.restore();

    // Which side of the diagonal is better: below it (lower after than
    // before) for a measure whose problems show as high scores, above it
    // for one whose problems show as low scores. The words sit in the
    // corners off the diagonal, one on each side of it.
    const QRectF top(plot.left() + 6, plot.top() + 4, plot.width() - 12, 12);
    // The lower strip ends 4 points above the plot's bottom, just as the upper one starts 4 points
    // below its top.
    const QRectF bottom = top.translated(0, plot.height() - 20);
    pp.pen(QColor(60, 60, 60), 0);
    // With lowerIsBetter, "improvement" goes in the bottom-right corner, below the diagonal;
    // otherwise it goes top left.
    if (chart.lowerIsBetter) {
        pp.text(bottom, right, QStringLiteral("improvement"), italic);
        pp.text(top, left, QStringLiteral("deterioration"), italic);
    } else {
        pp.text(top, left, QStringLiteral("improvement"), italic);
        pp.text(bottom, right, QStringLiteral("deterioration"), italic);
    }

    // Clients with the same two scores share a mark: the number beside it
    // says how many it stands for.
    QMap<std::pair<int, int>, std::pair<int, int>> marks; // (pre, post): (class, clients)
    // For each (pre, post) pair the last client's classification decides the mark, and every
    // client adds to the count. QMap keeps the pairs sorted, so marks are drawn in a fixed order.
    for (const OutcomeChartPoint& point : chart.points) {
        auto& mark = marks[{point.pre, point.post}];
        mark.first = point.classification;
        ++mark.second;
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const QPointF at = l.at(it.key().first, it.key().second);
        DrawPoint(pp, at, it.value().first);
        if (it.value().second > 1) {
            pp.pen(Qt::black, 0);
            pp.text(QRectF(at.x() + 4, at.y() - 9, 30, 9), Qt::AlignLeft | Qt::AlignBottom,
                    QString::number(it.value().second), small);
        }
    }

    pp.pen(Qt::black, 0.8);
    pp.p.drawRect(pp.at(plot));
    // Tick values run from low to high by step. The 1e-9 tolerance keeps the tick at high despite
    // floating-point sums; since low and high are multiples of step, the last tick lands on high.
    for (double v = l.low; v <= l.high + 1e-9; v += l.step) {
        // Bottom ticks sit on the line post = low, which is the plot's bottom edge; left ticks sit
        // on pre = low, its left edge.
        const QPointF bottomTick = l.at(v, l.low);
        const QPointF leftTick = l.at(l.low, v);
        pp.pen(Qt::black, 0.8);
        pp.line(bottomTick, bottomTick + QPointF(0, 3));
        pp.line(leftTick, leftTick - QPointF(3, 0));
        pp.pen(Qt::black, 0);
        const QString number = QString::number(v, 'f', 0);
        pp.text(QRectF(bottomTick.x() - 20, bottomTick.y() + 3, 40, 11),
                Qt::AlignHCenter | Qt::AlignTop, number, small);
        pp.text(QRectF(leftTick.x() - 26, leftTick.y() - 6, 22, 12), right, number, small);
    }
    // The offset of 15 clears the 3-point ticks and the 11-point-high numbers below them.
    pp.text(QRectF(plot.left(), plot.bottom() + 15, plot.width(), 12), centre,
            QStringLiteral("Pretest ") + chart.axis, small);
    // The posttest axis's name, turned to run up its side.
    pp.p.save();
    // The turning point is found in device pixels, so after the rotation the text box is sized by
    // hand. Its length uses scaleY because it runs up the page, and its height uses scaleX.
    const QPointF turn = pp.at(QPointF(l.plot.left() - 34, plot.center().y()));
    pp.p.translate(turn);
    pp.p.rotate(-90);
    pp.p.setFont(small);
    const QRectF name(-plot.height() / 2 * scaleY, -6 * scaleX, plot.height() * scaleY,
                      12 * scaleX);
    pp.p.drawText(name, centre, QStringLiteral("Posttest ") + chart.axis);
    pp.p.restore();

    // The bars of the three groups, against the pairs in the plot.
    const int counts[] = {chart.improved, chart.unchanged, chart.deteriorated};
    const int n = chart.improved + chart.unchanged + chart.deteriorated;
    const double labelWidth = 120;
    const double barLeft = l.bars.left() + labelWidth;
    // Each bar leaves 120 points for its name on the left and 70 points for its count on the
    // right.
    const double barWidth = l.bars.width() - labelWidth - 70;
    for (int group = 0; group < 3; ++group) {
        const QRectF row(l.bars.left(), l.bars.top() + group * kBarRow, l.bars.width(), kBarRow);
        pp.pen(Qt::black, 0);
        pp.text(QRectF(row.left(), row.top(), labelWidth - 6, row.height()), right,
                QLatin1String(kGroups[group]), bold);
        // When n is 0 every share is 0, so there is no division by zero and no bar is drawn.
        const double share = n > 0 ? double(counts[group]) / n : 0;
        DrawGroupBar(pp, QRectF(barLeft, row.top() + 4, barWidth * share, row.height() - 8), group);
        pp.pen(Qt::black, 0);
        // Example: 3 of 8 clients gives "3 (38%)", since qRound(37.5) = 38.
        const QString label = QStringLiteral("%1 (%2%)")
                                  .arg(counts[group])
                                  .arg(n > 0 ? qRound(100.0 * counts[group] / n) : 0);
        // The count follows 4 points past the bar's end, so it moves with the bar's length.
        pp.text(QRectF(barLeft + barWidth * share + 4, row.top(), 66, row.height()), left, label,
                text);
    }

    pp.pen(Qt::black, 0);
    pp.text(QRectF(l.footer.left(), l.footer.top(), l.footer.width(), kLineHeight), centre,
            QStringLiteral("Shaded: within 1.96 standard errors of no change (|RC| below 1.96), "
                           "not a reliable change."),
            small);
    pp.text(QRectF(l.footer.left(), l.footer.top() + kLineHeight, l.footer.width(), kLineHeight),
            centre,
            QStringLiteral("Dashed: the same score before and after. A number beside a mark: "
                           "that many clients; invalid profiles are left out."),
            small);
    painter.restore();
}
