/*
 * Applies the client information screen's field rules and stores the result, with no display
 * involved. Typed keys, Enter and leaving a field are checked by the ClientInfoRules functions.
 * List texts become positions through ListItems and letterCodes, where digit i and code i both
 * name item i. ValuesOf turns a stored record into screen values, and EditTracker counts changed
 * fields against those values. AcceptClientInfo fills the RunState slot and, when editing, audits
 * the names of the changed fields and then saves, putting the record back if either step fails.
 */
#include "ClientInfoRules.h"

#include "Audit.h"
#include "ClientRecord.h"
#include "ClientStore.h"
#include "core/Clock.h"
#include "core/RunState.h"
#include "core/TextCodec.h"

namespace ClientInfoRules {

namespace {

// Only a single "n" or "N" counts, so " N" or "NA" do not; the age and education paths trim first.
bool isNotAvailable(const QString& text)
{
    return text.size() == 1 && text.at(0).toUpper() == QLatin1Char('N');
}

// The codes a list's text may start with: position i's one- or two-letter
// code; the digit i names position i in every list.
const QStringList& letterCodes(InfoField list)
{
    static const QStringList gender{QStringLiteral("N"), QStringLiteral("M"), QStringLiteral("F")};
    // Gender codes are one letter and the others two; MatchListText compares a prefix as long as
    // the first code, so every code in a list must share that length.
    static const QStringList race{QStringLiteral("N/"), QStringLiteral("CA"), QStringLiteral("BL"),
                                  QStringLiteral("HI"), QStringLiteral("AS"), QStringLiteral("NA"),
                                  QStringLiteral("OT")};
    static const QStringList marital{QStringLiteral("N/"), QStringLiteral("SI"),
                                     QStringLiteral("MA"), QStringLiteral("DI"),
                                     QStringLiteral("SE"), QStringLiteral("WI")};
    switch (list) {
    case InfoField::Gender:
        return gender;
    case InfoField::Race:
        return race;
    default:
        return marital;
    }
}

bool baseKeyAccepted(InfoField list, QChar key)
{
    // "N" always passes; a digit must name an existing position, so Gender (3 items) takes '0' to
    // '2' and refuses '3'.
    if (key.toUpper() == QLatin1Char('N'))
        return true;
    const int digit = key.digitValue();
    return key.isDigit() && digit >= 0 && digit < ListItems(list).size();
}

} // namespace

// Only spaces are skipped. For example " -12x" gives -12 and "+" gives 0.
int LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        // Clamping at each digit keeps a long run of digits from overflowing; "99999999" gives
        // 1000000.
        value = qMin<qint64>(value * 10 + (text.at(i).unicode() - '0'), 1000000);
        ++i;
    }
    return int(negative ? -value : value);
}

Check OnEnter(InfoField field, const QString& text)
{
    switch (field) {
    case InfoField::Name:
        if (isNotAvailable(text))
            return {true, QStringLiteral("N")};
        return {!text.isEmpty(), text};
    case InfoField::SSN:
        return {!text.isEmpty(), text};
    case InfoField::Age:
    case InfoField::Education: {
        const QString trimmed = text.trimmed();
        if (isNotAvailable(trimmed))
            return {true, QStringLiteral("N")};
        const int value = LeadingNumber(trimmed);
        // Enter takes ages 11 to 99, while OnLeave also lets 10 pass.
        const bool ok =
            field == InfoField::Age ? value > 10 && value < 100 : value >= 0 && value < 100;
        // A refused age or education is cleared, so the field shows empty after the refusal.
        return {ok, ok ? trimmed : QString()};
    }
    default:
        return {true, text};
    }
}

// The text is not trimmed here and is never changed except "n" to "N". " 5" still reads as 5, but
// " n" reads as 0, which refuses an age and passes an education.
Check OnLeave(InfoField field, const QString& text)
{
    if (field != InfoField::Name && field != InfoField::Age && field != InfoField::Education)
        return {true, text};
    if (isNotAvailable(text))
        return {true, QStringLiteral("N")};
    const int value = LeadingNumber(text);
    switch (field) {
    case InfoField::Age:
        return {value >= 10 && value < 100, text};
    case InfoField::Education:
        return {value >= 0 && value < 100, text};
    // Name reaches this case, so any name, even an empty one, passes on leave; only Enter refuses
    // it.
    default:
        return {true, text};
    }
}

bool EducationKeyAccepted(QChar key)
{
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) ||
           key.toUpper() == QLatin1Char('N');
}

