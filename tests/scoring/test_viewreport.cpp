/*
 * Tests the screen that shows one client's report and the screen that prints the reports of
 * selected clients, both driven through their widgets. ViewerFixture scores client 1 into
 * REPORT.PRN and opens frmViewReport over it, with a RecordingPrinter and a file chooser that
 * returns pdfPath. BatchFixture opens frmPrintSelected for a given number of clients.
 * RecordingPrinter keeps each printed report and can run a hook the moment printing starts, so
 * tests can inspect the screen and the files at that point. Other tests drive SystemReportPrinter
 * with no printer found, and check the two audit entries written around printing or saving.
 */
#include "ReportFixture.h"
#include "clients/Audit.h"
#include "scoring/ReportOutput.h"
#include "scoring/SystemReportPrinter.h"
#include "scoring/frmPrintSelected.h"
#include "scoring/frmViewReport.h"
#include "ui/ScreenConventions.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Keeps what it is given to print, and how the screen looked meanwhile.
class RecordingPrinter : public ReportPrinter
{
public:
    // Runs the hook before recording, so the hook sees the screen and files as they are during the
    // print call. Returns result, which tests set to make printing fail.
    Status PrintReports(const QStringList& reports) override
    {
        if (whilePrinting)
            whilePrinting();
        jobs += reports;
        return result;
    }
    // Counts the jobs that carry a chart, then hands all of them to the base class.
    Status PrintReportJobs(const QVector<ReportJob>& printed) override
    {
        for (const ReportJob& job : printed)
            charts += job.chart ? 1 : 0;
        return ReportPrinter::PrintReportJobs(printed);
    }
    // The queue it says it printed on.
    void setQueue(const QString& queue) { m_outcome = {PrintOutcome::Kind::Printed, queue}; }
    // Every report text printed, across all calls, in order.
    QStringList jobs;
    int charts = 0;
    Status result;
    std::function<void()> whilePrinting;
};

