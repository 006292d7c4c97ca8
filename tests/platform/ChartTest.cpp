#include "platform/chart/Chart.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "services/ErrorOf.h"
#include "support/SuiteTest.h"

using platform::ChartText;
using platform::PrintRecord;
using platform::TChart;
using test::errorOf;

namespace {

TEST(Chart, SeriesKeepTheirPointsInOrder)
{
    TChart chart(nullptr, "TChart1");
    EXPECT_EQ(chart.objectName(), "TChart1");
    chart.Series(1).Add(10.5, "gennaio", 21);
    chart.Series(1).Add(-3, "gennaio", 0x0000FF); // labels may repeat
    chart.Series(0).Add(7, "a", 0x102030);
    ASSERT_EQ(chart.Series(1).Count(), 2);
    EXPECT_DOUBLE_EQ(chart.Series(1).point(1).value, -3);
    EXPECT_EQ(chart.Series(1).point(0).label, "gennaio");
    EXPECT_EQ(chart.Series(1).point(1).colour, 0x0000FF);
    EXPECT_EQ(chart.Series(0).Count(), 1);
    EXPECT_FALSE(chart.picture().isNull()); // drawn with the points as they are

    chart.Series(1).Clear();
    EXPECT_EQ(chart.Series(1).Count(), 0);
    EXPECT_EQ(chart.Series(0).Count(), 1);
    EXPECT_EQ(errorOf([&] { chart.Series(2); }), platform::ErrSubscript);
}

TEST(Chart, FontsHaveAWholeSizeAndAName)
{
    TChart chart;
    chart.setFontSize(ChartText::Marks, 7);
    chart.setFontName(ChartText::Legend, "Microsoft Sans Serif");
    EXPECT_EQ(chart.fontSize(ChartText::Marks), 7);
    EXPECT_EQ(chart.fontName(ChartText::Legend), "Microsoft Sans Serif");
    EXPECT_EQ(errorOf([&] { chart.setFontSize(ChartText::LeftAxis, 0); }), 380);
}

class ChartPrint : public test::SuiteTest {};

TEST_F(ChartPrint, PrintsOneDocumentWithinTheMargins)
{
    TChart chart;
    chart.resize(400, 200);
    chart.Series(1).Add(1, "x", 0);
    chart.setPrintMargins(10, 20, 30, 40);
    chart.setPrintProportional(false);
    EXPECT_EQ(chart.printRect(1000, 2000), QRectF(100, 400, 600, 800));
    chart.setPrintProportional(true); // the chart's shape, centred in the margins
    EXPECT_EQ(chart.printRect(1000, 2000), QRectF(100, 650, 600, 300));

    platform::Printer& p = platform::printer();
    p.clearRecorded();
    chart.Print();
    const auto pictures = p.recorded(PrintRecord::Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    const QRectF r = chart.printRect(p.ScaleWidth(), p.ScaleHeight());
    EXPECT_DOUBLE_EQ(pictures[0].x, r.x());
    EXPECT_DOUBLE_EQ(pictures[0].width, r.width());
    EXPECT_EQ(p.recorded(PrintRecord::Kind::EndDoc).size(), 1u);
}

} // namespace
