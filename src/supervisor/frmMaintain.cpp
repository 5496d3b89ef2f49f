/*
 * Lists the clients of the pretest database under a column header and lets the supervisor delete
 * one or print the list. A click or Enter on a row stores that client's ID in m_state.SelectedSSN
 * and moves the focus to Delete Client, whose confirmation, audit entry and deletion end with the
 * list rebuilt. RefreshNameDisplay rebuilds the model and keeps m_state.PretestCount in step,
 * which decides whether the frame is shown and what the other methods do. Print List records a
 * viewing, writes the list and shows it in frmViewReport. Closing clears m_state.EntryConfirmed.
 */
#include "frmMaintain.h"

#include "clients/Audit.h"
#include "clients/ClientMaintenance.h"
#include "clients/PretestListModel.h"
#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "scoring/frmViewReport.h"
#include "ui/ModalRunner.h"
#include "ui/PretestListColumns.h"
#include "ui/ScreenConventions.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kOpenHelp = QStringLiteral("Use up or down arrow keys or mouse to select client. "
                                         "Select Cancel to quit and return to the main menu.");
const QString kListHelp =
    QStringLiteral("Use up or down arrow keys or mouse to select the client you want to delete.");
// The number of characters taken after the first dash of a row as the client's ID.
constexpr int kSsnWidth = 11;

} // namespace

frmMaintain::frmMaintain(RunState& state, ModalRunner& runner, ReportPrinter& printer,
                         PdfPathChooser choosePdf, QWidget* parent)
    : QDialog(parent), m_state(state), m_runner(runner), m_printer(printer),
      m_choosePdf(std::move(choosePdf))
{
    setObjectName(QStringLiteral("frmMaintain"));
    setWindowTitle(QStringLiteral("Maintain Database"));

    // A monospaced font keeps the row text lined up under the column labels.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);

    fraNames = new QGroupBox(QStringLiteral("Clients in Pretest Database"), this);
    fraNames->setObjectName(QStringLiteral("fraNames"));
    lbNames = new QListView(fraNames);
    lbNames->setObjectName(QStringLiteral("lbNames"));
    lbNames->setFont(mono);
    lbNames->setUniformItemSizes(true);
    lbNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbNames->setSelectionMode(QAbstractItemView::SingleSelection);
    lbNames->setMinimumSize(480, 360);
    SetHelpText(lbNames, kListHelp);
    m_columns = new PretestListColumns(lbNames, fraNames);
    lblIDNumber = m_columns->idLabel();
    lblclientNames = m_columns->nameLabel();
    auto* frameLayout = new QVBoxLayout(fraNames);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(m_columns->header());
    frameLayout->addWidget(lbNames, 1);

    cmdNamesOK = new QPushButton(QStringLiteral("Delete Client"), this);
    cmdNamesOK->setObjectName(QStringLiteral("cmdNamesOK"));
    SetHelpText(cmdNamesOK,
                QStringLiteral("Delete the selected client from the pretest database."));
    cmdPrint = new QPushButton(QStringLiteral("Print List"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    SetHelpText(cmdPrint, QStringLiteral("Print the list of clients in the pretest database."));
    cmdNamesCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdNamesCancel->setObjectName(QStringLiteral("cmdNamesCancel"));
    SetHelpText(cmdNamesCancel, QStringLiteral("Close this window and return to the main menu."));
    auto* buttons = new QHBoxLayout;
    // As on the audit list: no button is an auto default, and the event filter lets Enter press
    // only the focused button.
    for (QPushButton* button : {cmdNamesOK, cmdPrint, cmdNamesCancel}) {
        button->setAutoDefault(false);
        button->setMinimumSize(150, 32);
        button->installEventFilter(this);
        buttons->addWidget(button);
    }

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 30, QMargins(8, 2, 8, 2), true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraNames, 1);
    layout->addLayout(buttons);
    layout->addWidget(MsgPanel);

    connect(cmdNamesOK, &QPushButton::clicked, this, &frmMaintain::deleteClient);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMaintain::printList);
    connect(cmdNamesCancel, &QPushButton::clicked, this, &frmMaintain::reject);
    connect(lbNames, &QListView::clicked, this, &frmMaintain::pickName);
    // Enter on a row picks it just as a click does.
    InstallEnterPicks(lbNames, [this](const QModelIndex& index) { pickName(index); });
    InstallListFocus(lbNames, fraNames, MsgPanel, {cmdNamesCancel});
    SetFrameActive(fraNames, false);

    // The refresh comes first because it sets PretestCount, which decides whether the frame and
    // the opening help are shown.
    RefreshNameDisplay();
    fraNames->setVisible(m_state.PretestCount != 0);
    if (m_state.PretestCount != 0)
        MsgPanel->setText(kOpenHelp);
    resize(620, 560);
}

