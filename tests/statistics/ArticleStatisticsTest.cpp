/*
 * Tests the per-article purchase and sales statistics windows. ArticleStatistic seeds three
 * articles and their March 2005 movements, opens the window and sets the period; Purchases and
 * Sales bind it to a window type and a program id. Each test then runs the window and compares the
 * report text column by column, the chart's second series point by point, and the messages the run
 * raised. Some tests run twice to show that a second run replaces the figures rather than adding
 * to them.
 */
#include "statistics/StatisticsFixture.h"

#include "statistics/FArticoli.h"

#include "platform/printing/Printer.h"

using Statistiche::FAcquisti;
using Statistiche::FVendite;

namespace {

// Exactly as wide as the description column, so the quantity column follows it with no space
// between.
const QString kDescription55 = QString(55, QLatin1Char('d'));

// Three articles with loads and unloads on several rows, in March 2005.
template <class Window>
class ArticleStatistic : public test::StatisticsWindowTest<Window> {
protected:
    using Base = test::StatisticsWindowTest<Window>;
    explicit ArticleStatistic(QString progId) : Base(std::move(progId)) {}

    // Movement arguments are date, kind, article, quantity, cost and price. Purchases count the
    // cost column and sales count the price column, as the expected totals show.
    void fixture()
    {
        this->executeAll({"INSERT INTO articoli (Codice, Descrizione) VALUES ('AR00001', 'Vite')",
                          "INSERT INTO articoli (Codice, Descrizione) VALUES ('AR00002', '" + kDescription55 + "')",
                          "INSERT INTO articoli (Codice, Descrizione) VALUES ('AR''03', 'Senza movimenti')"});
        // loads of AR00001: 5 at 10 and 3 at 20, one on each bound of the period
        this->movement("3/1/2005", "(Carico) Acquisto", "AR00001", "5", "10", "99");
        // Both bounds of the period are inclusive, so the rows on 3/1 and 3/31 each count.
        this->movement("3/31/2005", "(Carico) Acquisto", "AR00001", "3", "20", "99");
        // These two rows must leave every total unchanged, which proves that dates outside the
        // period are excluded.
        this->movement("4/1/2005", "(Carico) Acquisto", "AR00001", "100", "1", "1");  // after the period
        this->movement("2/28/2005", "(Scarico) Vendita", "AR00001", "100", "1", "1"); // before it
        // unloads of AR00001 the same days: 2 at 10 and 3 at 20
        this->movement("3/1/2005", "(Scarico) Fattura", "AR00001", "2", "0", "10");
        this->movement("3/31/2005", "(Scarico) Fattura", "AR00001", "3", "0", "20");
        // AR00002: fractional quantities, and rows whose value or quantity is no number
        this->movement("3/10/2005", "(Carico) Acquisto", "AR00002", "1,5", "2", "0");
        // The quantity 2 still counts but the value "x" adds no cost. AR00002's purchase total is
        // therefore 1,5 + 2 = 3,5 pieces at a cost of 1,5 × 2 = 3,00.
        this->movement("3/11/2005", "(Carico) Acquisto", "AR00002", "2", "x", "0");
        this->movement("3/12/2005", "(Carico) Acquisto", "AR00002", QString(), "7", "0");
        // 1,5 × 1.000,00 gives 1.500,00. The next row's quantity "no" adds nothing, and the empty
        // price after it adds 2 pieces but no amount.
        this->movement("3/10/2005", "(Scarico) Fattura", "AR00002", "1,5", "0", "1.000,00");
        this->movement("3/11/2005", "(Scarico) Fattura", "AR00002", "no", "0", "5");
        this->movement("3/12/2005", "(Scarico) Fattura", "AR00002", "2", "0", QString());
        this->open();
        this->setPeriod(QDate(2005, 3, 1), QDate(2005, 3, 31));
    }

