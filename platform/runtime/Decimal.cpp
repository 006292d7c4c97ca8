/*
 * Exact decimal arithmetic on a signed 128-bit count of units of 10^-scale. Each operator first
 * tries the plain 128-bit path with the overflow builtins. If that overflows or passes kMaxScale
 * decimals, the magnitudes move into Wide, a 256-bit unsigned number. DecimalAccess::make then
 * brings the result back: it drops decimals with one half-to-even rounding until the scale is at
 * most kMaxScale and the magnitude fits 127 bits, or it raises the too-large error. Parsing
 * gathers digits in 256 bits and goes through the same make.
 */
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/PlainNumber.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
using u128 = unsigned __int128;
using i128 = __int128;

// This is the largest magnitude kept: with it, every value and its negation fit in an __int128.
constexpr u128 kMax127 = (u128(1) << 127) - 1;

constexpr quint64 kPow10[] = {1ULL,
                              10ULL,
                              100ULL,
                              1000ULL,
                              10000ULL,
                              100000ULL,
                              1000000ULL,
                              10000000ULL,
                              100000000ULL,
                              1000000000ULL,
                              10000000000ULL,
                              100000000000ULL,
                              1000000000000ULL,
                              10000000000000ULL,
                              100000000000000ULL,
                              1000000000000000ULL,
                              10000000000000000ULL,
                              100000000000000000ULL,
                              1000000000000000000ULL,
                              10000000000000000000ULL};

u128 pow10(int n) // n up to 38
{
    // kPow10 ends at 10^19, so a larger power takes one product for each further 19 digits. 10^38
    // is the largest power that an unsigned 128-bit number holds.
    return n <= 19 ? u128(kPow10[n]) : u128(kPow10[19]) * pow10(n - 19);
}

u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// A magnitude of 256 bits, four 64-bit words from the lowest: what a product
// of two units, or a sum once aligned, needs before it is brought back.
struct Wide {
    quint64 w[4] = {0, 0, 0, 0};

    explicit Wide(u128 v = 0) : w{quint64(v), quint64(v >> 64), 0, 0} {}
    bool fits127() const { return w[3] == 0 && w[2] == 0 && (w[1] >> 63) == 0; }
    u128 low() const { return (u128(w[1]) << 64) | w[0]; }
    bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }

    void multiply(quint64 m)
    {
        u128 carry = 0;
        for (quint64& word : w) {
            const u128 p = u128(word) * m + carry;
            word = quint64(p);
            carry = p >> 64;
        }
    }
    quint64 divide(quint64 d) // the remainder
    {
        u128 rest = 0;
        for (int i = 3; i >= 0; --i) {
            // rest is below d, so shifting it up a word and adding the next word still fits in 128
            // bits.
            const u128 cur = (rest << 64) | w[i];
            w[i] = quint64(cur / d);
            rest = cur % d;
        }
        return quint64(rest);
    }
    void add(const Wide& o)
    {
        u128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            const u128 s = u128(w[i]) + o.w[i] + carry;
            w[i] = quint64(s);
            carry = s >> 64;
        }
    }
    void subtract(const Wide& o) // o not above this
    {
        quint64 borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const quint64 a = w[i], b = o.w[i];
            const quint64 d = a - b - borrow;
            // The next word borrows when b, together with the borrow coming in, passes a. Equal
            // words pass on a borrow already owed.
            borrow = (a < b || (a == b && borrow)) ? 1 : 0;
            w[i] = d;
        }
    }
    int compare(const Wide& o) const
    {
        for (int i = 3; i >= 0; --i)
            if (w[i] != o.w[i])
                return w[i] < o.w[i] ? -1 : 1;
        return 0;
    }
    static Wide product(u128 a, u128 b)
    {
        const quint64 a0 = quint64(a), a1 = quint64(a >> 64), b0 = quint64(b), b1 = quint64(b >> 64);
        Wide r;
        // This is a schoolbook product of 64-bit halves. Each middle sum stays below 3 × 2^64, so
        // no carry is lost, and the whole product fits in the four words.
        const u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1, p10 = u128(a1) * b0, p11 = u128(a1) * b1;
        r.w[0] = quint64(p00);
        u128 mid = (p00 >> 64) + quint64(p01) + quint64(p10);
        r.w[1] = quint64(mid);
        u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + quint64(p11);
        r.w[2] = quint64(high);
        r.w[3] = quint64((high >> 64) + (p11 >> 64));
        return r;
    }
};

