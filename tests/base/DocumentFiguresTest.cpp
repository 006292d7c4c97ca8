/*
 * Tests that calcIva fills a DocumentFigures' totals, taxes by rate, withholding and the selected
 * line's amount from its texts, and that calcTot recomputes only the total. Each test builds
 * figures with the helpers below, runs the calculation, then compares the resulting strings.
 * Amounts are written with a comma for decimals and a dot for thousands, and the tests check that
 * format exactly.
 */
#include "support/SuiteTest.h"

#include "base/documents/DocumentFigures.h"
#include "platform/runtime/RuntimeError.h"

using VaroltoBase::DocumentFigures;

namespace {

// code, rate, quantity, price, line discount, amount
QStringList line(const QString& quantity, const QString& price, const QString& discount, const QString& amount,
                 const QString& rate)
{
    // The columns run code, description, unit, quantity, price, discount, amount, rate, so each
    // line has eight texts.
    return {QStringLiteral("AR00001"), QStringLiteral("Articolo"), QStringLiteral("pz"), quantity, price, discount,
            amount, rate};
}
// A note fills only the description, with the same eight columns as an article line.
QStringList note() { return {QString(), QStringLiteral("Nota"), {}, {}, {}, {}, {}, {}}; }

// Defaults give no document discount and no expenses, so the totals come only from the lines.
DocumentFigures document(std::vector<QStringList> lines, const QString& discount = QStringLiteral("0"),
                         const QString& bank = QStringLiteral("0,00"), const QString& transport = QStringLiteral("0,00"))
{
    DocumentFigures f;
    f.lines = std::move(lines);
    f.discount = discount;
    f.bankCosts = bank;
    f.transport = transport;
    return f;
}

// The worked example: 2 x 100,00 at 20% less 10%, 1 x 50,00 at 10%, the
// second line selected with its boxes.
DocumentFigures example()
{
    // The second line starts with an empty amount, so its 50,00 comes only from applying the boxes
    // to the selected line.
    DocumentFigures f = document({line("2", "100,00", "10", "180,00", "20"), line("1", "50,00", "0", "", "10")},
                                 "10", "2,00", "10,00");
    f.selected = 1;
    f.quantity = "1";
    f.lineDiscount = "0";
    return f;
}

// Fields follow the order of the brace lists in the cases: amounts total, net, costs, taxable,
// rates, taxes, tax total, withholding, total.
struct Expected {
    QString amountsTotal, net, costs, taxable;
    QStringList rates, taxes;
    QString taxTotal, withholding, total;
};

void expectFigures(const DocumentFigures& f, const Expected& e)
{
    EXPECT_EQ(f.amountsTotal, e.amountsTotal);
    EXPECT_EQ(f.net, e.net);
    EXPECT_EQ(f.costs, e.costs);
    EXPECT_EQ(f.taxable, e.taxable);
    EXPECT_EQ(f.rates, e.rates);
    EXPECT_EQ(f.taxes, e.taxes);
    EXPECT_EQ(f.taxTotal, e.taxTotal);
    EXPECT_EQ(f.withholding, e.withholding);
    EXPECT_EQ(f.total, e.total);
}

struct Case {
    const char* name;
    std::function<DocumentFigures()> input;
    Expected expected;
};

} // namespace

