/*
 * Turns audit trail entries into text: a printout paged in fixed columns on 80-character lines, a
 * CSV export, and the messages for a check's findings; it also reads such a CSV back into entries.
 * forEachPage walks the trail newest first, a page at a time bounded by throughSeq, for both
 * ReadAuditEntries and ExportAuditTrail. AuditCsvField and the value lambda in ReadAuditExport are
 * paired: the apostrophe one adds, the other takes off, so an exported field reads back as
 * written. AuditTrailCsvHeader is both written first and expected as the first record when reading
 * back.
 */
#include "AuditTrailOutput.h"

#include "ClientMaintenance.h"
#include "core/PlainText.h"
#include "core/WholeFile.h"

#include <QFile>

#include <cerrno>
#include <functional>

namespace {

// Rows asked of the trail per read; a shorter page means the trail holds no more.
constexpr int kReadPage = 4096;
constexpr int kWidth = 80;

// The columns of an entry's first line (counted from 1), and where the
// lines under it start.
constexpr int kSeqEnd = 8;
constexpr int kTimeColumn = 10;
constexpr int kNoEnd = 39;
constexpr int kIdColumn = 41;
constexpr int kActionColumn = 53;
constexpr int kTextColumn = 10;

// Appends blanks so the next text starts at column (counted from 1): a line of 5 characters padded
// to column 10 gets 4 blanks. A line of column - 1 characters or more gets one blank instead, so
// fields never run together.
QString padTo(QString line, int column)
{
    if (line.size() < column - 1)
        line += QString(column - 1 - int(line.size()), QLatin1Char(' '));
    else if (!line.isEmpty())
        line += QLatin1Char(' ');
    return line;
}

// Places text to end at endColumn: entry 123 with kSeqEnd 8 is padded to column 6 and fills
// columns 6 to 8.
QString rightTo(QString line, int endColumn, const QString& text)
{
    return padTo(std::move(line), endColumn - int(text.size()) + 1) + text;
}

// text over lines of at most width characters, broken at blanks; a word
// longer than a line is broken where the line ends.
QStringList wrap(const QString& text, int width)
{
    QStringList lines;
    QString line;
    // Runs of blanks are dropped, so words come out single-spaced and a text of only blanks gives
    // no lines.
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        // A word wider than the line is cut into full-width pieces, each a line of its own; its
        // remainder starts the current line.
        while (word.size() > width) {
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            lines << word.left(width);
            word = word.mid(width);
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList entryLines(const AuditEntry& e)
{
    QString first = rightTo({}, kSeqEnd, QString::number(e.seq));
    first = padTo(first, kTimeColumn) + BlankControls(e.local);
    if (e.clientNo != 0)
        first = rightTo(first, kNoEnd, QString::number(e.clientNo));
    if (!e.clientId.isEmpty())
        first = padTo(first, kIdColumn) + BlankControls(e.clientId);
    QStringList text;
    const QString action = BlankControls(e.action);
    // The action goes on the first line at column 53 only when it still ends within 80 characters;
    // otherwise it becomes the first line below.
    if (padTo(first, kActionColumn).size() + action.size() <= kWidth)
        first = padTo(first, kActionColumn) + action;
    else
        text << action;
    if (!e.detail.isEmpty())
        text << BlankControls(e.detail);
    text << QStringLiteral("host %1, user %2, disk %3")
                .arg(BlankControls(e.host), BlankControls(e.user),
                     e.disk.isEmpty() ? QStringLiteral("none") : BlankControls(e.disk));

    const QString indent(kTextColumn - 1, QLatin1Char(' '));
    QStringList lines;
    // Wrapping would close up the columns: only a line too long for the
    // paper (a time zone with a long name) is wrapped.
    const QStringList firstLines =
        first.size() <= kWidth ? QStringList{first} : wrap(first, kWidth);
    // Continuation lines of a wrapped first line are indented like the lines under it.
    for (int i = 0; i < firstLines.size(); ++i)
        lines << (i == 0 ? firstLines[i] : indent + firstLines[i]);
    for (const QString& paragraph : text) {
        // Wrapped to 71 characters, which after the 9-blank indent ends at column 80.
        for (const QString& line : wrap(paragraph, kWidth - kTextColumn + 1))
            lines << indent + line;
    }
    return lines;
}

QStringList heading(const QString& date, int page, const QString& listed)
{
    QStringList lines;
    lines << padTo({}, 19) + QStringLiteral("Corvane Audit Trail, %1, Page %2").arg(date).arg(page);
    lines << wrap(BlankControls(listed), kWidth);
    // Column names and rules use the same columns as entryLines, so headings line up over the
    // entries.
    QString names = rightTo({}, kSeqEnd, QStringLiteral("Entry"));
    names = padTo(names, kTimeColumn) + QStringLiteral("Local Time");
    names = rightTo(names, kNoEnd, QStringLiteral("No."));
    names = padTo(names, kIdColumn) + QStringLiteral("ID Number");
    names = padTo(names, kActionColumn) + QStringLiteral("Action");
    lines << names;
    QString rule = rightTo({}, kSeqEnd, QStringLiteral("-----"));
    rule = padTo(rule, kTimeColumn) + QString(26, QLatin1Char('-'));
    rule = rightTo(rule, kNoEnd, QStringLiteral("---"));
    rule = padTo(rule, kIdColumn) + QString(11, QLatin1Char('-'));
    rule = padTo(rule, kActionColumn) + QString(kWidth - kActionColumn + 1, QLatin1Char('-'));
    lines << rule;
    return lines;
}

// Hands the entries the filter lets through to take, a page at a time,
// newest first.
Status forEachPage(const AuditTrail& trail, AuditTrail::Filter filter,
                   const std::function<void(const QVector<AuditEntry>&)>& take)
{
    for (;;) {
        QVector<AuditEntry> page;
        if (Status status = trail.read(filter, kReadPage, &page); !status)
            return status;
        // A page can be empty: the first when nothing matches, or the last when the matches fill
        // whole pages; take never sees it.
        if (!page.isEmpty())
            take(page);
        // A bound of 0 would mean none at all.
        if (page.size() < kReadPage || page.last().seq <= 1)
            return Status::success();
        // A page is newest first, so its last entry is its oldest and the next page starts just
        // below it.
        filter.throughSeq = page.last().seq - 1;
    }
}

} // namespace

QDate ParseAuditDate(const QString& text, bool* ok)
{
    const QString typed = text.trimmed();
    QDate date;
    // Tries each format in turn and stops at the first that gives a valid date: 2026-12-03 and
    // 12/03/2026 both give the third of December. Blank text gives a null date, meaning no bound,
    // with *ok still true.
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd"), QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy")}) {
        if (typed.isEmpty() || date.isValid())
            break;
        date = QDate::fromString(typed, format);
    }
    if (ok)
        *ok = typed.isEmpty() || date.isValid();
    return date;
}

