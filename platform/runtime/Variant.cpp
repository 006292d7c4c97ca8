#include "platform/runtime/Variant.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/PlainNumber.h"
#include "platform/runtime/RuntimeError.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {
// Day zero of the serial numbering: serial 1.25 is the following day at 06:00.
const QDate kOleEpoch(1899, 12, 30);

// For days before the epoch the fraction is subtracted, because the serial's sign covers both
// parts: one day before at 06:00 (days -1, frac 0.25) gives -1.25, which serialToParts reads back
// as day -1 and 06:00.
double dateToSerial(const QDate& d, int msecs)
{
    const qint64 days = kOleEpoch.daysTo(d);
    const double frac = msecs / 86400000.0;
    return days >= 0 ? days + frac : days - frac;
}

void serialToParts(double v, QDate* date, QTime* time)
{
    // trunc, not floor, so a negative serial keeps its day in the whole part and its time in the
    // absolute fraction.
    const double whole = std::trunc(v);
    // The modulo turns a fraction that rounds up to a full day (86400000 ms) into midnight rather
    // than an out-of-range time.
    const double frac = std::fabs(v - whole);
    *date = kOleEpoch.addDays(static_cast<qint64>(whole));
    *time = QTime(0, 0).addMSecs(static_cast<int>(std::llround(frac * 86400000.0)) % 86400000);
}

QDateTime serialToDate(double v)
{
    QDate date;
    QTime t;
    serialToParts(v, &date, &t);
    return QDateTime(date, t);
}
} // namespace

// i_ is copied here because Integer, Long and Date keep their value there; d_ is zeroed so the
// union has a live member before copyFrom places the kind held.
Variant::Variant(const Variant& o) : type_(o.type_), i_(o.i_), d_(0) { copyFrom(o); }

// The source keeps its type, and its moved-from QString or shared_ptr is still ended by its own
// destructor.
Variant::Variant(Variant&& o) noexcept : type_(o.type_), i_(o.i_), d_(0) { moveFrom(o); }

