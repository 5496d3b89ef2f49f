#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class DriveChooser;
class ModalRunner;
class NewClientSteps;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct RunState;

// The main window: the clients of the data disk in use, the kind of disk,
// and the five menu buttons from which every other screen is opened.
class frmMainMenu : public QMainWindow
{
    Q_OBJECT

public:
    // Opens the about box (the production one shows frmAbout).
    using AboutOpener = std::function<void(QWidget* parent)>;

    frmMainMenu(RunState& state, DriveChooser& chooser, ModalRunner& runner,
                QWidget* parent = nullptr);
    ~frmMainMenu() override;

    void setAboutOpener(AboutOpener opener) { m_openAbout = std::move(opener); }
    // The screens that take a client's answers in the new-client and edit
    // flows; the menu keeps its own until one is set. Not owned.
    void setNewClientSteps(NewClientSteps* steps) { m_steps = steps; }

    // Lays out the menu, refreshes the client list and the disk indicator.
    // Runs at start-up, after the disk switch and the drive selection, and
    // whenever the window becomes active again after one of the program's
    // own screens (not a message box) was shown; coming back from another
    // program does not run it.
    void Activate();
    void RefreshNameDisplay();
    // Puts the focus where the user starts: the client list, or the first
    // usable button when the disk holds no clients.
    void setStartFocus();
    // Offers a test cut short (see OfferInterruptedTest) with the client
    // list and the menu hidden: once taken up, the client is at the keyboard
    // until the code is given, and sees no other client's name. True when
    // a test was taken up and completed (a client was added).
    bool offerInterruptedTest();
    // Hides the client list and the menu when the data disk holds a test cut
    // short, until offerInterruptedTest has run: after a crash the client may
    // be the one at the keyboard when start-up asks its questions.
    void hideWhileTestWaits();

    // True once start-up is complete: from then on every activation closes
    // the other open windows.
    bool UnloadOthers = false;
    bool NumLockOn = false;

    // Emitted when the program must end (Exit, or an unrecoverable disk
    // error); the database is already closed.
    Q_SIGNAL void programEnded();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box and Alt+F4 end the program as "Exit Application" does.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void placeMenuFrame();
    void enableEdit();
    // The help line describes the focused control, and a focused button is
    // the highlighted one.
    void refreshHelpLine();
    void menuChoiceClicked(int index);
    void openSupervisorOptions();
    void editCurrentClient();
    void addNewClient();
    void switchDataDisk();
    void selectDrive();
    void toggleNumLock();
    void togglePrintDOS();
    void addNonDeviantSample();
    void exitApplication();
    void showError(const QString& text);

    RunState& m_state;
    DriveChooser& m_chooser;
    ModalRunner& m_runner;
    AboutOpener m_openAbout;
    std::unique_ptr<NewClientSteps> m_ownSteps;
    NewClientSteps* m_steps = nullptr;

    QGroupBox* frMainMenu = nullptr;
    std::array<QPushButton*, 5> cmdMenuChoice{};
    std::array<QWidget*, 5> sspMenuChoice{};
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtDisk = nullptr;
    QLineEdit* txtTestsUsed = nullptr;
    QGroupBox* fraClient = nullptr;
    QListWidget* lbNameDisplay = nullptr;
    QLabel* MsgPanel = nullptr;
    QLabel* imgOSLLogo = nullptr;
    QPushButton* cmdNonDeviant = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuDriveSelect = nullptr;
    QAction* mnuOptionsNumLock = nullptr;
    QAction* mnuOptionsPrintDOS = nullptr;
    QAction* mnuHelpAbout = nullptr;
    bool m_activating = false;
    bool m_ended = false;
    bool m_screenShown = false;
};
