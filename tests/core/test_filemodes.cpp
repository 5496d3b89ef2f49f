#include "../scoring/ReportFixture.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientFiles.h"
#include "clients/ClientMaintenance.h"
#include "clients/TestJournal.h"
#include "core/Settings.h"
#include "core/WholeFile.h"
#include "scoring/ReportOutput.h"

#include <QDirIterator>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                   : mode_t(-1);
}

// Sets the umask for as long as it lives.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Each way the program creates a file that holds client data or the code's
// hash, writing into the program folder of f (the data disk is inside it).
// Returns the file written, empty when the write failed.
using Writer = std::function<QString(ReportFixture& f)>;

QMap<QString, Writer> writers()
{
    const ClientRecord client = SampleClient(QStringLiteral("Owner Only"), "1", "1", 1);
    return {
        {"client file",
         [client](ReportFixture& f) {
             const QString path = f.file(QStringLiteral("CVNPRE.DAT"));
             return ClientFiles::WriteClientRecord(path, 1, client).ok() ? path : QString();
         }},
        {"pair file",
         [client](ReportFixture& f) {
             const QString path = f.file(QStringLiteral("CVN.DAT"));
             PairRecord pair;
             pair.Name = client.Name.str();
             return ClientFiles::AppendPairRecord(path, pair).ok() ? path : QString();
         }},
        {"journal",
         [client](ReportFixture& f) {
             const QString path = f.file(QStringLiteral("CVNTEST.JNL"));
             JournalContent content;
             content.clientFileName = QStringLiteral("CVNPRE.DAT");
             content.language = QStringLiteral("English");
             content.record = client;
             return TestJournal::Begin(path, content).ok() ? path : QString();
         }},
        {"settings file",
         [](ReportFixture& f) {
             return f.state->settings.WriteSecretCode(QStringLiteral("$argon2id$x")).ok()
                        ? f.state->settings.path()
                        : QString();
         }},
        {"CSV export",
         [client](ReportFixture& f) {
             const QString path = f.file(QStringLiteral("out.csv"));
             int rows = 0;
             return f.state->ClientDB.insert(client).ok() &&
                            ExportClientTable(f.state->ClientDB, path, &rows).ok()
                        ? path
                        : QString();
         }},
        {"client database",
         [](ReportFixture& f) {
             const QString path = f.file(QStringLiteral("backup.mdb"));
             return ClientDatabase::CreateEmpty(path).ok() ? path : QString();
         }},
        {"report",
         [](ReportFixture& f) {
             ReportOptions options;
             f.state->CurrentClient = 1;
             return ScoreAndReport(*f.state, options).ok() ? f.file(QStringLiteral("REPORT.PRN"))
                                                           : QString();
         }},
        {"batch copy",
         [](ReportFixture& f) {
             ReportOptions options;
             QStringList copies;
             return WriteReportBatch(*f.state, options, {1}, &copies).ok() ? copies.value(0)
                                                                           : QString();
         }},
        {"saved page file",
         [](ReportFixture& f) {
             const QString path = f.file(QStringLiteral("report.pdf"));
             return ReplaceFileWhole(path, "%PDF-1.4").ok() ? path : QString();
         }},
    };
}

} // namespace

class TestFileModes : public QObject
{
    Q_OBJECT

private slots:
    void newFilesAreTheOwners_data();
    void newFilesAreTheOwners();
    void existingFilesKeepTheirMode_data();
    void existingFilesKeepTheirMode();
    void sampleDisksAreTheOwners();
    void removedJournalLeavesNoContent();
};

void TestFileModes::newFilesAreTheOwners_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("groupFolder"); // the folder's set-group-ID bit set
    QTest::addColumn<int>("mode");
    for (const QString& writer : writers().keys()) {
        const QByteArray name = writer.toUtf8();
        QTest::addRow("%s, umask 022", name.constData()) << writer << 022 << false << 0600;
        QTest::addRow("%s, umask 077", name.constData()) << writer << 077 << false << 0600;
        QTest::addRow("%s, group folder", name.constData()) << writer << 022 << true << 0660;
        QTest::addRow("%s, group folder, umask 077", name.constData())
            << writer << 077 << true << 0660;
    }
}

