/*
 * Builds the About box, which also serves as the start-up splash. The logo lies under six filled
 * strips that a timer shrinks step by step until the logo shows, beside panels holding the maker's
 * contact details. For a splash the OK button is hidden, and done() first runs ClosingTicks timer
 * ticks in nested event loops so that the splash stays up briefly; a key or mouse press cuts this
 * short through hurry(). Positions are kept in twips and turned into pixels by Px.
 */
#include "frmAbout.h"

#include "ui/ScreenConventions.h"
#include "scoring/MakerNotice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

// Registers the resource file built as corvane so that ":/logo.png" resolves; CorvaneLogo calls it
// before each load.
static void InitCorvaneResources()
{
    // Outside any namespace, as Q_INIT_RESOURCE requires.
    Q_INIT_RESOURCE(corvane);
}

namespace {

constexpr int kLogoLeft = 120;
constexpr int kLogoTop = 120;
constexpr int kLogoWidth = 2190;
constexpr int kLogoHeight = 3030;
constexpr int kStripWidth = 2200;
constexpr int kStripHeight = 560;
// Tops of the six strips laid down the logo; each starts kStripHeight tall.
constexpr std::array<int, 6> kStripTops{120, 660, 1200, 1680, 2160, 2640};
constexpr int kWipeStep = 50;
// Ten steps of 50 bring a 560-twip strip to 60, below this.
constexpr int kWipeEnd = 61;

int Px(int twips)
{
    // Fifteen twips to a pixel, rounded to nearest: 120 twips give 127 / 15 = 8 pixels, and 560
    // give 37.
    return (twips + 7) / 15;
}

QLabel* makePanel(QWidget* parent, const QString& name, const QRect& geometry, int pointSize,
                  bool bold)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = panel->font();
    // A pointSize of 0 keeps the inherited size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    panel->setFont(font);
    return panel;
}

} // namespace

AboutContact CorvaneContact()
{
    const MakerDetails& maker = Maker();
    return {maker.company, maker.address, QStringLiteral("Telephone ") + maker.telephone,
            QStringLiteral("Web: ") + maker.web, QStringLiteral("E-mail: ") + maker.mail};
}

QPixmap CorvaneLogo()
{
    InitCorvaneResources();
    return QPixmap(QStringLiteral(":/logo.png"));
}

// m_stripTwips starts at full strip height, so the strips cover the logo until the wipe begins.
frmAbout::frmAbout(bool splash, QWidget* parent)
    : QDialog(parent), m_splash(splash), m_stripTwips(kStripHeight)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Corvane"));
    setWindowIcon(QIcon(CorvaneLogo()));
    setFixedSize(486, 222);

    m_imgOSLLogo = new QLabel(this);
    m_imgOSLLogo->setObjectName(QStringLiteral("imgOSLLogo"));
    m_imgOSLLogo->setGeometry(Px(kLogoLeft), Px(kLogoTop), Px(kLogoWidth), Px(kLogoHeight));
    m_imgOSLLogo->setScaledContents(true);

    // Created after the logo so that they lie over it.
    for (int i = 0; i < int(m_picture2.size()); ++i) {
        auto* strip = new QFrame(this);
        strip->setObjectName(QStringLiteral("Picture2%1").arg(i));
        strip->setGeometry(Px(kLogoLeft), Px(kStripTops[i]), Px(kStripWidth), Px(kStripHeight));
        strip->setAutoFillBackground(true);
        m_picture2[i] = strip;
    }

    // With the 146-pixel logo at 8, this gives 172, and each text panel is 486 - 172 - 12 = 302
    // wide.
    const int textLeft = Px(kLogoLeft) + Px(kLogoWidth) + 18;
    const int textWidth = width() - textLeft - 12;
    m_sspanel[5] =
        makePanel(this, QStringLiteral("SSPanel6"), QRect(textLeft, 8, textWidth, 44), 18, true);
    m_sspanel[5]->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_sspanel[5]->setLineWidth(2);
    m_sspanel[5]->setAlignment(Qt::AlignCenter);
    m_sspanel[5]->setText(QStringLiteral("Corvane v4.01"));

    // The company line is bold at 64; the four lines below it start at 90, 21 pixels apart.
    m_sspanel[0] =
        makePanel(this, QStringLiteral("SSPanel1"), QRect(textLeft, 64, textWidth, 24), 0, true);
    const char* const lineNames[] = {"SSPanel2", "SSPanel3", "SSPanel4", "SSPanel5"};
    for (int i = 0; i < 4; ++i) {
        m_sspanel[i + 1] = makePanel(this, QString::fromLatin1(lineNames[i]),
                                     QRect(textLeft, 90 + 21 * i, textWidth, 21), 0, false);
    }

    const AboutContact contact = CorvaneContact();
    m_imgOSLLogo->setPixmap(CorvaneLogo());
    m_sspanel[0]->setText(contact.company);
    m_sspanel[1]->setText(contact.address);
    m_sspanel[2]->setText(contact.telephone);
    m_sspanel[3]->setText(contact.web);
    m_sspanel[4]->setText(contact.mail);

    m_sspMenuChoice = new QFrame(this);
    m_sspMenuChoice->setObjectName(QStringLiteral("sspMenuChoice"));
    // Bottom-right corner, 12 from the right and 8 from the bottom: at 370, 178 in the 486 by 222
    // box.
    m_sspMenuChoice->setGeometry(width() - 12 - 104, height() - 8 - 36, 104, 36);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), m_sspMenuChoice);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(4, 4, 96, 28);
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    SetPanelColor(m_sspMenuChoice, PanelCyan);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(m_wipeInterval);
    connect(m_timer1, &QTimer::timeout, this, &frmAbout::onTick);

    // A splash offers no OK button: it closes only through done(), for instance from closeSplash.
    if (m_splash) {
        m_sspMenuChoice->hide();
        setWindowTitle(QStringLiteral("Initializing..."));
    }
    CenterForm(this);
}

