#pragma once

#include "Startup.h"

#include <QPointer>

class frmAbout;
class frmMainMenu;

// Start-up's screens on the display: the splash (frmAbout) and the main window.
class MainStartupScreens : public StartupScreens
{
public:
    explicit MainStartupScreens(frmMainMenu& mainWindow);
    ~MainStartupScreens() override;

    // Shortens the splash's waits (for the start-up benchmark and tests).
    void setSplashIntervals(int wipeMs, int closingMs);

    void showSplash() override;
    void showMainWindow() override;
    void activateMainWindow() override;
    void closeAll() override;

private:
    frmMainMenu& m_main;
    QPointer<frmAbout> m_splash;
    int m_wipeMs = -1;
    int m_closingMs = -1;
};