Variant& Variant::operator=(const Variant& o)
{
    if (this != &o) {
        Variant copy(o); // a copy that throws leaves this as it was
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept
{
    if (this != &o) {
        // The union holds one member at a time, so the old value is ended before the new one is
        // placed; nothing here can throw.
        drop();
        type_ = o.type_;
        i_ = o.i_;
        moveFrom(o);
    }
    return *this;
}

Variant::~Variant() { drop(); }

// Precondition: this holds nothing that needs ending. Integer and Long already have their value in
// i_, and the default case copies the double slot, which covers Double and the kinds that hold no
// value.
void Variant::copyFrom(const Variant& o)
{
    switch (o.type_) {
    case VarType::String: new (&s_) QString(o.s_); break;
    case VarType::Object: new (&o_) std::shared_ptr<Component>(o.o_); break;
    case VarType::Decimal: new (&m_) Decimal(o.m_); break;
    case VarType::Date: new (&date_) QDate(o.date_); break;
    case VarType::Boolean: b_ = o.b_; break;
    default: d_ = o.d_; break;
    }
}

void Variant::moveFrom(Variant& o) noexcept
{
    switch (o.type_) {
    case VarType::String: new (&s_) QString(std::move(o.s_)); break;
    case VarType::Object: new (&o_) std::shared_ptr<Component>(std::move(o.o_)); break;
    default: copyFrom(o); break; // the rest copy as they are, without throwing
    }
}

void Variant::drop() noexcept
{
    if (type_ == VarType::String)
        s_.~QString();
    else if (type_ == VarType::Object)
        o_.~shared_ptr();
    // Back to the state of a default-constructed value: Empty, with the double as the live member,
    // so copyFrom or moveFrom may place a new value.
    type_ = VarType::Empty;
    d_ = 0;
}

Variant::Variant(const QString& s) : type_(VarType::String), s_(s) {}
Variant::Variant(QString&& s) : type_(VarType::String), s_(std::move(s)) {}
Variant::Variant(const char* s) : type_(VarType::String), s_(QString::fromUtf8(s)) {}
Variant::Variant(qint32 v) : type_(VarType::Long), i_(v), d_(0) {}
Variant::Variant(double v) : type_(VarType::Double), d_(v) {}
Variant::Variant(bool v) : type_(VarType::Boolean), b_(v) {}
Variant::Variant(const Decimal& v) : type_(VarType::Decimal), m_(v) {}
Variant::Variant(std::shared_ptr<Component> o) : type_(VarType::Object), o_(std::move(o)) {}

// Null differs from Empty: conversions of Null raise invalid use of null, while Empty converts to
// zero, an empty text or false.
Variant Variant::null()
{
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

// Integer shares i_ with Long, widened; only the type code tells them apart, which operator== and
// the type codes depend on.
Variant Variant::fromInt16(qint16 v)
{
    Variant r;
    r.type_ = VarType::Integer;
    r.i_ = v;
    return r;
}

Variant Variant::fromDate(const QDateTime& d) { return fromDate(d.date(), d.time()); }

Variant Variant::fromDate(const QDate& d) { return fromDate(d, QTime(0, 0)); }

Variant Variant::fromDate(const QDate& d, const QTime& t)
{
    Variant r;
    r.type_ = VarType::Date;
    new (&r.date_) QDate(d);
    // An invalid time counts as midnight.
    r.i_ = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    return r;
}

bool Variant::isNumber() const
{
    return type_ == VarType::Integer || type_ == VarType::Long || type_ == VarType::Double
           || type_ == VarType::Decimal;
}

// A Double goes through numberToText (up to 15 significant digits, the locale's separator), and a
// Date shows its time only when it is not midnight.
QString Variant::toString() const
{
    switch (type_) {
    case VarType::Empty: return QString();
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Integer:
    case VarType::Long: return QString::number(i_);
    case VarType::Double: return numberToText(d_);
    case VarType::Decimal: return m_.toText();
    case VarType::Date: return dateToText(date_, QTime::fromMSecsSinceStartOfDay(i_));
    case VarType::String: return s_;
    case VarType::Boolean: return b_ ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case VarType::Object: raise(ErrTypeMismatch);
    }
    return QString();
}

// Only Null and Object could raise in toString, so filtering them here is what keeps this from
// raising.
QString Variant::text() const
{
    if (type_ == VarType::Null || type_ == VarType::Object)
        return QString();
    return toString();
}

// True is -1 and false 0. A text is read as a number first and only then as a date, so "01/02/2000
// 12:00" gives its day count plus 0.5.
double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty: return 0;
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Integer:
    case VarType::Long: return i_;
    case VarType::Double: return d_;
    case VarType::Decimal: return m_.toDouble();
    case VarType::Date: return dateToSerial(date_, i_);
    case VarType::Boolean: return b_ ? -1 : 0;
    case VarType::String: {
        double d;
        if (parseNumber(s_, &d))
            return d;
        QDate day;
        QTime time;
        if (parseDate(s_, &day, &time))
            return dateToSerial(day, time.msecsSinceStartOfDay());
        raise(ErrTypeMismatch);
    }
    case VarType::Object: raise(ErrTypeMismatch);
    }
    return 0;
}

Decimal Variant::toDecimal() const
{
    switch (type_) {
    case VarType::Empty: return Decimal();
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Integer:
    case VarType::Long: return Decimal(i_);
    case VarType::Decimal: return m_;
    case VarType::Boolean: return Decimal(b_ ? -1 : 0);
    case VarType::String: {
        Decimal d;
        if (parseDecimal(s_, &d))
            return d;
        if (isNumeric(s_))
            raiseAmountTooLarge();
        return Decimal::fromDouble(toDouble()); // a date, or the mismatch
    }
    case VarType::Object: raise(ErrTypeMismatch);
    default: return Decimal::fromDouble(toDouble());
    }
}

qint16 Variant::toInt16() const
{
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4). The negated range test also
    // catches NaN, which fails both comparisons and so raises overflow.
    const double r = roundHalfEven(toDouble());
    if (!(r >= -32768 && r <= 32767))
        raise(ErrOverflow);
    return static_cast<qint16>(r);
}

