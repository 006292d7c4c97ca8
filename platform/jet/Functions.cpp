// Values between SQLite and the runtime, the SQL functions of the suite's
// statements, and the stored forms of typed columns.
#include "platform/jet/ExactSum.h"
#include "platform/jet/JetInternal.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/TextOrder.h"

#include <QRegularExpression>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace platform::jet::detail {

// Accepts only the two stored forms, "yyyy-mm-dd" (10 bytes) or "yyyy-mm-dd hh:mm:ss" (19 bytes).
// Any other length fails before a byte is read, so the fixed offsets below never run past n. A
// text with month 02 and day 30 passes the digit and dash checks, but QDate refuses it, so the
// call returns false and *day and *time are left untouched.
bool parseStoredDate(const char* p, int n, QDate* day, QTime* time)
{
    if (n != 10 && n != 19)
        return false;
    // Reads count ASCII digits starting at offset from into *out. A sign, blank or letter in a
    // field returns false with *out unchanged, and that fails the whole parse.
    auto digits = [&](int from, int count, int* out) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            v = v * 10 + (p[i] - '0');
        }
        *out = v;
        return true;
    };
    // The time fields start at zero, so the 10-byte form alone yields midnight.
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!digits(0, 4, &y) || p[4] != '-' || !digits(5, 2, &mo) || p[7] != '-' || !digits(8, 2, &d))
        return false;
    // Only the 19-byte form has a time part, and its separator must be one space; a 'T' is
    // refused.
    if (n == 19 && (p[10] != ' ' || !digits(11, 2, &h) || p[13] != ':' || !digits(14, 2, &mi) || p[16] != ':' || !digits(17, 2, &sec)))
        return false;
    const QDate date(y, mo, d);
    const QTime t(h, mi, sec);
    // Ranges are left to Qt: hour 24, minute 60 or a day past the month's end makes the value
    // invalid, and the text is refused.
    if (!date.isValid() || !t.isValid())
        return false;
    *day = date;
    *time = t;
    return true;
}

// toLatin1 gives one byte per character (a character outside Latin-1 becomes '?'), so the length
// check done here in characters still holds for the bytes passed on.
bool parseStoredDate(const QString& text, QDate* day, QTime* time)
{
    if (text.size() != 10 && text.size() != 19)
        return false;
    const QByteArray b = text.toLatin1();
    return parseStoredDate(b.constData(), int(b.size()), day, time);
}

// Writes the form parseStoredDate reads back. A year outside 0..9999 or an invalid part goes
// through snprintf, whose width is not fixed, so that text need not be 19 bytes.
QByteArray storedDateText(const QDate& day, const QTime& t)
{
    const int y = day.year();
    if (y < 0 || y > 9999 || !day.isValid() || !t.isValid()) {
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, day.month(), day.day(),
            t.hour(), t.minute(), t.second());
        return QByteArray(buf, n);
    }
    // the common case without printf: it is on every typed write
    char buf[19];
    // Writes v as exactly two digits. For years 0..9999, y / 100 and y % 100 both stay in 0..99.
    // Year 987 gives two(0, 9) → "09" and two(2, 87) → "87", which makes "0987".
    auto two = [&buf](int at, int v) {
        buf[at] = char('0' + v / 10);
        buf[at + 1] = char('0' + v % 10);
    };
    two(0, y / 100);
    two(2, y % 100);
    buf[4] = '-';
    two(5, day.month());
    buf[7] = '-';
    two(8, day.day());
    buf[10] = ' ';
    two(11, t.hour());
    buf[13] = ':';
    two(14, t.minute());
    buf[16] = ':';
    two(17, t.second());
    return QByteArray(buf, 19);
}

