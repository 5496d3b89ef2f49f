/*
 * Drives the answer-sheet entry screen through its keyboard, mouse and command buttons, and checks
 * both what it shows and what it saves. Most tests give a script to a ScriptRunner, which
 * EnterSheetAnswers or EditSheetAnswers runs against the open dialog. The script types keys, reads
 * the six response grids through the helpers below, and ends the dialog with Save, Cancel, reject
 * or the close box. After the call returns, the test checks its result, the shared state, the
 * beeps and prompts on the DiskFixture's prompter, and the client file, table rows and pair file.
 * The helpers render one grid row as short text, so a single comparison covers both its marks and
 * its current-row painting.
 */
#include "LitPanels.h"
#include "ScriptRunner.h"
#include "SheetFixture.h"
#include "testing/AnswerGrids.h"
#include "testing/ItemFormat.h"
#include "testing/PaperEntry.h"
#include "testing/frmNewEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

namespace {

// Background of a row's first answer cell while that row is the current one; shownRow looks only
// at that cell.
const QColor kLightBlue(0, 255, 255);
// Background of the cell that holds an accepted mark.
const QColor kGreen(0, 255, 0);
// Background a marked cell goes back to once its answer is taken back with 0.
const QColor kWhite(255, 255, 255);

// Grid index g of AnswerGrids is the table named grdResponses<g>, as every test here assumes;
// findChild gives nullptr when no such child exists.
QTableWidget* grid(QDialog& screen, int index)
{
    return screen.findChild<QTableWidget*>(QStringLiteral("grdResponses%1").arg(index));
}

// The first grid of an answer format.
int gridOf(const AnswerGrids& grids, int format)
{
    // Scans in grid order, so the lowest-numbered grid of the format wins; it returns -1 when no
    // grid has the format, which the tests check with QVERIFY before using the result.
    for (int g = 0; g < grids.gridCount(); ++g)
        if (grids.format(g) == format)
            return g;
    return -1;
}

// A row as the typist sees it: "X" for the marked column, "." for an empty
// one, then "*" when the row is painted as the current one.
QString shownRow(QTableWidget* table, int row)
{
    QString text;
    // Column 0 holds no answer, so answer c sits in column c. Rows are 1-based here and 0-based in
    // the table, hence row - 1.
    for (int c = 1; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->item(row - 1, c);
        text += item->text() == QLatin1String("X") ? QLatin1Char('X') : QLatin1Char('.');
    }
    // Example: a five-column row with answer 3 marked that is also current reads "..X..*".
    if (table->item(row - 1, 1)->background().color() == kLightBlue)
        text += QLatin1Char('*');
    return text;
}

// Builds the text shownRow should return: one dot per column, an X at 1-based position marked (0
// means no mark), and '*' when current. markedRow(5, 3, true) gives "..X..*"; markedRow(2, 0)
// gives "..".
QString markedRow(int columns, int marked, bool current = false)
{
    QString text(columns, QLatin1Char('.'));
    if (marked > 0)
        text[marked - 1] = QLatin1Char('X');
    return current ? text + QLatin1Char('*') : text;
}

// The runner passes a plain QDialog; the tests need the frmNewEntry behind it to reach its
// AnswerGrids, so this cast assumes the dialog is that screen.
frmNewEntry& entryScreen(QDialog& dialog)
{
    return static_cast<frmNewEntry&>(dialog);
}

} // namespace

// Every slot builds its own DiskFixture, so no test sees another test's files or state.
class TestNewEntry : public QObject
{
    Q_OBJECT

private slots:
    void typistEntersWholeSheetFromKeyboard();
    void keysByGridFormat_data();
    void keysByGridFormat();
    void lastItemOfGridGoesOnAndUpComesBack();
    void editShowsStoredMarksAndCancelKeepsThem();
    void currentRowKeptInView();
    void cancelAbandonsNewClient_data();
    void cancelAbandonsNewClient();
    void failedSaveKeepsScreenOpen();
    void idTakenMeanwhileSavesNothing();
    void idTakenMeanwhileTakesAnotherId();
    void unreadableItemBank();
    void commandPanelsLightWithTheFocus();
};

