// Feeds arbitrary bytes to the reader of the test journal, which comes from
// a data disk that a crash, a pulled stick or another program may have left
// in any state.

#include "FuzzFolder.h"
#include "clients/TestJournal.h"

#include <QFile>

#include <cstdint>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = FuzzFolder() + QStringLiteral("/CVNTEST.JNL");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(input) == input.size());
    }

    JournalContent content;
    QString problem;
    const TestJournal::ReadResult result = TestJournal::Read(path, &content, &problem);
    FUZZ_CHECK(readAll(path) == input);
    FUZZ_CHECK(result != TestJournal::ReadResult::Missing);
    FUZZ_CHECK((result == TestJournal::ReadResult::Damaged) == !problem.isEmpty());
    if (result != TestJournal::ReadResult::Usable)
        return 0;

    // What was taken from the journal is whole: no gap before the next
    // item, codes in range, and written out again it reads back the same.
    const int next = content.nextItem();
    FUZZ_CHECK(next >= 1 && next <= 149);
    for (int i = 1; i <= 148; ++i) {
        FUZZ_CHECK(content.AnswerCodes[i] >= 0 && content.AnswerCodes[i] <= 5);
        FUZZ_CHECK((content.AnswerCodes[i] != 0) == (i < next));
    }
    FUZZ_CHECK(TestJournal::Begin(path, content).ok());
    JournalContent again;
    FUZZ_CHECK(TestJournal::Read(path, &again, &problem) == TestJournal::ReadResult::Usable);
    FUZZ_CHECK(again.clientFileName == content.clientFileName);
    FUZZ_CHECK(again.language == content.language);
    FUZZ_CHECK(again.record == content.record);
    FUZZ_CHECK(again.AnswerCodes == content.AnswerCodes);
    return 0;
}
