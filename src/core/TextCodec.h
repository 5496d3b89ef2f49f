#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte code page of the fixed-length record files.
// Every byte maps to one character and back, so any record read from a disk
// is written back unchanged (the five unassigned bytes map to the control
// characters of the same code, as Windows does).
namespace Cp1252 {
QString decode(const QByteArray& bytes);
// Characters outside the code page become '?'; check with canEncode first
// where the user types them.
QByteArray encode(const QString& text);
bool canEncode(QChar c);
bool canEncode(const QString& text);
// The code of c in the code page, or -1.
int code(QChar c);
QChar character(unsigned char code);
} // namespace Cp1252

// Text files the program ships are UTF-8; one that is not valid UTF-8 is
// read as Windows-1252.
QString DecodeTextFile(const QByteArray& bytes);
