#pragma once

#include "FixtureClients.h"
#include "ReportFixture.h"
#include "clients/ClientDatabase.h"

// A programme for the outcome tests: three posttest disks, the pretests of
// their clients in the client database of a program folder, and a
// CVNREL.TXT of round values, so that every reliable change index is a raw
// change divided by a whole number and can be worked out by hand.
//
//   intake-a  1 ASHFORD, LEE   pretest 401-00-0001
//             2 BRANDT, KAI    pretest 401-00-0002 (a later row holds the ID too)
//             3 CHO, MINA      no pretest: left out
//   intake-b  1 DIAZ, "RAY"    pretest 401-00-0003 (a comma and quotes for the CSV)
//             2 EKWUEME, ADA   posttest with an invalid profile (Truthfulness 95)
//   intake-c  1 FORD, SAM<ESC> pretest 401-00-0005 (a control character in the name)
//             2 GRANT, JO      pretest 401-00-0006, sex and race corrected since
//
// The pretests are another client's answers than the posttests' (seeds), so
// the scales move both ways.
namespace OutcomeFixture {

// Standard errors of the difference, SD x sqrt(2 x (1 - r)): 2, 5, 5, 4,
// 5, 10, 20 for scales 1..7 and 1 for each recency measure.
inline const QByteArray kRoundTable = "Round values for working the tests out by hand\n"
                                      "2, 0.5\n10, .875\n10, 0.875\n4, 0.5\n5, 0.5\n10, 0.5\n"
                                      "20, 0.5\n"
                                      "Recency measures\n1, 0.5\n1, 0.5\n1, 0.5\n";

inline ClientRecord Client(const char* name, const char* id, const char* gender, const char* race,
                           const char* tadmin, unsigned seed)
{
    ClientRecord record = SampleClient(QString::fromLatin1(name), QString::fromLatin1(id),
                                       QString::fromLatin1(tadmin), seed);
    record.Gender = QString::fromLatin1(gender);
    record.Race = QString::fromLatin1(race);
    return record;
}

inline QVector<ClientRecord> Pretests()
{
    QVector<ClientRecord> rows{Client("OTHER, PRE", "401-00-0099", "1", "1", "1", 99),
                             Client("ASHFORD, LEE", "401-00-0001", "1", "1", "1", 11),
                             Client("BRANDT, KAI", "401-00-0002", "2", "2", "1", 12),
                             Client("DIAZ, RAY", "401-00-0003", "1", "3", "1", 13),
                             Client("EKWUEME, ADA", "401-00-0004", "2", "2", "1", 14),
                             Client("FORD, SAM", "401-00-0005", "1", "2", "1", 15),
                             Client("GRANT, JO", "401-00-0006", "1", "1", "1", 16),
                             // Linked to no one: the first row with the ID is.
                             Client("BRANDT, KAI", "401-00-0002", "2", "2", "1", 42)};
    return rows;
}

inline QList<ClientRecord> Disk(int n)
{
    switch (n) {
    case 1:
        return {Client("ASHFORD, LEE", "401-00-0001", "1", "1", "2", 21),
                Client("BRANDT, KAI", "401-00-0002", "2", "2", "2", 22),
                Client("CHO, MINA", "401-00-0007", "2", "1", "2", 27)};
    case 2: {
        ClientRecord invalid = Client("EKWUEME, ADA", "401-00-0004", "2", "2", "2", 24);
        invalid.Answers = QString::fromLatin1(kInvalidProfile.answers);
        return {Client("DIAZ, \"RAY\"", "401-00-0003", "1", "3", "2", 23), invalid};
    }
    default:
        return {Client("FORD, SAM\x1b[2J", "401-00-0005", "1", "2", "2", 25),
                Client("GRANT, JO", "401-00-0006", "2", "3", "2", 26)};
    }
}

inline const QStringList kDisks{QStringLiteral("intake-a"), QStringLiteral("intake-b"),
                                QStringLiteral("intake-c")};

// Lays the programme out in folder: the shipped texts with the round
// CVNREL.TXT, the client database with the pretests, the three disks.
inline bool Populate(TestFolder& folder)
{
    ReportFixture::CopyTexts(folder.path());
    TestFolder::writeFile(folder.file(QStringLiteral("CVNREL.TXT")), kRoundTable);
    const QString database = folder.file(QStringLiteral("CVNClnt.mdb"));
    if (!QFile::copy(folder.file(QStringLiteral("OrgCVNClnt.mdb")), database))
        return false;
    ClientDatabase db;
    if (!db.open(database) || !db.insertAll(Pretests()))
        return false;
    db.close();
    for (int n = 1; n <= 3; ++n)
        folder.makeDisk(kDisks[n - 1], "posttest", Disk(n));
    return true;
}

} // namespace OutcomeFixture
