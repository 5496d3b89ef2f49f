/*
 * A dialog for typing a client's answers from a paper sheet into one grid per section. The
 * constructor reads the English question table to shape AnswerGrids, loads the current record's
 * answers into it and builds one QTableWidget per grid. Keys and clicks on a grid go through
 * eventFilter to AnswerGrids, which holds the position and the marks, and showPosition and
 * paintRow repaint the rows from it. Save hands the answer string to SaveSheetAnswers; when the ID
 * number turns out taken it shows an ID field so another ID can be tried without losing the
 * answers typed.
 */
#include "frmNewEntry.h"

#include "ItemBank.h"
#include "SheetAnswers.h"
#include "ui/ScreenConventions.h"
#include "clients/ClientStore.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Panels 0..2 are built: Save, Cancel and a third that stays hidden.
constexpr int kLastChoice = 2;
constexpr int kNumberWidth = 44;
constexpr int kAnswerWidth = 26;
// Row and header heights fix each grid's height in createGrid, so every grid shows the same number
// of rows.
constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 24;

const QColor kWhite(255, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kLightBlue(0, 255, 255);

// The light-blue row is the only mark of the position; the view's own focus
// frame around one cell would only distract the typist.
class NoFocusFrameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Removing the focus state keeps the delegate from drawing a frame around the current
        // cell.
        option->state &= ~QStyle::State_HasFocus;
    }
};

// Takes a 1-based row; an item is created the first time its cell is painted, enabled but neither
// selectable nor editable.
QTableWidgetItem* cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row - 1, column, item);
    }
    return item;
}

void paintCell(QTableWidgetItem* item, const QString& text, const QColor& back, const QColor& fore)
{
    // Each property is set only when it differs, so repainting a row in the same state leaves its
    // cells untouched.
    if (item->text() != text)
        item->setText(text);
    if (item->background().color() != back)
        item->setBackground(back);
    if (item->foreground().color() != fore)
        item->setForeground(fore);
}

} // namespace

frmNewEntry::frmNewEntry(RunState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmNewEntry"));
    setWindowTitle(QStringLiteral("Client Responses"));
    buildControls();

    MouseWait();
    ItemBank bank;
    QVector<Question> english;
    // The table is read only when the bank opened, and the bank is closed either way.
    m_loadStatus = bank.open(m_state.ItemDBPath);
    if (m_loadStatus)
        m_loadStatus = bank.readQuestions(QStringLiteral("English"), &english);
    bank.close();
    // On failure no grid is built and m_loadStatus keeps the error; m_grdResponses then stays
    // empty and nothing receives the focus below.
    if (m_loadStatus) {
        m_grids = AnswerGrids(english);
        m_grids.loadAnswers(m_state.Clients[m_state.CurrentClient].Answers);
        buildGrids();
    }
    MouseDefault();

    adjustSize();
    CenterForm(this);
    if (!m_grdResponses.isEmpty())
        m_grdResponses.first()->setFocus(Qt::OtherFocusReason);
}

