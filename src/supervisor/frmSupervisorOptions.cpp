/*
 * Builds the supervisor's tabbed options screen and runs the chosen tab's action when "Execute
 * Selection" is clicked. The actions are reports, data verification, deleting names, the pretest
 * database and the Secret Code. Each guarded action calls unlock() first. unlock() asks for the
 * Secret Code once and keeps the screen unlocked until lock() runs. lock() is triggered by an idle
 * timer, restarted by any input, or by a one-second timer started when the application stops being
 * active. Actions on client data write an audit entry with AuditBefore first and stop if that
 * fails. The reports tab reads its boxes into ReportOptions and passes them by reference to the
 * current-client, selected or all-clients path. The result is then written back into the boxes.
 */
#include "frmSupervisorOptions.h"

#include "DeleteClientNames.h"
#include "SecretCode.h"
#include "SecretCodePrompt.h"
#include "clients/Audit.h"
#include "clients/ClientMaintenance.h"
#include "clients/ClientStore.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmAuditTrail.h"
#include "frmMaintain.h"
#include "frmMyInputBox.h"
#include "scoring/PretestLink.h"
#include "scoring/ProgramOutcomes.h"
#include "scoring/ReportOutput.h"
#include "scoring/frmPrintSelected.h"
#include "scoring/frmViewReport.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// Sees every key press, click and wheel turn of the program, whichever of
// its windows has them: a supervisor working in a screen opened from here
// is not idle.
class InputWatch : public QObject
{
public:
    InputWatch(std::function<void()> onInput, QObject* parent)
        : QObject(parent), m_onInput(std::move(onInput))
    {
    }

protected:
    // Never consumes anything: the base result is returned, so every watched object still gets its
    // events. A bare pointer move counts as input too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            m_onInput();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onInput;
};

// Index of the last menu button: two choices, 0 "Execute Selection" and 1 "Go to Main Menu",
// matching kCaptions and kHelp.
constexpr int kLastChoice = 1;
// Used only in placeControls, where 1000 / 15 gives 66 pixels by integer division.
constexpr int kTwipsPerPixel = 15;

const char* const kCaptions[] = {"Execute Selection", "Go to Main Menu"};
const char* const kHelp[] = {"Perform the selected option.",
                             "Close the Utilities window returning to the Main Menu."};
const char* const kOptions[] = {"Print above current client's report",
                                "Select and print a range of reports",
                                "Print all clients' reports"};

const QString kOptionHelp = QStringLiteral("Use the arrow keys or mouse to choose print option.");
const QString kEmpty = QStringLiteral("Database empty.\rCannot perform this function.");
const QString kChangeTitle = QStringLiteral("Change Secret Code");
const QString kExportTitle = QStringLiteral("Export to CSV");

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// A caption that turns bold grows; its room is kept from the start, so
// nothing beside it moves when it does.
void reserveBoldWidth(QWidget* widget)
{
    const bool wasBold = widget->font().bold();
    setBold(widget, true);
    // The width is measured while bold, so the minimum is the wider of the two weights; the old
    // weight is then put back.
    widget->setMinimumWidth(widget->sizeHint().width());
    setBold(widget, wasBold);
}

} // namespace