// Aligned at `scale`: |v| × 10^(scale - v's scale), with scale - v's up to 38.
Wide aligned(u128 units, int by)
{
    Wide r(units);
    while (by > 0) {
        // Steps go by at most 19 digits, the largest power of ten in one 64-bit word: a `by` of 25
        // multiplies by 10^19, then by 10^6.
        const int step = by > 19 ? 19 : by;
        r.multiply(kPow10[step]);
        by -= step;
    }
    return r;
}

QString digitsOf(u128 v)
{
    char buf[48];
    int n = 0;
    // 64-bit steps where they hold the rest: a 128-bit division is a call
    while (v > u128(std::numeric_limits<quint64>::max())) {
        buf[n++] = char('0' + int(v % 10));
        v /= 10;
    }
    quint64 low = quint64(v);
    do {
        buf[n++] = char('0' + int(low % 10));
        low /= 10;
    } while (low != 0);
    QString s(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        s[i] = QLatin1Char(buf[n - 1 - i]);
    return s;
}

const QString& tooLargeMessage()
{
    static const QString m = QStringLiteral("Numero troppo grande: il risultato supera il massimo di un importo "
                                            "(922.337.203.685.477,58). Correggere le quantità, i prezzi o le "
                                            "percentuali che lo producono.");
    return m;
}
} // namespace

struct DecimalAccess {
    // A magnitude with its sign brought within 127 bits and kMaxScale
    // decimals, the digits dropped rounded once, half to even.
    static Decimal make(bool negative, Wide mag, int scale)
    {
        int last = 0;
        bool sticky = false;
        // Each dropped digit divides by 10. The last digit dropped decides the rounding, and
        // sticky records whether any digit dropped before it was nonzero.
        auto dropOne = [&] {
            sticky = sticky || last != 0;
            last = int(mag.divide(10));
            --scale;
        };
        while (scale > Decimal::kMaxScale)
            dropOne();
        // Past 127 bits, decimals are given up before any error is raised: a huge sum at 18
        // decimals keeps fewer decimals rather than failing.
        while (!mag.fits127() && scale > 0)
            dropOne();
        if (!mag.fits127())
            raiseAmountTooLarge();
        u128 units = mag.low();
        // Example: 12,345 dropped to two decimals ends in a 5 with nothing else nonzero after it,
        // so it stays at the even 12,34, while 12,355 goes up to 12,36.
        if (last > 5 || (last == 5 && (sticky || (units & 1))))
            ++units;
        // Rounding up can carry one past kMax127, so the limit is checked again.
        if (units > kMax127)
            raiseAmountTooLarge();
        Decimal r;
        r.units_ = negative ? -i128(units) : i128(units);
        r.scale_ = scale;
        return r;
    }
};

void raiseAmountTooLarge() { raise(ErrOverflow, tooLargeMessage()); }

QString largestAmountText()
{
    // Integer division drops the last two digits of the ten-thousandths, which leaves
    // 92233720368547758 cents.
    return format(Variant(Decimal::fromUnits(std::numeric_limits<qint64>::max() / 100, 2)), QStringLiteral("#,0.00"));
}

QString amountOrLimit(const Decimal& amount)
{
    if (amount.isAmount())
        return format(Variant(amount), QStringLiteral("#,0.00"));
    return (amount.sign() > 0 ? QStringLiteral("oltre ") : QStringLiteral("sotto -")) + largestAmountText();
}

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    Decimal r;
    r.units_ = units;
    r.scale_ = scale;
    return r;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        raise(ErrOverflow, QStringLiteral("Il calcolo non dà un numero (il risultato è infinito o indefinito): "
                                          "correggere le quantità, i prezzi o le percentuali che lo producono."));
    // The digits of printf's "%.14e", without its locale and format parsing.
    char buf[64];
    // Scientific notation with 14 digits after the point gives 15 significant digits: 123,45 is
    // written "1.23450000000000e+02", which gives digits 123450000000000 and exp 2 - 14 = -12,
    // that is 123,45 at scale 12.
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    *written.ptr = '\0';
    quint64 digits = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits = digits * 10 + quint64(*p - '0');
    const int exp = *p == 'e' ? std::atoi(p + 1) - 14 : 0; // value = digits × 10^exp
    // Fifteen digits times 10^23 stays below 10^38, within 127 bits, so any larger exponent cannot
    // fit.
    if (exp > 23)
        raiseAmountTooLarge();
    if (exp >= 0)
        return DecimalAccess::make(v < 0, Wide(u128(digits) * pow10(exp)), 0);
    if (-exp > 38) // under 10^-23: nothing a result keeps
        return Decimal();
    return DecimalAccess::make(v < 0, Wide(digits), -exp);
}