QString AuditFilterText(const AuditTrail::Filter& filter)
{
    QStringList parts;
    // A client ID of only blanks counts as none, as does a throughSeq of 0.
    if (!filter.clientId.trimmed().isEmpty())
        parts << QStringLiteral("client ID ") + filter.clientId.trimmed();
    if (filter.from.isValid())
        parts << QStringLiteral("from ") + filter.from.toString(Qt::ISODate);
    if (filter.to.isValid())
        parts << QStringLiteral("to ") + filter.to.toString(Qt::ISODate);
    if (filter.throughSeq > 0)
        parts << QStringLiteral("up to entry %1").arg(filter.throughSeq);
    return parts.isEmpty() ? QStringLiteral("all entries") : parts.join(QStringLiteral(", "));
}

Status ReadAuditEntries(const AuditTrail& trail, const AuditTrail::Filter& filter,
                        QVector<AuditEntry>* entries)
{
    entries->clear();
    // Collects every page, newest first, into one list; after a failed read, entries keeps the
    // pages read before it.
    return forEachPage(trail, filter,
                       [entries](const QVector<AuditEntry>& page) { *entries += page; });
}

QString AuditCheckText(const AuditTrail::Check& check)
{
    // A missing key outranks every other finding: nothing else in check is reported.
    if (check.noKey)
        return QStringLiteral("The trail cannot be checked: its key file %1 is missing from the "
                              "site folder. Put it back from the site's backup.")
            .arg(AuditTrail::KeyFileName());
    QString text;
    // With the newest entries missing, firstBad is the first place missing: firstBad 41 with
    // missingTo 41 is one entry, firstBad 38 with missingTo 41 is entries 38 to 41.
    if (check.missingTo > 0)
        text = check.firstBad == check.missingTo
                   ? QStringLiteral("Entry %1 is missing: the newest entry was removed.")
                         .arg(check.missingTo)
                   : QStringLiteral("Entries %1 to %2 are missing: the newest entries were "
                                    "removed.")
                         .arg(check.firstBad)
                         .arg(check.missingTo);
    else if (check.firstBad > 0)
        text = QStringLiteral("Entry %1 does not verify: the trail was changed at or after it.")
                   .arg(check.firstBad);
    else
        text = QStringLiteral("The trail is intact.");
    // keyedFrom 1 means the whole trail is keyed, so only a keyed chain that starts later gets the
    // note.
    if (check.unkeyed)
        text += QStringLiteral(" It has no key yet, so it could have been rewritten unseen.");
    else if (check.keyedFrom > 1)
        text += QStringLiteral(" Entries before %1 were made before the trail had a key.")
                    .arg(check.keyedFrom);
    return text;
}

