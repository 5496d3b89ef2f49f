#include "ClientMaintenance.h"

#include "ClientStore.h"
#include "FixedText.h"
#include "core/RunState.h"

#include "ClientFiles.h"
#include "clients/TestJournal.h"
#include "core/DataLocation.h"
#include "core/PlainText.h"
#include "core/TextCodec.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>

namespace {

const QString kReportFile = QStringLiteral("\\REPORT.PRN");

// One line built column by column (columns counted from 1).
class Line
{
public:
    Line& at(int column, const QString& text)
    {
        if (m_text.size() <= column - 1)
            m_text += QString(column - 1 - int(m_text.size()), QLatin1Char(' '));
        else
            m_text += QLatin1Char(' ');
        m_text += text;
        return *this;
    }
    QString str() const { return m_text; }

private:
    QString m_text;
};

QString listNumber(int value)
{
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value) +
           QLatin1Char(' ');
}

void appendHeading(QStringList& lines, const QString& date, int page)
{
    lines << Line()
                 .at(19, QStringLiteral("Corvane Client Database, ") + date +
                             QStringLiteral(", Page") + listNumber(page))
                 .str();
    lines << Line()
                 .at(22, QStringLiteral(" #"))
                 .at(27, QStringLiteral("Client Name"))
                 .at(57, QStringLiteral("ID Number"))
                 .str();
    lines << Line()
                 .at(22, QStringLiteral("---"))
                 .at(27, QStringLiteral("-----------"))
                 .at(57, QStringLiteral("---------"))
                 .str();
}

Status writeWhole(const QString& path, const QByteArray& bytes)
{
    return ReplaceFileWhole(path, bytes);
}

} // namespace

QStringList ClientListLines(const QVector<ClientDatabase::ListRow>& rows, const QString& date)
{
    QStringList lines;
    int page = 1;
    appendHeading(lines, date, page);
    for (int i = 0; i < rows.size(); ++i) {
        lines << Line()
                     .at(22, listNumber(i + 1))
                     .at(27, FixedText<25>(rows[i].name).str())
                     .at(57, FixedText<11>(rows[i].ssn).str())
                     .str();
        if ((i + 1) % ClientListPageLines == 0)
            appendHeading(lines, date, ++page);
    }
    return lines;
}

Status WriteClientList(RunState& state, const QString& date)
{
    QVector<ClientDatabase::ListRow> rows;
    for (;;) {
        const qint64 after = rows.isEmpty() ? 0 : rows.last().rowid;
        const int before = int(rows.size());
        if (Status status = state.ClientDB.readListPage(after, 4096, &rows); !status)
            return status;
        if (rows.size() == before)
            break;
    }
    QByteArray bytes;
    for (const QString& line : ClientListLines(rows, date))
        bytes += line.toUtf8() + "\r\n";
    // The list takes the report's place in the viewer: no client's chart
    // may follow it.
    state.ReportCharts.remove(state.siteFile(kReportFile));
    return writeWhole(state.siteFile(kReportFile), bytes);
}

Status DeletePretestClient(RunState& state, const QString& ssn, bool* found)
{
    if (Status status = state.ClientDB.deleteFirstBySsn(ssn, found); !status)
        return status;
    Status counted;
    const int rows = state.ClientDB.rowCount(&counted);
    if (rows < 0)
        return counted;
    state.PretestCount = rows;
    return Status::success();
}

namespace {

// The pair file carries names too, and not only of this disk's clients (a
// posttest's record starts with its pretest's name as the pretest database
// has it): a disk handed on must not identify anyone there either. A
// scrambled name cannot be told from a name, nor worked back, so a pair
// record is matched to its client by the ID number it carries, and takes
// that client's name as the client file now has it (scrambled); a record of
// no client here gets a name drawn afresh, at every run.
// A name of a partial record at a file's end, cut short by a full disk or
// a pulled stick: its bytes become blanks, which no run changes again.
Status blankTailName(const QString& path, qint64 length, qint64 recordSize, const QByteArray& tail)
{
    const QByteArray blanks(int(qMin<qint64>(25, tail.size())), ' ');
    if (tail.left(blanks.size()) == blanks)
        return Status::success();
    return ClientFiles::WriteBytesAt(path, length - length % recordSize, blanks);
}

// The records the table has no slot for (past the 51st) and a partial
// record at the end are not loaded, but they name clients as much as the
// others do. Their scrambled names go into *scrambledById, for the pair file.
Status scrambleRecordsNotLoaded(const RunState& state, int* scrambled,
                                QHash<QString, QString>* scrambledById)
{
    const QString path = DataLocation::ExistingPath(state.ClientFile);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Status::success();
    ClientFiles::ClientFileContent content;
    if (Status status = ClientFiles::ReadClientFile(state.ClientFile, &content); !status)
        return status;
    for (int n = state.ClientCount + 1; n <= content.records.size(); ++n) {
        ClientRecord record = content.records[n - 1];
        if (record.NameDeleted != QLatin1String("0"))
            continue;
        record.Name = ScrambleName(record.Name.str());
        record.NameDeleted = QStringLiteral("1");
        if (Status status = ClientFiles::WriteClientRecord(state.ClientFile, n, record); !status)
            return status;
        ++*scrambled;
        const QString id = record.SSN.trimmed();
        if (!id.isEmpty() && !scrambledById->contains(id))
            scrambledById->insert(id, record.Name.str());
    }
    if (!content.partialTail())
        return Status::success();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.seek(content.length - content.length % ClientRecord::Size))
        return Status::fromErrno(EACCES, state.ClientFile);
    return blankTailName(state.ClientFile, content.length, ClientRecord::Size, file.read(25));
}

