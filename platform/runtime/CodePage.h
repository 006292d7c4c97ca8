#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

namespace platform {

// The system's 8-bit code page of a Western European install (Windows-1252),
// one byte per character, for the files and values that the suite keeps in it.

// Code of a character in the code page; false for one that it lacks.
bool ansiCode(QChar c, uchar* code);
// "?" for a character that the code page lacks, as the system's own conversion does.
uchar ansiCode(QChar c);
QChar ansiChar(uchar code);
QByteArray toAnsi(const QString& s);
QString fromAnsi(const QByteArray& b);

} // namespace platform
