/*
 * Tests how Variant converts its kinds, with text read and written the Italian way: comma decimals
 * and dot grouping. It also checks that format applies patterns and refuses overflowing amounts,
 * and that one value's room holds every kind. Alongside sit the step runners: best-effort runs
 * skip a failing step, while a command stops at its first failure and hands it back. errorOf turns
 * a thrown RuntimeError into its number, so checks compare error numbers.
 */
#include "platform/components/Component.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using platform::Variant;

namespace {

// Returns the number of the RuntimeError that f throws, or 0 when f returns normally; any other
// exception passes through to the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(Variant, WholeNumbersRoundHalfToEven)
{
    struct Case { double in; qint16 out; };
    // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12, -2.5 gives -2, while
    // 2.5000001 lies past the half and gives 3.
    for (auto c : {Case{8.25, 8}, {10.5, 10}, {11.5, 12}, {9.75, 10}, {-2.5, -2}, {2.5000001, 3}, {0.5, 0}})
        EXPECT_EQ(Variant(c.in).toInt16(), c.out) << c.in;
    // Text is read with a comma decimal first, so "2,5" becomes 2.5 and then rounds to the even 2.
    EXPECT_EQ(Variant("2,5").toInt16(), 2);
    // 32767.5 rounds to 32768, one past the qint16 limit, so it overflows; 32767.4 rounds down and
    // fits.
    EXPECT_EQ(errorOf([] { Variant(32767.5).toInt16(); }), platform::ErrOverflow);
    EXPECT_EQ(Variant(32767.4).toInt16(), 32767);
    EXPECT_EQ(errorOf([] { Variant("abc").toInt16(); }), platform::ErrTypeMismatch);
    EXPECT_EQ(errorOf([] { Variant::null().toInt32(); }), platform::ErrInvalidNull);
}

TEST(Variant, RoundingHalfToEvenMatchesTheMachinesOwnWhateverItsRoundingMode)
{
    // Edge values: 0.49999999999999994, the largest double below 0.5, gives 1 if you add 0.5 and
    // floor; the magnitudes near 2^52 are where a half can still appear and above which every
    // double is whole; -0.3 and -0.0 must keep their minus sign; infinity must pass through.
    const double values[] = {0.5,  1.5,   2.5,    -0.5,   -1.5,        -2.5,     0.49999999999999994, 2.5000001,
                             -0.3, -0.0,  0.0,    1e300,  -4503599627370497.0, 4503599627370495.5, 123456.5,
                             1e-300, -1e-300, std::numeric_limits<double>::infinity()};
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (double v : values) {
            // std::nearbyint follows the current mode, so the reference is taken under
            // round-to-nearest and the test's mode is set back before roundHalfEven runs.
            std::fesetround(FE_TONEAREST);
            const double expected = std::nearbyint(v);
            std::fesetround(mode);
            const double r = platform::roundHalfEven(v);
            EXPECT_EQ(r, expected) << v << " mode " << mode;
            EXPECT_EQ(std::signbit(r), std::signbit(expected)) << v << " mode " << mode;
        }
        // NaN never equals itself, so it is checked with isnan.
        EXPECT_TRUE(std::isnan(platform::roundHalfEven(std::nan(""))));
        // roundHalfEven must leave the rounding mode as it found it.
        EXPECT_EQ(std::fegetround(), mode); // the caller's mode stays
    }
    // Later tests must run under the default mode.
    std::fesetround(FE_TONEAREST);
}

