/*
 * Lists the audit trail through an AuditTrailModel bound to m_state.Trail, newest first, narrowed
 * by the filter held in m_filter. applyFilter turns the three fields into that filter and
 * refreshList re-reads the model with it. verifyTrail checks the whole trail and keeps the newest
 * entry's text in m_newest, which the printout and the export message quote. Print, export and
 * removal each record an audit event with AuditBefore and do nothing if that fails, record the
 * result with AuditOutcome, then refresh the list so their own entries appear. The CSV path comes
 * from m_chooseCsv, which starts as ChooseCsvPath and can be replaced through setCsvPathChooser.
 */
#include "frmAuditTrail.h"

#include "clients/Audit.h"
#include "clients/AuditTrailModel.h"
#include "clients/AuditTrailOutput.h"
#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmMyInputBox.h"
#include "scoring/ReportPrinter.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Dialog titles for messages; kDayFormat is added to help lines and error messages, so the
// accepted day forms read the same everywhere.
const QString kTitle = QStringLiteral("Audit Trail");
const QString kExportTitle = QStringLiteral("Export to CSV");
const QString kRemoveTitle = QStringLiteral("Remove Old Entries");
const QString kDayFormat = QStringLiteral("Type the day as yyyy-mm-dd or mm/dd/yyyy.");

// Paths shown in messages and written into audit details use the platform's separators.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