void frmNewEntry::buildControls()
{
    const ClientRecord& record = m_state.Clients[m_state.CurrentClient];
    QString caption = record.Name;
    // TAdmin "1" adds " Pre-Test", "2" adds " Post-Test"; any other value leaves the name alone.
    if (record.TAdmin == QLatin1String("1"))
        caption += QStringLiteral(" Pre-Test");
    else if (record.TAdmin == QLatin1String("2"))
        caption += QStringLiteral(" Post-Test");
    m_lblClientName = new QLabel(caption, this);
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    QFont nameFont = m_lblClientName->font();
    nameFont.setBold(true);
    nameFont.setPointSize(nameFont.pointSize() + 2);
    m_lblClientName->setFont(nameFont);
    m_lblClientName->setAlignment(Qt::AlignCenter);

    m_frEntry = new QFrame(this);
    m_frEntry->setObjectName(QStringLiteral("frEntry"));
    m_frEntry->setFrameShape(QFrame::StyledPanel);

    const QString captions[] = {QStringLiteral("Save"), QStringLiteral("Cancel"), QString()};
    const QString help[] = {
        QStringLiteral("SAVE data, close this window and return to Main Menu"),
        QStringLiteral("DISCARD data, close this window and return to Main Menu"), QString()};
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (int i = 0; i <= kLastChoice; ++i) {
        QPushButton* button = AddRowChoicePanel(this, buttonRow, i, captions[i]);
        SetHelpText(button, help[i]);
        // The panel is the button's parent widget; hiding it at index 2 hides the third choice
        // with its frame.
        m_sspMenuChoice[i] = button->parentWidget();
        m_cmdMenuChoice[i] = button;
    }
    buttonRow->addStretch();
    m_sspMenuChoice[2]->hide();
    connect(m_cmdMenuChoice[0], &QPushButton::clicked, this, &frmNewEntry::save);
    connect(m_cmdMenuChoice[1], &QPushButton::clicked, this, &frmNewEntry::cancel);

    m_msgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 26, QMargins(6, 0, 6, 0), false);

    // Shown only when the save finds the client's ID number taken meanwhile:
    // another ID keeps the answers typed.
    m_idRow = new QWidget(this);
    m_idRow->setObjectName(QStringLiteral("idRow"));
    auto* idLayout = new QHBoxLayout(m_idRow);
    idLayout->setContentsMargins(0, 0, 0, 0);
    auto* idLabel = new QLabel(QStringLiteral("ID Number:"), m_idRow);
    idLabel->setObjectName(QStringLiteral("lblSSN"));
    m_txtSSN = new QLineEdit(m_idRow);
    m_txtSSN->setObjectName(QStringLiteral("txtSSN"));
    // Eleven characters matches the limit ChangeNewClientId enforces; the width of 13 "W"
    // characters keeps a full ID visible.
    m_txtSSN->setMaxLength(11);
    m_txtSSN->setMinimumWidth(
        QFontMetrics(m_txtSSN->font()).horizontalAdvance(QString(13, QLatin1Char('W'))));
    SetHelpText(m_txtSSN, QStringLiteral("Type another ID number for this client, then press "
                                         "Enter and Save. The answers typed are kept."));
    InstallSelectAllOnFocus(m_txtSSN);
    // Watched so that Enter in the field moves to Save and the field's help shows on focus.
    m_txtSSN->installEventFilter(this);
    idLabel->setBuddy(m_txtSSN);
    idLayout->addStretch();
    idLayout->addWidget(idLabel);
    idLayout->addWidget(m_txtSSN);
    idLayout->addStretch();
    m_idRow->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 10);
    layout->setSpacing(10);
    layout->addWidget(m_lblClientName);
    layout->addWidget(m_frEntry, 0, Qt::AlignHCenter);
    layout->addWidget(m_idRow);
    layout->addLayout(buttonRow);
    layout->addWidget(m_msgPanel);

    InstallMenuButtons(this, kLastChoice, m_msgPanel);
}

void frmNewEntry::buildGrids()
{
    // Six grids side by side must leave room for the window's frame on a
    // display 1024 pixels wide.
    auto* row = new QHBoxLayout(m_frEntry);
    row->setContentsMargins(10, 10, 10, 14);
    row->setSpacing(10);
    for (int n = 0; n < m_grids.gridCount(); ++n) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* label = new QLabel(QStringLiteral("Section %1").arg(n + 1), m_frEntry);
        label->setObjectName(QStringLiteral("lblSection%1").arg(n));
        QTableWidget* grid = createGrid(n);
        column->addWidget(label);
        column->addWidget(grid);
        column->addStretch();
        row->addLayout(column);
        m_lblSection.append(label);
        m_grdResponses.append(grid);
    }
    // For each grid, the 1-based row painted as current; 0 means none.
    m_highlighted = QVector<int>(m_grids.gridCount(), 0);
    for (int n = 0; n < m_grids.gridCount(); ++n) {
        for (int r = 1; r <= m_grids.rowCount(n); ++r)
            paintRow(n, r, false);
    }

    // Tab goes through the grids left to right, then Save, then Cancel.
    QWidget* previous = nullptr;
    for (QTableWidget* grid : std::as_const(m_grdResponses)) {
        if (previous)
            setTabOrder(previous, grid);
        previous = grid;
    }
    if (previous)
        setTabOrder(previous, m_cmdMenuChoice[0]);
    setTabOrder(m_cmdMenuChoice[0], m_cmdMenuChoice[1]);
}

