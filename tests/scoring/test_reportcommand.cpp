/*
 * Runs the built corvane-report command as a separate process in a throwaway program folder. Each
 * test checks its exit code, its standard error, the files it writes and the files it must leave
 * alone. CommandFixture sets up the texts, a client database and three data disks. Its
 * programReports builds the expected report text by calling the in-process report writers
 * directly, so each run is compared with what the program itself would write. Helpers call
 * pdftotext to read PDF output back as page lines and word boxes, and PlotPlace turns a chart
 * word's position into the plot's own pretest and posttest scale. The tests cover argument errors,
 * text and PDF output, pretest linking through a file or a PostgreSQL server, the outcome summary
 * with its CSV and PDF, and the audit trail.
 */
#include "OutcomeFixture.h"
#include "PostgresServer.h"
#include "ReportFixture.h"
#include "clients/AuditTrailOutput.h"
#include "scoring/ReportOutput.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The same ID number is given to the database pretest row and to the "post" disk's client, so
// passing it to --pretest-id links the two.
const QString kPretestId = QStringLiteral("300-00-0001");

// The result of one command run. exitCode stays -1 when the run timed out or did not exit
// normally.
struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A copy of the command in folder, with its PDF printing loaded from
// beside it. Returns the command's path.
QString InstallCommand(const TestFolder& folder)
{
    // The command is copied from the build path in CORVANE_REPORT_COMMAND, and corvane-pdf.so is
    // copied from that same directory. Rows that delete the copied module can then exercise a
    // missing PDF printer without touching the build.
    const QString command = folder.file(QStringLiteral("corvane-report"));
    QFile::copy(QStringLiteral(CORVANE_REPORT_COMMAND), command);
    QFile::copy(QFileInfo(QStringLiteral(CORVANE_REPORT_COMMAND))
                    .dir()
                    .filePath(QStringLiteral("corvane-pdf.so")),
                folder.file(QStringLiteral("corvane-pdf.so")));
    // Owner read, write and execute are set explicitly so that the copy can be started as a
    // program.
    QFile::setPermissions(command,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return command;
}

// The working directory is the program folder, so relative arguments such as "pre" or "out.txt"
// resolve inside it.
Outcome RunCommand(const TestFolder& folder, const QString& command, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(command, arguments);
    Outcome outcome;
    // After a 30-second timeout the outcome is returned with exitCode -1 and empty streams.
    if (!process.waitForFinished(30000))
        return outcome;
    // A crash counts as -1, so a test that expects exit code 0 or a positive code cannot pass by
    // accident.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// A program folder holding a copy of the command, the shipped texts, a
// client database with one pretest row, and three folders: "pre" (two
// pretests), "post" (one posttest linked to that row) and "blank" (no TID).
struct CommandFixture
{
    // The copied texts supply OrgCVNClnt.mdb, which is duplicated as CVNClnt.mdb, so CopyTexts
    // must run before the copy. "OTHER PRE" is inserted before the linked pretest, which makes the
    // linked pretest the second row that readAll returns. programReports and
    // everyClientWithItsOwnPretest depend on that order.
    CommandFixture()
    {
        ReportFixture::CopyTexts(folder.path());
        command = InstallCommand(folder);
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), database());
        pretest = SampleClient(QStringLiteral("LINKED PRE"), kPretestId, QStringLiteral("1"), 7);
        ClientDatabase db;
        db.open(database());
        db.insert(SampleClient(QStringLiteral("OTHER PRE"), QStringLiteral("300-00-0009"),
                               QStringLiteral("1"), 9));
        db.insert(pretest);
        db.close();
        // The "pre" disk holds two pretests, which gives the "clients 1 to 2" range that the
        // out-of-range error messages quote.
        folder.makeDisk(QStringLiteral("pre"), "pretest",
                        {SampleClient(QStringLiteral("PRE ONE"), QStringLiteral("100-00-0001"),
                                      QStringLiteral("1"), 1),
                         SampleClient(QStringLiteral("PRE TWO"), QStringLiteral("100-00-0002"),
                                      QStringLiteral("1"), 2)});
        folder.makeDisk(
            QStringLiteral("post"), "posttest",
            {SampleClient(QStringLiteral("LINKED POST"), kPretestId, QStringLiteral("2"), 8)});
        QDir().mkpath(folder.file(QStringLiteral("blank")));
    }

    QString database() const { return folder.file(QStringLiteral("CVNClnt.mdb")); }

    // Runs the installed copy of the command in this fixture's folder.
    Outcome run(const QStringList& arguments) const
    {
        return RunCommand(folder, command, arguments);
    }

    // What the program writes to REPORT.PRN for these clients of a disk,
    // in a batch that starts each from the options.
    QStringList programReports(const QString& disk, const QVector<int>& clients,
                               const ReportOptions& options, bool linkPretest = false) const
    {
        // Builds a run state as the program would, validates the disk, and then writes each
        // client's report in process. BatchReportOptions receives the 1-based position k of the
        // client in the batch, so every report starts from the chosen options, matching what the
        // command does for "--client all".
        ScriptedPrompter prompter;
        Clock clock;
        RunState state(folder.path(), Services{&prompter, &clock});
        LoadCodeTables(state);
        // The same section bounds and options are set again in everyClientWithItsOwnPretest. Both
        // copies must stay alike, or the expected texts will differ from each other.
        state.SectionBounds = {0, 79, 105, 134, 148};
        state.SectionOptions = {0, 5, 5, 4, 4};
        bool valid = false;
        ValidateDataDisk(state, folder.file(disk), &valid);
        if (linkPretest) {
            ClientDatabase db;
            QVector<ClientRecord> rows;
            db.open(database());
            db.readAll(&rows);
            // A leading empty record is followed by the second database row, the kPretestId
            // pretest. value(1) yields an empty record if that row is missing.
            state.PretestClients = {ClientRecord(), rows.value(1)};
        }
        QStringList reports;
        int k = 0;
        for (int client : clients) {
            state.CurrentClient = client;
            QByteArray text;
            ReportOptions working = BatchReportOptions(options, ++k);
            const Status status = WriteClientReport(state, working, &text);
            // A failed write only logs a warning. The empty text that results then fails the
            // caller's comparison.
            if (!status)
                qWarning("%s", qPrintable(status.message()));
            reports << QString::fromUtf8(text);
        }
        return reports;
    }

    TestFolder folder;
    QString command;
    // The pretest row inserted under kPretestId, kept so the test can refer to it.
    ClientRecord pretest;
};