Decimal Decimal::operator-() const
{
    Decimal r = *this;
    r.units_ = -units_;
    return r;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Decimal r;
    if (scale_ == o.scale_) {
        // At the same scale this is one exact 128-bit addition. The magnitude check also turns
        // away the most negative __int128, which kMax127 excludes.
        if (!__builtin_add_overflow(units_, o.units_, &r.units_) && magnitude(r.units_) <= kMax127) {
            r.scale_ = scale_;
            return r;
        }
    } else {
        const Decimal& fine = scale_ > o.scale_ ? *this : o;
        const Decimal& coarse = scale_ > o.scale_ ? o : *this;
        i128 lifted;
        // With different scales, the coarser operand is lifted to the finer scale. For 5 (scale 0)
        // plus -2,5 (-25 at scale 1), that gives 50 - 25 = 25 at scale 1.
        if (!__builtin_mul_overflow(coarse.units_, i128(pow10(fine.scale_ - coarse.scale_)), &lifted)
            && !__builtin_add_overflow(lifted, fine.units_, &r.units_) && magnitude(r.units_) <= kMax127) {
            r.scale_ = fine.scale_;
            return r;
        }
    }
    const int scale = std::max(scale_, o.scale_);
    // On overflow, both magnitudes are aligned to the larger scale and added or subtracted in 256
    // bits. With opposite signs, the larger magnitude gives the sign, and equal magnitudes give
    // zero.
    Wide a = aligned(magnitude(units_), scale - scale_), b = aligned(magnitude(o.units_), scale - o.scale_);
    const bool negA = units_ < 0, negB = o.units_ < 0;
    if (negA == negB) {
        a.add(b);
        return DecimalAccess::make(negA, a, scale);
    }
    if (a.compare(b) >= 0) {
        a.subtract(b);
        return DecimalAccess::make(negA, a, scale);
    }
    b.subtract(a);
    return DecimalAccess::make(negB, b, scale);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + -o; }

Decimal Decimal::operator*(const Decimal& o) const
{
    Decimal r;
    // Scales add in a product: 1,5 (15 at 1) × 2,25 (225 at 2) is 3375 at scale 3. Past kMaxScale
    // or past 127 bits, the full 256-bit product goes to make, which rounds it back.
    if (scale_ + o.scale_ <= kMaxScale && !__builtin_mul_overflow(units_, o.units_, &r.units_)
        && magnitude(r.units_) <= kMax127) {
        r.scale_ = scale_ + o.scale_;
        return r;
    }
    return DecimalAccess::make((units_ < 0) != (o.units_ < 0), Wide::product(magnitude(units_), magnitude(o.units_)),
                               scale_ + o.scale_);
}

Decimal Decimal::operator/(qint64 by) const
{
    if (by == 0)
        raise(ErrDivisionByZero);
    // The divisor's magnitude is computed unsigned, so the most negative qint64 gives 2^63.
    const quint64 d = by < 0 ? quint64(0) - quint64(by) : quint64(by);
    // The dividend is first brought to kMaxScale decimals, so the quotient has them all: 2 / 3 is
    // 2 × 10^18 / 3 = 666666666666666666 with remainder 2, and since 4 > 3 it rounds to ...667.
    Wide q = aligned(magnitude(units_), kMaxScale - scale_);
    const quint64 rest = q.divide(d);
    // Half to even on the remainder; 2 × rest < 2^64 as rest < d ≤ 2^63.
    const u128 twice = u128(rest) * 2;
    if (twice > d || (twice == d && (q.w[0] & 1))) {
        Wide one(1);
        q.add(one);
    }
    return DecimalAccess::make((units_ < 0) != (by < 0), q, kMaxScale);
}

Decimal Decimal::shifted(int places) const
{
    // While the scale stays within kMaxScale, dividing by 10^places only raises it. Past that,
    // make drops the extra digits with rounding. For example, percent of 200 at rate 22 is 4400
    // shifted to scale 2, which is 44.
    if (scale_ + places <= kMaxScale) {
        Decimal r = *this;
        r.scale_ += places;
        return r;
    }
    return DecimalAccess::make(units_ < 0, Wide(magnitude(units_)), scale_ + places);
}

