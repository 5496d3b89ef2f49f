#include "FixtureClients.h"
#include "ReportFixture.h"
#include "scoring/ChartPage.h"
#include "scoring/Printing.h"
#include "scoring/ReportOutput.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A word of the PDF's text and where it stands, in points from the page's
// top left, as pdftotext -bbox gives it.
struct PdfWord
{
    QString text;
    QRectF box;
};

// The words of one page of a PDF; empty when pdftotext is missing.
QVector<PdfWord> PdfWords(const QString& pdf, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto match = m.next();
        const double x0 = match.captured(1).toDouble();
        const double y0 = match.captured(2).toDouble();
        words.append({match.captured(5), QRectF(QPointF(x0, y0),
                                                QPointF(match.captured(3).toDouble(),
                                                        match.captured(4).toDouble()))});
    }
    return words;
}

// Whether a word that is text starts within box (its left edge inside, its
// middle at the box's height), give or take the PDF's rounding.
bool HasWordAt(const QVector<PdfWord>& words, const QString& text, const QRectF& box)
{
    const QRectF near = box.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const PdfWord& w : words)
        if (w.text == text && near.contains(QPointF(w.box.left(), w.box.center().y())))
            return true;
    return false;
}

// What the chart prints for a mark.
QString LabelOf(const ChartMark& mark)
{
    switch (mark.kind) {
    case ChartMark::NotScored:
        return QStringLiteral("not scored");
    case ChartMark::Invalid:
        return QStringLiteral("Invalid");
    default:
        return QString::number(mark.percentile) + (mark.starred ? QStringLiteral("*") : QString());
    }
}

// The length in pixels of the dark run that starts at the axis on image row y.
int DarkRun(const QImage& image, int x0, int y)
{
    int x = x0;
    while (x < image.width() && qGray(image.pixel(x, y)) < 128)
        ++x;
    return x - x0;
}

// The report of the only client of a disk, and the chart that went with it.
struct ChartRun
{
    QByteArray withoutChart;
    QByteArray withChart;
    std::optional<ProfileChart> chart;
    bool keptWithoutChart = true;
};

ChartRun RunReports(const FixtureClient& client, const FixtureClient* pretest)
{
    ReportFixture f(pretest ? "posttest" : "pretest", {RecordOf(client)});
    ChartRun run;
    const QString report = f.file(QStringLiteral("REPORT.PRN"));
    for (bool chart : {false, true}) {
        f.state->CurrentClient = 1;
        ReportOptions options;
        if (pretest) {
            // The comparison alone: its chart stands for the whole posttest.
            f.state->PretestClients = {ClientRecord(), RecordOf(*pretest)};
            options.chkComparison = true;
        }
        options.chkProfileChart = chart;
        if (!ScoreAndReport(*f.state, options).ok())
            return {};
        (chart ? run.withChart : run.withoutChart) = TestFolder::readFile(report);
        if (!chart)
            run.keptWithoutChart = f.state->ReportCharts.contains(report);
        else
            run.chart = ReportChartOf(*f.state, report);
    }
    return run;
}

} // namespace

Q_DECLARE_METATYPE(const FixtureClient*)

class TestProfileChart : public QObject
{
    Q_OBJECT

private slots:
    void chartOfKnownClients_data();
    void chartOfKnownClients();
    void bandsFollowTheRiskLevels();
    void batchCarriesOneChartPerClient();
};

void TestProfileChart::chartOfKnownClients_data()
{
    QTest::addColumn<const FixtureClient*>("client");
    QTest::addColumn<const FixtureClient*>("pretest");
    // The labels of each administration's marks, scales in report order.
    QTest::addColumn<QList<QStringList>>("marks");

    // Percentiles as the hand-checked reports in tests/data/reports print them.
    QTest::newRow("pretest") << &kNormalPretest << static_cast<const FixtureClient*>(nullptr)
                             << QList<QStringList>{{"27", "61", "42", "72", "10", "92", "6"}};
    QTest::newRow("a scale not scored")
        << &kOmittedItems << static_cast<const FixtureClient*>(nullptr)
        << QList<QStringList>{{"11", "73", "not scored", "99", "12", "1", "2"}};
    QTest::newRow("invalid profile")
        << &kInvalidProfile << static_cast<const FixtureClient*>(nullptr)
        << QList<QStringList>{QStringList(7, QStringLiteral("Invalid"))};
    // The posttest as its one-page report prints it (Truthfulness 92 marks
    // every percentile); the pretest's answers scored on the posttest's
    // norm group (female, Asian: the norms of race 1), as the pretest
    // report of those answers and that group prints them.
    QTest::newRow("comparison")
        << &kOnePage << &kNormalPretest
        << QList<QStringList>{{"31", "64", "42", "75", "10", "93", "6"},
                              {"92*", "26*", "24*", "14*", "10*", "1*", "1*"}};
}

