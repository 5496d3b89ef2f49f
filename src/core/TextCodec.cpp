/*
 * Converts text to and from the Windows-1252 code page, byte by byte, with no state.
 * DecodeTextFile decodes a buffer as strict UTF-8 and, on any invalid sequence, decodes the whole
 * buffer as code page 1252 instead.
 */
#include "TextCodec.h"

#include <QStringDecoder>

namespace {
// 0x80..0x9F; zero marks the five bytes the code page leaves unassigned.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

namespace Cp1252 {

// Bytes outside 0x80..0x9F, and the unassigned bytes in that range, become the character of the
// same number.
QChar character(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F && kHigh[code - 0x80] != 0)
        return QChar(kHigh[code - 0x80]);
    return QChar(code);
}

// The inverse of character(): an unassigned slot maps back from its own code, so decoding and then
// encoding returns every byte unchanged. Returns -1 when no byte fits.
int code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return 0x80 + i;
    }
    return -1;
}

bool canEncode(QChar c)
{
    return code(c) >= 0;
}

bool canEncode(const QString& text)
{
    for (QChar c : text) {
        if (!canEncode(c))
            return false;
    }
    return true;
}

QString decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(character(static_cast<unsigned char>(b)));
    return text;
}

// A character with no byte becomes '?', so the length is kept; canEncode lets a caller check
// first.
QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int value = code(c);
        bytes.append(value < 0 ? '?' : static_cast<char>(value));
    }
    return bytes;
}

} // namespace Cp1252

QString DecodeTextFile(const QByteArray& bytes)
{
    // A single invalid sequence anywhere rejects the whole buffer, so mixed UTF-8 and code-page
    // bytes decode entirely as the code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}
