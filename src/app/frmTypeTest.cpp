/*
 * A dialog that starts the adding of a client by choosing a pretest or a posttest, keeping its
 * answers in the shared RunState. The type buttons call ReadDisk and stamp TAdmin on slot
 * ClientCount + 1. For a posttest on a confirmed disk, the button frame is swapped for a list of
 * pretest rows from PretestListModel, and picking a row runs LinkPretest and enables OK. The OK
 * and Cancel buttons, the type Cancel and reject() each set EntryConfirmed, and PretestChosen on
 * the list frame, before finish() closes the dialog. With SelectPretestOnly set, the constructor
 * opens straight onto the list.
 */
#include "frmTypeTest.h"

#include "ReadDisk.h"
#include "clients/ClientFiles.h"
#include "clients/PretestListModel.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "scoring/PretestLink.h"
#include "ui/PretestListColumns.h"
#include "ui/ScreenConventions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kTypeHelp = "Use up or down arrow keys or mouse to select the type of test to "
                              "enter. Select Cancel to quit and return to the main menu.";
const char* const kPickedHelp = "Click OK or press Enter to select this client for Posttest "
                                "entry. Select Cancel to quit and return to the main menu.";
// When the pick is a comparison report's pretest, not a new posttest's.
const char* const kPickedForComparisonHelp =
    "Click OK or press Enter to compare with this client's pretest. Select Cancel to quit and "
    "return to the main menu.";

// The monospace style hint lets Qt fall back to another fixed-width font when this family is
// missing, so the list's rows keep even character widths.
QFont listFont()
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(11);
    return font;
}

} // namespace

frmTypeTest::frmTypeTest(RunState& state, DriveChooser& chooser, QWidget* parent)
    : QDialog(parent), m_state(state), m_chooser(chooser)
{
    setObjectName(QStringLiteral("frmTypeTest"));
    setWindowTitle(QStringLiteral("Type of Test"));
    buildControls();
    MsgPanel->setText(QString::fromLatin1(kTypeHelp));
    // Showing the list here, before the first show, means showEvent finds fraNames visible and
    // gives the list the focus.
    if (m_state.SelectPretestOnly)
        showNames();
    adjustSize();
    CenterForm(this);
}

