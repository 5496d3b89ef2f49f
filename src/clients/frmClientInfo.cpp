/*
 * Shows and checks a client's identifying and demographic information in a dialog of seven fields:
 * three editable lists and four line edits, indexed by InfoField and held in m_fields. The
 * constructor builds the controls, then leaves a new pretest screen blank or fills it through
 * RecordToScreen, which also sets the EditTracker baseline in m_edits. An event filter on every
 * field drives the flow. Enter or Tab runs the OnEnter check and moves focus on. Losing focus runs
 * OnLeave, then CheckFieldEdit, which checks a new client's ID or counts an edit and locks the
 * fields at the limit.
 */
#include "frmClientInfo.h"

#include "ClientRecord.h"
#include "ClientStore.h"
#include "ui/ScreenConventions.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace ClientInfoRules;

namespace {

// Index of the last menu button: the buttons are 0 ("Information OK") and 1 ("Cancel Input"), so
// loops over them run up to and including this value.
constexpr int kLastChoice = 1;

// This table and the four after it are indexed by the integer value of InfoField, so their entries
// must stay in the order of kNames: Name, SSN, Age, Gender, Race, Marital, Education.
const char* const kLabels[] = {"Name:",
                               "ID Number:",
                               "Age:",
                               "Sex:",
                               "Ethnicity (Race):",
                               "Marital Status:",
                               "Education (highest grade completed):"};
const char* const kNames[] = {"txtName", "txtSSN",     "txtAge",      "cmbGender",
                              "cmbRace", "cmbMarital", "txtEducation"};
const char* const kHelp[] = {
    "Type client's name (up to 25 characters) or N for Not Available, then press Enter.",
    "Type ID number up to 11 characters, then press Enter.",
    "Type age in years or N for Not Available, then press Enter.",
    "Use up or down arrow keys to select sex or N/A for Not Available, then press Enter.",
    "Use up or down arrow keys to select ethnicity/race or N/A for Not Available, then press "
    "Enter.",
    "Use up or down arrow keys to select marital status or N/A for Not Available, then press "
    "Enter.",
    "Enter years of education or N for Not Available, then press Enter."};
const char* const kProblem[] = {
    "Enter client's name. Press Enter to continue.",
    "Enter a unique ID number for this client. Can be up to 11 characters. Press Enter to "
    "continue.",
    "Enter age of client in number of years. Press Enter to continue.",
    "Press down arrow to select sex or N/A for Not Available. Press Enter to continue.",
    "Press down arrow to select ethnicity. Press Enter to continue.",
    "Press down arrow to select marital status. Press Enter to continue.",
    "Enter education level of client in number of years. Press Enter to continue."};
// Used only for the line edits; the list fields' zeros are never applied, because combo boxes get
// no setMaxLength.
const int kMaxLength[] = {25, 11, 2, 0, 0, 0, 2};

// Gender, Race and Marital are shown as editable combo boxes; every other field is a QLineEdit,
// which is how list() and text() pick their cast.
bool isList(InfoField field)
{
    return field == InfoField::Gender || field == InfoField::Race || field == InfoField::Marital;
}

// Return, Enter and Tab all mean "done with this field": the event filter eats them and moves
// focus itself, so Qt's own tab order is not used from a field.
bool isEnterOrTab(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
}

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// The text a line edit would hold after typing text at its cursor.
QString textAfterTyping(const QLineEdit* edit, const QString& typed)
{
    QString text = edit->text();
    // A selection is replaced, not added to: with "abc" and "b" selected, typing "x" gives "axc";
    // without a selection and the cursor at 1 it gives "axbc".
    if (edit->hasSelectedText())
        return text.replace(edit->selectionStart(), edit->selectedText().size(), typed);
    return text.insert(edit->cursorPosition(), typed);
}

} // namespace

