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
    // Four-digit years, so that no year below 100 is read as one of a later
    // century; before the first moment of the next year, not at the start of
    // its last day; the last year has no next one and ends at its last second.
    const int y = year.toInt();
    auto firstMoment = [](int of) { return QStringLiteral("#%1/1/1#").arg(of, 4, 10, QLatin1Char('0')); };
    return column + QStringLiteral(">=") + firstMoment(y) + QStringLiteral(" and ") + column
           + (y < 9999 ? QStringLiteral("<") + firstMoment(y + 1) : QStringLiteral("<=#9999/12/31 23:59:59#"));
}

QString undatedDocument(const QString& consequence)
{
    return QStringLiteral("La data del documento non è leggibile, e senza la data le sue righe non si possono "
                          "trovare: ")
           + consequence;
}

QString today()
{
    return platform::Variant::fromDate(QDateTime(QDate::currentDate(), QTime(0, 0))).toString();
}

} // namespace VaroltoBase
