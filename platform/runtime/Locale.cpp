/*
 * Keeps one locale for the whole process, Italian until setLocale replaces it. It lives in a
 * function-local static, so it exists before its first use. Every accessor reads that same object,
 * so a later setLocale changes every conversion made after it.
 */
#include "platform/runtime/Locale.h"

namespace platform {

namespace {
QLocale& current()
{
    static QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}
}

const QLocale& locale() { return current(); }
void setLocale(const QLocale& l) { current() = l; }
QChar decimalSeparator() { return current().decimalPoint().at(0); }
QChar groupSeparator() { return current().groupSeparator().at(0); }

QString shortDateFormat()
{
    // Always four-digit years with two-digit day and month, as the suite writes dates.
    QString f = current().dateFormat(QLocale::ShortFormat);
    // Each check looks for the doubled form first, so a format that already has it is left alone.
    // For example "d/M/yy" becomes "d/M/yyyy", then "dd/M/yyyy", then "dd/MM/yyyy".
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    if (!f.contains(QLatin1String("dd")))
        f.replace(QLatin1String("d"), QLatin1String("dd"));
    if (!f.contains(QLatin1String("MM")))
        f.replace(QLatin1String("M"), QLatin1String("MM"));
    return f;
}

} // namespace platform
