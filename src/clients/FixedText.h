#pragma once

#include "core/PlainText.h"

#include <QString>

// A fixed-length text field: whatever is assigned is left-aligned, padded
// with blanks to Width characters or cut to Width characters, so the field
// always holds exactly Width characters. Every value read from a disk, a
// legacy file, a database row or the keyboard comes in here, so this is
// where control characters become blanks (see BlankControls): none reaches
// the database, a report, a printed list or a terminal.
template <int Width> class FixedText
{
public:
    static constexpr int width = Width;

    FixedText() : m_text(Width, QLatin1Char(' ')) {}
    FixedText(const QString& text) { assign(text); }
    FixedText(const char* text) { assign(QString::fromLatin1(text)); }

    FixedText& operator=(const QString& text)
    {
        assign(text);
        return *this;
    }
    FixedText& operator=(const char* text)
    {
        assign(QString::fromLatin1(text));
        return *this;
    }

    const QString& str() const { return m_text; }
    operator const QString&() const { return m_text; }
    // The text without the blanks at either end (tabs and no-break spaces
    // are part of it).
    QString trimmed() const { return TrimBlanks(m_text); }
    QChar operator[](int i) const { return m_text[i]; }

    bool operator==(const FixedText& other) const { return m_text == other.m_text; }
    bool operator!=(const FixedText& other) const { return m_text != other.m_text; }
    bool operator==(const QString& other) const { return m_text == other; }
    bool operator!=(const QString& other) const { return m_text != other; }

private:
    void assign(const QString& text)
    {
        m_text = BlankControls(text.left(Width));
        if (m_text.size() < Width)
            m_text.append(QString(Width - m_text.size(), QLatin1Char(' ')));
    }

    QString m_text;
};
