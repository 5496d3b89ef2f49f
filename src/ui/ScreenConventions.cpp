/*
 * Keyboard and look conventions shared by the screens: button panels that turn cyan with a bold
 * caption while their button has the focus and blue otherwise, group-box frames that light up the
 * same way around a focused list, a help line showing each control's help property, select-all on
 * focus, and Enter as a pick in lists. Each Install function attaches an event filter parented to
 * the widget it watches, so the filter lives exactly as long as that widget. Buttons of one group
 * share one ButtonPanels, so the focus entering any of them resets the whole group before lighting
 * its own panel. Menu choices are found by numbered object names, and the cursor helpers push and
 * pop Qt's override-cursor stack.
 */
#include "ScreenConventions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <memory>

namespace {

// The dynamic property that SetHelpText writes and HelpText reads.
const char* const kHelpProperty = "helpText";

// A choice's panel and button share one index, so any function given the index finds both by name.
QString menuPanelName(int index)
{
    return QStringLiteral("sspMenuChoice%1").arg(index);
}

QString menuButtonName(int index)
{
    return QStringLiteral("cmdMenuChoice%1").arg(index);
}

// Enter belongs to the button conventions, so a panel's button is never a
// default button.
QPushButton* newPanelButton(QWidget* panel, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QWidget* child(QWidget* form, const QString& name)
{
    return form->findChild<QWidget*>(name);
}

void setBold(QWidget* widget, bool bold)
{
    if (!widget)
        return;
    QFont font = widget->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        widget->setFont(font);
    }
}

// The buttons of one screen, each on its panel.
struct ButtonPanels
{
    // Guarded pointers: a destroyed button or panel reads as null, and SetPanelColor and setBold
    // do nothing for null.
    QList<QPointer<QAbstractButton>> buttons;
    QList<QPointer<QWidget>> panels;

    void highlight(int index) const
    {
        // An index past the end yields null from value(), so only the reset takes effect.
        reset();
        SetPanelColor(panels.value(index), PanelCyan);
        setBold(buttons.value(index), true);
    }
    void reset() const
    {
        for (int i = 0; i < buttons.size(); ++i) {
            // Loops over the buttons; a shorter panel list gives null past its end, which is
            // skipped.
            SetPanelColor(panels.value(i), PanelBlue);
            setBold(buttons.at(i), false);
        }
    }
};

class MenuButtonFilter : public QObject
{
public:
    MenuButtonFilter(QObject* owner, std::shared_ptr<const ButtonPanels> group, int index,
                     QLabel* helpLine)
        : QObject(owner), m_group(std::move(group)), m_index(index), m_helpLine(helpLine)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed only on buttons by InstallButtonPanels, which makes the cast hold.
        auto* button = static_cast<QAbstractButton*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            m_group->highlight(m_index);
            if (m_helpLine)
                m_helpLine->setText(HelpText(button));
            break;
        case QEvent::FocusOut:
            m_group->reset();
            break;
        case QEvent::KeyPress:
            return keyPress(button, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Swallows every release except Space's, since a button clicks on Space's release;
            // Space's press also passes through in keyPress.
            return key != Qt::Key_Space;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool keyPress(QAbstractButton* button, QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A disabled button still consumes Enter, so the key goes no further.
            if (button->isEnabled())
                button->click();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Left:
            moveFocus(button, false);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            moveFocus(button, true);
            return true;
        case Qt::Key_Space:
        // Space, Tab and Backtab keep their usual handling; every other key is consumed here and
        // does nothing.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            return true;
        }
    }

