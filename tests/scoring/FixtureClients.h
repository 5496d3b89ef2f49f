#pragma once

#include "clients/ClientRecord.h"

// The report tests' fixture clients, shared by the text report's tests and
// the profile chart's: their percentiles are those of the expected
// reports in tests/data/reports.

// Fixture clients, answers in groups of ten as the response table prints
// them. Each was tuned against the shipped tables for what its report must
// show; the expected reports were checked against the layout by hand.
struct FixtureClient
{
    const char* name;
    const char* ssn;
    const char* age;
    const char* gender;
    const char* race;
    const char* marital;
    const char* education;
    const char* tadmin;
    const char* storedScore;
    int slot;
    const char* answers;
};

// Female, Hispanic, married: every risk range but MAXIMUM-HIGH, a
// one-digit percentile, ALCOHOL 2 and DRUGS 1 recency points with their
// items, DANGEROUSNESS 4 with three items and the item 30 line, an empty
// significant-item group, unanswered items 25, 88 and 140, and a page
// break inside the significant items.
inline const FixtureClient kNormalPretest{"ALVAREZ, MARIA",
                                   "512-40-7731",
                                   "34",
                                   "2",
                                   "3",
                                   "2",
                                   "12",
                                   "1",
                                   " 0",
                                   2,
                                   "4344415414"
                                   "2251425544"
                                   "3345011122"
                                   "4454551543"
                                   "1534445513"
                                   "4413414134"
                                   "5515141515"
                                   "1511435114"
                                   "2442242024"
                                   "2455455545"
                                   "2511541343"
                                   "1344433411"
                                   "1141441441"
                                   "1414433410"
                                   "44444444"};

// Male, Caucasian, single: Truthfulness raw 27, percentile 95.
inline const FixtureClient kInvalidProfile{"BECKER, TOM",
                                    "301-22-0456",
                                    "27",
                                    "1",
                                    "1",
                                    "1",
                                    "10",
                                    "1",
                                    " 0",
                                    1,
                                    "5125125511"
                                    "5351125555"
                                    "5515521553"
                                    "5155551555"
                                    "1555555515"
                                    "1515115151"
                                    "5515511515"
                                    "5511115111"
                                    "5115515551"
                                    "5155155515"
                                    "1511544141"
                                    "1144411411"
                                    "4141441441"
                                    "1414444214"
                                    "44444444"};

// Male, Black, divorced: Drugs with 5 unanswered items, Distress with
// exactly 4 (percentile 99), item 138 answered.
inline const FixtureClient kOmittedItems{"CARTER, JAMES",
                                  "440-18-9023",
                                  "52",
                                  "1",
                                  "2",
                                  "3",
                                  "11",
                                  "1",
                                  " 0",
                                  5,
                                  "4110015210"
                                  "0051120340"
                                  "5005511015"
                                  "0122551535"
                                  "1555353515"
                                  "1115113111"
                                  "5515111515"
                                  "1511115111"
                                  "5115515551"
                                  "5155155515"
                                  "1511544141"
                                  "4144411411"
                                  "4141441441"
                                  "1444444113"
                                  "14444444"};

// Female, Asian (norms of race 1), separated, posttest: Truthfulness
// percentile 92, so every percentile carries the mark and the footnote
// says "is elevated".
inline const FixtureClient kOnePage{"DUONG, LINH",
                             "207-66-3310",
                             "41",
                             "2",
                             "4",
                             "4",
                             "14",
                             "2",
                             "30",
                             7,
                             "5135115311"
                             "5451133454"
                             "5514511554"
                             "5155551555"
                             "1555555315"
                             "1515115151"
                             "5515511515"
                             "5511111111"
                             "5115515551"
                             "5155155515"
                             "1511544141"
                             "1144411411"
                             "4141441441"
                             "1414444414"
                             "44444444"};

inline ClientRecord RecordOf(const FixtureClient& c)
{
    ClientRecord record;
    record.Name = QString::fromLatin1(c.name);
    record.SSN = QString::fromLatin1(c.ssn);
    record.Age = QString::fromLatin1(c.age);
    record.Gender = QString::fromLatin1(c.gender);
    record.Race = QString::fromLatin1(c.race);
    record.MaritalStatus = QString::fromLatin1(c.marital);
    record.Education = QString::fromLatin1(c.education);
    record.TodayDate = QStringLiteral("03/14/2026");
    record.TAdmin = QString::fromLatin1(c.tadmin);
    record.Answers = QString::fromLatin1(c.answers);
    record.EditCount = QStringLiteral("0");
    record.NameDeleted = QStringLiteral("0");
    record.StoredScore = QString::fromLatin1(c.storedScore);
    return record;
}
