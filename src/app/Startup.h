#pragma once

// Folder app: the program's top. Start-up, the main menu, the data disk's
// choice and check, the disk switch, their screens and the keyboard and
// highlight conventions that every screen shares (ScreenConventions). It
// may use core and every subsystem; only screens use it back, for the
// shared conventions.

#include "clients/LegacyImport.h"
#include "core/FileErrors.h"

#include <functional>

struct RunState;
class DriveChooser;

// The screen side of start-up: the splash and the main window.
class StartupScreens
{
public:
    virtual ~StartupScreens() = default;
    // Hides the main window, shows the splash and returns once its wipe is done.
    virtual void showSplash() = 0;
    // Closes the splash (after its closing delay) and shows the main window,
    // centred unless maximised.
    virtual void showMainWindow() = 0;
    // Runs the main menu's activation and arms its UnloadOthers flag.
    virtual void activateMainWindow() = 0;
    // Closes the splash and the main window: the program is ending.
    virtual void closeAll() = 0;
};

// Start-up, from the settings file to the main menu. The single-instance
// check comes first and is the caller's. Returns true when the program is
// ready to run; false when it must end (the user has been told why).
class Startup
{
public:
    Startup(RunState& state, StartupScreens& screens, DriveChooser& chooser);

    // The one-time conversion of an old pretest database (ImportLegacyData
    // in the program). Unset, nothing is offered and the old database is
    // left where it is.
    std::function<Status(LegacyImportResult*)> legacyConversion;
    // Reads the scoring and report tables. A failure is shown and start-up
    // goes on: only the reports need them, and they load them again.
    std::function<Status()> loadScoringTables;

    bool run();

private:
    enum class Step { Ok, Retry, End };
    // Runs one step; on error 70 asks whether to retry it, other errors end.
    bool attempt(const std::function<Status()>& step);
    Status convertLegacyDatabase();

    RunState& m_state;
    StartupScreens& m_screens;
    DriveChooser& m_chooser;
};
