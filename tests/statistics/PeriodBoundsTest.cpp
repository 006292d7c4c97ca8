/*
 * Checks that documents and stock movements stored with a time of day on either bound of a period
 * count wholly inside it. Each document's amount is a distinct power of two, so any sum shows
 * exactly which rows it took.
 */
#include "statistics/StatisticsFixture.h"

#include "statistics/FArticoli.h"
#include "statistics/FClienti.h"
#include "statistics/FFatturato.h"

// Documents and movements stored with a time of day on the bounds of a
// period: both bounds count whole, the day after the last does not.
namespace {

struct Dated {
    const char* stamp; // m/d/yyyy hh:mm:ss as stored
    // Whether a row with this stamp belongs to the quarter.
    bool counts;
};

// Around a period of 1/1/2024 to 3/31/2024.
const Dated kAroundTheQuarter[] = {
    {"12/31/2023 23:59:59", false}, {"1/1/2024 00:00:00", true}, {"1/1/2024 08:15:00", true},
    {"3/31/2024 00:00:00", true},   {"3/31/2024 17:30:00", true}, {"3/31/2024 23:59:59", true},
    {"4/1/2024 00:00:00", false},
};

class TurnoverBounds : public test::StatisticsWindowTest<Statistiche::FFatturato> {
protected:
    TurnoverBounds() : StatisticsWindowTest(QStringLiteral("Statistiche.Fatturato")) {}
};

TEST_F(TurnoverBounds, TheLastDayOfAMonthCountsWholeInItsMonthAndYear)
{
    struct Case {
        const char* stamp;
        int month; // 0: outside 2024
    };
    const Case cases[] = {
        {"1/31/2024 23:59:59", 1}, {"2/1/2024 00:00:00", 2},  {"2/29/2024 12:00:00", 2},
        {"3/31/2024 17:30:00", 3}, {"12/31/2024 23:59:59", 12}, {"12/31/2023 23:59:59", 0},
        {"1/1/2025 00:00:00", 0},
    };
    // Index 0 collects the documents outside 2024 and is never compared.
    double expected[13] = {};
    double amount = 1;
    for (const Case& c : cases) {
        document(c.stamp, "Fattura", "CL00001", QString::number(amount));
        expected[c.month] += amount;
        amount *= 2; // each document shows in the sums on its own
    }
    open();
    window()->Combo1->setText("2024");
    run();
    double year = 0;
    for (int m = 1; m <= 12; ++m) {
        // Point m - 1 holds month m. For example, month 2 gets 2 + 4 = 6 from the documents of 2/1
        // and 2/29.
        EXPECT_DOUBLE_EQ(series(1).point(m - 1).value, expected[m]) << m;
        year += expected[m];
    }
    // The year total is 1 + 6 + 8 + 16 = 31, so the report ends "€ 31". The 32 and 64 from 2023
    // and 2025 stay out.
    EXPECT_TRUE(report().endsWith("€ " + QString::number(year))) << report();
}

class CustomerBounds : public test::StatisticsWindowTest<Statistiche::FClienti> {
protected:
    CustomerBounds() : StatisticsWindowTest(QStringLiteral("Statistiche.Clienti")) {}
};

TEST_F(CustomerBounds, DocumentsOnBothBoundsCountWhateverTheirTime)
{
    execute("INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('CL00001', 'Rossi')");
    int count = 0;
    double total = 0, amount = 1;
    for (const Dated& d : kAroundTheQuarter) {
        document(d.stamp, "Fattura", "CL00001", QString::number(amount));
        // The five rows inside the quarter carry 2, 4, 8, 16 and 32, giving count 5 and total 62.
        if (d.counts)
            ++count, total += amount;
        amount *= 2;
    }
    open();
    setPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    run();
    ASSERT_EQ(series(1).Count(), 1);
    EXPECT_DOUBLE_EQ(series(1).point(0).value, total);
    EXPECT_TRUE(reportLines().at(4).contains(QString::number(count) + QString(19, ' '))) << reportLines().at(4);
}

class SalesBounds : public test::StatisticsWindowTest<Statistiche::FVendite> {
protected:
    SalesBounds() : StatisticsWindowTest(QStringLiteral("Statistiche.Vendite")) {}
};

TEST_F(SalesBounds, UnloadsOnBothBoundsCountWhateverTheirTime)
{
    execute("INSERT INTO articoli (Codice, Descrizione) VALUES ('AR00001', 'Vite')");
    double quantity = 0, q = 1;
    for (const Dated& d : kAroundTheQuarter) {
        // Each unload has price 1 and value 0, so the point should equal the quantity, here 62.
        movement(d.stamp, "(Scarico) Vendita", "AR00001", QString::number(q), "0", "1");
        if (d.counts)
            quantity += q;
        q *= 2;
    }
    open();
    setPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    run();
    ASSERT_EQ(series(1).Count(), 1);
    EXPECT_DOUBLE_EQ(series(1).point(0).value, quantity); // each at the price 1
    EXPECT_TRUE(reportLines().at(4).contains(" " + QString::number(quantity) + " ")) << reportLines().at(4);
}

} // namespace