frmSupervisorOptions::frmSupervisorOptions(RunState& state, ModalRunner& runner,
                                           ReportPrinter& printer, PdfPathChooser choosePdf,
                                           QWidget* parent)
    : QDialog(parent), m_state(state), m_runner(runner), m_printer(printer),
      m_choosePdf(std::move(choosePdf))
{
    setObjectName(QStringLiteral("frmSupervisorOptions"));
    setWindowTitle(QStringLiteral("Supervisor Options"));
    // An unlocked visit left alone, or left for another program, must not
    // give the next person at the keyboard the supervisor's functions.
    timIdle = new QTimer(this);
    timIdle->setSingleShot(true);
    // Single-shot, so it fires once per start; each input while unlocked restarts it and pushes
    // the lock back. For example, a setting of 300 seconds gives 300000 ms.
    timIdle->setInterval(m_state.settings.ReadLockSeconds() * 1000);
    connect(timIdle, &QTimer::timeout, this, [this] {
        // Whole minutes are named as minutes: 300000 ms reads "5 minute(s)", while 90000 ms is not
        // a multiple of 60000 and reads "90 second(s)".
        lock(QStringLiteral("Locked after %1 without input: the next choice asks for the "
                            "Secret Code.")
                 .arg(timIdle->interval() % 60000 == 0
                          ? QStringLiteral("%1 minute(s)").arg(timIdle->interval() / 60000)
                          : QStringLiteral("%1 second(s)").arg(timIdle->interval() / 1000)));
    });
    // Installed on the application object, so it sees input for every window of the program. It is
    // parented to this screen and goes away with it.
    qGuiApp->installEventFilter(new InputWatch(
        [this] {
            // A locked screen keeps its timer stopped; input only restarts it while unlocked.
            if (m_unlocked)
                timIdle->start();
        },
        this));
    // A moment without any window of the program active is also what a
    // change between two of its own windows looks like: only a loss that
    // lasts locks.
    auto* timAway = new QTimer(this);
    timAway->setSingleShot(true);
    timAway->setInterval(1000);
    connect(timAway, &QTimer::timeout, this, [this] {
        // The state is read again when the second is up, so a brief loss while moving between the
        // program's own windows leaves the screen unlocked.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            lock(QStringLiteral("Locked when another program took the screen: the next choice "
                                "asks for the Secret Code."));
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this, timAway](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive && m_unlocked)
                    timAway->start();
            });
    m_pickPretest = [this](QWidget*) {
        m_state.services.prompter->ask(
            QStringLiteral("Picking the client's pretest by name is not available in this "
                           "version of Corvane yet."),
            QStringLiteral("Print Report"), Prompter::Buttons::Ok, Prompter::Icon::Information);
        return false;
    };
    m_verify = [this](QWidget*) {
        m_state.services.prompter->ask(
            QStringLiteral("Data verification is not available in this version of Corvane yet."),
            QStringLiteral("Verify Data"), Prompter::Buttons::Ok, Prompter::Icon::Information);
    };
    // exportCsv asks for its path only through this member, which starts as the file dialog below.
    m_chooseCsv = &frmSupervisorOptions::ChooseCsvPath;

    frControls = new QWidget(this);
    frControls->setObjectName(QStringLiteral("frControls"));

    sstSupervisorOperations = new QTabWidget(frControls);
    sstSupervisorOperations->setObjectName(QStringLiteral("sstSupervisorOperations"));
    sstSupervisorOperations->addTab(buildReportsTab(), QStringLiteral("&Reports"));
    // Filled by each commentsTab call in turn; after the database page is built it points at that
    // page's group box, which receives the two extra buttons.
    QGroupBox* frame = nullptr;
    sstSupervisorOperations->addTab(
        commentsTab(QStringLiteral(
                        "This option gives you the opportunity to re-enter the client's responses "
                        "from the answer sheet.  After you enter the responses, any differences "
                        "from what was just entered and what was previously stored will be "
                        "reported.  This gives you the opportunity to correct any data entry "
                        "errors."),
                    &frame),
        QStringLiteral("&Verify Data"));
    sstSupervisorOperations->addTab(
        commentsTab(
            QStringLiteral("This option will delete the client's name from the data diskette.  USE "
                           "WITH CAUTION!  Once the name has been deleted on this data disk, it "
                           "CANNOT be retrieved from the disk.  The name still stands in the "
                           "pretest database on this computer, in the client's pretest row under "
                           "the same ID number, until that row is deleted on the Database tab.  "
                           "All other "
                           "associated client data, demographics and responses will NOT be "
                           "deleted.  Use this option to protect client confidentiality when you "
                           "are done with the disk."),
            &frame),
        QStringLiteral("&Delete Names"));
    // Built before addTab so that the export and audit buttons can be placed in its frame first.
    QWidget* database = commentsTab(
        QStringLiteral("This option enables you to maintain the pretest database that is stored "
                       "on your computer. You may delete clients from the pretest database that "
                       "have completed the posttest(s) and are no longer in the program or are "
                       "not needed in the database."),
        &frame);
    cmdExportCsv = new QPushButton(QStringLiteral("Export to CSV"), frame);
    cmdExportCsv->setObjectName(QStringLiteral("cmdExportCsv"));
    // Off so that taking focus never makes it the dialog's default button for Enter.
    cmdExportCsv->setAutoDefault(false);
    SetHelpText(cmdExportCsv, QStringLiteral("Write the pretest database to a CSV file for "
                                             "statistics (needs the Secret Code)."));
    // The filter shows this button's help text in MsgPanel when it takes focus.
    cmdExportCsv->installEventFilter(this);
    connect(cmdExportCsv, &QPushButton::clicked, this, &frmSupervisorOptions::exportCsv);
    cmdAuditTrail = new QPushButton(QStringLiteral("Audit &trail…"), frame);
    cmdAuditTrail->setObjectName(QStringLiteral("cmdAuditTrail"));
    cmdAuditTrail->setAutoDefault(false);
    SetHelpText(cmdAuditTrail, QStringLiteral("See who did what with clients' data, print or "
                                              "export it, remove old entries (needs the Secret "
                                              "Code)."));
    cmdAuditTrail->installEventFilter(this);
    connect(cmdAuditTrail, &QPushButton::clicked, this, &frmSupervisorOptions::openAuditTrail);
    auto* databaseButtons = new QHBoxLayout;
    databaseButtons->addWidget(cmdExportCsv);
    databaseButtons->addWidget(cmdAuditTrail);
    databaseButtons->addStretch(1);
    // The cast rests on commentsTab giving each frame a QVBoxLayout.
    static_cast<QVBoxLayout*>(frame->layout())->addLayout(databaseButtons);
    sstSupervisorOperations->addTab(database, QStringLiteral("D&atabase"));
    sstSupervisorOperations->addTab(
        commentsTab(QStringLiteral("This option changes the Secret Code that opens the "
                                   "supervisor functions and unlocks the screen after a test.  "
                                   "You will be asked for the current code, then twice for the "
                                   "new one (at most 8 characters)."),
                    &frame),
        QStringLiteral("&Secret Code"));
    // The filter colours the panel around the tabs cyan while the tab bar has focus and blue
    // otherwise.
    sstSupervisorOperations->tabBar()->installEventFilter(this);
    sstSupervisorOperations->setMinimumSize(560, 250);

    // Slot 2 is the panel around the tab widget; slots 0 and 1 are filled below with the menu
    // buttons' panels.
    sspMenuChoice[2] = new QWidget(frControls);
    sspMenuChoice[2]->setObjectName(QStringLiteral("sspMenuChoice2"));
    auto* tabPanel = new QVBoxLayout(sspMenuChoice[2]);
    tabPanel->setContentsMargins(5, 5, 5, 5);
    tabPanel->addWidget(sstSupervisorOperations);

    frCurrentClient = new QGroupBox(QStringLiteral("Current Client"), frControls);
    frCurrentClient->setObjectName(QStringLiteral("frCurrentClient"));
    lblNameDisplay = new QLabel(QStringLiteral("No Clients"), frCurrentClient);
    lblNameDisplay->setObjectName(QStringLiteral("lblNameDisplay"));
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);
    lblNameDisplay->setFont(mono);
    auto* clientLayout = new QVBoxLayout(frCurrentClient);
    clientLayout->addWidget(lblNameDisplay);

    auto* buttons = new QHBoxLayout;
    for (int i = 0; i <= kLastChoice; ++i) {
        QPushButton* button = MakeMenuChoice(frControls, i, QString::fromLatin1(kCaptions[i]));
        QWidget* panel = button->parentWidget();
        SetHelpText(button, QString::fromLatin1(kHelp[i]));
        button->installEventFilter(this);
        cmdMenuChoice[i] = button;
        sspMenuChoice[i] = panel;
        buttons->addWidget(panel);
    }
    connect(cmdMenuChoice[0], &QPushButton::clicked, this, &frmSupervisorOptions::executeSelection);
    connect(cmdMenuChoice[1], &QPushButton::clicked, this, &frmSupervisorOptions::reject);

    auto* controls = new QVBoxLayout(frControls);
    controls->addWidget(sspMenuChoice[2]);
    controls->addWidget(frCurrentClient);
    controls->addLayout(buttons);
    frControls->adjustSize();

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 30, QMargins(8, 2, 8, 2), false);

    QWidget::setTabOrder(sstSupervisorOperations, cmdMenuChoice[0]);
    QWidget::setTabOrder(cmdMenuChoice[0], cmdMenuChoice[1]);
    InstallMenuButtons(this, kLastChoice, MsgPanel);
    ResetMenuHighlight(this, kLastChoice);
    SetPanelColor(sspMenuChoice[2], PanelBlue);
    connect(sstSupervisorOperations, &QTabWidget::currentChanged, this,
            &frmSupervisorOptions::tabChanged);

    // Loading: no box checked; a pretest disk has no posttest or
    // comparison report, a posttest disk prints only its current client's
    // report, with the comparison.
    showCurrentName();
    // On a posttest disk all three print options are disabled, leaving option 0, which
    // buildReportsTab checked. On any other disk the posttest and comparison boxes are disabled.
    if (m_state.DiskType.trimmed() == QLatin1String("posttest")) {
        for (QRadioButton* option : optPrintOption)
            option->setEnabled(false);
        chkComparison->setChecked(true);
        setBold(chkComparison, true);
    } else {
        chkPostReport->setEnabled(false);
        chkComparison->setEnabled(false);
    }
    resize(760, 560);
}

