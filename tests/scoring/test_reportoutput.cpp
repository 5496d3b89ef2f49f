#include "ReportFixture.h"
#include "scoring/Printing.h"
#include "scoring/ReportOutput.h"
#include "scoring/ReportPrinter.h"

#include <QtTest>

#include <tuple>
#include <utility>

namespace {

// Keeps what it is given to print.
class RecordingPrinter : public ReportPrinter
{
public:
    Status PrintReports(const QStringList& reports) override
    {
        jobs += reports;
        ++calls;
        return Status::success();
    }
    QStringList jobs;
    int calls = 0;
};

QList<ClientRecord> pretests(int count)
{
    QList<ClientRecord> records;
    for (int i = 1; i <= count; ++i)
        records << SampleClient(QStringLiteral("CLIENT %1").arg(i),
                                QStringLiteral("100-00-%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("1"), unsigned(i));
    return records;
}

QString readText(const QString& path)
{
    return QString::fromUtf8(TestFolder::readFile(path));
}

// A report page as REPORT.PRN holds it: the form-feed line, the title line
// and numbered lines up to `lines` printed lines in all (the first line,
// the one the form feed opened, prints empty).
QString reportPage(const QString& title, int lines)
{
    QString text = QStringLiteral("\f\r\n       ") + title + QStringLiteral("\r\n");
    for (int i = 3; i <= lines; ++i)
        text += QStringLiteral("       line %1 of %2\r\n").arg(i).arg(title);
    return text;
}

QSizeF paperPoints(QPageSize::PageSizeId id)
{
    return QPageSize(id).size(QPageSize::Point);
}

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void scoreAndReportWritesTheReportFile();
    void controlBytesNeverReachTheReport();
    void failedReportLeavesNoReportFile_data();
    void failedReportLeavesNoReportFile();
    void reportPages_data();
    void reportPages();
    void printedPdfHasASheetForEachPage();
    void sheetLayout_data();
    void sheetLayout();
    void everyPageOnOneSheet_data();
    void everyPageOnOneSheet();
    void batchWritesEveryReportBeforePrintingAny();
    void batchStopsAtTheFirstFailedReport();
    void batchCarriesTheComparisonWithTheFirstReportOnly();
    void batchStartsEachClientFromTheChosenOptions();
};

// A client file crafted with terminal commands and a form feed in the name
// and ID: the report carries none of them, and keeps its pages.
void TestReportOutput::controlBytesNeverReachTheReport()
{
    ReportFixture f("pretest", pretests(1));
    QVERIFY(f.loaded);
    ReportOptions options;
    f.state->CurrentClient = 1;
    QByteArray clean;
    QVERIFY(WriteClientReport(*f.state, options, &clean).ok());

    QByteArray bytes = TestFolder::readFile(f.state->ClientFile);
    const QByteArray name =
        QByteArray("\x1b]0;owned\x07\fCLIENT") + '\0' + QByteArray("\x1b[2J\x9d");
    bytes.replace(0, 25, name.leftJustified(25, ' '));
    bytes.replace(25, 11, QByteArray("1\f\x1b[31m\r\n").leftJustified(11, ' '));
    TestFolder::writeFile(f.state->ClientFile, bytes);
    QString notice;
    QVERIFY(LoadClients(*f.state, &notice).ok());
    f.state->CurrentClient = 1;
    QVERIFY(ScoreAndReport(*f.state, options).ok());

    const QByteArray written = TestFolder::readFile(f.file(QStringLiteral("REPORT.PRN")));
    for (const char c : written)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n' || c == '\f',
                 qPrintable(QString::number(static_cast<unsigned char>(c))));
    QVERIFY(!written.contains("\xc2\x9d"));
    QCOMPARE(written.count('\f'), clean.count('\f'));
    QCOMPARE(written.count('\n'), clean.count('\n'));
    QVERIFY(written.contains("]0;owned  CLIENT  [2J"));
}

void TestReportOutput::scoreAndReportWritesTheReportFile()
{
    ReportFixture f("pretest", pretests(2));
    QVERIFY(f.loaded);
    TestFolder::writeFile(f.file(QStringLiteral("REPORT.PRN")), "an older report\r\n");

    f.state->CurrentClient = 2;
    ReportOptions options;
    const Status status = ScoreAndReport(*f.state, options);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const QByteArray written = TestFolder::readFile(f.file(QStringLiteral("REPORT.PRN")));
    QVERIFY(written.contains("NAME: CLIENT 2"));
    QVERIFY(written.contains("PRETEST REPORT"));
    QVERIFY(!written.contains("older"));

    // The same text as the report writer gives, and as ReadReportFile reads it.
    QByteArray direct;
    QVERIFY(WriteClientReport(*f.state, options, &direct).ok());
    QCOMPARE(written, direct);
    QString read;
    QVERIFY(ReadReportFile(*f.state, &read).ok());
    QCOMPARE(read, QString::fromUtf8(written));
    VERIFY_PROMPTS(f.prompter);
}

void TestReportOutput::failedReportLeavesNoReportFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is removed
    QTest::addColumn<QString>("named");

