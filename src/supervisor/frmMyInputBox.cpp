/*
 * Builds a modal one-field entry screen and steers its keys through its own event filter. Enter in
 * the field only moves focus to "Information OK". Esc on either button clicks "Cancel Input",
 * whose reject() records Cancelled. A seconds-left callback given to setWait is polled by
 * updateWait every 250 ms. While that wait lasts, the field and OK are disabled and the help line
 * counts down. informationOk polls the wait again, refuses an empty field, and otherwise stores
 * the text and accepts.
 */
#include "frmMyInputBox.h"

#include "ui/ScreenConventions.h"
#include "core/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Index of the last choice button; the loops run 0 to 1 inclusive, so there are two buttons and
// two slots in each array.
constexpr int kLastChoice = 1;

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast holds only because the KeyPress test above has already returned false for every
    // other event type.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isEscape(const QEvent* event)
{
    return event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

} // namespace

frmMyInputBox::frmMyInputBox(Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmMyInputBox"));
    setWindowTitle(QStringLiteral("MyInputBox"));

    m_lblHelpMsg = new QLabel(this);
    m_lblHelpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    m_lblHelpMsg->setWordWrap(true);
    m_lblHelpMsg->setMinimumHeight(36);
    m_lblHelpMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_txtInput = new QLineEdit(this);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    // Seeds InputLength with the field's own default limit, so the getter reports the real limit
    // before setInputLength is ever called.
    m_inputLength = m_txtInput->maxLength();
    // The style's own mask character varies; the screen promises asterisks.
    m_txtInput->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_txtInput->installEventFilter(this);
    InstallSelectAllOnFocus(m_txtInput);

    const QString captions[] = {QStringLiteral("Information OK"), QStringLiteral("Cancel Input")};
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (int i = 0; i <= kLastChoice; ++i) {
        // Never a default button: Enter in the entry field has its own rule.
        QPushButton* button = AddRowChoicePanel(this, buttonRow, i, captions[i]);
        m_sspMenuChoice[i] = button->parentWidget();
        m_cmdMenuChoice[i] = button;
    }
    buttonRow->addStretch();
    connect(m_cmdMenuChoice[0], &QPushButton::clicked, this, &frmMyInputBox::informationOk);
    connect(m_cmdMenuChoice[1], &QPushButton::clicked, this, &frmMyInputBox::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->setSpacing(10);
    layout->addWidget(m_lblHelpMsg);
    layout->addWidget(m_txtInput);
    layout->addLayout(buttonRow);
    setFixedWidth(400);

    setTabOrder(m_txtInput, m_cmdMenuChoice[0]);
    setTabOrder(m_cmdMenuChoice[0], m_cmdMenuChoice[1]);

    InstallMenuButtons(this, kLastChoice, nullptr);
    // Installed after the button conventions so that it sees Esc before they
    // discard it: Esc cancels from anywhere on the screen.
    for (QPushButton* button : m_cmdMenuChoice)
        button->installEventFilter(this);

    m_txtInput->setFocus();
    adjustSize();
    CenterForm(this);
}

void frmMyInputBox::setPasswordInput(bool password)
{
    m_passwordInput = password;
    m_txtInput->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void frmMyInputBox::setInputLength(int length)
{
    m_inputLength = length;
    m_txtInput->setMaxLength(length);
}

void frmMyInputBox::setHelpMessage(const QString& text)
{
    m_helpMessage = text;
    // During a wait the label holds the countdown, so the new text is only stored; updateWait
    // shows it once the wait ends.
    if (!m_waiting)
        m_lblHelpMsg->setText(text);
}

void frmMyInputBox::setWait(std::function<int()> secondsLeft)
{
    m_secondsLeft = std::move(secondsLeft);
    // The timer is made once; a later setWait only swaps the callback and reuses it.
    if (!m_waitTimer) {
        m_waitTimer = new QTimer(this);
        m_waitTimer->setInterval(250);
        connect(m_waitTimer, &QTimer::timeout, this, &frmMyInputBox::updateWait);
    }
    // Polled at once, so a wait already running disables the field before the first tick.
    updateWait();
}

void frmMyInputBox::updateWait()
{
    const int left = m_secondsLeft ? m_secondsLeft() : 0;
    // Kept so focus returns to the field only when a wait has just ended, not on every call that
    // finds no wait, such as the one in informationOk.
    const bool wasWaiting = m_waiting;
    m_waiting = left > 0;
    m_txtInput->setEnabled(!m_waiting);
    m_cmdMenuChoice[0]->setEnabled(!m_waiting);
    if (m_waiting) {
        m_lblHelpMsg->setText(
            QStringLiteral("Too many wrong codes.  The next try is possible in %1 second%2.")
                .arg(left)
                .arg(left == 1 ? QString() : QStringLiteral("s")));
        if (!m_waitTimer->isActive())
            m_waitTimer->start();
        // Esc still cancels while the field is disabled.
        if (!m_cmdMenuChoice[1]->hasFocus())
            m_cmdMenuChoice[1]->setFocus(Qt::OtherFocusReason);
    } else {
        if (m_waitTimer)
            m_waitTimer->stop();
        m_lblHelpMsg->setText(m_helpMessage);
        if (wasWaiting)
            m_txtInput->setFocus(Qt::OtherFocusReason);
    }
}

void frmMyInputBox::reject()
{
    // Esc, the close box and "Cancel Input" all reach here, so Cancelled is true after each of
    // them.
    m_cancelled = true;
    QDialog::reject();
}

void frmMyInputBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ResetMenuHighlight(this, kLastChoice);
}

bool frmMyInputBox::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the line edit and the dialog, so Enter never accepts
    // straight from the field.
    if (watched == m_txtInput && isEnter(event)) {
        m_cmdMenuChoice[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The filter sits only on the field and the two choice buttons, so this catches Esc on a
    // button; Esc in the field is left to the dialog's own handling.
    if (watched != m_txtInput && isEscape(event)) {
        m_cmdMenuChoice[1]->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmMyInputBox::informationOk()
{
    // Polled first so that a wait begun since the last tick still blocks the click.
    updateWait();
    if (m_waiting)
        return;
    if (m_txtInput->text().isEmpty()) {
        m_prompter.ask(m_passwordInput ? QStringLiteral("Please enter the required password.")
                                       : QStringLiteral("Please enter the required data."),
                       QStringLiteral("Input required"), Prompter::Buttons::Ok,
                       Prompter::Icon::Question);
        m_txtInput->setFocus(Qt::OtherFocusReason);
        return;
    }
    // InputValue is set only here, so it stays empty after a cancel.
    m_inputValue = m_txtInput->text();
    accept();
}