Status scramblePairNames(const RunState& state, const QHash<QString, QString>& notLoaded)
{
    QHash<QString, QString> scrambledById;
    for (int i = 1; i <= state.ClientCount; ++i) {
        const ClientRecord& record = state.Clients[i];
        const QString id = record.SSN.trimmed();
        if (record.NameDeleted != QLatin1String("0") && !id.isEmpty() &&
            !scrambledById.contains(id))
            scrambledById.insert(id, record.Name.str());
    }
    for (auto it = notLoaded.cbegin(); it != notLoaded.cend(); ++it) {
        if (!scrambledById.contains(it.key()))
            scrambledById.insert(it.key(), it.value());
    }
    const QString path = DataLocation::ExistingPath(state.PairFile);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Status::success();
    if (QFileInfo(path).isDir())
        return Status::error(ErrorNumber::PathFileAccess, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(EACCES, path);
    const QByteArray bytes = file.readAll();
    file.close();
    for (int index = 1; qint64(index) * PairRecord::Size <= bytes.size(); ++index) {
        const qint64 offset = qint64(index - 1) * PairRecord::Size;
        const QString name = Cp1252::decode(bytes.mid(offset, 25));
        const QString id = TrimBlanks(Cp1252::decode(bytes.mid(offset + 25, 11)));
        if (name.trimmed().isEmpty())
            continue;
        const QString scrambled = scrambledById.value(id, ScrambleName(name));
        if (scrambled == name)
            continue;
        if (Status status = ClientFiles::WritePairRecordName(path, index, scrambled); !status)
            return status;
    }
    if (bytes.size() % PairRecord::Size == 0)
        return Status::success();
    return blankTailName(path, bytes.size(), PairRecord::Size,
                         bytes.mid(bytes.size() - bytes.size() % PairRecord::Size, 25));
}

// A test cut short keeps its client's record in the journal beside the
// client file until staff take it up or discard it: a disk handed on with
// such a journal would still name that client. The answers stay, so the test
// can still be taken up; it is then saved under the scrambled name.
Status scrambleJournalName(const RunState& state)
{
    const QString path = TestJournal::PathFor(state.ClientFile);
    JournalContent journal;
    QString problem;
    if (TestJournal::Read(path, &journal, &problem) != TestJournal::ReadResult::Usable ||
        journal.record.NameDeleted != QLatin1String("0"))
        return Status::success();
    journal.record.Name = ScrambleName(journal.record.Name.str());
    journal.record.NameDeleted = QStringLiteral("1");
    return TestJournal::Begin(path, journal);
}

} // namespace

Status ScrambleClientNames(RunState& state, int* scrambled, ScrambleStep* failedStep)
{
    *scrambled = 0;
    ScrambleStep ignored;
    ScrambleStep& step = failedStep ? *failedStep : ignored;
    step = ScrambleStep::ClientFile;
    state.EditingClient = false;
    for (int i = 1; i <= state.ClientCount; ++i) {
        ClientRecord& record = state.Clients[i];
        if (record.NameDeleted != QLatin1String("0"))
            continue;
        const ClientRecord before = record;
        record.Name = ScrambleName(record.Name.str());
        record.NameDeleted = QStringLiteral("1");
        state.NameDeletedFlag = true;
        if (Status status = SaveClient(state, i); !status) {
            record = before;
            return status;
        }
        ++*scrambled;
    }
    QHash<QString, QString> notLoaded;
    if (Status status = scrambleRecordsNotLoaded(state, scrambled, &notLoaded); !status)
        return status;
    step = ScrambleStep::PairFile;
    if (Status status = scramblePairNames(state, notLoaded); !status)
        return status;
    step = ScrambleStep::Journal;
    return scrambleJournalName(state);
}

QByteArray ClientTableCsv(const QVector<ClientRecord>& rows)
{
    // The byte-order mark tells spreadsheet programs the text is UTF-8;
    // without it they guess the code page and garble the accents.
    QByteArray out =
        "\xEF\xBB\xBF"
        "Name,SSN,Age,GENDER,Race,Education,MaritalStatus,TodayDate,TAdmin,Answers\r\n";
    for (const ClientRecord& r : rows) {
        const QStringList fields{CsvField(r.Name.str()),          CsvField(r.SSN.str()),
                                 CsvField(r.Age.str()),           CsvField(r.Gender.str()),
                                 CsvField(r.Race.str()),          CsvField(r.Education.str()),
                                 CsvField(r.MaritalStatus.str()), CsvField(r.TodayDate.str()),
                                 CsvField(r.TAdmin.str()),        CsvField(r.Answers.str())};
        out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

Status ExportClientTable(const ClientDatabase& db, const QString& path, int* rows)
{
    *rows = 0;
    QVector<ClientRecord> records;
    if (Status status = db.readAll(&records); !status)
        return status;
    if (Status status = writeWhole(path, ClientTableCsv(records)); !status)
        return status;
    *rows = int(records.size());
    return Status::success();
}
