#include "base/articles/StockGauge.h"
#include "base/articles/TwipsGeometry.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using platform::FText;
using Style = VaroltoBase::StockGauge::Style;
namespace twips = VaroltoBase::twips;

namespace {

// A gauge frame of the movements card or of the stock-level windows, with the
// four level fields (and the percentage field) beside it.
struct GaugeFrame {
    explicit GaugeFrame(Style style)
    {
        form = std::make_unique<platform::Form>(nullptr, QStringLiteral("Scheda"));
        form->setDesignSize(10000, 6000);
        auto* frame = new platform::FFrame(form.get(), QStringLiteral("Frame1"), QStringLiteral("Grafico"));
        platform::moveTwips(frame, 0, 0, 6500, 3400);
        auto field = [&](const char* name) {
            auto* f = new FText(form.get(), QString::fromLatin1(name));
            platform::moveTwips(f, 7000, 0, 1000, 285);
            return f;
        };
        ScortaMassima = field("ScortaMassima");
        ScortaMinima = field("ScortaMinima");
        Riordino = field("Riordino");
        Giacenza = field("Giacenza");
        if (style == Style::StockLevels)
            PGiacenza = field("PGiacenza");
        gauge = new VaroltoBase::StockGauge(frame, ScortaMassima, ScortaMinima, Giacenza, Riordino, style, PGiacenza);
    }

    // As each window shows an article: the movements card sets the fields and
    // draws once; the stock-level windows set them in their order, each
    // change drawing its part.
    void show(const QString& max, const QString& min, const QString& stock, const QString& reorder)
    {
        ScortaMassima->setText(max);
        ScortaMinima->setText(min);
        Riordino->setText(reorder);
        Giacenza->setText(stock);
        if (gauge->style() == Style::Movements)
            gauge->redraw();
    }

    std::unique_ptr<platform::Form> form;
    FText *ScortaMassima = nullptr, *ScortaMinima = nullptr, *Riordino = nullptr, *Giacenza = nullptr,
          *PGiacenza = nullptr;
    VaroltoBase::StockGauge* gauge = nullptr;
};

struct GaugeCase {
    Style style;
    const char *max, *min, *stock, *reorder;
    const char* shownMin;   // ScortaMinima after the drawing
    float minLeft, minTop;  // minimum label
    float fill;             // fill width
    float reorderLeft;      // reorder label
    float minMarker, reorderMarker; // movements only
    const char* percent;    // stock-level windows only
};

void PrintTo(const GaugeCase& c, std::ostream* os)
{
    *os << (c.style == Style::Movements ? "movements" : "stock levels") << " max " << c.max << " min " << c.min
        << " stock " << c.stock << " reorder " << c.reorder;
}

class WarehouseGaugeTest : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(WarehouseGaugeTest, PlacesLabelsFillAndMarkers)
{
    const GaugeCase& c = GetParam();
    GaugeFrame f(c.style);
    f.show(c.max, c.min, c.stock, c.reorder);
    VaroltoBase::StockGauge* g = f.gauge;
    EXPECT_EQ(f.ScortaMinima->text(), c.shownMin);
    EXPECT_EQ(twips::left(g->LSCMinima), c.minLeft);
    EXPECT_EQ(twips::top(g->LSCMinima), c.minTop);
    EXPECT_EQ(twips::width(g->Label17), c.fill);
    EXPECT_EQ(twips::left(g->LRiordino), c.reorderLeft);
    EXPECT_EQ(g->LGiacenza->text(), f.Giacenza->text());
    if (c.style == Style::Movements) {
        EXPECT_EQ(g->Label17->objectName(), "Label4");
        EXPECT_EQ(twips::left(g->LSCMinimaP), c.minMarker);
        EXPECT_EQ(twips::left(g->LRiordinoP), c.reorderMarker);
        EXPECT_EQ(twips::left(g->LSCMassimaP), 6000);
    } else {
        EXPECT_EQ(g->Label17->objectName(), "Label17");
        EXPECT_EQ(g->LSCMinimaP, nullptr);
        EXPECT_EQ(f.PGiacenza->text(), c.percent);
    }
    // the maximum label never moves
    const float maxLeft = c.style == Style::Movements ? 5040 : 3240;
    EXPECT_EQ(twips::left(g->LSCMassima), maxLeft);
}

// Movements: strip 6135 wide, maximum label at 5040,2640, minimum label 1290
// x 240. Stock levels: strip 4335, maximum label at 3240,240.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarehouseGaugeTest,
    ::testing::Values(
        GaugeCase{Style::Movements, "100", "10", "50", "25", "10", 613.5f, 2640, 3067.5f, 1533.75f, 613.5f, 1533.75f, ""},
        // its right edge reaches the maximum label: lifted by its full height, left kept
        GaugeCase{Style::Movements, "100", "80", "0", "0", "80", 4908, 2400, 0, 0, 4908, 0, ""},
        // starting beyond the maximum label's left edge: moved to it too
        GaugeCase{Style::Movements, "100", "90", "100", "0", "90", 5040, 2400, 6135, 0, 5521.5f, 0, ""},
        // above the maximum: takes its text; the reorder label stops, its marker goes on
        GaugeCase{Style::Movements, "50", "80", "75", "60", "50", 5040, 2400, 9202.5f, 5040, 6135, 7362, ""},
        // texts that are no number: drawn as 0 in the same pass
        GaugeCase{Style::Movements, "", "10", "", "x", "", 0, 2640, 0, 0, 0, 0, ""},
        GaugeCase{Style::Movements, "0", "10", "5", "5", "0", 0, 2640, 0, 0, 0, 0, ""},
        GaugeCase{Style::StockLevels, "100", "10", "50", "25", "10", 433.5f, 240, 2167.5f, 1083.75f, 0, 0, "50"},
        GaugeCase{Style::StockLevels, "100", "70", "0", "0", "70", 3034.5f, 0, 0, 0, 0, 0, "0"},
        GaugeCase{Style::StockLevels, "3", "1", "1", "1", "1", 1445, 240, 1445, 1445, 0, 0, "33,33"},
        GaugeCase{Style::StockLevels, "100", "", "150", "120", "100", 3240, 0, 6502.5f, 3240, 0, 0, "150"},
        GaugeCase{Style::StockLevels, "1.000", "1.500", "2,5", "0", "1.000", 3240, 0, 10.8375f, 0, 0, 0, "0,25"},
        GaugeCase{Style::StockLevels, "0", "0", "7", "", "0", 0, 240, 0, 0, 0, 0, "0"}));