Decimal Decimal::rounded(int decimals, Rounding mode) const
{
    // A number with fewer decimals than asked keeps its own scale; units() and digits() pad it
    // themselves.
    if (scale_ <= decimals)
        return *this;
    const u128 divisor = pow10(scale_ - decimals);
    const u128 mag = magnitude(units_);
    u128 q = mag / divisor;
    const u128 rest = mag % divisor;
    const u128 half = divisor / 2; // divisor is even: a power of ten
    // The magnitude is what gets rounded, so both modes are symmetric about zero. For 2,665 (2665
    // at scale 3) rounded to 2 decimals, q = 266 and rest 5 equals half: it stays 266 half to even
    // and becomes 267 half away.
    if (rest > half || (rest == half && (mode == Rounding::HalfAway || (q & 1))))
        ++q;
    Decimal r;
    r.units_ = units_ < 0 ? -i128(q) : i128(q);
    r.scale_ = decimals;
    return r;
}

std::optional<qint64> Decimal::units(int decimals, Rounding mode) const
{
    const Decimal r = rounded(decimals, mode);
    i128 units = 0;
    // rounded may leave a smaller scale, so the units are scaled up to `decimals`: 1,5 at 2 is 15
    // at scale 1, times 10, which gives 150.
    if (__builtin_mul_overflow(r.units_, i128(pow10(decimals - r.scale_)), &units)
        || units > i128(std::numeric_limits<qint64>::max()) || units < i128(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return qint64(units);
}

int Decimal::compare(const Decimal& o) const
{
    // Different signs settle the order without aligning. Equal signs compare magnitudes in 256
    // bits, with the result reversed for negatives, so -3 < -2.
    if (sign() != o.sign())
        return sign() < o.sign() ? -1 : 1;
    const int scale = std::max(scale_, o.scale_);
    const int c = aligned(magnitude(units_), scale - scale_).compare(aligned(magnitude(o.units_), scale - o.scale_));
    return sign() < 0 ? -c : c;
}

bool Decimal::isAmount() const
{
    // 922337203685477.5807: the old runtime's currency, 64 bits of ten-thousandths.
    constexpr u128 largest = u128(std::numeric_limits<qint64>::max());
    const u128 mag = magnitude(units_);
    if (scale_ <= 4)
        return mag <= largest / pow10(4 - scale_);
    return mag <= largest * pow10(scale_ - 4); // within 128 bits up to kMaxScale
}

double Decimal::toDouble() const
{
    if (scale_ <= 22)
        return double(units_) / double(pow10(scale_)); // both exact up to 2^53, the quotient rounded once
    return double(units_) / 1e22 / double(pow10(scale_ - 22));
}

QString Decimal::toText() const
{
    QString s = digitsOf(magnitude(units_));
    if (scale_ > 0) {
        // At least one whole digit is kept: units 5 at scale 3 become "0005", then "0,005".
        if (s.size() <= scale_)
            s.prepend(QString(scale_ - s.size() + 1, QLatin1Char('0')));
        s.insert(s.size() - scale_, decimalSeparator());
        qsizetype end = s.size();
        // Trailing zeros go, then a bare separator: -500 at scale 3 becomes "0,500", then "0,5",
        // then "-0,5". Zero at scale 2 becomes "0".
        while (s[end - 1] == QLatin1Char('0'))
            --end;
        if (s[end - 1] == decimalSeparator())
            --end;
        s.truncate(end);
    }
    if (units_ < 0 && s != QLatin1String("0"))
        s.prepend(QLatin1Char('-'));
    return s;
}

void Decimal::digits(int decimals, Rounding mode, QString* whole, QString* fraction) const
{
    const Decimal r = rounded(decimals, mode);
    // The fraction is padded with zeros when rounded kept fewer decimals than asked: 1,5 at 2
    // gives whole "1" and fraction "50".
    QString s = digitsOf(magnitude(r.units_));
    if (s.size() <= r.scale_)
        s.prepend(QString(r.scale_ - s.size() + 1, QLatin1Char('0')));
    *whole = s.left(s.size() - r.scale_);
    *fraction = s.right(r.scale_) + QString(decimals - r.scale_, QLatin1Char('0'));
}

namespace {
// Digits read: a whole number of units and its decimals. 256 bits hold 76
// digits, enough for any text a number is typed or stored as.
struct DigitRun {
    Wide units;
    int decimals = 0;
    int significant = 0; // digits from the first that is not 0

    // Leading zeros do not count toward the 76-digit limit, though a zero after the decimal
    // separator still adds a decimal. 76 digits always fit in 256 bits.
    bool push(int digit, bool fractional)
    {
        if (significant > 0 || digit != 0)
            if (++significant > 76)
                return false;
        units.multiply(10);
        const Wide d{u128(digit)};
        units.add(d);
        if (fractional)
            ++decimals;
        return true;
    }
};
} // namespace

// The plain form amounts are stored and shown in, with a leading minus, as a
// report reads one for every row.
bool parsePlainDecimal(const QString& text, Decimal* out)
{
    u128 units = 0;
    PlainForm form;
    // A plain form with more than kMaxScale decimals is refused here, so parseDecimal goes on to
    // read the same text by its own rules.
    if (!scanPlainNumber(text, 38, 52, true, &units, &form) || form.decimals > Decimal::kMaxScale)
        return false;
    if (out)
        *out = DecimalAccess::make(form.negative, Wide(units), form.decimals);
    return true;
}

bool parseDecimal(const QString& text, Decimal* out)
{
    if (parsePlainDecimal(text, out))
        return true;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i].isSpace())
        ++i;
    qsizetype end = n;
    while (end > i && text[end - 1].isSpace())
        --end;
    if (i == end)
        return false;
    QString t = text.mid(i, end - i);
    // The currency symbol may stand at either end, but only one of them is removed, along with the
    // spaces next to it.
    const QString currency = locale().currencySymbol();
    if (!currency.isEmpty()) {
        if (t.startsWith(currency))
            t = t.mid(currency.size()).trimmed();
        else if (t.endsWith(currency))
            t.chop(currency.size()), t = t.trimmed();
    }
    bool negative = false;
    qsizetype k = 0;
    if (k < t.size() && (t[k] == QLatin1Char('-') || t[k] == QLatin1Char('+'))) {
        negative = t[k] == QLatin1Char('-');
        ++k;
        while (k < t.size() && t[k].isSpace())
            ++k;
    }
    const QChar dec = decimalSeparator();
    const QChar grp = groupSeparator();
    DigitRun run;
    bool seenDigit = false, seenDecimal = false;
    int exponent = 0;
    for (; k < t.size(); ++k) {
        const QChar c = t[k];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            if (!run.push(c.unicode() - '0', seenDecimal))
                return false;
            seenDigit = true;
        } else if (c == dec && !seenDecimal) {
            seenDecimal = true;
        } else if (c == grp && !seenDecimal && seenDigit) {
            // grouping is free-form, as the old runtime read it
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit) {
            const QString e = t.mid(k + 1);
            qsizetype j = 0;
            bool expNegative = false;
            if (j < e.size() && (e[j] == QLatin1Char('+') || e[j] == QLatin1Char('-')))
                expNegative = e[j++] == QLatin1Char('-');
            if (j == e.size())
                return false;
            for (; j < e.size(); ++j) {
                if (e[j].unicode() < '0' || e[j].unicode() > '9')
                    return false;
                // The exponent is clamped so that a long one cannot overflow an int.
                exponent = std::min(exponent * 10 + (e[j].unicode() - '0'), 100000);
            }
            if (expNegative)
                exponent = -exponent;
            break;
        } else {
            return false;
        }
    }
    if (!seenDigit)
        return false;
    Wide units = run.units;
    // Example, with ',' as decimal and '.' as group separator: "1.234,5e2" gives digits 12345, one
    // decimal and exponent 2. That makes scale -1, so the units are multiplied by 10, giving
    // 123450.
    int scale = run.decimals - exponent;
    if (units.isZero() || scale - run.significant > 60) { // under 10^-42: nothing a result keeps
        if (out)
            *out = Decimal();
        return true;
    }
    // A negative scale is multiplied out, since make is given only scales of 0 and up. The text is
    // refused when that would pass 76 digits.
    if (scale < 0) {
        if (run.significant - scale > 76)
            return false;
        for (; scale < 0; ++scale)
            units.multiply(10);
    }
    // make raises when the magnitude passes 127 bits even with every decimal dropped, and that
    // becomes false here.
    try {
        const Decimal d = DecimalAccess::make(negative, units, scale);
        if (out)
            *out = d;
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

std::optional<Decimal> decimalOf(const QString& text)
{
    Decimal d;
    if (parseDecimal(text, &d))
        return d;
    // A text that isNumeric accepts but parseDecimal refuses is taken as a number past the limit,
    // not as no number.
    if (isNumeric(text))
        raiseAmountTooLarge();
    return std::nullopt;
}

} // namespace platform
