#include "platform/runtime/Decimal.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"

#include <gtest/gtest.h>

#include <type_traits>

using platform::Decimal;
using platform::Rounding;
using platform::Variant;

namespace {

Decimal dec(const char* text)
{
    Decimal d;
    EXPECT_TRUE(platform::parseDecimal(QString::fromUtf8(text), &d)) << text;
    return d;
}

QString money(const Decimal& d) { return platform::format(Variant(d), QStringLiteral("#,0.00")); }

QString refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return QString::number(e.number()) + QLatin1Char(' ') + e.description();
    }
    return QString();
}

// No number becomes an amount unasked: a whole number is given as
// Decimal(n), and a double, which holds no exact amount, only through
// fromDouble (once `Decimal d = 2.5` compiled and gave 2).
static_assert(!std::is_convertible_v<int, Decimal>);
static_assert(!std::is_convertible_v<double, Decimal>);
static_assert(!std::is_constructible_v<Decimal, double>);
static_assert(std::is_constructible_v<Decimal, int>);

// Amounts of 15, 16 and 17 significant digits read and shown to the cent,
// whatever the form they are typed in; a double would keep 15 of them.
TEST(Decimal, AmountsReadAndShownToTheCent)
{
    struct Case { const char* in; const char* pattern; const char* out; };
    const Case cases[] = {
        {"1234567890123,45", "#,0.00", "1.234.567.890.123,45"},
        {"12345678901234,56", "#,0.00", "12.345.678.901.234,56"},
        {"12.345.678.901.234,56", "0.00", "12345678901234,56"},
        {"922337203685477,58", "#,0.00", "922.337.203.685.477,58"},
        {"-922.337.203.685.477,58", "#,0.00", "-922.337.203.685.477,58"},
        {"€ 98.765.432.109.876,54", "€ #,0.00", "€ 98.765.432.109.876,54"},
        {"-98765432109876,54", "€ #,0.00;€ #,0.00", "€ 98.765.432.109.876,54"},
        // halves away from zero, as Format rounds
        {"12345678901234,565", "0.00", "12345678901234,57"},
        {"-12345678901234,565", "#,0.00", "-12.345.678.901.234,57"},
        {"12345678901234,564999", "#,0.00", "12.345.678.901.234,56"},
        {"98765432109876,5", "#,0", "98.765.432.109.877"},
        {"1,23456789012345678E13", "#,0.00", "12.345.678.901.234,57"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::format(Variant(QString::fromUtf8(c.in)), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out))
            << c.in;
        EXPECT_EQ(platform::format(Variant(dec(c.in)), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out)) << c.in;
    }
    EXPECT_EQ(dec("12.345.678.901.234,56").toText(), "12345678901234,56");
    EXPECT_EQ(Variant(dec("-0,50")).toString(), "-0,5");
    EXPECT_EQ(dec("-0,000").toText(), "0");
    for (const char* notANumber : {"", "abc", "1,2,3", "1e", ",", "12 34"})
        EXPECT_FALSE(platform::parseDecimal(QString::fromUtf8(notANumber), nullptr)) << notANumber;
}

// Sums, products and percentages keep every digit; the rounding at the cent
// is the last step, halves away from zero, or to the even neighbour.
TEST(Decimal, WorkedExactlyAndRoundedOnce)
{
    EXPECT_EQ(money(dec("9876543210987,65") * Decimal(3)), "29.629.629.632.962,95");
    EXPECT_EQ(money(dec("12345678901234,56") + dec("13229629600562,98")), "25.575.308.501.797,54");
    EXPECT_EQ(money(dec("25575308501797,54") - dec("12345678901234,56")), "13.229.629.600.562,98");
    EXPECT_EQ(money(dec("9876543210987,65").percent(dec("122"))), "12.049.382.717.404,93");
    EXPECT_EQ(money(dec("12345678901234,56").percent(dec("22"))), "2.716.049.358.271,60");
    // past 128 bits on the way, back within them once rounded
    EXPECT_EQ((dec("922337203685477,58") * dec("0,333333333333333333")).rounded(2, Rounding::HalfEven).toText(),
              "307445734561825,86");
    EXPECT_EQ(((Decimal(1) / 3) * Decimal(3)).rounded(2, Rounding::HalfAway).toText(), "1");
    EXPECT_EQ((dec("10") / 4).toText(), "2,5");
    EXPECT_EQ((dec("0,0000000000000000005") + dec("1")).toText(), "1");
    EXPECT_EQ((dec("0,0000000000000000015") + dec("1")).toText(), "1,000000000000000002");

    struct Half { const char* in; int decimals; const char* away; const char* even; };
    for (const Half& h : {Half{"0,125", 2, "0,13", "0,12"}, {"-0,125", 2, "-0,13", "-0,12"}, {"0,135", 2, "0,14", "0,14"},
                          {"2,5", 0, "3", "2"}, {"922337203685477,575", 2, "922337203685477,58", "922337203685477,58"},
                          {"1,2", 4, "1,2", "1,2"}}) {
        EXPECT_EQ(dec(h.in).rounded(h.decimals, Rounding::HalfAway).toText(), h.away) << h.in;
        EXPECT_EQ(dec(h.in).rounded(h.decimals, Rounding::HalfEven).toText(), h.even) << h.in;
    }
    // a double counts by the 15 digits it shows, as Format always read it
    EXPECT_EQ(money(Decimal::fromDouble(2.675)), "2,68");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toText(), "0,3");
    EXPECT_EQ(Decimal::fromDouble(-1234.5e-3).toText(), "-1,2345");
    EXPECT_DOUBLE_EQ(dec("12345678901234,56").toDouble(), 12345678901234.56);
    EXPECT_LT(dec("922337203685477,58"), dec("922337203685477,5807"));
    EXPECT_GT(dec("-1"), dec("-1,0000000000000001"));
    EXPECT_EQ(dec("1,50"), dec("1,5"));
}

// The ends of what an amount holds, the old runtime's currency range; past
// them the overflow error with the message of a number too large.
TEST(Decimal, TheRangeOfAnAmount)
{
    for (const char* in : {"922337203685477,5807", "-922337203685477,5807", "922.337.203.685.477,58", "0"})
        EXPECT_TRUE(dec(in).isAmount()) << in;
    for (const char* in : {"922337203685477,5808", "-922337203685477,59", "1e20"})
        EXPECT_FALSE(dec(in).isAmount()) << in;
    const QString tooLarge = QStringLiteral("6 Numero troppo grande: il risultato supera il massimo di un importo "
                                            "(922.337.203.685.477,58). Correggere le quantità, i prezzi o le "
                                            "percentuali che lo producono.");
    EXPECT_EQ(refusal([] { money(dec("922337203685477,58") + dec("0,01")); }), tooLarge);
    EXPECT_EQ(refusal([] { platform::format(Variant("922337203685477,59"), "#,0.00"); }), tooLarge);
    EXPECT_EQ(refusal([] { platform::format(Variant("1e308"), "0.00"); }), tooLarge);
    EXPECT_EQ(refusal([] { (void)(dec("1e20") * dec("1e20")); }), tooLarge);
    EXPECT_EQ(refusal([] { (void)Variant("1e300").toDecimal(); }), tooLarge);
    EXPECT_FALSE(platform::parseDecimal("1e308", nullptr));
    EXPECT_EQ(refusal([] { (void)(Decimal(1) / 0); }).left(2), "11");
}

} // namespace
