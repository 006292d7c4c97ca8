/*
 * Spells a number in Italian words. The value is first turned into its decimal text. Five
 * independent steps (millions, thousands, hundreds, tens, units) each read their own digits
 * counted from the right, and their words are joined in that order. Every step reads characters
 * through digit, which throws at anything other than 0–9, and runs inside step, which turns that
 * throw into an empty part, so one bad position does not remove the words of the other steps. Each
 * word table is indexed by a single digit.
 */
#include "services/Nat.h"

#include <array>

using platform::Variant;

namespace VaroltoData {

namespace {

// Each lookup of this name gets a new Nat from the factory.
platform::ClassRegistration registration(QStringLiteral("VaroltoData.Nat"), [] { return std::make_shared<Nat>(); });

const std::array<const char*, 10> kUnits = {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"};
const std::array<const char*, 10> kTeens = {"dieci", "undici", "dodici", "tredici", "quattordici",
                                            "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
// Entries 0 and 1 stay empty: a tens digit of 1 reads from kTeens, and a 0 writes no tens word.
const std::array<const char*, 10> kTens = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
// The elided forms, taken only when the units digit is 1: 21 gives "vent" + "uno".
const std::array<const char*, 10> kTensShort = {"", "", "vent", "trent", "quarant", "cinquant", "sessant", "settant", "ottant", "novant"};
const std::array<const char*, 10> kHundreds = {"", "cento", "duecento", "trecento", "quattrocento",
                                               "cinquecento", "seicento", "settecento", "ottocento", "novecento"};
const std::array<const char*, 10> kThousands = {"", "mille", "duemila", "tremila", "quattromila",
                                                "cinquemila", "seimila", "settemila", "ottomila", "novemila"};
// Read only when the text has exactly seven digits, by its leading digit: 3000000 gives
// "tremilioni".
const std::array<const char*, 10> kMillions = {"", "unmilione", "duemilioni", "tremilioni", "quattromilioni",
                                               "cinquemilioni", "seimilioni", "settemilioni", "ottomilioni", "novemilioni"};

// A sign, a decimal separator or an exponent where a digit is compared.
struct NotADigit {};

// The k-th digit counted from the right (the units digit is the 1st).
int digit(const QString& d, int k)
{
    // k must not exceed the text's length; every caller checks the length before asking for that
    // position.
    const QChar c = d.at(d.size() - k);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw NotADigit{};
    return c.digitValue();
}

// Each step gives nothing when it stumbles on a character that is no digit;
// the other steps still run.
template <class F> QString step(F f)
{
    try {
        return f();
    } catch (const NotADigit&) {
        return QString();
    }
}

QString unitsWord(const QString& d)
{
    return step([&]() -> QString {
        const qsizetype l = d.size();
        if (l > 1 && digit(d, 2) == 1)
            return QString(); // the teens are the tens' words
        const int u = digit(d, 1);
        if (u == 0)
            return l == 1 ? QString::fromLatin1(kUnits[0]) : QString();
        return QString::fromLatin1(kUnits[u]);
    });
}

QString tensWord(const QString& d)
{
    return step([&]() -> QString {
        if (d.size() < 2)
            return QString();
        const int t = digit(d, 2);
        if (t == 1)
            return QString::fromLatin1(kTeens[digit(d, 1)]);
        if (t == 0)
            return QString();
        // "ventuno", but "ventiotto"
        return QString::fromLatin1(digit(d, 1) == 1 ? kTensShort[t] : kTens[t]);
    });
}

QString hundredsWord(const QString& d)
{
    return step([&]() -> QString {
        if (d.size() < 3)
            return QString();
        const int h = digit(d, 3);
        // A hundreds digit of 1 drops its final o before an 8 in the tens: 180 gives "cent" +
        // "ottanta".
        if (h == 1)
            return QString::fromLatin1(digit(d, 2) == 8 ? "cent" : "cento");
        return QString::fromLatin1(kHundreds[h]);
    });
}

QString thousandsWord(const QString& d)
{
    return step([&]() -> QString {
        const qsizetype l = d.size();
        if (l < 4)
            return QString();
        if (l == 4)
            return QString::fromLatin1(kThousands[digit(d, 4)]);
        // Five digits: the first two are read as a number of their own, so 12345 gives "dodici" +
        // "mila".
        if (l == 5) {
            const QString p = d.left(2);
            return tensWord(p) + unitsWord(p) + QLatin1String("mila");
        }
        // From six digits on, g holds the 6th to 4th digits from the right and p its last two: for
        // 1234567, g is "234" and p is "34", giving "duecentotrentaquattromila".
        const QString g = d.mid(l - 6, 3);
        const QString p = d.mid(l - 5, 2);
        if (digit(d, 6) != 0)
            return hundredsWord(g) + tensWord(p) + unitsWord(p) + QLatin1String("mila");
        // A millions value with an empty thousands group, like 1000000, adds nothing here; a group
        // of exactly 1 reads "mille", as in 1001000.
        if (g == QLatin1String("000"))
            return QString();
        if (g == QLatin1String("001"))
            return QStringLiteral("mille");
        return tensWord(p) + unitsWord(p) + QLatin1String("mila");
    });
}

QString millionsWord(const QString& d)
{
    return step([&]() -> QString {
        const qsizetype l = d.size();
        if (l < 7)
            return QString();
        if (l == 7)
            return QString::fromLatin1(kMillions[digit(d, 7)]);
        if (l == 8) {
            const QString p = d.left(2);
            return tensWord(p) + unitsWord(p) + QLatin1String("milioni");
        }
        const QString g = d.mid(l - 9, 3);
        const QString p = d.mid(l - 8, 2);
        // Nine digits or more: the top three of the nine are read as hundreds, tens and units, so
        // 123000000 gives "centoventitremilioni".
        return hundredsWord(g) + tensWord(p) + unitsWord(p) + QLatin1String("milioni");
    });
}

} // namespace

Nat::Nat()
{
    addMethod(QStringLiteral("Nat"), [this](std::vector<Variant>& a) { return Variant(Words(arg(a, 0))); });
}

QString Nat::Words(Variant& Numero)
{
    double value;
    try {
        value = Numero.toDouble();
    } catch (const platform::RuntimeError&) {
        return QStringLiteral("Errore");
    }
    const QString d = platform::numberToText(value);
    // The steps read this text, and it also goes back to the caller through Numero.
    Numero = Variant(d);
    return millionsWord(d) + thousandsWord(d) + hundredsWord(d) + tensWord(d) + unitsWord(d);
}

} // namespace VaroltoData
