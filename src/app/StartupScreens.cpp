/*
 * Carries out Startup's screen steps, with frmAbout as the splash and frmMainMenu as the main
 * window. The splash is made by showSplash and held in a QPointer, which becomes null when the
 * splash is deleted, so showMainWindow, closeAll and the destructor may each delete it without
 * deleting it twice.
 */
#include "StartupScreens.h"

#include "frmMainMenu.h"
#include "supervisor/frmAbout.h"
#include "ui/ScreenConventions.h"

#include <QEventLoop>

MainStartupScreens::MainStartupScreens(frmMainMenu& mainWindow) : m_main(mainWindow) {}

MainStartupScreens::~MainStartupScreens()
{
    delete m_splash;
}

void MainStartupScreens::setSplashIntervals(int wipeMs, int closingMs)
{
    m_wipeMs = wipeMs;
    m_closingMs = closingMs;
}

void MainStartupScreens::showSplash()
{
    m_main.hide();
    m_splash = new frmAbout(true);
    // A negative interval, the default, keeps the splash's own timing.
    if (m_wipeMs >= 0)
        m_splash->setWipeInterval(m_wipeMs);
    if (m_closingMs >= 0)
        m_splash->setClosingInterval(m_closingMs);
    m_splash->show();
    if (m_splash->FadeDone())
        return;
    // Sleeps in the event loop until the wipe ends (or the splash is gone).
    QEventLoop wait;
    QObject::connect(m_splash, &frmAbout::wipeFinished, &wait, &QEventLoop::quit);
    // Quitting on destroyed keeps the wait from hanging when the splash is deleted before its wipe
    // ends.
    QObject::connect(m_splash, &QObject::destroyed, &wait, &QEventLoop::quit);
    wait.exec();
}

void MainStartupScreens::showMainWindow()
{
    if (m_splash) {
        m_splash->closeSplash();
        delete m_splash;
    }
    m_main.hideWhileTestWaits();
    m_main.show();
    CenterForm(&m_main);
}

void MainStartupScreens::activateMainWindow()
{
    m_main.Activate();
    m_main.UnloadOthers = true;
    m_main.setStartFocus();
}

void MainStartupScreens::closeAll()
{
    delete m_splash;
    m_main.close();
}
