/*
 * Starts the program and keeps it running until the main menu signals the end. A second copy
 * started for the same site folder hands over to the running one and exits. The site folder is
 * prepared before any state is built, and a failure there ends the program with 1. The services,
 * run state, chooser, runner and main window live on main's stack and are captured by reference in
 * the callbacks, so they outlive the event loop. The single instance is marked ready only after
 * startup succeeds, and the client database is closed after the event loop returns.
 */
#include "ui/QtPrompter.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StartupScreens.h"
#include "app/frmDriveSelect.h"
#include "app/frmMainMenu.h"
#include "clients/LegacyImport.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "ui/ModalRunner.h"
#include "core/RunState.h"
#include "scoring/ScoringTables.h"
#include "supervisor/frmAbout.h"
#include "testing/QtAudioPlayer.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    // Closing or hiding the last window does not end the event loop; only programEnded, connected
    // below, quits the application.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programFolder = Folders::ProgramFolder(QCoreApplication::applicationDirPath());
    const QString siteFolder = Folders::SiteFolder(programFolder);

    // One running copy for each site folder: two users of one computer each
    // have their own, unless they share one.
    SingleInstance instance(siteFolder);
    // When a running copy answers, this one exits with 0 before touching the site folder.
    if (instance.notifyRunningCopy())
        return 0;
    // A copy started at the same instant may have won the socket meanwhile.
    if (!instance.listen() && instance.notifyRunningCopy())
        return 0;

    QtPrompter prompter;
    // On failure the system's reason is shown with a critical icon, and the program exits with 1
    // before any run state exists.
    if (const Status status = Folders::PrepareSiteFolder(siteFolder, programFolder); !status) {
        prompter.ask(QStringLiteral("The folder where Corvane keeps its settings, clients and "
                                    "reports cannot be made ready:\r") +
                         status.message(),
                     QString(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return 1;
    }
    Clock clock;
    QtAudioPlayer audio;
    // RunState holds pointers to the prompter, clock and audio player; they are declared first, so
    // they are destroyed after it.
    RunState state(programFolder, Services{&prompter, &clock, &audio}, siteFolder);
    ModalRunner runner;
    DialogDriveChooser chooser(siteFolder, prompter, runner);
    frmMainMenu mainWindow(state, chooser, runner);
    // The chooser must exist before the main window, which takes it at construction, so it gets
    // its parent only afterwards.
    chooser.setParent(&mainWindow);
    // Each opening builds a fresh About dialog on the stack and runs it modally through the shared
    // runner.
    mainWindow.setAboutOpener([&runner](QWidget* parent) {
        frmAbout about(false, parent);
        runner.run(about);
    });
    QObject::connect(&mainWindow, &frmMainMenu::programEnded, &app, &QApplication::quit);
    // A second copy's request brings the window back from minimised and to the front.
    QObject::connect(&instance, &SingleInstance::restoreRequested, &mainWindow, [&mainWindow] {
        mainWindow.showNormal();
        mainWindow.raise();
        mainWindow.activateWindow();
    });

    MainStartupScreens screens(mainWindow);
    Startup startup(state, screens, chooser);
    // Startup's conversion and table-loading steps are handed in as callables capturing state by
    // reference; state outlives startup.run().
    startup.legacyConversion = [&state](LegacyImportResult* result) {
        return ImportLegacyData(state, result);
    };
    startup.loadScoringTables = [&state] {
        return LoadScoringTables(state.programFolder, &state.Tables);
    };
    // A failed startup exits with 1 before the instance is marked ready.
    if (!startup.run())
        return 1;
    instance.setReady();
    // A test cut short by a crash or a power cut is offered before anything else.
    mainWindow.offerInterruptedTest();
    const int code = app.exec();
    // The client database is closed once the event loop has returned, before the stack objects are
    // destroyed.
    state.ClientDB.close();
    return code;
}
