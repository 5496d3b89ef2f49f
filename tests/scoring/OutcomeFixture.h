#pragma once

#include "CsvText.h"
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
//             2 EKWUEME, ADA   pretest 401-00-0004 with an invalid profile (Truthfulness 95)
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

// A pretest with a Truthfulness percentile of 95 for a man of norm group 1,
// whose posttest is thus left out of the figures.
inline ClientRecord InvalidPretest()
{
    ClientRecord record = Client("EKWUEME, ADA", "401-00-0004", "1", "1", "1", 14);
    record.Answers = QString::fromLatin1(kInvalidProfile.answers);
    return record;
}

inline QVector<ClientRecord> Pretests()
{
    QVector<ClientRecord> rows{Client("OTHER, PRE", "401-00-0099", "1", "1", "1", 99),
                               Client("ASHFORD, LEE", "401-00-0001", "1", "1", "1", 11),
                               Client("BRANDT, KAI", "401-00-0002", "2", "2", "1", 12),
                               Client("DIAZ, RAY", "401-00-0003", "1", "3", "1", 13),
                               InvalidPretest(),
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
    case 2:
        return {Client("DIAZ, \"RAY\"", "401-00-0003", "1", "3", "2", 23),
                Client("EKWUEME, ADA", "401-00-0004", "1", "1", "2", 24)};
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

// The pairs of the fixture, scale by scale, worked out apart from the
// program: the raw scores and percentiles are the comparison report's (a
// test holds the two together); RC = change / (SD x sqrt(2(1 - r))) with
// the round table's 5, 5, 4, 5, 10, 20 for scales 2..7, its sign turned for
// scales 2..5 (a fall is an improvement there), and |RC| >= 1.96 reliable.
// Truthfulness is a validity scale and has no RC (0 here). Pair 2.2 has an
// invalid pretest: its RCs are worked out, but it is in no figure.
struct HandScale
{
    const char* client; // disk.client
    int scale;
    int preRaw, postRaw, prePercentile, postPercentile;
    double rc;
    int classification;
};

// clang-format off
inline const HandScale kHandScales[] = {
    {"1.1", 1, 15, 14, 55, 50, 0.00, 0},
    {"1.1", 2, 16, 36, 37, 91, -4.00, -1},
    {"1.1", 3, 21, 31, 53, 78, -2.00, -1},
    {"1.1", 4, 30, 20, 84, 57, 2.50, 1},
    {"1.1", 5, 28, 29, 73, 76, -0.20, 0},
    {"1.1", 6, -22, -30, 99, 99, -0.80, 0},
    {"1.1", 7, 71, 105, 48, 18, 1.70, 0},
    {"1.2", 1, 18, 19, 69, 73, 0.00, 0},
    {"1.2", 2, 35, 29, 91, 80, 1.20, 0},
    {"1.2", 3, 20, 33, 57, 84, -2.60, -1},
    {"1.2", 4, 39, 22, 93, 53, 4.25, 1},
    {"1.2", 5, 28, 19, 76, 50, 1.80, 0},
    {"1.2", 6, -23, -18, 99, 99, 0.50, 0},
    {"1.2", 7, 57, 39, 61, 87, -0.90, 0},
    {"2.1", 1, 11, 12, 31, 35, 0.00, 0},
    {"2.1", 2, 23, 39, 73, 91, -3.20, -1},
    {"2.1", 3, 30, 24, 78, 64, 1.20, 0},
    {"2.1", 4, 21, 27, 57, 75, -1.50, 0},
    {"2.1", 5, 14, 31, 32, 80, -3.40, -1},
    {"2.1", 6, -25, -29, 99, 99, -0.40, 0},
    {"2.1", 7, 44, 55, 83, 71, 0.55, 0},
    {"2.2", 1, 27, 22, 95, 84, 0.00, 0},
    {"2.2", 2, 14, 31, 99, 88, -3.40, -1},
    {"2.2", 3, 1, 38, 99, 90, -7.40, -1},
    {"2.2", 4, 8, 21, 99, 60, -3.25, -1},
    {"2.2", 5, 0, 32, 99, 82, -6.40, -1},
    {"2.2", 6, 48, -26, 99, 99, -7.40, -1},
    {"2.2", 7, 249, 50, 99, 76, -9.95, -1},
    {"3.1", 1, 16, 12, 55, 35, 0.00, 0},
    {"3.1", 2, 23, 19, 67, 67, 0.80, 0},
    {"3.1", 3, 42, 30, 93, 88, 2.40, 1},
    {"3.1", 4, 26, 16, 75, 43, 2.50, 1},
    {"3.1", 5, 35, 28, 86, 70, 1.40, 0},
    {"3.1", 6, -21, -18, 99, 99, 0.30, 0},
    {"3.1", 7, 58, 43, 65, 86, -0.75, 0},
    {"3.2", 1, 16, 13, 60, 45, 0.00, 0},
    {"3.2", 2, 18, 24, 67, 73, -1.20, 0},
    {"3.2", 3, 25, 34, 73, 89, -1.80, 0},
    {"3.2", 4, 23, 33, 53, 82, -2.50, -1},
    {"3.2", 5, 25, 34, 70, 89, -1.80, 0},
    {"3.2", 6, -28, -17, 99, 99, 1.10, 0},
    {"3.2", 7, 51, 58, 72, 63, 0.35, 0},
};
// clang-format on

// The programme's figures over the five valid pairs, worked out apart from
// the program from the table above and the pairs' recency points: the
// percentiles (points) before and after; the mean raw change (points),
// its 95% interval with t(4) = 2.7764, and the effect size, the mean
// change over the round table's SD (10, 10, 4, 5, 10, 20; 1 for recency).
struct HandFigures
{
    const char* title;
    int n;
    const char* meanBefore;
    const char* medianBefore;
    const char* meanAfter;
    const char* medianAfter;
    const char* meanChange;
    const char* low;
    const char* high;
    const char* effect;
    int improved, unchanged, deteriorated;
};

// clang-format off
inline const HandFigures kHandFigures[] = {
    {"Alcohol", 5, "67.0", "67.0", "80.4", "80.0", "6.4", "-8.0", "20.8", "0.64", 0, 3, 2},
    {"Drugs", 5, "70.8", "73.0", "80.6", "84.0", "2.8", "-11.0", "16.6", "0.28", 1, 2, 2},
    {"Distress", 5, "72.4", "75.0", "62.0", "57.0", "-4.2", "-18.6", "10.2", "-1.05", 3, 1, 1},
    {"Resistance", 5, "67.4", "73.0", "73.0", "76.0", "2.2", "-11.4", "15.8", "0.44", 0, 4, 1},
    {"Self-Esteem", 5, "99.0", "99.0", "99.0", "99.0", "1.4", "-7.9", "10.7", "0.14", 0, 5, 0},
    {"Self-Control", 5, "65.8", "65.0", "65.0", "71.0", "3.8", "-22.6", "30.2", "0.19", 0, 5, 0},
    {"Alcohol", 5, "2.6", "3.0", "4.6", "3.0", "2.0", "-1.2", "5.2", "2.00", 0, 2, 3},
    {"Drugs", 5, "4.4", "4.0", "4.6", "5.0", "0.2", "-3.6", "4.0", "0.20", 1, 2, 2},
    {"Dangerousness", 5, "8.0", "8.0", "7.0", "8.0", "-1.0", "-4.7", "2.7", "-1.00", 1, 3, 1},
};
// clang-format on

// The scales' codes in the CSV, 1..7.
inline const char* const kCodes[] = {"TR", "AL", "DG", "DI", "RE", "SE", "SC"};

inline QString OneDecimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

// The lines of the summary's first page that give the figures of a scale
// (or, with recency, of a recency measure), in words after the title: the
// percentiles (points) line, the raw change line, the reliable change
// line. Alcohol and Drugs are both a scale and a recency measure.
inline QList<QStringList> FiguresLines(const QString& summary, const QString& title, bool recency)
{
    const QString firstPage = summary.section(QLatin1Char('\f'), 0, 0);
    QList<QStringList> found;
    for (const QString& line : firstPage.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("       ") + title + QLatin1Char(' ')))
            found << line.mid(7 + int(title.size())).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (found.size() != 3 && found.size() != 6)
        return {};
    const int step = found.size() / 3;
    const int first = recency && step == 2 ? 1 : 0;
    return {found[first], found[first + step], found[first + 2 * step]};
}

// The fields of a CSV line, quotes taken off and doubled quotes made one.
inline QStringList CsvFields(const QString& line)
{
    return ParseCsv(line + QStringLiteral("\r\n")).value(0);
}

// The CSV fields of a client ("2.1"), found by the disk's folder and the number.
inline QStringList CsvRow(const QStringList& rows, const QString& client)
{
    const QString disk = kDisks[client.section(QLatin1Char('.'), 0, 0).toInt() - 1];
    for (const QString& row : rows) {
        const QStringList fields = CsvFields(row);
        if (fields.size() > 1 &&
            (fields[0] == disk || fields[0].endsWith(QLatin1Char('/') + disk)) &&
            fields[1] == client.section(QLatin1Char('.'), 1))
            return fields;
    }
    return {};
}

} // namespace OutcomeFixture