// Under any umask, a file holding client data is not readable by other
// users; a folder set up for a group shares it with that group, which can
// then write it too.
void TestFileModes::newFilesAreTheOwners()
{
    QFETCH(QString, writer);
    QFETCH(int, umask);
    QFETCH(bool, groupFolder);
    QFETCH(int, mode);
    ReportFixture f("pretest", {SampleClient(QStringLiteral("Owner Only"), "1", "1", 1)});
    QVERIFY(f.loaded);
    if (groupFolder)
        QVERIFY(::chmod(QFile::encodeName(f.folder.path()).constData(), 02770) == 0);
    QString path;
    {
        const Umask mask{mode_t(umask)};
        path = writers().value(writer)(f);
    }
    QVERIFY2(!path.isEmpty(), "the write failed");
    QCOMPARE(QString::number(modeOf(path), 8), QString::number(mode, 8));
}

void TestFileModes::existingFilesKeepTheirMode_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("groupFolder");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // The client file, the pair file, the journal and the settings file
    // lose what other users could read (a copied sample disk, a loose
    // umask); in a group's folder the group keeps its rights.
    const QStringList tightened{"client file", "pair file", "journal", "settings file"};
    for (const QString& writer : writers().keys()) {
        // A client database is never written over; the batch copies of a
        // former batch are removed before the next.
        if (writer == QLatin1String("client database") || writer == QLatin1String("batch copy"))
            continue;
        const QByteArray name = writer.toUtf8();
        const bool tight = tightened.contains(writer);
        QTest::addRow("%s, 0640", name.constData())
            << writer << false << 0640 << (tight ? 0600 : 0640);
        QTest::addRow("%s, 0664 in a group folder", name.constData())
            << writer << true << 0664 << (tight ? 0660 : 0664);
    }
}

void TestFileModes::existingFilesKeepTheirMode()
{
    QFETCH(QString, writer);
    QFETCH(bool, groupFolder);
    QFETCH(int, before);
    QFETCH(int, after);
    ReportFixture f("pretest", {SampleClient(QStringLiteral("Owner Only"), "1", "1", 1)});
    QVERIFY(f.loaded);
    if (groupFolder)
        QVERIFY(::chmod(QFile::encodeName(f.folder.path()).constData(), 02770) == 0);
    const QString path = writers().value(writer)(f);
    QVERIFY(!path.isEmpty());
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    QCOMPARE(writers().value(writer)(f), path);
    QCOMPARE(QString::number(modeOf(path), 8), QString::number(after, 8));
}

// The sample disks in the program folder hold clients once used, and are
// what staff copy to make a disk: their files are their owner's alone.
void TestFileModes::sampleDisksAreTheOwners()
{
    QDirIterator it(QStringLiteral(CORVANE_PROGRAM_DIR) + QStringLiteral("/disks"), QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        QVERIFY2(modeOf(path) == 0600, qPrintable(path));
    }
    QVERIFY(files > 0);
}

// A journal removed at the end of a test is overwritten first: a second
// name for the same file (a hard link) sees what the disk's blocks keep.
void TestFileModes::removedJournalLeavesNoContent()
{
    ReportFixture f("pretest", {});
    const QString path = writers().value(QStringLiteral("journal"))(f);
    QVERIFY(!path.isEmpty());
    const QByteArray before = TestFolder::readFile(path);
    QVERIFY(before.contains("CORVANE TEST JOURNAL"));
    const QString seen = f.file(QStringLiteral("blocks"));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(seen).constData()) == 0);

    QVERIFY(TestJournal::Remove(path).ok());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(TestFolder::readFile(seen), QByteArray(before.size(), '\0'));
}

QTEST_GUILESS_MAIN(TestFileModes)
#include "test_filemodes.moc"
