#include "frmPresentQA.h"

#include "Presentation.h"
#include "ui/KeepOnScreen.h"
#include "ui/ScreenConventions.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QStyleHints>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString kLockText =
    QStringLiteral("Please call the staff member. Staff: enter the secret code.");
const QString kLockTextSpanish = QStringLiteral("Por favor, llame a un miembro del personal.");
// An answer is tapped with a finger: at least 9 mm high on a 10-inch
// display of 1024x768, which is 46 of its 768 lines (this size, scaled).
constexpr int kAnswerHeight = 54;

const QColor kQuestionBlue(0, 0, 255);
const QColor kQuestionLight(0, 255, 255);
const QColor kPaper(255, 255, 255);
const QColor kBackground(236, 238, 242);
// 1000 twips: the test area sits this much above the middle of the screen.
constexpr int kRaise = 1000 / 15;
// The sizes below suit a display of this many lines or more; a smaller
// display gets them in proportion, so that the test area and the help line
// stay on it whole.
constexpr double kFullSizeHeight = 900.0;

void setColors(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        widget->setFont(font);
    }
}

void setPointSize(QWidget* widget, int size)
{
    QFont font = widget->font();
    font.setPointSize(size);
    widget->setFont(font);
}

QGroupBox* frame(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

frmPresentQA::frmPresentQA(Presentation& presentation, QWidget* parent)
    : QDialog(parent), m_presentation(presentation)
{
    const QScreen* display = parent ? parent->screen() : QGuiApplication::primaryScreen();
    setObjectName(QStringLiteral("frmPresentQA"));
    setWindowTitle(presentation.caption());
    // The client is alone at the keyboard: nothing else may come up over
    // the test, and nothing but the test may be reached.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setWindowState(Qt::WindowFullScreen);
    // Also without a window manager to honour the full-screen state.
    if (display) {
        setGeometry(display->geometry());
        m_scale = qBound(0.5, display->geometry().height() / kFullSizeHeight, 1.0);
    }
    setColors(this, Qt::black, kBackground);
    setPointSize(this, scaled(kScreenPoints));
    m_keepOnScreen = new KeepOnScreen(this, true);

    m_fraInstructions =
        frame(QStringLiteral("fraInstructions"), QStringLiteral("Instructions"), this);
    m_txtInstructions = new QPlainTextEdit(m_fraInstructions);
    m_txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    m_txtInstructions->setReadOnly(true);
    m_txtInstructions->setFrameShape(QFrame::NoFrame);
    m_txtInstructions->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtInstructions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtInstructions->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtInstructions->setTextInteractionFlags(Qt::NoTextInteraction);
    m_txtInstructions->document()->setDocumentMargin(12);
    setColors(m_txtInstructions, Qt::black, kPaper);
    setPointSize(m_txtInstructions, scaled(kInstructionPoints));
    auto* instructionsLayout = new QVBoxLayout(m_fraInstructions);
    instructionsLayout->setContentsMargins(12, 12, 12, 12);
    instructionsLayout->addWidget(m_txtInstructions);

    m_frQandA = new QFrame(this);
    m_frQandA->setObjectName(QStringLiteral("frQandA"));
    m_fraQuestions = frame(QStringLiteral("fraQuestions"), QStringLiteral("Question"), m_frQandA);
    m_txtQuestion = new QLabel(m_fraQuestions);
    m_txtQuestion->setObjectName(QStringLiteral("txtQuestion"));
    m_txtQuestion->setTextFormat(Qt::PlainText);
    m_txtQuestion->setWordWrap(true);
    m_txtQuestion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_txtQuestion->setMargin(scaled(16));
    m_txtQuestion->setMinimumHeight(scaled(150));
    setPointSize(m_txtQuestion, scaled(22));
    auto* questionLayout = new QVBoxLayout(m_fraQuestions);
    questionLayout->setContentsMargins(12, 12, 12, 12);
    questionLayout->addWidget(m_txtQuestion);

    m_fraAnswer = frame(QStringLiteral("fraAnswer"), QStringLiteral("Choose Answer"), m_frQandA);
    auto* answerLayout = new QVBoxLayout(m_fraAnswer);
    answerLayout->setContentsMargins(12, 12, 12, 12);
    answerLayout->setSpacing(8);
    for (int k = 0; k < 5; ++k) {
        auto* panel = new QFrame(m_fraAnswer);
        panel->setObjectName(QStringLiteral("sspMenuChoice%1").arg(k));
        auto* row = new QHBoxLayout(panel);
        // The panel's colour shows as a band around the answer: "light blue
        // around it" is how the instructions describe the highlight.
        row->setContentsMargins(6, 6, 6, 6);
        row->setSpacing(6);
        auto* button = new QPushButton(QString::number(k + 1), panel);
        button->setObjectName(QStringLiteral("cmdMenuChoice%1").arg(k));
        button->setFixedWidth(scaled(64));
        button->setMinimumHeight(scaled(kAnswerHeight));
        button->setAutoDefault(false);
        setPointSize(button, scaled(18));
        auto* text = new QLabel(panel);
        text->setObjectName(QStringLiteral("txtButtonText%1").arg(k));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setMargin(scaled(8));
        text->setMinimumHeight(scaled(kAnswerHeight));
        setColors(text, Qt::black, kPaper);
        setPointSize(text, scaled(20));
        row->addWidget(button);
        row->addWidget(text, 1);
        answerLayout->addWidget(panel);
        m_sspMenuChoice[k] = panel;
        m_cmdMenuChoice[k] = button;
        m_txtButtonText[k] = text;
        // The mouse goes through the screen's filter; this is a press by
        // other means (an accessibility tool).
        connect(button, &QPushButton::clicked, this, [this, k] {
            if (!m_drawn)
                return;
            m_presentation.acceptAnswer(k);
            afterAction();
        });
    }
    auto* qaLayout = new QVBoxLayout(m_frQandA);
    qaLayout->setContentsMargins(0, 0, 0, 0);
    qaLayout->setSpacing(scaled(16));
    qaLayout->addWidget(m_fraQuestions);
    qaLayout->addWidget(m_fraAnswer);
    qaLayout->addStretch(1);

    auto* pagesHolder = new QWidget(this);
    pagesHolder->setMaximumWidth(1100);
    pagesHolder->setMinimumWidth(600);
    pagesHolder->setMaximumHeight(scaled(820));
    m_pages = new QStackedLayout(pagesHolder);
    m_pages->addWidget(m_fraInstructions);
    m_pages->addWidget(m_frQandA);
    m_lockPage = new QLabel(pagesHolder);
    m_lockPage->setObjectName(QStringLiteral("lblLock"));
    m_lockPage->setTextFormat(Qt::PlainText);
    m_lockPage->setWordWrap(true);
    // Above the prompt that opens in the middle of the screen.
    m_lockPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lockPage->setMargin(scaled(48));
    setPointSize(m_lockPage, scaled(22));
    m_pages->addWidget(m_lockPage);

    m_msgPanel = new QLabel(this);
    m_msgPanel->setObjectName(QStringLiteral("MsgPanel"));
    m_msgPanel->setTextFormat(Qt::PlainText);
    m_msgPanel->setWordWrap(true);
    m_msgPanel->setMargin(scaled(10));
    m_msgPanel->setMinimumHeight(scaled(64));
    m_msgPanel->setFrameShape(QFrame::Panel);
    m_msgPanel->setFrameShadow(QFrame::Sunken);
    setPointSize(m_msgPanel, scaled(15));

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(pagesHolder, 20);
    centre->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(24), scaled(24), scaled(24), scaled(12));
    layout->addStretch(1);
    layout->addLayout(centre, 20);
    layout->addStretch(1);
    m_raise = new QSpacerItem(0, scaled(kRaise), QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(m_raise);
    layout->addWidget(m_msgPanel);

    // Keys and the focus belong to the presentation: no control takes the
    // focus by itself, every key goes through the filter.
    watch(this);
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->setFocusPolicy(Qt::NoFocus);
        watch(widget);
    }

    presentation.setChangedCallback([this] { render(); });
    render();
}

