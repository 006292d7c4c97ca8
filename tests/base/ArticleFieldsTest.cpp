/*
 * Checks the article card's cost and stock fields, and the stock gauge that attachArticleFields
 * builds over them, by moving the real focus and sending keystrokes into a form laid out in twips.
 * The fixture builds two frames of text fields plus a spare field for the focus to leave to,
 * attaches the behaviour and activates the window. Each test then loads values in the window's
 * order and reads back the field texts and the gauge's label positions and widths. Parameterised
 * suites cover the minimum's placement, the stock fill and reorder level, the key filter and the
 * formatting done on leaving a field. The last tests check computeListPrices on its own, with no
 * window.
 */
#include "platform/WidgetDriver.h"

#include "base/articles/ArticleFields.h"
#include "base/articles/PriceList.h"
#include "base/articles/StockGauge.h"
#include "base/articles/TwipsGeometry.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"
#include "platform/runtime/Variant.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using platform::Decimal;
using platform::FText;
using VaroltoBase::StockGauge;
namespace twips = VaroltoBase::twips;

namespace {

// The cost and stock frames of the article card, wired as the article window
// wires them, in an active window so that focus moves validate.
class ArticleFieldsTest : public ::testing::Test {
protected:
    // Every test gets a fresh form, so the gauge's labels and the fields' texts never carry over
    // from another test.
    void SetUp() override
    {
        form = std::make_unique<platform::Form>(nullptr, QStringLiteral("Scheda"));
        form->setDesignSize(10000, 6000);
        auto* costi = new platform::FFrame(form.get(), QStringLiteral("Frame2"), QStringLiteral("Costi"));
        platform::moveTwips(costi, 5000, 0, 4800, 1800);
        CostoBase = field(costi, "CostoBase", 120);
        CostoAltriElementi = field(costi, "CostoAltriElementi", 540);
        CostoAcquisto = field(costi, "CostoAcquisto", 960);
        auto* scorte = new platform::FFrame(form.get(), QStringLiteral("Frame3"), QStringLiteral("Scorte"));
        platform::moveTwips(scorte, 0, 0, 4800, 2900);
        ScortaMassima = field(scorte, "ScortaMassima", 240);
        ScortaMinima = field(scorte, "ScortaMinima", 600);
        Giacenza = field(scorte, "Giacenza", 960);
        Riordino = field(scorte, "Riordino", 1320);
        Altro = new FText(form.get(), QStringLiteral("Altro"));
        platform::moveTwips(Altro, 120, 3000, 1500, 315);
        // The frames and fields are passed in this order; the returned gauge is what the tests
        // read positions from, and the fixture never deletes it.
        gauge = VaroltoBase::attachArticleFields({CostoBase, CostoAltriElementi, CostoAcquisto, scorte, ScortaMassima,
                                                  ScortaMinima, Giacenza, Riordino});
        // Activation comes after the wiring, so the first focus move already goes through the
        // attached validation.
        drive::activate(form.get());
        leave(); // the window gives the first field the focus; a test's focus must arrive
    }

    // Each field stands at the same left edge and size inside its frame; only its top differs.
    static FText* field(QWidget* frame, const char* name, double top)
    {
        auto* f = new FText(frame, QString::fromLatin1(name));
        platform::moveTwips(f, 2400, top, 1500, 315);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return f;
    }

    // The window's card load: both levels "0" first, then the maximum before
    // the minimum.
    void load(const QString& max, const QString& min, const QString& stock, const QString& reorder)
    {
        ScortaMinima->setText("0");
        ScortaMassima->setText("0");
        // The maximum is set before the minimum, so the minimum is held against the new maximum:
        // with a maximum of "100", a minimum of "150" shows as "100".
        ScortaMassima->setText(max);
        ScortaMinima->setText(min);
        Giacenza->setText(stock);
        Riordino->setText(reorder);
    }

    // Into the field as a user: the focus (which selects all), then the keys.
    static void typeInto(FText* f, const QString& keys)
    {
        // The focus selects the whole text, so the typed keys replace it; an empty string leaves
        // the text selected and unchanged.
        f->SetFocus();
        drive::type(f, keys);
    }
    // With the whole text selected, this clears the field; with a caret it removes the one
    // character before it.
    static void backspace(FText* f) { drive::key(f, Qt::Key_Backspace); }
    void leave() { Altro->SetFocus(); }