// The page texts of a PDF file as pdftotext lays them out, each line with
// its blanks made single; empty when pdftotext is missing.
QList<QStringList> PdfPageLines(const QString& pdf)
{
    // "-layout" keeps pdftotext's column arrangement, and "-" sends the text to standard output.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A pdftotext that cannot start also fails waitForFinished. The empty result is what callers
    // read as "pdftotext is missing".
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    for (const QString& page :
         QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        pages << lines;
    }
    // Empty trailing pieces, such as the one after a final form feed, are dropped so the list
    // length equals the PDF's page count.
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

// A word of a PDF page and its box, in points from the page's top left.
struct PdfWord
{
    QString text;
    QRectF box;
};

// The words of each page of a PDF file as pdftotext -bbox finds them;
// empty when pdftotext is missing.
QList<QList<PdfWord>> PdfPageWords(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // The five captures are xMin, yMin, xMax, yMax and the word's text. The expression is static,
    // so it is compiled once across calls.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QList<PdfWord>> pages;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Splitting on "<page " and dropping the first piece removes the document head, so index k
    // holds the words of page k.
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        QList<PdfWord> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words.append({m.captured(5),
                          QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        pages << words;
    }
    return pages;
}

// Where a word of an outcome chart page lies in the plot's own terms
// (pretest score across, posttest score up), read off the axes' numbers:
// the pretest's all stand on one line under the plot, the posttest's end
// at one column left of it. *span: the pretest axis's numbers' range.
std::optional<QPointF> PlotPlace(const QList<PdfWord>& words, const QString& text, double* span)
{
    // Numeric words are grouped by rounded top edge, which gathers a row of labels, and by rounded
    // right edge, which gathers right-aligned labels in a column.
    QMap<int, QList<const PdfWord*>> rows;
    QMap<int, QList<const PdfWord*>> columns;
    const PdfWord* found = nullptr;
    for (const PdfWord& w : words) {
        bool number = false;
        w.text.toInt(&number);
        if (number) {
            rows[qRound(w.box.top())] << &w;
            columns[qRound(w.box.right())] << &w;
        }
        // If the text occurs more than once on the page, the last occurrence is the one placed.
        if (w.text == text)
            found = &w;
    }
    // Only a strictly larger group replaces the current best. On a tie, the group first in QMap
    // order, the smaller key, is kept.
    const auto most = [](const QMap<int, QList<const PdfWord*>>& groups) {
        QList<const PdfWord*> best;
        for (const auto& group : groups)
            if (group.size() > best.size())
                best = group;
        return best;
    };
    const QList<const PdfWord*> across = most(rows);
    const QList<const PdfWord*> up = most(columns);
    // At least three labels on each axis are required before a group counts as an axis. This keeps
    // stray numbers, such as counts in the bar captions, from being taken for one.
    if (!found || across.size() < 3 || up.size() < 3)
        return std::nullopt;
    // Linear interpolation between two labels. For example, with "0" centred at x=100 and "40" at
    // x=300, a word centred at x=250 maps to 0 + 150·40/200 = 30. The same formula works on y even
    // though y grows downward, because the labels carry their own values.
    const auto scale = [](const PdfWord* a, const PdfWord* b, double at, bool vertical) {
        const double pa = vertical ? a->box.center().y() : a->box.center().x();
        const double pb = vertical ? b->box.center().y() : b->box.center().x();
        return a->text.toDouble() +
               (at - pa) * (b->text.toDouble() - a->text.toDouble()) / (pb - pa);
    };
    *span = std::abs(across.last()->text.toDouble() - across.first()->text.toDouble());
    return QPointF(scale(across.first(), across.last(), found->box.center().x(), false),
                   scale(up.first(), up.last(), found->box.center().y(), true));
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void writesWhatTheProgramWrites();
    void everyClientStartsOnANewPage();
    void comparisonWithTheLinkedPretest();
    void eachClientStartsFromTheChosenOptions();
    void everyClientWithItsOwnPretest();
    void runsWithoutClientDatabaseUnlessComparing();
    void pretestsFromTheDatabaseServer();
    void outcomeSummaryAsWorkedOut();
    void help();

private:
    // Started by the first test that needs a database server.
    PostgresServer m_server;
};

// Each row has a setup keyword that the test uses to damage the folder, the arguments, and a piece
// of text the one-line error must contain. An empty setup leaves the fixture as built.
void TestReportCommand::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString none;
    QTest::newRow("no disk") << none << QStringList{"--client", "1"} << "--disk FOLDER is missing";
    QTest::newRow("no client") << none << QStringList{"--disk", "pre"}
                               << "--client N|all is missing";
    // Worded as the command's own messages are.
    QTest::newRow("unknown option")
        << none << QStringList{"--disk", "pre", "--client", "1", "--colour"}
        << "corvane-report: unknown option \"--colour\"; see --help\n";
    QTest::newRow("stray argument")
        << none << QStringList{"--disk", "pre", "--client", "1", "extra"} << "\"extra\"";
    QTest::newRow("no such disk") << none << QStringList{"--disk", "gone", "--client", "1"}
                                  << "no data disk at gone";
    QTest::newRow("folder without TID")
        << none << QStringList{"--disk", "blank", "--client", "1"} << "has no TID file";
    QTest::newRow("client 0") << none << QStringList{"--disk", "pre", "--client", "0"}
                              << "client 0 is out of range: the disk holds clients 1 to 2";
    QTest::newRow("client past the last")
        << none << QStringList{"--disk", "pre", "--client", "3"} << "client 3 is out of range";
    QTest::newRow("client not a number")
        << none << QStringList{"--disk", "pre", "--client", "two"} << "not \"two\"";
    // "--output out.txt" is appended to every row, so here it meets "--pdf out.pdf" and triggers
    // the conflict.
    QTest::newRow("both outputs") << none << QStringList{"--disk", "pre",   "--client",
                                                         "1",      "--pdf", "out.pdf"}
                                  << "--output and --pdf cannot be given together";
    QTest::newRow("comparison without pretest ID")
        << none << QStringList{"--disk", "post", "--client", "1", "--comparison"}
        << "--comparison needs --pretest-id";
    QTest::newRow("pretest ID without comparison")
        << none << QStringList{"--disk", "post", "--client", "1", "--pretest-id", "1"}
        << "--pretest-id is used only with --comparison";
    QTest::newRow("comparison on a pretest disk")
        << none
        << QStringList{"--disk", "pre", "--client", "1", "--comparison", "--pretest-id", "1"}
        << "need a posttest disk";
    QTest::newRow("posttest disk, no report chosen")
        << none << QStringList{"--disk", "post", "--client", "1"} << "at least one of";
    QTest::newRow("no pretest with that ID")
        << none
        << QStringList{"--disk", "post", "--client", "1", "--comparison", "--pretest-id", "999"}
        << "no pretest with ID number \"999\"";
    // Keeping only the first 400 bytes of CVNB.TXT leaves a table file that cannot be parsed.
    QTest::newRow("broken scoring tables")
        << "cut CVNB.TXT" << QStringList{"--disk", "pre", "--client", "1"}
        << "the scoring tables cannot be read: error";
    // With "all", the failure must name client 1, the first client, whose report needs the missing
    // explanation file.
    QTest::newRow("missing explanation file")
        << "remove CVNVA.TXT" << QStringList{"--disk", "pre", "--client", "all"}
        << "the report of client 1 cannot be written";
    // The test itself keeps the database open for the whole run so the command finds it in use.
    QTest::newRow("database held by a running program")
        << "hold database" << QStringList{"--disk", "pre", "--client", "1"}
        << "held by a running Corvane";
    QTest::newRow("comparison without a client database")
        << "remove database" << QStringList{"--disk",       "post",         "--client", "1",
                                            "--comparison", "--pretest-id", kPretestId}
        << "no client database at";
    QTest::newRow("chart with text output")
        << none << QStringList{"--disk", "pre", "--client", "1", "--chart"}
        << "--chart draws the profile chart into a PDF and needs --pdf FILE";
    QTest::newRow("outcomes of one client")
        << none << QStringList{"--outcomes", "--disk", "post", "--client", "1"}
        << "--client chooses a client's reports and is not used with --outcomes";
    QTest::newRow("CSV without outcomes")
        << none << QStringList{"--disk", "pre", "--client", "1", "--csv", "out.csv"}
        << "--csv is used only with --outcomes";
    QTest::newRow("two disks without outcomes")
        << none << QStringList{"--disk", "pre", "--disk", "post", "--client", "1"}
        << "--disk is given more than once";
    QTest::newRow("outcomes against one pretest")
        << none << QStringList{"--outcomes", "--disk", "post", "--pretest-id", kPretestId}
        << "--pretest-id takes only same with it";
    QTest::newRow("reliability from elsewhere")
        << none << QStringList{"--outcomes", "--disk", "post", "--reliability", "guess"}
        << "--reliability takes table or site, not \"guess\"";
    // The fixture database holds only two pretest rows, far below the 100 the site figures need.
    QTest::newRow("site reliability from two pretests")
        << none
        << QStringList{"--outcomes", "--disk", "post", "--reliability", "site", "--csv", "out.csv"}
        << "holds 2 pretest rows; the site's own SD and reliability need at least 100";
    QTest::newRow("outcomes of a pretest disk")
        << none << QStringList{"--outcomes", "--disk", "post", "--disk", "pre"}
        << "pre is not a posttest disk";
    QTest::newRow("outcomes without a client database")
        << "remove database" << QStringList{"--outcomes", "--disk", "post"}
        << "the outcome summary needs its pretests";
    QTest::newRow("PDF printing missing")
        << "remove PDF module" << QStringList{"--disk", "pre", "--client", "1", "--pdf", "out.pdf"}
        << "cannot print into PDF: ";
}

void TestReportCommand::badInputWritesNothing()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    CommandFixture f;
    // Declared outside the setup branches so that a database opened for "hold database" stays open
    // until the test ends.
    ClientDatabase held;
    if (setup == QLatin1String("cut CVNB.TXT"))
        TestFolder::writeFile(
            f.folder.file(QStringLiteral("CVNB.TXT")),
            TestFolder::readFile(f.folder.file(QStringLiteral("CVNB.TXT"))).left(400));
    else if (setup == QLatin1String("remove CVNVA.TXT"))
        QFile::remove(f.folder.file(QStringLiteral("CVNVA.TXT")));
    else if (setup == QLatin1String("hold database"))
        QVERIFY(held.open(f.database()).ok());
    else if (setup == QLatin1String("remove database"))
        QFile::remove(f.database());
    else if (setup == QLatin1String("remove PDF module"))
        QFile::remove(f.folder.file(QStringLiteral("corvane-pdf.so")));

    const QByteArray posttestBefore =
        TestFolder::readFile(f.folder.file(QStringLiteral("post/CVNPOST.DAT")));
    // Every row also asks for out.txt, so an error path that still wrote output would leave a file
    // behind and fail the checks below.
    const Outcome outcome = f.run(arguments + QStringList{"--output", "out.txt"});

    QVERIFY(outcome.exitCode > 0);
    QCOMPARE(outcome.out, QByteArray());
    const QString err = QString::fromLocal8Bit(outcome.err);
    // The error must be exactly one line, start with the command's name and end with a newline.
    QVERIFY2(err.startsWith(QLatin1String("corvane-report: ")) &&
                 err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')),
             qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    // No output file of any kind, not even the program's own REPORT.PRN, may exist after a refused
    // run. The posttest data file must be byte for byte unchanged.
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("out.txt"))));
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("out.pdf"))));
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("out.csv"))));
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("REPORT.PRN"))));
    QCOMPARE(TestFolder::readFile(f.folder.file(QStringLiteral("post/CVNPOST.DAT"))),
             posttestBefore);
}

