/*
 * Builds the verification screen around a Verification object made from the current client's
 * answers and the run's section bounds and options, and drives it one key at a time. Each key
 * pressed in the entry box is caught by eventFilter and passed to key, which asks Verification
 * what the key did: refused keys beep, moves redraw the question, and other outcomes reach
 * CompareAnswers. There a needed correction is announced and entry goes on, while a verified or
 * corrected set goes to finish. finish saves through SaveVerifiedAnswers and closes with accept on
 * success or reject on failure.
 */
#include "frmVerify.h"

#include "SheetAnswers.h"
#include "ui/ScreenConventions.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown whenever the entry box takes focus, and first by the constructor.
const char* const kEntryHelp =
    "Enter response data from answer sheet. Press Backspace for previous question.";
const char* const kCancelHelp = "Press Enter to Cancel Data Verification and return to Main Menu";

QLabel* questionLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString questionCaption(int question)
{
    return QStringLiteral("Question #%1").arg(question);
}

// Holds one character in large bold type; for the entry box, key sets that text, because the event
// filter keeps the key press from reaching the box.
QLineEdit* answerBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(1);
    box->setAlignment(Qt::AlignCenter);
    QFont font = box->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    box->setFont(font);
    box->setFixedWidth(48);
    return box;
}

} // namespace

// m_verification is built from the answers of Clients[CurrentClient], so CurrentClient must name
// the client to verify before this screen is made.
frmVerify::frmVerify(RunState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_verification(state.Clients[state.CurrentClient].Answers,
                                                      state.SectionBounds, state.SectionOptions)
{
    setObjectName(QStringLiteral("frmVerify"));
    setWindowTitle(QStringLiteral("Test Data Input Verification"));

    m_frAll = new QGroupBox(QStringLiteral("Data Verification"), this);
    m_frAll->setObjectName(QStringLiteral("frAll"));

    m_frame2 = new QGroupBox(QStringLiteral("Current Question"), m_frAll);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_lblCurQuestion = questionLabel(QStringLiteral("lblCurQuestion"), m_frame2);
    m_txtCurQuestion = answerBox(QStringLiteral("txtCurQuestion"), m_frame2);
    auto* currentRow = new QHBoxLayout(m_frame2);
    currentRow->addWidget(m_lblCurQuestion, 1);
    currentRow->addWidget(m_txtCurQuestion);

    m_frame1 = new QGroupBox(QStringLiteral("Previous Question"), m_frAll);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_lblPrevQuestion = questionLabel(QStringLiteral("lblPrevQuestion"), m_frame1);
    m_txtPrevQuestion = answerBox(QStringLiteral("txtPrevQuestion"), m_frame1);
    // The previous answer is only shown: it cannot be edited or take focus, so Tab moves only
    // between the entry box and Cancel.
    m_txtPrevQuestion->setReadOnly(true);
    m_txtPrevQuestion->setFocusPolicy(Qt::NoFocus);
    auto* previousRow = new QHBoxLayout(m_frame1);
    previousRow->addWidget(m_lblPrevQuestion, 1);
    previousRow->addWidget(m_txtPrevQuestion);

    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_frAll);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Not auto-default, so Enter does not reach it through the dialog; eventFilter clicks it on
    // Enter while it has focus.
    m_cmdCancel->setAutoDefault(false);
    m_cmdCancel->setMinimumWidth(120);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmVerify::reject);

    auto* frameLayout = new QVBoxLayout(m_frAll);
    frameLayout->setContentsMargins(18, 16, 18, 14);
    frameLayout->setSpacing(12);
    frameLayout->addWidget(m_frame2);
    frameLayout->addWidget(m_frame1);
    // The previous-question frame is hidden on the first question; its
    // place stays so the entry box does not move under the typist's eyes.
    QSizePolicy keep = m_frame1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_frame1->setSizePolicy(keep);
    frameLayout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);
    m_frAll->setFixedWidth(380);

    m_pnlMessage =
        MakeHelpLine(this, QStringLiteral("pnlMessage"), 26, QMargins(6, 0, 6, 0), false);
    m_pnlMessage->setText(QString::fromLatin1(kEntryHelp));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 10);
    // Stretches of 1 above and 2 below place the frame about a third of the way down.
    layout->addStretch(1);
    layout->addWidget(m_frAll, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    layout->addWidget(m_pnlMessage);

    m_txtCurQuestion->installEventFilter(this);
    m_cmdCancel->installEventFilter(this);
    setTabOrder(m_txtCurQuestion, m_cmdCancel);

    ShowQuestion();
    resize(640, 440);
    CenterForm(this);
    m_txtCurQuestion->setFocus(Qt::OtherFocusReason);
}

