/*
 * Converts client and pair records to and from their stored bytes: writing joins the fixed-width
 * fields in one order with no separators and encodes them as Windows-1252, and reading decodes the
 * bytes and takes each field's width in turn from the front.
 */
#include "ClientRecord.h"

#include "core/TextCodec.h"

namespace {

// The fold appends the fields in the order they are passed, so that argument order is the byte
// order on disk.
template <typename... Fields> QString joinFields(const Fields&... fields)
{
    QString text;
    (text.append(fields.str()), ...);
    return text;
}

class FieldReader
{
public:
    explicit FieldReader(QString text) : m_text(std::move(text)) {}

    template <int Width> void operator()(FixedText<Width>& field)
    {
        field = m_text.mid(m_pos, Width);
        // Each read moves on by the field's full width, so Name takes characters 0 to 24 and SSN
        // 25 to 35. The reads must follow the order toBytes writes.
        m_pos += Width;
    }

private:
    QString m_text;
    int m_pos = 0;
};

} // namespace

QByteArray ClientRecord::toBytes() const
{
    return Cp1252::encode(joinFields(Name, SSN, Age, Gender, Race, MaritalStatus, Education,
                                     TodayDate, TAdmin, Answers, EditCount, NameDeleted,
                                     StoredScore));
}

ClientRecord ClientRecord::fromBytes(const QByteArray& bytes)
{
    ClientRecord record;
    // Bytes past the first Size are ignored.
    FieldReader read(Cp1252::decode(bytes.left(Size)));
    read(record.Name);
    read(record.SSN);
    read(record.Age);
    read(record.Gender);
    read(record.Race);
    read(record.MaritalStatus);
    read(record.Education);
    read(record.TodayDate);
    read(record.TAdmin);
    read(record.Answers);
    read(record.EditCount);
    read(record.NameDeleted);
    read(record.StoredScore);
    return record;
}

QByteArray PairRecord::toBytes() const
{
    return Cp1252::encode(joinFields(Name, SSN, Age, Gender, Race, MaritalStatus, Education,
                                     TodayDate, FirstAnswers, SecondAnswers));
}
