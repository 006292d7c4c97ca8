#include "statistics/StatisticsFixture.h"

#include "statistics/FClienti.h"

#include "platform/controls/FlatControls.h"
#include "platform/printing/Printer.h"
#include "support/FailingRead.h"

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

// The totals of a customer's documents add up to the cent past the 15
// significant digits a double keeps.
TEST_F(SalesPerCustomer, TheLargestTotalsAddUpToTheCent)
{
    execute("INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('CL00001', 'Rossi')");
    document("1/1/2024", "Fattura", "CL00001", "12.345.678.901.234,56");
    document("2/1/2024", "Preventivo", "CL00001", "13.229.629.600.562,98");
    document("3/1/2024", "Fattura", "CL00001", "-0,01");
    open();
    setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    run();
    EXPECT_TRUE(report().endsWith("3" + QString(19, ' ') + "25.575.308.501.797,53\r\n")) << report().toStdString();
}

// A total past the largest amount is written as the limit it passes, its
// chart point has no figure and the run names its customer at its end; the
// other customers' lines and points are whole, their marks to the cent.
TEST_F(SalesPerCustomer, ATotalPastTheLimitIsToldAndTheOtherLinesWritten)
{
    const struct {
        const char* code;
        QStringList totals;
        const char *count, *amount, *mark;
    } cases[] = {
        {"CL00001", {"922.337.203.685.477,58", "0,01"}, "2", "oltre 922.337.203.685.477,58", ""},
        {"CL00002", {"809.238.759.076.233,51"}, "1", "809.238.759.076.233,51", "809.238.759.076.233,51"},
        {"CL00003", {"-922.337.203.685.477,58", "-1"}, "2", "sotto -922.337.203.685.477,58", ""},
        // past what a Decimal holds: the sum goes on roughly and is told alike
        {"CL00004", {"1e40", "5"}, "2", "oltre 922.337.203.685.477,58", ""},
        {"CL00005", {"7,25"}, "1", "7,25", "7,25"},
        {"CL00006", {"-1e40", "0,01"}, "2", "sotto -922.337.203.685.477,58", ""},
        {"CL00007", {"0,5", "0,25"}, "2", "0,75", "0,75"},
    };
    QStringList marks;
    for (const auto& c : cases) {
        execute(QStringLiteral("INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('%1', 'Rossi')").arg(c.code));
        for (const QString& total : c.totals)
            document("6/1/2024", "Fattura", c.code, total);
        marks << c.mark;
    }
    open();
    setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    run();
    const QStringList rows = reportRows();
    ASSERT_EQ(rows.size(), int(std::size(cases))) << report();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(rows.at(int(i)), QString(c.code).leftJustified(10) + QString("Rossi").leftJustified(40)
                                            + QString(c.count).leftJustified(20) + c.amount);
    }
    EXPECT_EQ(drawnMarks(), marks);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.contains("clienti CL00001, CL00003, CL00004, CL00006. Correggere i totali dei loro documenti."))
        << messages[0].prompt;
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

// Customers that cannot be read past the 500th (a disk or a share that fails
// for a moment) give no report of the first 500 as if they were all: the
// figures are told missing; the next run has every customer.
TEST_F(SalesPerCustomer, CustomersReadOnlyInPartAreToldMissing)
{
    test::FailingRead failing(mainDatabase(), "clienti", 500);
    fixture();
    fill(600);
    failing.failNext();
    clearMessages();
    run();
    EXPECT_EQ(failing.cut(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt,
              "Non è stato possibile leggere tutti i dati: alcune cifre della statistica mancano.");
    EXPECT_EQ(series(1).Count(), 0);
    clearMessages();
    run();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(series(1).Count(), 603);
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

// A long name is cut after its 16th character, never inside one: an emoji,
// a flag or an accented letter stays whole or goes whole. "Stampa testo"
// then prints each line of the report as a line of its own, at its size.
TEST_F(SalesPerCustomer, ACutNeverSplitsACharacterAndEachLinePrintsOnItsOwn)
{
    const QString wrench = QString::fromUtf8("\xF0\x9F\x94\xA7"), flag = QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9");
    const struct {
        QString name, shown;
    } cases[] = {
        {"Ferramenta Ross" + wrench + " e figli", "Ferramenta Ross" + wrench + "..."},
        {"Ferramenta Ross" + flag + " e figli", "Ferramenta Ross..."},
        {"Ferramenta Rosse\u0301 e figli", "Ferramenta Ross..."},
        // 20 characters, though 21 units: not cut
        {"Ferramenta Ross" + wrench + " srl", "Ferramenta Ross" + wrench + " srl"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        execute(QStringLiteral("INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('CL%1', %2)")
                    .arg(i + 1, 5, 10, QLatin1Char('0'))
                    .arg(quoted(cases[i].name)));
    open();
    run();
    const QStringList lines = reportLines();
    ASSERT_EQ(lines.size(), 4 + qsizetype(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[4 + qsizetype(i)].mid(10, cases[i].shown.size()), cases[i].shown);

    platform::Printer& p = platform::printer();
    p.clearRecorded();
    window()->findChild<platform::FCommand*>(QStringLiteral("FCommand2"))->click();
    EXPECT_TRUE(messages.empty());
    QStringList expected;
    for (QString line : lines.mid(0, lines.size() - 1)) {
        while (line.endsWith(' '))
            line.chop(1);
        if (!line.isEmpty())
            expected << line;
    }
    QStringList printed;
    for (const platform::PrintRecord& t : p.recorded(platform::PrintRecord::Kind::Text)) {
        printed << t.text;
        EXPECT_DOUBLE_EQ(t.fontSize, 8);
    }
    EXPECT_EQ(printed, expected);
}

} // namespace
