#pragma once

#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "clients/ClientStore.h"
#include "core/Clock.h"
#include "core/RunState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

// A program folder in a temporary directory with the shipped scoring and
// report texts, its client database open, and one data disk of the given
// kind loaded as the program loads it.
struct ReportFixture
{
    ReportFixture(const QByteArray& kind, const QList<ClientRecord>& records)
    {
        CopyTexts(folder.path());
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                    folder.file(QStringLiteral("CVNClnt.mdb")));
        state = std::make_unique<RunState>(folder.path(), Services{&prompter, &clock});
        state->ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb")));
        LoadCodeTables(*state);
        state->SectionBounds = {0, 79, 105, 134, 148};
        state->SectionOptions = {0, 5, 5, 4, 4};
        disk = folder.makeDisk(QStringLiteral("disk"), kind, records);
        bool valid = false;
        const Status status = ValidateDataDisk(*state, disk, &valid);
        loaded = status.ok() && valid;
    }

    static void CopyTexts(const QString& to)
    {
        const QDir shipped(QStringLiteral(CORVANE_PROGRAM_DIR));
        for (const QString& name : shipped.entryList({QStringLiteral("*.TXT")}, QDir::Files))
            QFile::copy(shipped.filePath(name), to + QLatin1Char('/') + name);
    }

    QString file(const QString& name) const { return folder.file(name); }

    TestFolder folder;
    ScriptedPrompter prompter;
    Clock clock;
    std::unique_ptr<RunState> state;
    QString disk;
    bool loaded = false;
};

// A client whose answers are drawn from seed: every item answered within
// its section's options, so each report has every section.
inline ClientRecord SampleClient(const QString& name, const QString& ssn, const QString& tadmin,
                                 unsigned seed)
{
    ClientRecord record = TestFolder::sampleRecord(name, ssn, tadmin);
    QString answers;
    unsigned x = seed * 2654435761u + 12345u;
    for (int i = 1; i <= ClientRecord::AnswerCount; ++i) {
        x = x * 1103515245u + 12345u;
        const int options = i <= 105 ? 5 : 4;
        answers += QChar(u'1' + int((x >> 16) % unsigned(options)));
    }
    record.Answers = answers;
    return record;
}

// Pages in a PDF file, by its page objects.
inline int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}
