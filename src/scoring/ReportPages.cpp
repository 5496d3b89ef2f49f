#include "ReportOutput.h"

#include "core/PlainText.h"

// Apart from the rest of the report output: the PDF printing of the report
// command is built from this file alone, without the report writers.
QVector<QStringList> ReportPages(const QString& text)
{
    QVector<QStringList> pages;
    for (const QString& piece : text.split(QLatin1Char('\f'))) {
        QStringList lines = SplitLines(piece);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}
