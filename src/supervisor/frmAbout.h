#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <array>

class QCloseEvent;
class QKeyEvent;
class QMouseEvent;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

// The maker's lines on the about screen, kept together so that a change of
// address is made in one place.
struct AboutContact
{
    QString company;
    QString address;
    QString telephone;
    QString web;
    QString mail;
};
AboutContact CorvaneContact();

// The program's logo (resource ":/logo.png"), shared by the main window.
// Makes sure the resource is registered, which a static build does not do
// by itself.
QPixmap CorvaneLogo();

// The start-up splash and the about box.
//
// As a splash, the logo is revealed by a wipe once the screen is shown
// (FadeDone becomes true when it ends), and any request to close it (close(),
// closeSplash(), Esc) keeps it on screen for seven closing ticks before it
// closes; the request returns only then, the event loop running meanwhile.
// A key press or a click on the splash during those ticks closes it at once.
// As the about box it closes at once with "OK", Enter or Esc.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClosingTicks = 7;

    explicit frmAbout(bool splash, QWidget* parent = nullptr);

    bool Splash() const { return m_splash; }
    bool FadeDone() const { return m_fadeDone; }

    // Milliseconds between two steps of the wipe, and between two closing
    // ticks of a splash. Tests shorten them.
    void setWipeInterval(int ms);
    void setClosingInterval(int ms);
    int wipeInterval() const { return m_wipeInterval; }
    int closingInterval() const { return m_closingInterval; }

    // Closes the splash after its closing delay (the about box at once).
    void closeSplash();

    void done(int result) override;

signals:
    // The wipe has uncovered the whole logo.
    void wipeFinished();
    // A key or click cut the closing delay short.
    void hurried();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onTick();
    void setStripHeight(int twips);
    // False when the screen was destroyed while waiting.
    bool runClosingTicks();
    void hurry();

    bool m_splash;
    bool m_fadeDone = false;
    bool m_closing = false;
    bool m_hurried = false;
    int m_stripTwips;
    int m_wipeInterval = 60;
    int m_closingInterval = 1000;

    QLabel* m_imgOSLLogo;
    std::array<QFrame*, 6> m_picture2{};
    QTimer* m_timer1;
    QFrame* m_sspMenuChoice;
    QPushButton* m_cmdOK;
    std::array<QLabel*, 6> m_sspanel{}; // SSPanel1..SSPanel6 at 0..5
};
