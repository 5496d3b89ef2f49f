#include "ScriptedPrompter.h"
#include "scoring/SystemReportPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Prints through the program's real print path onto a real CUPS queue: a
// scheduler of the test's own (configuration, spool and logs in a
// temporary folder, listening on a socket there) with a PDF printer whose
// default paper each row sets. The PDF it produces shows the paper the job
// asked for and how the pages fell on the sheets.
namespace {

const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
// The PDF printer reads a queue's settings from here; the file of each queue
// is the test's own and goes with it.
const QString kPdfPrinterSettings = QStringLiteral("/etc/cups");

QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
               QStringLiteral("/bin")});
}

// A report of three pages of 60 lines.
QString threePageReport()
{
    QStringList pages;
    for (int page = 1; page <= 3; ++page) {
        QStringList lines;
        for (int line = 1; line <= 60; ++line)
            lines << QStringLiteral("PAGE %1 LINE %2").arg(page).arg(line, 2, 10, QLatin1Char('0'));
        pages << lines.join(QStringLiteral("\r\n"));
    }
    return pages.join(QStringLiteral("\r\n\f")) + QStringLiteral("\r\n");
}

} // namespace

class TestCupsPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsOnTheQueuesDefaultPaper_data();
    void printsOnTheQueuesDefaultPaper();

private:
    // Runs a command (a CUPS one against the test's scheduler); whether it
    // succeeded, with *output its output, or *error saying why it failed.
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr,
             QString* error = nullptr);
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString errorLog() const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QStringList m_settingsWritten;
    bool m_ready = false;
};

bool TestCupsPrinting::run(const QString& program, const QStringList& arguments,
                           QString* output, QString* error)
{
    QProcess process;
    process.start(tool(program), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                     QStringLiteral(" (exit %1): ").arg(process.exitCode()) +
                     QString::fromLocal8Bit(process.readAllStandardError() +
                                            process.readAllStandardOutput()) +
                     process.errorString();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

QString TestCupsPrinting::errorLog() const
{
    QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(log.readAll().right(4000));
}

void TestCupsPrinting::initTestCase()
{
    for (const char* name : {"cupsd", "lpadmin", "lpstat", "pdfinfo", "pdftotext"})
        if (tool(QString::fromLatin1(name)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (packages cups, "
                                            "printer-driver-cups-pdf, poppler-utils)")
                                 .arg(QString::fromLatin1(name))));
    if (!QFile::exists(kBackend) || !QFile::exists(kPpd))
        QSKIP("the PDF printer (package printer-driver-cups-pdf) is not installed");
    // The PDF printer runs only under a scheduler running as root, and reads
    // its queue settings where only root may write.
    if (::geteuid() != 0)
        QSKIP("a CUPS scheduler of the test's own, with its PDF printer, needs root");
    if (!QFileInfo(kPdfPrinterSettings).isWritable())
        QSKIP("the PDF printer's settings folder /etc/cups cannot be written");
    QVERIFY(m_dir.isValid());

    // The filters run as the scheduler's user, not root: they must reach
    // the folder and write its temporary files.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "out", "pdfspool", "tmp"})
        QVERIFY(QDir(m_dir.path()).mkpath(QString::fromLatin1(sub)));
    QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("tmp"))).constData(), 01777) == 0);

    const QString socket = path(QStringLiteral("cups.sock"));
    QFile conf(path(QStringLiteral("etc/cupsd.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("Listen %1\n"
                              "LogLevel debug\n"
                              "Browsing No\n"
                              "WebInterface No\n"
                              "DefaultAuthType None\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                              "  </Limit>\n</Policy>\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                   .arg(socket)
                   .toLocal8Bit());
    conf.close();
    QFile files(path(QStringLiteral("etc/cups-files.conf")));
    QVERIFY(files.open(QIODevice::WriteOnly));
    files.write(QStringLiteral("ServerRoot %1/etc\n"
                               "RequestRoot %1/spool\n"
                               "TempDir %1/tmp\n"
                               "CacheDir %1/cache\n"
                               "StateDir %1/state\n"
                               "ErrorLog %1/log/error_log\n"
                               "AccessLog %1/log/access_log\n"
                               "PageLog %1/log/page_log\n"
                               "ServerBin /usr/lib/cups\n"
                               "DataDir /usr/share/cups\n"
                               "Sandboxing Relaxed\n")
                    .arg(m_dir.path())
                    .toLocal8Bit());
    files.close();

    // Everything in this process that asks CUPS (Qt's printer support, the
    // commands below) asks this scheduler, never the machine's own.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.setStandardOutputFile(path(QStringLiteral("log/cupsd.out")));
    m_cupsd.start(tool(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"),
                   path(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                   path(QStringLiteral("etc/cups-files.conf"))});
    QVERIFY2(m_cupsd.waitForStarted(), qPrintable(m_cupsd.errorString()));
    // Ready once it answers on its socket.
    for (int attempt = 0; attempt < 300 && !m_ready; ++attempt) {
        if (m_cupsd.state() != QProcess::Running)
            break;
        QString answer;
        m_ready = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &answer) &&
                  answer.contains(QLatin1String("scheduler is running"));
        if (!m_ready)
            QTest::qWait(100);
    }
    QVERIFY2(m_ready, qPrintable(QStringLiteral("the scheduler did not come up:\n") + errorLog()));
}

void TestCupsPrinting::cleanupTestCase()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(10000);
        }
    }
    for (const QString& file : std::as_const(m_settingsWritten))
        QFile::remove(file);
}