TEST(Variant, TextToNumberInItalianLocale)
{
    struct Case { const char* text; bool numeric; double value; };
    // Dots group and the comma is the decimal mark. A leading "€ " and spaces are allowed, as is
    // an exponent. A leading dot, a second comma, a trailing letter, or a sign or comma alone is
    // not a number.
    for (auto c : {Case{"1.234,50", true, 1234.5}, {"1,5", true, 1.5}, {"-3", true, -3}, {" 12 ", true, 12},
                   {"€ 1.000,00", true, 1000}, {"1,", true, 1}, {"1e3", true, 1000},
                   {"", false, 0}, {"-", false, 0}, {",", false, 0}, {"1,2,3", false, 0}, {"abc", false, 0},
                   {"12a", false, 0}, {".5", false, 0}}) {
        double v = 0;
        EXPECT_EQ(platform::parseNumber(QString::fromUtf8(c.text), &v), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // plain digits, grouped or not, are read to the very same double as the
    // full reading gives; grouping is free-form before the decimals
    for (const char* text : {"0,1", "12,50", "0,3", "123456789012345", "99999,99999", "2,675", "0000,10", "7",
                             "1.234", "1.234.567,89", "123.456.789.012.345", "1.", "1..2", "12.34,5", "1.,5",
                             "1234567890123456", "1.234.567.890.123.456,7"}) {
        double v = -1;
        ASSERT_TRUE(platform::parseNumber(QString::fromLatin1(text), &v)) << text;
        // The reference drops every dot and turns the comma into a point, e.g. "1.234.567,89"
        // gives 1234567.89 and "12.34,5" gives 1234.5. EXPECT_EQ needs the identical double, not
        // just a close one.
        EXPECT_EQ(v, QString::fromLatin1(text).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble())
            << text;
    }
    // A nullptr out-pointer is accepted when only the yes/no answer is wanted.
    for (const char* text : {"1,2,", ".1", "1,2.3", "1.2,3,4", "1.2a", "1 .2"})
        EXPECT_FALSE(platform::parseNumber(QString::fromLatin1(text), nullptr)) << text;
}

TEST(Variant, NumbersAndDatesToText)
{
    // Numbers show a comma decimal, no grouping and no trailing ",0"; dates show day first, with
    // time added only when set.
    EXPECT_EQ(Variant(1.5).toString(), "1,5");
    EXPECT_EQ(Variant(0.0).toString(), "0");
    EXPECT_EQ(Variant(1234567.0).toString(), "1234567");
    EXPECT_EQ(Variant(qint32(42)).toString(), "42");
    EXPECT_EQ(Variant(true).toString(), "Vero");
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_EQ(Variant::fromDate(QDate(2024, 3, 15)).toString(), "15/03/2024");
    EXPECT_EQ(Variant::fromDate(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 0))).toString(), "15/03/2024 09:05:00");
    EXPECT_EQ(Variant("31/12/2024").toDate().date(), QDate(2024, 12, 31));
    EXPECT_EQ(errorOf([] { Variant::null().toString(); }), platform::ErrInvalidNull);
}

