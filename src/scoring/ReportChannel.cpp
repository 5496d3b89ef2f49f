/*
 * Appends report text to an in-memory string and keeps m_column, the 1-based column, so that Tab
 * and FormFeedLine can tell whether to end a line first.
 */
#include "ReportChannel.h"

ReportChannel& ReportChannel::Spc(int n)
{
    if (n > 0) {
        m_text.resize(m_text.size() + n, QLatin1Char(' '));
        m_column += n;
    }
    return *this;
}

ReportChannel& ReportChannel::Tab(int n)
{
    n = qMax(1, n);
    // From column 5, Tab(10) adds 5 blanks; from column 12, it ends the line and adds 9 blanks.
    if (m_column > n)
        EndLine();
    return Spc(n - m_column);
}

ReportChannel& ReportChannel::Text(const QString& text)
{
    m_text.append(text);
    m_column += int(text.size());
    return *this;
}

ReportChannel& ReportChannel::Number(int value)
{
    return Text(ListNumber(value));
}

ReportChannel& ReportChannel::EndLine()
{
    m_text.append(QLatin1String("\r\n"));
    m_column = 1;
    return *this;
}

ReportChannel& ReportChannel::FormFeedLine()
{
    if (m_column != 1)
        EndLine();
    m_text.append(QLatin1String("\f\r\n"));
    return *this;
}

void ReportChannel::clear()
{
    m_text.clear();
    m_column = 1;
    LineCount = 0;
    PageNumber = 0;
}

QString ReportChannel::ListNumber(int value)
{
    // -7 gives "-7 " and 12 gives " 12 ".
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(qAbs(value)) +
           QLatin1Char(' ');
}
