#include "PlainText.h"

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const int end = LineEndLength(text, pos);
        if (end == 0) {
            ++pos;
            continue;
        }
        lines.append(text.mid(start, pos - start));
        pos += end;
        start = pos;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}
