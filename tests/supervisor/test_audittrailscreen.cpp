/*
 * Tests the audit trail screen on a client database whose trail is planted with hash-chained
 * entries: its newest-first paged list, its filters by client ID and day, the line naming the
 * first entry that fails verification, the printed list, the CSV export, the removal of old
 * entries after export, and its opening from the supervisor options. Fixture joins a
 * ReportFixture's state to a ScriptedRunner for the screens it opens and a RecordingPrinter for
 * what it prints, while the fixture's prompter checks each expected message. Each action is
 * checked both in the screen's widgets and in the entries it adds to the same trail.
 */
#include "../scoring/ReportFixture.h"
#include "ScriptedRunner.h"
#include "SqlStatements.h"
#include "core/PlainText.h"
#include "core/ProfileFile.h"
#include "scoring/ReportPrinter.h"
#include "supervisor/frmAuditTrail.h"
#include "supervisor/frmSupervisorOptions.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

using Answer = Prompter::Answer;
// lblVerify shows kIntact when the trail verifies; kRefused is part of the prompt given when the
// screen cannot record its own entry.
const QString kIntact = QStringLiteral("The trail is intact.");
const QString kRefused = QStringLiteral("could not be written to the audit trail");

// Keeps each report text in printed instead of printing it and always reports success, so tests
// can read the pages the screen produced.
class RecordingPrinter : public ReportPrinter
{
public:
    Status PrintReports(const QStringList& reports) override
    {
        printed += reports;
        return Status::success();
    }
    QStringList printed;
};

// One entry to plant: day builds both its UTC and its local time, and an empty id gives client
// number 0, any other gives 1.
struct Planted
{
    QString day; // yyyy-MM-dd, local time
    QString id;
    QString action;
    QString detail;
};

// Five entries as the workstations recorded them. The second was made on a
// workstation whose clock ran a month ahead: it stands among the old ones
// with a day after them.
const QList<Planted> kFive = {
    {"2025-01-05", "111", "report printed", "individual report"},
    {"2026-02-01", "222", "report viewed", "individual report"},
    {"2025-12-31", "111", "client deleted", "=HYPERLINK(\"x\"), pretest row"},
    {"2026-01-01", "333", "report printed", "comparison report"},
    {"2026-03-15", "111", "report saved as PDF", "individual report"},
};

// An open client database and the screen's services; entries are planted
// in its trail as if recorded on their days, chained as the program chains
// them.
struct Fixture
{
    // The trail's table must exist before plant() writes into it; a failing QVERIFY here marks the
    // test failed and leaves the constructor early.
    Fixture() { QVERIFY(fx.state->Trail.ensure().ok()); }

    // Uses the client database's connection name, so planted rows and direct SQL changes are the
    // ones the screen reads.
    QSqlDatabase db() const { return QSqlDatabase::database(fx.state->ClientDB.connectionName()); }

