/*
 * Runs the item-bank build tool as a separate process on copies of the English and Spanish TSV
 * sources, and checks the bank it writes or the errors it reports. init copies the sources into a
 * fresh temporary folder before each test, so one row's edit never reaches the next. run passes
 * the output path, then the two sources. A good run is read back through ItemBank and compared
 * field by field with each source line. A broken source must make the tool exit with 1, name the
 * file, line and item, and leave no output.
 */
#include "testing/ItemBank.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Edit = std::function<QByteArray(QByteArray)>;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Replaces field `column` (0-based) of source line `line` (1-based).
Edit setField(int line, int column, const QByteArray& value)
{
    return [=](QByteArray text) {
        QList<QByteArray> lines = text.split('\n');
        QList<QByteArray> fields = lines[line - 1].split('\t');
        fields[column] = value;
        lines[line - 1] = fields.join('\t');
        return lines.join('\n');
    };
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestMakeItemBank : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesTheSourcesRowForRow();
    void refusesBrokenSource_data();
    void refusesBrokenSource();

private:
    int run(QString* errors = nullptr);
    QString source(const QString& language) const
    {
        return m_dir->filePath(language + QStringLiteral(".tsv"));
    }
    QString output() const { return m_dir->filePath(QStringLiteral("CORVANE32.MDB")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMakeItemBank::init()
{
    // A new QTemporaryDir replaces the old one, which deletes the previous folder and any bank
    // written there.
    m_dir = std::make_unique<QTemporaryDir>();
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Spanish")})
        writeAll(source(language),
                 readAll(QStringLiteral(CORVANE_ITEMBANK_SOURCES "/") + language + ".tsv"));
}

int TestMakeItemBank::run(QString* errors)
{
    QProcess tool;
    tool.start(QStringLiteral(CORVANE_MAKE_ITEMBANK),
               {output(), source(QStringLiteral("English")), source(QStringLiteral("Spanish"))});
    // A tool that runs longer than 60 seconds, or that crashes, gives -1, so only a normal exit
    // code is compared.
    if (!tool.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

void TestMakeItemBank::writesTheSourcesRowForRow()
{
    QString errors;
    QCOMPARE(run(&errors), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));

    ItemBank bank;
    QVERIFY(bank.open(output()).ok());
    QCOMPARE(bank.languages(), QStringList({"English", "Spanish"}));
    for (const QString& language : bank.languages()) {
        QVector<Question> rows;
        QVERIFY(bank.readQuestions(language, &rows).ok());
        const QStringList lines =
            QString::fromUtf8(readAll(source(language))).split('\n', Qt::SkipEmptyParts);
        // The header line is not a row.
        QCOMPARE(rows.size(), lines.size() - 1);
        for (int i = 0; i < rows.size(); ++i) {
            // There are 13 fields: ID, TestQuestion, QuestionAudio, ANSWER1 to ANSWER5 and
            // ChoiceAudio1 to ChoiceAudio5, so ANSWERk sits in field 2 + k.
            const QStringList f = lines[i + 1].split('\t');
            const Question& q = rows[i];
            QStringList read{QString::number(q.ID), q.TestQuestion, q.QuestionAudio};
            for (int k = 1; k <= 5; ++k)
                read << q.Answers[k];
            for (int k = 1; k <= 5; ++k)
                read << q.ChoiceAudio[k];
            QCOMPARE(read, f);
            // An empty field is a Null column, as the presentation expects
            // of an answer that is not offered.
            for (int k = 1; k <= 5; ++k)
                QCOMPARE(q.Answers[k].isNull(), f[2 + k].isEmpty());
        }
    }
}

void TestMakeItemBank::refusesBrokenSource_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("message");

    QTest::newRow("answer left out")
        << "English" << setField(13, 5, "")
        << "English.tsv:13: item 12: ANSWER3 is empty, but format 4 (five-point true/false) has 5 "
           "answers";
    // Field 7 is ANSWER5. The format is read from the English row, so the Spanish extra answer is
    // judged by it.
    QTest::newRow("translation with an extra answer")
        << "Spanish" << setField(140, 7, "Otra")
        << "Spanish.tsv:140: item 139: ANSWER5 \"Otra\" is filled, but format 2 (numbered choice) "
           "has only 4 answers";
    QTest::newRow("a column missing") << "Spanish" << Edit([](QByteArray text) {
        return text.replace("\tA_mild\tA_none\t", "\tA_mild\tA_none");
    }) << "Spanish.tsv:137: 12 columns, expected 13";
    QTest::newRow("rows swapped") << "English" << Edit([](QByteArray text) {
        QList<QByteArray> lines = text.split('\n');
        std::swap(lines[49], lines[50]);
        return lines.join('\n');
    }) << "English.tsv:50: item 50: ID 50 where item 49 belongs";
    // Field 6 is ANSWER4. Its sound name "A_never" already stands for "Nunca" at item 135.
    QTest::newRow("one sound for two texts")
        << "Spanish" << setField(141, 6, "Jamás")
        << "Spanish.tsv:141: item 140: ChoiceAudio4 \"A_never\" is the recording of \"Nunca\" "
           "(item 135, ChoiceAudio4) but here stands for \"Jamás\"";
    QTest::newRow("ID not a number")
        << "English" << setField(3, 0, "two") << "English.tsv:3: ID \"two\" is not a number";
    QTest::newRow("header renamed")
        << "English" << setField(1, 4, "Answer2")
        << "English.tsv:1: the header must name the columns ID TestQuestion";
    // A single byte that is no UTF-8 sequence makes the whole file unreadable.
    QTest::newRow("not UTF-8") << "Spanish"
                               << Edit([](QByteArray text) { return text.replace("Sí", "S\xed"); })
                               << "Spanish.tsv: not valid UTF-8";
}

void TestMakeItemBank::refusesBrokenSource()
{
    QFETCH(QString, language);
    QFETCH(Edit, edit);
    QFETCH(QString, message);

    writeAll(source(language), edit(readAll(source(language))));
    QString errors;
    QCOMPARE(run(&errors), 1);
    // filePath prefixes the folder, so each error names the full path of the source file.
    QVERIFY2(errors.contains(m_dir->filePath(message)), qPrintable(errors));
    // A refused source leaves no bank file behind.
    QVERIFY(!QFile::exists(output()));
}

QTEST_GUILESS_MAIN(TestMakeItemBank)
#include "test_makeitembank.moc"
