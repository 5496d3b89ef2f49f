#pragma once

#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "TestFolder.h"
#include "app/DriveSelect.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"
#include "scoring/ScoringTables.h"

#include <QFile>

// A program folder with the shipped scoring tables, an open client database
// holding pretestRows, and a data disk of the given kind holding clients,
// in use as the run's data disk.
struct ClientFixture
{
    explicit ClientFixture(const QList<ClientRecord>& clients = {},
                           const QList<ClientRecord>& pretestRows = {},
                           const QByteArray& diskKind = "pretest")
        : clock(QDate(2026, 12, 1)), state(folder.path(), Services{&prompter, &clock})
    {
        disk = folder.makeDisk(QStringLiteral("disk"), diskKind, clients);
        QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")),
                    folder.file(QStringLiteral("CVNClnt.mdb")));
        state.ClientDB.open(folder.file(QStringLiteral("CVNClnt.mdb")));
        for (const ClientRecord& row : pretestRows)
            state.ClientDB.insert(row);
        state.PretestCount = int(pretestRows.size());
        LoadCodeTables(state);
        LoadScoringTables(QStringLiteral(CORVANE_PROGRAM_DIR), &state.Tables);
        bool valid = false;
        ValidateDataDisk(state, disk, &valid);
    }

    QString clientFile() const
    {
        return disk + (state.DiskType.trimmed() == QLatin1String("posttest")
                           ? QStringLiteral("/CVNPOST.DAT")
                           : QStringLiteral("/CVNPRE.DAT"));
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    FixedClock clock;
    RunState state;
    QString disk;
};