QTableWidget* frmNewEntry::createGrid(int index)
{
    const int format = m_grids.format(index);
    const QStringList headers = AnswerGrids::HeaderTexts(format);
    // Column 0 holds the item number and the rest one answer each, as many as the format's headers
    // name.
    auto* grid = new QTableWidget(m_grids.rowCount(index), int(headers.size()), m_frEntry);
    grid->setObjectName(QStringLiteral("grdResponses%1").arg(index));
    grid->setProperty("format", format);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = grid->horizontalHeader();
    header->setMinimumSectionSize(kAnswerWidth);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(kHeaderHeight);
    grid->setColumnWidth(0, kNumberWidth);
    for (int c = 1; c < headers.size(); ++c)
        grid->setColumnWidth(c, kAnswerWidth);
    grid->setItemDelegate(new NoFocusFrameDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Off so Tab leaves the grid instead of moving between cells; eventFilter lets Tab through for
    // the same reason.
    grid->setTabKeyNavigation(false);
    // The screen keeps the current row in view by its own rule.
    grid->setAutoScroll(false);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only a grid longer than VisibleRows gets a scroll bar, and then always, so its width does
    // not change while typing.
    const bool scrolls = m_grids.rowCount(index) > AnswerGrids::VisibleRows;
    grid->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setCornerButtonEnabled(false);

    const int frame = 2 * grid->frameWidth();
    // With five headers the width is 44 + 26 × 4 = 148 pixels plus both frame sides and, for a
    // scrolling grid, the scroll bar.
    const int width = kNumberWidth + kAnswerWidth * (int(headers.size()) - 1) + frame +
                      (scrolls ? grid->verticalScrollBar()->sizeHint().width() : 0);
    grid->setFixedSize(width, kHeaderHeight + AnswerGrids::VisibleRows * kRowHeight + frame);

    for (int r = 1; r <= m_grids.rowCount(index); ++r) {
        // Column 0 reads like "12." for item 12, navy on white.
        paintCell(cell(grid, r, 0), QString::number(m_grids.item(index, r)) + QLatin1Char('.'),
                  kWhite, kNavy);
    }
    grid->setCurrentCell(0, 0);
    grid->installEventFilter(this);
    // cellPressed gives a 0-based row; clicked takes rows from 1.
    connect(grid, &QTableWidget::cellPressed, this,
            [this, index](int row, int) { clicked(index, row + 1); });
    return grid;
}

bool frmNewEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtSSN) {
        if (event->type() == QEvent::FocusIn)
            m_msgPanel->setText(HelpText(m_txtSSN));
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter is consumed here and moves the focus to Save, so the typed ID is saved with
            // the next Enter on the button.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_cmdMenuChoice[0]->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    int index = -1;
    // Identifies which grid, if any, the event belongs to.
    for (int n = 0; n < m_grdResponses.size(); ++n)
        if (m_grdResponses[n] == watched)
            index = n;
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focused grid becomes AnswerGrids' current one before the position is drawn; the
        // legend is shown only while Save is enabled, that is, while no save is under way.
        m_focusGrid = index;
        m_grids.enterGrid(index);
        m_msgPanel->setText(m_cmdMenuChoice[0]->isEnabled()
                                ? AnswerGrids::Legend(m_grids.format(index))
                                : QString());
        showPosition();
        break;
    case QEvent::FocusOut:
        // Cleared only when this grid still holds it, since the next grid's FocusIn may already
        // have set its own index.
        if (m_focusGrid == index)
            m_focusGrid = -1;
        showPosition();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab go on to the dialog so the focus follows the tab order.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        gridKey(index, key);
        return true;
    }
    case QEvent::ShortcutOverride:
        // Digits and Esc belong to the grid, not to any shortcut.
        event->accept();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmNewEntry::gridKey(int index, QKeyEvent* event)
{
    // Keys apply to the grid with the focus; the grid current before the key tells whether
    // AnswerGrids moved on to another grid.
    m_grids.enterGrid(index);
    const int before = m_grids.currentGrid();
    AnswerGrids::Outcome outcome;
    switch (event->key()) {
    case Qt::Key_Down:
        outcome = m_grids.down();
        break;
    case Qt::Key_Up:
        outcome = m_grids.up();
        break;
    default:
        // Keys that type nothing (arrows, Home, Page Up, Shift...) do nothing;
        // every character that is not an answer of this grid is refused.
        if (event->text().isEmpty())
            return;
        // Text of more than one character cannot be a single answer and is refused.
        outcome = event->text().size() == 1 ? m_grids.type(event->text().at(0))
                                            : AnswerGrids::Outcome::Refused;
        break;
    }
    // Every outcome but Moved beeps, a refused key included.
    if (outcome != AnswerGrids::Outcome::Moved)
        m_state.services.prompter->beep();
    // When AnswerGrids moves into another grid, the keyboard focus follows it there.
    if (m_grids.currentGrid() != before) {
        m_focusGrid = m_grids.currentGrid();
        m_grdResponses[m_focusGrid]->setFocus(Qt::OtherFocusReason);
    }
    showPosition();
}

void frmNewEntry::clicked(int index, int row)
{
    m_grids.selectRow(index, row);
    m_focusGrid = index;
    showPosition();
}

void frmNewEntry::showPosition()
{
    for (int n = 0; n < m_grids.gridCount(); ++n) {
        // Only the grid that has both the focus and AnswerGrids' position shows a current row;
        // every other grid gets 0 and shows none.
        const int wanted =
            n == m_focusGrid && n == m_grids.currentGrid() ? m_grids.currentRow(n) : 0;
        // The row left behind is redrawn even when it stays current: a typed
        // answer on the last item changes its mark without moving.
        if (m_highlighted[n] > 0)
            paintRow(n, m_highlighted[n], m_highlighted[n] == wanted);
        if (wanted > 0) {
            paintRow(n, wanted, true);
            QTableWidget* grid = m_grdResponses[n];
            // Moves the view's current cell only when it differs from the highlighted row.
            if (grid->currentRow() != wanted - 1)
                grid->setCurrentCell(wanted - 1, 0);
            keepVisible(n);
        }
        m_highlighted[n] = wanted;
    }
}

