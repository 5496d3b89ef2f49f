#pragma once

#include <QString>

// The maker's lines at the foot of the report pages: one wording for every
// report, so that a page never names the maker two ways. The notice starts
// at column 13 and the contact line at column 7 or 10; both end within the
// 80 columns of a report line.

// Who makes Corvane and how to reach them; the about box and the reports
// both take their lines from here.
struct MakerDetails
{
    QString company;
    QString address;
    QString telephone;
    QString web;
    QString mail;
};
const MakerDetails& Maker();

// "(c)", the maker and the tables' notice on their norms (NormsNotice).
QString MakerNoticeLine(const QString& normsNotice);

// Where the maker is reached.
QString MakerContactLine();