// Clients CLIENT 1 .. CLIENT count, each id zero-padded to four digits; i 7 gives "100-00-0007".
QList<ClientRecord> pretests(int count)
{
    QList<ClientRecord> records;
    for (int i = 1; i <= count; ++i)
        records << SampleClient(QStringLiteral("CLIENT %1").arg(i),
                                QStringLiteral("100-00-%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("1"), unsigned(i));
    return records;
}

// The viewer over client 1's report, with REPORT.SCR lying beside it.
struct ViewerFixture
{
    // With chart set, the profile chart option is on before scoring.
    explicit ViewerFixture(bool chart = false) : f("pretest", pretests(2))
    {
        f.state->CurrentClient = 1;
        ReportOptions options;
        options.chkProfileChart = chart;
        // ok records whether scoring succeeded; tests check it before relying on report.
        ok = ScoreAndReport(*f.state, options).ok();
        // Written only so that closing the viewer can be seen to delete it together with
        // REPORT.PRN.
        TestFolder::writeFile(f.file(QStringLiteral("REPORT.SCR")), "scratch");
        report = QString::fromUtf8(TestFolder::readFile(f.file(QStringLiteral("REPORT.PRN"))));
        // The chooser returns pdfPath as it is at click time. An empty path makes the save act as
        // a cancelled dialog, as viewerSavesThePdf shows.
        viewer = std::make_unique<frmViewReport>(
            *f.state, printer, [this](QWidget*, const QString&) { return pdfPath; });
        viewer->show();
    }
    QPushButton* button(const char* name) const
    {
        return viewer->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QPlainTextEdit* text() const { return viewer->findChild<QPlainTextEdit*>("Text1"); }

    ReportFixture f;
    RecordingPrinter printer;
    QString pdfPath;
    QString report;
    bool ok = false;
    std::unique_ptr<frmViewReport> viewer;
};

struct BatchFixture
{
    explicit BatchFixture(int clients) : f("pretest", pretests(clients))
    {
        screen = std::make_unique<frmPrintSelected>(*f.state, options, printer);
        screen->show();
    }
    QPushButton* button(int i) const
    {
        // Buttons 0, 1 and 2 are Print Selected, Select All and Return to Main Menu.
        return screen->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
    }
    QListWidget* list() const { return screen->findChild<QListWidget*>("lbNameDisplay"); }

    ReportFixture f;
    ReportOptions options;
    RecordingPrinter printer;
    std::unique_ptr<frmPrintSelected> screen;
};

} // namespace

class TestViewReport : public QObject
{
    Q_OBJECT

private slots:
    void viewerShowsAndPrintsTheReport();
    void closingTheViewerDeletesTheReport_data();
    void closingTheViewerDeletesTheReport();
    void viewerSavesThePdf();
    void viewerTurnsToTheChart();
    void noPrinterOffersAPdf_data();
    void noPrinterOffersAPdf();
    void eachOutcomeIsRecorded_data();
    void eachOutcomeIsRecorded();

    void batchScreenLayout();
    void printSelectedWritesAllThenPrintsAll();
    void selectAllAndReturn();
    void nothingSelectedPrintsNothing();
    void failedReportPrintsNothing();
    void emptyListPassesTheFocusOn();
};

void TestViewReport::viewerShowsAndPrintsTheReport()
{
    ViewerFixture v;
    QVERIFY(v.ok);
    QCOMPARE(v.viewer->windowTitle(), QStringLiteral("Client Report"));
    QCOMPARE(v.button("cmdPrintReport")->text(), QStringLiteral("&Print Report"));
    QCOMPARE(v.button("cmdCancel")->text(), QStringLiteral("&Close"));
    QVERIFY(v.report.contains(QStringLiteral("NAME: CLIENT 1")));
    // The screen shows the report through ReportDisplayText, and no form feeds survive in it.
    QCOMPARE(v.text()->toPlainText(), ReportDisplayText(v.report));
    QVERIFY(!v.text()->toPlainText().contains(QLatin1Char('\f')));

    bool disabledMeanwhile = false;
    // Checked the moment printing starts: both buttons must be disabled then, and enabled again
    // afterwards.
    v.printer.whilePrinting = [&] {
        disabledMeanwhile =
            !v.button("cmdPrintReport")->isEnabled() && !v.button("cmdCancel")->isEnabled();
    };
    QTest::mouseClick(v.button("cmdPrintReport"), Qt::LeftButton);
    QCOMPARE(v.printer.jobs, QStringList{v.report});
    QVERIFY(disabledMeanwhile);
    QVERIFY(v.button("cmdPrintReport")->isEnabled() && v.button("cmdCancel")->isEnabled());

    // The page keys scroll the report even from a button.
    v.viewer->activateWindow();
    v.button("cmdCancel")->setFocus();
    QTRY_VERIFY(v.button("cmdCancel")->hasFocus());
    QTest::keyClick(v.button("cmdCancel"), Qt::Key_PageDown);
    QVERIFY(v.text()->hasFocus());
    QVERIFY(v.viewer->isVisible());

    // A printer that fails says why; the viewer stays.
    v.printer.whilePrinting = nullptr;
    // With DeviceUnavailable returned, the prompt shown must contain "Error 68".
    v.printer.result = Status::error(ErrorNumber::DeviceUnavailable, QStringLiteral("printer"));
    v.f.prompter.expect(QStringLiteral("Error 68"));
    QTest::mouseClick(v.button("cmdPrintReport"), Qt::LeftButton);
    VERIFY_PROMPTS(v.f.prompter);
    QVERIFY(v.viewer->isVisible());
}

void TestViewReport::closingTheViewerDeletesTheReport_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "window";
}

void TestViewReport::closingTheViewerDeletesTheReport()
{
    QFETCH(QString, how);
    ViewerFixture v;
    QVERIFY(v.ok);
    QVERIFY(QFile::exists(v.f.file(QStringLiteral("REPORT.PRN"))));
    if (how == QLatin1String("button"))
        QTest::mouseClick(v.button("cmdCancel"), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(v.viewer.get(), Qt::Key_Escape);
    else
        v.viewer->close();
    QVERIFY(!v.viewer->isVisible());
    // Every way of closing deletes both the report and the scratch file, without any prompt.
    QVERIFY(!QFile::exists(v.f.file(QStringLiteral("REPORT.PRN"))));
    QVERIFY(!QFile::exists(v.f.file(QStringLiteral("REPORT.SCR"))));
    VERIFY_PROMPTS(v.f.prompter);
}

void TestViewReport::viewerSavesThePdf()
{
    ViewerFixture v;
    QVERIFY(v.ok);
    v.pdfPath = v.f.file(QStringLiteral("client.pdf"));
    QTest::mouseClick(v.button("cmdSavePdf"), Qt::LeftButton);
    // One PDF page per report page, and nothing goes to the printer.
    QCOMPARE(PdfPageCount(v.pdfPath), int(ReportPages(v.report).size()));
    QVERIFY(v.printer.jobs.isEmpty());

    // Cancelling the file dialog saves nothing.
    QFile::remove(v.pdfPath);
    v.pdfPath.clear();
    QTest::mouseClick(v.button("cmdSavePdf"), Qt::LeftButton);
    QVERIFY(!QFile::exists(v.f.file(QStringLiteral("client.pdf"))));
    VERIFY_PROMPTS(v.f.prompter);
}

// The chart page follows the text: the button or Page Down past the end
// turns to it, Page Up at its top turns back; printing and the PDF carry
// it, and closing forgets it with the report.
void TestViewReport::viewerTurnsToTheChart()
{
    {
        // Built and destroyed in its own scope before the chart viewer. Without the chart option,
        // the Chart button is hidden.
        ViewerFixture plain;
        QVERIFY(plain.button("cmdChart")->isHidden());
    }
    ViewerFixture v(true);
    QVERIFY(v.ok);
    auto* chart = v.viewer->findChild<QWidget*>("scrChart");
    auto* image = v.viewer->findChild<QLabel*>("imgChart");
    QVERIFY(!v.button("cmdChart")->isHidden());
    QVERIFY(v.text()->isVisible() && !chart->isVisible());

    QTest::mouseClick(v.button("cmdChart"), Qt::LeftButton);
    QVERIFY(chart->isVisible() && !v.text()->isVisible());
    QVERIFY(!image->pixmap().isNull());
    // The whole viewer, chart page and all, on a 1024x768 screen; the page
    // as wide as the report's text.
    QVERIFY(v.viewer->width() <= 1024 && v.viewer->height() <= 768);
    QVERIFY(image->pixmap().width() >= 600);
    QTest::keyClick(chart, Qt::Key_PageUp);
    QVERIFY(v.text()->isVisible() && !chart->isVisible());
    // Page Down only turns to the chart from the bottom of the text, so the scroll bar is moved
    // there first.
    v.text()->verticalScrollBar()->setValue(v.text()->verticalScrollBar()->maximum());
    QTest::keyClick(v.text(), Qt::Key_PageDown);
    QVERIFY(chart->isVisible());

    QTest::mouseClick(v.button("cmdPrintReport"), Qt::LeftButton);
    QCOMPARE(v.printer.jobs, QStringList{v.report});
    // The chart goes with the one print job; the report text is still the only report printed.
    QCOMPARE(v.printer.charts, 1);
    v.pdfPath = v.f.file(QStringLiteral("client.pdf"));
    QTest::mouseClick(v.button("cmdSavePdf"), Qt::LeftButton);
    // One PDF page more than the report, for the chart.
    QCOMPARE(PdfPageCount(v.pdfPath), int(ReportPages(v.report).size()) + 1);

    QTest::mouseClick(v.button("cmdCancel"), Qt::LeftButton);
    // Closing clears the charts held in the run state.
    QVERIFY(v.f.state->ReportCharts.isEmpty());
    VERIFY_PROMPTS(v.f.prompter);
}

void TestViewReport::noPrinterOffersAPdf_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("saved as PDF") << true;
    QTest::newRow("declined") << false;
}

void TestViewReport::noPrinterOffersAPdf()
{
    QFETCH(bool, accept);
    TestFolder folder;
    ScriptedPrompter prompter;
    const QString pdf = folder.file(QStringLiteral("pages.pdf"));
    int chosen = 0;
    SystemReportPrinter printer(prompter, [&](QWidget*, const QString&) {
        ++chosen;
        return pdf;
    });
    // A null QPrinterInfo makes the printer find no printer, which leads to the yes/no prompt.
    printer.findPrinter = [] { return QPrinterInfo(); };
    prompter.expect(QStringLiteral("No printer is installed"),
                    accept ? Prompter::Answer::Yes : Prompter::Answer::No);

    // Three pages split by form feeds plus a one-page report: four PDF pages when the user
    // accepts, with the chooser called once for both reports.
    const QString threePages = QStringLiteral("\r\nONE\r\n\f\r\nTWO\r\n\f\r\nTHREE\r\n");
    QVERIFY(printer.PrintReports({threePages, QStringLiteral("FOUR\r\n")}).ok());
    VERIFY_PROMPTS(prompter);
    QCOMPARE(prompter.asked().first().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(chosen, accept ? 1 : 0);
    // PdfPageCount gives -1 when no file was written.
    QCOMPARE(PdfPageCount(pdf), accept ? 4 : -1);
}

void TestViewReport::eachOutcomeIsRecorded_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer"); // to "No printer is installed"; -1: a printer is there
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("outcome"); // PDF: the file chosen
    QTest::newRow("printed") << "cmdPrintReport" << -1 << "report printed"
                             << "printed on Office_Laser";
    QTest::newRow("no printer, no PDF")
        << "cmdPrintReport" << int(Prompter::Answer::No) << "report printed"
        << "not printed: no printer, and no PDF file saved in its place";
    QTest::newRow("no printer, a PDF in its place")
        << "cmdPrintReport" << int(Prompter::Answer::Yes) << "report printed"
        << "saved as PDF PDF";
    QTest::newRow("saved as PDF") << "cmdSavePdf" << -1 << "report saved as PDF"
                                  << "saved as PDF PDF";
}

// The entry written before printing says what was asked; the one after it
// what came of it, with the queue or the file.
void TestViewReport::eachOutcomeIsRecorded()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(QString, action);
    QFETCH(QString, outcome);
    ViewerFixture v;
    QVERIFY(v.ok);
    const QString pdf = v.f.file(QStringLiteral("client.pdf"));
    // The expected text's final "PDF" becomes the chosen path, e.g. "saved as PDF " followed by
    // the client.pdf path.
    outcome.replace(QLatin1String("PDF PDF"), QLatin1String("PDF ") + pdf);
    v.pdfPath = pdf;
    v.printer.setQueue(QStringLiteral("Office_Laser"));
    SystemReportPrinter none(v.f.prompter, [&](QWidget*, const QString&) { return pdf; });
    none.findPrinter = [] { return QPrinterInfo(); };
    // A non-negative answer swaps in the system printer with no printer found, so the answer to
    // the prompt decides the outcome.
    frmViewReport viewer(*v.f.state, answer < 0 ? static_cast<ReportPrinter&>(v.printer) : none,
                         [&](QWidget*, const QString&) { return pdf; });
    viewer.setAuditSubject(
        AuditAbout(*v.f.state, QStringLiteral("report"), QStringLiteral("individual"), 1));
    viewer.show();
    if (answer >= 0)
        v.f.prompter.expect(QStringLiteral("No printer is installed"), Prompter::Answer(answer));
    viewer.findChild<QPushButton*>(button)->click();
    VERIFY_PROMPTS(v.f.prompter);
    QVector<AuditEntry> entries;
    // Entries come back newest first: [0] is the outcome written after printing, and [1] is the
    // request written before it.
    QVERIFY(v.f.state->Trail.read({}, 10, &entries));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].action, action);
    QCOMPARE(entries[0].action, action + QStringLiteral(" (outcome)"));
    QCOMPARE(entries[0].detail, outcome);
    QCOMPARE(entries[0].clientNo, 1);
    QCOMPARE(entries[0].clientId, entries[1].clientId);
    // The PDF exists exactly when the outcome names it.
    QCOMPARE(QFile::exists(pdf), outcome.contains(pdf));
}