qint32 Variant::toInt32() const
{
    const double r = roundHalfEven(toDouble());
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raise(ErrOverflow);
    return static_cast<qint32>(r);
}

// A text is trimmed and compared without regard to case with the English and the Italian words,
// then read as a number, nonzero meaning true; numeric kinds and dates compare their double with
// zero.
bool Variant::toBool() const
{
    switch (type_) {
    case VarType::Empty: return false;
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Boolean: return b_;
    case VarType::String: {
        const QString t = s_.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
            return false;
        double d;
        if (parseNumber(t, &d))
            return d != 0;
        raise(ErrTypeMismatch);
    }
    case VarType::Object: raise(ErrTypeMismatch);
    default: return toDouble() != 0;
    }
}

// Empty falls to the default: serial 0, which is kOleEpoch at midnight.
QDateTime Variant::toDate() const
{
    switch (type_) {
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Date: return QDateTime(date_, QTime::fromMSecsSinceStartOfDay(i_));
    case VarType::String: {
        QDateTime d;
        if (parseDate(s_, &d))
            return d;
        raise(ErrTypeMismatch);
    }
    case VarType::Object: raise(ErrTypeMismatch);
    default: return serialToDate(toDouble());
    }
}

// Dates and texts give their parts directly; numbers are split by serialToParts, with no QDateTime
// in between.
void Variant::dateParts(QDate* day, QTime* time) const
{
    switch (type_) {
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Date:
        *day = date_;
        *time = QTime::fromMSecsSinceStartOfDay(i_);
        return;
    case VarType::String:
        if (parseDate(s_, day, time))
            return;
        raise(ErrTypeMismatch);
    case VarType::Object: raise(ErrTypeMismatch);
    default: serialToParts(toDouble(), day, time);
    }
}

QDate Variant::datePart() const
{
    QDate d;
    QTime t;
    dateParts(&d, &t);
    return d;
}

QTime Variant::timePart() const
{
    QDate d;
    QTime t;
    dateParts(&d, &t);
    return t;
}

std::shared_ptr<Component> Variant::toObject() const
{
    if (type_ != VarType::Object)
        raise(ErrTypeMismatch);
    return o_;
}

// Equality is strict on type: Long 1 differs from Integer 1 and from Double 1.0. A Date compares
// both its day and its milliseconds.
bool Variant::operator==(const Variant& o) const
{
    if (type_ != o.type_)
        return false;
    switch (type_) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::Integer:
    case VarType::Long: return i_ == o.i_;
    case VarType::Double: return d_ == o.d_;
    case VarType::Decimal: return m_ == o.m_;
    case VarType::Date: return date_ == o.date_ && i_ == o.i_;
    case VarType::String: return s_ == o.s_;
    case VarType::Boolean: return b_ == o.b_;
    case VarType::Object: return o_ == o.o_;
    }
    return false;
}

namespace {
// Up to 15 digits the whole number and the power of ten are exact, so their
// quotient is the nearest double, as the full reading gives.
bool parsePlainNumber(const QString& text, double* out)
{
    qint64 digits = 0;
    PlainForm form;
    // When it accepts, the text's digits arrive as one integer and form.decimals tells how many of
    // them followed the separator: digits 1250 with 2 decimals give 1250 / 100 = 12.5.
    if (!scanPlainNumber(text, 15, 24, false, &digits, &form))
        return false;
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (out)
        *out = double(digits) / powers[form.decimals];
    return true;
}
} // namespace