void TestReportCommand::writesWhatTheProgramWrites()
{
    CommandFixture f;
    const Outcome toFile = f.run({"--disk", "pre", "--client", "2", "--output", "out.txt"});
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.err, QByteArray());
    // The second run names the disk by its absolute path and pads the client number with blanks,
    // so both forms must be accepted. With no --output, the report goes to standard output.
    const Outcome toStdout =
        f.run({"--disk", f.folder.file(QStringLiteral("pre")), "--client", " 2 ", "--one-page"});
    QCOMPARE(toStdout.exitCode, 0);

    const QByteArray written = TestFolder::readFile(f.folder.file(QStringLiteral("out.txt")));
    QCOMPARE(QString::fromUtf8(written), f.programReports(QStringLiteral("pre"), {2}, {}).value(0));
    QVERIFY(written.contains("NAME: PRE TWO"));
    ReportOptions onePage;
    // chkSumPage is the option that --one-page turns on.
    onePage.chkSumPage = true;
    QCOMPARE(QString::fromUtf8(toStdout.out),
             f.programReports(QStringLiteral("pre"), {2}, onePage).value(0));
    // The one-page report follows the full one, with a report header of its own.
    QCOMPARE(toStdout.out.count("CONFIDENTIAL  REPORT"), 2);
    // The program's own report file is not touched.
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("REPORT.PRN"))));
}