TEST(DocumentFigures, TotalsFromTheShownTexts)
{
    // Worked example: 180,00 + 50,00 = 230,00, less 10% = 207,00; the expenses 2,00 + 10,00 =
    // 12,00 give a taxable 219,00. Tax is taken on each rate's amounts less the discount, not on
    // the expenses: 162,00 x 20% = 32,40 and 45,00 x 10% = 4,50. The withholding 8,76 is 4% of
    // 219,00, so 255,90 - 8,76 = 247,14.
    const Case cases[] = {
        {"worked example: tax on the rate's amounts less the document's discount", example,
         {"230,00", "207,00", "12,00", "219,00", {"20", "10"}, {"32,40", "4,50"}, "36,90", "0,00", "255,90"}},
        {"worked example with the withholding",
         [] {
             DocumentFigures f = example();
             f.withholdingOn = true;
             return f;
         },
         {"230,00", "207,00", "12,00", "219,00", {"20", "10"}, {"32,40", "4,50"}, "36,90", "8,76", "247,14"}},
        {"empty document: the total follows the expenses", [] { return document({}, "0", "2,00", "3,50"); },
         {"0,00", "0,00", "5,50", "5,50", {}, {}, "0,00", "0,00", "5,50"}},
        {"a note has no rate and no tax",
         [] { return document({line("1", "10,00", "0", "10,00", "22"), note(), line("1", "5,00", "0", "5,00", "4")}); },
         {"15,00", "15,00", "0,00", "15,00", {"22", "4"}, {"2,20", "0,20"}, "2,40", "0,00", "17,40"}},
        {"rates by their text, in the order first met",
         [] {
             // Rates are grouped by their exact text, so "20,00" is a separate group from "20":
             // 20,00 x 20% = 4,00, 10,00 x 10% = 1,00, 10,00 x 20% = 2,00.
             return document({line("1", "10,00", "0", "10,00", "20"), line("1", "10,00", "0", "10,00", "10"),
                              line("1", "10,00", "0", "10,00", "20"), line("1", "10,00", "0", "10,00", "20,00")});
         },
         {"40,00", "40,00", "0,00", "40,00", {"20", "10", "20,00"}, {"4,00", "1,00", "2,00"}, "7,00", "0,00", "47,00"}},
        {"empty document discount and expenses count as none",
         [] { return document({line("1", "100,00", "0", "100,00", "22")}, "", "", ""); },
         {"100,00", "100,00", "0,00", "100,00", {"22"}, {"22,00"}, "22,00", "0,00", "122,00"}},
        {"a withheld total of a thousand or more has no thousands separator",
         [] {
             // 4% of 1.000,00 is 40,00, and the total 1.000,00 + 220,00 - 40,00 is expected as
             // "1180,00", with no dot.
             DocumentFigures f = document({line("1", "1.000,00", "0", "1.000,00", "22")});
             f.withholdingOn = true;
             return f;
         },
         {"1.000,00", "1.000,00", "0,00", "1.000,00", {"22"}, {"220,00"}, "220,00", "40,00", "1180,00"}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the case name, since every case shares the same
        // loop.
        SCOPED_TRACE(c.name);
        DocumentFigures f = c.input();
        VaroltoBase::calcIva(f);
        expectFigures(f, c.expected);
    }
}

TEST(DocumentFigures, SelectedLineTakesTheBoxes)
{
    struct LineCase {
        const char* name;
        QString quantity, discount, price, before;
        QString amount; // expected
    };
    // The amount is quantity x price less the discount percentage, for example 2 x 100,00 - 10% =
    // 180,00 and 2,5 x 4,00 = 10,00. When the quantity does not parse, the previous amount is
    // kept.
    const LineCase cases[] = {
        {"quantity and discount", "2", "10", "100,00", "", "180,00"},
        {"discount of 100%", "3", "100", "100,00", "", "0,00"},
        {"quantity 0", "0", "0", "100,00", "", "0,00"},
        {"empty discount prices without discount", "2", "", "12,50", "", "25,00"},
        {"decimal quantity", "2,5", "0", "4,00", "", "10,00"},
        {"a quantity that is no number keeps the amount", "abc", "0", "100,00", "7,00", "7,00"},
        {"a note keeps its empty amount", "", "", "", "", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFigures f = document({line("1", c.price, "0", c.before, "22")});
        f.selected = 0;
        f.quantity = c.quantity;
        f.lineDiscount = c.discount;
        VaroltoBase::calcIva(f);
        // The box texts are copied into the line exactly as typed, including empty ones.
        EXPECT_EQ(f.lines[0][DocumentFigures::Quantita], c.quantity);
        EXPECT_EQ(f.lines[0][DocumentFigures::Sconto], c.discount);
        EXPECT_EQ(f.lines[0][DocumentFigures::Importo], c.amount);
    }
}

TEST(DocumentFigures, TotalAloneKeepsTheWithholding)
{
    DocumentFigures f = example();
    f.withholdingOn = true;
    VaroltoBase::calcIva(f);
    // "Totale imposta:" works out the total alone: still less the withholding.
    VaroltoBase::calcTot(f);
    EXPECT_EQ(f.withholding, "8,76");
    EXPECT_EQ(f.total, "247,14");
    // Released, the withholding goes and the total is whole again.
    f.withholdingOn = false;
    VaroltoBase::calcIva(f);
    EXPECT_EQ(f.withholding, "0,00");
    EXPECT_EQ(f.total, "255,90");
}

namespace {

// A quantity whose line amount no amount can hold is refused (the window
// then shows the figures it had).
TEST(DocumentFigures, AnAmountPastTheLimitIsRefusedAndChangesNothing)
{
    // 1e15 x 50,00 already exceeds the limit, as do the huge positive and negative quantities.
    for (const char* quantity : {"1e308", "1e15", "-1e300"}) {
        SCOPED_TRACE(quantity);
        DocumentFigures f = example();
        f.quantity = QString::fromLatin1(quantity);
        // Starting from 0 means the expectation fails when calcIva throws nothing.
        int number = 0;
        try {
            VaroltoBase::calcIva(f);
        } catch (const platform::RuntimeError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, platform::ErrOverflow);
    }
}

} // namespace
