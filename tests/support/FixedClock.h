#pragma once

#include "core/Clock.h"

// A clock that stands still: today is the date given, and the time moves
// only when a test advances it.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate date = QDate(2026, 3, 2))
        : m_date(date), m_now(QDateTime(date, QTime(9, 0), Qt::UTC))
    {
    }
    QDate today() const override { return m_date; }
    QDateTime now() const override { return m_now; }
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDate m_date;
    QDateTime m_now;
};