frmAuditTrail::frmAuditTrail(RunState& state, ModalRunner& runner, ReportPrinter& printer,
                             QWidget* parent)
    : QDialog(parent), m_state(state), m_runner(runner), m_printer(printer),
      m_chooseCsv(&frmAuditTrail::ChooseCsvPath)
{
    setObjectName(QStringLiteral("frmAuditTrail"));
    setWindowTitle(kTitle);

    fraFilter = new QGroupBox(QStringLiteral("Show the Entries of"), this);
    fraFilter->setObjectName(QStringLiteral("fraFilter"));
    // Each filter field gets a length limit, help text, select-all on focus and this dialog's
    // event filter, so eventFilter sees its FocusIn (help line) and its Enter (applyFilter).
    const auto field = [this](const char* name, int length, const QString& help) {
        auto* edit = new QLineEdit(fraFilter);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(length);
        SetHelpText(edit, help);
        InstallSelectAllOnFocus(edit);
        edit->installEventFilter(this);
        return edit;
    };
    txtClientId = field("txtClientId", 11,
                        QStringLiteral("The client's ID number; leave it empty for every client. "
                                       "Enter shows the entries."));
    txtFrom = field("txtFrom", 10,
                    QStringLiteral("The first day to show; leave it empty to start at the first "
                                   "entry. ") +
                        kDayFormat);
    txtTo = field("txtTo", 10,
                  QStringLiteral("The last day to show; leave it empty to go on to the newest "
                                 "entry. ") +
                      kDayFormat);
    // Both day fields show the ISO form as a hint while empty.
    for (QLineEdit* day : {txtFrom, txtTo})
        day->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    // Show sits inside the filter frame; the button loop below gives it the same Enter handling
    // but leaves it out of the bottom row.
    cmdFilter = new QPushButton(QStringLiteral("&Show"), fraFilter);
    cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
    SetHelpText(cmdFilter, QStringLiteral("Show the entries of this client and these days."));
    auto* filterLayout = new QHBoxLayout;
    filterLayout->addWidget(new QLabel(QStringLiteral("Client ID:"), fraFilter));
    filterLayout->addWidget(txtClientId);
    filterLayout->addWidget(new QLabel(QStringLiteral("From:"), fraFilter));
    filterLayout->addWidget(txtFrom);
    filterLayout->addWidget(new QLabel(QStringLiteral("To:"), fraFilter));
    filterLayout->addWidget(txtTo);
    filterLayout->addWidget(cmdFilter);
    filterLayout->addStretch(1);
    // What a filter by client cannot show, said where the filter is.
    auto* lblNote = new QLabel(
        QStringLiteral("An export of the pretest table, a program outcome summary and Delete "
                       "Names concern every client and name none: a filter by client ID does "
                       "not show them. Entry numbers may skip after a server restart; entries "
                       "removed are found by the check below, not by the numbers."),
        fraFilter);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    auto* filterBox = new QVBoxLayout(fraFilter);
    filterBox->addLayout(filterLayout);
    filterBox->addWidget(lblNote);

    fraEntries = new QGroupBox(QStringLiteral("Entries, Newest First"), this);
    fraEntries->setObjectName(QStringLiteral("fraEntries"));
    grdEntries = new QTableView(fraEntries);
    grdEntries->setObjectName(QStringLiteral("grdEntries"));
    // Read-only, one whole row selected at a time, since a row is one entry.
    grdEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEntries->setWordWrap(false);
    // Tab leaves the list for the buttons, as on every other list; a table
    // would otherwise keep it to walk its cells, and the keyboard could not
    // reach Print List.
    grdEntries->setTabKeyNavigation(false);
    grdEntries->horizontalHeader()->setStretchLastSection(true);
    grdEntries->setMinimumSize(880, 360);
    SetHelpText(grdEntries, QStringLiteral("Use the arrow keys, Page Up and Page Down or the mouse "
                                           "to go through the entries."));
    // The model reads m_state.Trail; it holds nothing until refreshList calls refresh with a
    // filter.
    m_model = new AuditTrailModel(m_state.Trail, this);
    grdEntries->setModel(m_model);
    // Below the frame, on the form's own ground: the frame turns blue when
    // the list is left, and black words on it could not be read.
    lblEntries = new QLabel(this);
    lblEntries->setObjectName(QStringLiteral("lblEntries"));
    lblVerify = new QLabel(this);
    lblVerify->setObjectName(QStringLiteral("lblVerify"));
    lblVerify->setWordWrap(true);
    // The newest entry's place and hash in full: written down, or on the
    // printed list, they let a later check find entries cut from the end.
    lblNewest = new QLabel(this);
    lblNewest->setObjectName(QStringLiteral("lblNewest"));
    lblNewest->setWordWrap(true);
    lblNewest->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* entriesLayout = new QVBoxLayout(fraEntries);
    entriesLayout->addWidget(grdEntries, 1);

    // Buttons get their caption and help text here; Enter handling and the bottom row are set in
    // the loop below.
    const auto button = [this](const char* name, const QString& caption, const QString& help) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        SetHelpText(b, help);
        return b;
    };
    cmdPrint = button("cmdPrint", QStringLiteral("Print List"),
                      QStringLiteral("Print the entries listed."));
    cmdExportCsv = button("cmdExportCsv", QStringLiteral("Export to CSV"),
                          QStringLiteral("Write the entries listed to a CSV file."));
    cmdRemoveOld = button("cmdRemoveOld", QStringLiteral("Remove old entries…"),
                          QStringLiteral("Export the entries recorded before a day, then remove "
                                         "them from the trail."));
    cmdCancel = button("cmdCancel", QStringLiteral("Close"),
                       QStringLiteral("Close this window and return to Supervisor Options."));
    auto* buttons = new QHBoxLayout;
    // No button is an auto default, so Enter in a field or the list never presses one; the event
    // filter makes Enter press only the focused button.
    for (QPushButton* b : {cmdPrint, cmdExportCsv, cmdRemoveOld, cmdCancel, cmdFilter}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        if (b != cmdFilter) {
            b->setMinimumSize(150, 32);
            buttons->addWidget(b);
        }
    }

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 30, QMargins(8, 2, 8, 2), true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraFilter);
    layout->addWidget(fraEntries, 1);
    layout->addWidget(lblEntries);
    layout->addWidget(lblVerify);
    layout->addWidget(lblNewest);
    layout->addLayout(buttons);
    layout->addWidget(MsgPanel);

    connect(cmdFilter, &QPushButton::clicked, this, &frmAuditTrail::applyFilter);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAuditTrail::printList);
    connect(cmdExportCsv, &QPushButton::clicked, this, &frmAuditTrail::exportCsv);
    connect(cmdRemoveOld, &QPushButton::clicked, this, &frmAuditTrail::removeOldEntries);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAuditTrail::reject);
    InstallListFocus(grdEntries, fraEntries, MsgPanel, {cmdCancel});
    // Also filtered so Home and End can be turned into row moves and the list's help reaches
    // MsgPanel.
    grdEntries->installEventFilter(this);

    // The list first, then the check, which fills m_newest for later prints and exports.
    refreshList();
    verifyTrail();
    resize(960, 640);
}

QString frmAuditTrail::ChooseCsvPath(QWidget* parent)
{
    // Offers AuditTrail.csv in the home directory; the dialog returns an empty string when
    // cancelled, which callers take as "do nothing".
    return QFileDialog::getSaveFileName(parent, kExportTitle,
                                        QDir::home().filePath(QStringLiteral("AuditTrail.csv")),
                                        QStringLiteral("CSV files (*.csv)"));
}