    // Continues the stored chain: the first planted entry links to the newest stored Hash, or to
    // StartHash on an empty table, and each hash becomes the next entry's previousHash. All
    // inserts share one transaction.
    void plant(const QList<Planted>& entries)
    {
        QSqlDatabase connection = db();
        QSqlQuery query(connection);
        QVERIFY(
            query.exec(QStringLiteral("SELECT Hash FROM AuditTrail ORDER BY Seq DESC LIMIT 1")));
        QString previous = query.next() ? query.value(0).toString() : AuditTrail::StartHash();
        QByteArray key;
        // The trail's own key is used, so these hashes are the ones the screen's verification
        // recomputes.
        QVERIFY(fx.state->Trail.key(&key, true).ok());
        QVERIFY(connection.transaction());
        for (const Planted& p : entries) {
            AuditEntry e;
            e.utc = p.day + QStringLiteral("T09:00:00Z");
            e.local = p.day + QStringLiteral(" 10:00:00 CET");
            e.host = QStringLiteral("ws1");
            e.user = QStringLiteral("supervisor");
            e.disk = QStringLiteral("disks/demo-pretest");
            e.clientNo = p.id.isEmpty() ? 0 : 1;
            e.clientId = p.id;
            e.action = p.action;
            e.detail = p.detail;
            e.previousHash = previous;
            // Seq is left to the table, so entries take the next numbers in order: kFive planted
            // on an empty trail becomes 1 to 5, as the tests expect.
            e.hash = previous = AuditTrail::HashOf(e, key);
            query.prepare(QStringLiteral(
                "INSERT INTO AuditTrail (AtUtc, AtLocal, Host, OsUser, Disk, ClientNo, ClientId, "
                "Action, Detail, PreviousHash, Hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // As the program stores it: an empty text is no NULL.
            const auto text = [](const QString& value) {
                return QVariant(value.isNull() ? QStringLiteral("") : value);
            };
            for (const QVariant& value :
                 {text(e.utc), text(e.local), text(e.host), text(e.user), text(e.disk),
                  QVariant(e.clientNo), text(e.clientId), text(e.action), text(e.detail),
                  text(e.previousHash), text(e.hash)})
                query.addBindValue(value);
            QVERIFY(query.exec());
        }
        QVERIFY(connection.commit());
    }

    // "seq action" of every entry, oldest first.
    QStringList entries() const
    {
        QVector<AuditEntry> all;
        // read() returns newest first, which the loop below reverses; the limit is far above any
        // trail planted here, and a failed read gives one line no expected list holds.
        if (!fx.state->Trail.read({}, 100000, &all))
            return {QStringLiteral("unreadable")};
        QStringList lines;
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            lines << QStringLiteral("%1 %2").arg(it->seq).arg(it->action);
        return lines;
    }
    AuditEntry newest() const
    {
        QVector<AuditEntry> one;
        fx.state->Trail.read({}, 1, &one);
        return one.value(0);
    }
    // Returns what verify() writes into bad, or -1 when verify() itself fails; an intact trail
    // gives 0, as removesOldEntriesOnceExported checks.
    qint64 firstBad() const
    {
        qint64 bad = -1;
        return fx.state->Trail.verify(&bad) ? bad : -1;
    }

    // The screen asks this chooser for the export file and gets csvPath back each time, with no
    // dialog; the default empty path means no file chosen.
    std::unique_ptr<frmAuditTrail> open(const QString& csvPath = {})
    {
        auto screen = std::make_unique<frmAuditTrail>(*fx.state, runner, printer);
        screen->setCsvPathChooser([csvPath](QWidget*) { return csvPath; });
        screen->show();
        return screen;
    }

    // fx is declared first, so it is built before runner and printer, and all three exist before
    // the constructor body ensures the trail.
    ReportFixture fx{"pretest", {}};
    ScriptedRunner runner;
    RecordingPrinter printer;
};

// Warns with the object name when no such child exists, so a failure points to the name that was
// not found.
template <typename T> T* get(QWidget& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

// The places of the rows listed, top first.
QList<qint64> listed(frmAuditTrail& screen)
{
    // Each row's vertical header carries its entry's Seq, which is what the tests compare.
    QAbstractItemModel* model = get<QTableView>(screen, "grdEntries")->model();
    QList<qint64> places;
    for (int row = 0; row < model->rowCount(); ++row)
        places << model->headerData(row, Qt::Vertical).toLongLong();
    return places;
}

// A scripted step for frmMyInputBox: types text into txtInput and confirms with cmdMenuChoice0.
ScriptedRunner::Step typeInto(const QString& text)
{
    return [text](QDialog& box) {
        QTest::keyClicks(box.findChild<QLineEdit*>(QStringLiteral("txtInput")), text);
        box.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click();
    };
}

} // namespace

class TestAuditTrailScreen : public QObject
{
    Q_OBJECT

private slots:
    void listsNewestFirstPageByPage();
    void filtersByIdAndDays_data();
    void filtersByIdAndDays();
    void namesTheEntryChangedInTheFile();
    void printsTheListedEntriesAtEightyColumns();
    void exportsTheListedEntries();
    void removesOldEntriesOnceExported_data();
    void removesOldEntriesOnceExported();
    void opensBehindTheCodeAndIsRecorded();
    void refusedWhenItsEntryCannotBeWritten();
};

void TestAuditTrailScreen::listsNewestFirstPageByPage()
{
    Fixture f;
    QList<Planted> many;
    // 300 entries on one day, Seq 1 to 300, each with its own ID so the top row can be told apart.
    for (int n = 1; n <= 300; ++n)
        many << Planted{"2026-01-02", QStringLiteral("ID-%1").arg(n), "report printed", {}};
    f.plant(many);
    auto screen = f.open();
    auto* grid = get<QTableView>(*screen, "grdEntries");
    QCOMPARE(get<QLabel>(*screen, "lblVerify")->text(), kIntact);
    QVERIFY(get<QLabel>(*screen, "lblEntries")->text().startsWith(QStringLiteral("300 entries")));
    QList<qint64> places = listed(*screen);
    // The first page holds 256 rows, newest first: 300 down to 45, since 300 - 256 + 1 = 45.
    QCOMPARE(places.size(), 256);
    QCOMPARE(places.first(), qint64(300));
    QCOMPARE(places.last(), qint64(45));
    // Column 5 holds the client ID and column 6 is headed Action.
    QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("ID-300"));
    QCOMPARE(grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Action"));

    // The keys of the maintenance list: End goes to the last row read, and
    // reaching it reads the next page.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_End);
    // End on the first page reaches the last row read, which fetches the remaining 44 rows.
    QTRY_COMPARE(grid->model()->rowCount(), 300);
    QTest::keyClick(grid, Qt::Key_End);
    // A second End now lands on row 299, entry 1, and each row is one below the row above it:
    // nothing skipped or repeated across the page break.
    QCOMPARE(grid->currentIndex().row(), 299);
    places = listed(*screen);
    QCOMPARE(places.last(), qint64(1));
    for (int i = 1; i < places.size(); ++i)
        QCOMPARE(places[i], places[i - 1] - 1);

    // Tab leaves the list for the buttons, not for the next cell.
    screen->activateWindow();
    // Focus checks need the window active, so the test waits for that before setting focus.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    grid->setFocus(Qt::TabFocusReason);
    QVERIFY(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(!grid->hasFocus());
    // Paging and moving focus must raise no prompt.
    VERIFY_PROMPTS(f.fx.prompter);
}

void TestAuditTrailScreen::filtersByIdAndDays_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<QString>("message");
    using L = QList<qint64>;
    QTest::newRow("nothing given")
        << QString() << QString() << QString() << L{5, 4, 3, 2, 1} << QString();
    // Spaces around the ID are ignored: 111 matches entries 1, 3 and 5.
    QTest::newRow("one client") << " 111 " << QString() << QString() << L{5, 3, 1} << QString();
    // The entry of the clock a month ahead goes by the day it bears.
    QTest::newRow("from a day") << QString() << "2026-01-01" << QString() << L{5, 4, 2}
                                << QString();
    // 12/31/2025 is read month first and the end day is included: entries 1 and 3, while entry 2,
    // though placed between them, bears 2026-02-01 and is left out.
    QTest::newRow("to a day, typed mm/dd/yyyy")
        << QString() << QString() << "12/31/2025" << L{3, 1} << QString();
    // Both ends are inclusive: entry 1 on 2025-01-05 falls before the range, entry 5 on 2026-03-15
    // is its last day.
    QTest::newRow("a client between two days") << "111"
                                               << "2025-01-06"
                                               << "2026-03-15" << L{5, 3} << QString();
    QTest::newRow("no such client") << "999" << QString() << QString() << L{} << QString();
    // An impossible date is refused with a prompt, and the list stays at all five entries although
    // an ID was typed: nothing is filtered.
    QTest::newRow("not a day") << "111"
                               << "2025-02-30" << QString() << L{5, 4, 3, 2, 1}
                               << "\"2025-02-30\" is not a day.";
}

void TestAuditTrailScreen::filtersByIdAndDays()
{
    QFETCH(QString, id);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<qint64>, expected);
    QFETCH(QString, message);
    Fixture f;
    f.plant(kFive);
    auto screen = f.open();
    get<QLineEdit>(*screen, "txtClientId")->setText(id);
    get<QLineEdit>(*screen, "txtFrom")->setText(from);
    auto* last = get<QLineEdit>(*screen, "txtTo");
    last->setText(to);
    // Only the invalid-day row expects a prompt; every other row must run without one.
    if (!message.isEmpty())
        f.fx.prompter.expect(message);
    // Enter in a field shows the entries, as the button does.
    QTest::keyClick(last, Qt::Key_Return);
    VERIFY_PROMPTS(f.fx.prompter);
    QCOMPARE(listed(*screen), expected);
    // lblEntries starts with the count of listed entries and a space, e.g. "3 " for the one-client
    // row.
    QVERIFY(get<QLabel>(*screen, "lblEntries")
                ->text()
                .startsWith(QString::number(expected.size()) + QLatin1Char(' ')));
    // Showing other entries is part of the viewing: nothing more is recorded.
    QCOMPARE(f.entries().size(), 5);
}

// The file changed past the program: the line names the entry, which the
// list shows as the row's heading.
void TestAuditTrailScreen::namesTheEntryChangedInTheFile()
{
    Fixture f;
    f.plant(kFive);
    QSqlDatabase db = f.db();
    // Entry 3's ID is changed with no new hash, so its stored hash no longer matches what verify()
    // recomputes.
    QVERIFY(ExecuteStatements(
        db, {QStringLiteral("UPDATE AuditTrail SET ClientId = '444' WHERE Seq = 3")}));
    auto screen = f.open();
    QCOMPARE(get<QLabel>(*screen, "lblVerify")->text(),
             QStringLiteral("Entry 3 does not verify: the trail was changed at or after it."));
    // Newest first, the third row is entry 3, the one lblVerify names.
    QCOMPARE(listed(*screen).value(2), qint64(3));
}

void TestAuditTrailScreen::printsTheListedEntriesAtEightyColumns()
{
    Fixture f;
    f.plant(kFive);
    // Long enough to wrap onto more than two lines under its entry, which the loop below requires.
    const QString longDetail =
        QStringLiteral("file /srv/corvane/exports/%1/AuditTrail-2026.csv; 17 rows; a detail long "
                       "enough to need a second line of the printed list")
            .arg(QString(10, QLatin1Char('x')));
    QList<Planted> more;
    // Forty more entries, Seq 6 to 45, all for client 555 on one day.
    for (int n = 0; n < 40; ++n)
        more << Planted{"2026-04-01", "555", "audit trail exported", longDetail};
    f.plant(more);
    auto screen = f.open();
    get<QLineEdit>(*screen, "txtClientId")->setText(QStringLiteral("555"));
    get<QPushButton>(*screen, "cmdFilter")->click();
    get<QPushButton>(*screen, "cmdPrint")->click();
    VERIFY_PROMPTS(f.fx.prompter);
    QCOMPARE(f.printer.printed.size(), 1);

    // Pages are separated by form feeds within the one printed text.
    const QStringList pages = f.printer.printed.first().split(QLatin1Char('\f'));
    // Reading one entry up to Seq 45 gives entry 45's hash even after the print has added its own
    // entries above it.
    AuditTrail::Filter upTo45;
    upTo45.throughSeq = 45;
    QVector<AuditEntry> one;
    QVERIFY(f.fx.state->Trail.read(upTo45, 1, &one));
    const QString newestHash = one.first().hash;
    QVERIFY(pages.size() > 1);
    QStringList lines;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList page = SplitLines(pages[p]);
        // Each page holds at most 66 lines, and each line at most 80 characters.
        QVERIFY2(page.size() <= 66, qPrintable(QString::number(page.size())));
        QVERIFY(page.first().contains(QStringLiteral("Corvane Audit Trail, ")));
        QVERIFY(page.first().endsWith(QStringLiteral("Page %1").arg(p + 1)));
        // With the newest entry and its hash, so a later check can compare.
        QVERIFY2(page.value(1).startsWith(
                     QStringLiteral("Entries listed: 40 (client ID 555). Newest entry: 45, hash")),
                 qPrintable(page.value(1)));
        QVERIFY(pages[p].contains(newestHash));
        for (const QString& line : page)
            QVERIFY2(line.size() <= 80, qPrintable(line));
        lines += page;
    }
    // Each entry: its place, time, client no., ID and action on a line,
    // then its detail and where it was done on the lines under it, whole.
    static const QRegularExpression first(
        QStringLiteral("^ {0,7}(\\d+) 2026-04-01 10:00:00 CET +1 555 +audit trail exported$"));
    // Each matched first line is followed by lines indented nine spaces; joined back, they must
    // equal the detail plus where it was done, so wrapping loses nothing.
    QList<qint64> places;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = first.match(lines[i]);
        if (!match.hasMatch())
            continue;
        places << match.captured(1).toLongLong();
        QStringList under;
        static const QRegularExpression under9(QStringLiteral("^ {9}\\S"));
        while (i + 1 < lines.size() && under9.match(lines[i + 1]).hasMatch())
            under << lines[++i].trimmed();
        QVERIFY2(under.size() > 2, qPrintable(under.join(QLatin1Char('\n'))));
        QCOMPARE(under.join(QLatin1Char(' ')),
                 longDetail +
                     QStringLiteral(" host ws1, user supervisor, disk disks/demo-pretest"));
    }
    // All forty of client 555 are printed, 45 down to 6, and no entry of client 111 appears.
    QCOMPARE(places.size(), 40);
    QCOMPARE(places.first(), qint64(45));
    QCOMPARE(places.last(), qint64(6));
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("111")));

    // Printing records two entries, the request with count and filter and then its outcome; read
    // newest first, two[1] is the request.
    const AuditEntry entry = f.newest();
    QCOMPARE(entry.action, QStringLiteral("audit trail printed (outcome)"));
    QCOMPARE(entry.detail, QStringLiteral("printed"));
    QVector<AuditEntry> two;
    QVERIFY(f.fx.state->Trail.read({}, 2, &two));
    QCOMPARE(two[1].action, QStringLiteral("audit trail printed"));
    QCOMPARE(two[1].detail, QStringLiteral("40 entries; client ID 555"));
    // The list is read again: with every client shown, the printing's own
    // entry is at its top.
    get<QLineEdit>(*screen, "txtClientId")->clear();
    // With the ID cleared, the re-read list starts with the outcome entry just recorded.
    get<QPushButton>(*screen, "cmdFilter")->click();
    QCOMPARE(listed(*screen).first(), entry.seq);
}

