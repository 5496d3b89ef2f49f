#pragma once

#include <QString>

// The current client's display fields as the reports print them: the
// record's fields with the blanks at both ends removed. Gender, Race and
// MaritalStatus keep their code digits; the reports look the names up.
struct ReportClientFields
{
    QString Name;
    QString SSN;
    QString Age;
    QString GENDER;
    QString Race;
    QString MaritalStatus;
    QString Education;
    QString TodayDate;
    QString TAdmin;
};