TEST(Variant, BooleansConvert)
{
    EXPECT_TRUE(Variant("True").toBool());
    EXPECT_TRUE(Variant("1").toBool());
    EXPECT_TRUE(Variant(qint32(-1)).toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_FALSE(Variant("Falso").toBool());
    // Empty text is a type mismatch rather than false.
    EXPECT_EQ(errorOf([] { Variant("").toBool(); }), platform::ErrTypeMismatch);
    // True converts to the number -1.
    EXPECT_DOUBLE_EQ(Variant(true).toDouble(), -1);
}

// A record set holds a value a field a row: one value's room serves every
// kind, and a value copied, moved or overwritten by one of another kind
// keeps what it holds (the sanitizer run sees what a kind left behind).
TEST(Variant, EveryKindInOneValuesRoom)
{
    // Every kind, a long string and a shared object included, fits in 48 bytes or fewer.
    EXPECT_LE(sizeof(Variant), 48u);
    const auto object = std::make_shared<platform::Component>();
    // Indices 6, 7 and 9 (decimal, date, object) are read back after the loops.
    const std::vector<Variant> kinds = {Variant(),
                                        Variant::null(),
                                        Variant::fromInt16(-7),
                                        Variant(qint32(123456)),
                                        Variant(2.5),
                                        Variant(true),
                                        Variant(platform::Decimal::fromUnits(-123456789, 3)),
                                        Variant::fromDate(QDate(2024, 2, 29), QTime(13, 45, 10)),
                                        Variant(QStringLiteral("un testo abbastanza lungo da non stare in poco")),
                                        Variant(std::shared_ptr<platform::Component>(object))};
    // Each kind is copy-assigned and move-assigned over each other kind, and equality and type
    // must match the source.
    for (const Variant& from : kinds) {
        for (const Variant& to : kinds) {
            Variant copied = to;
            copied = from;
            EXPECT_EQ(copied, from) << from.text().toStdString() << " over " << to.text().toStdString();
            Variant moved = to;
            Variant source = from;
            moved = std::move(source);
            EXPECT_EQ(moved, from);
            EXPECT_EQ(moved.type(), from.type());
        }
        Variant self = from;
        const Variant& same = self;
        // Assigning a value to itself through a reference must keep it intact.
        self = same;
        EXPECT_EQ(self, from);
    }
    EXPECT_EQ(kinds[7].toDate(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    // fromUnits(-123456789, 3) is -123456.789, shown with a comma.
    EXPECT_EQ(kinds[6].toString(), QStringLiteral("-123456,789"));
    EXPECT_EQ(kinds[9].toObject(), object);
    // One count is the local object and one is kinds[9]; every copy made in the loops has been
    // released.
    EXPECT_EQ(object.use_count(), 2); // the list's, and ours: no copy stayed behind
}

TEST(Format, PatternsOfTheWindows)
{
    struct Case { double v; const char* pattern; const char* out; };
    // Pattern rounding goes half away from zero on the decimal digits. 2.675 shows 2,68 though its
    // double lies just below it, -1.005 shows -1,01, and 0.5 with "#,0" shows 1. -0.004 shows no
    // minus sign, and 999.995 carries into a new group as 1.000,00.
    for (auto c : {Case{1234.5, "#,0.00", "1.234,50"}, {0, "#,0.00", "0,00"}, {2.675, "0.00", "2,68"},
                   {2.665, "#,0.00", "2,67"}, {-1.005, "0.00", "-1,01"}, {1234567.891, "€ #,0.00", "€ 1.234.567,89"},
                   {1499.5, "#,0", "1.500"}, {-0.004, "#,0.00", "0,00"}, {999.995, "#,0.00", "1.000,00"},
                   {0.5, "#,0", "1"}, {12, "0", "12"}}) {
        EXPECT_EQ(platform::format(Variant(c.v), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out))
            << c.v << " " << c.pattern;
    }
    // Text that reads as a number is formatted as one; other text comes back unchanged.
    EXPECT_EQ(platform::format(Variant("1.234,5"), "#,0.00"), "1.234,50");
    EXPECT_EQ(platform::format(Variant("abc"), "#,0.00"), "abc");
    // With a date, "mm" gives the month.
    EXPECT_EQ(platform::format(Variant::fromDate(QDate(2024, 1, 5)), "dd/mm/yyyy"), "05/01/2024");
}

// A number no amount can hold is refused rather than shown as digits that
// mean nothing ("i,nf") or that no text column takes.
TEST(Format, NumbersPastAnAmountAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    // past the largest amount once shown with its 15 digits, as ...478
    for (double v : {inf, -inf, std::nan(""), 1e308, -1e16, 922337203685478.0, 922337203685477.59, -922337203685477.5}) {
        for (const char* pattern : {"#,0.00", "0.00", "#,0", "€ #,0.00;€ #,0.00"}) {
            // told stays empty when nothing throws, so a value that is not refused fails the check
            // below.
            QString told;
            try {
                platform::format(Variant(v), QString::fromLatin1(pattern));
            } catch (const platform::RuntimeError& e) {
                EXPECT_EQ(e.number(), platform::ErrOverflow);
                told = e.description();
            }
            // Each value must be refused under every pattern, the two-section one included, with
            // this advice in the message.
            EXPECT_TRUE(told.contains(QStringLiteral("correggere le quantità, i prezzi o le percentuali"), Qt::CaseInsensitive)) << v << " " << pattern << " " << told.toStdString();
        }
    }
    // the largest amount itself still shows
    EXPECT_EQ(platform::format(Variant(922337203685477.0), "#,0.00"), "922.337.203.685.477,00");
    EXPECT_EQ(platform::format(Variant(-922337203685477.0), "#,0"), "-922.337.203.685.477");
    // 922337203685477.4 rounds down to the largest amount and still shows.
    EXPECT_EQ(platform::format(Variant(922337203685477.4), "#,0.00"), "922.337.203.685.477,00");
}

TEST(Steps, BestEffortSkipsAFailingStep)
{
    int ran = 0;
    // The failing middle step is skipped and the third still runs, so ran reaches 2.
    platform::runStepsBestEffort({[&] { ++ran; }, [&] { platform::raise(platform::ErrOverflow); }, [&] { ++ran; }});
    EXPECT_EQ(ran, 2);
    // bestEffort answers false when its step threw.
    EXPECT_FALSE(platform::bestEffort([] { Variant("x").toDouble(); }));
}

TEST(Steps, ACommandStopsAtItsFirstFailureAndHandsItBack)
{
    int ran = 0;
    const auto failed = platform::runCommand({
        [&] { ++ran; },
        [&] { platform::raise(platform::ErrFileIO, QStringLiteral("Impossibile scrivere il file x.")); },
        [&] { ++ran; },
    });
    // Only the first step ran; the third never started once the second failed.
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->number(), platform::ErrFileIO);
    EXPECT_EQ(failed->description(), "Impossibile scrivere il file x.");

    // A command whose steps all succeed hands back no failure.
    EXPECT_FALSE(platform::runCommand({[&] { ++ran; }}).has_value());
    EXPECT_EQ(ran, 2);

    // a failure that is not the runtime's own still comes back numbered
    const auto memory = platform::failureOf([] { throw std::bad_alloc(); });
    ASSERT_TRUE(memory.has_value());
    // failureOf also numbers exceptions from outside the runtime, giving std::bad_alloc the number
    // 7.
    EXPECT_EQ(memory->number(), 7);
    const auto other = platform::failureOf([] { throw std::runtime_error("guasto"); });
    ASSERT_TRUE(other.has_value());
    // A std::runtime_error keeps its what() text as the description.
    EXPECT_EQ(other->description(), "guasto");
    EXPECT_FALSE(platform::failureOf([] {}).has_value());
}

} // namespace