void TestAuditTrailScreen::exportsTheListedEntries()
{
    Fixture f;
    f.plant(kFive);
    // f.open gets this path, so the export writes here with no dialog.
    const QString path = f.fx.file(QStringLiteral("trail.csv"));
    auto screen = f.open(path);
    get<QLineEdit>(*screen, "txtClientId")->setText(QStringLiteral("111"));
    get<QPushButton>(*screen, "cmdFilter")->click();
    // Message and path are joined by a carriage return, the path in native form.
    f.fx.prompter.expect(QStringLiteral("3 entries of the audit trail were written to\r") +
                         QDir::toNativeSeparators(path));
    get<QPushButton>(*screen, "cmdExportCsv")->click();
    VERIFY_PROMPTS(f.fx.prompter);

    const QByteArray bytes = TestFolder::readFile(path);
    // Three leading bytes are checked and skipped before the rest is read as UTF-8 and split on
    // CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("Seq,AtUtc,AtLocal,Host,OsUser,Disk,ClientNo,ClientId,"
                                            "Action,Detail,PreviousHash,Hash"));
    QCOMPARE(lines.size(), 5); // the header, three entries, the last line's end
    // Rows follow the filtered list, newest first: entry 5, then 3, then 1.
    QVERIFY(lines[1].startsWith(QStringLiteral("5,2026-03-15T09:00:00Z,2026-03-15 10:00:00 CET,"
                                               "ws1,supervisor,disks/demo-pretest,1,111,"
                                               "report saved as PDF,individual report,")));
    // A value a spreadsheet would run as a formula is text, and quoted.
    QVERIFY2(lines[2].contains(QStringLiteral(",client deleted,\"'=HYPERLINK(\"\"x\"\"), pretest "
                                              "row\",")),
             qPrintable(lines[2]));
    QVERIFY(lines[3].startsWith(QStringLiteral("1,")));
    QCOMPARE(lines[4], QString());
    // Client data, as the client export: the owner's alone.
    QCOMPARE(QFileInfo(path).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Exporting records the request first and then its outcome, as printing does; the outcome
    // gives the path and row count.
    const AuditEntry entry = f.newest();
    QCOMPARE(entry.action, QStringLiteral("audit trail exported (outcome)"));
    QCOMPARE(entry.detail,
             QStringLiteral("written to %1, 3 rows").arg(QDir::toNativeSeparators(path)));
    QVector<AuditEntry> two;
    QVERIFY(f.fx.state->Trail.read({}, 2, &two));
    QCOMPARE(two[1].action, QStringLiteral("audit trail exported"));
    QCOMPARE(two[1].detail,
             QStringLiteral("file %1; 3 rows; client ID 111").arg(QDir::toNativeSeparators(path)));

    // No file chosen: nothing written, nothing recorded.
    QVERIFY(QFile::remove(path));
    // An empty path from the chooser is the no-file case: no file appears and the newest entry
    // stays the outcome above.
    screen->setCsvPathChooser([](QWidget*) { return QString(); });
    get<QPushButton>(*screen, "cmdExportCsv")->click();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(f.newest().seq, entry.seq);
    VERIFY_PROMPTS(f.fx.prompter);
}