void TestViewReport::batchScreenLayout()
{
    BatchFixture b(2);
    QCOMPARE(b.screen->windowTitle(), QStringLiteral("Print Selected Reports"));
    QCOMPARE(b.list()->count(), 2);
    // Each entry is the number, a dash and the name, padded with 17 blanks for "CLIENT 2".
    QCOMPARE(b.list()->item(1)->text(),
             QStringLiteral("2-CLIENT 2") + QString(17, QLatin1Char(' ')));
    QCOMPARE(b.button(0)->text(), QStringLiteral("Print Selected"));
    QCOMPARE(b.button(1)->text(), QStringLiteral("Select All"));
    QCOMPARE(b.button(2)->text(), QStringLiteral("Return to Main Menu"));

    const QString instructions =
        b.screen->findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"))->toPlainText();
    const QStringList lines = instructions.split(QLatin1Char('\n'));
    // Seventeen instruction lines; the first, the eighth and the last eight are compared word for
    // word.
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines[0], QStringLiteral("- Select the client names of the "));
    QCOMPARE(lines[7], QStringLiteral("  of view, they are still selected "));
    QCOMPARE(lines.mid(9), QStringList({QStringLiteral("- Click the \"Select All\" button to "),
                                        QStringLiteral("  select all the names in the list."),
                                        QStringLiteral("- Click the \"Print Selected\" button "),
                                        QStringLiteral("  to print all the reports you have "),
                                        QStringLiteral("  selected."),
                                        QStringLiteral("- Click the \"Return to Main Menu\""),
                                        QStringLiteral("  button to cancel selections and "),
                                        QStringLiteral("  return to the Main Menu.")}));

    // The list shows it is active and explains itself.
    b.screen->activateWindow();
    b.list()->setFocus();
    QTRY_VERIFY(b.list()->hasFocus());
    // Focus on the list shows this hint in the message panel.
    QCOMPARE(b.screen->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
             QStringLiteral("Use up or down arrow keys or mouse to select client."));
}