frmClientInfo::frmClientInfo(RunState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmClientInfo"));
    setWindowTitle(QStringLiteral("Client Information"));
    // The controls must exist before RecordToScreen and updateOkHelp touch them.
    buildControls();

    // The same test as isNewPretest; a new pretest client starts blank, so the tracker's baseline
    // is the empty screen with no edits counted.
    const bool newPretest =
        m_state.DiskType.trimmed() == QLatin1String("pretest") && !m_state.EditingClient;
    if (newPretest) {
        m_state.NameDeletedFlag = false;
        m_edits = EditTracker(0, screenValues());
    } else {
        // Fills the fields and sets m_edits itself, from the stored edit count when editing.
        RecordToScreen();
    }
    // Runs after m_edits is set, because the OK help depends on its edit count.
    updateOkHelp();
    adjustSize();
    CenterForm(this);
}

void frmClientInfo::buildControls()
{
    frClient = new QGroupBox(this);
    frClient->setObjectName(QStringLiteral("frClient"));
    auto* grid = new QGridLayout(frClient);
    grid->setContentsMargins(16, 20, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    const QFontMetrics metrics(font());
    for (int i = 0; i < InfoFieldCount; ++i) {
        const auto field = InfoField(i);
        auto* label = new QLabel(QString::fromLatin1(kLabels[i]), frClient);
        label->setObjectName(QStringLiteral("lblInfo%1").arg(i));
        // Room for the bold caption, so the label does not shift when it turns bold.
        QFont bold = label->font();
        bold.setBold(true);
        // The 4 pixels of slack keep the bold caption from being cut.
        label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(label->text()) + 4);
        lblInfo[i] = label;
        grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignVCenter);

        QWidget* control = nullptr;
        if (isList(field)) {
            auto* combo = new QComboBox(frClient);
            // Editable so that codes can be typed; NoInsert keeps typed text from ever becoming a
            // new list item.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Typed text is matched by the list's own codes, not completed.
            combo->setCompleter(nullptr);
            combo->addItems(ListItems(field));
            // No item starts selected, so an untouched list has empty text and Enter on it reports
            // a problem.
            combo->setCurrentIndex(-1);
            combo->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Native American")) +
                                   60);
            // Every change of the typed text, including changes made in code, tries to snap it to
            // a list item.
            connect(combo, &QComboBox::editTextChanged, this,
                    [this, field] { matchListText(field); });
            control = combo;
            grid->addWidget(combo, i, 1, Qt::AlignLeft);
        } else {
            auto* edit = new QLineEdit(frClient);
            edit->setMaxLength(kMaxLength[i]);
            // Width in 'W' advances, scaled by three quarters, plus 16 pixels: with a 'W' advance
            // of 10, Name gets 10 * 27 * 3 / 4 + 16 = 218 pixels.
            const int chars = field == InfoField::Name ? 27 : field == InfoField::SSN ? 13 : 4;
            edit->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('W')) * chars * 3 / 4 + 16);
            // Only digits, n, N and spaces can reach the education text; the event filter also
            // beeps at keys that EducationKeyAccepted refuses.
            if (field == InfoField::Education)
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9nN ]*")), edit));
            InstallSelectAllOnFocus(edit);
            // Fires for text set in code as well as typed text, so every new value passes through
            // textEdited and its storable check.
            connect(edit, &QLineEdit::textChanged, this,
                    [this, field, edit](const QString& text) { textEdited(field, edit, text); });
            control = edit;
            grid->addWidget(edit, i, 1, Qt::AlignLeft);
        }
        control->setObjectName(QString::fromLatin1(kNames[i]));
        SetHelpText(control, QString::fromLatin1(kHelp[i]));
        // All key and focus handling for the fields happens in eventFilter, not in subclassed
        // widgets.
        control->installEventFilter(this);
        label->setBuddy(control);
        // m_fields is the single list of controls in InfoField order; the named pointers below are
        // read out of it.
        m_fields[i] = control;
    }
    grid->setColumnStretch(2, 1);
    // A qobject_cast of the wrong kind of control would give a null pointer, so these lines rely
    // on isList matching the controls built above.
    txtName = text(InfoField::Name);
    txtSSN = text(InfoField::SSN);
    txtAge = text(InfoField::Age);
    cmbGender = list(InfoField::Gender);
    cmbRace = list(InfoField::Race);
    cmbMarital = list(InfoField::Marital);
    txtEducation = text(InfoField::Education);

    const QString captions[] = {QStringLiteral("Information OK"), QStringLiteral("Cancel Input")};
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (int i = 0; i <= kLastChoice; ++i) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("sspMenuChoice%1").arg(i));
        auto* panelLayout = new QHBoxLayout(panel);
        panelLayout->setContentsMargins(5, 5, 5, 5);
        auto* button = new QPushButton(captions[i], panel);
        button->setObjectName(QStringLiteral("cmdMenuChoice%1").arg(i));
        // Not auto-default, so focusing a button does not make it the dialog's default that Enter
        // would press.
        button->setAutoDefault(false);
        button->setMinimumWidth(170);
        panelLayout->addWidget(button);
        buttonRow->addWidget(panel);
        buttonRow->addSpacing(12);
        sspMenuChoice[i] = panel;
        cmdMenuChoice[i] = button;
    }
    buttonRow->addStretch();
    // Only Cancel's help is fixed here; the OK button's help changes with the lock state and is
    // set by updateOkHelp.
    SetHelpText(cmdMenuChoice[1],
                QStringLiteral("Cancel information input and return to Main Menu."));
    connect(cmdMenuChoice[0], &QPushButton::clicked, this, &frmClientInfo::informationOk);
    // Goes through the overridden reject, which also clears EntryConfirmed.
    connect(cmdMenuChoice[1], &QPushButton::clicked, this, &frmClientInfo::reject);

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 30, QMargins(8, 2, 8, 2), true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->setSpacing(14);
    layout->addWidget(frClient);
    layout->addLayout(buttonRow);
    layout->addWidget(MsgPanel);
    setMinimumWidth(640);

    // Tab order follows the fields in InfoField order, then OK, then Cancel.
    for (int i = 0; i + 1 < InfoFieldCount; ++i)
        setTabOrder(m_fields[i], m_fields[i + 1]);
    setTabOrder(m_fields[InfoFieldCount - 1], cmdMenuChoice[0]);
    setTabOrder(cmdMenuChoice[0], cmdMenuChoice[1]);
    InstallMenuButtons(this, kLastChoice, MsgPanel);
}