void TestAuditTrailScreen::removesOldEntriesOnceExported_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to the question; -1: not asked
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<QString>("said"); // last
    QTest::addColumn<QStringList>("left");
    // The trail as planted, which each row that removes nothing must leave unchanged.
    const QStringList all{"1 report printed", "2 report viewed", "3 client deleted",
                          "4 report printed", "5 report saved as PDF"};
    // The entry of the clock a month ahead goes with the older ones around
    // it: the chain would break without it, and the export holds it.
    QTest::newRow("removed")
        << "01/01/2026" << int(Answer::Ok) << true
        << "3 entries recorded before 2026-01-01 were removed from the audit trail."
        << QStringList{"4 report printed", "5 report saved as PDF", "6 audit trail exported",
                       "7 audit trail exported (outcome)", "8 audit entries removed"};
    // Cancel on the question removes nothing and writes no file.
    QTest::newRow("question answered Cancel")
        << "2026-01-01" << int(Answer::Cancel) << true << QString() << all;
    // OK with no file chosen also removes nothing: removal needs the export.
    QTest::newRow("no file chosen") << "2026-01-01" << int(Answer::Ok) << false << QString() << all;
    // Entry 1 is on 2025-01-05 itself, not before it, so nothing qualifies and the question is
    // never asked.
    QTest::newRow("nothing before the day")
        << "2025-01-05" << -1 << true
        << "No entry of the audit trail was recorded before 2025-01-05." << all;
    QTest::newRow("not a day") << "2025-13-01" << -1 << true << "is not a day up to today" << all;
    // Tomorrow's date is refused like an impossible one.
    QTest::newRow("a day to come") << QDate::currentDate().addDays(1).toString(Qt::ISODate) << -1
                                   << true << "is not a day up to today" << all;
}