void frmAbout::setWipeInterval(int ms)
{
    // While closing, the timer runs at the closing interval, so a new wipe interval is only stored
    // then; setClosingInterval does the reverse.
    m_wipeInterval = ms;
    if (!m_closing)
        m_timer1->setInterval(ms);
}

void frmAbout::setClosingInterval(int ms)
{
    m_closingInterval = ms;
    if (m_closing)
        m_timer1->setInterval(ms);
}

void frmAbout::closeSplash()
{
    // Straight to done(): close() alone would skip the delay of a splash
    // that has not been shown yet.
    done(QDialog::Rejected);
}

void frmAbout::done(int result)
{
    if (m_splash) {
        // A second request while the delay runs is already being served.
        if (m_closing)
            return;
        // False means the dialog was destroyed while the delay ran, so no member may be touched
        // after it.
        if (!runClosingTicks())
            return;
    }
    m_timer1->stop();
    QDialog::done(result);
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_imgOSLLogo->setVisible(true);
    // The wipe starts only once: not while closing, not after the strips fell below kWipeEnd, and
    // not again while the timer already runs.
    if (!m_closing && m_stripTwips >= kWipeEnd && !m_timer1->isActive())
        m_timer1->start();
}

void frmAbout::onTick()
{
    // In the closing phase a tick only marks the fade done; runClosingTicks's own loop reacts to
    // the same timeout.
    if (m_closing) {
        m_fadeDone = true;
        return;
    }
    m_imgOSLLogo->setVisible(true);
    setStripHeight(m_stripTwips - kWipeStep);
    // From 560 the strips go 510, 460, and on to 60 over ten ticks; at 60, below 61, they are
    // hidden outright rather than left as thin bands.
    if (m_stripTwips < kWipeEnd) {
        for (QFrame* strip : m_picture2)
            strip->hide();
        m_timer1->stop();
        m_fadeDone = true;
        emit wipeFinished();
    }
}

void frmAbout::setStripHeight(int twips)
{
    m_stripTwips = twips;
    // Only the height changes, with the top edge fixed, so each strip shrinks toward its top and
    // uncovers the logo from the bottom of its band up.
    for (QFrame* strip : m_picture2)
        strip->resize(strip->width(), Px(twips));
}

bool frmAbout::runClosingTicks()
{
    m_closing = true;
    QPointer<frmAbout> self(this);
    // One tick per start: however late the loop gets its turn, a tick is
    // never counted twice.
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(m_closingInterval);
    // Ends early once hurry() has set m_hurried.
    for (int tick = 0; tick < ClosingTicks && !m_hurried; ++tick) {
        m_fadeDone = false;
        m_timer1->start();
        // A fresh loop each pass; it quits on the tick, on hurry() or on the dialog's destruction,
        // which the QPointer then reveals.
        QEventLoop wait;
        connect(m_timer1, &QTimer::timeout, &wait, &QEventLoop::quit);
        connect(this, &frmAbout::hurried, &wait, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
        wait.exec();
        if (!self)
            return false;
        // One more turn, so that whatever the tick let in is handled too.
        QCoreApplication::processEvents();
        if (!self)
            return false;
    }
    m_timer1->stop();
    m_fadeDone = true;
    return true;
}

void frmAbout::hurry()
{
    // Acts only on a closing splash, and only once: the flag ends the tick loop and the signal
    // ends the current wait.
    if (!m_splash || !m_closing || m_hurried)
        return;
    m_hurried = true;
    emit hurried();
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Staff start the program many times a day: any key cuts the closing
    // delay short.
    if (m_splash && m_closing) {
        hurry();
        // Swallowed rather than passed on, so QDialog's own key handling, such as Escape, does not
        // act during the delay.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::mousePressEvent(QMouseEvent* event)
{
    if (m_splash && m_closing)
        hurry();
    // Unlike a key, a press is still passed on to the dialog.
    QDialog::mousePressEvent(event);
}