void TestNewEntry::typistEntersWholeSheetFromKeyboard()
{
    DiskFixture f;
    // Client 3 is the new one: the fixture holds two clients, so a save makes ClientCount 3 and
    // puts the new record at file index 2.
    f.state.CurrentClient = 3;
    ScriptRunner runner;
    // Starts with every item unanswered; item n's digit goes to index n - 1.
    QString expected(148, QLatin1Char('0'));
    QString focusAfterSheet;
    runner.script = [&](QDialog& dialog) {
        const AnswerGrids& grids = entryScreen(dialog).grids();
        QCOMPARE(grids.gridCount(), 6);
        // All six grids side by side, in a frame, on a display 1024 pixels wide.
        QVERIFY2(dialog.sizeHint().width() <= 1024 - 16,
                 QByteArray::number(dialog.sizeHint().width()));
        // Each item gets a digit its grid takes, varied so that a key landing
        // on the wrong item shows in the saved string.
        int k = 0;
        for (int g = 0; g < grids.gridCount(); ++g) {
            for (int r = 1; r <= grids.rowCount(g); ++r, ++k) {
                // Digits cycle through the grid's columns by the running count k. In a two-column
                // grid, k = 0, 1, 2 give 1, 2, 1. In a five-column grid, k = 7 gives 1 + 7 % 5 =
                // 3.
                const int digit = 1 + k % AnswerGrids::AnswerColumns(grids.format(g));
                expected[grids.item(g, r) - 1] = QChar('0' + digit);
                // No focus is set first: typing starts at row 1 of the first grid, and each
                // accepted key moves on to the next item, across grid ends.
                typeKey(char('0' + digit));
            }
        }
        // The six grids together hold exactly 148 rows, so every position of expected was typed.
        QCOMPARE(k, 148);
        // Every row shows its answer; the last stays the current one.
        for (int g = 0; g < grids.gridCount(); ++g) {
            const int columns = AnswerGrids::AnswerColumns(grids.format(g));
            for (int r = 1; r <= grids.rowCount(g); ++r) {
                const bool last = g == grids.gridCount() - 1 && r == grids.rowCount(g);
                QCOMPARE(shownRow(grid(dialog, g), r),
                         markedRow(columns, expected[grids.item(g, r) - 1].digitValue(), last));
            }
        }
        // Tab from the last grid lands on the Save command, and Return presses it, which closes
        // the dialog with a save.
        typeKey(Qt::Key_Tab);
        focusAfterSheet = QApplication::focusWidget()->objectName();
        typeKey(Qt::Key_Return);
    };

    // True means the answers were saved.
    QVERIFY(EnterSheetAnswers(f.state, runner));
    QVERIFY(f.state.EntryConfirmed);
    QCOMPARE(focusAfterSheet, QStringLiteral("cmdMenuChoice0"));
    // One beep: the answer typed on the very last item, which stays put.
    QCOMPARE(f.prompter.beeps(), 1);
    VERIFY_PROMPTS(f.prompter);

    QCOMPARE(f.state.ClientCount, 3);
    QCOMPARE(f.fileRecords().size(), 3);
    QCOMPARE(f.fileRecords()[2].Answers.str(), expected);
    QCOMPARE(f.tableRows().last().Answers.str(), expected);
    // The pair file gets exactly one record, and its last 148 bytes are the answer string.
    QCOMPARE(f.pairFile().size(), PairRecord::Size);
    QCOMPARE(f.pairFile().right(148), expected.toLatin1());
}

