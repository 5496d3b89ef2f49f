#pragma once

#include <QDate>

// Today's date, behind an interface so tests fix it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const { return QDate::currentDate(); }
};