void TestAuditTrailScreen::removesOldEntriesOnceExported()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, fileChosen);
    QFETCH(QString, said);
    QFETCH(QStringList, left);
    Fixture f;
    f.plant(kFive);
    const QString path = f.fx.file(QStringLiteral("old.csv"));
    auto screen = f.open(fileChosen ? path : QString());
    // The input box gets the typed day; the question is expected only when answer is not -1, and
    // said is the last prompt.
    f.runner.expect(QStringLiteral("frmMyInputBox"), typeInto(typed));
    if (answer >= 0)
        f.fx.prompter.expect(QStringLiteral("are first exported to a CSV file"), Answer(answer));
    if (!said.isEmpty())
        f.fx.prompter.expect(said);
    get<QPushButton>(*screen, "cmdRemoveOld")->click();
    VERIFY_PROMPTS(f.fx.prompter);
    VERIFY_SCREENS(f.runner);

    QCOMPARE(f.entries(), left);
    // In every row the remaining chain must verify and lblVerify read intact, whether or not
    // entries were removed.
    QCOMPARE(f.firstBad(), 0);
    QCOMPARE(get<QLabel>(*screen, "lblVerify")->text(), kIntact);
    const bool removed = left.contains(QStringLiteral("8 audit entries removed"));
    // The CSV exists only when entries were removed; a cancelled question, no file or a refused
    // day writes none.
    QCOMPARE(QFile::exists(path), removed);
    if (!removed)
        return;
    // After removal the list is re-read: the three recorded entries 8, 7 and 6 now stand above 5
    // and 4.
    QCOMPARE(listed(*screen), (QList<qint64>{8, 7, 6, 5, 4}));
    const QString csv = QString::fromUtf8(TestFolder::readFile(path));
    // Four line ends: the header and the three removed entries, 1 to 3.
    QCOMPARE(csv.count(QStringLiteral("\r\n")), 4);
    for (const QString& id :
         {",111,report printed,", ",222,report viewed,", ",111,client deleted,"})
        QVERIFY2(csv.contains(id), qPrintable(csv));
    // Newest first: the removal entry, the export's outcome, then the export request naming the
    // last Seq exported.
    QVector<AuditEntry> entries;
    QVERIFY(f.fx.state->Trail.read({}, 3, &entries));
    QVERIFY(entries[0].detail.startsWith(QStringLiteral("3 entries before 2026-01-01")));
    QVERIFY(!entries[0].disk.isEmpty());
    QCOMPARE(entries[1].detail,
             QStringLiteral("written to %1, 3 rows").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(entries[2].detail,
             QStringLiteral("file %1; 3 rows; up to entry 3").arg(QDir::toNativeSeparators(path)));
}

