#include "StartupScreens.h"

#include "ScreenConventions.h"
#include "frmMainMenu.h"
#include "supervisor/frmAbout.h"

#include <QCoreApplication>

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
    if (m_wipeMs >= 0)
        m_splash->setWipeInterval(m_wipeMs);
    if (m_closingMs >= 0)
        m_splash->setClosingInterval(m_closingMs);
    m_splash->show();
    while (m_splash && !m_splash->FadeDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void MainStartupScreens::showMainWindow()
{
    if (m_splash) {
        m_splash->closeSplash();
        delete m_splash;
    }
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
