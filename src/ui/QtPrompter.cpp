#include "QtPrompter.h"

#include "core/PlainText.h"

#include "ui/KeepOnScreen.h"
#include "ui/ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// The width of a title bar's window icon and its buttons, with margins.
constexpr int kTitleBarControls = 160;

bool staysAbove(const QWidget* window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The window a box belongs over. While a screen that stays above the others
// is up (the client's test), every box belongs to it, whichever window has
// the focus at that moment: a box parented elsewhere opens beneath it.
QWidget* boxOwner()
{
    QWidget* active = QApplication::activeWindow();
    if (staysAbove(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && staysAbove(window))
            return window;
    }
    return active;
}

} // namespace

Prompter::Answer QtPrompter::ask(const Message& message)
{
    QWidget* owner = boxOwner();
    QMessageBox box(owner);
    StayAboveOwner(box);
    if (message.client && !box.property("keptOnScreen").toBool()) {
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
        box.setProperty("keptOnScreen", true);
        new KeepOnScreen(&box, false);
    }
    // The client reads the test's notes in the test's own large type.
    if (staysAbove(owner))
        box.setFont(owner->font());
    box.setWindowTitle(message.title.isEmpty() ? QStringLiteral("Corvane") : message.title);
    QString text = Printable(message.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (message.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (message.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    if (message.cautious) {
        if (QAbstractButton* safe = box.button(QMessageBox::No) ? box.button(QMessageBox::No)
                                                                : box.button(QMessageBox::Cancel))
            box.setDefaultButton(qobject_cast<QPushButton*>(safe));
    }
    if (message.spanish) {
        const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
            {QMessageBox::Ok, "Aceptar"},
            {QMessageBox::Cancel, "Cancelar"},
            {QMessageBox::Yes, "Sí"},
            {QMessageBox::No, "No"}};
        for (const auto& [which, caption] : captions) {
            if (QAbstractButton* button = box.button(which))
                button->setText(QString::fromUtf8(caption));
        }
    }
    if (!message.captions.isEmpty()) {
        QVector<QMessageBox::StandardButton> order;
        switch (message.buttons) {
        case Buttons::Ok:
            order = {QMessageBox::Ok};
            break;
        case Buttons::OkCancel:
            order = {QMessageBox::Ok, QMessageBox::Cancel};
            break;
        case Buttons::YesNo:
            order = {QMessageBox::Yes, QMessageBox::No};
            break;
        case Buttons::YesNoCancel:
            order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
            break;
        }
        for (int i = 0; i < order.size() && i < message.captions.size(); ++i) {
            if (QAbstractButton* button = box.button(order[i]))
                button->setText(message.captions[i]);
        }
    }
    // A short message makes a narrow box, and the window manager then cuts
    // its title short ("Co...ne"): the box is kept wide enough for the title
    // in a bold face, with room for the title bar's icon and buttons.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControls;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const int answer = box.exec();
    ReturnFocusToOwner(box);
    switch (answer) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

void QtPrompter::beep()
{
    QApplication::beep();
}
