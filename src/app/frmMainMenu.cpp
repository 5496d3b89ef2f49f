/*
 * Main window that lists the clients of the data disk in use and opens every other screen from
 * five menu buttons. Each button runs a modal screen through m_runner with the menu frame hidden,
 * then shows the frame and calls Activate to reload counts, captions and the client list. An
 * application-wide event filter marks when one of the program's own dialogs or windows was shown;
 * the next WindowActivate then runs Activate again. Closing audits the end, closes the client
 * database, removes batch copies and emits programEnded, once only.
 */
#include "frmMainMenu.h"

#include "DiskSwitch.h"
#include "DriveSelect.h"
#include "clients/Audit.h"
#include "clients/ClientStore.h"
#include "clients/NonDeviantSample.h"
#include "clients/frmClientInfo.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmTypeTest.h"
#include "scoring/ReportOutput.h"
#include "scoring/SystemReportPrinter.h"
#include "supervisor/frmAbout.h"
#include "supervisor/frmSupervisorOptions.h"
#include "testing/NewClientSteps.h"
#include "testing/OnScreenTest.h"
#include "testing/frmSelectEntryMethod.h"
#include "testing/frmVerify.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index of the last menu button; loops run from 0 to kLastChoice inclusive, giving five buttons to
// match the five-element arrays.
constexpr int kLastChoice = 4;
// Used only in placeMenuFrame to turn a 1000-unit margin into pixels: 1000 / 15 is 66 in integer
// division.
constexpr int kTwipsPerPixel = 15;

// Indexed by button; the order must match the cases of menuChoiceClicked.
const char* const kCaptions[] = {"Edit Current Client", "Add New Client", "Supervisor Options",
                                 "Switch to Posttest", "Exit Application"};
// Entry 3 is empty because Activate sets the disk-switch button's help text from the kind of disk
// in use.
const char* const kHelp[] = {
    "Edit client's information.",
    "Enter a new client. Test client on computer or enter data from answer sheet.",
    "Print client report, verify data entry, delete client names or maintain pretest database.", "",
    "Quit the program."};
// The screens behind these buttons are not in this version yet; the buttons
// stay disabled and their help says so.
constexpr bool kAvailable[] = {true, true, true, true, true};
// Appended to the help text of any button whose kAvailable entry is false.
const char* const kNotYet = "  (Not available in this version of Corvane.)";

// Exact, case-sensitive match after trimming; any other DiskType, empty included, counts as a
// pretest disk, so the button offers "Switch to Posttest".
bool isPosttestDisk(const RunState& state)
{
    return state.DiskType.trimmed() == QLatin1String("posttest");
}

// Shows a disabled button's help text while the mouse is over its panel,
// since a disabled button never gets the focus; leaving the panel gives
// the help line back to the control that has the focus.
class DisabledHelp : public QObject
{
public:
    // Parented to the panel, so the filter is deleted along with it.
    DisabledHelp(QWidget* panel, QPushButton* button, QLabel* helpLine,
                 std::function<void()> restore)
        : QObject(panel), m_button(button), m_helpLine(helpLine), m_restore(std::move(restore))
    {
        // Without WA_Hover the panel receives no HoverEnter or HoverLeave events, and this filter
        // would never fire.
        panel->setAttribute(Qt::WA_Hover);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only a disabled button's help is shown here; m_showing records that this filter replaced
        // the help line, so leaving restores it only in that case.
        if (event->type() == QEvent::HoverEnter && !m_button->isEnabled()) {
            m_helpLine->setText(HelpText(m_button));
            m_showing = true;
        } else if (event->type() == QEvent::HoverLeave && m_showing) {
            m_showing = false;
            m_restore();
        }
        // Returning false lets the panel still handle every event it receives.
        return false;
    }

private:
    QPushButton* m_button;
    QLabel* m_helpLine;
    std::function<void()> m_restore;
    bool m_showing = false;
};

} // namespace