    std::unique_ptr<platform::Form> form;
    FText* CostoBase = nullptr;
    FText* CostoAltriElementi = nullptr;
    FText* CostoAcquisto = nullptr;
    FText* ScortaMassima = nullptr;
    FText* ScortaMinima = nullptr;
    FText* Giacenza = nullptr;
    FText* Riordino = nullptr;
    FText* Altro = nullptr;
    StockGauge* gauge = nullptr;
};

// Checks each gauge element's name, type and twips geometry against the design, after a load has
// drawn the gauge once.
TEST_F(ArticleFieldsTest, GaugeElementsStandAtTheirDesignLayout)
{
    struct Element {
        QWidget* w;
        const char* name;
        const char* type;
        float left, top, width, height;
    };
    const Element design[] = {
        {gauge->Picture3, "Picture3", "PictureBox", 120, 2040, 4335, 375},
        {gauge->Label17, "Label17", "Label", 0, 0, 0, 375}, // width from the first drawing
        {gauge->LGiacenza, "LGiacenza", "Label", 2040, 75, 900, 240},
        {gauge->LSCMassimaP, "LSCMassimaP", "Label", 4200, 0, 30, 350},
        {gauge->LSCMassima, "LSCMassima", "Label", 3240, 1800, 1275, 330},
        {gauge->LSCMinima, "LSCMinima", "Label", 0, 1800, 1845, 330}, // left and top from the first drawing
        {gauge->LRiordino, "LRiordino", "Label", 0, 2400, 1305, 330},
        {gauge->LSCMinimaP, "LSCMinimaP", "Label", 0, 0, 30, 100},
        {gauge->LRiordinoP, "LRiordinoP", "Label", 0, 240, 30, 105},
    };
    load("", "", "0", "0");
    for (const Element& e : design) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(e.w, nullptr);
        EXPECT_EQ(e.w->objectName(), e.name);
        EXPECT_EQ(platform::typeName(e.w), e.type);
        EXPECT_EQ(twips::left(e.w), e.left);
        EXPECT_EQ(twips::top(e.w), e.top);
        EXPECT_EQ(twips::width(e.w), e.width);
        EXPECT_EQ(twips::height(e.w), e.height);
    }
    EXPECT_EQ(gauge->LSCMinima->text(), "Scorta minima");
    EXPECT_EQ(gauge->LSCMassima->text(), "Scorta massima");
    EXPECT_EQ(gauge->LRiordino->text(), "Riordino");
    // The fill, the stock caption and the three markers are children of the strip, so their lefts
    // are measured from the strip's own edge.
    for (QWidget* inStrip : {static_cast<QWidget*>(gauge->Label17), static_cast<QWidget*>(gauge->LGiacenza),
                             static_cast<QWidget*>(gauge->LSCMinimaP), static_cast<QWidget*>(gauge->LRiordinoP),
                             static_cast<QWidget*>(gauge->LSCMassimaP)})
        EXPECT_EQ(inStrip->parentWidget(), gauge->Picture3) << inStrip->objectName().toStdString();
    // The fill takes the active title bar's system colour.
    EXPECT_EQ(gauge->Label17->palette().color(QPalette::Window),
              platform::systemColour(platform::SystemColour::ActiveTitleBar));
}

struct MinimumCase {
    const char* max;
    const char* min;
    bool typed; // typed key by key into the field, else set as a load does
    const char* shownMin;
    float labelLeft, labelTop, markerLeft;
};

// Lets gtest name a failing case by its maximum and minimum rather than by its raw bytes.
void PrintTo(const MinimumCase& c, std::ostream* os) { *os << "max " << c.max << " min " << c.min; }

class ArticleMinimumStepTest : public ArticleFieldsTest, public ::testing::WithParamInterface<MinimumCase> {};