// The chart of a fixture client: its marks, the page it adds to the PDF on
// Letter and A4, its text where the layout puts it, and bars as long as
// their percentiles, in the layout and in the drawing; REPORT.PRN is the
// same byte for byte with and without it.
void TestProfileChart::chartOfKnownClients()
{
    QFETCH(const FixtureClient*, client);
    QFETCH(const FixtureClient*, pretest);
    QFETCH(QList<QStringList>, marks);

    const ChartRun run = RunReports(*client, pretest);
    QVERIFY(!run.withChart.isEmpty());
    QCOMPARE(run.withChart, run.withoutChart);
    QVERIFY(!run.keptWithoutChart);
    QVERIFY(run.chart);
    const ProfileChart& chart = *run.chart;
    QCOMPARE(chart.name, QString::fromLatin1(client->name));
    QCOMPARE(chart.id, QString::fromLatin1(client->ssn));
    QCOMPARE(chart.administrations.size(), marks.size());
    QCOMPARE(chart.recency.size(), pretest ? 3 : 0);
    const QStringList names{"Truthfulness", "Alcohol",     "Drugs",       "Distress",
                            "Resistance",   "Self-Esteem", "Self-Control"};
    QCOMPARE(chart.scales.size(), names.size());
    for (int s = 0; s < names.size(); ++s) {
        QCOMPARE(chart.scales[s].name, names[s]);
        for (int t = 0; t < marks.size(); ++t)
            QCOMPARE(LabelOf(chart.scales[s].marks[t]), marks[t][s]);
    }

    const QString text = QString::fromUtf8(run.withChart);
    const qsizetype textPages = ReportPages(text).size();
    TestFolder folder;
    for (const auto& [paperName, paperId] :
         {std::pair{"Letter", QPageSize::Letter}, std::pair{"A4", QPageSize::A4}}) {
        const QPageSize paper(paperId);
        const QString pdf = folder.file(QStringLiteral("%1.pdf").arg(QLatin1String(paperName)));
        int sheets = 0;
        QVERIFY(WriteReportJobsPdf(pdf, {ReportJob{text, chart}}, &sheets, paper).ok());
        QCOMPARE(PdfPageCount(pdf), int(textPages) + 1);
        QCOMPARE(sheets, int(textPages) + 1);
        // The guides' picture of a chart page is this one (scripts/screenshots.sh).
        const QString shots = qEnvironmentVariable("CORVANE_SCREENSHOTS");
        if (!shots.isEmpty() && pretest && paperId == QPageSize::Letter)
            QFile::copy(pdf, shots + QStringLiteral("/chart.pdf"));

        const ChartPageLayout layout =
            LayoutChartPage(chart, paper.size(QPageSize::Point), QMarginsF());
        // Within the report's margins, the recency panel and the notes too.
        const QRectF margins = layout.paper.marginsRemoved(
            QMarginsF(1, 1, 1, 1) * (SheetLayout::MinMargin - 0.01));
        for (const QRectF& part : {layout.title, layout.plot, layout.ticks, layout.recency,
                                   layout.notes, layout.footer})
            QVERIFY2(part.isEmpty() || margins.contains(part), paperName);
        QVERIFY(layout.ticks.bottom() <= layout.notes.top() + 0.01);
        QVERIFY(layout.recency.isEmpty() || layout.ticks.bottom() <= layout.recency.top());

        const QVector<PdfWord> words = PdfWords(pdf, int(textPages) + 1);
        if (words.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // One PDF pixel at the writer's 600 dpi, and one of an image at 144.
        const double pdfPixel = 72.0 / 600;
        const double dpi = 144;
        const double scale = dpi / 72;
        const QImage image = RenderChartPage(chart, paper, dpi);
        for (int s = 0; s < names.size(); ++s) {
            const ChartPageLayout::Row& row = layout.rows[s];
            QVERIFY2(HasWordAt(words, names[s], row.name.adjusted(0, 0, 4, 0)), qPrintable(names[s]));
            for (int t = 0; t < marks.size(); ++t) {
                const ChartMark& mark = chart.scales[s].marks[t];
                const QRectF bar = row.bars[t].box;
                const QString what = QStringLiteral("%1 %2 %3").arg(paperName, names[s], marks[t][s]);
                if (mark.kind != ChartMark::Bar) {
                    QCOMPARE(bar.width(), 0.0);
                    QVERIFY2(HasWordAt(words, marks[t][s].section(QLatin1Char(' '), 0, 0),
                                       QRectF(bar.left() + 2, row.box.top(), 8, row.box.height())),
                             qPrintable(what));
                    // No bar drawn: only the axis line at the start of the row.
                    QVERIFY2(DarkRun(image, int(bar.left() * scale) - 1, int(bar.center().y() * scale)) <= 3,
                             qPrintable(what));
                    continue;
                }
                const double length = mark.percentile * layout.axisWidth / 100.0;
                QVERIFY2(qAbs(bar.width() - length) < pdfPixel, qPrintable(what));
                QVERIFY2(HasWordAt(words, marks[t][s], QRectF(bar.right(), bar.top() - 3, 10, bar.height() + 6)),
                         qPrintable(what));
                // As drawn: a filled bar's dark run from the axis; a hollow
                // (pretest) one's along its top edge.
                const bool hollow = chart.isComparison() && t == 0;
                const int y = hollow ? int((bar.top() + 0.5) * scale) : int(bar.center().y() * scale);
                const int run = DarkRun(image, int(bar.left() * scale), y);
                QVERIFY2(qAbs(run - length * scale) <= 1.5,
                         qPrintable(what + QStringLiteral(": %1 px drawn, %2 expected")
                                               .arg(run)
                                               .arg(length * scale)));
            }
        }
    }
}

// The shaded bands are the report's risk ranges: their edges are where
// RiskLevel changes, their names the tables' range names.
void TestProfileChart::bandsFollowTheRiskLevels()
{
    ReportFixture f("pretest", {RecordOf(kNormalPretest)});
    QVERIFY(LoadScoringTables(f.state->programFolder, &f.state->Tables).ok());
    const QVector<ChartBand> bands = ChartBands(*f.state);
    QCOMPARE(bands.size(), 4);
    const int edges[] = {0, 40, 70, 90, 100};
    for (int b = 0; b < 4; ++b) {
        QCOMPARE(bands[b].from, edges[b]);
        QCOMPARE(bands[b].to, edges[b + 1]);
        QCOMPARE(bands[b].name, f.state->Tables.RangeNames[b + 1]);
    }
}

namespace {

class JobRecorder : public ReportPrinter
{
public:
    Status PrintReports(const QStringList& reports) override
    {
        for (const QString& report : reports)
            jobs.append({report, std::nullopt});
        return Status::success();
    }
    Status PrintReportJobs(const QVector<ReportJob>& printed) override
    {
        jobs += printed;
        return Status::success();
    }
    QVector<ReportJob> jobs;
};

} // namespace

// A batch prints each client's report followed by that client's chart;
// afterwards no chart is left over for a later report.
void TestProfileChart::batchCarriesOneChartPerClient()
{
    ReportFixture f("pretest", {RecordOf(kNormalPretest), RecordOf(kOmittedItems)});
    for (bool wanted : {true, false}) {
        ReportOptions options;
        options.chkProfileChart = wanted;
        QStringList copies;
        QVERIFY(WriteReportBatch(*f.state, options, {1, 2}, &copies).ok());
        QCOMPARE(copies.size(), 2);
        const QStringList texts{QString::fromUtf8(TestFolder::readFile(copies[0])),
                                QString::fromUtf8(TestFolder::readFile(copies[1]))};
        JobRecorder printer;
        QVERIFY(PrintReportBatch(*f.state, copies, printer).ok());
        QCOMPARE(printer.jobs.size(), 2);
        const char* const clientNames[] = {kNormalPretest.name, kOmittedItems.name};
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(printer.jobs[k].text, texts[k]);
            QCOMPARE(printer.jobs[k].chart.has_value(), wanted);
            if (wanted)
                QCOMPARE(printer.jobs[k].chart->name, QString::fromLatin1(clientNames[k]));
        }
        QVERIFY(f.state->ReportCharts.isEmpty());

        // On paper: each client's pages, then its chart.
        if (wanted) {
            PdfReportPrinter pdf(f.file(QStringLiteral("batch.pdf")));
            QVERIFY(pdf.PrintReportJobs(printer.jobs).ok());
            QCOMPARE(PdfPageCount(f.file(QStringLiteral("batch.pdf"))),
                     int(ReportPages(texts[0]).size() + ReportPages(texts[1]).size()) + 2);
        }
    }
}

QTEST_MAIN(TestProfileChart)
#include "test_profilechart.moc"