    QTest::newRow("scoring tables missing") << "CVNB.TXT" << QByteArray() << "CVNB.TXT";
    QTest::newRow("scoring tables cut short")
        << "CVNB.TXT" << QByteArray("\"ALCOHOL\"\r\n") << "CVNB.TXT";
    QTest::newRow("report texts missing") << "CVNRPT.TXT" << QByteArray() << "CVNRPT.TXT";
    QTest::newRow("explanation file missing") << "CVNVA.TXT" << QByteArray() << "CVNVA.TXT";
    QTest::newRow("explanation label missing")
        << "CVNVA.TXT" << QByteArray("NO SUCH RANGE\r\nEND\r\n") << "CVNVA.TXT";
}

void TestReportOutput::failedReportLeavesNoReportFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, named);

    ReportFixture f("pretest", pretests(1));
    QVERIFY(f.loaded);
    QFile::remove(f.file(file));
    if (!content.isEmpty())
        TestFolder::writeFile(f.file(file), content);
    const QString report = f.file(QStringLiteral("REPORT.PRN"));
    TestFolder::writeFile(report, "the previous client's report\r\n");

    f.state->CurrentClient = 1;
    ReportOptions options;
    options.chkCompPage = true;
    options.chkSumPage = true;
    const Status status = ScoreAndReport(*f.state, options);

    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(named), qPrintable(status.message()));
    // Neither half a report nor an older one can be viewed or printed in its place.
    QVERIFY(!QFile::exists(report));
    // The choices were not used up by the report that was not written.
    QVERIFY(options.chkCompPage);
    QVERIFY(options.chkSumPage);
}

void TestReportOutput::reportPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("pages");

    QTest::newRow("one page") << "\r\nA\r\n  B\r\n" << QList<QStringList>{{"", "A", "  B"}};
    // The line that held the form feed starts its page empty.
    QTest::newRow("three pages") << "A\r\n\f\r\nB\r\nC\r\n\f\r\nD\r\n"
                                 << QList<QStringList>{{"A"}, {"", "B", "C"}, {"", "D"}};
    QTest::newRow("blank lines at a page's end are not fed")
        << "A\r\n\r\n   \r\n\f\r\nB" << QList<QStringList>{{"A"}, {"", "B"}};
    QTest::newRow("a report that opens with a form feed feeds no blank sheet")
        << "\f\r\nA\r\n"
        << QList<QStringList>{{"", "A"}};
    QTest::newRow("a page of blanks only is left out") << "A\r\n\f\r\n  \r\n\f\r\nB\r\n"
                                                       << QList<QStringList>{{"A"}, {"", "B"}};
    QTest::newRow("form feed inside a line") << "A\fB" << QList<QStringList>{{"A"}, {"B"}};
    QTest::newRow("nothing") << "" << QList<QStringList>{};
}

void TestReportOutput::reportPages()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, pages);
    QCOMPARE(QList<QStringList>(ReportPages(text)), pages);
}

