// Feeds arbitrary bytes to the scoring table loader as CVNRPT.TXT and
// CVNB.TXT: the input is split at its first NUL byte (report texts before
// it, tables after it); without one, the whole input is CVNB.TXT beside a
// valid CVNRPT.TXT, so that the mutations reach the tables. Whatever a hand
// edit leaves, the loader gives tables that keep their limits or an error
// that names the file, never a crash or a read past an array.

#include "FuzzFolder.h"
#include "scoring/ScoringTables.h"

#include <QFile>

#include <cstdint>

namespace {

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray validReportTexts()
{
    QByteArray text = "Truthfulness,Alcohol,Drugs,Distress,Resistance,Self-Esteem,Self-Control\n"
                      "LOW,MEDIUM,PROBLEM,MAXIMUM\n";
    for (int i = 1; i <= ScoringTables::SignificantCount + ScoringTables::StressorCount; ++i)
        text += "text " + QByteArray::number(i) + '\n';
    return text;
}

bool isItem(int item)
{
    return item >= 1 && item <= ScoringTables::ItemCount;
}

void checkList(const QVector<int>& items, int limit)
{
    FUZZ_CHECK(items.size() <= limit);
    for (const int item : items)
        FUZZ_CHECK(isItem(item));
}

void checkLoaded(const ScoringTables& t)
{
    for (int sex = 1; sex <= 2; ++sex) {
        for (int race = 1; race <= 3; ++race) {
            for (int s = 1; s <= 5; ++s) {
                const int count = t.NormCount[sex][race][s];
                FUZZ_CHECK(count >= 0 && count <= ScoringTables::MaxNormScores);
                FUZZ_CHECK(t.NormTable[sex][race][s].size() == count + 1);
            }
        }
    }
    for (int s = 1; s <= 5; ++s)
        checkList(t.ScaleItems[s], ScoringTables::MaxScaleItems);
    FUZZ_CHECK(t.ScaleItems[6].size() == 26 && t.ScaleItems[6].first() == 80);
    FUZZ_CHECK(t.ScaleItems[7].size() == 30 && t.ScaleItems[7].last() == 135);
    checkList(t.AlcoholRecencyItems, ScoringTables::MaxRecencyItems);
    checkList(t.DrugRecencyItems, ScoringTables::MaxRecencyItems);
    checkList(t.DangerRecencyItems, ScoringTables::MaxRecencyItems);
    for (int i = 1; i <= ScoringTables::SignificantCount; ++i)
        FUZZ_CHECK(isItem(t.SignificantItems[i]));
    for (int i = 1; i <= 37; ++i)
        FUZZ_CHECK(isItem(t.MinimumItems[i]));
    for (int n = 1; n <= ScoringTables::InterviewCount; ++n)
        FUZZ_CHECK(t.InterviewAnswers[n][0] == QLatin1String("No response given"));
}

void checkFailure(const Status& status, const ScoringTables& t)
{
    static const int kContentErrors[] = {ErrorNumber::InputPastEndOfFile, ErrorNumber::TypeMismatch,
                                         ErrorNumber::Overflow, ErrorNumber::SubscriptOutOfRange,
                                         ErrorNumber::InvalidFileFormat};
    bool known = false;
    for (const int number : kContentErrors)
        known = known || status.number == number;
    FUZZ_CHECK(known);
    FUZZ_CHECK(status.description == ErrorDescription(status.number));
    FUZZ_CHECK(status.detail.contains(QLatin1String("CVNRPT.TXT")) ||
               status.detail.contains(QLatin1String("CVNB.TXT")));
    FUZZ_CHECK(status.detail.contains(QLatin1String(", line ")));
    FUZZ_CHECK(status.detail.contains(QLatin1String(": expected ")));
    // A failed load leaves the tables of the last good one.
    FUZZ_CHECK(t.ScaleNames[1] == QLatin1String("earlier"));
    FUZZ_CHECK(t.ScaleItems[6].isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype separator = input.indexOf('\0');
    const QByteArray report = separator < 0 ? validReportTexts() : input.left(separator);
    const QByteArray tables = separator < 0 ? input : input.mid(separator + 1);
    writeAll(FuzzFolder() + QStringLiteral("/CVNRPT.TXT"), report);
    writeAll(FuzzFolder() + QStringLiteral("/CVNB.TXT"), tables);

    ScoringTables t;
    t.ScaleNames[1] = QStringLiteral("earlier");
    const Status status = LoadScoringTables(FuzzFolder(), &t);
    if (status.ok())
        checkLoaded(t);
    else
        checkFailure(status, t);
    return 0;
}
