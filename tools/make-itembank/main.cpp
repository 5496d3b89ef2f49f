// Writes the item bank (CORVANE32.MDB) from the question tables kept as
// tab-separated text, one file per language, refusing a table that the
// presentation or the answer grids could not use.
#include "testing/ItemBank.h"
#include "testing/ItemBankCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringDecoder>
#include <QTextStream>
#include <QVariant>

namespace {

// The header line must equal this list exactly and in this order. It also fixes where readSource
// finds each field: the ID is at 0, the question text at 1, the question sound at 2, the answers
// at 3 to 7 and the choice sounds at 8 to 12.
const QStringList kColumns = {
    QStringLiteral("ID"),           QStringLiteral("TestQuestion"), QStringLiteral("QuestionAudio"),
    QStringLiteral("ANSWER1"),      QStringLiteral("ANSWER2"),      QStringLiteral("ANSWER3"),
    QStringLiteral("ANSWER4"),      QStringLiteral("ANSWER5"),      QStringLiteral("ChoiceAudio1"),
    QStringLiteral("ChoiceAudio2"), QStringLiteral("ChoiceAudio3"), QStringLiteral("ChoiceAudio4"),
    QStringLiteral("ChoiceAudio5")};

// These two arrays go unchanged to CheckQuestionTable for every table, English included.
const std::array<int, 5> kSectionBounds{0, 79, 105, 134, 148};
const std::array<int, 5> kSectionOptions{0, 5, 5, 4, 4};

// One parsed table. rows and lines run in parallel, so lines[n] is the 1-based file line of
// rows[n]. A problem reported by row index can then be pointed at its line in the file.
struct Source
{
    QString path;
    QString language; // the file's base name
    QVector<Question> rows;
    QVector<int> lines; // source line of each row
};

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// An empty field is a Null column, as an unused answer is in the table.
QString field(const QString& value)
{
    // isEmpty is true for both a null and an empty string, so every blank field comes back as a
    // null QString.
    return value.isEmpty() ? QString() : value;
}

// An unreadable file, invalid UTF-8 or a wrong header stops reading at once. A bad data row is
// reported and skipped, and reading goes on, so one run lists every bad row and still returns
// false.
bool readSource(Source* source)
{
    QFile file(source->path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << source->path << ": " << file.errorString() << '\n';
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) {
        err() << source->path << ": not valid UTF-8\n";
        return false;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece: "h\nr\n" splits into "h", "r" and "". Dropping
    // that piece keeps it from being read as a one-column row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool ok = true;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Lines ending in CRLF would otherwise keep the '\r' in their last field, ChoiceAudio5.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString where = QStringLiteral("%1:%2: ").arg(source->path).arg(i + 1);
        if (i == 0) {
            if (fields != kColumns) {
                err() << where << "the header must name the columns "
                      << kColumns.join(QLatin1Char(' ')) << '\n';
                return false;
            }
            continue;
        }
        if (fields.size() != kColumns.size()) {
            err() << where << fields.size() << " columns, expected " << kColumns.size() << '\n';
            ok = false;
            continue;
        }
        Question q;
        bool number = false;
        // toInt clears number for anything that is not a whole integer, such as "12a", "" or "
        // 7x".
        q.ID = fields[0].toInt(&number);
        if (!number) {
            err() << where << "ID \"" << fields[0] << "\" is not a number\n";
            ok = false;
            continue;
        }
        q.TestQuestion = field(fields[1]);
        q.QuestionAudio = field(fields[2]);
        // k indexes Answers and ChoiceAudio from 1 to 5. For k = 1 the fields are 3 and 8; for k =
        // 5 they are 7 and 12.
        for (int k = 1; k <= 5; ++k) {
            q.Answers[k] = field(fields[2 + k]);
            q.ChoiceAudio[k] = field(fields[7 + k]);
        }
        source->rows.append(q);
        source->lines.append(i + 1);
    }
    return ok;
}

// Every table, the English one too, is checked against the English rows. A problem whose row is
// negative concerns the whole table and has no line to report; any other row indexes source.lines.
bool check(const Source& source, const Source& english)
{
    const QVector<ItemProblem> problems =
        CheckQuestionTable(source.rows, english.rows, kSectionBounds, kSectionOptions);
    for (const ItemProblem& p : problems) {
        if (p.row < 0)
            err() << source.path << ": " << p.text << '\n';
        else
            err() << source.path << ':' << source.lines[p.row] << ": item " << p.id << ": "
                  << p.text << '\n';
    }
    return problems.isEmpty();
}

bool write(const QString& path, const QVector<Source>& sources)
{
    const QString connection = QStringLiteral("make-itembank");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QString error;
        if (!db.open()) {
            error = db.lastError().text();
            ok = false;
        }
        // Each language gets its own transaction. Once ok is false, && skips every later table. An
        // error text from WriteQuestionTable is preferred over the driver's last error.
        for (const Source& source : sources) {
            // Rows go in ID order: the stored order is the order of the test.
            ok = ok && db.transaction() &&
                 WriteQuestionTable(db, source.language, source.rows, &error) && db.commit();
        }
        if (!ok)
            err() << path << ": " << (error.isEmpty() ? db.lastError().text() : error) << '\n';
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err() << "usage: corvane-make-itembank OUTPUT English.tsv [Spanish.tsv ...]\n";
        return 2;
    }
    QVector<Source> sources;
    bool ok = true;
    for (int i = 2; i < args.size(); ++i) {
        Source source;
        source.path = args[i];
        source.language = QFileInfo(source.path).completeBaseName();
        // readSource runs before the && so every file is read and its rows reported, even after an
        // earlier file failed.
        ok = readSource(&source) && ok;
        sources.append(source);
    }
    if (!ok)
        return 1;
    // The argument count guarantees at least one source. The language is the complete base name:
    // "in/English.tsv" gives "English", but "English.v2.tsv" gives "English.v2" and is refused.
    if (sources.first().language != QLatin1String("English")) {
        err() << sources.first().path << ": the English table comes first\n";
        return 2;
    }
    for (const Source& source : sources)
        ok = check(source, sources.first()) && ok;
    if (!ok)
        return 1;

    const QString path = args[1];
    // The bank is built under OUTPUT.new and renamed only after a full write. A failed write
    // deletes the temporary and leaves any existing OUTPUT as it was.
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    if (!write(temporary, sources)) {
        QFile::remove(temporary);
        return 1;
    }
    // QFile::rename does not replace an existing file, so the old bank is removed first.
    QFile::remove(path);
    return QFile::rename(temporary, path) ? 0 : 1;
}
