#pragma once
#include "platform/runtime/Locale.h"

#include <QString>

namespace platform {

// What the plain reading found besides the digits.
struct PlainForm {
    bool negative = false;
    int decimals = 0; // of the digits read, how many follow the separator
};

// Plain digits with at most one decimal separator, grouped or not, and, when
// `minus`, a leading minus: the form values are most often written and stored
// in, read without the locale's currency and sign rules, which the full
// readings apply to the rest. Grouping is free-form, after a digit and before
// the decimals, as the full readings take it. Gives the digits as one whole
// number (`Whole` holds `mostDigits` of them); false for a text of another
// form, or longer than `longest`.
template <class Whole>
bool scanPlainNumber(const QString& text, int mostDigits, qsizetype longest, bool minus, Whole* whole, PlainForm* form)
{
    const qsizetype n = text.size();
    if (n == 0 || n > longest)
        return false;
    Whole digits = 0;
    int count = 0, decimals = -1;
    qsizetype i = 0;
    const bool negative = minus && text[0] == QLatin1Char('-');
    if (negative)
        ++i;
    QChar dec, grp;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++count > mostDigits)
                return false;
            digits = digits * 10 + unsigned(c - u'0');
            if (decimals >= 0)
                ++decimals;
            continue;
        }
        if (decimals >= 0 || count == 0)
            return false;
        if (dec.isNull()) {
            dec = decimalSeparator();
            grp = groupSeparator();
        }
        if (text[i] == dec)
            decimals = 0;
        else if (text[i] != grp)
            return false;
    }
    if (count == 0 || decimals == 0)
        return false;
    *whole = digits;
    form->negative = negative;
    form->decimals = decimals < 0 ? 0 : decimals;
    return true;
}

} // namespace platform