QString AuditNewestText(const AuditTrail::Check& check)
{
    // The anchor outside the table comes first, since it still names the newest entry after the
    // table has lost it.
    if (check.anchorSeq > 0)
        return QStringLiteral("Newest entry recorded: %1, hash %2.")
            .arg(check.anchorSeq)
            .arg(check.anchorHash);
    if (check.newestSeq > 0)
        return QStringLiteral("Newest entry: %1, hash %2.")
            .arg(check.newestSeq)
            .arg(check.newestHash);
    return QStringLiteral("No entry recorded.");
}

QString AuditTrailPrintout(const QVector<AuditEntry>& entries, const QString& date,
                           const QString& listed)
{
    QStringList pages;
    int page = 1;
    QStringList lines = heading(date, page, listed);
    int body = 0;
    for (const AuditEntry& entry : entries) {
        const QStringList block = entryLines(entry);
        // A new page starts only when the entry would overrun the body and the page already holds
        // one, so an entry longer than a page still gets printed, on a page of its own. Heading
        // lines do not count toward AuditListPageLines.
        if (body > 0 && body + block.size() > AuditListPageLines) {
            pages << lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            lines = heading(date, ++page, listed);
            body = 0;
        }
        lines << block;
        body += int(block.size());
    }
    if (entries.isEmpty())
        lines << QStringLiteral("No entries.");
    pages << lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Lines end in CR LF and pages are parted by form feeds; no form feed follows the last page.
    return pages.join(QLatin1Char('\f'));
}