void TestNewEntry::keysByGridFormat_data()
{
    // format is an AnswerFormat value, key is the character typed on row 1, and marked is the
    // expected answer column, equal to the digit when the key is accepted.
    QTest::addColumn<int>("format");
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("marked"); // 0: refused

    QTest::newRow("1 in True/False") << int(AnswerFormat::TrueFalse) << '1' << 1;
    QTest::newRow("2 in Yes/No") << int(AnswerFormat::YesNo) << '2' << 2;
    QTest::newRow("3 refused in True/False") << int(AnswerFormat::TrueFalse) << '3' << 0;
    QTest::newRow("3 refused in Yes/No") << int(AnswerFormat::YesNo) << '3' << 0;
    QTest::newRow("4 in frequency") << int(AnswerFormat::Frequency) << '4' << 4;
    QTest::newRow("5 refused in frequency") << int(AnswerFormat::Frequency) << '5' << 0;
    QTest::newRow("5 refused in numbered choice") << int(AnswerFormat::NumberedChoice) << '5' << 0;
    QTest::newRow("5 in bipolar pair") << int(AnswerFormat::BipolarPair) << '5' << 5;
    QTest::newRow("letter refused") << int(AnswerFormat::FivePoint) << 'a' << 0;
    QTest::newRow("Enter refused") << int(AnswerFormat::FivePoint) << '\r' << 0;
}

void TestNewEntry::keysByGridFormat()
{
    QFETCH(int, format);
    QFETCH(char, key);
    QFETCH(int, marked);

    DiskFixture f;
    f.state.CurrentClient = 3;
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        auto& screen = entryScreen(dialog);
        // The first grid of this format; focusing it makes its row 1 the target of the typing.
        const int g = gridOf(screen.grids(), format);
        QVERIFY(g >= 0);
        QTableWidget* table = grid(dialog, g);
        table->setFocus(Qt::TabFocusReason);
        const auto* help = dialog.findChild<QLabel*>(QStringLiteral("MsgPanel"));
        // Focusing a grid puts that format's legend in the help line.
        QCOMPARE(help->text(), AnswerGrids::Legend(format));
        const int columns = AnswerGrids::AnswerColumns(format);
        QCOMPARE(shownRow(table, 1), markedRow(columns, 0, true));

        typeKey(key);
        if (marked > 0) {
            QCOMPARE(shownRow(table, 1), markedRow(columns, marked));
            // The column index equals the digit because column 0 holds no answer, so item(0,
            // marked) is row 1's marked cell.
            QCOMPARE(table->item(0, marked)->background().color(), kGreen);
            // An accepted key moves the current row on to row 2 without a beep.
            QCOMPARE(shownRow(table, 2), markedRow(columns, 0, true));
            QCOMPARE(f.prompter.beeps(), 0);

            // 0 takes the answer back.
            typeKey(Qt::Key_Up);
            typeKey('0');
            QCOMPARE(shownRow(table, 1), markedRow(columns, 0));
            QCOMPARE(table->item(0, marked)->background().color(), kWhite);
            // The stored response for the row's item is '0' again, not just the cell on screen.
            QCOMPARE(screen.grids().response(screen.grids().item(g, 1)), QLatin1Char('0'));
        } else {
            QCOMPARE(shownRow(table, 1), markedRow(columns, 0, true));
            // A refused key beeps once, leaves row 1 current and unmarked, and stores nothing
            // anywhere in the 148 answers.
            QCOMPARE(f.prompter.beeps(), 1);
            QCOMPARE(screen.grids().answerString(), QString(148, QLatin1Char('0')));
        }
        // reject closes the dialog without saving, so EnterSheetAnswers returns false.
        dialog.reject();
    };
    QVERIFY(!EnterSheetAnswers(f.state, runner));
}