// m_ownSteps is declared before m_steps, so it is built first and get() is valid; m_steps points
// at it until setNewClientSteps replaces it.
frmMainMenu::frmMainMenu(RunState& state, DriveChooser& chooser, ModalRunner& runner,
                         QWidget* parent)
    : QMainWindow(parent), m_state(state), m_chooser(chooser), m_runner(runner),
      m_ownSteps(std::make_unique<NewClientSteps>(state, runner)), m_steps(m_ownSteps.get())
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(QIcon(CorvaneLogo()));
    buildControls();
    buildMenu();
    resize(900, 640);
    // Installed on the whole application so eventFilter sees the Show event of every widget, not
    // just this window's children.
    qApp->installEventFilter(this);
}

frmMainMenu::~frmMainMenu() = default;

void frmMainMenu::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    frMainMenu = new QGroupBox(central);
    frMainMenu->setObjectName(QStringLiteral("frMainMenu"));
    // The fixed size lets placeMenuFrame centre the frame by plain arithmetic; the frame is not in
    // any layout.
    frMainMenu->setFixedSize(660, 484);

    imgOSLLogo = new QLabel(frMainMenu);
    imgOSLLogo->setObjectName(QStringLiteral("imgOSLLogo"));
    imgOSLLogo->setGeometry(16, 20, 73, 101);
    imgOSLLogo->setScaledContents(true);
    imgOSLLogo->setPixmap(CorvaneLogo());

    auto* title = new QLabel(QStringLiteral("Corvane"), frMainMenu);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 10);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(104, 50, 150, 40);

    for (int i = 0; i <= kLastChoice; ++i) {
        QWidget* panel = new QWidget(frMainMenu);
        panel->setObjectName(QStringLiteral("sspMenuChoice%1").arg(i));
        // Panels sit 46 px apart from y=135: panel 4 starts at 135 + 4*46 = 319 and ends at 361,
        // just above the Test Counts box at 372.
        panel->setGeometry(16, 135 + i * 46, 232, 42);
        auto* button = new QPushButton(QString::fromLatin1(kCaptions[i]), panel);
        button->setObjectName(QStringLiteral("cmdMenuChoice%1").arg(i));
        button->setGeometry(5, 5, 222, 32);
        button->setAutoDefault(false);
        QFont font = button->font();
        font.setBold(false);
        button->setFont(font);
        SetHelpText(button, QString::fromLatin1(kHelp[i]) +
                                (kAvailable[i] ? QString() : QString::fromLatin1(kNotYet)));
        // i is captured by value, so each button reports its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { menuChoiceClicked(i); });
        cmdMenuChoice[i] = button;
        sspMenuChoice[i] = panel;
    }

    Frame1 = new QGroupBox(QStringLiteral("Test Counts"), frMainMenu);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(16, 372, 232, 96);
    txtDisk = new QLineEdit(Frame1);
    txtDisk->setObjectName(QStringLiteral("txtDisk"));
    txtDisk->setGeometry(10, 26, 212, 26);
    txtDisk->setReadOnly(true);
    txtDisk->setFocusPolicy(Qt::NoFocus);
    auto* usedLabel = new QLabel(QStringLiteral("Used:"), Frame1);
    usedLabel->setObjectName(QStringLiteral("lblUsed"));
    usedLabel->setGeometry(10, 60, 44, 26);
    txtTestsUsed = new QLineEdit(Frame1);
    txtTestsUsed->setObjectName(QStringLiteral("txtTestsUsed"));
    txtTestsUsed->setGeometry(58, 60, 60, 26);
    txtTestsUsed->setReadOnly(true);
    txtTestsUsed->setFocusPolicy(Qt::NoFocus);

    fraClient = new QGroupBox(QStringLiteral("Client List"), frMainMenu);
    fraClient->setObjectName(QStringLiteral("fraClient"));
    fraClient->setGeometry(268, 20, 376, 448);
    lbNameDisplay = new QListWidget(fraClient);
    lbNameDisplay->setObjectName(QStringLiteral("lbNameDisplay"));
    lbNameDisplay->setGeometry(12, 28, 352, 408);
    QFont listFont(QStringLiteral("Liberation Mono"));
    listFont.setStyleHint(QFont::Monospace);
    listFont.setPointSize(11);
    listFont.setBold(false);
    lbNameDisplay->setFont(listFont);
    SetHelpText(lbNameDisplay,
                QStringLiteral("Use up or down arrow keys or mouse to select client."));

    cmdNonDeviant = new QPushButton(QStringLiteral("Non-Deviant"), frMainMenu);
    cmdNonDeviant->setObjectName(QStringLiteral("cmdNonDeviant"));
    cmdNonDeviant->setVisible(false);
    connect(cmdNonDeviant, &QPushButton::clicked, this, &frmMainMenu::addNonDeviantSample);

    // The stretch above the help line pushes it to the bottom of the central area, while
    // frMainMenu is positioned by hand.
    MsgPanel = MakeHelpLine(central, QStringLiteral("MsgPanel"), 30, QMargins(8, 2, 8, 2), false);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addStretch(1);
    layout->addWidget(MsgPanel);

    // Tab goes from the client list to button 0, then through buttons 1 to 4 in order.
    QWidget::setTabOrder(lbNameDisplay, cmdMenuChoice[0]);
    for (int i = 0; i < kLastChoice; ++i)
        QWidget::setTabOrder(cmdMenuChoice[i], cmdMenuChoice[i + 1]);

    InstallMenuButtons(this, kLastChoice, MsgPanel);
    // With no clients, on to adding one, or to the next button that can be used.
    InstallListFocus(lbNameDisplay, fraClient, MsgPanel,
                     {cmdMenuChoice[1], cmdMenuChoice[2], cmdMenuChoice[3], cmdMenuChoice[4]});
    // Each panel gets its own DisabledHelp; leaving a panel calls refreshHelpLine to show the
    // focused control's help again.
    for (int i = 0; i <= kLastChoice; ++i)
        sspMenuChoice[i]->installEventFilter(new DisabledHelp(
            sspMenuChoice[i], cmdMenuChoice[i], MsgPanel, [this] { refreshHelpLine(); }));

    // Rows read "number-name", so the text before the first dash is the client number: "12-Smith"
    // gives CurrentClient 12.
    connect(lbNameDisplay, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        const int dash = text.indexOf(QLatin1Char('-'));
        // An empty text or one starting with a dash leaves CurrentClient unchanged; dashes inside
        // the name do no harm.
        if (dash > 0)
            m_state.CurrentClient = text.left(dash).toInt();
        enableEdit();
    });
    // A click makes the row current before it selects it, so the current
    // row alone cannot tell whether a client is picked.
    connect(lbNameDisplay, &QListWidget::itemSelectionChanged, this, &frmMainMenu::enableEdit);
}