    // The next (or previous) enabled, visible control in tab order.
    static void moveFocus(QWidget* from, bool forward)
    {
        QWidget* next = from;
        // Walks the focus chain until it finds a visible, enabled, tab-focusable control in the
        // same window; coming back to the start means none qualified, and the focus stays put.
        do {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        } while (next != from &&
                 !(next->isVisibleTo(from->window()) && next->isEnabled() &&
                   (next->focusPolicy() & Qt::TabFocus) && next->window() == from->window()));
        if (next != from)
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    // Shared with the filters of every other button in the group.
    std::shared_ptr<const ButtonPanels> m_group;
    int m_index;
    QPointer<QLabel> m_helpLine;
};

class ListFocusFilter : public QObject
{
public:
    ListFocusFilter(QWidget* list, QGroupBox* frame, QLabel* helpLine,
                    const QList<QWidget*>& whenEmpty)
        : QObject(list), m_frame(frame), m_helpLine(helpLine)
    {
        // Kept as guarded pointers, so a target destroyed later is skipped.
        for (QWidget* target : whenEmpty)
            m_whenEmpty.append(target);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn) {
            // An empty list hands the focus on, leaving its frame and the help line untouched.
            if (passOnWhenEmpty(list))
                return false;
            SetFrameActive(m_frame, true);
            if (m_helpLine)
                m_helpLine->setText(HelpText(list));
        } else if (event->type() == QEvent::FocusOut) {
            SetFrameActive(m_frame, false);
            if (m_helpLine)
                m_helpLine->clear();
        }
        return false;
    }

private:
    bool passOnWhenEmpty(QWidget* list)
    {
        const auto* view = qobject_cast<QAbstractItemView*>(list);
        // Only item views with a model and no rows pass the focus on; the first enabled, visible
        // target in the given order takes it.
        if (!view || !view->model() || view->model()->rowCount() > 0)
            return false;
        for (const QPointer<QWidget>& target : std::as_const(m_whenEmpty)) {
            if (target && target->isEnabled() && target->isVisibleTo(list->window())) {
                // Not from inside the focus event: the list is still taking it.
                QMetaObject::invokeMethod(
                    target, [target] { target->setFocus(Qt::TabFocusReason); },
                    Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }

    QPointer<QGroupBox> m_frame;
    QPointer<QLabel> m_helpLine;
    QList<QPointer<QWidget>> m_whenEmpty;
};

class SelectAllFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto* widget = static_cast<QWidget*>(watched);
            // After the focus event the click's own cursor placement would
            // undo the selection; select once the event has been handled.
            QMetaObject::invokeMethod(
                widget, [widget] { SelectAllText(widget); }, Qt::QueuedConnection);
        }
        return false;
    }
};

class EnterPicksFilter : public QObject
{
public:
    EnterPicksFilter(QAbstractItemView* list, std::function<void(const QModelIndex&)> pick)
        : QObject(list), m_pick(std::move(pick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The current index may be invalid when no row is current; the callback receives it as it
        // is, and the key is consumed.
        m_pick(static_cast<QAbstractItemView*>(watched)->currentIndex());
        return true;
    }

private:
    std::function<void(const QModelIndex&)> m_pick;
};

} // namespace

void HighlightMenuChoice(QWidget* form, int lastIndex, int index)
{
    // Resets choices 0 to lastIndex; the chosen index is still found by name even if it is outside
    // that range.
    ResetMenuHighlight(form, lastIndex);
    SetPanelColor(child(form, menuPanelName(index)), PanelCyan);
    setBold(child(form, menuButtonName(index)), true);
}

void ResetMenuHighlight(QWidget* form, int lastIndex)
{
    for (int i = 0; i <= lastIndex; ++i) {
        SetPanelColor(child(form, menuPanelName(i)), PanelBlue);
        setBold(child(form, menuButtonName(i)), false);
    }
}

void SelectAllText()
{
    // Acts on the active window's focused control; with none, the overload matches no type and
    // does nothing.
    if (QWidget* window = QApplication::activeWindow())
        SelectAllText(window->focusWidget());
}

void SelectAllText(QWidget* control)
{
    // Only line edits, spin boxes and plain or rich text edits are selected; other controls are
    // left alone.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setSelection(0, line->text().size());
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
}

void CenterForm(QWidget* form)
{
    // A maximised form already fills the screen and is left where it is.
    if (form->isMaximized())
        return;
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame size includes the title bar, so the whole window is centred: an area of 1920x1040
    // at (0,0) and a frame of 800x600 give (560, 220).
    const QSize size = form->frameGeometry().size();
    form->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / 2);
}

void MouseWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Processes events so the wait cursor appears before the caller's long work begins; each call
    // pushes one more cursor.
    QApplication::processEvents();
}

void MouseDefault()
{
    // Pops every override cursor, including those pushed elsewhere.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

bool InRange(int value, int low, int high)
{
    // Inclusive at both ends; when low is greater than high, the result is always false.
    return low <= value && value <= high;
}

NormalPointer::NormalPointer()
{
    // Counts the cursors it removes so the destructor can put back as many; they come back as wait
    // cursors whatever shape they had.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
        ++m_waits;
    }
}

NormalPointer::~NormalPointer()
{
    for (int i = 0; i < m_waits; ++i)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

QLabel* MakeHelpLine(QWidget* parent, const QString& name, int minimumHeight,
                     const QMargins& margins, bool wrap)
{
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::Panel);
    line->setFrameShadow(QFrame::Sunken);
    line->setContentsMargins(margins);
    line->setMinimumHeight(minimumHeight);
    line->setWordWrap(wrap);
    return line;
}

void SetHelpText(QWidget* control, const QString& text)
{
    control->setProperty(kHelpProperty, text);
}

QString HelpText(const QWidget* control)
{
    return control ? control->property(kHelpProperty).toString() : QString();
}

