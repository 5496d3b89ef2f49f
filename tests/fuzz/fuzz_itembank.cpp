// Feeds arbitrary bytes to the item bank as its English question table:
// one line a row, tab-separated fields (ID, question, question sound, five
// answers, five answer sounds). The table is written into an item bank
// file, read back, checked, and given as a test from start to end with the
// first answer to every item. A damaged or hand-edited item bank gives the
// check's problems or an error naming the table, never a crash.

#include "FuzzFolder.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "testing/ItemBank.h"
#include "testing/ItemBankCheck.h"
#include "testing/Presentation.h"

#include <QFile>
#include <QSqlDatabase>

#include <cstdint>

namespace {

// Answers every message as its most careful button does: Cancel where
// there is one, so that a failed save ends the test.
class CancellingPrompter : public Prompter
{
public:
    using Prompter::ask;
    Answer ask(const Message& message) override
    {
        return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    void beep() override {}
};

QVector<Question> rowsOf(const QByteArray& bytes)
{
    QVector<Question> rows;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        Question q;
        q.ID = f.value(0).toInt();
        q.TestQuestion = QString::fromUtf8(f.value(1));
        q.QuestionAudio = QString::fromUtf8(f.value(2));
        for (int k = 1; k <= 5; ++k) {
            if (f.size() > 2 + k)
                q.Answers[k] = QString::fromUtf8(f.value(2 + k));
            if (f.size() > 7 + k)
                q.ChoiceAudio[k] = QString::fromUtf8(f.value(7 + k));
        }
        rows << q;
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVector<Question> rows =
        rowsOf(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const QString bank = FuzzFolder() + QStringLiteral("/CORVANE32.MDB");
    QFile::remove(bank);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fuzz-bank");
        db.setDatabaseName(bank);
        FUZZ_CHECK(db.open());
        QString error;
        // A table the writer refuses is no item bank to read.
        const bool written = WriteQuestionTable(db, QStringLiteral("English"), rows, &error);
        db.close();
        if (!written) {
            QSqlDatabase::removeDatabase("fuzz-bank");
            return 0;
        }
    }
    QSqlDatabase::removeDatabase("fuzz-bank");

    static CancellingPrompter prompter;
    RunState state(FuzzFolder(), Services{&prompter});
    state.SectionBounds = {0, 79, 105, 134, 148};
    state.SectionOptions = {0, 5, 5, 4, 4};
    state.ItemDBPath = bank;
    state.ClientFile = FuzzFolder() + QStringLiteral("/CVNPRE.DAT");
    state.DiskType = QStringLiteral("pretest");
    state.CurrentClient = 1;

    {
        ItemBank itemBank;
        FUZZ_CHECK(itemBank.open(bank));
        QVector<Question> read;
        if (itemBank.readQuestions(QStringLiteral("English"), &read)) {
            FUZZ_CHECK(read.size() == rows.size());
            CheckQuestionTable(read, read, state.SectionBounds, state.SectionOptions);
        }
    }

    Presentation test(state, nullptr, QStringLiteral("English"));
    if (!test.load())
        return 0;
    test.start();
    for (int step = 0; step < 2000 && !test.finished(); ++step) {
        if (test.instructionsShowing()) {
            test.key(Presentation::Key::Enter);
            continue;
        }
        test.key(Presentation::Key::Down);
        test.key(Presentation::Key::Enter);
    }
    FUZZ_CHECK(test.finished());
    return 0;
}
