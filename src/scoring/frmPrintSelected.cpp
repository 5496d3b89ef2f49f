/*
 * Dialog in which the supervisor picks clients from a numbered list and has all their reports
 * audited, written and printed as one batch. The constructor fills the list from the run state's
 * client slots and builds three menu buttons, whose clicks go to menuChoiceClicked. printSelected
 * turns the selected rows into slot numbers and runs AuditReportBatch, WriteReportBatch and
 * PrintReportBatch in that order, each only after the one before has succeeded. The dialog closes
 * by accept after a print attempt and by reject when the user returns to the menu.
 */
#include "frmPrintSelected.h"

#include "ReportOutput.h"
#include "ReportPrinter.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "ui/ScreenConventions.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index of the last menu choice. kCaptions and kHelp hold one entry for each index from 0 to this
// value, and the class's button arrays have the same three slots.
constexpr int kLastChoice = 2;
const char* const kCaptions[] = {"Print Selected", "Select All", "Return to Main Menu"};
const char* const kHelp[] = {"Write and print the reports of the selected clients.",
                             "Select every client in the list.",
                             "Close this window without printing and return to the Main Menu."};

// A caption in double quotes, for naming a button inside the instructions.
QString quoted(int index)
{
    return QLatin1Char('"') + QString::fromLatin1(kCaptions[index]) + QLatin1Char('"');
}

} // namespace

QStringList frmPrintSelected::Instructions()
{
    // The button names come from kCaptions by index, so a renamed caption is renamed in the
    // instructions too.
    return {QStringLiteral("- Select the client names of the "),
            QStringLiteral("  reports you want to print by "),
            QStringLiteral("  clicking on them."),
            QStringLiteral("- Use the scroll bar to view more"),
            QStringLiteral("  names."),
            QStringLiteral("- If some of the names you have"),
            QStringLiteral("  selected scroll up or down out"),
            QStringLiteral("  of view, they are still selected "),
            QStringLiteral("  and will print."),
            QStringLiteral("- Click the ") + quoted(1) + QStringLiteral(" button to "),
            QStringLiteral("  select all the names in the list."),
            QStringLiteral("- Click the ") + quoted(0) + QStringLiteral(" button "),
            QStringLiteral("  to print all the reports you have "),
            QStringLiteral("  selected."),
            QStringLiteral("- Click the ") + quoted(2),
            QStringLiteral("  button to cancel selections and "),
            QStringLiteral("  return to the Main Menu.")};
}