QString AuditCsvField(const QString& value)
{
    // A value starting with one of these gets an apostrophe in front, so a spreadsheet program
    // does not read a leading =, +, - or @ as a formula. A leading apostrophe is guarded too, so
    // ReadAuditExport, which takes one off, gives back the value as written.
    static const QString guarded = QStringLiteral("'=+-@\t\r");
    QString field = value;
    if (!field.isEmpty() && guarded.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    // Quoted when a comma, quote or line break would split the field or a trailing blank could be
    // lost; quotes inside are doubled.
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')) ||
        field.endsWith(QLatin1Char(' '))) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

Status ReadAuditExport(const QString& path, QVector<AuditEntry>* entries, QString* problem)
{
    entries->clear();
    problem->clear();
    QFile file(path);
    errno = 0;
    // When the failed open leaves errno unset, the failure is reported as ENOENT.
    if (!file.open(QIODevice::ReadOnly))
        return Status::fromErrno(errno ? errno : ENOENT, path);
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Records of fields, a quoted field holding commas and line breaks.
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // any marks a record under way, so a blank line gives no record, while a line holding just a
    // comma or an empty quoted field gives one.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote; a single one ends the
                // quoting, and later characters join the same field.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break; a lone CR or LF also ends a record.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (any || !field.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // A last record with no line break after it still counts.
    if (any || !field.isEmpty()) {
        record << field;
        records << record;
    }
    const QStringList header =
        QString::fromLatin1(AuditTrailCsvHeader()).trimmed().split(QLatin1Char(','));
    // Problems of form come back as success with *problem set, so failure is kept for files that
    // cannot be read; the caller has to look at *problem.
    if (records.isEmpty() || records.first() != header) {
        *problem = QStringLiteral("line 1 is not the header of an exported audit trail");
        return Status::success();
    }
    const auto value = [](QString v) {
        if (v.startsWith(QLatin1Char('\'')))
            v.remove(0, 1);
        return v;
    };
    for (int r = 1; r < records.size(); ++r) {
        const QStringList& f = records[r];
        bool seqOk = false;
        bool noOk = false;
        AuditEntry e;
        if (f.size() == header.size()) {
            e.seq = f[0].toLongLong(&seqOk);
            e.clientNo = f[6].toInt(&noOk);
        }
        // A record with a field count other than the header's, or a place or slot that is not a
        // number, stops the reading with the entries read so far kept; r + 1 counts records with
        // the header as 1, not lines of the file.
        if (!seqOk || !noOk) {
            *problem = QStringLiteral("record %1 is not an entry of the audit trail").arg(r + 1);
            return Status::success();
        }
        e.utc = value(f[1]);
        e.local = value(f[2]);
        e.host = value(f[3]);
        e.user = value(f[4]);
        e.disk = value(f[5]);
        e.clientId = value(f[7]);
        e.action = value(f[8]);
        e.detail = value(f[9]);
        e.previousHash = value(f[10]);
        e.hash = value(f[11]);
        entries->append(e);
    }
    return Status::success();
}

QByteArray AuditTrailCsvHeader()
{
    // ReadAuditExport compares the first record with these names and reads fields by these places,
    // in the order AuditTrailCsvLines writes them.
    return "Seq,AtUtc,AtLocal,Host,OsUser,Disk,ClientNo,ClientId,Action,Detail,PreviousHash,"
           "Hash\r\n";
}

QByteArray AuditTrailCsvLines(const QVector<AuditEntry>& entries)
{
    QByteArray out;
    for (const AuditEntry& e : entries) {
        // Place and client slot are plain numbers and go unguarded, and ReadAuditExport reads them
        // without taking off an apostrophe.
        const QStringList fields{
            QString::number(e.seq),      AuditCsvField(e.utc),          AuditCsvField(e.local),
            AuditCsvField(e.host),       AuditCsvField(e.user),         AuditCsvField(e.disk),
            QString::number(e.clientNo), AuditCsvField(e.clientId),     AuditCsvField(e.action),
            AuditCsvField(e.detail),     AuditCsvField(e.previousHash), AuditCsvField(e.hash)};
        out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

Status ExportAuditTrail(const AuditTrail& trail, const AuditTrail::Filter& filter,
                        const QString& path, int* rows)
{
    *rows = 0;
    // The byte-order mark, as in the client export: spreadsheet programs
    // then read the text as UTF-8.
    QByteArray bytes = "\xEF\xBB\xBF" + AuditTrailCsvHeader();
    int count = 0;
    if (Status status = forEachPage(trail, filter,
                                    [&](const QVector<AuditEntry>& page) {
                                        bytes += AuditTrailCsvLines(page);
                                        count += int(page.size());
                                    });
        !status)
        return status;
    // The whole file is built in memory and written in one call, so a failed read leaves path
    // untouched and *rows at 0.
    if (Status status = ReplaceFileWhole(path, bytes); !status)
        return status;
    *rows = count;
    return Status::success();
}