QWidget* frmSupervisorOptions::buildReportsTab()
{
    auto* page = new QWidget;
    auto* options = new QVBoxLayout;
    // Three print options; optionClicked stores the clicked one's index in m_printOption.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kOptions[i]), page);
        option->setObjectName(QStringLiteral("optPrintOption%1").arg(i));
        SetHelpText(option, kOptionHelp);
        option->installEventFilter(this);
        // clicked fires only on user action, so setChecked in tabChanged does not call
        // optionClicked again.
        connect(option, &QRadioButton::clicked, this, [this, i] { optionClicked(i); });
        optPrintOption[i] = option;
        options->addWidget(option);
    }
    optPrintOption[0]->setChecked(true);
    options->addStretch(1);
    // The programme's figures are a report of their own, over many disks:
    // apart from the choices above, which are about the disk in use.
    cmdProgramOutcomes = new QPushButton(QStringLiteral("Program o&utcomes\u2026"), page);
    cmdProgramOutcomes->setObjectName(QStringLiteral("cmdProgramOutcomes"));
    cmdProgramOutcomes->setAutoDefault(false);
    SetHelpText(cmdProgramOutcomes,
                QStringLiteral("How the clients of several posttest disks changed since their "
                               "pretests, scale by scale (needs the Secret Code)."));
    cmdProgramOutcomes->installEventFilter(this);
    connect(cmdProgramOutcomes, &QPushButton::clicked, this,
            &frmSupervisorOptions::programOutcomes);
    chkOutcomeNoNames = new QCheckBox(QStringLiteral("&ID numbers only, no names"), page);
    chkOutcomeNoNames->setObjectName(QStringLiteral("chkOutcomeNoNames"));
    SetHelpText(chkOutcomeNoNames, QStringLiteral("For an outcome summary that leaves the site: "
                                                  "clients are shown by ID number alone."));
    chkOutcomeNoNames->installEventFilter(this);
    options->addWidget(cmdProgramOutcomes, 0, Qt::AlignLeft);
    options->addWidget(chkOutcomeNoNames);

    Frame1 = new QGroupBox(QStringLiteral("Choose Report Option"), page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* checks = new QVBoxLayout(Frame1);
    const auto addCheck = [&](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), Frame1);
        box->setObjectName(QString::fromLatin1(name));
        // clicked fires only when the user toggles the box, and checkClicked then bolds it to
        // match its state.
        connect(box, &QCheckBox::clicked, this, [this, box] { checkClicked(box); });
        checks->addWidget(box);
        return box;
    };
    chkPostReport = addCheck("chkPostReport", "Print Posttest Report");
    chkComparison = addCheck("chkComparison", "Print Comparison Report");
    chkCompPage = addCheck("chkCompPage", "Print comparison explanation page.");
    chkSumPage = addCheck("chkSumPage", "One-page summary report");
    // Hidden, but optionsFromBoxes and boxesFromOptions still read and write it.
    chkSumPage->setVisible(false);
    // Unlike the report choices, the chart is a site's habit: it stays as
    // a supervisor last left it.
    chkProfileChart = addCheck("chkProfileChart", "Print profile chart");
    // Unlike the other boxes, its state comes from the settings, and its caption starts bold when
    // checked.
    chkProfileChart->setChecked(m_state.settings.ReadPrintChart());
    setBold(chkProfileChart, chkProfileChart->isChecked());
    connect(chkProfileChart, &QCheckBox::clicked, this, [this](bool checked) {
        // Saved at every click; if saving fails the error is shown and the box keeps its new
        // state.
        if (Status status = m_state.settings.WritePrintChart(checked); !status)
            showError(status, QStringLiteral("Print profile chart"));
    });
    // The hidden summary box is left out: only captions that can turn bold get room reserved.
    for (QWidget* caption :
         {static_cast<QWidget*>(chkPostReport), static_cast<QWidget*>(chkComparison),
          static_cast<QWidget*>(chkCompPage), static_cast<QWidget*>(chkProfileChart)})
        reserveBoldWidth(caption);
    for (QRadioButton* option : optPrintOption)
        reserveBoldWidth(option);
    checks->addStretch(1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(options, 1);
    layout->addWidget(Frame1, 1);
    return page;
}