void TestReportCommand::everyClientStartsOnANewPage()
{
    CommandFixture f;
    const Outcome text = f.run({"--disk", "pre", "--client", "all"});
    QCOMPARE(text.exitCode, 0);
    const QStringList reports = f.programReports(QStringLiteral("pre"), {1, 2}, {});
    // Clients follow one another with a form feed line, "\f\r\n", in between. Matching
    // case-insensitively lets "ALL" and "All" produce the same bytes.
    QCOMPARE(QString::fromUtf8(text.out), reports[0] + QStringLiteral("\f\r\n") + reports[1]);
    for (const char* all : {"ALL", "All"})
        QCOMPARE(f.run({"--disk", "pre", "--client", all}).out, text.out);

    const Outcome pdf = f.run({"--disk", "pre", "--client", "all", "--pdf", "all.pdf"});
    QCOMPARE(pdf.exitCode, 0);
    QCOMPARE(pdf.err, QByteArray());
    // The PDF must have one page per text page of each report. Requiring at least four pages keeps
    // the count from matching trivially.
    const int pages = int(ReportPages(reports[0]).size() + ReportPages(reports[1]).size());
    QVERIFY(pages >= 4);
    QCOMPARE(PdfPageCount(f.folder.file(QStringLiteral("all.pdf"))), pages);

    // With the chart, each client's report is followed by its chart page.
    const Outcome charted =
        f.run({"--disk", "pre", "--client", "all", "--pdf", "chart.pdf", "--chart"});
    QCOMPARE(charted.exitCode, 0);
    QCOMPARE(charted.err, QByteArray());
    // One chart page is added for each of the two clients.
    QCOMPARE(PdfPageCount(f.folder.file(QStringLiteral("chart.pdf"))), pages + 2);
    // Refused with standard output too, and nothing written.
    const Outcome refused = f.run({"--disk", "pre", "--client", "all", "--chart"});
    // This refusal ends with exit code 2 and writes nothing to standard output.
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(refused.out, QByteArray());
    QVERIFY(refused.err.contains("needs --pdf FILE"));
}

