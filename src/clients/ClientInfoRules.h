#pragma once

#include "core/FileErrors.h"

#include <QString>

#include <array>

struct ClientRecord;
struct RunState;

// The seven fields of the client information screen, in their tab order.
enum class InfoField { Name, SSN, Age, Gender, Race, Marital, Education };
constexpr int InfoFieldCount = 7;

// The rules of the client information fields, without a display. Texts are
// the fields' texts; list positions are the stored codes (0 = "N/A", -1 =
// no position).
namespace ClientInfoRules {

// The value of the number a text starts with (leading blanks skipped, an
// optional sign, then digits); 0 when there is none.
int LeadingNumber(const QString& text);

// The result of a field's rule: whether the value passes, and the text the
// field shows afterwards (an "n" made "N", a refused age cleared).
struct Check
{
    bool ok = true;
    QString text;
};

// Enter or Tab in a text field. Name and ID number: refused when empty.
// Age: trimmed, "N" accepted, otherwise 11 to 99 or cleared and refused.
// Education: trimmed, "N" accepted, otherwise 0 to 99 (empty passes) or
// cleared and refused.
Check OnEnter(InfoField field, const QString& text);
// Leaving a text field by any way. An age below 10 or of 100 and more, and
// an education outside 0 to 99, are refused with the text kept.
Check OnLeave(InfoField field, const QString& text);

// Whether a key typed into the education field is taken: digits and "N".
bool EducationKeyAccepted(QChar key);
// Whether a key typed into a list is taken: its code digits and "N", or a
// second letter that completes one of its two-letter codes beginning with
// such a key ("NA" in the ethnicity list). resultingText is the list's text
// as the key would leave it.
bool ListKeyAccepted(InfoField list, QChar key, const QString& resultingText);
// The list position that a list's text names: a whole item, a code digit,
// or the list's one- or two-letter code; -1 when it names none.
int MatchListText(InfoField list, const QString& text);
// The items of a list, position 0 first.
QStringList ListItems(InfoField list);

// Whether every character of a text can be stored in the client file.
bool Storable(const QString& text);

} // namespace ClientInfoRules

// The values on the screen: texts of the text fields, positions of the lists.
struct ClientInfoValues
{
    QString name;
    QString ssn;
    QString age;
    int gender = -1;
    int race = -1;
    int marital = -1;
    QString education;

    // A field's value as the edit count compares it: the text, or the list
    // position as a decimal number.
    QString value(InfoField field) const;
};

// Counts the changes made to an existing client's information. A field's
// value counts as a change when it differs from the value last counted for
// it; after the third change the information is locked.
class EditTracker
{
public:
    static constexpr int Limit = 3;

    EditTracker() = default;
    EditTracker(int editCount, const ClientInfoValues& saved);

    enum class Outcome { Unchanged, Counted, LimitReached };
    // A field was left showing current. LimitReached when the count has
    // reached the limit with this change (the value is then not taken as
    // counted, so leaving the field again counts again).
    Outcome fieldLeft(InfoField field, const QString& current);
    int editCount() const { return m_editCount; }

private:
    int m_editCount = 0;
    std::array<QString, InfoFieldCount> m_saved;
};

// Whether a new pretest client's ID number is already in "ClientTable":
// a stored ID without surrounding blanks equal to the typed one, also
// without them (letter case counts). Only a new pretest, with rows in the
// table, is checked.
bool SsnTaken(const RunState& state, const QString& typed, Status* error = nullptr);

// "Information OK" once every field is present: for a new client the slot
// ClientCount + 1 becomes current and its record is initialised (148 "0"
// answers, today's date, TAdmin by the disk) and filled; it is saved later
// by the administration. In edit mode a changed record is filled, given
// editCount and saved with SaveClient, unless it was locked (storedEditCount
// 3 or more) when the screen opened. Sets EntryConfirmed. *stored tells
// whether the record was changed. A failed save is returned with the
// in-memory record as it was and EntryConfirmed False.
Status AcceptClientInfo(RunState& state, const ClientInfoValues& values, int editCount,
                        int storedEditCount, bool* stored = nullptr);

// The values a record shows on the screen.
ClientInfoValues ValuesOf(const ClientRecord& record);