// Exit and About are actions placed directly on the menu bar, with no drop-down; only Options is a
// menu.
void frmMainMenu::buildMenu()
{
    QMenuBar* bar = menuBar();
    mnuExit = bar->addAction(QStringLiteral("E&xit!"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &frmMainMenu::exitApplication);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuDriveSelect = options->addAction(QStringLiteral("Select Drive"));
    mnuDriveSelect->setObjectName(QStringLiteral("mnuDriveSelect"));
    connect(mnuDriveSelect, &QAction::triggered, this, &frmMainMenu::selectDrive);
    mnuOptionsNumLock = options->addAction(QStringLiteral("&Num Lock Always On"));
    mnuOptionsNumLock->setObjectName(QStringLiteral("mnuOptionsNumLock"));
    mnuOptionsNumLock->setCheckable(true);
    connect(mnuOptionsNumLock, &QAction::triggered, this, &frmMainMenu::toggleNumLock);
    mnuOptionsPrintDOS = options->addAction(QStringLiteral("&Print to DOS port"));
    mnuOptionsPrintDOS->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
    mnuOptionsPrintDOS->setCheckable(true);
    connect(mnuOptionsPrintDOS, &QAction::triggered, this, &frmMainMenu::togglePrintDOS);

    mnuHelpAbout = bar->addAction(QStringLiteral("&About..."));
    mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(mnuHelpAbout, &QAction::triggered, this, [this] {
        // About does nothing until setAboutOpener has supplied an opener.
        if (m_openAbout)
            m_openAbout(this);
    });
}

// m_activating stops Activate from re-entering when its own work, such as closing other windows,
// reactivates this window.
bool frmMainMenu::event(QEvent* event)
{
    // Coming back from another program changes nothing here: only a return
    // from one of this program's screens runs the activation again.
    if (event->type() == QEvent::WindowActivate && !m_activating && m_screenShown) {
        // Cleared before Activate, so one shown screen causes exactly one reactivation.
        m_screenShown = false;
        Activate();
    }
    return QMainWindow::event(event);
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Any top-level dialog or window other than this one counts as a shown screen.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // A message box is not a screen; menus and tool tips are not either.
        if (widget->isWindow() && (type == Qt::Dialog || type == Qt::Window) &&
            !qobject_cast<const QMessageBox*>(widget))
            m_screenShown = true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMainMenu::refreshHelpLine()
{
    // Only a control that really has the focus counts: while another window
    // is active nothing here is highlighted or explained, and the focus
    // conventions bring both back when the menu is active again.
    for (int i = 0; i <= kLastChoice; ++i) {
        // The first focused button wins, is highlighted, and supplies the help text; with no
        // button focused, the list's help appears only when the list has focus, otherwise the line
        // is blank.
        if (cmdMenuChoice[i]->hasFocus()) {
            HighlightMenuChoice(this, kLastChoice, i);
            MsgPanel->setText(HelpText(cmdMenuChoice[i]));
            return;
        }
    }
    MsgPanel->setText(lbNameDisplay->hasFocus() ? HelpText(lbNameDisplay) : QString());
}

void frmMainMenu::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeMenuFrame();
}

void frmMainMenu::placeMenuFrame()
{
    QWidget* area = centralWidget();
    const int left = (area->width() - frMainMenu->width()) / 2;
    // Centres the frame plus 66 extra pixels vertically, which lifts it by 33: with a 600 px area,
    // top = 300 - (484 + 66) / 2 = 25.
    const int top = area->height() / 2 - (frMainMenu->height() + 1000 / kTwipsPerPixel) / 2;
    // Clamped to 0 so the frame never slides off the top or left when the window is smaller than
    // it.
    frMainMenu->move(qMax(0, left), qMax(0, top));
}

void frmMainMenu::Activate()
{
    // Set for the whole activation so that WindowActivate events it causes are ignored by event().
    m_activating = true;
    placeMenuFrame();
    ResetMenuHighlight(this, kLastChoice);
    enableEdit();
    if (m_state.ClientCount == 0)
        m_state.CurrentClient = 0;
    // Other workstations add and delete pretests too. A count that cannot be
    // read keeps the last one: the screens that need the table say why.
    if (m_state.ClientDB.isOpen()) {
        const int rows = m_state.ClientDB.rowCount();
        // A negative row count means the count could not be read, and the previous PretestCount is
        // kept.
        if (rows >= 0)
            m_state.PretestCount = rows;
    }
    RefreshNameDisplay();
    txtTestsUsed->setText(QString::number(m_state.ClientCount));
    txtDisk->setText(QStringLiteral("  ") + m_state.DiskType + QStringLiteral(" data disk"));
    // Add New Client is disabled once ClientCount reaches MaxClients; addNewClient checks the
    // limit again.
    cmdMenuChoice[1]->setEnabled(kAvailable[1] && m_state.ClientCount < RunState::MaxClients);
    // The list is refreshed with no current row, so editing stays off until a client is picked
    // again.
    cmdMenuChoice[0]->setEnabled(false);
    cmdMenuChoice[2]->setEnabled(kAvailable[2]);
    const bool posttest = isPosttestDisk(m_state);
    cmdMenuChoice[3]->setText(posttest ? QStringLiteral("Switch to Pretest")
                                       : QStringLiteral("Switch to Posttest"));
    SetHelpText(cmdMenuChoice[3],
                posttest ? QStringLiteral("Switch to Pretest data disk and refresh client names "
                                          "display.")
                         : QStringLiteral("Switch to Posttest data disk and refresh client names "
                                          "display."));
    refreshHelpLine();
    // Only visible, non-modal top-level windows are closed; modal ones stay open.
    if (UnloadOthers) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != this && window->isVisible() && !window->isModal())
                window->close();
        }
    }
    m_activating = false;
}

