#include "platform/runtime/CodePage.h"

#include <array>

namespace platform {

namespace {
// Windows-1252 at 0x80-0x9F; Latin-1 everywhere else. The five codes that the
// code page leaves undefined stand for the control characters of the same
// number, so every byte reads back as the byte it was.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

bool ansiCode(QChar c, uchar* code)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        *code = uchar(u);
        return true;
    }
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == u) {
            *code = uchar(0x80 + i);
            return true;
        }
    return false;
}

uchar ansiCode(QChar c)
{
    uchar code;
    return ansiCode(c, &code) ? code : uchar('?');
}

QChar ansiChar(uchar code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kCp1252High[code - 0x80]);
    return QChar(char16_t(code));
}

QByteArray toAnsi(const QString& s)
{
    QByteArray b;
    b.reserve(s.size());
    for (QChar c : s)
        b.append(char(ansiCode(c)));
    return b;
}

QString fromAnsi(const QByteArray& b)
{
    QString s;
    s.reserve(b.size());
    for (char c : b)
        s.append(ansiChar(uchar(c)));
    return s;
}

} // namespace platform