frmPrintSelected::frmPrintSelected(RunState& state, ReportOptions& options, ReportPrinter& printer,
                                   QWidget* parent)
    : QDialog(parent), m_state(state), m_options(options), m_printer(printer)
{
    setObjectName(QStringLiteral("frmPrintSelected"));
    setWindowTitle(QStringLiteral("Print Selected Reports"));

    fraClient = new QGroupBox(QStringLiteral("Client List"), this);
    fraClient->setObjectName(QStringLiteral("fraClient"));
    lbNameDisplay = new QListWidget(fraClient);
    lbNameDisplay->setObjectName(QStringLiteral("lbNameDisplay"));
    // MultiSelection makes each click toggle a row without clearing the others, which the
    // instructions rely on.
    lbNameDisplay->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont listFont(QStringLiteral("Liberation Mono"));
    listFont.setStyleHint(QFont::Monospace);
    listFont.setPointSize(11);
    lbNameDisplay->setFont(listFont);
    lbNameDisplay->setMinimumSize(320, 380);
    SetHelpText(lbNameDisplay,
                QStringLiteral("Use up or down arrow keys or mouse to select client."));
    auto* listLayout = new QVBoxLayout(fraClient);
    listLayout->addWidget(lbNameDisplay);
    // Clients are held from slot 1 to ClientCount. Each row reads "3-Name" for slot 3, so row i
    // stands for slot i + 1.
    for (int i = 1; i <= m_state.ClientCount; ++i)
        lbNameDisplay->addItem(QString::number(i) + QLatin1Char('-') +
                               m_state.Clients[i].Name.str());

    txtInstructions = new QPlainTextEdit(this);
    txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    txtInstructions->setReadOnly(true);
    txtInstructions->setFocusPolicy(Qt::NoFocus);
    txtInstructions->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInstructions->setPlainText(Instructions().join(QLatin1Char('\n')));
    txtInstructions->setMinimumWidth(320);

    auto* buttons = new QVBoxLayout;
    for (int i = 0; i <= kLastChoice; ++i) {
        // MakeMenuChoice places the button in a panel of its own, and the panel, not the button,
        // goes into the layout.
        QPushButton* button = MakeMenuChoice(this, i, QString::fromLatin1(kCaptions[i]));
        QWidget* panel = button->parentWidget();
        SetHelpText(button, QString::fromLatin1(kHelp[i]));
        connect(button, &QPushButton::clicked, this, [this, i] { menuChoiceClicked(i); });
        cmdMenuChoice[i] = button;
        sspMenuChoice[i] = panel;
        buttons->addWidget(panel, 0, Qt::AlignHCenter);
    }
    buttons->addStretch(1);

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 30, QMargins(8, 2, 8, 2), false);

    auto* right = new QVBoxLayout;
    right->addWidget(txtInstructions, 1);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(fraClient, 1);
    body->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(MsgPanel);

    // Tab moves from the list through the buttons in their menu order.
    QWidget::setTabOrder(lbNameDisplay, cmdMenuChoice[0]);
    for (int i = 0; i < kLastChoice; ++i)
        QWidget::setTabOrder(cmdMenuChoice[i], cmdMenuChoice[i + 1]);
    InstallMenuButtons(this, kLastChoice, MsgPanel);
    InstallListFocus(lbNameDisplay, fraClient, MsgPanel, {cmdMenuChoice[0]});
    ResetMenuHighlight(this, kLastChoice);
    SetFrameActive(fraClient, false);
    resize(700, 520);
}

void frmPrintSelected::menuChoiceClicked(int index)
{
    switch (index) {
    case 0:
        printSelected();
        break;
    case 1:
        lbNameDisplay->selectAll();
        break;
    default:
        reject();
        break;
    }
}

void frmPrintSelected::printSelected()
{
    QVector<int> clientSlots;
    for (int i = 0; i < lbNameDisplay->count(); ++i) {
        if (lbNameDisplay->item(i)->isSelected())
            clientSlots.append(i + 1);
    }
    // With nothing selected, the dialog closes without writing or printing anything.
    if (clientSlots.isEmpty()) {
        accept();
        return;
    }

    MouseWait();
    QStringList copies;
    int failedSlot = 0;
    Status status = AuditReportBatch(m_state, m_options, clientSlots);
    // The outcome is audited only when the batch was recorded before the work started.
    const bool recorded = status.ok();
    if (status)
        status = WriteReportBatch(m_state, m_options, clientSlots, &copies, &failedSlot);
    // Nothing is printed unless every report was written: a partial batch
    // would be printed again in full once the fault is mended.
    if (status)
        status = PrintReportBatch(m_state, copies, m_printer);
    MouseDefault();
    // The printer's own outcome text is used on success, else the failure message, so the audit
    // trail tells what happened.
    if (recorded)
        AuditReportBatchOutcome(m_state, clientSlots,
                                status ? m_printer.LastOutcome().text()
                                       : QStringLiteral("not printed: ") + status.message());
    if (!status) {
        QString text = status.message();
        // failedSlot is set only when a report could not be written. The message then names that
        // client ahead of the underlying error.
        if (failedSlot > 0)
            text = QStringLiteral("The report of client %1 could not be written; nothing was "
                                  "printed.\r")
                       .arg(failedSlot) +
                   text;
        m_state.services.prompter->ask(text, QStringLiteral("Print Report"), Prompter::Buttons::Ok,
                                       Prompter::Icon::Exclamation);
    }
    // The dialog closes after the attempt, whether or not it succeeded.
    accept();
}
