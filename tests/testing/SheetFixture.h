/*
 * Sets up a pretest disk, the "ClientTable" rows and a RunState that all agree on the same two
 * stored clients, plus a third record held only in memory, so a test can save it and then compare
 * the client file, the table and the pair file. The members are declared in the order folder,
 * prompter, state, so the folder and the prompter exist before state is built from them.
 */
#pragma once

#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "clients/ClientFiles.h"
#include "core/RunState.h"

#include <QFile>

// A pretest disk holding two clients, both also rows of "ClientTable", and
// a third record being entered in slot 3.
struct DiskFixture
{
    DiskFixture() : state(folder.path(), Services{&prompter, nullptr})
    {
        state.ItemDBPath = QStringLiteral(CORVANE_PROGRAM_DIR "/CORVANE32.MDB");
        state.SectionBounds = {0, 79, 105, 134, 148};
        state.SectionOptions = {0, 5, 5, 4, 4};
        const QList<ClientRecord> records{
            TestFolder::sampleRecord(QStringLiteral("ONE"), QStringLiteral("111")),
            TestFolder::sampleRecord(QStringLiteral("TWO"), QStringLiteral("222"))};
        disk = folder.makeDisk(QStringLiteral("disk"), "pretest", records);
        // The table starts from a copy of the program folder's empty database, so the inserts
        // never touch OrgCVNClnt.mdb.
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                    folder.file(QStringLiteral("CVNClnt.mdb")));
        state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb")));
        for (const ClientRecord& record : records)
            state.ClientDB.insert(record);
        // The data folder and the data path both point at the disk. The pair file CVN.DAT is named
        // here but not created.
        state.DataPath = state.DataFolder = disk;
        state.ClientFile = disk + QStringLiteral("/CVNPRE.DAT");
        state.PairFile = disk + QStringLiteral("/CVN.DAT");
        state.Clients[1] = records[0];
        state.Clients[2] = records[1];
        state.ClientCount = 2;
        state.Clients[3] = TestFolder::sampleRecord(QStringLiteral("NEW"), QStringLiteral("333"));
        // The new record's answers are all '0', which sets them apart from the pair record's first
        // answers, which are all '4'.
        state.Clients[3].Answers = QString(148, QLatin1Char('0'));
        state.PairRec.Name = QStringLiteral("NEW");
        state.PairRec.FirstAnswers = QString(148, QLatin1Char('4'));
    }

    QVector<ClientRecord> fileRecords() const
    {
        ClientFiles::ClientFileContent content;
        ClientFiles::ReadClientFile(state.ClientFile, &content);
        return content.records;
    }
    QVector<ClientRecord> tableRows() const
    {
        QVector<ClientRecord> rows;
        state.ClientDB.readAll(&rows);
        return rows;
    }
    QByteArray pairFile() const { return TestFolder::readFile(state.PairFile); }

    TestFolder folder;
    ScriptedPrompter prompter;
    RunState state;
    QString disk;
};
