#include "FixtureClients.h"
#include "ReportFixture.h"
#include "scoring/ChartPage.h"
#include "scoring/IndividualReport.h"
#include "scoring/Printing.h"
#include "scoring/ReportChannel.h"
#include "scoring/ReportOutput.h"
#include "scoring/ScoringTables.h"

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
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto match = m.next();
        const double x0 = match.captured(1).toDouble();
        const double y0 = match.captured(2).toDouble();
        words.append({match.captured(5),
                      QRectF(QPointF(x0, y0),
                             QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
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
    void starsAsTheReport_data();
    void starsAsTheReport();
    void dangerNamedInEveryOutput_data();
    void dangerNamedInEveryOutput();
    void batchCarriesOneChartPerClient();
};

void TestProfileChart::chartOfKnownClients_data()
{
    QTest::addColumn<const FixtureClient*>("client");
    QTest::addColumn<const FixtureClient*>("pretest");
    // The labels of each administration's marks, scales in report order.
    QTest::addColumn<QList<QStringList>>("marks");
    // A comparison's CHANGE column, as its report's scale comparison prints
    // the changes: "+" is fewer problems on every scale.
    QTest::addColumn<QStringList>("changes");

    // Percentiles as the hand-checked reports in tests/data/reports print them.
    QTest::newRow("pretest") << &kNormalPretest << static_cast<const FixtureClient*>(nullptr)
                             << QList<QStringList>{{"27", "61", "42", "72", "10", "92", "6"}}
                             << QStringList();
    QTest::newRow("a scale not scored")
        << &kOmittedItems << static_cast<const FixtureClient*>(nullptr)
        << QList<QStringList>{{"11", "73", "not scored", "99", "12", "1", "2"}} << QStringList();
    QTest::newRow("invalid profile")
        << &kInvalidProfile << static_cast<const FixtureClient*>(nullptr)
        << QList<QStringList>{QStringList(7, QStringLiteral("Invalid"))} << QStringList();
    // The posttest as its one-page report prints it (Truthfulness 92 marks
    // every percentile); the pretest's answers scored on the posttest's
    // norm group (female, Asian: the norms of race 1), as the pretest
    // report of those answers and that group prints them.
    QTest::newRow("comparison") << &kOnePage << &kNormalPretest
                                << QList<QStringList>{{"31", "64", "42", "75", "10", "93", "6"},
                                                      {"92*", "26*", "24*", "14*", "10*", "1*",
                                                       "1*"}}
                                << QStringList{"-15", "+14", "+7", "+21", "0", "+56", "+115"};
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
    QFETCH(QStringList, changes);

    const ChartRun run = RunReports(*client, pretest);
    QVERIFY(!run.withChart.isEmpty());
    QCOMPARE(run.withChart, run.withoutChart);
    QVERIFY(!run.keptWithoutChart);
    QVERIFY(run.chart);
    const ProfileChart& chart = *run.chart;
    QCOMPARE(chart.name, QString::fromLatin1(client->name));
    QCOMPARE(chart.id, QString::fromLatin1(client->ssn));
    // The norms notice as the shipped tables word it.
    QCOMPARE(chart.notice,
             QStringLiteral("(c) Corvane Assessment Systems. Sample norms: not for clinical use."));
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
    // The report's scale comparison, one line per scale: the name, the sign
    // and number, the words.
    const QStringList reportLines = text.split(QStringLiteral("\r\n"));
    const qsizetype table = reportLines.indexOf(QStringLiteral("       -------------      "
                                                               "-------------------      "
                                                               "---------------------------"));
    QVERIFY(changes.isEmpty() || table > 0);
    for (int s = 0; s < changes.size(); ++s) {
        QCOMPARE(chart.scales[s].change, changes[s]);
        const QString line = reportLines.value(table + 1 + s);
        QVERIFY2(line.mid(7).startsWith(names[s]), qPrintable(line));
        QCOMPARE(line.mid(36, 15).remove(QLatin1Char(' ')), changes[s]);
    }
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
        const QRectF margins =
            layout.paper.marginsRemoved(QMarginsF(1, 1, 1, 1) * (SheetLayout::MinMargin - 0.01));
        for (const QRectF& part :
             {layout.title, layout.plot, layout.ticks, layout.recency, layout.notes, layout.footer})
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
            QVERIFY2(HasWordAt(words, names[s], row.name.adjusted(0, 0, 4, 0)),
                     qPrintable(names[s]));
            for (int t = 0; t < marks.size(); ++t) {
                const ChartMark& mark = chart.scales[s].marks[t];
                const QRectF bar = row.bars[t].box;
                const QString what =
                    QStringLiteral("%1 %2 %3").arg(paperName, names[s], marks[t][s]);
                if (mark.kind != ChartMark::Bar) {
                    QCOMPARE(bar.width(), 0.0);
                    QVERIFY2(HasWordAt(words, marks[t][s].section(QLatin1Char(' '), 0, 0),
                                       QRectF(bar.left() + 2, row.box.top(), 8, row.box.height())),
                             qPrintable(what));
                    // No bar drawn: only the axis line at the start of the row.
                    QVERIFY2(DarkRun(image, int(bar.left() * scale) - 1,
                                     int(bar.center().y() * scale)) <= 3,
                             qPrintable(what));
                    continue;
                }
                const double length = mark.percentile * layout.axisWidth / 100.0;
                QVERIFY2(qAbs(bar.width() - length) < pdfPixel, qPrintable(what));
                QVERIFY2(HasWordAt(words, marks[t][s],
                                   QRectF(bar.right(), bar.top() - 3, 10, bar.height() + 6)),
                         qPrintable(what));
                // As drawn: a filled bar's dark run from the axis; a hollow
                // (pretest) one's along its top edge.
                const bool hollow = chart.isComparison() && t == 0;
                const int y =
                    hollow ? int((bar.top() + 0.5) * scale) : int(bar.center().y() * scale);
                const int run = DarkRun(image, int(bar.left() * scale), y);
                QVERIFY2(
                    qAbs(run - length * scale) <= 1.5,
                    qPrintable(
                        what +
                        QStringLiteral(": %1 px drawn, %2 expected").arg(run).arg(length * scale)));
            }
            if (s < changes.size()) {
                const QRectF& box = row.change;
                bool shown = false;
                for (const PdfWord& w : words)
                    shown = shown ||
                            (w.text == changes[s] && box.adjusted(-1, -1, 1, 1).contains(w.box));
                QVERIFY2(shown,
                         qPrintable(QStringLiteral("%1 change %2").arg(names[s], changes[s])));
            }
        }
        if (!changes.isEmpty()) {
            bool labelled = false;
            for (const PdfWord& w : words)
                labelled = labelled || w.text == QLatin1String("fewer");
            QVERIFY2(labelled, "the chart says which way a change improves");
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

void TestProfileChart::starsAsTheReport_data()
{
    QTest::addColumn<int>("truth");
    QTest::newRow("89") << 89;
    QTest::newRow("exactly 90") << 90;
    QTest::newRow("94") << 94;
}

// The chart stars a percentile exactly where the report's profile does:
// from a Truthfulness percentile of 90 on, every scale.
void TestProfileChart::starsAsTheReport()
{
    QFETCH(int, truth);
    ReportFixture f("pretest", {RecordOf(kNormalPretest)});
    RunState& state = *f.state;
    QVERIFY(LoadScoringTables(state.programFolder, &state.Tables).ok());
    const int percentiles[] = {0, truth, 61, 42, 72, 10, 92, 6};
    for (int s = 1; s <= 7; ++s)
        state.Percentile[s][1] = percentiles[s];

    ReportChannel out;
    WriteProfile(state, out, 1, 7, 1);
    const QStringList lines = out.text().split(QStringLiteral("\r\n"));
    const ProfileChart chart = BuildProfileChart(state, 1);
    QCOMPARE(chart.scales.size(), 7);
    for (int s = 1; s <= 7; ++s) {
        const QString name = state.Tables.ScaleNames[s];
        const QString line = lines.value(4 + 2 * (s - 1));
        QVERIFY2(line.mid(7).startsWith(name), qPrintable(line));
        const bool reportStars = line.left(37).trimmed().endsWith(QLatin1Char('*'));
        QCOMPARE(reportStars, truth >= 90);
        QCOMPARE(chart.scales[s - 1].marks[0].kind, ChartMark::Bar);
        QCOMPARE(chart.scales[s - 1].marks[0].starred, reportStars);
        QCOMPARE(LabelOf(chart.scales[s - 1].marks[0]),
                 QString::number(percentiles[s]) + (reportStars ? QStringLiteral("*") : QString()));
    }
}

namespace {

// The favourable answer to every item: no danger sign, a valid profile.
const char* const kFavourable =
    "1155115511555115551555155115555155551555155515551511151151115515111515"
    "1511115111511551555151551555151511544141114441141141414414411414444414"
    "44444444";

// A client's answers with some changed ("30=1,138=3").
QByteArray Answered(const char* base, const QString& changes)
{
    QByteArray answers(base);
    for (const QString& change : changes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = change.split(QLatin1Char('='));
        answers[parts[0].toInt() - 1] = parts[1].at(0).toLatin1();
    }
    return answers;
}

ClientRecord ProbeRecord(const QByteArray& answers, const char* tadmin)
{
    FixtureClient client = kNormalPretest;
    client.answers = answers.constData();
    client.tadmin = tadmin;
    return RecordOf(client);
}

// The words of a PDF page in reading order, one blank between them.
QString PdfText(const QString& pdf, int page)
{
    QStringList words;
    for (const PdfWord& w : PdfWords(pdf, page))
        words << w.text;
    // pdftotext -bbox writes its words as HTML.
    return words.join(QLatin1Char(' '))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace

void TestProfileChart::dangerNamedInEveryOutput_data()
{
    QTest::addColumn<QString>("pretest");    // changes to the favourable answers; empty: none
    QTest::addColumn<QString>("client");     // the same for the reported client
    QTest::addColumn<bool>("invalid");       // the client's answers start from an invalid profile
    QTest::addColumn<QStringList>("report"); // lines each output must hold in words
    QTest::addColumn<QString>("warning");    // after the comparison's summary sentence

    QTest::newRow("item 30 alone") << QString() << "30=1" << false
                                   << QStringList{"Item #30, suicide thoughts: True",
                                                  "Explore death, dying or suicide in interview"}
                                   << QString();
    QTest::newRow("item 138 alone") << QString() << "138=1" << false
                                    << QStringList{"Item #138, suicidal/homicidal: Many times",
                                                   "Explore suicidal/homicidal tendencies"}
                                    << QString();
    QTest::newRow("invalid profile with both")
        << QString() << "30=1,138=1" << true
        << QStringList{"Item #30, suicide thoughts: True",
                       "Item #138, suicidal/homicidal: Many times",
                       "Explore suicidal/homicidal tendencies"}
        << QString();
    QTest::newRow("comparison, new 119 and new 138")
        << ""
        << "119=4,138=3" << false
        << QStringList{"Pretest: Rare or Never, Posttest: Very Often",
                       "Pretest: Never, Posttest: Once"}
        << "Dangerousness rose: follow up before any conclusion about benefit.";
    QTest::newRow("comparison, new 119 alone, no points")
        << ""
        << "119=2" << false << QStringList{"Pretest: Rare or Never, Posttest: Sometimes"}
        << "New danger sign: follow up before any conclusion about benefit.";
    QTest::newRow("comparison, 0 to 10 points")
        << ""
        << "30=1,138=1,107=1,121=1,125=1,108=4,110=4" << false
        << QStringList{"Pretest: False, Posttest: True", "Pretest: Never, Posttest: Many times"}
        << "Dangerousness rose: follow up before any conclusion about benefit.";
}

// A client who admits thoughts of suicide or harm finds the admission in
// words, beside no reassurance, in every output: the report (an invalid
// profile's too), the one-page report, the comparison, the chart page.
void TestProfileChart::dangerNamedInEveryOutput()
{
    QFETCH(QString, pretest);
    QFETCH(QString, client);
    QFETCH(bool, invalid);
    QFETCH(QStringList, report);
    QFETCH(QString, warning);

    const bool comparison = !pretest.isNull();
    const QByteArray answers = Answered(invalid ? kInvalidProfile.answers : kFavourable, client);
    ReportFixture f(comparison ? "posttest" : "pretest",
                    {ProbeRecord(answers, comparison ? "2" : "1")});
    QVERIFY(f.loaded);
    f.state->CurrentClient = 1;
    ReportOptions options;
    options.chkProfileChart = true;
    options.chkSumPage = !comparison;
    options.chkComparison = comparison;
    if (comparison)
        f.state->PretestClients = {ClientRecord(),
                                   ProbeRecord(Answered(kFavourable, pretest), "1")};
    const Status status = ScoreAndReport(*f.state, options);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    const QString path = f.file(QStringLiteral("REPORT.PRN"));
    const QString text = QString::fromUtf8(TestFolder::readFile(path));
    const std::optional<ProfileChart> chart = ReportChartOf(*f.state, path);
    QVERIFY(chart);

    const QVector<QStringList> pages = ReportPages(text);
    QVERIFY(!pages.isEmpty());
    // The report, then (for a valid profile) the one-page report on a page of its own.
    QStringList outputs{text};
    if (!comparison && !invalid)
        outputs << pages.last().join(QLatin1Char('\n'));
    for (const QString& output : outputs)
        for (const QString& line : report)
            QVERIFY2(output.contains(line), qPrintable(QStringLiteral("missing: ") + line));
    for (const QString& line : report)
        QVERIFY2(chart->danger.join(QLatin1Char('\n')).contains(line),
                 qPrintable(QStringLiteral("chart: ") + chart->danger.join(QLatin1Char('|'))));
    if (invalid)
        for (const ChartScale& scale : chart->scales)
            QCOMPARE(scale.marks[0].kind, ChartMark::Invalid);

    for (const char* reassurance :
         {"No suicidal or homicidal admissions", "appears to be coping",
          "common among clients in treatment", "shows the confidence needed"})
        QVERIFY2(!text.contains(QLatin1String(reassurance)), reassurance);

    if (comparison) {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        const qsizetype summary =
            lines.indexOf(QStringLiteral("       benefited from program participation."));
        QVERIFY(summary > 0);
        QCOMPARE(lines.value(summary + 1), QStringLiteral("       ") + warning);
        QVERIFY(chart->danger.contains(warning));
    }

    TestFolder folder;
    const QString pdf = folder.file(QStringLiteral("chart.pdf"));
    QVERIFY(
        WriteReportJobsPdf(pdf, {ReportJob{text, *chart}}, nullptr, QPageSize(QPageSize::Letter))
            .ok());
    const QString page = PdfText(pdf, int(pages.size()) + 1);
    if (page.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    for (const QString& line : chart->danger)
        QVERIFY2(page.contains(line), qPrintable(QStringLiteral("chart page: ") + line));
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