void TestReportCommand::eachClientStartsFromTheChosenOptions()
{
    CommandFixture f;
    ClientRecord invalid = SampleClient(QStringLiteral("ALL TRUE"), QStringLiteral("100-00-0005"),
                                        QStringLiteral("1"), 5);
    // Replacing the first 79 answers with '1' makes this the invalid profile that loses its
    // one-page report, while the rest of its answers are kept.
    invalid.Answers = QString(79, QLatin1Char('1')) + invalid.Answers.str().mid(79);
    f.folder.makeDisk(QStringLiteral("mixed"), "pretest",
                      {SampleClient(QStringLiteral("FIRST"), QStringLiteral("100-00-0004"),
                                    QStringLiteral("1"), 4),
                       invalid,
                       SampleClient(QStringLiteral("THIRD"), QStringLiteral("100-00-0006"),
                                    QStringLiteral("1"), 6)});
    const Outcome outcome = f.run({"--disk", "mixed", "--client", "all", "--one-page"});
    QCOMPARE(outcome.exitCode, 0);
    const QString out = QString::fromUtf8(outcome.out);
    // The invalid profile of the second client leaves out its own one-page
    // report only.
    const QStringList clients = out.split(QStringLiteral("\f\r\n\r\n"));
    QCOMPARE(clients.size(), 3);
    for (int k : {0, 1, 2})
        QCOMPARE(clients[k].count(QStringLiteral("CONFIDENTIAL  REPORT")), k == 1 ? 1 : 2);
    ReportOptions onePage;
    onePage.chkSumPage = true;
    // The match with programReports, which resets the options per client, shows that skipping the
    // second client's one-page report does not carry over to the third.
    QCOMPARE(out, f.programReports(QStringLiteral("mixed"), {1, 2, 3}, onePage)
                      .join(QStringLiteral("\f\r\n")));
}

// --pretest-id same: every posttest client compared with the first pretest
// holding its own ID number; a client with none gets the rest of its
// reports and a warning.
void TestReportCommand::everyClientWithItsOwnPretest()
{
    CommandFixture f;
    const ClientRecord other = SampleClient(QStringLiteral("OTHER POST"),
                                            QStringLiteral("300-00-0009"), QStringLiteral("2"), 19);
    // Client 1 shares kPretestId with the second database row, and client 2 shares 300-00-0009
    // with the first. Client 3's ID is in no row, so it gets only the warning and its posttest
    // report.
    f.folder.makeDisk(
        QStringLiteral("posts"), "posttest",
        {SampleClient(QStringLiteral("LINKED POST"), kPretestId, QStringLiteral("2"), 8), other,
         SampleClient(QStringLiteral("NEW POST"), QStringLiteral("300-00-0077"),
                      QStringLiteral("2"), 77)});
    // "ALL" and "Same" in mixed case check that both keywords are matched without regard to case.
    const Outcome outcome =
        f.run({"--disk", "posts", "--client", "ALL", "--posttest-report", "--comparison",
               "--explanation", "--pretest-id", "Same", "--output", "out.txt"});
    QCOMPARE(outcome.exitCode, 0);
    const QString err = QString::fromLocal8Bit(outcome.err);
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY2(err.startsWith(QStringLiteral("corvane-report: warning: client 3 (NEW POST)")) &&
                 err.contains(QStringLiteral("\"300-00-0077\"")),
             qPrintable(err));

    const QString written =
        QString::fromUtf8(TestFolder::readFile(f.folder.file(QStringLiteral("out.txt"))));
    // There are three report headers, one per client, and two comparison indexes, one for each
    // client that has a pretest.
    QCOMPARE(written.count(QStringLiteral("CONFIDENTIAL  REPORT")), 3);
    QCOMPARE(written.count(QStringLiteral("COMPARISON INDEX:")), 2);

    // Each client's text is what the program writes for it with its own
    // pretest linked.
    ScriptedPrompter prompter;
    Clock clock;
    RunState state(f.folder.path(), Services{&prompter, &clock});
    LoadCodeTables(state);
    // These values must match those in CommandFixture::programReports so the expected texts are
    // built the same way.
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    bool valid = false;
    QVERIFY(ValidateDataDisk(state, f.folder.file(QStringLiteral("posts")), &valid).ok());
    QVector<ClientRecord> rows;
    ClientDatabase db;
    QVERIFY(db.open(f.database()).ok());
    QVERIFY(db.readAll(&rows).ok());
    db.close();
    QStringList expected;
    for (int client = 1; client <= 3; ++client) {
        ReportOptions options;
        options.chkPostReport = true;
        // Comparison pages are requested only for clients 1 and 2, the ones with a pretest. This
        // mirrors how the command leaves them out for client 3.
        options.chkComparison = options.chkCompPage = client < 3;
        // rows[1] is the kPretestId pretest, for client 1. rows[0] is the 300-00-0009 pretest, for
        // client 2. Client 3 gets an empty record.
        state.PretestClients = {ClientRecord(), client == 1   ? rows[1]
                                                : client == 2 ? rows[0]
                                                              : ClientRecord()};
        state.CurrentClient = client;
        QByteArray text;
        QVERIFY(WriteClientReport(state, options, &text).ok());
        expected << QString::fromUtf8(text);
    }
    // The expected text joins the three reports with the same form feed line that the command puts
    // between clients.
    QCOMPARE(written, expected.join(QStringLiteral("\f\r\n")));
}

void TestReportCommand::comparisonWithTheLinkedPretest()
{
    CommandFixture f;
    // Blanks around the ID number do not matter.
    const Outcome outcome =
        f.run({"--disk", "post", "--client", "1", "--posttest-report", "--comparison",
               "--pretest-id", QStringLiteral("  ") + kPretestId + QStringLiteral(" "),
               "--explanation", "--output", "out.txt"});
    QCOMPARE(outcome.exitCode, 0);
    const QString written =
        QString::fromUtf8(TestFolder::readFile(f.folder.file(QStringLiteral("out.txt"))));
    QVERIFY(written.contains(QStringLiteral("POSTTEST REPORT")));
    QVERIFY(written.contains(QStringLiteral("COMPARISON REPORT")));
    QVERIFY(written.contains(QStringLiteral("COMPARISON EXPLANATION")));

    ReportOptions options;
    options.chkPostReport = options.chkComparison = options.chkCompPage = true;
    // Passing true links the second database row, so the expected text holds the same comparison
    // that the command built from the trimmed ID.
    QCOMPARE(written, f.programReports(QStringLiteral("post"), {1}, options, true).value(0));
}