void frmTypeTest::buildControls()
{
    frTypeTest = new QGroupBox(QStringLiteral("Select Type of Test"), this);
    frTypeTest->setObjectName(QStringLiteral("frTypeTest"));
    // The three buttons are built in the order Pre-Test, Post-Test, Cancel, so index 0..2 of
    // buttons and sspMenuItem map to cmdPretest, cmdPosttest and cmdCancel below.
    QVBoxLayout* typeLayout = AddChoiceColumn(frTypeTest);
    const QString captions[] = {QStringLiteral("Pre-Test"), QStringLiteral("Post-Test"),
                                QStringLiteral("Cancel")};
    const QString names[] = {QStringLiteral("cmdPretest"), QStringLiteral("cmdPosttest"),
                             QStringLiteral("cmdCancel")};
    std::array<QPushButton*, 3> buttons{};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button =
            AddButtonPanel(frTypeTest, typeLayout, QStringLiteral("sspMenuItem%1").arg(i), names[i],
                           captions[i], 5, QSize(200, 32));
        SetHelpText(button, QString::fromLatin1(kTypeHelp));
        // Keeps the parent widget of each button (the panel AddButtonPanel placed it in), which
        // InstallButtonPanels and ResetButtonPanels take alongside the buttons.
        sspMenuItem[i] = button->parentWidget();
        buttons[i] = button;
    }
    cmdPretest = buttons[0];
    cmdPosttest = buttons[1];
    cmdCancel = buttons[2];
    connect(cmdPretest, &QPushButton::clicked, this, &frmTypeTest::choosePretest);
    connect(cmdPosttest, &QPushButton::clicked, this, &frmTypeTest::choosePosttest);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTypeTest::cancelType);
    InstallButtonPanels({cmdPretest, cmdPosttest, cmdCancel},
                        {sspMenuItem[0], sspMenuItem[1], sspMenuItem[2]}, nullptr);

    fraNames = new QGroupBox(QStringLiteral("Select Client from Pretest Database"), this);
    fraNames->setObjectName(QStringLiteral("fraNames"));
    auto* namesLayout = new QVBoxLayout(fraNames);
    namesLayout->setContentsMargins(12, 20, 12, 12);
    namesLayout->setSpacing(4);
    m_model = new PretestListModel(m_state.ClientDB, this);
    lbNames = new QListView(fraNames);
    lbNames->setObjectName(QStringLiteral("lbNames"));
    lbNames->setFont(listFont());
    lbNames->setUniformItemSizes(true);
    lbNames->setModel(m_model);
    m_columns = new PretestListColumns(lbNames, fraNames);
    lblIDNumber = m_columns->idLabel();
    lblclientNames = m_columns->nameLabel();
    auto* listWithHeader = new QVBoxLayout;
    listWithHeader->setSpacing(0);
    listWithHeader->addWidget(m_columns->header());
    lbNames->setMinimumSize(
        QFontMetrics(listFont()).horizontalAdvance(QString(48, QLatin1Char('W'))), 280);
    SetHelpText(lbNames, QStringLiteral("Use up or down arrow keys or mouse to select client."));
    // Enter and a mouse click both lead to pickName, so either way of choosing a row links the
    // pretest.
    InstallEnterPicks(lbNames, [this](const QModelIndex& index) { pickName(index); });
    connect(lbNames, &QListView::clicked, this, &frmTypeTest::pickName);
    listWithHeader->addWidget(lbNames, 1);
    namesLayout->addLayout(listWithHeader, 1);

    auto* namesButtons = new QHBoxLayout;
    namesButtons->addStretch();
    cmdNamesOK = new QPushButton(QStringLiteral("OK"), fraNames);
    cmdNamesOK->setObjectName(QStringLiteral("cmdNamesOK"));
    cmdNamesOK->setMinimumWidth(110);
    // OK stays disabled until pickName finds the chosen row's pretest; showEvent disables it again
    // on the first show.
    cmdNamesOK->setEnabled(false);
    SetHelpText(cmdNamesOK, QString::fromLatin1(m_state.SelectPretestOnly ? kPickedForComparisonHelp
                                                                          : kPickedHelp));
    cmdNamesCancel = new QPushButton(QStringLiteral("Cancel"), fraNames);
    cmdNamesCancel->setObjectName(QStringLiteral("cmdNamesCancel"));
    cmdNamesCancel->setMinimumWidth(110);
    namesButtons->addWidget(cmdNamesOK);
    namesButtons->addSpacing(12);
    namesButtons->addWidget(cmdNamesCancel);
    namesButtons->addStretch();
    namesLayout->addLayout(namesButtons);
    connect(cmdNamesOK, &QPushButton::clicked, this, &frmTypeTest::namesOk);
    connect(cmdNamesCancel, &QPushButton::clicked, this, &frmTypeTest::namesCancel);
    // The list frame stays hidden until a posttest is confirmed or SelectPretestOnly opens the
    // dialog on it.
    fraNames->hide();

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 44, QMargins(8, 2, 8, 2), true);
    InstallListFocus(lbNames, fraNames, MsgPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->setSpacing(12);
    layout->addWidget(frTypeTest, 0, Qt::AlignHCenter);
    layout->addWidget(fraNames, 1);
    layout->addWidget(MsgPanel);
    setMinimumWidth(lbNames->minimumWidth() + 80);
    setTabOrder(cmdPretest, cmdPosttest);
    setTabOrder(cmdPosttest, cmdCancel);
    setTabOrder(lbNames, cmdNamesOK);
    setTabOrder(cmdNamesOK, cmdNamesCancel);
}

void frmTypeTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_activated limits this setup to the first show, so showing the dialog again keeps the focus
    // and the state of OK as they were.
    if (m_activated)
        return;
    m_activated = true;
    ResetButtonPanels({cmdPretest, cmdPosttest, cmdCancel},
                      {sspMenuItem[0], sspMenuItem[1], sspMenuItem[2]});
    cmdNamesOK->setEnabled(false);
    m_columns->place();
    if (fraNames->isVisible())
        lbNames->setFocus(Qt::OtherFocusReason);
    else
        cmdPretest->setFocus(Qt::OtherFocusReason);
}

// The result code follows confirmed: Accepted for true, Rejected for false.
void frmTypeTest::finish(bool confirmed)
{
    QDialog::done(confirmed ? QDialog::Accepted : QDialog::Rejected);
}