void SetPanelColor(QWidget* panel, const QColor& color)
{
    if (!panel)
        return;
    QPalette palette = panel->palette();
    // Skipped when the panel already fills with that colour, avoiding a needless palette change.
    if (palette.color(QPalette::Window) == color && panel->autoFillBackground())
        return;
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

QColor PanelColor(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

void SetFrameActive(QGroupBox* frame, bool active)
{
    if (!frame)
        return;
    // Only the frame's own background and caption change; the controls inside
    // keep their look (they set their own font weight where it matters).
    frame->setStyleSheet(
        QStringLiteral("QGroupBox#%1 { background: %2; color: %3; }")
            .arg(frame->objectName(),
                 active ? QStringLiteral("rgb(0,255,255)") : QStringLiteral("rgb(0,0,255)"),
                 active ? QStringLiteral("black") : QStringLiteral("white")));
    setBold(frame, active);
    // Records the state as a dynamic property on the frame.
    frame->setProperty("active", active);
}

void InstallMenuButtons(QWidget* form, int lastIndex, QLabel* helpLine)
{
    QList<QAbstractButton*> buttons;
    QList<QWidget*> panels;
    for (int i = 0; i <= lastIndex; ++i) {
        // A missing name gives a null entry that keeps its place, so list positions still match
        // indices.
        buttons << form->findChild<QAbstractButton*>(menuButtonName(i));
        panels << child(form, menuPanelName(i));
    }
    InstallButtonPanels(buttons, panels, helpLine);
}

void InstallButtonPanels(const QList<QAbstractButton*>& buttons, const QList<QWidget*>& panels,
                         QLabel* helpLine)
{
    // Each filter holds a copy, so the group lives as long as any of its buttons.
    auto group = std::make_shared<ButtonPanels>();
    for (QAbstractButton* button : buttons)
        group->buttons << button;
    for (QWidget* panel : panels)
        group->panels << panel;
    for (int i = 0; i < buttons.size(); ++i) {
        // Null buttons get no filter, but their index stays reserved.
        if (QAbstractButton* button = buttons.at(i))
            button->installEventFilter(new MenuButtonFilter(button, group, i, helpLine));
    }
    // Every panel starts blue with a plain caption.
    group->reset();
}

void ResetButtonPanels(const QList<QAbstractButton*>& buttons, const QList<QWidget*>& panels)
{
    // A temporary group used only to reset colours; no filters are attached.
    ButtonPanels group;
    for (QAbstractButton* button : buttons)
        group.buttons << button;
    for (QWidget* panel : panels)
        group.panels << panel;
    group.reset();
}

void InstallListFocus(QWidget* list, QGroupBox* frame, QLabel* helpLine,
                      const QList<QWidget*>& whenEmpty)
{
    list->installEventFilter(new ListFocusFilter(list, frame, helpLine, whenEmpty));
    // The frame starts inactive until the list takes the focus.
    SetFrameActive(frame, false);
}

void InstallEnterPicks(QAbstractItemView* list, std::function<void(const QModelIndex&)> pick)
{
    list->installEventFilter(new EnterPicksFilter(list, std::move(pick)));
}

void InstallSelectAllOnFocus(QWidget* field)
{
    field->installEventFilter(new SelectAllFilter(field));
}

QPushButton* MakeMenuChoice(QWidget* parent, int index, const QString& caption)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(menuPanelName(index));
    panel->setFixedSize(232, 42);
    QPushButton* button = newPanelButton(panel, menuButtonName(index), caption);
    // 232 - 222 = 10 and 42 - 32 = 10 leave a 5-pixel border of panel colour on every side.
    button->setGeometry(5, 5, 222, 32);
    return button;
}

QPushButton* AddButtonPanel(QWidget* parent, QBoxLayout* layout, const QString& panelName,
                            const QString& buttonName, const QString& caption, int margin,
                            const QSize& minimumSize)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(panelName);
    auto* panelLayout = new QHBoxLayout(panel);
    // The margin is the coloured border left visible around the button.
    panelLayout->setContentsMargins(margin, margin, margin, margin);
    QPushButton* button = newPanelButton(panel, buttonName, caption);
    button->setMinimumSize(minimumSize);
    panelLayout->addWidget(button);
    layout->addWidget(panel);
    return button;
}

QVBoxLayout* AddChoiceColumn(QGroupBox* frame)
{
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(8);
    return column;
}

QPushButton* AddChoicePanel(QWidget* frame, QBoxLayout* layout, int index, const QString& caption,
                            int minimumWidth)
{
    return AddButtonPanel(frame, layout, menuPanelName(index), menuButtonName(index), caption, 5,
                          QSize(minimumWidth, 32));
}

QPushButton* AddRowChoicePanel(QWidget* parent, QBoxLayout* layout, int index,
                               const QString& caption)
{
    // Height 0 leaves the button's height to the layout.
    return AddButtonPanel(parent, layout, menuPanelName(index), menuButtonName(index), caption, 4,
                          QSize(120, 0));
}