void TestNewEntry::lastItemOfGridGoesOnAndUpComesBack()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        const AnswerGrids& grids = entryScreen(dialog).grids();
        // Needs a True/False grid that has another grid after it, because the test moves from its
        // last row into the next grid.
        const int g = gridOf(grids, AnswerFormat::TrueFalse);
        QVERIFY(g >= 0 && g + 1 < grids.gridCount());
        const int rows = grids.rowCount(g);
        grid(dialog, g)->setFocus(Qt::TabFocusReason);
        // '2' is accepted in True/False, so each key advances one row, and the key on the last row
        // moves focus into the next grid.
        for (int r = 1; r <= rows; ++r)
            typeKey('2');
        QCOMPARE(QApplication::focusWidget(), grid(dialog, g + 1));
        const int nextColumns = AnswerGrids::AnswerColumns(grids.format(g + 1));
        QCOMPARE(shownRow(grid(dialog, g + 1), 1), markedRow(nextColumns, 0, true));
        // markedRow(2, 2) is two columns with the second marked and no current marker.
        QCOMPARE(shownRow(grid(dialog, g), rows), markedRow(2, 2));

        // Up from the first row of a grid goes back to the last row of the grid before, and the
        // current-row paint moves with it.
        typeKey(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), grid(dialog, g));
        QCOMPARE(shownRow(grid(dialog, g), rows), markedRow(2, 2, true));
        QCOMPARE(shownRow(grid(dialog, g + 1), 1), markedRow(nextColumns, 0));

        // Tab goes on to the next grid at the row it had.
        typeKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid(dialog, g + 1));
        QCOMPARE(shownRow(grid(dialog, g + 1), 1), markedRow(nextColumns, 0, true));
        QCOMPARE(shownRow(grid(dialog, g), rows), markedRow(2, 2));

        // A click makes its row the current one, where typing goes on.
        QTableWidget* first = grid(dialog, 0);
        // Table item (4, 2) is row 5 of grid 0, in the second answer column; grid 0 has five
        // columns, as markedRow(5, ...) shows.
        QTest::mouseClick(first->viewport(), Qt::LeftButton, {},
                          first->visualItemRect(first->item(4, 2)).center());
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(shownRow(first, 5), markedRow(5, 0, true));
        QCOMPARE(shownRow(grid(dialog, g + 1), 1), markedRow(nextColumns, 0));
        typeKey('3');
        QCOMPARE(shownRow(first, 5), markedRow(5, 3));
        // The typed 3 lands on the clicked row 5, and the current row moves on to 6, just as with
        // keyboard movement.
        QCOMPARE(shownRow(first, 6), markedRow(5, 0, true));

        // Up on the first item of the first grid, Left and Right: nothing moves.
        typeKey(Qt::Key_Up);
        // Together with the Up before it, six Ups start from row 6: five reach row 1, and the last
        // is pressed on the first item of the first grid.
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Left);
        typeKey(Qt::Key_Right);
        // Exactly one beep over the whole script, and row 1 of grid 0 ends as the current row.
        QCOMPARE(f.prompter.beeps(), 1);
        QCOMPARE(shownRow(grid(dialog, 0), 1), markedRow(5, 0, true));
        dialog.reject();
    };
    QVERIFY(!EnterSheetAnswers(f.state, runner));
}