void frmAuditTrail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centered on the first show only, so showing it again later does not move a window the user
    // has placed.
    if (m_shown)
        return;
    m_shown = true;
    CenterForm(this);
}

bool frmAuditTrail::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets with help text replace the help line; others leave the last text in place.
    if (widget && event->type() == QEvent::FocusIn && !HelpText(widget).isEmpty())
        MsgPanel->setText(HelpText(widget));
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A row is a whole entry: Home and End go to the first and the last one,
    // as on the maintenance list, not along the row.
    if (watched == grdEntries && key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
        // In a QTableView, Ctrl+Home and Ctrl+End go to the first and last row, so the plain key
        // is resent with Control.
        QKeyEvent toRow(QEvent::KeyPress, key->key(), Qt::ControlModifier);
        QCoreApplication::sendEvent(grdEntries, &toRow);
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // As on the maintenance list: Enter presses the button it is on, and an
    // Enter held down presses nothing (it would go on to answer the
    // question a button asks). In a filter field it shows the entries.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        // Enter is consumed even on a disabled button or when repeating, so it never reaches the
        // dialog.
        if (button->isEnabled() && !key->isAutoRepeat())
            button->click();
        return true;
    }
    if (qobject_cast<QLineEdit*>(watched)) {
        if (!key->isAutoRepeat())
            applyFilter();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAuditTrail::applyFilter()
{
    AuditTrail::Filter filter;
    filter.clientId = txtClientId->text().trimmed();
    // Both days are parsed before m_filter changes; an unreadable To day discards the From day
    // just parsed and keeps the old filter and list.
    for (QLineEdit* field : {txtFrom, txtTo}) {
        bool ok = false;
        const QDate day = ParseAuditDate(field->text(), &ok);
        if (!ok) {
            // The field's own text is quoted back, followed by the accepted day forms.
            m_state.services.prompter->ask(
                QStringLiteral("\"%1\" is not a day.\r").arg(field->text().trimmed()) + kDayFormat,
                kTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        (field == txtFrom ? filter.from : filter.to) = day;
    }
    m_filter = filter;
    refreshList();
}

void frmAuditTrail::refreshList()
{
    Status error;
    MouseWait();
    // refresh returns the number of matching entries, or a negative number with error filled when
    // the trail cannot be read.
    const int total = m_model->refresh(m_filter, &error);
    MouseDefault();
    if (total < 0) {
        lblEntries->setText(QStringLiteral("The trail could not be read."));
        showError(error, kTitle);
        return;
    }
    // The two-string arg fills %2 and %3: 1 gives "1 entry (…)." and 12 gives "12 entries (…).",
    // the parenthesis holding AuditFilterText.
    lblEntries->setText(QStringLiteral("%1 %2 (%3).")
                            .arg(total)
                            .arg(total == 1 ? QStringLiteral("entry") : QStringLiteral("entries"),
                                 AuditFilterText(m_filter)));
    // Columns are first sized to their contents, then cut back if they crowd Detail.
    grdEntries->resizeColumnsToContents();
    fitColumns();
}

void frmAuditTrail::fitColumns()
{
    // Long disk paths and host names would push Detail, which tells most,
    // off a normal window: the columns before it share at most three fifths
    // of the list's width, each cut in proportion (its whole text is in
    // its tooltip), and Detail takes the rest.
    const int width = qMax(grdEntries->viewport()->width(), grdEntries->minimumWidth());
    // Example: width 880 gives room 528; if the columns before Detail total 800, each is scaled by
    // 528/800, so a 300-pixel column becomes 198.
    const int room = width * 3 / 5;
    int used = 0;
    for (int c = 0; c < AuditTrailModel::Detail; ++c)
        used += grdEntries->columnWidth(c);
    // Columns that already fit keep their content widths.
    if (used <= room)
        return;
    for (int c = 0; c < AuditTrailModel::Detail; ++c)
        grdEntries->setColumnWidth(c, qMax(40, grdEntries->columnWidth(c) * room / used));
}

void frmAuditTrail::verifyTrail()
{
    AuditTrail::Check check;
    MouseWait();
    const Status status = m_state.Trail.verify(&check);
    MouseDefault();
    // Cleared before the check, so a failed check leaves no newest-entry text for the printout or
    // the export message.
    m_newest.clear();
    lblNewest->clear();
    if (!status) {
        lblVerify->setText(QStringLiteral("The trail could not be checked."));
        showError(status, kTitle);
        return;
    }
    lblVerify->setText(AuditCheckText(check));
    m_newest = AuditNewestText(check);
    lblNewest->setText(m_newest);
}

QDate frmAuditTrail::today() const
{
    // The clock service decides "today" when one is set; otherwise the system date is used.
    return m_state.services.clock ? m_state.services.clock->today() : QDate::currentDate();
}

void frmAuditTrail::printList()
{
    // The entries come from ReadAuditEntries with the current filter, not from the model's rows.
    QVector<AuditEntry> entries;
    MouseWait();
    Status status = ReadAuditEntries(m_state.Trail, m_filter, &entries);
    MouseDefault();
    if (!status) {
        showError(status, QStringLiteral("Print List"));
        return;
    }
    const QString listed = AuditFilterText(m_filter);
    // Recorded before printing; when AuditBefore fails, nothing is printed.
    const AuditEvent printed =
        AuditAbout(m_state, QStringLiteral("audit trail printed"),
                   QStringLiteral("%1 entries; %2").arg(entries.size()).arg(listed));
    if (!AuditBefore(m_state, printed))
        return;
    // The printout's footer gives the count and filter, followed by the newest entry's text from
    // the last check.
    const QString text = AuditTrailPrintout(
        entries, today().toString(QStringLiteral("MM/dd/yyyy")),
        QStringLiteral("Entries listed: %1 (%2). %3").arg(entries.size()).arg(listed, m_newest));
    MouseWait();
    status = m_printer.PrintReports({text});
    MouseDefault();
    // The outcome is recorded whether or not printing worked, with the printer's last outcome or
    // the failure message.
    AuditOutcome(m_state, printed,
                 status ? m_printer.LastOutcome().text()
                        : QStringLiteral("not printed: ") + status.message());
    if (!status)
        showError(status, QStringLiteral("Print List"));
    // Refreshed so the print's own audit entries appear in the list.
    refreshList();
}

bool frmAuditTrail::exportEntries(const AuditTrail::Filter& filter, const QString& path, int* rows)
{
    *rows = 0;
    QVector<AuditEntry> newest;
    int total = 0;
    // A limit of 1 reads only the newest matching entry, while total gets the full count of
    // matches.
    if (Status status = m_state.Trail.read(filter, 1, &newest, &total); !status) {
        showError(status, kExportTitle);
        return false;
    }
    if (total == 0) {
        m_state.services.prompter->ask(QStringLiteral("No entries are listed: nothing was "
                                                      "exported."),
                                       kExportTitle, Prompter::Buttons::Ok,
                                       Prompter::Icon::Information);
        return false;
    }
    // Up to the newest entry counted: the export's own entry, and any
    // recorded meanwhile, stay out of the file, so it holds what its entry
    // says.
    AuditTrail::Filter now = filter;
    // Example: if the newest match is seq 500, the export stops at 500 even though the "audit
    // trail exported" entry recorded next takes a later number.
    now.throughSeq = newest.first().seq;
    // The detail gives the count seen before writing; the outcome below gives the rows actually
    // written.
    const AuditEvent exported = AuditAbout(m_state, QStringLiteral("audit trail exported"),
                                           QStringLiteral("file %1; %2 rows; %3")
                                               .arg(native(path))
                                               .arg(total)
                                               .arg(AuditFilterText(filter)));
    if (!AuditBefore(m_state, exported))
        return false;
    MouseWait();
    const Status status = ExportAuditTrail(m_state.Trail, now, path, rows);
    MouseDefault();
    // The outcome is recorded on failure too, so the trail shows an export that was tried and not
    // written.
    AuditOutcome(m_state, exported,
                 status ? QStringLiteral("written to %1, %2 rows").arg(native(path)).arg(*rows)
                        : QStringLiteral("not written: ") + status.message());
    if (!status) {
        showError(status, kExportTitle);
        return false;
    }
    return true;
}

void frmAuditTrail::exportCsv()
{
    const QString path = m_chooseCsv(this);
    // A cancelled choice records nothing.
    if (path.isEmpty())
        return;
    int rows = 0;
    const bool written = exportEntries(m_filter, path, &rows);
    // Refreshed whether or not the file was written, since the export's audit entries may exist
    // either way.
    refreshList();
    if (written)
        m_state.services.prompter->ask(
            QStringLiteral("%1 entries of the audit trail were written to\r%2\r%3")
                .arg(rows)
                .arg(native(path), m_newest),
            kExportTitle, Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void frmAuditTrail::removeOldEntries()
{
    frmMyInputBox prompt(*m_state.services.prompter, this);
    // Ten characters: the length of either day form.
    prompt.setInputLength(10);
    prompt.setHelpMessage(QStringLiteral("Remove the entries recorded before which day?  ") +
                          kDayFormat);
    prompt.setWindowTitle(kRemoveTitle);
    m_runner.run(prompt);
    if (prompt.Cancelled() || prompt.InputValue().isEmpty())
        return;
    Prompter& prompter = *m_state.services.prompter;
    bool ok = false;
    const QDate day = ParseAuditDate(prompt.InputValue(), &ok);
    // A day after today is refused; today itself is allowed and takes every entry recorded before
    // it.
    if (!ok || !day.isValid() || day > today()) {
        prompter.ask(QStringLiteral("\"%1\" is not a day up to today.\r")
                             .arg(prompt.InputValue().trimmed()) +
                         kDayFormat,
                     kRemoveTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    const QString dayText = day.toString(Qt::ISODate);
    AuditTrail::Filter older;
    // "Before the day" is read as dated up to the day before.
    older.to = day.addDays(-1);
    QVector<AuditEntry> newest;
    int count = 0;
    // Only the newest entry before the day is read, for its seq; count gets how many there are.
    Status status = m_state.Trail.read(older, 1, &newest, &count);
    if (status && count > 0) {
        // What the removal takes: every entry up to the last one recorded
        // before the day, whatever the clock of the workstation that
        // recorded it said.
        older = {};
        older.throughSeq = newest.first().seq;
        QVector<AuditEntry> none;
        // A limit of 0 only counts: every entry with seq up to that one, including one stamped
        // after the day by another workstation's clock, so this count can exceed the first.
        status = m_state.Trail.read(older, 0, &none, &count);
    }
    // The status comes from whichever read ran last.
    if (!status) {
        showError(status, kRemoveTitle);
        return;
    }
    if (count == 0) {
        prompter.ask(
            QStringLiteral("No entry of the audit trail was recorded before %1.").arg(dayText),
            kRemoveTitle, Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    // The entries are exported here, exactly those that go, rather than
    // asking whether an export was made earlier: an earlier export may have
    // been filtered, or made before the entries of the last days were
    // added, and would prove nothing about these. Nothing is removed unless
    // this export was written.
    if (prompter.ask(QStringLiteral("The %1 entries recorded before %2 are first exported to a "
                                    "CSV file of your choice, then removed from the audit "
                                    "trail. The trail keeps an entry that says so.\rContinue?")
                         .arg(count)
                         .arg(dayText),
                     kRemoveTitle, Prompter::Buttons::OkCancel,
                     Prompter::Icon::Question) != Prompter::Answer::Ok)
        return;
    // Cancelling the path here leaves the trail untouched and records nothing.
    const QString path = m_chooseCsv(this);
    if (path.isEmpty())
        return;
    int exported = 0;
    // The export uses the same throughSeq bound, so the file holds the entries the removal takes;
    // if it fails, the list is refreshed to show its audit entries and nothing is removed.
    if (!exportEntries(older, path, &exported)) {
        refreshList();
        return;
    }
    int removed = 0;
    MouseWait();
    // The removal is bounded by both the day and the seq found above; the disk field comes from an
    // AuditAbout event built with no action.
    status = m_state.Trail.removeBefore(day, &removed, older.throughSeq,
                                        AuditAbout(m_state, QString()).disk);
    MouseDefault();
    // Refreshed and checked again before the status is looked at, since the trail may have changed
    // even when removal reports a failure.
    refreshList();
    verifyTrail();
    if (!status) {
        showError(status, kRemoveTitle);
        return;
    }
    prompter.ask(QStringLiteral("%1 entries recorded before %2 were removed from the audit "
                                "trail. They are in\r%3")
                     .arg(removed)
                     .arg(dayText, native(path)),
                 kRemoveTitle, Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void frmAuditTrail::showError(const Status& status, const QString& title)
{
    // Every failure is shown the same way: the status message under the caller's title, with an
    // exclamation icon.
    m_state.services.prompter->ask(status.message(), title, Prompter::Buttons::Ok,
                                   Prompter::Icon::Exclamation);
}