// Maps a declared type, upper-cased, to one of the ad* codes by substring tests taken in order,
// and the first hit wins. So "LONGTEXT" is tested before TEXT and "TINYINT" before the general INT
// test. "TIMESTAMP" gives adDate, "BIGINT" adInteger, "VARCHAR(50)" adVarWChar and "DECIMAL(10,2)"
// adDouble. An empty or unmatched type gives 0.
int typeOfDeclared(const QString& declared)
{
    const QString d = declared.toUpper();
    if (d.isEmpty())
        return 0;
    if (d.contains(QLatin1String("YESNO")) || d.startsWith(QLatin1String("BIT")) || d.contains(QLatin1String("BOOL"))
        || d.contains(QLatin1String("LOGICAL")))
        return adBoolean;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return adDate;
    if (d.startsWith(QLatin1String("LONGTEXT")))
        return adLongVarWChar;
    if (d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")))
        return adVarWChar;
    if (d.startsWith(QLatin1String("SMALLINT")))
        return adSmallInt;
    if (d.startsWith(QLatin1String("TINYINT")))
        return adUnsignedTinyInt;
    if (d.contains(QLatin1String("INT")))
        return adInteger;
    if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        return adCurrency;
    if (d.startsWith(QLatin1String("REAL")))
        return adSingle;
    if (d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("NUM"))
        || d.contains(QLatin1String("DEC")))
        return adDouble;
    if (d.contains(QLatin1String("BLOB")))
        return adLongVarBinary;
    return 0;
}

namespace {

QString textOf(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// A value within 32 bits becomes a 32-bit Variant. A larger one becomes a double, which is exact
// only up to 2^53 in size.
Variant wholeNumber(sqlite3_int64 i)
{
    if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max())
        return Variant(qint32(i));
    return Variant(double(i));
}

// A value as the runtime sees it, with no column type to go by.
Variant plain(sqlite3_value* v)
{
    // Storage classes other than null, integer and float, including blobs, take the default branch
    // and are read through sqlite3_value_text. Text in a stored date form reads as a date even
    // with no column type.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Variant::null();
    case SQLITE_INTEGER: return wholeNumber(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    default: {
        QDate d;
        QTime t;
        if (parseStoredDate(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), &d, &t))
            return Variant::fromDate(d, t);
        return Variant(textOf(v));
    }
    }
}

} // namespace

// The column's type picks how the value is read. NULL is null for every type, and 0 or an unlisted
// type falls back to plain.
Variant readValue(sqlite3_value* v, int fieldType)
{
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL)
        return Variant::null();
    switch (fieldType) {
    case adBoolean:
        // Any nonzero number is true, so both 1 and the engine's -1 read as true. Text goes
        // through plain.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Variant(sqlite3_value_double(v) != 0);
        return plain(v);
    case adVarWChar:
    // Text columns return the text as written, even when it looks like a number or a date. Numbers
    // stored there come back as their text.
    case adLongVarWChar: return Variant(textOf(v));
    case adSingle:
    case adDouble:
    case adCurrency:
        // Integer storage also comes back as a double here, never as a 32-bit Variant. Text that
        // landed in a number column stays text.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Variant(sqlite3_value_double(v));
        return Variant(textOf(v));
    case adDate: {
        // The cheap stored form is tried first, then parseDate for other written forms. Text that
        // neither reads is returned as text, not refused.
        if (storage == SQLITE_TEXT) {
            QDate d;
            QTime t;
            if (parseStoredDate(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), &d, &t))
                return Variant::fromDate(d, t);
            const QString s = textOf(v);
            if (parseDate(s, &d, &t))
                return Variant::fromDate(d, t);
            return Variant(s);
        }
        // A number in a date column becomes a date from the date and time parts that Variant
        // derives from it.
        const Variant serial(sqlite3_value_double(v));
        return Variant::fromDate(serial.datePart(), serial.timePart());
    }
    default: return plain(v);
    }
}