void frmMainMenu::setStartFocus()
{
    lbNameDisplay->setFocus(Qt::OtherFocusReason);
}

void frmMainMenu::RefreshNameDisplay()
{
    // Blocks currentTextChanged while the list is rebuilt, so clearing and adding rows do not
    // overwrite CurrentClient.
    const QSignalBlocker block(lbNameDisplay);
    lbNameDisplay->clear();
    // Clients are numbered from 1 to ClientCount, and each number is shown in front of its row.
    for (int i = 1; i <= m_state.ClientCount; ++i)
        lbNameDisplay->addItem(QString::number(i) + QLatin1Char('-') +
                               m_state.Clients[i].Name.str());
    // No row is left current, so Edit Current Client needs a fresh pick.
    lbNameDisplay->setCurrentRow(-1);
}

void frmMainMenu::enableEdit()
{
    const QListWidgetItem* item = lbNameDisplay->currentItem();
    // Needs a current item that is also selected and has text; after a refresh no item is current,
    // so this is false.
    const bool selected = item && item->isSelected() && !item->text().isEmpty();
    cmdMenuChoice[0]->setEnabled(kAvailable[0] && selected);
}

void frmMainMenu::menuChoiceClicked(int index)
{
    switch (index) {
    case 0:
        editCurrentClient();
        break;
    case 1:
        addNewClient();
        break;
    case 2:
        openSupervisorOptions();
        break;
    case 3:
        switchDataDisk();
        break;
    case 4:
        exitApplication();
        break;
    default:
        break;
    }
}

