#include "base/documents/DocumentText.h"

#include "platform/runtime/Variant.h"

#include <QDateTime>

namespace VaroltoBase {

bool wholeNumber(const QString& text, QString* normalised)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 10)
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const qlonglong n = digits.toLongLong();
    if (n > 2147483647LL)
        return false;
    *normalised = QString::number(n);
    return true;
}

QString yearOf(const QString& dateText)
{
    QDateTime d;
    if (!platform::parseDate(dateText, &d))
        return QString();
    return QStringLiteral("%1").arg(d.date().year(), 4, 10, QLatin1Char('0'));
}

QString inYear(const QString& column, const QString& year)
{
    // before the first moment of the next year, not at the start of its last day
    return column + QStringLiteral(">=#1/1/") + year + QStringLiteral("# and ") + column + QStringLiteral("<#1/1/")
           + QString::number(year.toInt() + 1) + QLatin1Char('#');
}

QString today()
{
    return platform::Variant::fromDate(QDateTime(QDate::currentDate(), QTime(0, 0))).toString();
}

} // namespace VaroltoBase
