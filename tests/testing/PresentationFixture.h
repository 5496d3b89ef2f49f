#pragma once

// A program folder for the on-screen test: a small item bank in English
// and Spanish whose items follow the section layout (items 3 and 50 are
// True/False, the rest have their section's answer count), a sound folder
// per language holding every recording but the question of item 7, an
// empty pretest data disk, the client database, and a new client in slot 1.

#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "clients/ClientDatabase.h"
#include "core/RunState.h"
#include "testing/AudioPlayer.h"
#include "testing/ItemBank.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>

// Records what the test plays; available() and the result of play() are
// set by the test.
class RecordingAudio : public AudioPlayer
{
public:
    bool available() override { return hasOutput; }
    Status play(const QString& path) override
    {
        played << QDir(soundRoot).relativeFilePath(path);
        return failure;
    }
    void stop() override { ++stops; }

    // The last recording started, relative to the sound root ("English/Q1.wav").
    QString last() const { return played.isEmpty() ? QString() : played.last(); }

    bool hasOutput = true;
    Status failure;
    QString soundRoot;
    QStringList played;
    int stops = 0;
};

inline int AnswerCountOfItem(int item)
{
    if (item == 3 || item == 50)
        return 2;
    return item <= 105 ? 5 : 4;
}

inline QVector<Question> FixtureQuestions(bool spanish)
{
    QVector<Question> rows;
    for (int i = 1; i <= 148; ++i) {
        Question q;
        q.ID = i;
        q.TestQuestion =
            (spanish ? QStringLiteral("Pregunta %1") : QStringLiteral("Question %1")).arg(i);
        q.QuestionAudio = QStringLiteral("Q%1  ").arg(i); // trailing blanks as the tables have them
        const int count = AnswerCountOfItem(i);
        for (int k = 1; k <= count; ++k) {
            q.Answers[k] = QStringLiteral("Answer %1.%2").arg(i).arg(k);
            q.ChoiceAudio[k] = QStringLiteral("A%1_%2").arg(i).arg(k);
        }
        if (count == 2) {
            q.Answers[1] = spanish ? QStringLiteral("Cierto") : QStringLiteral("True");
            q.Answers[2] = spanish ? QStringLiteral("Falso") : QStringLiteral("False");
            q.ChoiceAudio[1] = QStringLiteral("T");
            q.ChoiceAudio[2] = QStringLiteral("f ");
        }
        rows << q;
    }
    return rows;
}

class PresentationFixture
{
public:
    PresentationFixture()
    {
        const QString bank = folder.file(QStringLiteral("CORVANE32.MDB"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture-bank");
            db.setDatabaseName(bank);
            db.open();
            db.transaction();
            QString error;
            WriteQuestionTable(db, QStringLiteral("English"), FixtureQuestions(false), &error);
            WriteQuestionTable(db, QStringLiteral("Spanish"), FixtureQuestions(true), &error);
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase("fixture-bank");

        soundRoot = folder.file(QStringLiteral("CORVANE/sound"));
        for (const QString& language : {QStringLiteral("English"), QStringLiteral("Spanish")}) {
            const QString dir = soundRoot + QLatin1Char('/') + language;
            QDir().mkpath(dir);
            QStringList names{"True", "False"};
            for (int n = 0; n <= 4; ++n)
                names << QStringLiteral("Inst%1").arg(n);
            for (int i = 1; i <= 148; ++i) {
                if (i != 7)
                    names << QStringLiteral("Q%1").arg(i);
                for (int k = 1; k <= 5; ++k)
                    names << QStringLiteral("A%1_%2").arg(i).arg(k);
            }
            for (const QString& name : names)
                TestFolder::writeFile(dir + QLatin1Char('/') + name + QStringLiteral(".wav"),
                                      "RIFF");
        }
        audio.soundRoot = soundRoot;

        disk = folder.makeDisk(QStringLiteral("disk"), "pretest");
        state = std::make_unique<RunState>(folder.path(), Services{&prompter, nullptr, &audio});
        state->SectionBounds = {0, 79, 105, 134, 148};
        state->SectionOptions = {0, 5, 5, 4, 4};
        state->ItemDBPath = bank;
        state->SndPath = folder.path();
        state->DataPath = disk;
        state->DataFolder = disk;
        state->DiskType = QStringLiteral("pretest");
        state->ClientFile = disk + QStringLiteral("/CVNPRE.DAT");
        state->TypeFile = disk + QStringLiteral("/TID");
        const QString db = folder.file(QStringLiteral("CVNClnt.mdb"));
        ClientDatabase::CreateEmpty(db);
        state->ClientDB.open(db);
        newClient();
    }

    // A new client in slot ClientCount + 1, as client information entry
    // leaves it.
    void newClient(const QString& name = QStringLiteral("NEW CLIENT"),
                   const QString& ssn = QStringLiteral("123456789"))
    {
        const int slot = state->ClientCount + 1;
        ClientRecord record = TestFolder::sampleRecord(name, ssn);
        record.Answers = QString(148, QLatin1Char('0'));
        record.StoredScore = " 0";
        state->Clients[slot] = record;
        state->CurrentClient = slot;
    }

    QString journal() const { return disk + QStringLiteral("/CVNTEST.JNL"); }
    QByteArray clientFile() const { return TestFolder::readFile(state->ClientFile); }

    TestFolder folder;
    QString soundRoot;
    QString disk;
    ScriptedPrompter prompter;
    RecordingAudio audio;
    std::unique_ptr<RunState> state;
};

// The answer the scripted client gives to item i (1..count of the item),
// varied so that a shifted or lost answer shows in the answer string.
inline int ScriptedAnswer(int item)
{
    return (item * 7 + 3) % AnswerCountOfItem(item) + 1;
}

inline QString ScriptedAnswerString()
{
    QString answers;
    for (int i = 1; i <= 148; ++i)
        answers += QString::number(ScriptedAnswer(i));
    return answers;
}