// Booleans go out as -1/0 and dates in the stored text form, the same forms that storedValue
// writes. SQLITE_TRANSIENT makes SQLite copy the bytes before the local QByteArray is freed.
void resultVariant(sqlite3_context* ctx, const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: sqlite3_result_null(ctx); break;
    case VarType::Integer:
    case VarType::Long: sqlite3_result_int64(ctx, v.toInt32()); break;
    case VarType::Double: sqlite3_result_double(ctx, v.toDouble()); break;
    case VarType::Boolean: sqlite3_result_int(ctx, v.toBool() ? -1 : 0); break;
    case VarType::Date: {
        const QByteArray s = storedDateText(v.datePart(), v.timePart());
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray s = v.text().toUtf8();
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

// Uses the same mapping as resultVariant, so a bound parameter and a function result for the same
// Variant reach the database alike. Keep the two switches in step.
void bindVariant(sqlite3_stmt* st, int index, const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: sqlite3_bind_null(st, index); break;
    case VarType::Integer:
    case VarType::Long: sqlite3_bind_int64(st, index, v.toInt32()); break;
    case VarType::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    case VarType::Boolean: sqlite3_bind_int(st, index, v.toBool() ? -1 : 0); break;
    case VarType::Date: {
        const QByteArray s = storedDateText(v.datePart(), v.timePart());
        sqlite3_bind_text(st, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray s = v.text().toUtf8();
        sqlite3_bind_text(st, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

namespace {

using Fn = Variant (*)(std::vector<Variant>& a);

struct FnEntry {
    const char* name;
    int args;
    Fn fn;
};

// One entry point serves every kFunctions entry. The entry's function pointer travels in the user
// data, arguments are read with plain (no column types), and exceptions are turned into SQL errors
// here so none crosses SQLite's C frames.
void call(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Undoes the cast made in registerFunctions when the entry was registered.
    const auto fn = reinterpret_cast<Fn>(sqlite3_user_data(ctx));
    std::vector<Variant> args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.push_back(plain(argv[i]));
    try {
        resultVariant(ctx, fn(args));
    } catch (const RuntimeError& e) {
        // A RuntimeError raised without a description reports the standard text for its number.
        const QByteArray m = (e.description().isEmpty() ? RuntimeError::standardDescription(e.number()) : e.description()).toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

bool anyNull(const std::vector<Variant>& a)
{
    return std::any_of(a.begin(), a.end(), [](const Variant& v) { return v.isNull(); });
}

// Val reads the leading number of a text with a point as decimal separator,
// whatever the locale, skipping blanks, and stops at the first other character.
double val(const QString& text)
{
    // All blanks, tabs and line breaks are dropped first, so " 1 2.5x" becomes "12.5x".
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    // "&HFF" gives 255. "&H" followed by no hex digit captures nothing and gives 0.
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+"));
        return double(hex.match(s.mid(2)).captured(0).toLongLong(nullptr, 16));
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d*\\.?\\d*)([eEdD][+-]?\\d+)?"));
    QString m = re.match(s).captured(0);
    m.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double d = m.toDouble(&ok);
    return ok ? d : 0;
}

// Format with the old runtime's date letters (d, m, y, h, n, s) or number patterns.
QString formatValue(const Variant& v, const QString& pattern)
{
    // The named formats are compared without regard to case and are handled before any letter
    // pattern.
    const QString p = pattern.toLower();
    if (p == QLatin1String("short date"))
        return locale().toString(v.toDate().date(), shortDateFormat());
    if (p == QLatin1String("long date"))
        return locale().toString(v.toDate().date(), QLocale::LongFormat);
    if (p == QLatin1String("general date"))
        return dateToText(v.toDate());
    // A pattern is read as date letters only when it holds nothing but those letters and
    // separators, and the value is a date or text that is not numeric. Every other pattern goes to
    // platform::format.
    static const QRegularExpression dateLetters(QStringLiteral("^[dmyhns/:.\\- ]+$"), QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isEmpty() && (v.type() == VarType::Date || (v.isString() && !isNumeric(v.toString())))
        && dateLetters.match(pattern).hasMatch()) {
        const QDateTime d = v.toDate();
        QString qt;
        // "mm" after an hour stands for minutes, as "nn" always does
        bool afterHour = false;
        // The loop walks runs of one letter and maps them to Qt letters, quoting any other run as
        // literal text. "dd/mm/yyyy hh:nn" becomes dd'/'MM'/'yyyy' 'HH':'mm. The hour is 24-hour
        // "H", and h, n and s runs are capped at two letters.
        for (int i = 0; i < pattern.size();) {
            const QChar c = pattern[i].toLower();
            int run = 1;
            while (i + run < pattern.size() && pattern[i + run].toLower() == c)
                ++run;
            switch (c.unicode()) {
            case 'd': qt += QString(run, QLatin1Char('d')); break;
            case 'y': qt += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
            case 'h': qt += QString(qMin(run, 2), QLatin1Char('H')); afterHour = true; break;
            case 'n': qt += QString(qMin(run, 2), QLatin1Char('m')); break;
            case 's': qt += QString(qMin(run, 2), QLatin1Char('s')); break;
            case 'm': qt += QString(afterHour ? qMin(run, 2) : run, afterHour ? QLatin1Char('m') : QLatin1Char('M')); break;
            default: qt += QLatin1Char('\'') + pattern.mid(i, run) + QLatin1Char('\'');
            }
            // Only an 'n' clears afterHour; the other letters leave it as it was. So once an hour
            // has appeared, a later "m" run means minutes unless an "n" came between.
            if (c != QLatin1Char('h') && c.isLetter() && c != QLatin1Char('m'))
                afterHour = c == QLatin1Char('n') ? false : afterHour;
            i += run;
        }
        return locale().toString(d, qt);
    }
    return platform::format(v, pattern);
}

// A value that is not one of the column's type is refused, as the old engine
// refused it.
[[noreturn]] void typeMismatch() { raise(ErrProvider, QStringLiteral("Data type mismatch in criteria expression.")); }

// A yes/no value is the engine's true (-1) or false (0).
Variant yesNo(bool b) { return Variant(qint32(b ? -1 : 0)); }

Variant storedNumber(double d, bool whole)
{
    if (whole)
        d = roundHalfEven(d);
    return std::trunc(d) == d && std::fabs(d) < 2147483648.0 ? Variant(qint32(d)) : Variant(d);
}

} // namespace

// kind is one of kindOfDeclared's letters: 'i' whole, 'n' number, 'd' date, 'b' yes/no, or 0 for
// no conversion. Null and Empty values pass unchanged for every kind. A non-text value in a date
// column, or a date in any column, is returned as it is.
Variant storedValue(char kind, const Variant& v)
{
    const bool whole = kind == 'i';
    if (!kind || v.isNull() || v.isEmpty())
        return v;
    if (!v.isString()) {
        if (kind == 'b')
            return yesNo(v.type() == VarType::Boolean ? v.toBool() : v.toDouble() != 0);
        if (kind == 'd' || v.type() == VarType::Date)
            return v;
        return storedNumber(v.type() == VarType::Boolean ? (v.toBool() ? -1 : 0) : v.toDouble(), whole);
    }
    const QString s = v.toString();
    // an empty text is no value, and stays as written
    if (s.trimmed().isEmpty())
        return v;
    if (kind == 'd') {
        QDate d;
        QTime t;
        if (parseStoredDate(s, &d, &t) || parseDate(s, &d, &t))
            return Variant(QString::fromLatin1(storedDateText(d, t)));
        typeMismatch();
    }
    // Variant::toBool throws on text it does not know. The catch then accepts "Sì", "Si" and "No"
    // in any case and with surrounding blanks, and anything else is a mismatch.
    if (kind == 'b') {
        try {
            return yesNo(Variant(s).toBool());
        } catch (const RuntimeError&) {
            const QString t = s.trimmed();
            if (t.compare(QStringLiteral("Sì"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0)
                return yesNo(true);
            if (t.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
                return yesNo(false);
            typeMismatch();
        }
    }
    double d;
    // Any other kind needs text that parseNumber accepts. "abc" in a number column raises the
    // mismatch, and no value is stored.
    if (parseNumber(s, &d))
        return storedNumber(d, whole);
    typeMismatch();
}

// Integer primary keys get 0 and are never converted. Text, blob and unknown types also get 0.
char kindOfDeclared(const QString& declared, bool primaryKey)
{
    switch (typeOfDeclared(declared)) {
    case adDate: return 'd';
    case adBoolean: return 'b';
    case adInteger:
    case adSmallInt:
    case adUnsignedTinyInt: return primaryKey ? 0 : 'i';
    case adSingle:
    case adDouble:
    case adCurrency: return 'n';
    default: return 0;
    }
}

namespace {

// Backs jet_store(kind, value). Only the first character of kind counts, and an empty kind gives
// 0, which returns the value as written.
Variant stored(std::vector<Variant>& a)
{
    const QString kind = a[0].text();
    return storedValue(kind.isEmpty() ? 0 : char(kind[0].toLatin1()), a[1]);
}

// Each entry is its own SQLite function for its name and argument count, so the two Format, Mid
// and Nz entries are separate. Most entries return null for a null first argument. The C*
// conversions, Space and DateSerial have no such check and pass the null on to Variant's
// conversions.
const FnEntry kFunctions[] = {
    {"jet_store", 2, stored},
    {"Val", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? Variant::null() : Variant(val(a[0].text())); }},
    {"Format", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? Variant::null() : Variant(a[0].toString()); }},
    {"Format", 2, [](std::vector<Variant>& a) { return a[0].isNull() ? Variant::null() : Variant(formatValue(a[0], a[1].text())); }},
    {"UCase", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(locale().toUpper(a[0].toString())); }},
    {"LCase", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(locale().toLower(a[0].toString())); }},
    {"jet_left", 2, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(a[0].toString().left(a[1].toInt32())); }},
    {"jet_right", 2, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(a[0].toString().right(a[1].toInt32())); }},
    {"Mid", 2, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(a[0].toString().mid(a[1].toInt32() - 1)); }},
    {"Mid", 3, [](std::vector<Variant>& a) {
         // The start is 1-based: Mid("abcdef", 2, 3) calls mid(1, 3) and gives "bcd".
         return a[0].isNull() ? a[0] : Variant(a[0].toString().mid(a[1].toInt32() - 1, a[2].toInt32()));
     }},
    {"Len", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].toString().size())); }},
    {"InStr", 3, [](std::vector<Variant>& a) {
         if (anyNull(a))
             return Variant::null();
         // The start is 1-based, and indexOf's -1 for no match becomes 0: InStr(1, "abc", "c")
         // finds index 2 and returns 3.
         return Variant(qint32(a[1].toString().indexOf(a[2].toString(), a[0].toInt32() - 1) + 1));
     }},
    {"IIf", 3, [](std::vector<Variant>& a) {
         // A null condition, or one toBool refuses, picks the third argument. SQLite has already
         // worked out both branches before the call.
         bool c = false;
         if (!a[0].isNull()) {
             try {
                 c = a[0].toBool();
             } catch (const RuntimeError&) {
             }
         }
         return c ? a[1] : a[2];
     }},
    {"Nz", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? Variant(QString()) : a[0]; }},
    {"Nz", 2, [](std::vector<Variant>& a) { return a[0].isNull() ? a[1] : a[0]; }},
    {"jet_isnull", 1, [](std::vector<Variant>& a) { return Variant(a[0].isNull()); }},
    {"Now", 0, [](std::vector<Variant>&) {
         // Keeps whole seconds only, the precision of the stored date form.
         const QDateTime n = QDateTime::currentDateTime();
         return Variant::fromDate(QDateTime(n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second())));
     }},
    {"Date", 0, [](std::vector<Variant>&) { return Variant::fromDate(QDate::currentDate()); }},
    {"Time", 0, [](std::vector<Variant>&) {
         const QTime t = QTime::currentTime();
         // Keeps whole seconds, as Now does, with the time placed on the fixed day given here.
         return Variant::fromDate(QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second())));
     }},
    {"Year", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].datePart().year())); }},
    {"Month", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].datePart().month())); }},
    {"Day", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].datePart().day())); }},
    {"Hour", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].timePart().hour())); }},
    {"Minute", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].timePart().minute())); }},
    {"Second", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(qint32(a[0].timePart().second())); }},
    {"DateSerial", 3, [](std::vector<Variant>& a) {
         // months and days past their range carry over, as the old runtime did
         QDate d(a[0].toInt32(), 1, 1);
         // Months and days past their range carry over: DateSerial(y, 13, 1) gives January 1 of
         // y+1, and DateSerial(y, 3, 0) gives the last day of February of y.
         d = d.addMonths(a[1].toInt32() - 1).addDays(a[2].toInt32() - 1);
         return Variant::fromDate(d);
     }},
    {"DateValue", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant::fromDate(a[0].datePart()); }},
    {"CDate", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant::fromDate(a[0].datePart(), a[0].timePart()); }},
    {"CStr", 1, [](std::vector<Variant>& a) { return Variant(a[0].toString()); }},
    {"CDbl", 1, [](std::vector<Variant>& a) { return Variant(a[0].toDouble()); }},
    {"CCur", 1, [](std::vector<Variant>& a) { return Variant(a[0].toDouble()); }},
    {"CLng", 1, [](std::vector<Variant>& a) { return Variant(a[0].toInt32()); }},
    {"CInt", 1, [](std::vector<Variant>& a) { return Variant(qint32(a[0].toInt16())); }},
    {"CBool", 1, [](std::vector<Variant>& a) { return Variant(a[0].toBool()); }},
    {"Int", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(std::floor(a[0].toDouble())); }},
    {"Fix", 1, [](std::vector<Variant>& a) { return a[0].isNull() ? a[0] : Variant(std::trunc(a[0].toDouble())); }},
    {"Str", 1, [](std::vector<Variant>& a) {
         if (a[0].isNull())
             return a[0];
         const double d = a[0].toDouble();
         // Up to 15 significant digits. A value that is not negative gets a leading space in place
         // of a sign: 5 gives " 5", and -5 gives "-5".
         QString s = QString::number(d, 'g', 15);
         return Variant(d < 0 ? s : QLatin1Char(' ') + s);
     }},
    {"Space", 1, [](std::vector<Variant>& a) { return Variant(QString(a[0].toInt32(), QLatin1Char(' '))); }},
};

} // namespace