void frmNewEntry::paintRow(int grid, int row, bool current)
{
    QTableWidget* table = m_grdResponses[grid];
    // The answer column holding the mark, shown as "X"; every other column of the row is blank.
    const int marked = m_grids.markedColumn(grid, row);
    for (int c = 1; c <= AnswerGrids::AnswerColumns(m_grids.format(grid)); ++c) {
        const bool x = c == marked;
        const QString text = x ? QStringLiteral("X") : QString();
        // The current row is light blue throughout; otherwise a marked cell is green and the rest
        // white.
        if (current)
            paintCell(cell(table, row, c), text, kLightBlue, kBlack);
        else
            paintCell(cell(table, row, c), text, x ? kGreen : kWhite, x ? kBlack : kNavy);
    }
}

void frmNewEntry::keepVisible(int grid)
{
    QScrollBar* bar = m_grdResponses[grid]->verticalScrollBar();
    // The scroll bar counts rows from 0 (one step per item), so its value plus 1 is the top row
    // passed to TopRowFor, and the row it returns is set back less 1.
    const int rows = m_grids.rowCount(grid) + 1;
    const int top = AnswerGrids::TopRowFor(m_grids.currentRow(grid), rows, bar->value() + 1);
    bar->setValue(top - 1);
}

void frmNewEntry::save()
{
    // Disabled buttons mark a save under way: reject ignores the close box, and a grid getting the
    // focus shows no legend.
    m_cmdMenuChoice[0]->setEnabled(false);
    m_cmdMenuChoice[1]->setEnabled(false);
    m_msgPanel->clear();
    Prompter& prompter = *m_state.services.prompter;
    // With the ID field showing, the typed ID is applied before the answers are saved; a refused
    // ID gets a message chosen by its error and the field again, with nothing saved.
    if (m_idRow->isVisible()) {
        const Status changed = ChangeNewClientId(m_state, m_txtSSN->text());
        if (!changed) {
            if (changed.number == ErrorNumber::DbIdTaken)
                ShowIdTaken(prompter);
            else if (changed.number == ErrorNumber::InvalidArgument)
                prompter.ask(changed.detail, QStringLiteral("ID Number"), Prompter::Buttons::Ok,
                             Prompter::Icon::Exclamation);
            else
                prompter.ask(changed.message(), QStringLiteral("Database Error"),
                             Prompter::Buttons::Ok, Prompter::Icon::Critical);
            askForAnotherId();
            return;
        }
    }
    const SheetSaveResult result = SaveSheetAnswers(m_state, m_grids.answerString());
    // The ID was taken since it was checked: the answers stay in the grids and another ID is asked
    // for.
    if (result.status.number == ErrorNumber::DbIdTaken) {
        ShowIdTaken(prompter);
        askForAnotherId();
        return;
    }
    if (!result.status)
        prompter.ask(result.status.message());
    // The record was not written, so the buttons come back and the dialog stays open with the
    // answers typed; a failure after the record was written is shown and the dialog still closes.
    if (!result.clientSaved) {
        m_cmdMenuChoice[0]->setEnabled(true);
        m_cmdMenuChoice[1]->setEnabled(true);
        m_cmdMenuChoice[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_saved = true;
    m_closing = true;
    accept();
}

void frmNewEntry::askForAnotherId()
{
    m_cmdMenuChoice[0]->setEnabled(true);
    m_cmdMenuChoice[1]->setEnabled(true);
    // The first time only, the field is filled with the client's current ID, trimmed, and shown;
    // later calls just select it again.
    if (!m_idRow->isVisible()) {
        m_txtSSN->setText(m_state.Clients[m_state.CurrentClient].SSN.trimmed());
        m_idRow->show();
    }
    m_txtSSN->setFocus(Qt::OtherFocusReason);
    m_txtSSN->selectAll();
    m_msgPanel->setText(HelpText(m_txtSSN));
}

void frmNewEntry::cancel()
{
    // A new client's record is passed to ClearClient; an edited client's record is left as it is.
    if (!m_state.EditingClient)
        ClearClient(m_state);
    m_saved = false;
    m_closing = true;
    QDialog::reject();
}

void frmNewEntry::reject()
{
    // The close box: the same as Cancel, unless a save is under way.
    if (m_closing)
        return QDialog::reject();
    // A disabled Cancel means a save is under way, and the close box does nothing then.
    if (!m_cmdMenuChoice[1]->isEnabled())
        return;
    cancel();
}