// Builds a page with one group box holding a wrapped label. The box is passed back through frame
// so the caller can add widgets to its QVBoxLayout.
QWidget* frmSupervisorOptions::commentsTab(const QString& text, QGroupBox** frame)
{
    auto* page = new QWidget;
    *frame = new QGroupBox(QStringLiteral("Option Comments"), page);
    auto* comment = new QLabel(text, *frame);
    comment->setWordWrap(true);
    comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* frameLayout = new QVBoxLayout(*frame);
    frameLayout->addWidget(comment, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(*frame);
    return page;
}

QString frmSupervisorOptions::ChooseCsvPath(QWidget* parent)
{
    // Returns an empty string when the user cancels, and exportCsv then stops before any audit
    // entry.
    return QFileDialog::getSaveFileName(parent, kExportTitle,
                                        QDir::home().filePath(QStringLiteral("ClientTable.csv")),
                                        QStringLiteral("CSV files (*.csv)"));
}

void frmSupervisorOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    placeControls();
}

void frmSupervisorOptions::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

// Centres the controls at their preferred size and pins MsgPanel full-width to the bottom. It runs
// on show and on every resize.
void frmSupervisorOptions::placeControls()
{
    const QSize frame = frControls->sizeHint();
    const int panelHeight = MsgPanel->minimumHeight();
    // For example, a height of 560, a panel of 30 and a frame of 400 give 560 - 30 - 466 = 64, so
    // the frame's top is 32. A negative spare is clamped to 0.
    const int spare = height() - panelHeight - (frame.height() + 1000 / kTwipsPerPixel);
    frControls->setGeometry((width() - frame.width()) / 2, qMax(0, spare / 2), frame.width(),
                            frame.height());
    MsgPanel->setGeometry(0, height() - panelHeight, width(), panelHeight);
}

bool frmSupervisorOptions::eventFilter(QObject* watched, QEvent* event)
{
    const bool focusIn = event->type() == QEvent::FocusIn;
    const bool focusOut = event->type() == QEvent::FocusOut;
    // Never consumes an event; it only restyles in response to focus.
    if (watched == sstSupervisorOperations->tabBar() && (focusIn || focusOut)) {
        SetPanelColor(sspMenuChoice[2], focusIn ? PanelCyan : PanelBlue);
    } else if (auto* option = qobject_cast<QRadioButton*>(watched);
               option && (focusIn || focusOut)) {
        // A print option is bold while it has focus and plain once focus leaves, whatever its
        // checked state.
        setBold(option, focusIn);
        if (focusIn)
            MsgPanel->setText(kOptionHelp);
    } else if (focusIn && qobject_cast<QPushButton*>(watched)) {
        // Any button taking focus turns the tab panel back to blue, since focus has left the tab
        // bar.
        SetPanelColor(sspMenuChoice[2], PanelBlue);
        if (watched == cmdExportCsv || watched == cmdAuditTrail)
            MsgPanel->setText(HelpText(static_cast<QWidget*>(watched)));
    }
    return QDialog::eventFilter(watched, event);
}