void TestNewEntry::editShowsStoredMarksAndCancelKeepsThem()
{
    DiskFixture f;
    QString stored;
    // The stored answer cycles with the item number: item n gets n % 3, so items 1, 2 and 3 get
    // '1', '2' and '0', mixing marked rows with empty ones.
    for (int n = 1; n <= 148; ++n)
        stored += QChar('0' + n % 3);
    f.state.Clients[2].Answers = stored;
    // Written to disk before the file is read into fileBefore, so the cancel must leave these very
    // bytes alone.
    QVERIFY(ClientFiles::WriteClientRecord(f.state.ClientFile, 2, f.state.Clients[2]).ok());
    const ClientRecord before = f.state.Clients[2];
    const QByteArray fileBefore = TestFolder::readFile(f.state.ClientFile);
    // Client 2 is the record just stored; EditSheetAnswers opens the screen on it.
    f.state.CurrentClient = 2;

    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        const AnswerGrids& grids = entryScreen(dialog).grids();
        for (int g = 0; g < grids.gridCount(); ++g) {
            const int columns = AnswerGrids::AnswerColumns(grids.format(g));
            // Every row shows its stored mark, a '0' shows as an empty row, and only row 1 of grid
            // 0 is current.
            for (int r = 1; r <= grids.rowCount(g); ++r)
                QCOMPARE(shownRow(grid(dialog, g), r),
                         markedRow(columns, stored[grids.item(g, r) - 1].digitValue(),
                                   g == 0 && r == 1));
        }
        // Two answers typed over the stored ones, which Cancel (cmdMenuChoice1) must throw away.
        typeKey('4');
        typeKey('4');
        dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice1"))->click();
    };

    QVERIFY(!EditSheetAnswers(f.state, runner));
    QVERIFY(!f.state.EntryConfirmed);
    QCOMPARE(f.state.Clients[2], before);
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), fileBefore);
    // Editing adds no client and writes no pair file.
    QCOMPARE(f.state.ClientCount, 2);
    QVERIFY(!QFile::exists(f.state.PairFile));
    VERIFY_PROMPTS(f.prompter);
}

void TestNewEntry::currentRowKeptInView()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        const AnswerGrids& grids = entryScreen(dialog).grids();
        // rowCount plus one header row; the grid must be taller than its view for scrolling to
        // show at all.
        const int rows = grids.rowCount(0) + 1; // with the header
        QVERIFY(rows > 40);
        QScrollBar* bar = grid(dialog, 0)->verticalScrollBar();
        // The scroll value is the 0-based first visible row, so adding 1 gives a 1-based top row.
        auto topRow = [bar] { return bar->value() + 1; };

        // Sixteen Downs reach row 17, which is still in the first view, so the top stays at 1.
        for (int r = 1; r < 17; ++r)
            typeKey(Qt::Key_Down);
        QCOMPARE(topRow(), 1);
        typeKey(Qt::Key_Down); // row 18
        // One row past the view scrolls a page of 16: the top goes from 1 to 17, and at current
        // row 34 it goes on to 33.
        QCOMPARE(topRow(), 17);
        // Paging on by 16 rows, until a row near the end shows the last 17.
        while (grids.currentRow(0) < 34)
            typeKey(Qt::Key_Down);
        QCOMPARE(topRow(), 33);
        // At the end the view stops paging and shows the last 17 rows, so the top row is rows -
        // 17.
        while (grids.currentRow(0) < grids.rowCount(0))
            typeKey(Qt::Key_Down);
        QCOMPARE(topRow(), rows - 17);
        // The last item is fully in view.
        QTableWidget* table = grid(dialog, 0);
        // item(rowCount - 1, 0) is the last item's row, and its rectangle must lie wholly inside
        // the viewport, not cut off at the bottom.
        QVERIFY(table->viewport()->rect().contains(
            table->visualItemRect(table->item(grids.rowCount(0) - 1, 0))));
        dialog.reject();
    };
    QVERIFY(!EnterSheetAnswers(f.state, runner));
}

void TestNewEntry::cancelAbandonsNewClient_data()
{
    // The test runs once ending with the Cancel button and once with the window's close box.
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestNewEntry::cancelAbandonsNewClient()
{
    QFETCH(bool, closeBox);
    DiskFixture f;
    f.state.CurrentClient = 3;
    const QByteArray fileBefore = TestFolder::readFile(f.state.ClientFile);
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        // One answer is typed, so a client record left behind would show it.
        typeKey('1');
        // Esc is only a wrong key in a grid: the typing must survive it.
        typeKey(Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        if (closeBox)
            dialog.close();
        else
            dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice1"))->click();
    };
    QVERIFY(!EnterSheetAnswers(f.state, runner));
    QVERIFY(!f.state.EntryConfirmed);
    // Client 3's slot keeps a blank name and blank answers; nothing of the new client stays in
    // memory, in the file or in the table.
    QCOMPARE(f.state.Clients[3].Name.str().trimmed(), QString());
    QCOMPARE(f.state.Clients[3].Answers.str().trimmed(), QString());
    QCOMPARE(f.state.ClientCount, 2);
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), fileBefore);
    QCOMPARE(f.tableRows().size(), 2);
    QVERIFY(!QFile::exists(f.state.PairFile));
}