void TestReportOutput::printedPdfHasASheetForEachPage()
{
    TestFolder folder;
    // Three full report pages, two form feeds between them.
    const QString threePages =
        (reportPage(QStringLiteral("ONE"), 60) + reportPage(QStringLiteral("TWO"), 60) +
         reportPage(QStringLiteral("THREE"), 60))
            .mid(1);
    const QString pdf = folder.file(QStringLiteral("three.pdf"));
    int sheets = 0;
    QVERIFY(WriteReportPdf(pdf, {threePages}, &sheets).ok());
    QCOMPARE(sheets, 3);
    QCOMPARE(PdfPageCount(pdf), 3);

    // Each report of a batch starts a sheet of its own; a page far longer
    // than the classic 66 lines is still one sheet.
    const QString longPage = reportPage(QStringLiteral("LONG"), 200).mid(1);
    PdfReportPrinter printer(folder.file(QStringLiteral("batch.pdf")));
    QVERIFY(printer.PrintReports({threePages, longPage}).ok());
    QCOMPARE(printer.sheets(), 3 + 1);
    QCOMPARE(PdfPageCount(folder.file(QStringLiteral("batch.pdf"))), printer.sheets());

    // A folder that does not exist gets no file and says so.
    const Status missing =
        WriteReportPdf(folder.file(QStringLiteral("no/such/folder/x.pdf")), {threePages});
    QCOMPARE(missing.number, ErrorNumber::PathNotFound);
}

void TestReportOutput::sheetLayout_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QMarginsF>("minimum");
    QTest::addColumn<int>("lines");

    const QMarginsF none;
    // A printer that cannot print near its edges, less so on one side.
    const QMarginsF printer(14.0, 40.0, 30.0, 45.0);
    for (const auto& [name, id] :
         {std::pair{"Letter", QPageSize::Letter}, std::pair{"A4", QPageSize::A4},
          std::pair{"Legal", QPageSize::Legal}}) {
        for (int lines : {30, 65, 66, 67, 100}) {
            QTest::addRow("%s, %d lines", name, lines) << paperPoints(id) << none << lines;
            QTest::addRow("%s, %d lines, printer margins", name, lines)
                << paperPoints(id) << printer << lines;
        }
    }
}

// Every page fits within the paper's margins, the 80 columns centred
// between equal left and right margins; up to 66 lines a page is laid out
// as a page of 66, a longer one is set smaller.
void TestReportOutput::sheetLayout()
{
    QFETCH(QSizeF, paper);
    QFETCH(QMarginsF, minimum);
    QFETCH(int, lines);
    const double columnWidth = 0.6;
    const SheetLayout layout = LayoutReportSheet(paper, minimum, lines, columnWidth);

    const double margin = SheetLayout::MinMargin;
    const double left = layout.origin.x();
    const double right = paper.width() - left - layout.block.width();
    QVERIFY2(qAbs(left - right) < 0.01, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
    QVERIFY(left >= qMax(margin, qMax(minimum.left(), minimum.right())) - 0.01);
    QVERIFY(layout.origin.y() >= qMax(margin, minimum.top()) - 0.01);
    const double bottom = layout.origin.y() + qMax(lines, 66) * layout.linePitch;
    QVERIFY2(bottom <= paper.height() - qMax(margin, minimum.bottom()) + 0.01,
             qPrintable(QString::number(bottom)));
    QCOMPARE(layout.block.width(), 80 * columnWidth * layout.fontSize);
    QVERIFY(layout.fontSize <= layout.linePitch + 1e-9);
    QVERIFY(layout.fontSize <= SheetLayout::MaxFontSize);
    QVERIFY(layout.linePitch <= SheetLayout::MaxLinePitch);
    // Still a readable size on the usual papers and printers.
    QVERIFY2(layout.fontSize >= (lines <= 66 ? 10.0 : 7.0),
             qPrintable(QString::number(layout.fontSize)));

    const SheetLayout classic = LayoutReportSheet(paper, minimum, 66, columnWidth);
    if (lines <= 66) {
        QCOMPARE(layout.fontSize, classic.fontSize);
        QCOMPARE(layout.linePitch, classic.linePitch);
    } else {
        QVERIFY(layout.linePitch <= classic.linePitch);
    }
}

void TestReportOutput::everyPageOnOneSheet_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<QString>("mediaBox");
    QTest::addColumn<QList<int>>("pageLines");

    for (const auto& [name, id, box] : {std::tuple{"Letter", QPageSize::Letter, "612 792"},
                                        std::tuple{"A4", QPageSize::A4, "595 842"}}) {
        QTest::addRow("%s, one page of 66 lines", name)
            << QPageSize(id) << QString::fromLatin1(box) << QList<int>{66};
        QTest::addRow("%s, pages of 66, 90 and 40 lines", name)
            << QPageSize(id) << QString::fromLatin1(box) << QList<int>{66, 90, 40};
    }
}

