#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// How a number is rounded at a number of decimals.
enum class Rounding {
    HalfAway, // Format's: 2,675 shows as 2,68
    HalfEven, // the runtime's own: 2,665 stays 2,66
};

// An exact decimal number, the type amounts are worked in: a signed 128-bit
// whole number of units of 10^-scale. Sums and products are exact; a result
// keeps at most kMaxScale decimals, rounded half to even past them, far
// below a cent. A result no 128-bit number holds raises the overflow error
// with the message of an amount too large. Doubles keep only 15 significant
// digits, which no longer holds every cent of the largest amounts.
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    explicit Decimal(qint32 whole) : units_(whole) {}
    // A double is no whole number: fromDouble says how it is read.
    Decimal(double) = delete;
    // The number as the runtime shows a double: its 15 significant digits.
    // A double that is no number, or one no Decimal holds, raises the overflow error.
    static Decimal fromDouble(double v);
    // units × 10^-scale, scale 0..kMaxScale.
    static Decimal fromUnits(qint64 units, int scale);

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Divided by a whole number other than 0, rounded at kMaxScale half to even.
    Decimal operator/(qint64 by) const;
    // The percentage of this number: this × rate / 100.
    Decimal percent(const Decimal& rate) const { return (*this * rate).shifted(2); }
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }

    Decimal rounded(int decimals, Rounding mode) const;
    // Rounded at `decimals` (up to kMaxScale), as a whole number of units of
    // 10^-decimals: 12,345 at 2 is 1235 half away; none when 64 bits do not
    // hold it: a chart keeps its points' cents so.
    std::optional<qint64> units(int decimals, Rounding mode) const;

    int sign() const { return units_ > 0 ? 1 : units_ < 0 ? -1 : 0; }
    bool isZero() const { return units_ == 0; }
    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    bool operator!=(const Decimal& o) const { return compare(o) != 0; }
    bool operator<(const Decimal& o) const { return compare(o) < 0; }
    bool operator>(const Decimal& o) const { return compare(o) > 0; }
    bool operator<=(const Decimal& o) const { return compare(o) <= 0; }
    bool operator>=(const Decimal& o) const { return compare(o) >= 0; }

    // Within the old runtime's currency range, ±922.337.203.685.477,5807:
    // what an amount holds.
    bool isAmount() const;

    double toDouble() const;
    // The plain form, exact: the locale's decimal separator, no grouping, no
    // trailing zeros ("12345678901234,56", "-0,5", "0").
    QString toText() const;
    // The whole part and the decimals of |this| rounded at `decimals`, as digits.
    void digits(int decimals, Rounding mode, QString* whole, QString* fraction) const;

private:
    Decimal shifted(int places) const; // this / 10^places, exact up to kMaxScale

    __int128 units_ = 0;
    int scale_ = 0;

    friend struct DecimalAccess;
};

// Reads a number written in the current locale exactly, with the same rules
// as parseNumber (grouping, a sign, the currency sign, an exponent); false
// when the text is no number or no Decimal holds it (past 10^38).
bool parseDecimal(const QString& text, Decimal* out);

// The number a text holds, read exactly; none when it is no number. A number
// past what a Decimal holds raises the error of an amount too large.
std::optional<Decimal> decimalOf(const QString& text);

// The runtime error of a result past the largest amount.
[[noreturn]] void raiseAmountTooLarge();

// The largest amount as the locale writes money: 922.337.203.685.477,58.
QString largestAmountText();
// An amount as "#,0.00" writes it; one past the largest amount as the limit
// that it passes: "oltre 922.337.203.685.477,58", "sotto -922.337.203.685.477,58".
QString amountOrLimit(const Decimal& amount);

} // namespace platform
