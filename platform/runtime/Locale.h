#pragma once
#include <QChar>
#include <QLocale>

namespace platform {

// The user's locale for every conversion between values and texts. Italian
// unless a caller sets another (tests, a host with another language).
const QLocale& locale();
void setLocale(const QLocale& l);
QChar decimalSeparator();
QChar groupSeparator();
QString shortDateFormat(); // "dd/MM/yyyy" for Italian

} // namespace platform