void frmMainMenu::editCurrentClient()
{
    // Guards against a CurrentClient left over from a disk that has fewer clients.
    if (m_state.CurrentClient < 1 || m_state.CurrentClient > m_state.ClientCount)
        return;
    m_state.EditingClient = true;
    // While UnloadOthers is false, activations caused by the edit screens do not close other
    // windows; it is set back to true afterwards whatever its value was before.
    UnloadOthers = false;
    frMainMenu->hide();
    {
        // The block destroys the client-info screen before the answer-editing screens run.
        frmClientInfo info(m_state, this);
        m_runner.run(info);
    }
    if (m_state.EntryConfirmed)
        m_steps->editAnswers(this);
    UnloadOthers = true;
    m_state.EditingClient = false;
    frMainMenu->show();
    Activate();
}

void frmMainMenu::hideWhileTestWaits()
{
    if (WaitingJournal(m_state))
        frMainMenu->hide();
}

bool frmMainMenu::offerInterruptedTest()
{
    frMainMenu->hide();
    const bool added = m_steps->offerInterruptedTest(this);
    frMainMenu->show();
    // Activate runs only when a client was added; otherwise the caller goes on with the menu
    // shown.
    if (added)
        Activate();
    return added;
}

void frmMainMenu::addNewClient()
{
    if (m_state.ClientCount >= RunState::MaxClients)
        return;
    // A test cut short is settled before a new client takes the next slot.
    if (offerInterruptedTest())
        return;
    frMainMenu->hide();
    m_state.EditingClient = false;
    BeginNewClient(m_state);
    bool endProgram = false;
    {
        frmTypeTest typeTest(m_state, m_chooser, this);
        m_runner.run(typeTest);
        // Read inside the block, before typeTest is destroyed; close() then ends the program
        // through closeEvent.
        endProgram = typeTest.programMustEnd();
    }
    if (endProgram) {
        close();
        return;
    }
    if (m_state.EntryConfirmed) {
        frmSelectEntryMethod method(m_state, m_runner, *m_steps, this);
        m_runner.run(method);
    }
    frMainMenu->show();
    Activate();
    // Focus returns to Add New Client only if the new client left room for another.
    if (cmdMenuChoice[1]->isEnabled())
        cmdMenuChoice[1]->setFocus(Qt::OtherFocusReason);
}

