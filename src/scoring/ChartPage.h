#pragma once

#include "ProfileChart.h"

#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QPainter;

// Where everything of a profile chart page sits on its sheet, in points
// from the paper's top left. The chart keeps the report's margins, so it
// fits every paper the report fits; the percentile axis is common to all
// bars: percentile p ends its bar at xOf(p).
struct ChartPageLayout
{
    QRectF paper;
    QRectF area; // within the report's margins
    QRectF title;
    QRectF header;
    QRectF legend;
    QRectF bandNames;
    QRectF plot;  // the rows of the seven scales, bands shaded behind
    QRectF ticks; // the axis labels under the plot
    double axisLeft = 0;
    double axisWidth = 0;

    struct Bar
    {
        QRectF box;      // the bar itself; its width is the percentile's share of the axis
        QRectF value;    // the percentile at its end, or the label in its place
        QRectF caption;  // "Pre" or "Post" before the axis (comparisons)
    };
    struct Row
    {
        QRectF box;
        QRectF name;
        QRectF change; // comparisons
        QVector<Bar> bars; // one per administration
    };
    QVector<Row> rows;
    QVector<QRectF> bands;

    // The recency panel of a comparison (empty otherwise): its box, title,
    // axis of points 0..recencyTop, and two bars per measure.
    QRectF recency;
    QRectF recencyTitle;
    double recencyAxisLeft = 0;
    double recencyAxisWidth = 0;
    int recencyTop = 10;
    QVector<Row> recencyRows;
    QRectF recencyTicks;

    QRectF notes;
    QRectF footer;

    double xOf(double percentile) const { return axisLeft + axisWidth * percentile / 100.0; }
};

// Lays the chart out on paper of the given size whose edges the printer
// cannot print within minimumMargins, with the report's margins.
ChartPageLayout LayoutChartPage(const ProfileChart& chart, const QSizeF& paper,
                                const QMarginsF& minimumMargins);

// Draws the chart as laid out. Coordinates in points are drawn at
// (point - origin) x scale device pixels, so the painter may stand on a
// printer, a PDF page or an image alike.
void PaintChartPage(QPainter& painter, const ProfileChart& chart, const ChartPageLayout& layout,
                    const QPointF& origin, double scaleX, double scaleY);

// The chart page as an image of the whole sheet at dpi dots per inch: the
// viewer's page.
QImage RenderChartPage(const ProfileChart& chart, const QPageSize& paper, double dpi);