void frmTypeTest::choosePretest()
{
    const DiskCheck check = ReadDisk(m_state, QStringLiteral("pretest"), m_chooser);
    // m_endProgram is set only from this check; the dialog then closes with whatever
    // EntryConfirmed holds after ReadDisk.
    m_endProgram = check == DiskCheck::EndProgram;
    // The slot written is the next client's, and only while ClientCount is below MaxClients. For
    // example, with ClientCount 3, Clients[4].TAdmin becomes "1".
    if (m_state.EntryConfirmed && m_state.ClientCount < RunState::MaxClients)
        m_state.Clients[m_state.ClientCount + 1].TAdmin = "1";
    finish(m_state.EntryConfirmed);
}

void frmTypeTest::choosePosttest()
{
    const DiskCheck check = ReadDisk(m_state, QStringLiteral("posttest"), m_chooser);
    if (check == DiskCheck::EndProgram) {
        m_endProgram = true;
        finish(false);
        return;
    }
    // Any result other than Confirmed or EndProgram leaves the dialog open on the type buttons, so
    // another choice can be made.
    if (check != DiskCheck::Confirmed)
        return;
    if (m_state.ClientCount < RunState::MaxClients)
        m_state.Clients[m_state.ClientCount + 1].TAdmin = "2";
    const int rows = RefreshNameDisplay();
    // A negative count means the refresh failed and RefreshNameDisplay has already shown why; zero
    // rows means there is no pretest to link, so the list is never shown.
    if (rows < 0) {
        m_state.EntryConfirmed = false;
        return;
    }
    if (rows == 0) {
        m_state.EntryConfirmed = false;
        m_state.services.prompter->ask(QStringLiteral("Database empty.\rCannot perform this "
                                                      "function."),
                                       QStringLiteral("Pretest Database"), Prompter::Buttons::Ok,
                                       Prompter::Icon::Information);
        return;
    }
    m_state.EntryConfirmed = true;
    showNames();
    lbNames->setFocus(Qt::OtherFocusReason);
}

void frmTypeTest::cancelType()
{
    m_state.EntryConfirmed = false;
    if (m_state.ClientCount < RunState::MaxClients)
        m_state.Clients[m_state.ClientCount + 1].TAdmin = "0";
    // The disk may have been exchanged meanwhile; the main menu shows what is in.
    QString kind;
    // DiskType changes only when the first line of TypeFile can be read; otherwise it keeps its
    // old value.
    if (ClientFiles::ReadFirstLine(m_state.TypeFile, &kind))
        m_state.DiskType = kind;
    finish(false);
}

void frmTypeTest::showNames()
{
    setWindowTitle(QStringLiteral("Select Pretest Name"));
    frTypeTest->hide();
    fraNames->show();
    // The posttest path has already refreshed the model, so it is loaded here only when empty, as
    // on the SelectPretestOnly path. An empty database then gives an empty list with no message.
    if (m_model->rowCount() == 0)
        RefreshNameDisplay();
    adjustSize();
    CenterForm(this);
}

// Returns the model's row count, or a negative number after showing the model's error. Only a
// success updates PretestCount and the column header's row count.
int frmTypeTest::RefreshNameDisplay()
{
    Status error;
    const int rows = m_model->refresh(&error);
    if (rows < 0) {
        m_state.services.prompter->ask(error.message(), QStringLiteral("Pretest Database"),
                                       Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return rows;
    }
    m_state.PretestCount = rows;
    m_columns->setRowCount(rows);
    return rows;
}

void frmTypeTest::pickName(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    bool found = false;
    // The row's display text goes to LinkPretest. A failure is shown and leaves OK as it was, and
    // so does a row that is not found.
    if (Status status = LinkPretest(m_state, index.data().toString(), &found); !status) {
        m_state.services.prompter->ask(status.message(), QStringLiteral("Pretest Database"),
                                       Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    if (!found)
        return;
    cmdNamesOK->setEnabled(true);
    cmdNamesOK->setFocus(Qt::OtherFocusReason);
    // The help line now tells what OK will do, which depends on whether the pick is for a
    // comparison or a new posttest.
    MsgPanel->setText(
        QString::fromLatin1(m_state.SelectPretestOnly ? kPickedForComparisonHelp : kPickedHelp));
}

void frmTypeTest::namesOk()
{
    m_state.EntryConfirmed = true;
    m_state.PretestChosen = true;
    finish(true);
}

void frmTypeTest::namesCancel()
{
    m_state.EntryConfirmed = false;
    m_state.PretestChosen = false;
    finish(false);
}

// isVisibleTo asks about the frame within this dialog alone, so Esc and the close box pick the
// Cancel of the frame in view.
void frmTypeTest::reject()
{
    if (fraNames->isVisibleTo(this))
        namesCancel();
    else
        cancelType();
}