// Real PDF files: every page of the report text is one sheet of the paper
// asked for, also a page longer than 66 lines.
void TestReportOutput::everyPageOnOneSheet()
{
    QFETCH(QPageSize, paper);
    QFETCH(QString, mediaBox);
    QFETCH(QList<int>, pageLines);

    QString text;
    for (int lines : pageLines)
        text += reportPage(QStringLiteral("PAGE %1").arg(text.count(QLatin1Char('\f')) + 1), lines);
    text = text.mid(1);
    const QVector<QStringList> pages = ReportPages(text);
    QCOMPARE(pages.size(), pageLines.size());
    QCOMPARE(int(pages[0].size()), pageLines[0]);

    TestFolder folder;
    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    int sheets = 0;
    QVERIFY(WriteReportPdf(pdf, {text}, &sheets, paper).ok());
    QCOMPARE(sheets, int(pageLines.size()));
    QCOMPARE(PdfPageCount(pdf), int(pageLines.size()));
    const QString bytes = QString::fromLatin1(TestFolder::readFile(pdf));
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = box.match(bytes);
    QVERIFY(match.hasMatch());
    QCOMPARE(QStringLiteral("%1 %2")
                 .arg(qRound(match.captured(1).toDouble()))
                 .arg(qRound(match.captured(2).toDouble())),
             mediaBox);
}

void TestReportOutput::batchWritesEveryReportBeforePrintingAny()
{
    ReportFixture f("pretest", pretests(3));
    QVERIFY(f.loaded);
    // Copies of an earlier, larger batch.
    for (int k = 1; k <= 3; ++k)
        TestFolder::writeFile(f.file(QStringLiteral("temp%1").arg(k)), "NAME: EARLIER\r\n");
    ReportOptions options;
    QStringList copies;
    int failed = -1;
    QVERIFY(WriteReportBatch(*f.state, options, {3, 1}, &copies, &failed).ok());
    QVERIFY(!QFile::exists(f.file(QStringLiteral("temp3"))));
    QCOMPARE(failed, 0);
    QCOMPARE(copies,
             QStringList({f.file(QStringLiteral("temp1")), f.file(QStringLiteral("temp2"))}));
    QVERIFY(readText(copies[0]).contains(QStringLiteral("NAME: CLIENT 3")));
    QVERIFY(readText(copies[1]).contains(QStringLiteral("NAME: CLIENT 1")));
    QCOMPARE(readText(copies[1]), readText(f.file(QStringLiteral("REPORT.PRN"))));
    QCOMPARE(f.state->CurrentClient, 1);
    // The files are replaced whole: nothing half written is left beside them.
    QCOMPARE(QDir(f.folder.path())
                 .entryList({QStringLiteral(".*REPORT*"), QStringLiteral(".temp*")},
                            QDir::Files | QDir::Hidden),
             QStringList());

    RecordingPrinter printer;
    const QStringList written{readText(copies[0]), readText(copies[1])};
    QVERIFY(PrintReportBatch(*f.state, copies, printer).ok());
    QCOMPARE(printer.jobs, written);
    // Printed, no full report is left under a client's name.
    QCOMPARE(QDir(f.folder.path())
                 .entryList({QStringLiteral("temp*"), QStringLiteral("REPORT.PRN")}, QDir::Files),
             QStringList());

    // A batch with nothing chosen prints nothing.
    RecordingPrinter idle;
    QVERIFY(WriteReportBatch(*f.state, options, {}, &copies).ok());
    QVERIFY(PrintReportBatch(*f.state, copies, idle).ok());
    QCOMPARE(idle.calls, 0);
    VERIFY_PROMPTS(f.prompter);
}

void TestReportOutput::batchStopsAtTheFirstFailedReport()
{
    QList<ClientRecord> records = pretests(3);
    records[1].TAdmin = "7";
    ReportFixture f("pretest", records);
    QVERIFY(f.loaded);
    ReportOptions options;
    QStringList copies;
    int failed = 0;
    const Status status = WriteReportBatch(*f.state, options, {1, 2, 3}, &copies, &failed);
    QVERIFY(!status.ok());
    QCOMPARE(failed, 2);
    // Nothing of the batch will be printed: its copies go again.
    QVERIFY(copies.isEmpty());
    QVERIFY(!QFile::exists(f.file(QStringLiteral("temp1"))));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("temp2"))));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("REPORT.PRN"))));
}

