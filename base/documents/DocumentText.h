#pragma once
#include <QString>

namespace VaroltoBase {

// True when the text (blanks around it aside) is a whole number from 0 to
// 2,147,483,647 written in digits; `normalised` then gets it without leading
// zeros. Document numbers and counters are taken only in this form.
bool wholeNumber(const QString& text, QString* normalised);

// The four-digit year of a date text in the locale's form; "" when the text
// is not a date.
QString yearOf(const QString& dateText);

// The condition on `column` that holds the dates of a four-digit year (0001
// to 9999), the whole of 31 December included whatever its time of day.
QString inYear(const QString& column, const QString& year);

// What a command tells of a stored document whose date cannot be read (a
// damaged or imported row): its lines are kept under its number and year, so
// it is never taken as whole. `consequence` says what was not done.
QString undatedDocument(const QString& consequence);

// Today's date as the date fields show it.
QString today();

} // namespace VaroltoBase
