#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

// One command of a screen whose choices stand in a column of a frame: the
// button "cmdMenuChoice<index>" on its panel "sspMenuChoice<index>", added
// to layout. Enter belongs to the button conventions, so the button is
// never a default button. Returns the button; its parent is the panel.
inline QPushButton* AddChoicePanel(QWidget* frame, QBoxLayout* layout, int index,
                                   const QString& caption, int minimumWidth)
{
    auto* panel = new QWidget(frame);
    panel->setObjectName(QStringLiteral("sspMenuChoice%1").arg(index));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(5, 5, 5, 5);
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(QStringLiteral("cmdMenuChoice%1").arg(index));
    button->setAutoDefault(false);
    button->setMinimumSize(minimumWidth, 32);
    panelLayout->addWidget(button);
    layout->addWidget(panel);
    return button;
}
