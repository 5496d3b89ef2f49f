#pragma once

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>

// What the chart pages share in drawing: their type, and a painter that
// takes lengths in points from the paper's top left.

inline QFont ChartFont(double size, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

// Splits a box's height off its top.
inline QRectF TakeTop(QRectF* rest, double height)
{
    const QRectF top(rest->left(), rest->top(), rest->width(), height);
    rest->setTop(rest->top() + height);
    return top;
}

// Splits a box's height off its bottom.
inline QRectF TakeBottom(QRectF* rest, double height)
{
    const QRectF bottom(rest->left(), rest->bottom() - height, rest->width(), height);
    rest->setBottom(rest->bottom() - height);
    return bottom;
}

// Draws in points on a device of pixels.
class PointPainter
{
public:
    PointPainter(QPainter& painter, const QPointF& origin, double sx, double sy)
        : p(painter), m_origin(origin), m_sx(sx), m_sy(sy)
    {
    }
    QPointF at(const QPointF& point) const
    {
        return QPointF((point.x() - m_origin.x()) * m_sx, (point.y() - m_origin.y()) * m_sy);
    }
    QRectF at(const QRectF& rect) const
    {
        return QRectF(at(rect.topLeft()), at(rect.bottomRight()));
    }
    void pen(const QColor& color, double widthPoints, Qt::PenStyle style = Qt::SolidLine)
    {
        QPen pen(color, widthPoints * m_sx, style);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
    }
    void text(const QRectF& box, int flags, const QString& text, const QFont& font)
    {
        p.setFont(font);
        p.drawText(at(box), flags, text);
    }
    void line(const QPointF& a, const QPointF& b) { p.drawLine(at(a), at(b)); }
    void fill(const QRectF& box, const QColor& color) { p.fillRect(at(box), color); }

    QPainter& p;

private:
    QPointF m_origin;
    double m_sx;
    double m_sy;
};