TEST_P(ArticleMinimumStepTest, PlacesTheMinimumLabelAndMarker)
{
    const MinimumCase& c = GetParam();
    // Only the maximum is loaded here; the minimum then arrives alone, either typed or set, so its
    // clamping and placement are seen on their own.
    load(c.max, "0", "0", "0");
    if (c.typed)
        typeInto(ScortaMinima, c.min);
    else
        ScortaMinima->setText(c.min);
    EXPECT_EQ(ScortaMinima->text(), c.shownMin);
    EXPECT_EQ(twips::left(gauge->LSCMinima), c.labelLeft);
    EXPECT_EQ(twips::top(gauge->LSCMinima), c.labelTop);
    EXPECT_EQ(twips::left(gauge->LSCMinimaP), c.markerLeft);
}

// The strip is 4335 twips wide, so a minimum of 10 against 100 stands at 4335 × 10 / 100 = 433.5.
// A minimum of 80 puts the marker at 3468, while its label stops at 3240, the left of the
// maximum's label. A typed minimum past the maximum shows as the maximum, with the marker at the
// strip's end. A maximum of 0 puts everything at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticleMinimumStepTest,
    ::testing::Values(
        MinimumCase{"100", "10", false, "10", 433.5f, 1800, 433.5f},
        // 1734 + 1845 reaches the maximum's label: up by half a height
        MinimumCase{"100", "40", false, "40", 1734, 1635, 1734},
        MinimumCase{"100", "80", false, "80", 3240, 1635, 3468},
        MinimumCase{"100", "150", true, "100", 3240, 1635, 4335},
        MinimumCase{"1.000", "1.500", true, "1.000", 3240, 1635, 4335},
        MinimumCase{"0", "10", false, "0", 0, 1800, 0},
        // a maximum that is no number: the minimum follows its text
        MinimumCase{"", "10", false, "", 0, 1800, 0}));

struct StockCase {
    const char* max;
    const char* stock;
    const char* reorder;
    float fillWidth;
    const char* caption;
    float reorderLabel, reorderMarker;
};

void PrintTo(const StockCase& c, std::ostream* os)
{
    *os << "max " << c.max << " stock " << c.stock << " reorder " << c.reorder;
}

class ArticleStockReorderTest : public ArticleFieldsTest, public ::testing::WithParamInterface<StockCase> {};

// The reorder label's top stays at 2400 in every case; only its left moves.
TEST_P(ArticleStockReorderTest, FillsTheStripAndPlacesTheReorderLevel)
{
    const StockCase& c = GetParam();
    load(c.max, "0", c.stock, c.reorder);
    EXPECT_EQ(twips::width(gauge->Label17), c.fillWidth);
    EXPECT_EQ(gauge->LGiacenza->text(), c.caption);
    EXPECT_EQ(twips::left(gauge->LRiordino), c.reorderLabel);
    EXPECT_EQ(twips::left(gauge->LRiordinoP), c.reorderMarker);
    EXPECT_EQ(twips::top(gauge->LRiordino), 2400);
}

// With the 4335-twip strip, stock 50 of 100 fills 4335 × 50 / 100 = 2167.5 and reorder 25 stands
// at 1083.75. Stock 150 fills 6502.5 and reorder 120 puts its marker at 5202. With a maximum of
// -100 the reorder works out to 4335 × 25 / -100 = -1083.75. Empty stock and reorder texts show as
// "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticleStockReorderTest,
    ::testing::Values(StockCase{"100", "50", "25", 2167.5f, "50", 1083.75f, 1083.75f},
                      StockCase{"100", "0", "0", 0, "0", 0, 0},
                      // beyond the maximum: the fill runs past the strip, the reorder label stops at the maximum's
                      StockCase{"100", "150", "120", 6502.5f, "150", 3240, 5202},
                      // the caption is the field's text as it stands
                      StockCase{"1.000", "1.500", "100", 6502.5f, "1.500", 433.5f, 433.5f},
                      StockCase{"0", "50", "25", 0, "50", 0, 0},
                      // a negative maximum: the fill cannot take a negative width and keeps the last one
                      StockCase{"-100", "50", "25", 0, "50", -1083.75f, -1083.75f},
                      StockCase{"100", "", "", 0, "0", 0, 0}));