void TestNewEntry::failedSaveKeepsScreenOpen()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    // Points the client file at a path under a folder named gone; the expected Error 76 prompt
    // shows that the save failed.
    f.state.ClientFile = f.disk + QStringLiteral("/gone/CVNPRE.DAT");
    f.prompter.expect(QStringLiteral("Error 76"));
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        typeKey('5');
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"));
        save->click();
        // After the failure the dialog stays open, Save stays enabled, and the typed 5 is still
        // held for item (0, 1).
        QVERIFY(dialog.isVisible());
        QVERIFY(save->isEnabled());
        QCOMPARE(entryScreen(dialog).grids().response(entryScreen(dialog).grids().item(0, 1)),
                 QLatin1Char('5'));
        // The disk is back: the same typing is saved.
        f.state.ClientFile = f.disk + QStringLiteral("/CVNPRE.DAT");
        // The second Save, with the path restored, succeeds and closes the dialog, so
        // EnterSheetAnswers returns true.
        save->click();
    };
    QVERIFY(EnterSheetAnswers(f.state, runner));
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.state.ClientCount, 3);
    // Only the successful save wrote a pair record.
    QCOMPARE(f.pairFile().size(), PairRecord::Size);
}

// Another workstation saved a client with this ID since it was checked:
// the ID message, and neither the disk, the pair file nor the table
// changes; the typing stays on the screen.
void TestNewEntry::idTakenMeanwhileSavesNothing()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    const QByteArray fileBefore = TestFolder::readFile(f.state.ClientFile);
    // A record with ID 333, the new client's ID, goes into the table before the screen opens, so
    // the check at save time finds the ID taken.
    QVERIFY(f.state.ClientDB.insert(TestFolder::sampleRecord("ELSEWHERE", "333")).ok());
    f.prompter.expect(QStringLiteral("ID Number already exists"));
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        typeKey('5');
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"));
        save->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(save->isEnabled());
        QCOMPARE(entryScreen(dialog).grids().response(entryScreen(dialog).grids().item(0, 1)),
                 QLatin1Char('5'));
        // Cancel after the refused save closes the dialog without saving.
        dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice1"))->click();
    };
    QVERIFY(!EnterSheetAnswers(f.state, runner));
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(TestFolder::readFile(f.state.ClientFile), fileBefore);
    // Three rows: the fixture's two plus the one inserted above; the new client added none.
    QCOMPARE(f.tableRows().size(), 3);
    QVERIFY(!QFile::exists(f.state.PairFile));
}