void TestViewReport::printSelectedWritesAllThenPrintsAll()
{
    BatchFixture b(3);
    QStringList writtenBeforePrinting;
    QString secondCopy;
    // Runs when PrintReports starts. It lists the temp files that exist at that moment and keeps
    // the text of the second one.
    b.printer.whilePrinting = [&] {
        for (int k : {1, 2, 3})
            if (QFile::exists(b.f.file(QStringLiteral("temp%1").arg(k))))
                writtenBeforePrinting << QStringLiteral("temp%1").arg(k);
        secondCopy = QString::fromUtf8(TestFolder::readFile(b.f.file(QStringLiteral("temp2"))));
    };
    // Selected out of order; the reports still go to the printer in list order.
    b.list()->item(2)->setSelected(true);
    b.list()->item(0)->setSelected(true);
    QTest::mouseClick(b.button(0), Qt::LeftButton);

    QCOMPARE(b.screen->result(), int(QDialog::Accepted));
    QVERIFY(!b.screen->isVisible());
    QCOMPARE(b.printer.jobs.size(), 2);
    QVERIFY(b.printer.jobs[0].contains(QStringLiteral("NAME: CLIENT 1")));
    QVERIFY(b.printer.jobs[1].contains(QStringLiteral("NAME: CLIENT 3")));
    // Temp files are numbered by position among the selected clients, so client 3's report is
    // temp2. Both exist before the only print call starts; a second call would have added more
    // names.
    QCOMPARE(writtenBeforePrinting, QStringList({"temp1", "temp2"}));
    QCOMPARE(secondCopy, b.printer.jobs[1]);
    // Both temp files are removed once printing is done, and the screen closes accepted.
    QVERIFY(!QFile::exists(b.f.file(QStringLiteral("temp1"))));
    QVERIFY(!QFile::exists(b.f.file(QStringLiteral("temp2"))));
    VERIFY_PROMPTS(b.f.prompter);
}