bool ListKeyAccepted(InfoField list, QChar key, const QString& resultingText)
{
    if (baseKeyAccepted(list, key))
        return true;
    const QString typed = resultingText.toUpper();
    // The second key is judged on the whole text: in Race, "n" then "a" gives "NA", a race code,
    // so it is accepted. In Marital "NA" is not a code and is refused.
    if (typed.size() != 2 || !baseKeyAccepted(list, typed.at(0)))
        return false;
    return letterCodes(list).contains(typed);
}

// Matching goes whole item first, then leading digit, then code prefix. In Race, "bl" gives "BL"
// at position 2; "9" is out of range as a digit, and its prefix "9" is no code, so the result is
// -1. In Gender, "Fem" takes prefix "F" and gives 2.
int MatchListText(InfoField list, const QString& text)
{
    const QStringList items = ListItems(list);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    if (text.isEmpty())
        return -1;
    const QString upper = text.toUpper();
    const int digit = upper.at(0).digitValue();
    if (upper.at(0).isDigit() && digit >= 0 && digit < items.size())
        return digit;
    const QStringList& codes = letterCodes(list);
    const QString start = upper.left(codes.first().size());
    return int(codes.indexOf(start));
}

// Positions are what the record stores, so reordering an item changes the meaning of stored
// records. Text fields get an empty list, leaving baseKeyAccepted only "N".
QStringList ListItems(InfoField list)
{
    switch (list) {
    case InfoField::Gender:
        return {QStringLiteral("N/A"), QStringLiteral("Male"), QStringLiteral("Female")};
    case InfoField::Race:
        return {QStringLiteral("N/A"),   QStringLiteral("Caucasian"),
                QStringLiteral("Black"), QStringLiteral("Hispanic"),
                QStringLiteral("Asian"), QStringLiteral("Native American"),
                QStringLiteral("Other")};
    case InfoField::Marital:
        return {QStringLiteral("N/A"),      QStringLiteral("Single"),    QStringLiteral("Married"),
                QStringLiteral("Divorced"), QStringLiteral("Separated"), QStringLiteral("Widowed")};
    default:
        return {};
    }
}

bool Storable(const QString& text)
{
    return Cp1252::canEncode(text);
}

} // namespace ClientInfoRules

// A list left without a position yields "-1", which is compared like any other text.
QString ClientInfoValues::value(InfoField field) const
{
    switch (field) {
    case InfoField::Name:
        return name;
    case InfoField::SSN:
        return ssn;
    case InfoField::Age:
        return age;
    case InfoField::Gender:
        return QString::number(gender);
    case InfoField::Race:
        return QString::number(race);
    case InfoField::Marital:
        return QString::number(marital);
    case InfoField::Education:
        return education;
    }
    return {};
}

// The values as the screen opened are the baseline each field's first change is measured against.
EditTracker::EditTracker(int editCount, const ClientInfoValues& saved) : m_editCount(editCount)
{
    for (int i = 0; i < InfoFieldCount; ++i)
        m_saved[i] = saved.value(InfoField(i));
}

EditTracker::Outcome EditTracker::fieldLeft(InfoField field, const QString& current)
{
    QString& saved = m_saved[int(field)];
    if (current == saved)
        return Outcome::Unchanged;
    ++m_editCount;
    // For example, opened with a count of 1, two changed fields give Counted then LimitReached.
    // Because saved is left alone, leaving that field again with the same text counts again and
    // stays clamped at Limit.
    if (m_editCount >= Limit) {
        m_editCount = Limit;
        return Outcome::LimitReached;
    }
    saved = current;
    return Outcome::Counted;
}

bool SsnTaken(const RunState& state, const QString& typed, Status* error)
{
    // Only a new client (not editing) is checked, and only after a pretest has been given.
    if (state.EditingClient || state.PretestCount <= 0)
        return false;
    const int slot = state.ClientCount + 1;
    // The bound is tested before Clients is indexed; the slot a new client would take must be
    // marked pretest ("1").
    if (slot > RunState::MaxClients || state.Clients[slot].TAdmin != QLatin1String("1"))
        return false;
    return state.ClientDB.containsTrimmedSsn(typed.trimmed(), error);
}