// The quick reading is tried first; the rest handles currency, sign, grouping and exponents. The
// currency sign is stripped before the sign is looked for, so "€ -5" reads as -5 while "-€5" is
// refused.
bool parseNumber(const QString& text, double* out)
{
    if (parsePlainNumber(text, out))
        return true;
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QString currency = locale().currencySymbol();
    if (!currency.isEmpty()) {
        if (t.startsWith(currency))
            t = t.mid(currency.size()).trimmed();
        else if (t.endsWith(currency))
            t.chop(currency.size()), t = t.trimmed();
    }
    bool negative = false;
    if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1).trimmed();
    }
    const QChar dec = decimalSeparator();
    const QChar grp = groupSeparator();
    QString plain;
    bool seenDigit = false, seenDecimal = false, seenExp = false;
    int i = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            seenDigit = true;
        } else if (c == dec && !seenDecimal) {
            plain += QLatin1Char('.');
            seenDecimal = true;
        } else if (c == grp && !seenDecimal && seenDigit) {
            // grouping is free-form, as the old runtime read it
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit) {
            seenExp = true;
            break;
        } else {
            return false;
        }
    }
    if (!seenDigit)
        return false;
    // The exponent must be an optional sign and digits to the end of the text, nothing after them.
    if (seenExp) {
        QString exp = t.mid(i + 1);
        static const QRegularExpression expRe(QStringLiteral("^[+-]?[0-9]+$"));
        if (!expRe.match(exp).hasMatch())
            return false;
        plain += QLatin1Char('e') + exp;
    }
    bool ok = false;
    double v = plain.toDouble(&ok);
    // An overflow such as "1e400" reads as infinity and is refused.
    if (!ok || !std::isfinite(v))
        return false;
    if (out)
        *out = negative ? -v : v;
    return true;
}

bool isNumeric(const QString& text) { return parseNumber(text, nullptr); }

// Empty and Boolean count as numeric because they convert to 0 and -1; Date, Null and Object do
// not.
bool isNumeric(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Decimal:
    case VarType::Boolean: return true;
    case VarType::String: return isNumeric(v.toString());
    default: return false;
    }
}

double roundHalfEven(double v)
{
    // Worked out by hand rather than under a switched rounding mode: switching
    // costs more than the rest of a stored value's conversion. v - floor(v) is exact.
    if (!std::isfinite(v))
        return v;
    const double below = std::floor(v);
    const double rest = v - below;
    double r = below + 1;
    // -2.5: below is -3 with rest 0.5, and -3 is odd, so r stays -2. 2.5: below is 2, even, so 2.
    if (rest < 0.5 || (rest == 0.5 && std::fmod(below, 2.0) == 0))
        r = below;
    // A result of zero keeps v's sign: -0.4 gives -0.0.
    return r == 0 ? std::copysign(0.0, v) : r;
}

double roundHalfAway(double v, int decimals)
{
    return Decimal::fromDouble(v).rounded(decimals, Rounding::HalfAway).toDouble();
}