// Returns null for a line-edit field, and text() returns null for a list field; enterInField,
// leaveField and informationOk branch on that.
QComboBox* frmClientInfo::list(InfoField field) const
{
    return qobject_cast<QComboBox*>(m_fields[int(field)]);
}

QLineEdit* frmClientInfo::text(InfoField field) const
{
    return qobject_cast<QLineEdit*>(m_fields[int(field)]);
}

// An unknown control yields Name, so callers must compare m_fields of the result with the control,
// as eventFilter does.
InfoField frmClientInfo::fieldOf(QObject* control) const
{
    for (int i = 0; i < InfoFieldCount; ++i) {
        if (m_fields[i] == control)
            return InfoField(i);
    }
    return InfoField::Name;
}

bool frmClientInfo::isNewPretest() const
{
    return !m_state.EditingClient && m_state.DiskType.trimmed() == QLatin1String("pretest");
}

// The ID number is blanked so that staff must give a new one, and the screen and edit baseline are
// rebuilt from the new record.
void frmClientInfo::setStartingRecord(const ClientRecord& record)
{
    m_startingRecord = record;
    m_startingRecord->SSN = QString();
    RecordToScreen();
}

ClientRecord& frmClientInfo::workedRecord()
{
    // Editing works on the current client; a new client goes to the slot after the last one, e.g.
    // ClientCount 4 gives slot 5. The index is clamped to 0 through MaxClients.
    const int slot = m_state.EditingClient ? m_state.CurrentClient : m_state.ClientCount + 1;
    return m_state.Clients[qBound(0, slot, int(RunState::MaxClients))];
}

int frmClientInfo::listPosition(InfoField field) const
{
    const QComboBox* combo = list(field);
    // MatchFixedString compares the whole text without regard to case, so "female" finds "Female";
    // empty or unmatched text gives -1.
    return combo->findText(combo->currentText(), Qt::MatchFixedString);
}

