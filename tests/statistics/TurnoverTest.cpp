/*
 * Tests the yearly turnover window. Each test adds invoice documents, opens the window, sets the
 * year in Combo1 and runs it. It then checks the report text, the two twelve-point chart series
 * and their marks, printing, and the messages shown. The last two tests cover a dropped table and
 * a removed database file, where the run has to cope without data.
 */
#include "statistics/StatisticsFixture.h"

#include "statistics/FFatturato.h"

#include "platform/printing/Printer.h"

#include <QFile>

using Statistiche::FFatturato;

namespace {

class Turnover : public test::StatisticsWindowTest<FFatturato> {
protected:
    Turnover() : StatisticsWindowTest(QStringLiteral("Statistiche.Fatturato")) {}

    // run() reports on the year set here as text, so tests call this before each run().
    void chooseYear(const QString& year) { window()->Combo1->setText(year); }

    // Two years of documents: 2024 (a leap year) and 2023.
    void fixture()
    {
        // January 2024 is 100,50 + 200,25 = 300,75, the first line of the expected report.
        document("1/31/2024", "Fattura", "CL00001", "100,50");
        document("1/15/2024", "Fattura", "CL00002", "200,25");
        document("2/1/2024", "Fattura", "CL00001", "1.234,50");
        // Since 2024 is a leap year, this 29 February invoice counts, so February is 1.234,50 + 10
        // = 1244,5.
        document("2/29/2024", "Fattura", "CL00003", "10");
        document("3/1/2024", "Fattura", "CL00001", "100,50");
        document("3/31/2024", "Fattura", "CL00002", "99,50");
        document("3/15/2024", "Fattura", "CL00002", QString()); // no total
        document("3/16/2024", "Fattura", "CL00002", "abc");     // no number
        // These three April documents are not of type "Fattura", and April reports € 0, so only
        // that type is summed.
        document("4/10/2024", "Fattura proforma", "CL00001", "500");
        document("4/11/2024", "DDT", "CL00001", "600");
        document("4/12/2024", "Preventivo", "CL00001", "700");
        document("12/31/2024", "Fattura", "CL00003", "1");
        // This falls in 2025, so it stays out of the 2024 total 300,75 + 1244,5 + 200 + 1 =
        // 1746,25.
        document("1/1/2025", "Fattura", "CL00003", "1000");
        // These two make 2023 add up to 7 + 8 = 15, which the ordinary-year test expects.
        document("2/28/2023", "Fattura", "CL00001", "7");
        document("12/31/2023", "Fattura", "CL00001", "8");
    }
};

TEST_F(Turnover, ReportOfALeapYear)
{
    fixture();
    open();
    chooseYear("2024");
    run();
    const QString expected = "          Statistiche fatturato dell'anno: 2024\r\n"
                             "\r\nTotale gennaio:               € 300,75\r\n"
                             "\r\nTotale febbraio:              € 1244,5\r\n"
                             "\r\nTotale marzo:                 € 200\r\n"
                             "\r\nTotale aprile:                € 0\r\n"
                             "\r\nTotale maggio:                € 0\r\n"
                             "\r\nTotale giugno:                € 0\r\n"
                             "\r\nTotale luglio:                € 0\r\n"
                             "\r\nTotale agosto:                € 0\r\n"
                             "\r\nTotale settembre:             € 0\r\n"
                             "\r\nTotale ottobre:               € 0\r\n"
                             "\r\nTotale novembre:              € 0\r\n"
                             "\r\nTotale dicembre:              € 1\r\n"
                             "\r\n\r\nTotale anno:                  € 1746,25";
    EXPECT_EQ(report(), expected);
    const QStringList lines = reportLines();
    ASSERT_EQ(lines.size(), 28);
    // Gennaio, dicembre and the year total must put the euro sign at the same index, so the
    // amounts line up.
    for (int l : {2, 24, 27})
        EXPECT_EQ(lines.at(l).indexOf(QChar(0x20AC)), 30) << l; // column 31
    EXPECT_TRUE(messages.empty());

    // one point per month in both series, with the month's colours
    ASSERT_EQ(series(0).Count(), 12);
    ASSERT_EQ(series(1).Count(), 12);
    EXPECT_EQ(series(0).point(0).label, "gennaio");
    EXPECT_DOUBLE_EQ(series(0).point(0).value, 300.75);
    EXPECT_DOUBLE_EQ(series(1).point(1).value, 1244.5);
    const int months[] = {1, 6, 12};
    for (int m : months) {
        // Month m scales (21, 16, 15) and (21, 0, 0) by m. For June that gives 126, 96, 90,
        // checked literally below.
        EXPECT_EQ(series(0).point(m - 1).colour, test::rgbOf(21 * m, 16 * m, 15 * m));
        EXPECT_EQ(series(1).point(m - 1).colour, test::rgbOf(21 * m, 0, 0));
    }
    EXPECT_EQ(series(0).point(5).colour, test::rgbOf(126, 96, 90));
    EXPECT_EQ(series(0).point(11).colour, test::rgbOf(252, 192, 180));

    // a second run replaces the report and the points
    run();
    EXPECT_EQ(report(), expected);
    EXPECT_EQ(series(0).Count(), 12);
    EXPECT_EQ(series(1).Count(), 12);
}

TEST_F(Turnover, TheChartShowsEveryMonthWholeAndAmountsAsTheSuiteWritesThem)
{
    fixture();
    open();
    chooseYear("2024");
    run();
    platform::TChart* chart = window()->TChart1;
    chart->picture();
    // the month names drawn under the axis: all twelve, whole, none over another
    std::vector<QRectF> boxes;
    QStringList months;
    // Each drawn text that matches a point label is collected, so every month name must be drawn
    // exactly once to reach twelve.
    for (const auto& t : chart->drawnTexts())
        for (const auto& pt : series(0).points())
            if (t.text == pt.label) {
                months << pt.label;
                boxes.push_back(t.box);
            }
    EXPECT_EQ(months.size(), 12) << months.join(' ').toStdString();
    EXPECT_TRUE(months.contains("dicembre"));
    // Each label box must fit inside the chart's own size and overlap no other, so no name is
    // clipped or hidden.
    const QRectF drawn(QPointF(0, 0), QSizeF(chart->size()));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(drawn.contains(boxes[i])) << months[int(i)].toStdString();
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << months[int(i)].toStdString() << months[int(j)].toStdString();
    }
    EXPECT_TRUE(chart->marks().contains("300,75"));
    // Marks use thousands dots and two decimals, while the report writes the same 1244,5 plainly.
    EXPECT_TRUE(chart->marks().contains("1.244,50"));
}