// The button of the Database tab asks for the code once a visit, as the
// tab's other choices do, and each opening is recorded before the list is
// read, so the screen shows its own viewing first.
void TestAuditTrailScreen::opensBehindTheCodeAndIsRecorded()
{
    Fixture f;
    f.plant(kFive);
    // The setting is written before frmSupervisorOptions is built; with it, this run expects no
    // prompt at all.
    ProfileFile(f.fx.state->settings.path())
        .writeString(QStringLiteral("Settings"), QStringLiteral("DefaultCodeNoticed"),
                     QStringLiteral("True"));
    QString firstAction;
    QString verified;
    // Reads the Action column of the top row and the verification text, then cancels the screen.
    const auto look = [&](QDialog& screen) {
        firstAction = get<QTableView>(screen, "grdEntries")->model()->index(0, 6).data().toString();
        verified = get<QLabel>(screen, "lblVerify")->text();
        get<QPushButton>(screen, "cmdCancel")->click();
    };
    // The first click's code box is rejected, the second is answered, and the two openings after
    // that each show frmAuditTrail; the third click asks for no code.
    f.runner.expect(QStringLiteral("frmMyInputBox"), [](QDialog& box) { box.reject(); });
    f.runner.expect(QStringLiteral("frmMyInputBox"), typeInto(QStringLiteral("K")));
    f.runner.expect(QStringLiteral("frmAuditTrail"), look);
    f.runner.expect(QStringLiteral("frmAuditTrail"), look);
    {
        frmSupervisorOptions options(*f.fx.state, f.runner, f.printer,
                                     [](QWidget*, const QString&) { return QString(); });
        options.show();
        options.findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"))
            ->setCurrentIndex(frmSupervisorOptions::DatabaseTab);
        auto* button = get<QPushButton>(options, "cmdAuditTrail");
        QCOMPARE(button->text(), QStringLiteral("Audit &trail…"));
        button->click(); // the code cancelled: nothing shown, nothing recorded
        QCOMPARE(f.entries().size(), 5);
        // With the code typed the screen opens, and its own "audit trail viewed" entry is already
        // the top row.
        button->click();
        QCOMPARE(firstAction, QStringLiteral("audit trail viewed"));
        QCOMPARE(verified, kIntact);
        button->click(); // the code holds for the visit
        // The options screen stays open after the audit screen is cancelled.
        QVERIFY(options.isVisible());
    }
    // The options screen was destroyed at the end of the block, before the scripted screens are
    // checked.
    VERIFY_SCREENS(f.runner);
    VERIFY_PROMPTS(f.fx.prompter);
    // Two openings give two viewed entries, 6 and 7; the cancelled code left none.
    QCOMPARE(f.entries().mid(5), (QStringList{"6 audit trail viewed", "7 audit trail viewed"}));
}