ClientInfoValues frmClientInfo::screenValues() const
{
    // A snapshot of the screen, used as the edit baseline, for comparing a field just left, and
    // for the final acceptance.
    ClientInfoValues values;
    values.name = txtName->text();
    values.ssn = txtSSN->text();
    values.age = txtAge->text();
    values.gender = listPosition(InfoField::Gender);
    values.race = listPosition(InfoField::Race);
    values.marital = listPosition(InfoField::Marital);
    values.education = txtEducation->text();
    return values;
}

void frmClientInfo::RecordToScreen()
{
    int editCount = 0;
    ClientRecord shown;
    if (m_state.EditingClient) {
        // An edited client is read from its slot; a NameDeleted value of 1 marks the name as
        // deleted.
        shown = m_state.Clients[qBound(0, m_state.CurrentClient, int(RunState::MaxClients))];
        m_state.NameDeletedFlag = shown.NameDeleted.trimmed().toInt() == 1;
        m_storedEditCount = shown.EditCount.trimmed().toInt();
        // The tracker never starts above its limit: a stored count above Limit starts it at Limit,
        // so the limit checks below and in activate still match.
        editCount = qMin(m_storedEditCount, int(EditTracker::Limit));
    } else {
        // A new client starts from the starting record if one was given, else from the pretest
        // record at index 1 when there is one, else blank.
        if (m_startingRecord)
            shown = *m_startingRecord;
        else if (m_state.PretestClients.size() > 1)
            shown = m_state.PretestClients[1];
        m_state.NameDeletedFlag = false;
    }
    const ClientInfoValues values = ValuesOf(shown);
    txtName->setText(values.name);
    txtSSN->setText(values.ssn);
    txtAge->setText(values.age);
    cmbGender->setCurrentIndex(values.gender);
    cmbRace->setCurrentIndex(values.race);
    cmbMarital->setCurrentIndex(values.marital);
    txtEducation->setText(values.education);

    // A deleted name, or a stored count at or past the limit, locks every field before the screen
    // is shown.
    if (m_state.EditingClient &&
        (m_state.NameDeletedFlag || m_storedEditCount >= EditTracker::Limit)) {
        DisableFields();
        if (m_state.NameDeletedFlag)
            MsgPanel->setText(QStringLiteral("Client name has been deleted. Editing is not "
                                             "permitted. Press Enter to continue."));
        else if (editCount == EditTracker::Limit)
            MsgPanel->setText(
                QStringLiteral("Exceeded limits of editing. Press Enter to continue."));
    }
    // Sets the administration marker of the worked record: "2" for a posttest disk, "1" otherwise;
    // activate reads it for the frame title.
    workedRecord().TAdmin = m_state.DiskType.trimmed() == QLatin1String("posttest") ? "2" : "1";
    // Built after the fields are filled, so later edits are compared with what was shown.
    m_edits = EditTracker(editCount, screenValues());
}

void frmClientInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs once; later shows of the same dialog do nothing extra.
    if (!m_activated) {
        m_activated = true;
        // After the window is on screen, so that the messages sit over it.
        QMetaObject::invokeMethod(this, &frmClientInfo::activate, Qt::QueuedConnection);
    }
}

void frmClientInfo::activate()
{
    ResetMenuHighlight(this, kLastChoice);
    // An edited client starts on the OK button, where Enter accepts unchanged information; a new
    // client starts on Name.
    if (m_state.EditingClient)
        cmdMenuChoice[0]->setFocus(Qt::OtherFocusReason);
    else
        txtName->setFocus(Qt::OtherFocusReason);
    // The ID number cannot change while editing or on a posttest.
    if (m_state.EditingClient || m_state.DiskType.trimmed() == QLatin1String("posttest"))
        txtSSN->setEnabled(false);
    frClient->setTitle(workedRecord().TAdmin == QLatin1String("1") ? QStringLiteral("Pre-Test")
                                                                   : QStringLiteral("Post-Test"));
    // A deleted name takes precedence over the edit limit; both lock all fields after their
    // message.
    if (m_state.NameDeletedFlag) {
        m_state.services.prompter->ask(
            QStringLiteral("This client's name has been deleted.\rEditing this information is "
                           "no longer permitted."),
            QStringLiteral("Name Deleted"), Prompter::Buttons::Ok, Prompter::Icon::Information);
        DisableFields();
    } else if (m_edits.editCount() == EditTracker::Limit) {
        ShowEditLimit();
        DisableFields();
    }
}

