#pragma once

// Folder core: the foundation every subsystem uses (the run-wide state, the
// error numbers and their mapping, the code page, data locations and the
// settings file, the prompter, clock and modal-runner interfaces). Nothing
// in core includes a subsystem folder, with one exception: this header.
// RunState gathers the state of every subsystem in one object (client
// records and the client database, the scoring tables and arrays), so it is
// the one place that knows them all; splitting it would scatter what the
// screens receive as a whole without removing a single dependency.

#include "Settings.h"
#include "clients/AuditTrail.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientRecord.h"
#include "scoring/ProfileChart.h"
#include "scoring/ReportClientFields.h"
#include "scoring/ReportTextFiles.h"
#include "scoring/ScoringTables.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <array>

class Prompter;
class Clock;
class AudioPlayer;

// The services that core procedures and screens may not reach directly.
struct Services
{
    Prompter* prompter = nullptr;
    Clock* clock = nullptr;
    AudioPlayer* audio = nullptr; // none: the on-screen test runs silently
};

// Everything that lives for the whole run, owned by main() and handed to
// whoever needs it. Names follow the design's.
struct RunState
{
    static constexpr int MaxClients = 51;

    // siteFolder, where the program writes, is the program folder unless
    // given (see Folders).
    explicit RunState(const QString& programFolder, Services services = {},
                      const QString& siteFolder = {});

    const QString programFolder; // what the program reads: item bank, tables, voice
    const QString siteFolder;    // what it writes: settings, client database, reports
    Services services;
    Settings settings;

    // Paths: the client database and sound folders, the item bank, the data disk.
    QString NetPath;
    QString SndPath;
    QString ItemDBPath;
    QString ClientDBPath;
    QString DataPath;   // the location as chosen ("a:", a folder)
    QString DataFolder; // the folder it stands for; null when it names none
    QString DataVolume; // root of the volume DataFolder was accepted on
    QString DiskType;   // first line of the type file as read
    QString TypeFile;
    QString ClientFile;
    QString PairFile;

    // The data disk's clients: slots 1..ClientCount (slot 0 is "no client").
    std::array<ClientRecord, MaxClients + 1> Clients;
    int ClientCount = 0;
    int CurrentClient = 0;
    // Rows of "ClientTable" (index 0 unused); slot 1 is the pretest linked
    // to a posttest. Grows with the table.
    QVector<ClientRecord> PretestClients{ClientRecord()};
    PairRecord PairRec;

    ClientDatabase ClientDB;
    int PretestCount = 0;
    // Who did what to which client's data: a table of the client database.
    AuditTrail Trail{ClientDB, siteFolder};
    // Start and end entries that could not be written when they happened;
    // the next entry that can be written takes them along.
    QVector<AuditEvent> AuditPending;

    QStringList GenderNames;
    QStringList RaceNames;
    QStringList MaritalNames;

    std::array<int, 5> SectionBounds{0, 0, 0, 0, 0};
    std::array<int, 5> SectionOptions{0, 0, 0, 0, 0};

    bool EntryConfirmed = false;
    bool EditingClient = false;
    bool NameDeletedFlag = false;
    bool SelectPretestOnly = false;
    bool PretestChosen = false;
    QString SelectedSSN;
    bool PrintDOSFlag = false;
    // Whether the user was told, this run, that a client file other users
    // could read was made its owner's: once is enough.
    bool ToldOfTightenedFiles = false;

    // Scoring: the tables of the last load, and the arrays of the last
    // scoring run. Administration index t: 1 pretest, 2 posttest; scale
    // index s: 1..7; item index i: 1..148.
    ScoringTables Tables;
    ReportTextFiles ReportTexts;
    std::array<std::array<int, 149>, 3> AdminAnswers{}; // [t][i]
    std::array<std::array<int, 3>, 8> RawScore{};       // [s][t]
    std::array<std::array<int, 3>, 8> Percentile{};     // [s][t]
    std::array<int, 149> ItemScore{};                   // [i]
    std::array<int, 8> OmittedCount{};                  // [s]
    // OmittedCount as each administration left it: a comparison scores the
    // pretest first, and its profile chart still needs the pretest's.
    std::array<std::array<int, 3>, 8> AdminOmittedCount{}; // [s][t]
    std::array<int, 8> EndorsedCount{};                    // [s]
    int PretestTruthRaw = 0;
    // The client as the reports print it, and its slot as the test number;
    // both filled by LoadClientForScoring.
    ReportClientFields ReportFields;
    int TestNumber = 0;
    // The comparison report's recency points [m][t], m = 1 Alcohol, 2 Drugs,
    // 3 Dangerousness.
    std::array<std::array<int, 3>, 4> RecencyPoints{};
    // The profile charts that go with the report files written in this run
    // (REPORT.PRN, the batch copies), by the file's path. No file format
    // carries a chart, so it stays here beside its file until the file is
    // printed or removed.
    QHash<QString, ProfileChart> ReportCharts;
    // The posttest disks last ticked for the program outcomes, offered
    // ticked again the next time in this run.
    QStringList OutcomeDisks;

    // Path of name ("\CVNClnt.mdb") in the program folder.
    QString programFile(const QString& name) const;
    // Path of name ("\REPORT.PRN") in the site folder.
    QString siteFile(const QString& name) const;
};