// The chart marks a month's sum to the cent past the 15 digits of a double,
// and a sum past the largest amount as far as its digits are known, on
// screen and when printed; nothing stops the drawing or the printout.
TEST_F(Turnover, TheChartMarksEverySumWithTheDigitsItHas)
{
    const struct {
        int month;
        QStringList totals;
        const char* line; // the report's plain form
        const char* mark;
    } cases[] = {
        {12, {"700.000.000.000.000,00", "16.434.814.232.413,87"}, "716434814232414", "716.434.814.232.413,87"},
        {11, {"922.337.203.685.477,58", "922.337.203.685.477,58"}, "1,84467440737096E+15", "1.844.674.407.370.955,16"},
        {10, {"922.337.203.685.477,58"}, "922337203685478", "922.337.203.685.477,58"},
        {1, {"0,01", "0,02"}, "0,03", "0,03"},
    };
    for (const auto& c : cases)
        for (const QString& total : c.totals)
            document(QStringLiteral("%1/15/2024").arg(c.month), "Fattura", "CL00001", total);
    open();
    chooseYear("2024");
    run();
    EXPECT_TRUE(messages.empty());
    platform::TChart* chart = window()->TChart1;
    chart->resize(1400, 500); // room for every month's mark
    auto expectMarks = [&] {
        const QStringList marks = chart->marks();
        ASSERT_EQ(marks.size(), 12);
        for (const auto& c : cases) {
            EXPECT_EQ(marks.at(c.month - 1), c.mark) << c.month;
            EXPECT_TRUE(report().contains(QStringLiteral("€ ") + c.line + "\r\n")) << c.line;
        }
    };
    chart->picture();
    expectMarks();

    platform::printer().clearRecorded();
    // Printing must record one picture and leave the marks as they were on screen.
    cmd("FCommand1")->click();
    EXPECT_EQ(platform::printer().recorded(platform::PrintRecord::Kind::Picture).size(), 1u);
    expectMarks();
    EXPECT_TRUE(messages.empty());
}