void TestReportOutput::batchCarriesTheComparisonWithTheFirstReportOnly()
{
    const ClientRecord pretest = SampleClient(
        QStringLiteral("FIRST POST"), QStringLiteral("200-00-0001"), QStringLiteral("1"), 41);
    ReportFixture f("posttest",
                    {SampleClient(QStringLiteral("FIRST POST"), QStringLiteral("200-00-0001"),
                                  QStringLiteral("2"), 42),
                     SampleClient(QStringLiteral("SECOND POST"), QStringLiteral("200-00-0002"),
                                  QStringLiteral("2"), 43)});
    QVERIFY(f.loaded);
    f.state->PretestClients = {ClientRecord(), pretest};

    ReportOptions options;
    options.chkPostReport = true;
    options.chkComparison = true;
    options.chkCompPage = true;
    QStringList copies;
    QVERIFY(WriteReportBatch(*f.state, options, {1, 2}, &copies).ok());
    RecordingPrinter printer;
    QVERIFY(PrintReportBatch(*f.state, copies, printer).ok());

    QCOMPARE(printer.jobs.size(), 2);
    const QString& first = printer.jobs[0];
    const QString& second = printer.jobs[1];
    QVERIFY(first.contains(QStringLiteral("NAME: FIRST POST")));
    QVERIFY(second.contains(QStringLiteral("NAME: SECOND POST")));
    for (const QString& title :
         {QStringLiteral("POSTTEST REPORT"), QStringLiteral("COMPARISON REPORT"),
          QStringLiteral("COMPARISON EXPLANATION")})
        QVERIFY2(first.contains(title), qPrintable(title));
    QVERIFY(second.contains(QStringLiteral("POSTTEST REPORT")));
    QVERIFY(!second.contains(QStringLiteral("COMPARISON REPORT")));
    QVERIFY(!second.contains(QStringLiteral("COMPARISON EXPLANATION")));
    QVERIFY(!options.chkComparison);
    QVERIFY(!options.chkCompPage);
    QVERIFY(options.chkPostReport);
    VERIFY_PROMPTS(f.prompter);
}

// Each client of a batch starts from the choices made: an invalid profile
// leaves out its own one-page report, not the next clients'.
void TestReportOutput::batchStartsEachClientFromTheChosenOptions()
{
    QList<ClientRecord> records = pretests(3);
    // Every section 1 item answered True: Truthfulness 99, an invalid profile.
    records[1].Answers = QString(79, QLatin1Char('1')) + records[1].Answers.str().mid(79);
    ReportFixture f("pretest", records);
    QVERIFY(f.loaded);

    ReportOptions options;
    options.chkSumPage = true;
    QStringList copies;
    QVERIFY(WriteReportBatch(*f.state, options, {1, 2, 3}, &copies).ok());
    QCOMPARE(copies.size(), 3);
    QVERIFY(readText(copies[1]).contains(QStringLiteral("  is excessively high")));
    // The one-page report has a report header of its own.
    const QString header = QStringLiteral("CONFIDENTIAL  REPORT");
    QCOMPARE(readText(copies[0]).count(header), 2);
    QCOMPARE(readText(copies[1]).count(header), 1);
    QCOMPARE(readText(copies[2]).count(header), 2);
    QVERIFY(options.chkSumPage);

    // The rule the program's batches keep: the comparison and its page go
    // with the first report alone.
    ReportOptions chosen;
    chosen.chkSumPage = chosen.chkComparison = chosen.chkCompPage = chosen.chkPostReport = true;
    for (int k = 1; k <= 3; ++k) {
        const ReportOptions options = BatchReportOptions(chosen, k);
        QVERIFY(options.chkSumPage && options.chkPostReport);
        QCOMPARE(options.chkComparison, k == 1);
        QCOMPARE(options.chkCompPage, k == 1);
    }
    VERIFY_PROMPTS(f.prompter);
}

QTEST_MAIN(TestReportOutput)
#include "test_reportoutput.moc"