TEST_F(ArticleFieldsTest, FillBeyondTheMaximumIsCutAtTheStripsEdge)
{
    load("100", "0", "150", "0");
    // The fill is wider than the strip, yet as the strip's child it is clipped to the strip's
    // rectangle, so the visible part covers the strip exactly.
    const QRect shown = gauge->Label17->geometry().intersected(gauge->Picture3->rect());
    EXPECT_EQ(shown.left(), 0);
    EXPECT_EQ(shown.width(), gauge->Picture3->width());
}

// The caption follows the negative text, while the fill keeps the 2167.5 twips it took from stock
// 50 of 100.
TEST_F(ArticleFieldsTest, NegativeStockKeepsThePreviousFill)
{
    load("100", "0", "50", "0");
    Giacenza->setText("-10");
    EXPECT_EQ(gauge->LGiacenza->text(), "-10");
    EXPECT_EQ(twips::width(gauge->Label17), 2167.5f);
}

// The placements are worked out again only on redraw, from the strip's current width: 8670 × 10 /
// 100 = 867 for the minimum, 8670 × 50 / 100 = 4335 for the fill, and 8670 × 25 / 100 = 2167.5 for
// the reorder level.
TEST_F(ArticleFieldsTest, RedrawPlacesAgainFromTheNewStripWidth)
{
    load("100", "10", "50", "25");
    gauge->Picture3->resize(gauge->Picture3->width() * 2, gauge->Picture3->height()); // 8670 twips
    gauge->redraw();
    EXPECT_EQ(twips::left(gauge->LSCMinimaP), 867);
    EXPECT_EQ(twips::left(gauge->LSCMinima), 867);
    EXPECT_EQ(twips::width(gauge->Label17), 4335);
    EXPECT_EQ(twips::left(gauge->LRiordinoP), 2167.5f);
    EXPECT_EQ(twips::left(gauge->LRiordino), 2167.5f);
}

// A second and a third load over an earlier card check that the minimum follows the new maximum
// and that empty stock and reorder texts become "0".
TEST_F(ArticleFieldsTest, LoadHoldsTheMinimumAgainstItsOwnMaximum)
{
    load("10", "5", "1", "1");
    load("100", "50", "", "");
    EXPECT_EQ(ScortaMinima->text(), "50");
    EXPECT_EQ(Giacenza->text(), "0");
    EXPECT_EQ(Riordino->text(), "0");
    load("100", "150", "0", "0");
    EXPECT_EQ(ScortaMinima->text(), "100");
}

TEST_F(ArticleFieldsTest, EmptiedMaximumCarriesTheMinimumAlongUntilItIsANumberAgain)
{
    load("100", "50", "0", "0");
    // Only focuses the maximum, so its whole text is selected for the backspace that follows.
    typeInto(ScortaMassima, "");
    backspace(ScortaMassima); // the whole text is selected
    EXPECT_EQ(ScortaMassima->text(), "");
    EXPECT_EQ(ScortaMinima->text(), "");
    // Once the maximum is a number again the minimum takes its text, "1"; the next digit makes the
    // maximum "10" and leaves the minimum at "1".
    drive::type(ScortaMassima, "1");
    EXPECT_EQ(ScortaMinima->text(), "1");
    drive::type(ScortaMassima, "0");
    EXPECT_EQ(ScortaMassima->text(), "10");
    EXPECT_EQ(ScortaMinima->text(), "1");
}

// The caret after the only digit "7" makes the backspace empty the field, which then reads "0";
// the caption or the reorder marker follows that zero.
TEST_F(ArticleFieldsTest, DeletingTheLastDigitOfStockOrReorderGivesZero)
{
    for (FText* f : {Giacenza, Riordino}) {
        SCOPED_TRACE(f->objectName().toStdString());
        load("100", "0", "7", "7");
        f->SetFocus();
        f->setSelStart(1);
        backspace(f);
        EXPECT_EQ(f->text(), "0");
        if (f == Giacenza)
            EXPECT_EQ(gauge->LGiacenza->text(), "0");
        else
            EXPECT_EQ(twips::left(gauge->LRiordinoP), 0);
    }
}

struct KeyCase {
    const char* field;
    const char* text;
    int caret; // -1: the whole text as the focus selects it
    int key;
    const char* keyText;
    const char* result;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.field << " '" << c.text << "' key " << c.key; }