// Months whose sums together pass what an exact number holds, or a month's
// own, still give the whole report, those sums in the plain form of their doubles.
TEST_F(Turnover, AYearPastWhatAnExactSumHoldsIsWrittenWhole)
{
    document("1/15/2024", "Fattura", "CL00001", "1e38");
    document("2/15/2024", "Fattura", "CL00001", "1e38");
    document("3/15/2024", "Fattura", "CL00001", "1e40");
    // Adding 5 to 1e40 is lost in the double, so March reads 1E+40. The year total 2e38 + 1e40 +
    // 5,25 reads 1,02E+40.
    document("3/16/2024", "Fattura", "CL00001", "5");
    document("4/15/2024", "Fattura", "CL00001", "0,25");
    open();
    chooseYear("2024");
    run();
    EXPECT_TRUE(report().contains("Totale gennaio:               € 1E+38\r\n")) << report();
    EXPECT_TRUE(report().contains("Totale marzo:                 € 1E+40\r\n")) << report();
    EXPECT_TRUE(report().contains("Totale aprile:                € 0,25\r\n")) << report();
    EXPECT_TRUE(report().endsWith("Totale anno:                  € 1,02E+40")) << report();
    EXPECT_DOUBLE_EQ(series(1).point(2).value, 1e40);
    EXPECT_TRUE(messages.empty());
    // January's sum is past what the mark can hold exactly, so its mark is left empty rather than
    // showing invented digits.
    EXPECT_EQ(drawnMarks().value(0), ""); // no digits it does not hold
}

TEST_F(Turnover, FebruaryOfAnOrdinaryYearAndAYearWithoutInvoices)
{
    fixture();
    // Only 2024 has a 29 February, so this does not change 2023's February of 7.
    document("2/29/2024", "Fattura", "CL00001", "5"); // 2024 only
    open();
    chooseYear("2023");
    run();
    EXPECT_TRUE(report().contains("Totale febbraio:              € 7\r\n"));
    EXPECT_TRUE(report().endsWith("Totale anno:                  € 15"));

    // No document falls in 1999, so every month and the year report € 0.
    chooseYear("1999");
    run();
    const QStringList lines = reportLines();
    ASSERT_EQ(lines.size(), 28);
    for (int l = 2; l <= 24; l += 2)
        EXPECT_TRUE(lines.at(l).endsWith("€ 0")) << lines.at(l);
    EXPECT_EQ(lines.at(27), "Totale anno:                  € 0");
    EXPECT_DOUBLE_EQ(series(1).point(11).value, 0);
}

TEST_F(Turnover, RefusedQueriesStillFinishTheReportAndSaySoOnce)
{
    open();
    // Dropping the table after open() makes every month's query fail.
    execute("DROP TABLE fatture");
    window()->Combo1->setText("2024");
    run();
    EXPECT_EQ(reportLines().size(), 28);
    EXPECT_TRUE(report().endsWith("Totale anno:                  € 0"));
    EXPECT_EQ(series(1).Count(), 12);
    // The failing month queries produce only one message, while all twelve report lines and points
    // are still written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbExclamation);
}

TEST_F(Turnover, WithoutADatabaseTheReportAndChartStayAsTheyWere)
{
    fixture();
    open();
    chooseYear("2024");
    run();
    const QString before = report();
    // Removing the database file makes the next run fail before it touches the report or chart.
    ASSERT_TRUE(QFile::remove(mainDatabase()));
    chooseYear("2023");
    run();
    // The 2024 report and January's 300,75 stay in place instead of being replaced by 2023's, and
    // a single critical message is shown.
    EXPECT_EQ(report(), before);
    EXPECT_DOUBLE_EQ(series(1).point(0).value, 300.75);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
}

} // namespace
