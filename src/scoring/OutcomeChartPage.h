#pragma once

#include "OutcomeChart.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QPainter;

// Where everything of an outcome chart page sits on its sheet, in points
// from the paper's top left, within the report's margins as the profile
// chart keeps them. The plot is square, pretest across and posttest up on
// the same scale from low to high, so the diagonal of no change runs from
// corner to corner.
struct OutcomeChartLayout
{
    QRectF area;
    QRectF title;
    QRectF lines;
    QRectF legend;
    QRectF plot;
    QRectF bars; // improved, unchanged, deteriorated, one row each
    QRectF footer;
    double low = 0;
    double high = 1;
    double step = 1; // between the axes' ticks

    QPointF at(double pre, double post) const
    {
        return QPointF(plot.left() + (pre - low) / (high - low) * plot.width(),
                       plot.bottom() - (post - low) / (high - low) * plot.height());
    }
};

// Lays the page out on paper of the given size whose edges the printer
// cannot print within minimumMargins. The axes take in every point and
// some room around them.
OutcomeChartLayout LayoutOutcomeChartPage(const OutcomeChart& chart, const QSizeF& paper,
                                          const QMarginsF& minimumMargins);

// Draws the page as laid out, at (point - origin) x scale device pixels.
void PaintOutcomeChartPage(QPainter& painter, const OutcomeChart& chart,
                           const OutcomeChartLayout& layout, const QPointF& origin, double scaleX,
                           double scaleY);