// The typist need not throw 148 answers away: another ID number is typed
// on the screen, checked as the client information screen checks it, and
// the answers are saved under it.
void TestNewEntry::idTakenMeanwhileTakesAnotherId()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    // The new client's ID 333 is taken before the screen opens, as in the test above.
    QVERIFY(f.state.ClientDB.insert(TestFolder::sampleRecord("ELSEWHERE", "333")).ok());
    f.state.PretestCount = 3;
    // Prompts in order: the first Save, the second Save with the same ID, then the Save with the
    // ID field cleared.
    f.prompter.expect(QStringLiteral("ID Number already exists"));
    f.prompter.expect(QStringLiteral("ID Number already exists"));
    f.prompter.expect(QStringLiteral("Type an ID number for this client."));
    ScriptRunner runner;
    runner.script = [&](QDialog& dialog) {
        typeKey('5');
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"));
        auto* id = dialog.findChild<QLineEdit*>(QStringLiteral("txtSSN"));
        QVERIFY(id);
        // The ID field stays hidden until a save finds the ID taken; then it shows, holding the ID
        // that failed.
        QVERIFY(!id->isVisible());
        save->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(id->isVisible());
        QCOMPARE(id->text(), QStringLiteral("333"));
        // The same ID again, then none: refused, the screen stays.
        save->click();
        id->clear();
        save->click();
        QVERIFY(dialog.isVisible());
        // A free ID, typed key by key, is accepted, and this save closes the dialog.
        QTest::keyClicks(id, QStringLiteral("334"));
        save->click();
    };
    QVERIFY(EnterSheetAnswers(f.state, runner));
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.state.ClientCount, 3);
    const QVector<ClientRecord> records = f.fileRecords();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[2].SSN.trimmed(), QStringLiteral("334"));
    QCOMPARE(records[2].Name.trimmed(), QStringLiteral("NEW"));
    QCOMPARE(records[2].Answers.str().left(1), QStringLiteral("5"));
    const QVector<ClientRecord> rows = f.tableRows();
    // Four table rows: the fixture's two, the inserted 333, and the new client under 334.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.last().SSN.trimmed(), QStringLiteral("334"));
    QCOMPARE(f.pairFile().size(), PairRecord::Size);
}

void TestNewEntry::unreadableItemBank()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    // Points the item bank at a file in the fixture folder that cannot be read as one; loading it
    // raises the Error 3024 prompt.
    f.state.ItemDBPath = f.folder.file(QStringLiteral("CORVANE32.MDB"));
    f.prompter.expect(QStringLiteral("Error 3024"));
    ScriptRunner runner;
    QVERIFY(!EnterSheetAnswers(f.state, runner));
    // runs is 0: the failure comes before the screen is shown, so the script never runs.
    QCOMPARE(runner.runs, 0);
    VERIFY_PROMPTS(f.prompter);
    QCOMPARE(f.state.Clients[3].Name.str().trimmed(), QString());
    QCOMPARE(f.state.ClientCount, 2);
}

// Save and Cancel light their panels and explain themselves in the help
// line while focused; the third command never shows.
void TestNewEntry::commandPanelsLightWithTheFocus()
{
    DiskFixture f;
    f.state.CurrentClient = 3;
    // Built and shown directly, without the runner, so the test can drive focus itself once the
    // window is active.
    frmNewEntry screen(f.state);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    const QStringList commands{QStringLiteral("cmdMenuChoice0"), QStringLiteral("cmdMenuChoice1")};
    auto* save = screen.findChild<QPushButton*>(commands[0]);
    auto* help = screen.findChild<QLabel*>(QStringLiteral("MsgPanel"));
    // LitPanels gives one character per command, 'X' for a lit panel and '.' for an unlit one; no
    // panel is lit before a command has focus.
    QCOMPARE(LitPanels(screen, commands), QStringLiteral(".."));

    save->setFocus(Qt::TabFocusReason);
    QCOMPARE(LitPanels(screen, commands), QStringLiteral("X."));
    QCOMPARE(help->text(), QStringLiteral("SAVE data, close this window and return to Main Menu"));
    // Right on Save moves focus to Cancel, taking the lit panel and the help text with it.
    QTest::keyClick(save, Qt::Key_Right);
    QCOMPARE(LitPanels(screen, commands), QStringLiteral(".X"));
    QCOMPARE(help->text(),
             QStringLiteral("DISCARD data, close this window and return to Main Menu"));
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("sspMenuChoice2"))->isVisible());
    // Each command button sits in the panel with the same index: cmdMenuChoice<i> inside
    // sspMenuChoice<i>.
    for (int i = 0; i < commands.size(); ++i) {
        QCOMPARE(screen.findChild<QPushButton*>(commands[i])->parentWidget()->objectName(),
                 QStringLiteral("sspMenuChoice%1").arg(i));
    }
}

// Widgets need a full QApplication, hence QTEST_MAIN.
QTEST_MAIN(TestNewEntry)
#include "test_newentry.moc"