namespace {

// For example, " 2" with a count of 3 gives 2, while "7", blank or non-numeric text gives -1.
int storedPosition(const QString& digit, int count)
{
    bool ok = false;
    const int value = digit.trimmed().toInt(&ok);
    return ok && value >= 0 && value < count ? value : -1;
}

// A list's code as stored: its position, or, for a list left without one
// (only a locked list can be), the code the record already holds.
QString codeOf(int position, const QString& stored)
{
    return position >= 0 ? QString::number(position) : stored.trimmed();
}

// Stored fields are trimmed before comparing. A list with no position compares its stored code
// with itself, so it never counts as a difference.
bool differs(const ClientRecord& record, const ClientInfoValues& values)
{
    return record.Name.trimmed() != values.name || record.SSN.trimmed() != values.ssn ||
           record.Age.trimmed() != values.age || record.Education.trimmed() != values.education ||
           record.Gender.trimmed() != codeOf(values.gender, record.Gender) ||
           record.Race.trimmed() != codeOf(values.race, record.Race) ||
           record.MaritalStatus.trimmed() != codeOf(values.marital, record.MaritalStatus);
}

void fill(ClientRecord& record, const ClientInfoValues& values, const RunState& state)
{
    record.Name = values.name;
    record.SSN = values.ssn;
    record.Age = values.age;
    record.Gender = codeOf(values.gender, record.Gender);
    record.Race = codeOf(values.race, record.Race);
    record.MaritalStatus = codeOf(values.marital, record.MaritalStatus);
    record.Education = values.education;
    // On a pretest disk TAdmin is forced to "1" even for an edited record.
    if (state.DiskType.trimmed() == QLatin1String("pretest"))
        record.TAdmin = "1";
}

} // namespace

ClientInfoValues ValuesOf(const ClientRecord& record)
{
    using namespace ClientInfoRules;
    ClientInfoValues values;
    values.name = record.Name.trimmed();
    values.ssn = record.SSN.trimmed();
    values.age = record.Age.trimmed();
    // A stored code outside the list becomes -1; fill then keeps that stored code unchanged
    // through codeOf.
    values.gender = storedPosition(record.Gender, int(ListItems(InfoField::Gender).size()));
    values.race = storedPosition(record.Race, int(ListItems(InfoField::Race).size()));
    values.marital =
        storedPosition(record.MaritalStatus, int(ListItems(InfoField::Marital).size()));
    values.education = record.Education.trimmed();
    return values;
}

Status AcceptClientInfo(RunState& state, const ClientInfoValues& values, int editCount,
                        int storedEditCount, bool* stored)
{
    if (stored)
        *stored = false;
    const bool editing = state.EditingClient;
    if (!editing) {
        // A new client needs a free slot; CurrentClient becomes the next slot after ClientCount.
        if (state.ClientCount >= RunState::MaxClients)
            return Status::error(ErrorNumber::SubscriptOutOfRange);
        state.CurrentClient = state.ClientCount + 1;
    }
    ClientRecord& record = state.Clients[state.CurrentClient];
    const bool changed = !editing || differs(record, values);
    // Set before the early return, so an unchanged or locked record is still confirmed.
    state.EntryConfirmed = true;
    // The lock uses the count stored when the screen opened, not editCount, and does not apply
    // while ClientCount is 0.
    const bool locked = editing && storedEditCount >= EditTracker::Limit && state.ClientCount != 0;
    if (!changed || locked)
        return Status::success();

    // This copy serves both as the audit's earlier state and as the rollback if the audit or save
    // fails.
    const ClientRecord before = record;
    if (!editing) {
        // A new record starts with every answer "0", no deletion and no edits; on a posttest disk
        // TAdmin is "2", otherwise "1".
        record.Answers = QString(ClientRecord::AnswerCount, QLatin1Char('0'));
        record.NameDeleted = "0";
        record.EditCount = "0";
        const QDate today =
            state.services.clock ? state.services.clock->today() : QDate::currentDate();
        record.TodayDate = today.toString(QStringLiteral("MM/dd/yyyy"));
        record.TAdmin = state.DiskType.trimmed() == QLatin1String("posttest") ? "2" : "1";
    }
    fill(record, values, state);
    if (editing) {
        // qBound keeps the stored edit count a single digit.
        record.EditCount = QString::number(qBound(0, editCount, 9));
        // The fields that changed, never their values.
        QStringList fields;
        const auto note = [&fields](bool differ, const char* field) {
            if (differ)
                fields << QLatin1String(field);
        };
        note(record.Name != before.Name, "name");
        note(record.SSN != before.SSN, "ID number");
        note(record.Age != before.Age, "age");
        note(record.Gender != before.Gender, "gender");
        note(record.Race != before.Race, "race");
        note(record.MaritalStatus != before.MaritalStatus, "marital status");
        note(record.Education != before.Education, "education");
        // The audit is written before the save; if the audit fails, the save is skipped.
        Status status = AuditRecord(state, AuditAbout(state, QStringLiteral("client edited"),
                                                      fields.join(QLatin1String(", ")), before,
                                                      state.CurrentClient));
        if (status)
            status = SaveClient(state, state.CurrentClient);
        if (!status) {
            // Rollback restores the in-memory record and clears confirmation, so the caller sees
            // the state as it was before the call.
            record = before;
            state.EntryConfirmed = false;
            return status;
        }
    }
    // A new client also reports true here, although its record so far exists only in memory.
    if (stored)
        *stored = true;
    return Status::success();
}
