#pragma once

#include "ui/ScreenConventions.h"

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

// The command panels of a screen as the eye sees them, one character a
// button: "X" lit (cyan panel, bold caption), "." unlit (blue panel, normal
// caption), "?" anything between, so that a half-applied highlight or a
// button that lost its panel shows in one comparison.
inline QString LitPanels(const QWidget& screen, const QStringList& buttonNames)
{
    QString shown;
    for (const QString& name : buttonNames) {
        const auto* button = screen.findChild<QAbstractButton*>(name);
        const QWidget* panel = button ? button->parentWidget() : nullptr;
        const bool bold = button && button->font().bold();
        const QColor color = panel ? PanelColor(panel) : QColor();
        if (color == PanelCyan && bold)
            shown += QLatin1Char('X');
        else if (color == PanelBlue && !bold)
            shown += QLatin1Char('.');
        else
            shown += QLatin1Char('?');
    }
    return shown;
}