class ArticleKeyFilterTest : public ArticleFieldsTest, public ::testing::WithParamInterface<KeyCase> {};

// Each case sets the text, places the caret or leaves the focus's selection, sends one key and
// compares the text that results.
TEST_P(ArticleKeyFilterTest, KeepsTheFieldsOwnTextANumber)
{
    const KeyCase& c = GetParam();
    // Another field holds a decimal, so that a filter reading the wrong
    // field's text would judge otherwise.
    CostoBase->setText("1,5");
    // The field is found by its object name, so a case names its field as a string.
    auto* f = form->findChild<FText*>(c.field);
    ASSERT_NE(f, nullptr);
    f->setText(c.text);
    f->SetFocus();
    if (c.caret >= 0)
        f->setSelStart(c.caret);
    drive::key(f, c.key, c.keyText);
    EXPECT_EQ(f->text(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArticleKeyFilterTest,
    ::testing::Values(
        // "12,5," is no number, though typing over the selection would give ","
        KeyCase{"CostoBase", "12,5", -1, Qt::Key_Comma, ",", "12,5"},
        KeyCase{"CostoBase", "12,5", -1, Qt::Key_7, "7", "7"},
        KeyCase{"CostoAltriElementi", "3", 1, Qt::Key_Comma, ",", "3,"},
        KeyCase{"ScortaMassima", "12", 2, Qt::Key_A, "a", "12"},
        KeyCase{"ScortaMassima", "12", 2, Qt::Key_Minus, "-", "12"},
        KeyCase{"ScortaMassima", "12", 2, Qt::Key_3, "3", "123"},
        // Backspace passes even when it leaves no number
        KeyCase{"CostoAltriElementi", "-5", 2, Qt::Key_Backspace, "", "-"},
        KeyCase{"ScortaMassima", "12", -1, Qt::Key_Backspace, "", ""}));

// The other field's text is longer (13 characters against 8), so a selection sized from the wrong
// field would fail.
TEST_F(ArticleFieldsTest, FocusSelectsTheFieldsOwnText)
{
    CostoAltriElementi->setText("12.345.678,00");
    CostoBase->setText("1.234,50");
    CostoBase->SetFocus();
    EXPECT_EQ(CostoBase->SelStart(), 0);
    EXPECT_EQ(CostoBase->SelLength(), 8);
}

struct LeaveCase {
    const char* field;
    const char* text;
    const char* result;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.field << " '" << c.text << "'"; }

class ArticleValidationTest : public ArticleFieldsTest, public ::testing::WithParamInterface<LeaveCase> {};

// The maximum is loaded as "1.000", so stock levels up to that fit without being held back.
TEST_P(ArticleValidationTest, LeavingFormatsTheNumber)
{
    const LeaveCase& c = GetParam();
    load("1.000", "0", "0", "0");
    auto* f = form->findChild<FText*>(c.field);
    ASSERT_NE(f, nullptr);
    f->setText(c.text);
    f->SetFocus();
    // Leaving runs the formatting; the focus reaching the spare field shows that the move was not
    // refused.
    leave();
    EXPECT_EQ(f->text(), c.result);
    EXPECT_TRUE(Altro->hasFocus());
}

// Stock fields round to whole units and group thousands ("1234,5" gives "1.235"); the cost fields
// keep two decimals ("0,125" gives "0,13"); an empty or non-numeric cost becomes "0,00".
INSTANTIATE_TEST_SUITE_P(Cases, ArticleValidationTest,
                         ::testing::Values(LeaveCase{"Giacenza", "12,6", "13"},
                                           LeaveCase{"Riordino", "2,5", "3"}, // a half goes away from zero
                                           LeaveCase{"ScortaMassima", "1234,5", "1.235"},
                                           LeaveCase{"ScortaMassima", "", "0"},
                                           LeaveCase{"CostoBase", "1234,5", "1.234,50"},
                                           LeaveCase{"CostoBase", "0,125", "0,13"},
                                           LeaveCase{"CostoAltriElementi", "", "0,00"},
                                           LeaveCase{"CostoAltriElementi", "abc", "0,00"},
                                           LeaveCase{"CostoAcquisto", "12,5", "12,50"},
                                           // the computed cost only formats
                                           LeaveCase{"CostoAcquisto", "abc", "abc"},
                                           LeaveCase{"CostoAcquisto", "", ""}));

// The caption follows the typed text at once, and again after leaving turns "49,6" into "50"; 50
// of 100 then fills 2167.5 twips.
TEST_F(ArticleFieldsTest, ValidatedTextRunsTheChangeHandling)
{
    load("100", "0", "0", "0");
    typeInto(Giacenza, "49,6");
    EXPECT_EQ(gauge->LGiacenza->text(), "49,6");
    leave();
    EXPECT_EQ(Giacenza->text(), "50");
    EXPECT_EQ(gauge->LGiacenza->text(), "50");
    EXPECT_EQ(twips::width(gauge->Label17), 2167.5f);
}

// The purchase cost is the sum of the two costs, written with two decimals, and it changes only
// while both texts are numbers.
TEST_F(ArticleFieldsTest, PurchaseCostFollowsTheTwoCostsWhileBothAreNumbers)
{
    CostoAcquisto->setText("0,00");
    typeInto(CostoBase, "10");
    EXPECT_EQ(CostoAcquisto->text(), "0,00"); // the other cost is still empty
    typeInto(CostoAltriElementi, "2,5");
    EXPECT_EQ(CostoAcquisto->text(), "12,50");
    // Selects all three characters of "2,5", so the backspace empties the field and the purchase
    // cost keeps its last sum.
    CostoAltriElementi->setSelStart(0);
    CostoAltriElementi->setSelLength(3);
    backspace(CostoAltriElementi);
    EXPECT_EQ(CostoAltriElementi->text(), "");
    EXPECT_EQ(CostoAcquisto->text(), "12,50");
    drive::type(CostoAltriElementi, "1");
    EXPECT_EQ(CostoAcquisto->text(), "11,00");
    leave();
    EXPECT_EQ(CostoAltriElementi->text(), "1,00");
    EXPECT_EQ(CostoAcquisto->text(), "11,00");
}

TEST(ArticleListPrices, NetAndGrossPerListAndTheirAverages)
{
    // Each list's net adds its markup and takes away its discount as percentages of the cost: 100
    // + 20 − 5 = 115, and 115 × 1,22 = 140,3 gross. The averages are (115 + 110) / 2 = 112,50 net
    // and (140,3 + 134,2) / 2 = 137,25 gross.
    const auto prices =
        VaroltoBase::computeListPrices(Decimal(100), Decimal(22), {{"Ingrosso", "20", "5"}, {"Dettaglio", "10", "0"}});
    ASSERT_EQ(prices.rows.size(), 2u);
    EXPECT_EQ(prices.rows[0].Descrizione, "Ingrosso");
    EXPECT_EQ(prices.rows[0].net, Decimal(115));
    EXPECT_EQ(prices.rows[0].gross.toText(), "140,3");
    EXPECT_EQ(prices.rows[1].net, Decimal(110));
    EXPECT_EQ(prices.rows[1].gross.toText(), "134,2");
    EXPECT_EQ(platform::format(prices.averageNet, "€ #,0.00"), "€ 112,50");
    EXPECT_EQ(platform::format(prices.averageGross, "€ #,0.00"), "€ 137,25");
}

TEST(ArticleListPrices, MarkupOrDiscountThatIsNoNumberCountsAsZero)
{
    // "abc" as a markup and "" as a discount both count as 0, giving 100 − 5 = 95 and 100 + 10 =
    // 110.
    const auto prices = VaroltoBase::computeListPrices(Decimal(100), Decimal(22), {{"A", "abc", "5"}, {"B", "10", ""}});
    EXPECT_EQ(prices.rows[0].net, Decimal(95));
    EXPECT_EQ(prices.rows[1].net, Decimal(110));
    // With no lists, both averages are 0 rather than a division by a count of zero.
    const auto none = VaroltoBase::computeListPrices(Decimal(100), Decimal(22), {});
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.averageNet, Decimal(0));
    EXPECT_EQ(none.averageGross, Decimal(0));
}

} // namespace