frmPresentQA::~frmPresentQA()
{
    m_presentation.setChangedCallback({});
}

void frmPresentQA::setResume(const std::array<int, 149>& answerCodes, int nextItem)
{
    m_resume = true;
    m_resumeCodes = answerCodes;
    m_resumeAt = nextItem;
}

void frmPresentQA::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

void frmPresentQA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the window is up, so the instructions are on screen when their
    // recording starts.
    QMetaObject::invokeMethod(
        this,
        [this] {
            raise();
            activateWindow();
            if (m_resume)
                m_presentation.resume(m_resumeCodes, m_resumeAt);
            else
                m_presentation.start();
            afterAction();
        },
        Qt::QueuedConnection);
}

void frmPresentQA::render()
{
    const Presentation& p = m_presentation;
    setWindowTitle(p.caption());
    if (m_locked) {
        m_lockPage->setText(p.isSpanish() ? kLockTextSpanish + QStringLiteral("\n\n") + kLockText
                                          : kLockText);
        m_pages->setCurrentWidget(m_lockPage);
        m_msgPanel->setText(kLockText);
        return;
    }
    // Everything the client reads in a Spanish test is in Spanish, the frame
    // captions too.
    const bool spanish = p.isSpanish();
    m_fraInstructions->setTitle(spanish ? QStringLiteral("Instrucciones")
                                        : QStringLiteral("Instructions"));
    m_fraQuestions->setTitle(spanish ? QStringLiteral("Pregunta") : QStringLiteral("Question"));
    m_fraAnswer->setTitle(spanish ? QStringLiteral("Escoja su respuesta")
                                  : QStringLiteral("Choose Answer"));
    // An instruction page takes the room the raised test area leaves below
    // it, so that a long page still shows whole at the size of the text
    // around it.
    const int raise = p.instructionsShowing() ? 0 : scaled(kRaise);
    if (m_raise->sizeHint().height() != raise) {
        m_raise->changeSize(0, raise, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout()->invalidate();
        layout()->activate();
    }
    if (p.instructionsShowing()) {
        m_pages->setCurrentWidget(m_fraInstructions);
        if (m_txtInstructions->toPlainText() != p.instructionText()) {
            QString text = p.instructionText();
            m_txtInstructions->setPlainText(
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            m_txtInstructions->moveCursor(QTextCursor::Start);
            fitInstructions();
        }
    } else {
        m_pages->setCurrentWidget(m_frQandA);
    }
    const bool shown = p.questionShowing();
    m_fraQuestions->setVisible(shown);
    m_fraAnswer->setVisible(shown);

    m_txtQuestion->setText(p.questionText());
    const bool questionFocused = p.focus() == Presentation::Focus::Question;
    setColors(m_txtQuestion, questionFocused ? Qt::black : Qt::white,
              questionFocused ? kQuestionLight : kQuestionBlue);
    for (int k = 0; k < 5; ++k) {
        const bool visible = p.answerVisible(k);
        m_sspMenuChoice[k]->setVisible(visible);
        m_txtButtonText[k]->setText(p.answerText(k));
        const bool focused = p.focusedAnswer() == k;
        SetPanelColor(m_sspMenuChoice[k], focused ? PanelCyan : PanelBlue);
        setBold(m_cmdMenuChoice[k], focused);
        setBold(m_txtButtonText[k], focused);
    }
    m_msgPanel->setText(p.helpText());

    QWidget* target = m_txtInstructions;
    if (p.focus() == Presentation::Focus::Question)
        target = m_txtQuestion;
    else if (p.focusedAnswer() >= 0)
        target = m_cmdMenuChoice[p.focusedAnswer()];
    if (target->isVisible() || !isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

int frmPresentQA::scaled(int size) const
{
    return qMax(1, qRound(size * m_scale));
}

void frmPresentQA::fitInstructions()
{
    // A page that fits is read whole without scrolling; it shrinks for that,
    // but never below the text around it (the frame captions), where it would
    // be the hardest thing on the screen to read. Below that it scrolls with
    // the arrow keys, as the help line of such a page says.
    const QString text = m_txtInstructions->toPlainText();
    const QRect room = m_txtInstructions->contentsRect();
    if (text.isEmpty() || room.isEmpty())
        return;
    QTextDocument probe;
    probe.setDocumentMargin(m_txtInstructions->document()->documentMargin());
    probe.setPlainText(text);
    QFont font = m_txtInstructions->font();
    for (int points = scaled(kInstructionPoints);; --points) {
        font.setPointSize(points);
        probe.setDefaultFont(font);
        probe.setTextWidth(room.width());
        if (points <= scaled(kScreenPoints) || probe.size().height() <= room.height())
            break;
    }
    if (font.pointSize() != m_txtInstructions->font().pointSize())
        m_txtInstructions->setFont(font);
}

void frmPresentQA::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitInstructions();
}

void frmPresentQA::closeWith(int result)
{
    m_closing = true;
    m_keepOnScreen->disarm();
    done(result);
}

int frmPresentQA::shownPage() const
{
    const Presentation& p = m_presentation;
    return p.instructionsShowing() ? -1 - p.instructionIndex() : p.currentItem();
}

void frmPresentQA::afterAction()
{
    if (m_presentation.finished()) {
        if (m_locked)
            return;
        const Presentation::Outcome outcome = m_presentation.outcome();
        // The client is still at the keyboard: the screen stays, and keeps
        // the desktop out of reach, until staff give the code.
        if (m_lock && outcome != Presentation::Outcome::Abandoned) {
            m_locked = true;
            render();
            m_lock();
        }
        closeWith(outcome == Presentation::Outcome::Completed ? Accepted : Rejected);
        return;
    }
    if (const int shown = shownPage(); shown != m_shown) {
        m_shown = shown;
        m_drawn = false;
    }
    render();
}

void frmPresentQA::scrollInstructions(int key)
{
    QScrollBar* bar = m_txtInstructions->verticalScrollBar();
    switch (key) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        break;
    }
}

void frmPresentQA::reject()
{
    // Esc and the window manager end nothing; only the test's own ways do.
    if (m_closing)
        QDialog::reject();
}

void frmPresentQA::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool frmPresentQA::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Take every key before any shortcut can: the test answers them all.
        event->accept();
        return true;
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return true;
    case QEvent::Paint:
        m_drawn = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return handleMouse(watched, static_cast<QMouseEvent*>(event));
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmPresentQA::handleMouse(QObject* watched, QMouseEvent* mouse)
{
    int answer = -1;
    for (int k = 0; k < 5; ++k) {
        if (watched == m_cmdMenuChoice[k] || watched == m_txtButtonText[k])
            answer = k;
    }
    // A page of instructions is left by a click anywhere on it, as by Enter.
    const bool page = m_presentation.instructionsShowing();
    if (m_presentation.finished() || (answer < 0 && !page && watched != m_txtQuestion))
        return false;
    // The answer buttons act on the release, here, and never by themselves.
    if (mouse->type() != QEvent::MouseButtonRelease || mouse->button() != Qt::LeftButton)
        return true;
    if (answer < 0 && !page) {
        m_presentation.clickQuestion();
        afterAction();
        return true;
    }
    // The second click of a double click, or a click on a page not drawn
    // yet, was aimed at the page before: it must not answer an item the
    // client never saw.
    const quint64 at = mouse->timestamp();
    const bool doubleClick =
        m_clicked && at >= m_lastClick &&
        at - m_lastClick < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (!m_drawn || doubleClick)
        return true;
    m_clicked = true;
    m_lastClick = at;
    if (page)
        m_presentation.key(Presentation::Key::Enter);
    else
        m_presentation.acceptAnswer(answer);
    afterAction();
    return true;
}

bool frmPresentQA::handleKey(QKeyEvent* key)
{
    if (m_presentation.finished())
        return true;
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (key->key() == Qt::Key_F10 && (mods & Qt::ShiftModifier) && (mods & Qt::AltModifier)) {
        // The client may not walk away from the test: staff give the code
        // and confirm, and anything else returns to the item.
        const bool allowed = m_abandonCheck && m_abandonCheck();
        if (allowed)
            m_presentation.abandon();
        afterAction();
        return true;
    }
    if (m_presentation.instructionsShowing()) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            scrollInstructions(key->key());
            return true;
        default:
            break;
        }
    }
    // A held key must not answer one item after another.
    if (key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                key->key() == Qt::Key_Space))
        return true;
    Presentation::Key what = Presentation::Key::Other;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        what = Presentation::Key::Enter;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        what = Presentation::Key::Tab;
        break;
    case Qt::Key_Space:
        what = Presentation::Key::Space;
        break;
    case Qt::Key_Up:
        what = Presentation::Key::Up;
        break;
    case Qt::Key_Down:
        what = Presentation::Key::Down;
        break;
    case Qt::Key_F10:
        what = Presentation::Key::F10;
        break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
        // The numbers on the answers: a digit highlights its answer.
        m_presentation.digit(key->key() - Qt::Key_0);
        afterAction();
        return true;
    default:
        return true;
    }
    m_presentation.key(what);
    afterAction();
    return true;
}