void frmClientInfo::DisableFields()
{
    // Every field is disabled; the OK help is then switched to the locked wording.
    for (QWidget* field : m_fields)
        field->setEnabled(false);
    updateOkHelp();
}

void frmClientInfo::ShowEditLimit()
{
    m_state.services.prompter->ask(
        QStringLiteral("This client's information has been edited.\r3 times already. Further "
                       "editing of this\rinformation is no longer permitted."),
        QStringLiteral("Edit Limit Reached"), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void frmClientInfo::updateOkHelp()
{
    QString help;
    // Precedence: a deleted name, then a reached edit limit, then the normal help.
    if (m_state.NameDeletedFlag)
        help = QStringLiteral("Client name has been deleted. No further editing is permitted. "
                              "Press Enter to continue.");
    else if (m_edits.editCount() == EditTracker::Limit)
        help = QStringLiteral("Exceeded limits of editing. No further editing is permitted. "
                              "Press Enter to continue.");
    else
        help = QStringLiteral("If information is correct press Enter or press Tab to change an "
                              "entry.");
    SetHelpText(cmdMenuChoice[0], help);
    // The help is stored on the button; the panel changes at once only when OK already has focus.
    if (cmdMenuChoice[0]->hasFocus())
        MsgPanel->setText(help);
}

bool frmClientInfo::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    // Only the seven field controls are handled here; every other object goes to the base class.
    if (!control)
        return QDialog::eventFilter(watched, event);
    const InfoField field = fieldOf(watched);
    if (m_fields[int(field)] != watched)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter and Tab are eaten whatever the check's outcome; enterInField moves focus only when
        // the value passes.
        if (isEnterOrTab(key)) {
            enterInField(field);
            return true;
        }
        // A true result from listKey eats the key; false lets the combo box handle it.
        if (isList(field))
            return listKey(field, key);
        if (field == InfoField::Education) {
            const QString typed = key->text();
            const bool character = !typed.isEmpty() && typed.at(0).isPrint();
            // Backspace is refused in Education, as is any printable key EducationKeyAccepted
            // refuses; non-printing keys such as arrows still pass.
            if (key->key() == Qt::Key_Backspace ||
                (character && !EducationKeyAccepted(typed.at(0)))) {
                m_state.services.prompter->beep();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        setBold(lblInfo[int(field)], true);
        MsgPanel->setText(HelpText(control));
        // Queued so the selection happens after the combo box's own focus handling, which would
        // otherwise undo it.
        if (QComboBox* combo = list(field); combo && combo->lineEdit())
            QMetaObject::invokeMethod(
                combo, [combo] { combo->lineEdit()->selectAll(); }, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or the list's own drop-down takes the focus for a
        // moment; the field has not been left.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // Cancel always cancels: a field left for it is not checked, or a
        // half-typed value would hold the user in the screen.
        if (QApplication::focusWidget() == cmdMenuChoice[1]) {
            setBold(lblInfo[int(field)], false);
            break;
        }
        // A disabled (locked) field is not checked on leaving.
        setBold(lblInfo[int(field)], false);
        if (control->isEnabled())
            leaveField(field);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmClientInfo::problem(InfoField field)
{
    // Beeps, shows the field's fixed advice from kProblem, then returns focus to the field.
    m_state.services.prompter->beep();
    m_state.services.prompter->ask(QString::fromLatin1(kProblem[int(field)]), QString(),
                                   Prompter::Buttons::Ok, Prompter::Icon::Critical);
    control(field)->setFocus(Qt::OtherFocusReason);
}

bool frmClientInfo::enterInField(InfoField field)
{
    if (QLineEdit* edit = text(field)) {
        // OnEnter gives the text to show and whether it passes; the edit is only rewritten when
        // that text differs, so textChanged fires only for a real change.
        const Check check = OnEnter(field, edit->text());
        if (check.text != edit->text())
            edit->setText(check.text);
        if (!check.ok) {
            problem(field);
            return false;
        }
    } else if (list(field)->currentText().isEmpty()) {
        problem(field);
        return false;
    }
    focusAfter(field);
    return true;
}

void frmClientInfo::focusAfter(InfoField field)
{
    QWidget* next = nullptr;
    switch (field) {
    case InfoField::Name:
        // From Name, focus skips the ID number unless this is a new pretest client whose ID field
        // is still enabled.
        next = isNewPretest() && txtSSN->isEnabled() ? static_cast<QWidget*>(txtSSN) : txtAge;
        break;
    case InfoField::Education:
        next = cmdMenuChoice[0];
        break;
    default:
        // Marital's next field is Education, by InfoField order. Moving focus sends the current
        // field a FocusOut, so leaveField runs on it.
        next = m_fields[int(field) + 1];
        break;
    }
    next->setFocus(Qt::TabFocusReason);
}

void frmClientInfo::leaveField(InfoField field)
{
    if (QLineEdit* edit = text(field)) {
        const Check check = OnLeave(field, edit->text());
        if (check.text != edit->text())
            edit->setText(check.text);
        if (!check.ok) {
            // A refused value keeps the user in the field: the beep, then focus is set back once
            // the current focus change has finished.
            m_state.services.prompter->beep();
            // Not from inside the focus change that is still going on.
            QMetaObject::invokeMethod(
                edit, [edit] { edit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
            return;
        }
    } else {
        QComboBox* combo = list(field);
        // A typed "N" in Race or Marital selects the first item, and its text is written out;
        // Gender is left to its own matching.
        if (field != InfoField::Gender &&
            combo->currentText().trimmed().toUpper() == QLatin1String("N")) {
            combo->setCurrentIndex(0);
            combo->setEditText(combo->itemText(0));
        }
        // All three lists are matched again, not just the one left, so each shows a full item
        // where its text allows.
        for (InfoField each : {InfoField::Gender, InfoField::Race, InfoField::Marital})
            matchListText(each);
    }
    CheckFieldEdit(field);
}

void frmClientInfo::CheckFieldEdit(InfoField field)
{
    Prompter& prompter = *m_state.services.prompter;
    // For a new client only the ID number is checked, against the stored clients; other fields are
    // not counted.
    if (!m_state.EditingClient) {
        if (field != InfoField::SSN)
            return;
        Status error;
        // A taken ID and a failed lookup both clear the field and send focus back to it; only a
        // free ID returns early.
        if (SsnTaken(m_state, txtSSN->text(), &error)) {
            ShowIdTaken(prompter);
        } else if (!error) {
            prompter.ask(error.message(), QStringLiteral("Database Error"), Prompter::Buttons::Ok,
                         Prompter::Icon::Critical);
        } else {
            return;
        }
        txtSSN->clear();
        QMetaObject::invokeMethod(
            txtSSN, [this] { txtSSN->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        return;
    }
    const ClientInfoValues values = screenValues();
    // The tracker compares the field's value with its baseline and says whether this edit reached
    // the limit; anything else leaves the screen as it is.
    if (m_edits.fieldLeft(field, values.value(field)) != EditTracker::Outcome::LimitReached)
        return;
    // Skipped when the field is already locked, so the limit message is shown only once.
    if (control(field)->isEnabled()) {
        ShowEditLimit();
        DisableFields();
        cmdMenuChoice[0]->setFocus(Qt::OtherFocusReason);
    }
}

bool frmClientInfo::listKey(InfoField field, QKeyEvent* key)
{
    const QString typed = key->text();
    const bool backspace = key->key() == Qt::Key_Backspace;
    // Non-printing keys other than Backspace, such as arrows, pass through so the list can be
    // moved with them.
    if (!backspace && (typed.isEmpty() || !typed.at(0).isPrint()))
        return false;
    QComboBox* combo = list(field);
    // ListKeyAccepted sees both the typed character and the text it would make; accepted keys go
    // on to the combo box.
    if (!backspace &&
        ListKeyAccepted(field, typed.at(0), textAfterTyping(combo->lineEdit(), typed)))
        return false;
    // Backspace or a refused character clears the typed text and eats the key.
    combo->setEditText(QString());
    m_state.services.prompter->beep();
    return true;
}

void frmClientInfo::matchListText(InfoField field)
{
    // setCurrentIndex and setEditText emit editTextChanged, which calls this again; the flag stops
    // that re-entry.
    if (m_matching)
        return;
    QComboBox* combo = list(field);
    const int position = MatchListText(field, combo->currentText());
    // Text that matches no item is left as typed.
    if (position < 0)
        return;
    m_matching = true;
    combo->setCurrentIndex(position);
    // The item's full text replaces a partial or differently cased entry only when it differs,
    // which avoids another change signal.
    if (combo->currentText() != combo->itemText(position))
        combo->setEditText(combo->itemText(position));
    m_matching = false;
}

void frmClientInfo::textEdited(InfoField field, QLineEdit* edit, const QString& text)
{
    QString& last = m_lastStorable[int(field)];
    // m_lastStorable starts empty and holds each field's last text that passed Storable.
    if (Storable(text)) {
        last = text;
        return;
    }
    // The signal is blocked so that restoring the old text does not run this check again.
    const QSignalBlocker block(edit);
    edit->setText(last);
    m_state.services.prompter->beep();
    m_state.services.prompter->ask(
        QStringLiteral("This character cannot be stored on the data disk. Use the letters of "
                       "Western European languages, digits and the usual punctuation."),
        QString(), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
}

void frmClientInfo::informationOk()
{
    // The first field that is missing, or that holds a value it refuses, is
    // handled as if Enter were pressed in it. A locked field cannot be
    // mended, so it is not examined.
    const InfoField order[] = {InfoField::Name,   InfoField::SSN,  InfoField::Age,
                               InfoField::Gender, InfoField::Race, InfoField::Education,
                               InfoField::Marital};
    for (InfoField field : order) {
        if (!control(field)->isEnabled())
            continue;
        if (QLineEdit* edit = text(field)) {
            const bool missing = edit->text().isEmpty();
            // A field that has text which OnLeave accepts needs nothing; otherwise OnEnter decides
            // between a problem message and focusing the field.
            if (!missing && OnLeave(field, edit->text()).ok)
                continue;
            const Check check = OnEnter(field, edit->text());
            edit->setText(check.text);
            if (!check.ok)
                problem(field);
            else
                edit->setFocus(Qt::OtherFocusReason);
            return;
        }
        QComboBox* combo = list(field);
        // A list needs text matching one of its items.
        if (!combo->currentText().isEmpty() && listPosition(field) >= 0)
            continue;
        // Unmatched text is cleared, so a problem is reported; Marital's unmatched text is kept,
        // and the list gets focus instead.
        if (field != InfoField::Marital)
            combo->setEditText(QString());
        if (combo->currentText().isEmpty())
            problem(field);
        else
            combo->setFocus(Qt::OtherFocusReason);
        return;
    }

    // AcceptClientInfo gets the screen values and both edit counts; a failed status is shown and
    // the dialog stays open.
    if (Status status =
            AcceptClientInfo(m_state, screenValues(), m_edits.editCount(), m_storedEditCount);
        !status) {
        m_state.services.prompter->ask(status.message(), QString(), Prompter::Buttons::Ok,
                                       Prompter::Icon::Critical);
        return;
    }
    accept();
}

void frmClientInfo::reject()
{
    // EntryConfirmed false tells the caller the information was not accepted.
    m_state.EntryConfirmed = false;
    QDialog::reject();
}
