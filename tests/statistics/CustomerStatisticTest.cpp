#include "statistics/StatisticsFixture.h"

#include "statistics/FClienti.h"

using Statistiche::FClienti;

namespace {

class SalesPerCustomer : public test::StatisticsWindowTest<FClienti> {
protected:
    SalesPerCustomer() : StatisticsWindowTest(QStringLiteral("Statistiche.Clienti")) {}

    // Three customers over two years; documents of every kind count.
    void fixture()
    {
        // names of 20 and 21 characters
        executeAll({"INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('CL00001', 'Ferramenta Rossi srl')",
                    "INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('CL00002', 'Ferramenta Rossi srls')",
                    "INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('D''ARCO0001X', 'Arco')"});
        document("1/1/2024", "Fattura", "CL00001", "100,50");
        document("12/31/2024", "Preventivo", "CL00001", "1.000,25");
        document("6/1/2024", "DDT", "CL00001", QString());
        document("6/2/2024", "Ordine a fornitore", "CL00001", "x");
        document("12/31/2023", "Fattura", "CL00001", "5000");
        document("1/1/2025", "Fattura", "CL00001", "5000");
        document("3/3/2024", "Fattura", "D'ARCO0001X", "7");
        open();
        setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    }
};

TEST_F(SalesPerCustomer, CountAndTotalOfEveryCustomer)
{
    fixture();
    run();
    const QString expected = "Statistica acquisti\r\n"
                             "\r\n"
                             "Codice    Nome"
                             + QString(36, ' ')
                             + "Numero acquisti     Totale\r\n"
                               "\r\n"
                               "CL00001   Ferramenta Rossi srl"
                             + QString(20, ' ') + "4" + QString(19, ' ')
                             + "1.100,75\r\n"
                               "CL00002   Ferramenta Rossi..."
                             + QString(21, ' ') + "0" + QString(19, ' ')
                             + "0,00\r\n"
                               "D'ARCO0001XArco"
                             + QString(36, ' ') + "1" + QString(19, ' ') + "7,00\r\n";
    EXPECT_EQ(report(), expected);
    EXPECT_TRUE(messages.empty());
    // the shortened name goes back into the window's records, not into the database
    EXPECT_EQ(value("select [Ragione sociale] from clienti where Codice = 'CL00002'"), "Ferramenta Rossi srls");

    const platform::ChartSeries& line = series(1);
    ASSERT_EQ(line.Count(), 3);
    EXPECT_DOUBLE_EQ(line.point(0).value, 1100.75);
    EXPECT_DOUBLE_EQ(line.point(1).value, 0);
    EXPECT_EQ(line.point(2).label, "D'ARCO0001X");
    EXPECT_EQ(line.point(0).colour, test::rgbOf(0, 0, 0));
    EXPECT_EQ(line.point(1).colour, test::rgbOf(85, 0, 0));
    EXPECT_EQ(line.point(2).colour, test::rgbOf(171, 0, 0));

    run();
    EXPECT_EQ(report(), expected);
    EXPECT_EQ(series(1).Count(), 3);
}

TEST_F(SalesPerCustomer, EmptyPeriodsAndManyCustomers)
{
    fixture();
    setPeriod(QDate(2024, 12, 31), QDate(2024, 1, 1));
    run();
    for (const QString& line : reportLines().mid(4, 3))
        EXPECT_TRUE(line.endsWith(QString(19, ' ') + "0,00") && line.contains("  0  ")) << line;

    fill(300); // CL00001 … CL00300 besides the three
    run();
    const platform::ChartSeries& points = series(1);
    ASSERT_EQ(points.Count(), 303);
    EXPECT_EQ(points.point(302).colour, test::rgbOf(255, 0, 0)); // 302 × 256 / 303 is 255.2
    EXPECT_EQ(points.point(151).colour, test::rgbOf(128, 0, 0));
}

TEST_F(SalesPerCustomer, NoCustomersAndTwoCustomers)
{
    open();
    run();
    EXPECT_EQ(report(),
              "Statistica acquisti\r\n\r\nCodice    Nome" + QString(36, ' ') + "Numero acquisti     Totale\r\n\r\n");
    EXPECT_EQ(series(1).Count(), 0);

    fill(2);
    run();
    ASSERT_EQ(series(1).Count(), 2);
    EXPECT_EQ(series(1).point(0).colour, 0);
    EXPECT_EQ(series(1).point(1).colour, test::rgbOf(128, 0, 0));
}

} // namespace