void frmMaintain::RefreshNameDisplay()
{
    // A fresh model each time: the list shows the table as it now is, the
    // empty table included.
    auto* model = new PretestListModel(m_state.ClientDB, this);
    Status error;
    const int rows = model->refresh(&error);
    QAbstractItemModel* old = lbNames->model();
    lbNames->setModel(model);
    if (old && old != model)
        old->deleteLater();
    m_model = model;
    // The pick is cleared on every refresh, so a deleted client cannot stay selected.
    m_state.SelectedSSN.clear();
    // On a failed read PretestCount and the header's row count keep their earlier values.
    if (rows < 0) {
        showError(error, QStringLiteral("Maintain Database"));
        return;
    }
    m_state.PretestCount = rows;
    m_columns->setRowCount(rows);
}

void frmMaintain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    CenterForm(this);
    // The empty-database notice comes once, on the first show.
    if (m_state.PretestCount == 0)
        m_state.services.prompter->ask(QStringLiteral("Client pretest database is empty."));
}

bool frmMaintain::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    // Only buttons write their help here; the list's help is handled elsewhere.
    if (button && event->type() == QEvent::FocusIn)
        MsgPanel->setText(HelpText(button));
    // A pick sends the focus to "Delete Client", so Enter must press the
    // button there; these buttons are no dialog defaults, which would make
    // Enter in the list press one of them as well. An Enter held down since
    // the pick only repeats onto the button and presses nothing: it would
    // go on to answer the question that guards the deletion.
    if (button && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (button->isEnabled() && !key->isAutoRepeat())
                button->click();
            // Consumed even when disabled or repeating, so Enter never falls through to the
            // dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMaintain::pickName(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString item = index.data().toString();
    // With the dash at position 20, mid(21, 11) takes characters 21 to 31; with no dash, indexOf
    // gives -1 and the first 11 characters are taken.
    const int dash = int(item.indexOf(QLatin1Char('-')));
    m_state.SelectedSSN = item.mid(dash + 1, kSsnWidth);
    // The focus moves so the next Enter presses Delete Client.
    cmdNamesOK->setFocus(Qt::OtherFocusReason);
}

void frmMaintain::deleteClient()
{
    Prompter& prompter = *m_state.services.prompter;
    // With nothing picked it beeps and, if there are rows, sends the focus to the list.
    if (m_state.SelectedSSN.isEmpty()) {
        // Nothing picked yet: the list is where to pick.
        prompter.beep();
        if (m_state.PretestCount != 0)
            lbNames->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (prompter.ask(QStringLiteral("Are you sure you want to delete this client?"),
                     QStringLiteral("Confirm Delete"), Prompter::Buttons::OkCancel,
                     Prompter::Icon::Question) != Prompter::Answer::Ok)
        return;
    // The audit entry names the client and is recorded before deleting; if AuditBefore fails,
    // nothing is deleted.
    AuditEvent deleted =
        AuditAbout(m_state, QStringLiteral("client deleted"), QStringLiteral("pretest row"));
    deleted.clientId = m_state.SelectedSSN.trimmed();
    if (!AuditBefore(m_state, deleted))
        return;
    bool found = false;
    // An error is shown, yet the list is rebuilt either way, which also clears the pick.
    if (Status status = DeletePretestClient(m_state, m_state.SelectedSSN, &found); !status)
        showError(status, QStringLiteral("Confirm Delete"));
    RefreshNameDisplay();
}

void frmMaintain::printList()
{
    const QDate today =
        m_state.services.clock ? m_state.services.clock->today() : QDate::currentDate();
    // subject goes to the viewer unchanged; the copy with the "viewed" action is recorded first,
    // and a failure there stops the list from being written.
    const AuditEvent subject =
        AuditAbout(m_state, QStringLiteral("pretest list"),
                   QStringLiteral("%1 pretest rows").arg(m_state.PretestCount));
    AuditEvent viewed = subject;
    viewed.action = QStringLiteral("pretest list viewed");
    if (!AuditBefore(m_state, viewed))
        return;
    MouseWait();
    // The date is written month first, as MM/dd/yyyy.
    const Status status = WriteClientList(m_state, today.toString(QStringLiteral("MM/dd/yyyy")));
    MouseDefault();
    if (!status) {
        showError(status, QStringLiteral("Print List"));
        return;
    }
    frmViewReport viewer(m_state, m_printer, m_choosePdf, this);
    viewer.setPdfName(QStringLiteral("Pretest database list.pdf"));
    viewer.setAuditSubject(subject);
    // The viewer runs modally through the runner; this method returns when it closes.
    m_runner.run(viewer);
}

void frmMaintain::showError(const Status& status, const QString& title)
{
    m_state.services.prompter->ask(status.message(), title, Prompter::Buttons::Ok,
                                   Prompter::Icon::Exclamation);
}

void frmMaintain::reject()
{
    // Cancel, Esc and the close box all reach reject, so each clears EntryConfirmed before
    // closing.
    m_state.EntryConfirmed = false;
    QDialog::reject();
}