void frmSupervisorOptions::showCurrentName()
{
    const int current = m_state.CurrentClient;
    // Client slots count from 1. With ClientCount 3, only CurrentClient 1 to 3 shows a name; 0 or
    // 4 shows "No Clients".
    if (m_state.ClientCount >= 1 && current >= 1 && current <= m_state.ClientCount)
        lblNameDisplay->setText(m_state.Clients[current].Name.str());
    else
        lblNameDisplay->setText(QStringLiteral("No Clients"));
}

void frmSupervisorOptions::tabChanged(int index)
{
    switch (index) {
    case ReportsTab:
        MsgPanel->clear();
        showCurrentName();
        // Re-checks the stored option so the radio buttons match m_printOption when the tab is
        // shown again.
        optPrintOption[m_printOption]->setChecked(true);
        break;
    case VerifyTab:
        MsgPanel->setText(QStringLiteral("Click Execute to perform data verification."));
        showCurrentName();
        break;
    case DeleteNamesTab:
        MsgPanel->setText(QStringLiteral("Click Execute to perform delete names operation."));
        // Deleting names works on every client on the disk, not the current one.
        lblNameDisplay->setText(QStringLiteral("All Clients"));
        break;
    case SecretCodeTab:
        MsgPanel->setText(QStringLiteral("Click Execute to change the Secret Code."));
        break;
    // The database tab falls here and leaves the previous message in the panel.
    default:
        break;
    }
    m_lastTab = index;
}

void frmSupervisorOptions::optionClicked(int option)
{
    m_printOption = option;
    // Hiding the comparison box does not uncheck it; optionsFromBoxes still reads its state.
    chkComparison->setVisible(option == 0);
}

void frmSupervisorOptions::checkClicked(QCheckBox* box)
{
    setBold(box, box->isChecked());
}

ReportOptions frmSupervisorOptions::optionsFromBoxes() const
{
    ReportOptions options;
    options.chkPostReport = chkPostReport->isChecked();
    options.chkComparison = chkComparison->isChecked();
    options.chkCompPage = chkCompPage->isChecked();
    options.chkSumPage = chkSumPage->isChecked();
    options.chkProfileChart = chkProfileChart->isChecked();
    return options;
}

// The chart box is not touched; its state follows the saved setting instead.
void frmSupervisorOptions::boxesFromOptions(const ReportOptions& options)
{
    chkPostReport->setChecked(options.chkPostReport);
    chkComparison->setChecked(options.chkComparison);
    chkCompPage->setChecked(options.chkCompPage);
    chkSumPage->setChecked(options.chkSumPage);
}

// Returns true after telling the user, so callers stop on true.
bool frmSupervisorOptions::noCurrentClient(const QString& title)
{
    if (HasCurrentClient(m_state))
        return false;
    m_state.services.prompter->ask(
        QStringLiteral("No client is selected.\rSelect the client in the Main Menu's list first."),
        title, Prompter::Buttons::Ok, Prompter::Icon::Information);
    return true;
}

// Passes the flag through, with a message when it is true, so a call can head a short-circuit
// chain.
bool frmSupervisorOptions::emptyDatabase(bool empty, const QString& title)
{
    if (empty)
        m_state.services.prompter->ask(kEmpty, title, Prompter::Buttons::Ok,
                                       Prompter::Icon::Information);
    return empty;
}

void frmSupervisorOptions::showError(const Status& status, const QString& title)
{
    m_state.services.prompter->ask(status.message(), title, Prompter::Buttons::Ok,
                                   Prompter::Icon::Exclamation);
}

