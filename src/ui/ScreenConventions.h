#pragma once

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The keyboard and highlight conventions every screen follows, and the
// small screen helpers. A screen's commands are the buttons
// "cmdMenuChoice<i>", each on a panel "sspMenuChoice<i>"; a control's help
// text is its "helpText" property, shown in the screen's help line while it
// has the focus.

inline const QColor PanelBlue(0, 0, 255);
inline const QColor PanelCyan(0, 255, 255);

// The standard command of a screen: the button "cmdMenuChoice<index>",
// 222 by 32 pixels, on its 232 by 42 panel "sspMenuChoice<index>", child of
// parent. Never a default button: Enter belongs to the button conventions.
// Returns the button; its parent is the panel.
QPushButton* MakeMenuChoice(QWidget* parent, int index, const QString& caption);

// A command on its panel, both sized by layout: the panel panelName, child
// of parent, holds the button buttonName with margin pixels all round; the
// button is at least minimumSize. Never a default button. Returns the
// button; its parent is the panel.
QPushButton* AddButtonPanel(QWidget* parent, QBoxLayout* layout, const QString& panelName,
                            const QString& buttonName, const QString& caption, int margin,
                            const QSize& minimumSize);
// Lays out a frame whose commands stand in a column, with the margins and
// spacing every choice screen shares; returns the column for AddChoicePanel.
QVBoxLayout* AddChoiceColumn(QGroupBox* frame);
// The standard command of a screen whose choices stand in a column of a
// frame: "cmdMenuChoice<index>", at least minimumWidth by 32 pixels, on its
// panel "sspMenuChoice<index>" with 5 pixels all round.
QPushButton* AddChoicePanel(QWidget* frame, QBoxLayout* layout, int index, const QString& caption,
                            int minimumWidth);
// The standard command of a row of commands under a screen's fields:
// "cmdMenuChoice<index>", at least 120 pixels wide at the style's height,
// on its panel "sspMenuChoice<index>" with 4 pixels all round.
QPushButton* AddRowChoicePanel(QWidget* parent, QBoxLayout* layout, int index,
                               const QString& caption);

// Paints every panel 0..lastIndex blue with normal captions, then panel
// index cyan with a bold caption.
void HighlightMenuChoice(QWidget* form, int lastIndex, int index);
// Every panel 0..lastIndex blue, every caption normal weight.
void ResetMenuHighlight(QWidget* form, int lastIndex);
// Selects the whole text of the focused control of the active window.
void SelectAllText();
// Selects the whole text of a text control; others are left alone.
void SelectAllText(QWidget* control);
// Centres a window on its screen unless it is maximised.
void CenterForm(QWidget* form);
// The wait pointer on (MouseWait) and off (MouseDefault), each followed by
// letting pending window events run.
void MouseWait();
void MouseDefault();
bool InRange(int value, int low, int high);

// The normal pointer for as long as it lives (a dialog opened during a long
// operation), and the wait pointer back afterwards if it was on.
class NormalPointer
{
public:
    NormalPointer();
    ~NormalPointer();
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    int m_waits = 0;
};

// A screen's help line: the sunken panel label name, child of parent, at
// least minimumHeight pixels high, its text margins inside the panel; wrap
// breaks long texts over lines.
QLabel* MakeHelpLine(QWidget* parent, const QString& name, int minimumHeight,
                     const QMargins& margins, bool wrap);

// The help text of a control, shown in the help line while it has the focus.
void SetHelpText(QWidget* control, const QString& text);
QString HelpText(const QWidget* control);

// Paints a panel (any widget) in a solid colour.
void SetPanelColor(QWidget* panel, const QColor& color);
QColor PanelColor(const QWidget* panel);

// Shows a frame as active (cyan, black bold caption) or not (blue, white
// normal caption).
void SetFrameActive(QGroupBox* frame, bool active);

// Installs the button conventions on cmdMenuChoice0..lastIndex of form:
// focus highlights the button and shows its help text in helpLine (may be
// null); Enter presses it; arrow keys move to the previous or next button in
// tab order; every other key but Space and Tab is swallowed with no effect.
void InstallMenuButtons(QWidget* form, int lastIndex, QLabel* helpLine);
// The same conventions for buttons and panels named otherwise: buttons[i]
// sits on panels[i].
void InstallButtonPanels(const QList<QAbstractButton*>& buttons, const QList<QWidget*>& panels,
                         QLabel* helpLine);
// Every panel blue, every caption normal weight.
void ResetButtonPanels(const QList<QAbstractButton*>& buttons, const QList<QWidget*>& panels);

// The list convention: while list has the focus, frame is active and the
// help line explains the list; on leaving, the frame returns to normal and
// the help line is emptied. An empty list has nothing to pick: the focus
// goes on to the first usable control of whenEmpty instead.
void InstallListFocus(QWidget* list, QGroupBox* frame, QLabel* helpLine,
                      const QList<QWidget*>& whenEmpty = {});

// Enter in list acts on its current row as a click on that row does: pick
// gets the current index, which is invalid while no row is current.
void InstallEnterPicks(QAbstractItemView* list, std::function<void(const QModelIndex&)> pick);

// Selects a text field's whole text whenever it gets the focus.
void InstallSelectAllOnFocus(QWidget* field);