namespace {

// Texts compare and sort as the old engine's (runtime/TextOrder.h).
int compareText(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return platform::compareUtf8Texts(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

// "%" any run of characters, "_" one character, without regard to case.
bool likeMatch(const QString& pattern, const QString& text, QChar escape)
{
    // Matches greedily and backtracks to the last '%'. starP holds the pattern position after that
    // '%' and starT the text position it was last tried from, and each mismatch lets the '%' take
    // one more character. Pattern "a%c" against "abcc": the first 'c' is taken, the text is not
    // yet done, so the '%' grows and the last 'c' matches.
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = ++p;
            starT = t;
            continue;
        }
        bool literal = false;
        QChar pc;
        qsizetype step = 1;
        if (p < pattern.size()) {
            pc = pattern[p];
            // The escape character makes the next character literal, even '_' or '%'. An escape
            // that ends the pattern is compared as itself.
            if (!escape.isNull() && pc == escape && p + 1 < pattern.size()) {
                pc = pattern[p + 1];
                step = 2;
                literal = true;
            }
        }
        if (p < pattern.size() && ((!literal && pc == QLatin1Char('_')) || pc == text[t])) {
            p += step;
            ++t;
        } else if (starP >= 0) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Once the text is used up, only trailing '%' may remain, so "abc%%" matches "abc".
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// Replaces SQLite's own like for two and three arguments, so every LIKE in a statement uses
// likeMatch on case-folded texts. Any null argument gives null.
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    QChar escape;
    if (argc == 3) {
        const QString e = text(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        // The escape is case-folded to match the folded pattern it is compared with.
        escape = e[0].toCaseFolded();
    }
    // like(pattern, value) is how the database calls "value like pattern"
    sqlite3_result_int(ctx, likeMatch(text(argv[0]).toCaseFolded(), text(argv[1]).toCaseFolded(), escape) ? 1 : 0);
}

// Numero(x): a text in the user's locale as a number ("1.234" is 1234 in an
// Italian setting), so that amounts kept as shown compare as numbers; null
// when the text is no number. Stored numbers pass unchanged.
void localeNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Numbers already stored pass through with their type. Only text is parsed, and text that is
    // not a number gives null, not 0.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_value(ctx, argv[0]); return;
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    default: break;
    }
    double d = 0;
    if (parseNumber(textOf(argv[0]), &d))
        sqlite3_result_double(ctx, d);
    else
        sqlite3_result_null(ctx);
}

} // namespace