    // Checks that series 1 holds one point per article, in code order. Each point's red shade is
    // its index × 256 / count, rounded: for three points 0, 85.3 → 85 and 170.7 → 171.
    void expectPoints(const std::vector<double>& values)
    {
        const platform::ChartSeries& line = this->series(1);
        ASSERT_EQ(line.Count(), int(values.size()));
        // The third code was inserted as 'AR''03', so SQL's doubled quote is stored as a single
        // one.
        const QStringList codes = {"AR00001", "AR00002", "AR'03"};
        const int reds[] = {0, 85, 171};
        for (int i = 0; i < line.Count(); ++i) {
            EXPECT_DOUBLE_EQ(line.point(i).value, values[size_t(i)]) << i;
            EXPECT_EQ(line.point(i).label, codes[i]);
            EXPECT_EQ(line.point(i).colour, test::rgbOf(reds[i], 0, 0));
        }
        // Series 0 must stay empty, because every figure goes to series 1.
        EXPECT_EQ(this->series(0).Count(), 0);
    }
};

class Purchases : public ArticleStatistic<FAcquisti> {
protected:
    Purchases() : ArticleStatistic(QStringLiteral("Statistiche.Acquisti")) {}
};

class Sales : public ArticleStatistic<FVendite> {
protected:
    Sales() : ArticleStatistic(QStringLiteral("Statistiche.Vendite")) {}
};

TEST_F(Purchases, LoadsOfThePeriodEachRowAtItsOwnValue)
{
    fixture();
    run();
    // Columns are 10 wide for the code, 55 for the description and 22 for the quantity, then the
    // amount. AR00001 has 5 + 3 = 8 pieces costing 5×10 + 3×20 = 110,00.
    const QString expected = "Statistica acquisti\r\n"
                             "\r\n"
                             "Codice    "
                             + QString("Descrizione") + QString(44, ' ')
                             + "Quantità acquistata   Costo netto\r\n"
                               "\r\n"
                               "AR00001   Vite"
                             + QString(51, ' ') + "8" + QString(21, ' ')
                             + "110,00\r\n"
                               "AR00002   "
                             + kDescription55 + "3,5" + QString(19, ' ')
                             + "3,00\r\n"
                               "AR'03     Senza movimenti"
                             + QString(40, ' ') + "0" + QString(21, ' ') + "0,00\r\n";
    EXPECT_EQ(report(), expected);
    expectPoints({110, 3, 0});
    EXPECT_TRUE(messages.empty());

    // A second run must rebuild the report and chart, not append to them.
    run(); // the same again, not twice as many
    EXPECT_EQ(report(), expected);
    expectPoints({110, 3, 0});
}

TEST_F(Sales, UnloadsOfThePeriodEachRowAtItsOwnPrice)
{
    fixture();
    run();
    // The sales of AR00001 are 2 + 3 = 5 pieces, at 2×10 + 3×20 = 80,00.
    const QString expected = "Statistica vendite\r\n"
                             "\r\n"
                             "Codice    "
                             + QString("Descrizione") + QString(44, ' ')
                             + "Quantità venduta      Totale €\r\n"
                               "\r\n"
                               "AR00001   Vite"
                             + QString(51, ' ') + "5" + QString(21, ' ')
                             + "80,00\r\n"
                               "AR00002   "
                             + kDescription55 + "3,5" + QString(19, ' ')
                             + "1.500,00\r\n"
                               "AR'03     Senza movimenti"
                             + QString(40, ' ') + "0" + QString(21, ' ') + "0,00\r\n";
    EXPECT_EQ(report(), expected);
    expectPoints({80, 1500, 0});
}

// Each row's quantity times its price, and their sum, to the cent past the
// 15 significant digits a double keeps.
TEST_F(Sales, TheLargestAmountsAddUpToTheCent)
{
    execute("INSERT INTO articoli (Codice, Descrizione) VALUES ('AR00001', 'Vite')");
    // 3 × 9.876.543.210.987,65 = 29.629.629.632.962,95. Adding the next row's
    // 12.345.678.901.234,56 gives 41.975.308.534.197,51.
    movement("3/1/2005", "(Scarico) Fattura", "AR00001", "3", "0", "9.876.543.210.987,65");
    movement("3/2/2005", "(Scarico) Fattura", "AR00001", "1", "0", "12.345.678.901.234,56");
    open();
    setPeriod(QDate(2005, 3, 1), QDate(2005, 3, 31));
    run();
    EXPECT_TRUE(report().endsWith("AR00001   Vite" + QString(51, ' ') + "4" + QString(21, ' ')
                                  + "41.975.308.534.197,51\r\n"))
        << report().toStdString();
}

// An amount past the largest amount is written as the limit it passes, its
// chart point has no figure and the run names it at its end; the other
// lines and points are whole, their marks to the cent.
TEST_F(Sales, AnAmountPastTheLimitIsToldAndTheOtherLinesWritten)
{
    // Each case gives the article's quantity and price, the amount expected in the report, and the
    // chart mark expected, which is empty when the amount is past the limit. AR00005 sits exactly
    // on the limit and is still written, so the limit is inclusive. AR00001 gives 8001234567890 ×
    // 150 = 1.200.185.185.183.500, which is past it.
    const struct {
        const char *code, *quantity, *price, *amount, *mark;
        const char* shown = nullptr; // the quantity as written, where not as stored
    } cases[] = {
        {"AR00001", "8001234567890", "150", "oltre 922.337.203.685.477,58", ""}, // a bar code in the quantity
        {"AR00002", "2", "10", "20,00", "20,00"},
        {"AR00003", "-8001234567890", "150", "sotto -922.337.203.685.477,58", ""},
        {"AR00004", "1", "809.238.759.076.233,51", "809.238.759.076.233,51", "809.238.759.076.233,51"},
        {"AR00005", "1", "922.337.203.685.477,58", "922.337.203.685.477,58", "922.337.203.685.477,58"},
        // past what a Decimal holds, a figure or the product
        {"AR00006", "2", "1e40", "oltre 922.337.203.685.477,58", ""},
        {"AR00007", "1e40", "-1", "sotto -922.337.203.685.477,58", "", "1E+40"},
        {"AR00008", "3", "0,5", "1,50", "1,50"},
        {"AR00009", "1e20", "1e20", "oltre 922.337.203.685.477,58", "", "1E+20"},
    };
    QStringList marks;
    for (const auto& c : cases) {
        execute(QStringLiteral("INSERT INTO articoli (Codice, Descrizione) VALUES ('%1', 'Vite')").arg(c.code));
        movement("3/1/2005", "(Scarico) Fattura", c.code, c.quantity, "0", c.price);
        // Marks are collected in case order, matching the order of the chart points.
        marks << c.mark;
    }
    open();
    setPeriod(QDate(2005, 3, 1), QDate(2005, 3, 31));
    run();
    const QStringList rows = reportRows();
    // Every article keeps its own line, including those whose amount is past the limit.
    ASSERT_EQ(rows.size(), int(std::size(cases))) << report();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(rows.at(int(i)), QString(c.code).leftJustified(10) + QString("Vite").leftJustified(55)
                                            + QString(c.shown ? c.shown : c.quantity).leftJustified(22) + c.amount);
        EXPECT_EQ(series(1).point(int(i)).label, c.code);
    }
    // A point past the limit carries the value 0 and no mark.
    EXPECT_DOUBLE_EQ(series(1).point(0).value, 0);
    EXPECT_DOUBLE_EQ(series(1).point(1).value, 20);
    EXPECT_EQ(drawnMarks(), marks);
    // One message names all five overflowing articles, in the order the report lists them.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt,
              "Alcuni importi superano il massimo di un importo (922.337.203.685.477,58) e non sono riportati, né nel "
              "testo né nel grafico: articoli AR00001, AR00003, AR00006, AR00007, AR00009. Correggere le quantità o i prezzi dei loro movimenti.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_EQ(messages[0].title, "Brenvik 2");

