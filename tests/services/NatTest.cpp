/*
 * Tests Nat, which spells a number as one run-together string of Italian words and writes the text
 * it read back into the caller's Variant. The cases trace how tens and hundreds join the units
 * (ventuno but ventiotto, centottanta but centootto) and how thousands and millions take mila and
 * milioni. They also show what comes out below 0 and above 999,999,999. Calls go both directly and
 * by class name through the registry.
 */
#include "platform/components/Component.h"
#include "services/Nat.h"

#include <gtest/gtest.h>

using platform::Variant;
using VaroltoData::Nat;

namespace {

TEST(Nat, WordsOfWholeNumbers)
{
    struct Case { double number; const char* words; };
    const Case cases[] = {
        {0, "zero"},
        {1, "uno"},
        {10, "dieci"},
        {16, "sedici"},
        {21, "ventuno"},
        {23, "ventitre"},
        {28, "ventiotto"},
        {38, "trentaotto"},
        {81, "ottantuno"},
        {100, "cento"},
        {108, "centootto"},
        {180, "centottanta"},
        {188, "centottantaotto"},
        {280, "duecentoottanta"},
        {1000, "mille"},
        {1001, "milleuno"},
        {2000, "duemila"},
        {11000, "undicimila"},
        {21000, "ventunomila"},
        {100000, "centomila"},
        {101000, "centounomila"},
        {999999, "novecentonovantanovemilanovecentonovantanove"},
        {1000000, "unmilione"},
        {1000001, "unmilioneuno"},
        {1001000, "unmilionemille"},
        {1050000, "unmilionecinquantamila"},
        {1200300, "unmilioneduecentomilatrecento"},
        {1234567, "unmilioneduecentotrentaquattromilacinquecentosessantasette"},
        {21000000, "ventunomilioni"},
        {123456789, "centoventitremilioniquattrocentocinquantaseimilasettecentoottantanove"},
        {999999999, "novecentonovantanovemilioninovecentonovantanovemilanovecentonovantanove"},
        // outside the range: only the digits in place are read
        {-5, ""},
        {-25, "venticinque"},
        {1000000000, "milioni"},
    };
    Nat nat;
    for (const Case& c : cases) {
        // Each number goes in as a double Variant; Words takes it by reference and may rewrite it.
        Variant n(c.number);
        EXPECT_EQ(nat.Words(n), QString::fromLatin1(c.words)) << qint64(c.number);
    }
}

TEST(Nat, TheCallersVariableHoldsTheTextReadOrStaysOnError)
{
    Nat nat;
    Variant text("12");
    EXPECT_EQ(nat.Words(text), "dodici");
    // A string that already holds the digits stays as given, while a number is replaced by its
    // digits as text.
    EXPECT_EQ(text, Variant("12"));

    Variant number(qint32(1001));
    EXPECT_EQ(nat.Words(number), "milleuno");
    EXPECT_EQ(number, Variant("1001"));

    for (Variant bad : {Variant("dodici"), Variant::null(), Variant(std::shared_ptr<platform::Component>())}) {
        const Variant before = bad;
        // Non-numeric text, null and an empty object all give Errore and leave the variable as it
        // was.
        EXPECT_EQ(nat.Words(bad), "Errore");
        EXPECT_EQ(bad, before);
    }
}

TEST(Nat, ByNameThroughTheClassRegistry)
{
    auto nat = platform::createObject("VaroltoData.Nat");
    std::vector<Variant> args{Variant("1.200.300")}; // read in the Italian locale
    // The dots in 1.200.300 are read as thousands separators, and the plain digits 1200300 are
    // written back into args.
    EXPECT_EQ(nat->invoke("Nat", args), Variant("unmilioneduecentomilatrecento"));
    EXPECT_EQ(args[0], Variant("1200300"));
}

} // namespace