void frmSupervisorOptions::executeSelection()
{
    switch (sstSupervisorOperations->currentIndex()) {
    case ReportsTab: {
        const bool posttest = m_state.DiskType.trimmed() == QLatin1String("posttest");
        // On a posttest disk with clients, at least one of these three must be checked; the
        // profile chart alone is not enough. Other disks skip this check, and with no clients
        // runReports reports the empty database instead.
        if (m_state.ClientCount != 0 && posttest && !chkPostReport->isChecked() &&
            !chkComparison->isChecked() && !chkCompPage->isChecked()) {
            m_state.services.prompter->ask(
                QStringLiteral("At least one of the report options\rmust be checked before "
                               "continuing."),
                QStringLiteral("Reports"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return;
        }
        runReports();
        break;
    }
    case VerifyTab:
        // Short-circuit order matters. The Secret Code is asked only when there are clients and a
        // current client. The audit entry is written only after unlock, and each failure skips
        // every later step.
        if (!emptyDatabase(m_state.ClientCount == 0, QStringLiteral("Verify Data")) &&
            !noCurrentClient(QStringLiteral("Verify Data")) && unlock() &&
            AuditBefore(m_state, AuditAbout(m_state, QStringLiteral("verify data opened"), {},
                                            m_state.CurrentClient))) {
            // Raised only for the call to m_verify and lowered straight after it.
            m_state.EditingClient = true;
            m_verify(this);
            m_state.EditingClient = false;
        }
        break;
    case DeleteNamesTab:
        // Needs no current client, because the names of all clients are deleted; no audit entry is
        // written at this step.
        if (!emptyDatabase(m_state.ClientCount == 0, QStringLiteral("Delete Names")) && unlock())
            DeleteClientNames(m_state);
        break;
    case DatabaseTab:
        // Uses PretestCount, not ClientCount: this tab works on the pretest database on the
        // computer, not the disk in use.
        if (!emptyDatabase(m_state.PretestCount == 0, QStringLiteral("Maintain Database")) &&
            unlock() &&
            AuditBefore(m_state, AuditAbout(m_state, QStringLiteral("pretest database opened"),
                                            QStringLiteral("every pretest's name and ID listed; "
                                                           "%1 rows")
                                                .arg(m_state.PretestCount)))) {
            // Lives on the stack and runs modally, so it is destroyed once the maintenance screen
            // closes.
            frmMaintain maintain(m_state, m_runner, m_printer, m_choosePdf, this);
            m_runner.run(maintain);
        }
        break;
    case SecretCodeTab:
        changeSecretCode();
        break;
    default:
        break;
    }
    // Reached on every tab and every outcome, including a refused check or a cancelled prompt, so
    // the screen always closes after Execute.
    accept();
}

bool frmSupervisorOptions::unlock()
{
    // Once per visit: the supervisor who entered the code may export and then
    // print without typing it again, and the next visit asks afresh.
    if (!m_unlocked) {
        // Asks only while locked; once the code is right, the later actions of the visit go
        // through without asking again.
        m_unlocked = CheckSecretCode(m_state, m_runner, this);
        if (m_unlocked)
            noticeDefaultCode();
    }
    // Every successful call restarts the idle countdown.
    if (m_unlocked)
        timIdle->start();
    return m_unlocked;
}

void frmSupervisorOptions::lock(const QString& why)
{
    // A no-op while locked, so the idle and away timers cannot overwrite the message twice.
    if (!m_unlocked)
        return;
    m_unlocked = false;
    timIdle->stop();
    MsgPanel->setText(why);
}

void frmSupervisorOptions::noticeDefaultCode()
{
    // A supervisor changing the code already needs no word about it.
    if (sstSupervisorOperations->currentIndex() == SecretCodeTab ||
        !DefaultSecretCodeNoticeDue(m_state.settings))
        return;
    // Yes calls changeSecretCode(true). Its unlock() finds m_unlocked already set, so the code
    // just typed is not asked again.
    if (m_state.services.prompter->ask(
            QStringLiteral("The secret code is still the standard code K, which is published "
                           "with the program: anyone who has read its guides can open these "
                           "options.\r\rYes: change it now, as the Secret Code tab does.\r"
                           "No: keep it for now (this is said only once; the Secret Code tab "
                           "changes it at any time)."),
            kChangeTitle, Prompter::Buttons::YesNo,
            Prompter::Icon::Exclamation) == Prompter::Answer::Yes)
        changeSecretCode(true);
}

void frmSupervisorOptions::runReports()
{
    if (emptyDatabase(m_state.ClientCount == 0, QStringLiteral("Print Report")))
        return;
    // Only option 0 needs a current client; the selected and all-clients paths choose their own
    // clients.
    if (m_printOption == 0 && noCurrentClient(QStringLiteral("Print Report")))
        return;
    if (!unlock())
        return;
    ReportOptions options = optionsFromBoxes();
    // Index 2, or any other value, prints every client.
    switch (m_printOption) {
    case 0:
        reportCurrentClient(options);
        break;
    case 1: {
        frmPrintSelected selected(m_state, options, m_printer, this);
        m_runner.run(selected);
        break;
    }
    default:
        printAllClients(options);
        break;
    }
    // The paths take options by reference, so any change they make, such as a refused comparison,
    // shows in the boxes afterwards.
    boxesFromOptions(options);
}

void frmSupervisorOptions::reportCurrentClient(ReportOptions& options)
{
    m_state.EntryConfirmed = true;
    if (options.chkComparison) {
        // With no linked pretest, the pick runs with SelectPretestOnly raised, and its result
        // becomes EntryConfirmed.
        if (!PretestLinked(m_state)) {
            m_state.SelectPretestOnly = true;
            const bool picked = m_pickPretest(this);
            m_state.SelectPretestOnly = false;
            m_state.EntryConfirmed = picked;
            if (!picked)
                return;
        }
        const QString ssn = m_state.Clients[m_state.CurrentClient].SSN.str();
        // The linked pretest sits at index 1 of PretestClients, so a size of 1 or less counts as a
        // mismatch.
        const bool linked = m_state.PretestClients.size() > 1;
        if (!linked || m_state.PretestClients[1].SSN.str() != ssn) {
            if (m_state.services.prompter->ask(
                    QStringLiteral("Pretest-Posttest ID Numbers do not match. Proceed anyway?"),
                    QStringLiteral("Data Error"), Prompter::Buttons::YesNo,
                    Prompter::Icon::Question) != Prompter::Answer::Yes) {
                // On No the flags are cleared and the comparison is unchecked, so runReports
                // clears the comparison box too. Nothing is printed.
                m_state.EntryConfirmed = false;
                m_state.SelectPretestOnly = false;
                m_state.PretestChosen = false;
                options.chkComparison = false;
                return;
            }
        }
        m_state.EntryConfirmed = true;
    }
    AuditEvent subject = AuditAbout(m_state, QStringLiteral("report"),
                                    ReportsChosen(m_state, options), m_state.CurrentClient);
    // The "report viewed" copy is audited now; the unchanged subject goes to the viewer for what
    // happens there.
    AuditEvent viewed = subject;
    viewed.action = QStringLiteral("report viewed");
    if (!AuditBefore(m_state, viewed))
        return;
    // Named before the writer clears the comparison it has written.
    QString id = m_state.Clients[m_state.CurrentClient].SSN.trimmed();
    // A '/' would split the PDF file name into folders. For example, ID "12/34" becomes "Client
    // 12-34 comparison report.pdf", and an empty ID for slot 3 gives "Client 3 report.pdf".
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString pdfName = QStringLiteral("Client %1 %2.pdf")
                                .arg(id.isEmpty() ? QString::number(m_state.CurrentClient) : id,
                                     options.chkComparison ? QStringLiteral("comparison report")
                                                           : QStringLiteral("report"));
    MouseWait();
    const Status status = ScoreAndReport(m_state, options);
    MouseDefault();
    // If scoring or writing fails the error is shown and no viewer opens.
    if (!status) {
        showError(status, QStringLiteral("Print Report"));
        return;
    }
    frmViewReport viewer(m_state, m_printer, m_choosePdf, this);
    viewer.setAuditSubject(subject);
    viewer.setPdfName(pdfName);
    m_runner.run(viewer);
}

void frmSupervisorOptions::printAllClients(ReportOptions& options)
{
    QVector<int> clientSlots;
    for (int n = 1; n <= m_state.ClientCount; ++n)
        clientSlots.append(n);
    MouseWait();
    QStringList copies;
    int failedSlot = 0;
    // The stages run in order: record, write every report, then print. Each runs only if the one
    // before succeeded.
    Status status = AuditReportBatch(m_state, options, clientSlots);
    // The outcome is audited only when the batch itself was recorded, so no outcome is written
    // without its batch entry.
    const bool recorded = status.ok();
    if (status)
        status = WriteReportBatch(m_state, options, clientSlots, &copies, &failedSlot);
    // Nothing is printed unless every report was written, as in the
    // selected batch: a partial run would be printed again in full.
    if (status)
        status = PrintReportBatch(m_state, copies, m_printer);
    MouseDefault();
    if (recorded)
        AuditReportBatchOutcome(m_state, clientSlots,
                                status ? m_printer.LastOutcome().text()
                                       : QStringLiteral("not printed: ") + status.message());
    // Reset to 1 whatever happened, so the current client afterwards is always slot 1.
    m_state.CurrentClient = 1;
    if (!status) {
        QString text = status.message();
        // failedSlot stays 0 unless writing failed on a client. For example, 4 prefixes "The
        // report of client 4 could not be written".
        if (failedSlot > 0)
            text = QStringLiteral("The report of client %1 could not be written; nothing was "
                                  "printed.\r")
                       .arg(failedSlot) +
                   text;
        m_state.services.prompter->ask(text, QStringLiteral("Print Report"), Prompter::Buttons::Ok,
                                       Prompter::Icon::Exclamation);
    }
}

void frmSupervisorOptions::changeSecretCode(bool codeJustEntered)
{
    // The current code, always, whatever unlocked the visit earlier: the
    // tab says so, and a visit left unlocked must not let whoever finds it
    // change the code. Only the code typed a moment ago, for the notice
    // that offers this change, is not asked again.
    if (!codeJustEntered)
        m_unlocked = false;
    if (!unlock())
        return;
    QString entries[2];
    const QString help[2] = {
        QStringLiteral("Enter the new Secret Code (4 to 8 characters).  For security, "
                       "asterisks (*) will show as you type."),
        QStringLiteral("Enter the new Secret Code once more to confirm it.")};
    for (int i = 0; i < 2; ++i) {
        // A fresh box for each entry, so Cancelled and InputValue never carry over from the first
        // prompt.
        frmMyInputBox prompt(*m_state.services.prompter, this);
        prompt.setInputLength(SecretCodeMaxLength);
        prompt.setHelpMessage(help[i]);
        prompt.setWindowTitle(kChangeTitle);
        prompt.setPasswordInput(true);
        m_runner.run(prompt);
        if (prompt.Cancelled() || prompt.InputValue().isEmpty())
            return;
        entries[i] = prompt.InputValue();
    }
    Prompter& prompter = *m_state.services.prompter;
    // Compared without regard to case, but the first entry is stored exactly as typed.
    if (entries[0].toUpper() != entries[1].toUpper()) {
        prompter.ask(QStringLiteral("The two entries differ.  The Secret Code was not changed."),
                     kChangeTitle, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // The upper bound needs no check here: setInputLength already caps what the field accepts.
    if (entries[0].size() < SecretCodeMinLength) {
        prompter.ask(QStringLiteral("The new Secret Code must have at least %1 characters.  The "
                                    "Secret Code was not changed.")
                         .arg(SecretCodeMinLength),
                     kChangeTitle, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // Audited before the change; if the entry cannot be written, the code stays as it was.
    if (!AuditBefore(m_state, AuditAbout(m_state, QStringLiteral("secret code changed"))))
        return;
    if (Status status = ChangeSecretCode(m_state.settings, entries[0]); !status) {
        showError(status, kChangeTitle);
        return;
    }
    prompter.ask(QStringLiteral("The Secret Code has been changed."), kChangeTitle,
                 Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void frmSupervisorOptions::exportCsv()
{
    if (!unlock())
        return;
    // The path is asked for after unlock; a cancelled dialog returns without an audit entry.
    const QString path = m_chooseCsv(this);
    if (path.isEmpty())
        return;
    Status counted;
    // If the table cannot be counted, PretestCount stands in the audit entry's row count.
    const int tableRows = m_state.ClientDB.rowCount(&counted);
    const AuditEvent exported = AuditAbout(m_state, QStringLiteral("pretest table exported"),
                                           QStringLiteral("file %1; %2 rows")
                                               .arg(QDir::toNativeSeparators(path))
                                               .arg(counted ? tableRows : m_state.PretestCount));
    if (!AuditBefore(m_state, exported))
        return;
    MouseWait();
    int rows = 0;
    const Status status = ExportClientTable(m_state.ClientDB, path, &rows);
    MouseDefault();
    // The outcome is audited whether or not the export succeeded, with the rows actually written
    // or the failure message.
    AuditOutcome(
        m_state, exported,
        status
            ? QStringLiteral("written to %1, %2 rows").arg(QDir::toNativeSeparators(path)).arg(rows)
            : QStringLiteral("not written: ") + status.message());
    if (!status) {
        showError(status, kExportTitle);
        return;
    }
    m_state.services.prompter->ask(
        QStringLiteral("%1 client(s) of the pretest database were written to\r%2")
            .arg(rows)
            .arg(QDir::toNativeSeparators(path)),
        kExportTitle, Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void frmSupervisorOptions::programOutcomes()
{
    const QString title = QStringLiteral("Program Outcomes");
    // Unlock comes before the disk chooser check, so even the "not available" message needs the
    // code.
    if (!unlock())
        return;
    if (!m_chooseDisks) {
        m_state.services.prompter->ask(
            QStringLiteral("The choice of posttest disks is not available here."), title,
            Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    const QStringList chosen = m_chooseDisks(this);
    if (chosen.isEmpty())
        return;
    OutcomeRequest request;
    QStringList refused;
    for (const QString& location : chosen) {
        const QString resolved = DataLocation::ResolveFolder(location, m_state.siteFolder);
        // A location the site folder cannot resolve, giving a null string, is used as given.
        const QString folder = resolved.isNull() ? location : resolved;
        // A pretest disk ticked among posttest disks is named and left out,
        // not a reason to show nothing.
        if (Status status = CheckPosttestDisk(folder); !status)
            refused << status.detail;
        else
            request.disks << folder;
    }
    // The box asks for ID numbers only, so names are kept when it is unchecked.
    request.names = !chkOutcomeNoNames->isChecked();
    if (!refused.isEmpty()) {
        const QString also = request.disks.isEmpty()
                                 ? QStringLiteral("No posttest disk is left to summarise.")
                                 : QStringLiteral("The summary is made of the other disks.");
        m_state.services.prompter->ask(QStringLiteral("Left out:\r") +
                                           refused.join(QLatin1Char('\r')) +
                                           QStringLiteral("\r\r") + also,
                                       title, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        // Returns only when every chosen disk was refused; otherwise the summary goes ahead with
        // the rest.
        if (request.disks.isEmpty())
            return;
    }

    MouseWait();
    ProgramOutcomes outcomes;
    Status status = ComputeProgramOutcomes(m_state, request, &outcomes);
    MouseDefault();
    if (!status) {
        showError(status, title);
        return;
    }
    QStringList shown;
    for (const QString& disk : request.disks)
        shown << QDir::toNativeSeparators(disk);
    // The two-argument arg fills %2 and %3. For example, 12 pairs with names off from two disks
    // reads "12 pair(s), ID numbers only from A; B".
    AuditEvent subject =
        AuditAbout(m_state, QStringLiteral("outcome summary"),
                   QStringLiteral("%1 pair(s)%2 from %3")
                       .arg(outcomes.pairs.size())
                       .arg(request.names ? QString() : QStringLiteral(", ID numbers only"),
                            shown.join(QStringLiteral("; "))));
    AuditEvent viewed = subject;
    viewed.action = QStringLiteral("outcome summary viewed");
    if (!AuditBefore(m_state, viewed))
        return;
    // The summary text is written as the report file the viewer opens; the charts are passed to
    // the viewer on their own.
    status = WriteReportFile(m_state, OutcomeSummaryText(outcomes, request.names));
    if (!status) {
        showError(status, title);
        return;
    }
    frmViewReport viewer(m_state, m_printer, m_choosePdf, this);
    viewer.setPdfName(QStringLiteral("Program outcomes.pdf"));
    viewer.setAuditSubject(subject);
    viewer.setOutcomeCharts(OutcomeCharts(outcomes));
    viewer.setWindowTitle(title);
    m_runner.run(viewer);
}

void frmSupervisorOptions::openAuditTrail()
{
    if (!unlock())
        return;
    // The view is audited before the trail opens, and nothing opens if that entry cannot be
    // written.
    if (!AuditBefore(m_state, AuditAbout(m_state, QStringLiteral("audit trail viewed"))))
        return;
    frmAuditTrail trail(m_state, m_runner, m_printer, this);
    m_runner.run(trail);
}