void frmMainMenu::openSupervisorOptions()
{
    frMainMenu->hide();
    {
        // The printer and the options screen live only in this block; the callbacks below capture
        // this and run their screens through m_runner.
        SystemReportPrinter printer(*m_state.services.prompter, ChoosePdfPath, this);
        frmSupervisorOptions options(m_state, m_runner, printer, ChoosePdfPath, this);
        options.setPretestPicker([this](QWidget* parent) {
            frmTypeTest pick(m_state, m_chooser, parent);
            m_runner.run(pick);
            // The pretest counts as picked when the type-test screen confirmed an entry.
            return m_state.EntryConfirmed;
        });
        options.setDiskSetChooser([this](QWidget* parent) {
            const QStringList chosen = m_chooser.chooseDisks(
                QStringLiteral("Tick each posttest data disk to include, then choose Done."),
                parent, m_state.OutcomeDisks);
            // An empty result means the user gave up, and the saved disk set is kept; the current
            // set is passed in so its disks start ticked.
            if (!chosen.isEmpty())
                m_state.OutcomeDisks = chosen;
            return chosen;
        });
        options.setVerifier([this](QWidget* parent) {
            frmVerify verify(m_state, parent);
            m_runner.run(verify);
        });
        m_runner.run(options);
    }
    frMainMenu->show();
    Activate();
}

void frmMainMenu::switchDataDisk()
{
    // The direction comes from the caption Activate gave the button.
    const bool toPosttest = cmdMenuChoice[3]->text() == QLatin1String("Switch to Posttest");
    MouseWait();
    // SwitchDataDisk can switch the wait cursor on and off through this callback while it works.
    const DiskSwitchOutcome outcome = SwitchDataDisk(m_state, toPosttest, m_chooser, [](bool wait) {
        if (wait)
            MouseWait();
        else
            MouseDefault();
    });
    MouseDefault();
    if (outcome == DiskSwitchOutcome::EndProgram) {
        close();
        return;
    }
    // The list is rebuilt here and again inside Activate.
    RefreshNameDisplay();
    cmdMenuChoice[0]->setEnabled(false);
    Activate();
}

void frmMainMenu::selectDrive()
{
    if (DriveSelect(m_state, false, m_chooser) == DriveSelectOutcome::EndProgram) {
        close();
        return;
    }
    Activate();
}

void frmMainMenu::toggleNumLock()
{
    // The flag and check mark change before the write; if writing fails, the error is shown but
    // the new value stays in effect.
    NumLockOn = !NumLockOn;
    mnuOptionsNumLock->setChecked(NumLockOn);
    if (Status status = m_state.settings.WriteNumLock(NumLockOn); !status)
        showError(status.message());
}

void frmMainMenu::togglePrintDOS()
{
    m_state.PrintDOSFlag = !m_state.PrintDOSFlag;
    mnuOptionsPrintDOS->setChecked(m_state.PrintDOSFlag);
    if (Status status = m_state.settings.WritePrintDOS(m_state.PrintDOSFlag); !status)
        showError(status.message());
}

void frmMainMenu::addNonDeviantSample()
{
    MouseWait();
    const Status status = AddNonDeviantSample(m_state);
    // The list is refreshed even when adding the sample failed.
    RefreshNameDisplay();
    MouseDefault();
    if (!status)
        showError(status.message());
    Activate();
}

void frmMainMenu::exitApplication()
{
    close();
}

void frmMainMenu::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; m_ended makes the teardown below run only on the first close.
    event->accept();
    if (m_ended)
        return;
    m_ended = true;
    // Audited before the database is closed, and programEnded is emitted only after the database
    // is closed.
    AuditQuietly(m_state, AuditAbout(m_state, QStringLiteral("program ended")));
    m_state.ClientDB.close();
    RemoveBatchCopies(m_state);
    emit programEnded();
}

void frmMainMenu::showError(const QString& text)
{
    // Errors are shown through the run state's prompter rather than a message box.
    m_state.services.prompter->ask(text);
}