void TestReportCommand::runsWithoutClientDatabaseUnlessComparing()
{
    CommandFixture f;
    QFile::remove(f.database());
    const Outcome outcome = f.run({"--disk", "pre", "--client", "1"});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.out.contains("NAME: PRE ONE"));
    // The check that the file is still absent shows that a report run without a comparison does
    // not create a client database.
    QVERIFY(!QFile::exists(f.database()));
}

// A site whose workstations share a database server: the comparisons are
// those the same rows give from a file, and a server that cannot be reached
// is named and stops only what needs it.
void TestReportCommand::pretestsFromTheDatabaseServer()
{
    // Skipped, not failed, on machines without PostgreSQL. The server is started only once for the
    // whole test object.
    if (!PostgresServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QString why;
    if (!m_server.isRunning())
        QVERIFY2(m_server.start(&why), qPrintable(why));
    CommandFixture f;
    f.folder.makeDisk(
        QStringLiteral("posts"), "posttest",
        {SampleClient(QStringLiteral("LINKED POST"), kPretestId, QStringLiteral("2"), 8),
         SampleClient(QStringLiteral("OTHER POST"), QStringLiteral("300-00-0009"),
                      QStringLiteral("2"), 19)});
    // One run compares a single client by explicit ID. The other compares every client of "posts"
    // by its own ID.
    const QList<QStringList> runs{
        {"--disk", "post", "--client", "1", "--posttest-report", "--comparison", "--pretest-id",
         kPretestId, "--explanation"},
        {"--disk", "posts", "--client", "all", "--comparison", "--pretest-id", "same"}};
    QList<QByteArray> fromFile;
    for (const QStringList& arguments : runs) {
        const Outcome outcome = f.run(arguments);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(outcome.out.contains("COMPARISON REPORT"));
        fromFile << outcome.out;
    }

    // The site moves its rows to the server; no file is left to fall back on.
    QVector<ClientRecord> rows;
    {
        ClientDatabase file;
        QVERIFY(file.open(f.database()));
        QVERIFY(file.readAll(&rows));
    }
    QVERIFY(QFile::remove(f.database()));
    // Dropping the table first means the server holds only the rows copied here.
    QVERIFY(m_server.dropClientTable());
    {
        ClientDatabase server;
        QVERIFY(server.openServer(m_server.server()));
        QVERIFY(server.insertAll(rows));
    }
    // Writes the program's database settings so that the command connects to the local server on
    // the given port, instead of opening a file.
    const auto writeSettings = [&](int port) {
        TestFolder::writeFile(f.folder.file(QStringLiteral("cvntest.ini")),
                              QStringLiteral("[Database]\nServer=127.0.0.1\nPort=%1\nName=%2\n"
                                             "User=%3\nSSLMode=disable\n")
                                  .arg(port)
                                  .arg(m_server.server().name, m_server.server().user)
                                  .toUtf8());
    };
    writeSettings(m_server.server().port);
    for (int k = 0; k < runs.size(); ++k) {
        const Outcome outcome = f.run(runs[k]);
        QVERIFY2(outcome.exitCode == 0, outcome.err.constData());
        // With the file gone, identical output proves that the command read the same pretest rows
        // from the server.
        QCOMPARE(outcome.out, fromFile[k]);
    }

    writeSettings(1); // nothing listens there
    const Outcome unreachable = f.run(runs[0] + QStringList{"--output", "out.txt"});
    // An unreachable server ends the run with exit code 1. The error names the address tried, and
    // out.txt is never created.
    QCOMPARE(unreachable.exitCode, 1);
    QVERIFY2(unreachable.err.contains("127.0.0.1:1/pretest"), unreachable.err.constData());
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("out.txt"))));
    // Without a comparison too: the server keeps the audit trail, and no
    // report goes out that it does not record.
    const Outcome noComparison = f.run({"--disk", "pre", "--client", "1"});
    QCOMPARE(noComparison.exitCode, 1);
    QVERIFY2(noComparison.err.contains("127.0.0.1:1/pretest"), noComparison.err.constData());
    QVERIFY(noComparison.out.isEmpty());
    // Restoring the real port lets the same report succeed and be recorded.
    writeSettings(m_server.server().port);
    const Outcome recorded = f.run({"--disk", "pre", "--client", "1"});
    QVERIFY2(recorded.exitCode == 0, recorded.err.constData());
    QVERIFY(recorded.out.contains("NAME: PRE ONE"));
    ClientDatabase server;
    QVERIFY(server.openServer(m_server.server()));
    QVector<AuditEntry> entries;
    QVERIFY(AuditTrail(server, {}).read({}, 1, &entries));
    // Only the newest entry is examined here. It must be this report's, for client 1, written to
    // standard output.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].action, QStringLiteral("report written by corvane-report"));
    QCOMPARE(entries[0].clientNo, 1);
    QVERIFY2(entries[0].detail.endsWith(QStringLiteral("to standard output")),
             qPrintable(entries[0].detail));
}