void TestCupsPrinting::printsOnTheQueuesDefaultPaper_data()
{
    QTest::addColumn<QString>("paper");   // the queue's PageSize
    QTest::addColumn<QString>("pageSize"); // as pdfinfo gives it, in points
    QTest::newRow("Letter") << "Letter" << "612 x 792";
    QTest::newRow("A4") << "A4" << "595 x 842";
    QTest::newRow("Legal") << "Legal" << "612 x 1008";
}

void TestCupsPrinting::printsOnTheQueuesDefaultPaper()
{
    QFETCH(QString, paper);
    QFETCH(QString, pageSize);

    // A queue per row, made the default: the program prints on the default.
    const QString queue = QStringLiteral("corvane%1%2").arg(::getpid()).arg(paper);
    const QString out = path(QStringLiteral("out/") + paper);
    QVERIFY(QDir().mkpath(out));
    const QString settings = kPdfPrinterSettings + QStringLiteral("/cups-pdf-%1.conf").arg(queue);
    QFile pdfPrinter(settings);
    QVERIFY(pdfPrinter.open(QIODevice::WriteOnly));
    m_settingsWritten << settings;
    pdfPrinter.write(QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\nGrp root\n")
                         .arg(out, path(QStringLiteral("pdfspool")), path(QStringLiteral("log")))
                         .toLocal8Bit());
    pdfPrinter.close();
    QString error;
    QVERIFY2(run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("cups-pdf:/") + queue, QStringLiteral("-P"), kPpd,
                  QStringLiteral("-o"), QStringLiteral("PageSize=") + paper},
                 nullptr, &error),
             qPrintable(error));
    QVERIFY2(run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}, nullptr, &error),
             qPrintable(error));

    ScriptedPrompter prompter;
    SystemReportPrinter printer(prompter, {});
    QCOMPARE(printer.findPrinter().printerName(), queue);
    QVERIFY(printer.PrintReports({threePageReport()}).ok());
    VERIFY_PROMPTS(prompter);

    // The job is done when the queue holds none and its PDF is there.
    QString pdf;
    for (int attempt = 0; attempt < 600 && pdf.isEmpty(); ++attempt) {
        QString pending;
        const bool asked = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}, &pending);
        const QStringList made = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (asked && pending.trimmed().isEmpty() && !made.isEmpty())
            pdf = QDir(out).filePath(made.first());
        else
            QTest::qWait(100);
    }
    QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("no PDF came out:\n") + errorLog()));

    QString info;
    QVERIFY2(run(QStringLiteral("pdfinfo"), {pdf}, &info, &error), qPrintable(error));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                           QRegularExpression::MultilineOption)
            .match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QCOMPARE(pages.captured(1).toInt(), 3);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                           QRegularExpression::MultilineOption)
            .match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QCOMPARE(QStringLiteral("%1 x %2")
                 .arg(qRound(size.captured(1).toDouble()))
                 .arg(qRound(size.captured(2).toDouble())),
             pageSize);

    // One report page on each sheet, whole: its 60 lines there. (The PDF
    // printer's fonts carry no text mapping, so the lines are counted, not
    // read.)
    for (int page = 1; page <= 3; ++page) {
        QString text;
        QVERIFY2(run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                      QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")},
                     &text, &error),
                 qPrintable(error));
        const QStringList lines =
            text.remove(QLatin1Char('\f')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 60);
    }
}

QTEST_MAIN(TestCupsPrinting)
#include "test_cupsprinting.moc"