// Registers the functions, the text collation and like on one connection. Run it on each
// connection before preparing statements that use these names.
void registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "Numero", 1, SQLITE_UTF8, nullptr, localeNumber, nullptr, nullptr, nullptr);
    registerExactSums(db);
    for (const auto& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, reinterpret_cast<void*>(f.fn), call, nullptr,
            nullptr, nullptr);
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, compareText, nullptr);
    for (int args : {2, 3})
        sqlite3_create_function_v2(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr,
            nullptr, nullptr);
}

void dropOldStoreTriggers(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    QStringList names;
    // The escape makes each '_' in the name literal, so only names starting with "jet_store_"
    // match, without regard to case. The names are copied before finalize frees the statement.
    if (sqlite3_prepare_v2(db, "select name from sqlite_master where type='trigger' and name like 'jet\\_store\\_%' escape '\\'", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (names.isEmpty())
        return;
    QString sql = QStringLiteral("BEGIN IMMEDIATE;");
    // Each name is put in double quotes with its own quotes doubled, so any trigger name drops as
    // written. All the drops run in one BEGIN IMMEDIATE transaction, so none of them happens
    // unless all succeed.
    for (QString n : names)
        sql += QStringLiteral("DROP TRIGGER IF EXISTS \"%1\";").arg(n.replace(QLatin1Char('"'), QLatin1String("\"\"")));
    sql += QStringLiteral("COMMIT;");
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); // another connection may be writing: the next open tries again
}

} // namespace platform::jet::detail
