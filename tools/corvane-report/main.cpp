// corvane-report: writes the reports of a data disk's clients without the
// program's screens, for sites that print in batches and for automation.
// It works on the program folder it stands in (or, installed, on the
// package's texts and the site folder): its scoring and report texts, its
// settings file and its client database.

#include "../CommandText.h"
#include "PdfModule.h"
#include "app/DriveSelect.h"
#include "clients/Audit.h"
#include "clients/AuditTrailOutput.h"
#include "clients/ClientFiles.h"
#include "clients/ClientStore.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/Folders.h"
#include "core/PlainText.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "core/WholeFile.h"
#include "scoring/ProgramOutcomes.h"
#include "scoring/ReportOutput.h"
#include "scoring/ScoringTables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include <dlfcn.h>

namespace {

// The exit codes: 2 for a wrong command line, 1 for any other failure, 0 for success. The parsing
// and checking helpers return -1 to mean "go on", so every caller tests `code >= 0` to tell a
// finished run from a step that passed.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

// The help text that parseCommandLine hands to the parser as the application description; it
// spells out the rules that parseCommandLine, parseOutcomes and checkChoices enforce.
const char* const kDescription =
    "Writes the reports of clients on a Corvane data disk: the same text the\n"
    "program writes to REPORT.PRN, to FILE, to standard output, or printed\n"
    "into a PDF file. The options are the report choices of the supervisor's\n"
    "Reports tab. --client all writes every client's reports one after\n"
    "another, each client's starting on a new page and from the choices\n"
    "given; as in the program's batches, the comparison and its explanation\n"
    "page go with the first report only. With --pretest-id same, each\n"
    "posttest client is linked to the first pretest with its own ID number\n"
    "and every client gets its comparison; a client without such a pretest\n"
    "gets its other reports and a warning naming it. --chart adds the profile\n"
    "chart page after each client's reports in the PDF; the text has no\n"
    "chart, so --chart needs --pdf.\n"
    "\n"
    "The scoring and report texts, cvntest.ini and the client database\n"
    "(CVNClnt.mdb, in the folder that NetPath names, or the database server\n"
    "that [Database] names) are those of the program folder this command\n"
    "stands in; installed as a package, it reads the package's texts and the\n"
    "settings and client database of the site folder, as the program does\n"
    "(CORVANE_SITE, /etc/corvane/site, or ~/.local/share/corvane). It\n"
    "cannot run while the program holds a client database\n"
    "file; a database server it shares with the program.\n"
    "\n"
    "--outcomes writes the program outcome summary instead: how the clients\n"
    "of one or more posttest disks (--disk D1 --disk D2 ...) changed since\n"
    "their pretests, scale by scale, with each client's reliable change\n"
    "index. Each client is set against the first pretest with its own ID\n"
    "number in the client database (all 11 characters, as the program links\n"
    "them; --pretest-id same compares the ID without the blanks around it);\n"
    "clients without one are listed as left out. The text goes to FILE or\n"
    "standard output, --csv FILE adds the per-client rows for statistics\n"
    "programs, --pdf FILE prints the text and a chart page per outcome scale\n"
    "and recency measure. --reliability site takes the SD and reliability of\n"
    "each scale from the site's own valid pretests (at least 100 rows) instead\n"
    "of CVNREL.TXT, and leaves out a measure whose estimate is out of range;\n"
    "--no-names prints ID numbers in place of names, for a summary that\n"
    "leaves the site.\n"
    "\n"
    "Bad input gives a one-line message and exit code 1 (2 for a wrong\n"
    "command line), and nothing is written.";

// Nothing here may stop to ask; a question would mean a state the command
// does not expect, so it is kept as the reason for failing.
class CommandPrompter : public Prompter
{
public:
    using Prompter::ask;
    // Keeps only the text of the first question asked. It answers Ok when Ok is the only button
    // and Cancel otherwise, so any question that offers a choice is declined. run checks first()
    // after each client's report and fails with that text.
    Answer ask(const Message& message) override
    {
        if (m_first.isEmpty())
            m_first = message.text;
        return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    // A batch run has no one to hear a beep, so beep does nothing.
    void beep() override {}
    const QString& first() const { return m_first; }

private:
    // Stays empty until the first question arrives; later questions do not replace it.
    QString m_first;
};

// Formats a failed Status as "error N (description)", adding ": detail" only when the detail is
// not empty, and folds the result into one line through oneLine.
QString describe(const Status& status)
{
    QString text = QStringLiteral("error %1 (%2)").arg(status.number).arg(status.description);
    if (!status.detail.isEmpty())
        text += QStringLiteral(": ") + status.detail;
    return oneLine(text);
}

// Prints "corvane-report: " and the message on one line to standard error, then returns code.
// Callers can therefore write `return fail(...)`; with no code given the exit code is 1.
int fail(const QString& message, int code = kRunError)
{
    const QByteArray line = (QStringLiteral("corvane-report: ") + oneLine(message)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    return code;
}

// Prints the same way as fail, but under "warning:", and returns nothing, so the run goes on.
void warn(const QString& message)
{
    const QByteArray line =
        (QStringLiteral("corvane-report: warning: ") + oneLine(message)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
}

// The command line once it is read. parseCommandLine fills it for the report and verify modes, and
// parseOutcomes fills it for --outcomes. An empty string stands for an option that was not given.
struct Request
{
    // When this is set, run checks the export and does nothing else.
    QString verifyAudit; // an exported audit trail to check
    QString disk;
    QStringList disks;     // every --disk, for --outcomes
    bool outcomes = false; // the program outcome summary
    QString csv;
    // Cleared by --no-names. It is passed to the outcome computation, the text, the CSV and the
    // audit detail.
    bool names = true;
    // True only for --reliability site; the default, table, leaves it false.
    bool siteReliability = false;
    // Trimmed of blanks; checkChoices either matches it against "all", ignoring case, or parses it
    // as a number.
    QString client; // a number or "all"
    ReportOptions options;
    // Trimmed of blanks. When it reads "same" in any case, pretestSame is set as well.
    QString pretestId;
    bool pretestSame = false; // --pretest-id same: each client's own pretest
    // Empty means the text goes to standard output.
    QString output;
    // When this is not empty, a PDF is written instead of any text.
    QString pdf;
};

// The usage error given when --chart comes without --pdf.
const char* const kChartNeedsPdf =
    "--chart draws the profile chart into a PDF and needs --pdf FILE; the report text "
    "(standard output or --output) cannot carry a chart";

// The options of --outcomes, once the command line is parsed: -1 to go
// on, or the exit code.
int parseOutcomes(const QCommandLineParser& parser, const QCommandLineOption& disk,
                  const QCommandLineOption& pretestId, const QCommandLineOption& output,
                  const QCommandLineOption& pdf, const QCommandLineOption& csv,
                  const QCommandLineOption& noNames, const QCommandLineOption& reliability,
                  std::initializer_list<const QCommandLineOption*> reportOptions, Request* request)
{
    // Each option that chooses a client's reports is refused with --outcomes, and the message
    // names it by its first name. For example, --chart gives "--chart chooses a client's reports
    // and is not used with --outcomes".
    for (const QCommandLineOption* option : reportOptions)
        if (parser.isSet(*option))
            return fail(QStringLiteral("--%1 chooses a client's reports and is not used with "
                                       "--outcomes")
                            .arg(option->names().first()),
                        kUsageError);
    // runOutcomes writes text only when there is no PDF, so an --output given beside --pdf would
    // have no effect. The pair is refused instead.
    if (parser.isSet(output) && parser.isSet(pdf))
        return fail(QStringLiteral("--output and --pdf cannot be given together"), kUsageError);
    request->outcomes = true;
    // Every --disk value is kept in the order given, and an empty one such as --disk= is refused.
    // parseCommandLine calls this only after it has checked that --disk is set, so the list holds
    // at least one folder.
    for (const QString& folder : parser.values(disk)) {
        if (folder.isEmpty())
            return fail(QStringLiteral("--disk names no folder"), kUsageError);
        request->disks << folder;
    }
    // The first disk also fills request->disk.
    request->disk = request->disks.first();
    // With --outcomes, --pretest-id accepts only "same", trimmed and in any case: " Same " passes,
    // and an ID number is refused.
    if (parser.isSet(pretestId)) {
        if (TrimBlanks(parser.value(pretestId))
                .compare(QLatin1String("same"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("--outcomes links each client to its own pretest; "
                                       "--pretest-id takes only same with it"),
                        kUsageError);
        request->pretestSame = true;
    }
    // When the option is not given, value() is empty, so the check below runs only when
    // --reliability is set. An absent option then leaves siteReliability false, which is the table
    // default.
    const QString source = TrimBlanks(parser.value(reliability)).toLower();
    if (parser.isSet(reliability) && source != QLatin1String("table") &&
        source != QLatin1String("site"))
        return fail(QStringLiteral("--reliability takes table or site, not \"%1\"")
                        .arg(parser.value(reliability)),
                    kUsageError);
    request->siteReliability = source == QLatin1String("site");
    request->names = !parser.isSet(noNames);
    request->output = parser.value(output);
    request->pdf = parser.value(pdf);
    request->csv = parser.value(csv);
    // Pairs each file option with the value it stored, so one loop can refuse an option that was
    // given with an empty name, such as --csv=.
    const std::pair<const QCommandLineOption*, const QString*> files[] = {
        {&output, &request->output}, {&pdf, &request->pdf}, {&csv, &request->csv}};
    for (const auto& [option, value] : files)
        if (parser.isSet(*option) && value->isEmpty())
            return fail(QStringLiteral("--%1 names no file").arg(option->names().first()),
                        kUsageError);
    // Everything given is consistent; the run goes on.
    return -1;
}

// Reads the command line into *request; returns -1 to go on, or the exit code.
int parseCommandLine(const QStringList& arguments, Request* request)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption disk(QStringLiteral("disk"),
                                  QStringLiteral("The data disk: a folder holding TID and the "
                                                 "client file."),
                                  QStringLiteral("FOLDER"));
    const QCommandLineOption client(QStringLiteral("client"),
                                    QStringLiteral("The client's number on the disk (as the "
                                                   "program's client list shows it), or all."),
                                    QStringLiteral("N|all"));
    const QCommandLineOption posttest(QStringLiteral("posttest-report"),
                                      QStringLiteral("Print Posttest Report (posttest disks)."));
    const QCommandLineOption comparison(
        QStringLiteral("comparison"),
        QStringLiteral("Print Comparison Report (posttest disks); needs --pretest-id."));
    const QCommandLineOption pretestId(
        QStringLiteral("pretest-id"),
        QStringLiteral("The linked pretest: the first row of the client database with this ID "
                       "number; same: for each client, the first row with the client's own ID "
                       "number."),
        QStringLiteral("ID|same"));
    const QCommandLineOption explanation(QStringLiteral("explanation"),
                                         QStringLiteral("Print comparison explanation page."));
    const QCommandLineOption onePage(
        QStringLiteral("one-page"),
        QStringLiteral("One-page summary report, after the individual report (if any)."));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("Writes the report text to FILE instead of "
                                                   "standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("Prints the reports into the PDF file FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption chart(
        QStringLiteral("chart"),
        QStringLiteral("Print profile chart: a page after each client's reports (with --pdf)."));
    const QCommandLineOption outcomes(
        QStringLiteral("outcomes"),
        QStringLiteral("The program outcome summary of the posttest disks given by --disk (each "
                       "may be given more than once)."));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("With --outcomes: also writes the per-client rows to FILE as CSV."),
        QStringLiteral("FILE"));
    const QCommandLineOption noNames(
        QStringLiteral("no-names"),
        QStringLiteral("With --outcomes: ID numbers in place of the clients' names."));
    const QCommandLineOption reliability(
        QStringLiteral("reliability"),
        QStringLiteral("With --outcomes: the SD and reliability of each scale from CVNREL.TXT "
                       "(table, the default) or from the site's pretests (site)."),
        QStringLiteral("table|site"));
    const QCommandLineOption verifyAudit(
        QStringLiteral("verify-audit"),
        QStringLiteral("Checks an audit trail exported to FILE (CSV) against its hashes and the "
                       "site's key, and says whether it is intact."),
        QStringLiteral("FILE"));
    parser.addOptions({help, disk, client, posttest, comparison, pretestId, explanation, onePage,
                       chart, output, pdf, outcomes, csv, noNames, reliability, verifyAudit});

    QString error;
    // When ParseCommandLine returns false, the error text decides the ending: no text ends the run
    // with 0, and text ends it with a usage error.
    if (!ParseCommandLine(parser, arguments, help,
                          QStringLiteral("--disk FOLDER --client N|all [--posttest-report] "
                                         "[--comparison --pretest-id ID|same] [--explanation] "
                                         "[--one-page] [--output FILE | --pdf FILE [--chart]]\n"
                                         "  or:  corvane-report --outcomes --disk FOLDER "
                                         "[--disk FOLDER ...] [--pretest-id same] [--reliability "
                                         "table|site] [--no-names] [--csv FILE] [--output FILE | "
                                         "--pdf FILE]\n"
                                         "  or:  corvane-report --verify-audit FILE"),
                          {&client, &pretestId, &output, &pdf, &csv, &reliability, &verifyAudit},
                          &error))
        return error.isEmpty() ? 0 : fail(error, kUsageError);
    // --verify-audit is checked first, so no other option is required alongside it and the others
    // are not looked at.
    if (parser.isSet(verifyAudit)) {
        request->verifyAudit = parser.value(verifyAudit);
        if (request->verifyAudit.isEmpty())
            return fail(QStringLiteral("--verify-audit names no file"), kUsageError);
        return -1;
    }
    // Both the report mode and the outcome mode need a disk, so this is checked before the two
    // modes part.
    if (!parser.isSet(disk))
        return fail(QStringLiteral("--disk FOLDER is missing; see --help"), kUsageError);
    // The report options are passed as a list so that parseOutcomes can refuse each one by name.
    if (parser.isSet(outcomes))
        return parseOutcomes(parser, disk, pretestId, output, pdf, csv, noNames, reliability,
                             {&client, &posttest, &comparison, &explanation, &onePage, &chart},
                             request);
    // These options mean something only for the outcome summary, so the report mode refuses them
    // rather than ignoring them.
    for (const QCommandLineOption* alone : {&csv, &noNames, &reliability})
        if (parser.isSet(*alone))
            return fail(
                QStringLiteral("--%1 is used only with --outcomes").arg(alone->names().first()),
                kUsageError);
    // For the reports, only one --disk may be given.
    if (parser.values(disk).size() > 1)
        return fail(QStringLiteral("--disk is given more than once; only --outcomes reads "
                                   "several disks"),
                    kUsageError);
    if (!parser.isSet(client))
        return fail(QStringLiteral("--client N|all is missing; see --help"), kUsageError);
    if (parser.isSet(output) && parser.isSet(pdf))
        return fail(QStringLiteral("--output and --pdf cannot be given together"), kUsageError);
    if (parser.isSet(chart) && !parser.isSet(pdf))
        return fail(QString::fromLatin1(kChartNeedsPdf), kUsageError);
    // --comparison and --pretest-id go together. When only --comparison is set the first message
    // is given; when only --pretest-id is set, the second.
    if (parser.isSet(comparison) != parser.isSet(pretestId))
        return fail(parser.isSet(comparison)
                        ? QStringLiteral("--comparison needs --pretest-id ID")
                        : QStringLiteral("--pretest-id is used only with --comparison"),
                    kUsageError);

    request->disk = parser.value(disk);
    // The values are stored before the empty-value checks below. An option given with nothing
    // after it, such as --disk=, is set yet yields an empty string.
    request->client = TrimBlanks(parser.value(client));
    request->pretestId = TrimBlanks(parser.value(pretestId));
    request->pretestSame =
        request->pretestId.compare(QLatin1String("same"), Qt::CaseInsensitive) == 0;
    request->output = parser.value(output);
    request->pdf = parser.value(pdf);
    // Each report flag becomes the matching choice of the supervisor's Reports tab.
    request->options.chkPostReport = parser.isSet(posttest);
    request->options.chkComparison = parser.isSet(comparison);
    request->options.chkCompPage = parser.isSet(explanation);
    request->options.chkSumPage = parser.isSet(onePage);
    request->options.chkProfileChart = parser.isSet(chart);
    if (request->disk.isEmpty())
        return fail(QStringLiteral("--disk names no folder"), kUsageError);
    if (request->output.isEmpty() && parser.isSet(output))
        return fail(QStringLiteral("--output names no file"), kUsageError);
    if (request->pdf.isEmpty() && parser.isSet(pdf))
        return fail(QStringLiteral("--pdf names no file"), kUsageError);
    return -1;
}

// Opens the data disk as the program's drive check does, without its write
// test: a report only reads the disk (but for a posttest's stored
// Truthfulness score).
int openDisk(RunState& state, const QString& disk)
{
    // The folder must exist and must hold a TID file. The file's first line names the disk type,
    // and that type chooses the client file.
    const QFileInfo info(disk);
    if (!info.isDir())
        return fail(QStringLiteral("no data disk at %1: no such folder").arg(disk));
    // The absolute path serves as both DataPath and DataFolder, so every file path built from them
    // is absolute.
    state.DataPath = info.absoluteFilePath();
    state.DataFolder = state.DataPath;
    state.TypeFile = DataLocation::FilePath(state.DataFolder, DiskFiles::TypeFile);
    state.PairFile = DataLocation::FilePath(state.DataFolder, DiskFiles::PairFile);
    if (!QFileInfo::exists(state.TypeFile))
        return fail(QStringLiteral("%1 is not a Corvane data disk: it has no TID file").arg(disk));
    // Only the first line of the TID file is read, as the disk type.
    if (Status status = ClientFiles::ReadFirstLine(state.TypeFile, &state.DiskType); !status)
        return fail(QStringLiteral("cannot read the data disk's TID file: ") + describe(status));
    // ClientFileFor gives a null path for a type it does not know, and then the trimmed type is
    // shown in the message.
    state.ClientFile = ClientFileFor(state, state.DiskType);
    if (state.ClientFile.isNull())
        return fail(QStringLiteral("%1 is not a Corvane data disk: its TID file says \"%2\", "
                                   "neither pretest nor posttest")
                        .arg(disk, state.DiskType.trimmed()));
    // A notice from loading the clients is only shown as a warning; only a failed Status stops the
    // run.
    QString notice;
    if (Status status = LoadClients(state, &notice); !status)
        return fail(QStringLiteral("cannot read the client file: ") + describe(status));
    if (!notice.isEmpty())
        warn(notice);
    return -1;
}

// Checks the report choices against the disk type and fills *clients with the client numbers to
// write, counting from 1. It returns -1 to go on, or the exit code.
int checkChoices(const RunState& state, const Request& request, QVector<int>* clients)
{
    // Only a trimmed type of exactly "posttest" counts as a posttest; every other type that
    // openDisk accepted is handled as a pretest disk here.
    const bool posttest = state.DiskType.trimmed() == QLatin1String("posttest");
    const ReportOptions& o = request.options;
    if (!posttest && (o.chkPostReport || o.chkComparison))
        return fail(QStringLiteral("--posttest-report and --comparison need a posttest disk; %1 "
                                   "holds pretests")
                        .arg(request.disk));
    // --chart does not appear in this list, so on a posttest disk --chart alone is refused.
    if (posttest && !o.chkPostReport && !o.chkComparison && !o.chkCompPage && !o.chkSumPage)
        return fail(QStringLiteral("a posttest disk needs at least one of --posttest-report, "
                                   "--comparison, --explanation, --one-page"));

    // A disk with no clients fails before the client choice is read, so even --client all fails on
    // it.
    if (state.ClientCount == 0)
        return fail(QStringLiteral("the data disk %1 holds no clients").arg(request.disk));
    // "all", in any case, gives every number from 1 to ClientCount; with three clients, that is 1,
    // 2, 3.
    if (request.client.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        for (int i = 1; i <= state.ClientCount; ++i)
            clients->append(i);
        return -1;
    }
    // Text that is not a whole number, such as "2x", is a usage error. A number outside the disk's
    // range is a run error: with 4 clients, --client 5 gives "client 5 is out of range: the disk
    // holds clients 1 to 4".
    bool number = false;
    const int n = request.client.toInt(&number);
    if (!number)
        return fail(QStringLiteral("--client must be a client number or all, not \"%1\"")
                        .arg(request.client),
                    kUsageError);
    if (n < 1 || n > state.ClientCount)
        return fail(QStringLiteral("client %1 is out of range: the disk holds clients 1 to %2")
                        .arg(n)
                        .arg(state.ClientCount));
    clients->append(n);
    return -1;
}

// Links the first row of the client database whose ID number is id to the
// current client, as the test-type choice does; *found tells whether there
// was one.
Status linkPretest(RunState& state, const QString& id, bool* found)
{
    // A failed lookup is passed up to the caller. When nothing is found, PretestClients and
    // PretestChosen are left as they were.
    ClientRecord row;
    if (Status status = state.ClientDB.findFirstByTrimmedSsn(id, &row, found); !status)
        return status;
    if (*found) {
        // The pair holds an empty record first and the row that was found second.
        state.PretestClients = {ClientRecord(), row};
        state.PretestChosen = true;
    }
    return Status::success();
}

// The one pretest that --pretest-id names, linked for every client.
int linkRequestedPretest(RunState& state, const Request& request)
{
    // With a single --pretest-id, a missing pretest is an error for the whole run, and the message
    // names the database path. With --pretest-id same, a missing pretest costs only that client
    // its comparison.
    bool found = false;
    if (Status status = linkPretest(state, request.pretestId, &found); !status)
        return fail(QStringLiteral("cannot read the client database: ") + describe(status));
    if (!found)
        return fail(QStringLiteral("no pretest with ID number \"%1\" in the client database %2")
                        .arg(request.pretestId, state.ClientDB.path()));
    return -1;
}

// The client database, found as start-up finds it; needed for the
// comparison's pretest. A file is held so that the program cannot change
// the disk's clients while their reports are written; a database server is
// shared by every workstation and is reached only for the comparison.
int openClientDatabase(RunState& state, const Request& request)
{
    // A database server named in the settings takes precedence, and then the file path under
    // NetPath is never looked at.
    ClientServer server;
    if (state.settings.ReadDatabaseServer(&server)) {
        // Reached whatever the reports: the audit trail lives there.
        if (Status status = state.ClientDB.openServer(server); !status)
            return fail(QStringLiteral("cannot reach the client database on the server %1: ")
                            .arg(server.label()) +
                        describe(status));
        // Only a comparison with one fixed ID links a pretest here. With --pretest-id same, run
        // links each client's pretest in its loop.
        if (!request.options.chkComparison || request.pretestSame)
            return -1;
        return linkRequestedPretest(state, request);
    }
    // The file is CVNClnt.mdb in the NetPath folder, resolved against the site folder.
    state.NetPath = state.settings.GetININetPath();
    state.ClientDBPath =
        DataLocation::FilePath(DataLocation::ResolveFolder(state.NetPath, state.siteFolder),
                               QStringLiteral("\\CVNClnt.mdb"));
    // A path that resolves to null (no folder) counts as missing, just like a file that is not
    // there.
    const bool exists = !state.ClientDBPath.isNull() && QFileInfo::exists(state.ClientDBPath);
    // A missing database stops the run only when a comparison or the outcome summary needs
    // pretests. Otherwise the reports go on without it, and recordRun then writes no audit entry.
    if (!exists) {
        if (request.options.chkComparison || request.outcomes)
            return fail(QStringLiteral("no client database at %1 (NetPath \"%2\"): the %3 "
                                       "needs its pretests")
                            .arg(state.ClientDBPath.isNull() ? QStringLiteral("no folder")
                                                             : state.ClientDBPath,
                                 state.NetPath,
                                 request.outcomes ? QStringLiteral("outcome summary")
                                                  : QStringLiteral("comparison")));
        return -1;
    }
    // The database opened here stays open through the reports. This is what keeps the command from
    // running while the program holds the file.
    if (Status status = state.ClientDB.open(state.ClientDBPath); !status)
        return fail(QStringLiteral("cannot open the client database %1: it is held by a running "
                                   "Corvane or is not a client database (%2)")
                        .arg(state.ClientDBPath, status.description));
    if (!request.options.chkComparison || request.pretestSame)
        return -1;
    return linkRequestedPretest(state, request);
}

// An audit entry for each client whose report is about to go out, none of
// which goes out when one cannot be written. A site without a client
// database has no audit trail to write to.
int recordRun(RunState& state, const Request& request, const QVector<int>& clients)
{
    // With no database open there is no audit trail, so the run goes on with no entries.
    if (!state.ClientDB.isOpen())
        return -1;
    // The destination wording follows the same precedence as the output: the PDF first, then the
    // output file, then standard output.
    const QString where = !request.pdf.isEmpty()
                              ? QStringLiteral("into the PDF file ") + request.pdf
                          : !request.output.isEmpty() ? QStringLiteral("into ") + request.output
                                                      : QStringLiteral("to standard output");
    // k counts the clients in the same way run's loop does, so each entry names the report choices
    // for that client's place in the batch. For example, the comparison goes with k = 1 only.
    int k = 0;
    for (int client : clients) {
        const ReportOptions options =
            request.pretestSame ? request.options : BatchReportOptions(request.options, ++k);
        const AuditEvent event =
            AuditAbout(state, QStringLiteral("report written by corvane-report"),
                       QStringLiteral("%1; %2").arg(ReportsChosen(state, options), where), client);
        // The run stops at the first entry that cannot be recorded. run calls this before any
        // output, so no report goes out after such a failure.
        if (Status status = AuditRecord(state, event); !status)
            return fail(QStringLiteral("no report was written: the audit trail of the client "
                                       "database %1 cannot be written (")
                            .arg(state.ClientDB.path()) +
                        describe(status) + QLatin1Char(')'));
    }
    return -1;
}

// An empty path sends the bytes to standard output and flushes them. Otherwise the file is
// replaced whole through ReplaceFileWhole. Either way success returns 0, which ends the run.
int writeText(const QString& path, const QByteArray& text)
{
    if (path.isEmpty()) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (Status status = ReplaceFileWhole(path, text); !status)
        return fail(QStringLiteral("cannot write %1: Error %2:%3")
                        .arg(path)
                        .arg(status.number)
                        .arg(status.description));
    return 0;
}

// The entry for an outcome summary about to go out: the disks it read and
// the pairs it holds. Nothing goes out when it cannot be written.
int recordOutcomes(RunState& state, const Request& request, const ProgramOutcomes& outcomes)
{
    // The destination follows the same precedence as in recordRun; the CSV is added when it is
    // given.
    QStringList where;
    if (!request.pdf.isEmpty())
        where << QStringLiteral("into the PDF file ") + request.pdf;
    else if (!request.output.isEmpty())
        where << QStringLiteral("into ") + request.output;
    else
        where << QStringLiteral("to standard output");
    if (!request.csv.isEmpty())
        where << QStringLiteral("the CSV into ") + request.csv;
    // Records the disks, the pair counts and the choices. For example: "2 disks (D1, D2); 40
    // pairs, 1 invalid, 3 left out; SD and r from CVNREL.TXT; into out.txt".
    AuditEvent event = AuditAbout(
        state, QStringLiteral("outcome summary written by corvane-report"),
        QStringLiteral("%1 disks (%2); %3 pairs, %4 invalid, %5 left out; SD and r from %6%7; %8")
            .arg(request.disks.size())
            .arg(request.disks.join(QStringLiteral(", ")))
            .arg(outcomes.pairs.size())
            .arg(outcomes.invalidPairs)
            .arg(outcomes.leftOut.size())
            .arg(request.siteReliability ? QStringLiteral("the site's pretests")
                                         : QStringLiteral("CVNREL.TXT"),
                 request.names ? QString() : QStringLiteral("; without names"),
                 where.join(QStringLiteral(", "))));
    // The entry's disk field names every disk read, joined by commas.
    event.disk = request.disks.join(QStringLiteral(", "));
    if (Status status = AuditRecord(state, event); !status)
        return fail(QStringLiteral("no outcome summary was written: the audit trail of the "
                                   "client database %1 cannot be written (")
                        .arg(state.ClientDB.path()) +
                    describe(status) + QLatin1Char(')'));
    return -1;
}

// --outcomes: the summary of the posttest disks, computed whole before
// anything is written.
int runOutcomes(RunState& state, const Request& request, PdfWriteFunction writePdf)
{
    // Each folder that will be written to is checked before the database is opened or anything is
    // computed. An empty path means the file was not asked for and is skipped.
    for (const QString& path : {request.output, request.pdf, request.csv})
        if (!path.isEmpty() && !QFileInfo(path).absoluteDir().exists())
            return fail(QStringLiteral("cannot write %1: no such folder").arg(path));
    // Unlike the reports, the outcome summary fails when there is no database file, because
    // openClientDatabase checks request.outcomes.
    if (int code = openClientDatabase(state, request); code >= 0)
        return code;

    OutcomeRequest wanted;
    wanted.disks = request.disks;
    wanted.names = request.names;
    wanted.samePretestId = request.pretestSame;
    wanted.siteReliability = request.siteReliability;
    ProgramOutcomes outcomes;
    if (Status status = ComputeProgramOutcomes(state, wanted, &outcomes); !status)
        return fail(QStringLiteral("the outcome summary cannot be written: ") + describe(status));
    // Clients left out only bring a warning, such as "3 of 40 posttest clients have no
    // pretest...". They still appear in the summary.
    if (!outcomes.leftOut.isEmpty())
        warn(QStringLiteral("%1 of %2 posttest clients have no pretest and are left out; the "
                            "summary lists them")
                 .arg(outcomes.leftOut.size())
                 .arg(outcomes.posttests));
    // The audit entry is written before any file, so a failure here leaves nothing written.
    if (int code = recordOutcomes(state, request, outcomes); code >= 0)
        return code;

    // The same text is used for the PDF and for the plain text output.
    const QByteArray text = OutcomeSummaryText(outcomes, request.names);
    if (!request.pdf.isEmpty()) {
        // A single job: the summary text, no profile chart, and the outcome chart pages.
        const QVector<ReportJob> jobs{
            ReportJob{QString::fromUtf8(text), std::nullopt, OutcomeCharts(outcomes)}};
        // The status starts as an error, so without a loaded module the run fails. When writePdf
        // is called, it sets the status itself.
        Status status = Status::error(ErrorNumber::DeviceUnavailable,
                                      QStringLiteral("no PDF printing in this run"));
        if (writePdf)
            writePdf(request.pdf, jobs, &status);
        if (!status)
            return fail(QStringLiteral("cannot print into %1: ").arg(request.pdf) +
                        describe(status));
    }
    // The CSV is written after the PDF. If the CSV fails, the PDF is removed so that the run
    // leaves both files or neither.
    if (!request.csv.isEmpty()) {
        if (Status status = ReplaceFileWhole(request.csv, OutcomeCsv(outcomes, request.names));
            !status) {
            // All of it or nothing: the PDF just written goes again.
            if (!request.pdf.isEmpty())
                QFile::remove(request.pdf);
            return fail(QStringLiteral("cannot write %1: Error %2:%3")
                            .arg(request.csv)
                            .arg(status.number)
                            .arg(status.description));
        }
    }
    // When a PDF was asked for, it already carries the text, so nothing further is written and the
    // run ends with 0.
    return request.pdf.isEmpty() ? writeText(request.output, text) : 0;
}

// --verify-audit: an exported trail checked entry by entry with the site's
// key; its own entry of the trail is not needed, as it reads no client
// data of the site's, only the file it is given.
int verifyAuditExport(const QString& siteFolder, const QString& path)
{
    // A problem found in the export's content is reported apart from a read failure, in the form
    // "path: problem".
    QVector<AuditEntry> entries;
    QString problem;
    if (Status status = ReadAuditExport(path, &entries, &problem); !status)
        return fail(QStringLiteral("cannot read %1: ").arg(path) + describe(status));
    if (!problem.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(path, problem));
    // The trail is built over an unopened ClientDatabase and is used only to read the site
    // folder's key and to check entries.
    ClientDatabase none;
    AuditTrail trail(none, siteFolder);
    QByteArray key;
    if (Status status = trail.key(&key, false); !status)
        return fail(QStringLiteral("the audit trail's key cannot be read: ") + describe(status));
    // Without a key the hashes cannot be checked, so the run fails and names the key file.
    if (key.isEmpty())
        return fail(QStringLiteral("the site folder %1 holds no audit trail key (%2): the export "
                                   "can be checked only where the trail was written")
                        .arg(siteFolder, AuditTrail::KeyFileName()));
    // An export with no entries is not an error: it prints "no entries" and exits with 0.
    if (entries.isEmpty()) {
        std::printf("%s\n", qPrintable(QStringLiteral("%1: no entries").arg(path)));
        return 0;
    }
    // keyedFrom becomes the smallest sequence number among the keyed-action entries, or stays 0
    // when there are none. first and last become the lowest and highest sequence numbers, whatever
    // the order of the file.
    qint64 keyedFrom = 0;
    qint64 first = entries.first().seq;
    qint64 last = first;
    for (const AuditEntry& e : entries) {
        if (e.action == AuditTrail::KeyedAction() && (keyedFrom == 0 || e.seq < keyedFrom))
            keyedFrom = e.seq;
        first = std::min(first, e.seq);
        last = std::max(last, e.seq);
    }
    // A nonzero result is printed as the entry that does not verify, and it makes the exit code 1.
    const qint64 bad = AuditTrail::CheckEntries(entries, key, keyedFrom);
    const auto newest =
        std::max_element(entries.cbegin(), entries.cend(),
                         [](const AuditEntry& a, const AuditEntry& b) { return a.seq < b.seq; });
    QString line = QStringLiteral("%1: %2 entries, %3 to %4")
                       .arg(path)
                       .arg(entries.size())
                       .arg(first)
                       .arg(last);
    // The sequence numbers are compared with the entry count. For example, 5 entries numbered 5 to
    // 9 fill the range, but 3 entries numbered 5 to 9 leave 9 - 5 + 1 = 5 ≠ 3, so the line notes
    // that the export is a filtered list.
    if (last - first + 1 != entries.size())
        line += QStringLiteral(" (a filtered list: those between are not in the file)");
    if (bad != 0) {
        line += QStringLiteral(": entry %1 does not verify").arg(bad);
        std::printf("%s\n", qPrintable(line));
        return kRunError;
    }
    // The newest entry is the one with the highest sequence number, and its hash is printed with
    // it.
    line += QStringLiteral(": intact; newest entry %1, hash %2").arg(newest->seq).arg(newest->hash);
    std::printf("%s\n", qPrintable(line));
    return 0;
}

// Parses the command line, prepares the site folder, and then takes one of three paths: the audit
// check, the outcome summary, or the client reports. For the reports, every check comes before the
// audit entries, and the audit entries come before any output.
int run(const QStringList& arguments, PdfWriteFunction writePdf)
{
    Request request;
    if (int code = parseCommandLine(arguments, &request); code >= 0)
        return code;

    CommandPrompter prompter;
    Clock clock;
    // The program folder is derived from the executable's folder, and the site folder from the
    // program folder. The site folder is prepared even for --verify-audit, which reads its key.
    const QString programFolder = Folders::ProgramFolder(QCoreApplication::applicationDirPath());
    const QString siteFolder = Folders::SiteFolder(programFolder);
    if (Status status = Folders::PrepareSiteFolder(siteFolder, programFolder); !status)
        return fail(QStringLiteral("the site folder %1 cannot be made ready: ").arg(siteFolder) +
                    describe(status));
    // The audit check needs no RunState, disk or database, so it runs before any of them are made.
    if (!request.verifyAudit.isEmpty())
        return verifyAuditExport(siteFolder, request.verifyAudit);
    // The prompter and the clock are passed to the shared code as its services; the prompter is
    // the one checked after each report.
    RunState state(programFolder, Services{&prompter, &clock}, siteFolder);
    if (request.outcomes)
        return runOutcomes(state, request, writePdf);
    if (int code = openDisk(state, request.disk); code >= 0)
        return code;
    QVector<int> clients;
    if (int code = checkChoices(state, request, &clients); code >= 0)
        return code;
    // The scoring tables are read only after the disk and the client choice have passed, so a bad
    // command fails before this heavier step.
    if (Status status = LoadScoringTables(state.programFolder, &state.Tables); !status)
        return fail(QStringLiteral("the scoring tables cannot be read: ") + describe(status));
    // The output folders are checked before the client database is opened, which would otherwise
    // hold a file for nothing.
    if (!request.pdf.isEmpty() && !QFileInfo(request.pdf).absoluteDir().exists())
        return fail(QStringLiteral("cannot write %1: no such folder").arg(request.pdf));
    if (!request.output.isEmpty() && !QFileInfo(request.output).absoluteDir().exists())
        return fail(QStringLiteral("cannot write %1: no such folder").arg(request.output));
    if (int code = openClientDatabase(state, request); code >= 0)
        return code;
    LoadCodeTables(state);
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};

    // Every report is written before anything goes out, so a failure leaves
    // no partial output behind.
    QVector<ReportJob> reports;
    // text collects every report for the text output. reports keeps each one separately, with its
    // chart, for the PDF.
    QByteArray text;
    int k = 0;
    for (int client : clients) {
        state.CurrentClient = client;
        // With --pretest-id same, every client gets the options as given. Otherwise
        // BatchReportOptions adjusts them by the client's place k in the batch, which keeps the
        // comparison and the explanation with the first report.
        ReportOptions options =
            request.pretestSame ? request.options : BatchReportOptions(request.options, ++k);
        if (request.pretestSame) {
            // The client's ID is trimmed of blanks before it is looked up.
            const QString id = state.Clients[client].SSN.trimmed();
            bool found = false;
            // A client without an ID number has no pretest of its own.
            if (Status status = id.isEmpty() ? Status::success() : linkPretest(state, id, &found);
                !status)
                return fail(QStringLiteral("cannot read the client database: ") + describe(status));
            // The pair is reset to two empty records so that the previous client's pretest is not
            // used for this one. The comparison and its explanation page are then turned off for
            // this client only.
            if (!found) {
                state.PretestClients = {ClientRecord(), ClientRecord()};
                options.chkComparison = options.chkCompPage = false;
                warn(QStringLiteral("client %1 (%2) has no pretest with ID number \"%3\" in "
                                    "the client database; its comparison is left out")
                         .arg(client)
                         .arg(state.Clients[client].Name.trimmed(), id));
            }
        }
        QByteArray report;
        std::optional<ProfileChart> chart;
        if (Status status = WriteClientReport(state, options, &report, &chart); !status)
            return fail(QStringLiteral("the report of client %1 cannot be written: ").arg(client) +
                        describe(status));
        // Any question asked while the report was written means a state the command does not
        // expect. The run fails with the first question's text.
        if (!prompter.first().isEmpty())
            return fail(prompter.first());
        // A client that produced no report adds nothing: no separator and no PDF job.
        if (report.isEmpty())
            continue;
        // Reports after the first are separated by a form feed and CRLF, unless they already begin
        // with a form feed. Reports A and B give "A\f\r\nB".
        if (!text.isEmpty() && !report.startsWith('\f'))
            text += "\f\r\n";
        text += report;
        if (!request.pdf.isEmpty())
            reports.append(ReportJob{QString::fromUtf8(report), chart, {}});
    }

    // The audit entries are recorded only after every report has been written, and before any
    // output goes out.
    if (int code = recordRun(state, request, clients); code >= 0)
        return code;
    if (!request.pdf.isEmpty()) {
        // As in runOutcomes, the status starts as an error that stands if no PDF function was
        // loaded.
        Status status = Status::error(ErrorNumber::DeviceUnavailable,
                                      QStringLiteral("no PDF printing in this run"));
        if (writePdf)
            writePdf(request.pdf, reports, &status);
        if (!status)
            return fail(QStringLiteral("cannot print into %1: ").arg(request.pdf) +
                        describe(status));
        return 0;
    }
    // Without --pdf, the collected text goes to --output or to standard output.
    return writeText(request.output, text);
}

// The command speaks in one-line messages of its own; Qt's notes about the
// environment (no runtime folder, no display) are not for its users.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug messages, warnings and notes are dropped. Critical and fatal messages are printed as
    // one line with the command's prefix.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "corvane-report: %s\n", qPrintable(oneLine(message)));
}

// What the application's run needs from the loaded PDF module.
struct PdfPrinting
{
    // Stays null when the module was not loaded, that is, on a run without --pdf.
    PdfWriteFunction write = nullptr;
};

int runApplication(void* context)
{
    // The application name is set before run, and the arguments are read from the running
    // application, whichever application object it is.
    QCoreApplication::setApplicationName(QStringLiteral("corvane-report"));
    return run(QCoreApplication::arguments(), static_cast<PdfPrinting*>(context)->write);
}

// The PDF module beside the command: its entry and its printer, or a
// message saying why it cannot be used.
QString loadPdfModule(PdfMainFunction* pdfMain, PdfWriteFunction* writePdf)
{
    // Beside the command in a program folder built by hand; in the
    // package's module folder once installed.
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QString path = folder + QLatin1Char('/') + QLatin1String(PdfModuleFile);
    if (!QFileInfo::exists(path))
        path = Folders::InstalledModuleFolder() + QLatin1Char('/') + QLatin1String(PdfModuleFile);
    // RTLD_NOW resolves all of the module's symbols at load time, so a missing library fails here
    // with dlerror's text. RTLD_LOCAL keeps its symbols from serving later loads.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return QStringLiteral("cannot print into PDF: %1").arg(QString::fromLocal8Bit(dlerror()));
    *pdfMain = reinterpret_cast<PdfMainFunction>(dlsym(module, PdfMainSymbol));
    *writePdf = reinterpret_cast<PdfWriteFunction>(dlsym(module, PdfWriteSymbol));
    // Both entry points must be present. A module that exports its writer under another name is
    // refused here.
    if (!*pdfMain || !*writePdf)
        return QStringLiteral("cannot print into PDF: %1 is not the PDF module of this command")
            .arg(path);
    // An empty message means both functions were found.
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // The handler is installed before any Qt object exists, so even notes from the application's
    // start are filtered.
    qInstallMessageHandler(quietQtMessages);
    bool pdf = false;
    // argv is scanned for "--pdf FILE" or "--pdf=FILE" before any parsing, because this alone
    // decides whether the GUI module is loaded. Other errors are left to parseCommandLine.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--pdf" || argument.startsWith("--pdf="))
            pdf = true;
    }
    // With a PDF, the module's main creates the offscreen application and calls runApplication
    // within it. The printer it found is passed along through printing.
    if (pdf) {
        PdfMainFunction pdfMain = nullptr;
        PdfPrinting printing;
        if (const QString error = loadPdfModule(&pdfMain, &printing.write); !error.isEmpty())
            return fail(error);
        return pdfMain(&argc, argv, runApplication, &printing);
    }
    // Without a PDF, a plain QCoreApplication is enough, and write stays null.
    QCoreApplication app(argc, argv);
    PdfPrinting none;
    return runApplication(&none);
}