void TestViewReport::selectAllAndReturn()
{
    BatchFixture b(3);
    QTest::mouseClick(b.button(1), Qt::LeftButton);
    QCOMPARE(b.list()->selectedItems().size(), 3);
    QVERIFY(b.screen->isVisible());

    QTest::mouseClick(b.button(2), Qt::LeftButton);
    // Return closes the screen rejected, even with every name selected, and prints and writes
    // nothing.
    QCOMPARE(b.screen->result(), int(QDialog::Rejected));
    QVERIFY(!b.screen->isVisible());
    QVERIFY(b.printer.jobs.isEmpty());
    QVERIFY(!QFile::exists(b.f.file(QStringLiteral("temp1"))));
}

void TestViewReport::nothingSelectedPrintsNothing()
{
    BatchFixture b(2);
    // With nothing selected, Print Selected closes the screen without printing, writing temp files
    // or asking anything.
    QTest::mouseClick(b.button(0), Qt::LeftButton);
    QVERIFY(!b.screen->isVisible());
    QVERIFY(b.printer.jobs.isEmpty());
    QVERIFY(!QFile::exists(b.f.file(QStringLiteral("temp1"))));
    VERIFY_PROMPTS(b.f.prompter);
}

void TestViewReport::failedReportPrintsNothing()
{
    BatchFixture b(2);
    // Without CVNVA.TXT, client 1's report cannot be written. The prompt names that file, and no
    // report is printed, not even client 2's.
    QFile::remove(b.f.file(QStringLiteral("CVNVA.TXT")));
    b.f.prompter.expect(QStringLiteral("The report of client 1 could not be written"));
    QTest::mouseClick(b.button(1), Qt::LeftButton);
    QTest::mouseClick(b.button(0), Qt::LeftButton);
    VERIFY_PROMPTS(b.f.prompter);
    QVERIFY(b.f.prompter.asked().first().text.contains(QStringLiteral("CVNVA.TXT")));
    QVERIFY(b.printer.jobs.isEmpty());
    QVERIFY(!b.screen->isVisible());
}

void TestViewReport::emptyListPassesTheFocusOn()
{
    BatchFixture b(0);
    QCOMPARE(b.list()->count(), 0);
    b.screen->activateWindow();
    b.list()->setFocus();
    // With an empty list, focus moves on to Print Selected, whose panel shows PanelCyan.
    QTRY_VERIFY(b.button(0)->hasFocus());
    QCOMPARE(PanelColor(b.screen->findChild<QWidget*>(QStringLiteral("sspMenuChoice0"))),
             PanelCyan);
}

QTEST_MAIN(TestViewReport)
#include "test_viewreport.moc"