QString numberToText(double v)
{
    // Zero is written apart so that a negative zero never shows as "-0".
    if (v == 0)
        return QStringLiteral("0");
    // 'g' with 15 digits switches to an exponent for large or small values: 1e20 becomes "1E+20".
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

QString dateToText(const QDateTime& d) { return dateToText(d.date(), d.time()); }

// The time is added, 24-hour with seconds, only when it is not exactly midnight.
QString dateToText(const QDate& d, const QTime& t)
{
    QString s = d.toString(shortDateFormat());
    if (t != QTime(0, 0))
        s += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    return s;
}

bool parseDate(const QString& text, QDateTime* out)
{
    QDate d;
    QTime t;
    if (!parseDate(text, &d, &t))
        return false;
    if (out)
        *out = QDateTime(d, t);
    return true;
}

// d[/.-]m[/.-]y with an optional h:mm[:ss], blanks around; read by hand, as
// every text written into a date column passes here.
bool parseDate(const QString& text, QDate* out, QTime* outTime)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Reads up to maxDigits digits and fails when fewer than minDigits came or another digit
    // follows, so "12345" in a four-digit slot is refused rather than split.
    auto number = [&](int minDigits, int maxDigits, int* value, int* digits) {
        int v = 0, k = 0;
        while (i < n && k < maxDigits && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            v = v * 10 + (text[i].unicode() - '0');
            ++i, ++k;
        }
        if (k < minDigits || (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')))
            return false;
        *value = v;
        if (digits)
            *digits = k;
        return true;
    };
    auto separator = [&] {
        if (i < n && (text[i] == QLatin1Char('/') || text[i] == QLatin1Char('.') || text[i] == QLatin1Char('-'))) {
            ++i;
            return true;
        }
        return false;
    };
    while (i < n && text[i].isSpace())
        ++i;
    int a, b, c, firstDigits, lastDigits;
    if (!number(1, 4, &a, &firstDigits) || !separator() || !number(1, 2, &b, nullptr) || !separator()
        || !number(1, 4, &c, &lastDigits))
        return false;
    int day, month, year;
    // A first field of four digits means year-first; any other is day-first.
    if (firstDigits == 4) { // sortable form yyyy-MM-dd
        year = a, month = b, day = c;
    } else {
        day = a, month = b, year = c;
        // Two-digit years pivot at 30: 29 gives 2029, 30 gives 1930. A three-digit year is taken
        // as it is.
        if (lastDigits <= 2)
            year += year < 30 ? 2000 : 1900;
    }
    QTime time(0, 0);
    const qsizetype afterDate = i;
    bool timed = false;
    // A time follows one or more blanks or a 'T': hours of one or two digits, minutes of exactly
    // two, seconds optional.
    if (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('T'))) {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('T')))
            ++i;
        int h, m, sec = 0;
        if (number(1, 2, &h, nullptr) && i < n && text[i] == QLatin1Char(':') && (++i, number(2, 2, &m, nullptr))) {
            const qsizetype beforeSeconds = i;
            if (!(i < n && text[i] == QLatin1Char(':') && (++i, number(2, 2, &sec, nullptr)))) {
                i = beforeSeconds;
                sec = 0;
            }
            time = QTime(h, m, sec);
            timed = true;
        }
    }
    // A time that did not read rewinds to the date's end, so only trailing blanks may remain:
    // "1/2/2000 x" fails below.
    if (!timed)
        i = afterDate;
    while (i < n && text[i].isSpace())
        ++i;
    if (i != n)
        return false;
    const QDate date(year, month, day);
    // Catches days and times out of range, such as 31/02 or hour 25.
    if (!date.isValid() || !time.isValid())
        return false;
    *out = date;
    *outTime = time;
    return true;
}