// The fixture programme of the outcome tests through the command: the text,
// the CSV and the PDF hold the figures worked out apart from the program,
// the client left out is named, and the run has its audit entry.
void TestReportCommand::outcomeSummaryAsWorkedOut()
{
    TestFolder folder;
    // Populate fills the folder with the intake disks, the texts and the database, so this test
    // does not use CommandFixture.
    QVERIFY(OutcomeFixture::Populate(folder));
    const QString command = InstallCommand(folder);
    const QStringList disks{"--disk", "intake-a", "--disk", "intake-b", "--disk", "intake-c"};
    const Outcome text = RunCommand(folder, command,
                                    QStringList{"--outcomes"} + disks +
                                        QStringList{"--csv", "out.csv", "--output", "out.txt"});
    QVERIFY2(text.exitCode == 0, text.err.constData());
    QCOMPARE(text.out, QByteArray());
    // The whole warning is compared. Of the seven posttest clients, one has no pretest and is left
    // out.
    QCOMPARE(text.err, QByteArray("corvane-report: warning: 1 of 7 posttest clients have no "
                                  "pretest and are left out; the summary lists them\n"));

    const QString summary =
        QString::fromUtf8(TestFolder::readFile(folder.file(QStringLiteral("out.txt"))));
    QVERIFY(summary.contains(QStringLiteral("1.03    CHO, MINA")));
    const QStringList csv =
        QString::fromUtf8(TestFolder::readFile(folder.file(QStringLiteral("out.csv"))).mid(3))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line plus six rows, one for each of the six pairs that remain after the client
    // without a pretest is left out.
    QCOMPARE(csv.size(), 1 + 6);
    const QStringList header = csv[0].split(QLatin1Char(','));
    for (const OutcomeFixture::HandScale& hand : OutcomeFixture::kHandScales) {
        // Scale numbers start at 1, so kCodes is indexed with scale - 1.
        if (hand.scale == 1)
            continue; // a validity scale: no RC
        const QStringList fields = OutcomeFixture::CsvRow(csv, QLatin1String(hand.client));
        const QString code = QLatin1String(OutcomeFixture::kCodes[hand.scale - 1]);
        // The reliable change index is printed with two decimals. Fields are found by header name,
        // so column order does not matter.
        QCOMPARE(fields.value(header.indexOf(code + QStringLiteral("_rc"))),
                 QString::number(hand.rc, 'f', 2));
        QCOMPARE(fields.value(header.indexOf(code + QStringLiteral("_class"))).toInt(),
                 hand.classification);
    }

    const Outcome pdf =
        RunCommand(folder, command, QStringList{"--outcomes", "--pdf", "out.pdf"} + disks);
    QVERIFY2(pdf.exitCode == 0, pdf.err.constData());
    const QList<QStringList> pages = PdfPageLines(folder.file(QStringLiteral("out.pdf")));
    // An empty page list means pdftotext could not run, so the test is skipped.
    if (pages.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The summary's three pages, then a chart page for each outcome scale
    // and each recency measure.
    const int textPages = int(ReportPages(summary).size());
    QCOMPARE(textPages, 3);
    // After the three summary pages come nine chart pages. Per the heading rule below, the first
    // six are outcome scales and the last three, k from 6 to 8, are recency measures.
    QCOMPARE(pages.size(), textPages + 9);
    for (int k = 0; k < 9; ++k) {
        const OutcomeFixture::HandFigures& hand = OutcomeFixture::kHandFigures[k];
        const QString title = QLatin1String(hand.title);
        // The figures as the summary's first page prints them.
        const QString levels = QStringList{title,
                                           QString::number(hand.n),
                                           QLatin1String(hand.meanBefore),
                                           QLatin1String(hand.medianBefore),
                                           QLatin1String(hand.meanAfter),
                                           QLatin1String(hand.medianAfter)}
                                   .join(QLatin1Char(' '));
        QVERIFY2(pages[0].contains(levels), qPrintable(levels));
        const QString change =
            QStringList{QLatin1String(hand.meanChange), QLatin1String(hand.low),
                        QStringLiteral("to"), QLatin1String(hand.high), QLatin1String(hand.effect)}
                .join(QLatin1Char(' '));
        // The change figures must end a line that begins with the measure's title, whatever lies
        // between the two.
        QVERIFY2(std::any_of(pages[0].cbegin(), pages[0].cend(),
                             [&](const QString& line) {
                                 return line.startsWith(title + QLatin1Char(' ')) &&
                                        line.endsWith(change);
                             }),
                 qPrintable(change));
        // Its chart page: the title and the three groups' counts.
        const QStringList& chart = pages[textPages + k];
        const QString heading = QStringLiteral("PROGRAM OUTCOMES: ") + title.toUpper() +
                                (k >= 6 ? QStringLiteral(" RECENCY") : QString());
        QVERIFY2(chart.contains(heading), qPrintable(chart.join(QLatin1Char('|'))));
        // The percentage is rounded from the count over n. For example, 3 of 6 gives "(50%)".
        const auto bar = [&hand](const char* group, int count) {
            return QStringLiteral("%1 %2 (%3%)")
                .arg(QLatin1String(group))
                .arg(count)
                .arg(qRound(100.0 * count / hand.n));
        };
        for (const QString& line :
             {bar("Reliably improved", hand.improved), bar("No reliable change", hand.unchanged),
              bar("Reliably deteriorated", hand.deteriorated)})
            QVERIFY2(chart.contains(line),
                     qPrintable(line + QStringLiteral(" in ") + chart.join(QLatin1Char('|'))));
    }

    // "improvement" on the improving side of the diagonal, "deterioration"
    // on the other, each well off it: below it (lower after) for the problem
    // scales and the recency measures, above it for Self-Esteem and
    // Self-Control.
    const QList<QList<PdfWord>> words = PdfPageWords(folder.file(QStringLiteral("out.pdf")));
    // Both pdftotext runs must see the same number of pages, so index textPages + k points to the
    // same chart page in each.
    QCOMPARE(words.size(), pages.size());
    for (int k = 0; k < 9; ++k) {
        // Charts 4 and 5 are Self-Esteem and Self-Control, where a higher posttest is better. For
        // every other chart, lower is better.
        const bool lowerIsBetter = k != 4 && k != 5;
        const QString title = QLatin1String(OutcomeFixture::kHandFigures[k].title);
        for (const char* word : {"improvement", "deterioration"}) {
            double span = 0;
            const std::optional<QPointF> at =
                PlotPlace(words[textPages + k], QLatin1String(word), &span);
            QVERIFY2(at, qPrintable(title));
            // y < x means the word stands where the posttest is below the pretest.
            const bool lowerAfter = at->y() < at->x();
            const bool improving = QLatin1String(word) == QLatin1String("improvement");
            // The word must lie on the correct side of the diagonal and farther from it than a
            // third of the pretest axis's range. For example, with a range of 40 the gap must
            // exceed about 13.3.
            QVERIFY2(lowerAfter == (lowerIsBetter == improving) &&
                         std::abs(at->y() - at->x()) > span / 3,
                     qPrintable(QStringLiteral("%1: %2 at pretest %3, posttest %4")
                                    .arg(title, QLatin1String(word))
                                    .arg(at->x())
                                    .arg(at->y())));
        }
    }

    // Without names: ID numbers, in the text and the CSV alike.
    const Outcome anonymous = RunCommand(
        folder, command, QStringList{"--outcomes", "--no-names", "--csv", "ids.csv"} + disks);
    QCOMPARE(anonymous.exitCode, 0);
    const QByteArray ids = TestFolder::readFile(folder.file(QStringLiteral("ids.csv")));
    for (const char* name : {"ASHFORD", "CHO", "DIAZ", "GRANT"}) {
        QVERIFY(!anonymous.out.contains(name));
        QVERIFY(!ids.contains(name));
    }
    // The line that showed 1.03 beside a name in the named summary now shows an ID number instead.
    QVERIFY(anonymous.out.contains("1.03    401-00-0007"));
    QVERIFY(ids.startsWith("\xEF\xBB\xBF"
                           "disk,client,id,pre_date,post_date,valid,"));

    // One entry for each run, naming the disks and the pairs.
    ClientDatabase db;
    QVERIFY(db.open(folder.file(QStringLiteral("CVNClnt.mdb"))).ok());
    QVector<AuditEntry> entries;
    QVERIFY(AuditTrail(db, {}).read({}, 10, &entries).ok());
    // Three runs produced the outcome summary: the text and CSV run, the PDF run and the anonymous
    // run. Each must have left its own entry.
    QCOMPARE(entries.size(), 3);
    for (const AuditEntry& entry : entries) {
        QCOMPARE(entry.action, QStringLiteral("outcome summary written by corvane-report"));
        QVERIFY2(entry.detail.startsWith(QStringLiteral("3 disks (intake-a, intake-b, "
                                                        "intake-c); 6 pairs, 1 invalid, 1 left "
                                                        "out; SD and r from CVNREL.TXT")),
                 qPrintable(entry.detail));
    }

    // Those entries exported, as the trail's screen exports them, are
    // checked by the command with the site's key; changed, they are not.
    const QString exported = folder.file(QStringLiteral("trail.csv"));
    int rows = 0;
    QVERIFY(ExportAuditTrail(AuditTrail(db, folder.path()), {}, exported, &rows).ok());
    const Outcome intact = RunCommand(folder, command, {"--verify-audit", "trail.csv"});
    QVERIFY2(intact.exitCode == 0, intact.err.constData());
    // The verified range must end at entry 3 with the hash of entries.first(), so the newest entry
    // must come first in the list that read returns.
    QVERIFY2(intact.out.contains(": 3 entries, 1 to 3: intact; newest entry 3, hash " +
                                 entries.first().hash.toLatin1()),
             intact.out.constData());
    QByteArray bytes = TestFolder::readFile(exported);
    // replace changes every "6 pairs" in the export. Verification must then fail, reporting entry
    // 1 as not verifying.
    TestFolder::writeFile(exported, bytes.replace("6 pairs", "5 pairs"));
    const Outcome changed = RunCommand(folder, command, {"--verify-audit", "trail.csv"});
    QCOMPARE(changed.exitCode, 1);
    QVERIFY2(changed.out.contains(": entry 1 does not verify"), changed.out.constData());
}

void TestReportCommand::help()
{
    CommandFixture f;
    const Outcome outcome = f.run({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    // Each option must appear somewhere in the help text printed to standard output.
    for (const char* option : {"--disk", "--client", "--posttest-report", "--comparison",
                               "--pretest-id", "--explanation", "--one-page", "--output", "--pdf",
                               "--chart", "--outcomes", "--csv", "--no-names", "--reliability"})
        QVERIFY2(outcome.out.contains(option), option);
    // Collapsing blanks lets phrases that the help wraps across lines still be found.
    const QString help = QString::fromLocal8Bit(outcome.out).simplified();
    QVERIFY(help.contains(QStringLiteral("after the individual report")));
    QVERIFY(help.contains(QStringLiteral("--pretest-id <ID|same>")));
}

QTEST_GUILESS_MAIN(TestReportCommand)
#include "test_reportcommand.moc"