void frmVerify::ShowQuestion()
{
    // previousQuestion is 0 when there is none; the frame is then hidden but keeps its space, and
    // both of its fields are emptied.
    const int previous = m_verification.previousQuestion();
    m_frame1->setVisible(previous > 0);
    m_lblPrevQuestion->setText(previous > 0 ? questionCaption(previous) : QString());
    m_txtPrevQuestion->setText(previous > 0 ? QString(m_verification.entered(previous))
                                            : QString());
    m_lblCurQuestion->setText(questionCaption(m_verification.question()));
}

bool frmVerify::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtCurQuestion) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_pnlMessage->setText(QString::fromLatin1(kEntryHelp));
            break;
        // Accepting ShortcutOverride makes Qt deliver the key here as a KeyPress instead of firing
        // a shortcut, so any key can be an answer.
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress: {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            // Tab and Backtab are left to the dialog so that focus can still reach Cancel.
            if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab)
                return false;
            // The press is consumed, so the line edit never changes its own text; key decides what
            // it shows.
            key(keyEvent);
            return true;
        }
        case QEvent::KeyRelease:
            // The box only ever shows the key just pressed.
            m_txtCurQuestion->clear();
            return true;
        default:
            break;
        }
    } else if (watched == m_cmdCancel) {
        if (event->type() == QEvent::FocusIn) {
            m_pnlMessage->setText(QString::fromLatin1(kCancelHelp));
        } else if (event->type() == QEvent::KeyPress) {
            const int code = static_cast<QKeyEvent*>(event)->key();
            if (code == Qt::Key_Return || code == Qt::Key_Enter) {
                m_cmdCancel->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVerify::key(QKeyEvent* event)
{
    Verification::Outcome outcome;
    // Backspace is tested before the key's text, so it is never offered as an answer.
    if (event->key() == Qt::Key_Backspace) {
        outcome = m_verification.backspace();
    } else if (event->text().size() == 1) {
        // A key that types exactly one character is offered as the answer; only a refused one is
        // kept out of the box.
        outcome = m_verification.type(event->text().at(0));
        if (outcome != Verification::Outcome::Refused)
            m_txtCurQuestion->setText(event->text());
    } else {
        // Keys that type nothing (Shift, the arrows) are no answer to refuse.
        if (event->text().isEmpty())
            return;
        outcome = Verification::Outcome::Refused;
    }

    switch (outcome) {
    case Verification::Outcome::Refused:
        m_state.services.prompter->beep();
        break;
    case Verification::Outcome::Moved:
        ShowQuestion();
        break;
    // Any other outcome goes to CompareAnswers, which acts on CorrectionNeeded, Verified and
    // Corrected and ignores the rest.
    default:
        CompareAnswers(outcome);
        break;
    }
}

void frmVerify::CompareAnswers(Verification::Outcome outcome)
{
    Prompter& prompter = *m_state.services.prompter;
    switch (outcome) {
    // After the message the question shown is whatever Verification now points at, and the entry
    // box is cleared and refocused for the corrections.
    case Verification::Outcome::CorrectionNeeded:
        prompter.ask(QStringLiteral("Data Correction needed. Please correct the following "
                                    "questions."),
                     QStringLiteral("Data Corrections"));
        ShowQuestion();
        m_txtCurQuestion->clear();
        m_txtCurQuestion->setFocus(Qt::OtherFocusReason);
        break;
    case Verification::Outcome::Verified:
        // Verified passes an empty answer string, where Corrected passes the answers from the
        // corrections.
        finish(QString(), QStringLiteral("Data Verification complete. No corrections needed."),
               QStringLiteral("Data Verification."));
        break;
    case Verification::Outcome::Corrected:
        finish(m_verification.correctedAnswers(), QStringLiteral("Data Verification complete."),
               QStringLiteral("Data Verification"));
        break;
    default:
        break;
    }
}

void frmVerify::finish(const QString& answers, const QString& text, const QString& title)
{
    Prompter& prompter = *m_state.services.prompter;
    // Saved before the message, so that "complete" is never said of answers
    // that did not reach the disk.
    const Status status = SaveVerifiedAnswers(m_state, answers);
    if (status) {
        prompter.ask(text, title);
        // m_completed is set only here, after a successful save, so Completed stays false for
        // Cancel, the close box and a failed save.
        m_completed = true;
        accept();
        return;
    }
    prompter.ask(status.message() +
                     QStringLiteral("\r\rThe client's answers on the data disk are unchanged."),
                 QStringLiteral("Data Verification"), Prompter::Buttons::Ok,
                 Prompter::Icon::Exclamation);
    // A failed save closes the screen as Cancel does, with Completed false.
    reject();
}
