#pragma once

#include <QDate>
#include <QDateTime>

// Today's date and the time, behind an interface so tests fix them.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const { return QDate::currentDate(); }
    // The time now in UTC, for waits that outlast the program.
    virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
};