    // the chart prints with the same marks, and nothing else is told
    platform::printer().clearRecorded();
    // Printing the chart must record one picture, keep the marks, and raise no further message.
    cmd("FCommand1")->click();
    EXPECT_EQ(platform::printer().recorded(platform::PrintRecord::Kind::Picture).size(), 1u);
    EXPECT_EQ(window()->TChart1->marks(), marks);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Sales, StartAfterTheEndGivesZeros)
{
    fixture();
    // With the start after the end, no movement can fall in the period, so every total is zero.
    setPeriod(QDate(2005, 3, 31), QDate(2005, 3, 1));
    run();
    const QStringList lines = reportLines();
    ASSERT_EQ(lines.size(), 8);
    for (int l = 4; l < 7; ++l)
        EXPECT_TRUE(lines.at(l).endsWith(QString(21, ' ') + "0,00")) << lines.at(l);
    // Every point is zero, yet each article still gets one.
    expectPoints({0, 0, 0});
}

TEST_F(Purchases, NoArticlesAndNoTables)
{
    // With no articles, the report is only its heading and the chart has no points.
    open();
    run();
    const QString heading = "Statistica acquisti\r\n\r\nCodice    Descrizione" + QString(44, ' ')
                            + "Quantità acquistata   Costo netto\r\n\r\n";
    EXPECT_EQ(report(), heading);
    EXPECT_EQ(series(1).Count(), 0);
    EXPECT_TRUE(messages.empty());

    // without the movements table every article still gets its line, and one message says figures are missing
    executeAll({"INSERT INTO articoli (Codice, Descrizione) VALUES ('AR00001', 'Vite')",
                "INSERT INTO articoli (Codice, Descrizione) VALUES ('AR00002', 'Dado')", "DROP TABLE MagazzinoC"});
    run();
    // The two article lines follow the four heading lines.
    EXPECT_EQ(reportLines().size(), 7);
    EXPECT_EQ(series(1).Count(), 2);
    // The missing table is reported in a single message, not once per article.
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