// A trail that refuses entries (here the database's own trigger, as a full
// disk would): the screen does not open, and neither printing nor the
// export is done.
void TestAuditTrailScreen::refusedWhenItsEntryCannotBeWritten()
{
    Fixture f;
    f.plant(kFive);
    const QString path = f.fx.file(QStringLiteral("trail.csv"));
    // The screen opens before the trigger exists, so only the actions after it are refused.
    auto screen = f.open(path);
    QSqlDatabase db = f.db();
    // The trigger aborts every insert into AuditTrail, so no entry can be recorded.
    QVERIFY(ExecuteStatements(db, {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON "
                                                  "AuditTrail BEGIN SELECT RAISE(ABORT, 'no "
                                                  "room'); END")}));
    // One refusal prompt for the print, one for the export.
    f.fx.prompter.expect(kRefused).expect(kRefused);
    get<QPushButton>(*screen, "cmdPrint")->click();
    get<QPushButton>(*screen, "cmdExportCsv")->click();
    VERIFY_PROMPTS(f.fx.prompter);
    // The refusal comes before the work: nothing printed, no file written.
    QVERIFY(f.printer.printed.isEmpty());
    QVERIFY(!QFile::exists(path));
    // The first screen is destroyed before the options screen tries to open another.
    screen.reset();

    ProfileFile(f.fx.state->settings.path())
        .writeString(QStringLiteral("Settings"), QStringLiteral("DefaultCodeNoticed"),
                     QStringLiteral("True"));
    f.runner.expect(QStringLiteral("frmMyInputBox"), typeInto(QStringLiteral("K")));
    frmSupervisorOptions options(*f.fx.state, f.runner, f.printer,
                                 [](QWidget*, const QString&) { return QString(); });
    options.show();
    // With the code accepted, opening is refused because its viewed entry cannot be written; only
    // the input box is scripted, so no audit screen may show.
    f.fx.prompter.expect(kRefused);
    get<QPushButton>(options, "cmdAuditTrail")->click();
    VERIFY_PROMPTS(f.fx.prompter);
    VERIFY_SCREENS(f.runner);
    // The trail still holds only the five planted entries.
    QCOMPARE(f.entries().size(), 5);
}

QTEST_MAIN(TestAuditTrailScreen)
#include "test_audittrailscreen.moc"