QString format(const Variant& v, const QString& pattern)
{
    if (v.isNull())
        return QString();
    // A pattern is taken as a date pattern by "yy" or "dd"; a Date value under a number pattern
    // comes back as its plain text.
    const bool datePattern = pattern.contains(QLatin1String("yy")) || pattern.contains(QLatin1String("dd"));
    if (datePattern || v.type() == VarType::Date) {
        if (!datePattern)
            return v.toString();
        QString qt = pattern;
        // the old runtime's minutes are "nn" and months "mm"
        qt.replace(QLatin1String("mm"), QLatin1String("MM"));
        qt.replace(QLatin1String("nn"), QLatin1String("mm"));
        return v.toDate().toString(qt);
    }
    if (v.isEmpty() && pattern.isEmpty())
        return QString();
    // A text is read exactly; a double by the 15 digits it shows.
    Decimal d;
    // A text that is no exact decimal but reads as a number is shown as a double without a
    // pattern; with a pattern it is too large for an amount.
    if (v.isString()) {
        if (!parseDecimal(v.toString(), &d)) {
            double past;
            if (!parseNumber(v.toString(), &past))
                return v.toString(); // a text that is no number comes back as it is
            if (pattern.isEmpty())
                return numberToText(past);
            if (std::isfinite(past))
                raiseAmountTooLarge();
            d = Decimal::fromDouble(past); // raises
        }
        if (pattern.isEmpty())
            return numberToText(d.toDouble());
    } else if (v.type() == VarType::Decimal) {
        d = v.toDecimal();
        if (pattern.isEmpty())
            return d.toText();
    } else {
        const double number = v.toDouble();
        if (pattern.isEmpty())
            return numberToText(number);
        d = Decimal::fromDouble(number);
    }
    // "positive;negative": the second section shows negatives without their sign
    const qsizetype semicolon = pattern.indexOf(QLatin1Char(';'));
    // The negative section gets the value with its sign removed; an empty negative section falls
    // back to the first one.
    if (semicolon >= 0) {
        const QString negative = pattern.mid(semicolon + 1);
        if (d.sign() < 0 && !negative.isEmpty())
            return format(Variant(-d), negative);
        return format(Variant(d), pattern.left(semicolon));
    }

    // A report formats row after row with one pattern: it is read once.
    struct NumberPattern {
        QString pattern, prefix, suffix;
        bool grouping = false;
        int minInt = 0, decimals = 0, minFrac = 0;
    };
    thread_local NumberPattern parsed;
    // Parses only on a new pattern. For "€ #,0.00" the prefix is "€ ", the suffix empty, grouping
    // on, minInt 1, decimals 2 and minFrac 2.
    if (parsed.pattern.isNull() || parsed.pattern != pattern) {
        int first = -1, last = -1;
        for (int i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // A pattern with no '#' or '0' comes back literally, and the cache is left as it was.
        if (first < 0)
            return pattern;
        const QString body = pattern.mid(first, last - first + 1);
        const int dot = body.indexOf(QLatin1Char('.'));
        const QString intPat = dot >= 0 ? body.left(dot) : body;
        const QString fracPat = dot >= 0 ? body.mid(dot + 1) : QString();
        parsed.pattern = pattern;
        parsed.prefix = pattern.left(first);
        parsed.suffix = pattern.mid(last + 1);
        parsed.grouping = intPat.contains(QLatin1Char(','));
        parsed.minInt = int(intPat.count(QLatin1Char('0')));
        parsed.decimals = int(fracPat.size());
        parsed.minFrac = int(fracPat.count(QLatin1Char('0')));
    }
    const QString& prefix = parsed.prefix;
    const QString& suffix = parsed.suffix;
    const bool grouping = parsed.grouping;
    const int minInt = parsed.minInt;
    const int decimals = parsed.decimals;
    const int minFrac = parsed.minFrac;
    if (!d.isAmount())
        raiseAmountTooLarge();

    QString ip, fp;
    d.digits(decimals, Rounding::HalfAway, &ip, &fp);
    // An integer part of "0" is cleared and refilled only up to minInt zeros: 0.5 under "#.##"
    // gives ".5", under "0.00" gives "0.50".
    if (ip == QLatin1String("0") || ip.isEmpty())
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    // Trailing zeros are dropped down to minFrac: 1.5 under "0.0#" gives fp "50", then "5", so
    // "1.5".
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (grouping) {
        // Separators are inserted from the right so earlier positions stay valid: "1234567"
        // becomes 1 234 567 with the locale's separator.
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, groupSeparator());
    }
    QString number = ip;
    if (!fp.isEmpty() || (decimals > 0 && minFrac > 0))
        number += decimalSeparator() + fp;
    // A value that rounds to all zeros loses its minus: -0.001 under "0.00" shows "0.00". The sign
    // goes before the prefix, as in "-€ 1,00".
    const bool zero = !std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    QString sign = (d.sign() < 0 && !zero) ? QStringLiteral("-") : QString();
    return sign + prefix + number + suffix;
}

} // namespace platform