TEST(WarehouseGauge, MovementsCardDrawsOnlyWhenAsked)
{
    GaugeFrame f(Style::Movements);
    f.show("100", "10", "50", "25");
    f.Giacenza->setText("80");
    f.ScortaMinima->setText("500");
    EXPECT_EQ(f.gauge->LGiacenza->text(), "50");
    EXPECT_EQ(twips::width(f.gauge->Label17), 3067.5f);
    f.gauge->redraw();
    EXPECT_EQ(f.gauge->LGiacenza->text(), "80");
    EXPECT_EQ(f.ScortaMinima->text(), "100");
}

TEST(WarehouseGauge, StockLevelFieldsEmptiedInTheWindowsOrder)
{
    GaugeFrame f(Style::StockLevels);
    f.show("100", "10", "50", "25");
    for (FText* field : {f.ScortaMassima, f.ScortaMinima, f.Riordino, f.Giacenza})
        field->setText(QString());
    EXPECT_EQ(f.Giacenza->text(), "0");
    EXPECT_EQ(f.Riordino->text(), "0");
    EXPECT_EQ(f.ScortaMinima->text(), "");
    EXPECT_EQ(f.PGiacenza->text(), "0");
    EXPECT_EQ(twips::width(f.gauge->Label17), 0);
    EXPECT_EQ(twips::left(f.gauge->LSCMinima), 0);
    EXPECT_EQ(twips::left(f.gauge->LRiordino), 0);
}

TEST(WarehouseGauge, StockLevelGaugeKeepsItsPlacesUntilAFieldChanges)
{
    GaugeFrame f(Style::StockLevels);
    f.show("100", "10", "50", "25");
    f.gauge->Picture3->resize(f.gauge->Picture3->width() * 2, f.gauge->Picture3->height());
    EXPECT_EQ(twips::width(f.gauge->Label17), 2167.5f);
    f.Giacenza->setText("25");
    EXPECT_EQ(twips::width(f.gauge->Label17), 2167.5f); // 25% of the doubled strip
    EXPECT_EQ(f.PGiacenza->text(), "25");
    // the stock label takes its text's size
    EXPECT_EQ(f.gauge->LGiacenza->size(), f.gauge->LGiacenza->sizeHint());
}

} // namespace
