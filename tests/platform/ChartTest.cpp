#include "platform/chart/Chart.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "services/ErrorOf.h"
#include "support/SuiteTest.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRegularExpression>
#include <functional>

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

// Every text the chart shows, as drawn in its scene.
QStringList shownTexts(TChart& chart)
{
    chart.picture();
    QStringList texts;
    for (const auto& t : chart.drawnTexts())
        texts << t.text;
    return texts;
}

TEST(Chart, NumbersShowAsTheSuiteWritesThem)
{
    TChart chart;
    chart.resize(600, 300);
    chart.Series(1).Add(1234.5, "a", 0);
    chart.Series(1).Add(2.5, "b", 0);
    chart.Series(1).Add(0.25, "c", 0);
    chart.picture();
    EXPECT_EQ(chart.marks(), QStringList({"1.234,50", "2,50", "0,25"}));
    const QStringList texts = shownTexts(chart);
    for (const char* mark : {"1.234,50", "2,50", "0,25"})
        EXPECT_TRUE(texts.contains(mark)) << mark;
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QRegularExpression("\\d\\.\\d{1,2}$"))) << t.toStdString(); // no English decimals

    // a small range shows decimals on the value axis, with a comma
    chart.Series(1).Clear();
    chart.Series(1).Add(2.5, "a", 0);
    chart.Series(1).Add(1, "b", 0);
    EXPECT_TRUE(shownTexts(chart).contains("0,00"));
}

// A mark writes no digit that its figure does not hold: an exact amount to
// the cent, a double's cents only where its 15 significant digits reach
// them, a point without a figure nothing; no figure stops the drawing, on
// screen or on paper.
TEST(Chart, MarksWriteTheDigitsTheirFiguresHold)
{
    auto exact = [](const char* text) {
        platform::Decimal d;
        EXPECT_TRUE(platform::parseDecimal(QString::fromLatin1(text), &d)) << text;
        return d;
    };
    const struct {
        const char* label;
        std::function<void(platform::ChartSeries&, const QString&)> add;
        QString mark;
    } cases[] = {
        {"16 digits", [&](auto& s, const QString& l) { s.Add(exact("716434814232413,87"), l, 0); },
         "716.434.814.232.413,87"},
        {"the lowest amount", [&](auto& s, const QString& l) { s.Add(exact("-922337203685477,58"), l, 0); },
         "-922.337.203.685.477,58"},
        {"half a cent", [&](auto& s, const QString& l) { s.Add(exact("0,005"), l, 0); }, "0,01"},
        {"an amount its double gives back", [&](auto& s, const QString& l) { s.Add(exact("1234,565"), l, 0); },
         "1.234,57"},
        {"less than half a cent below 0", [&](auto& s, const QString& l) { s.Add(exact("-0,004"), l, 0); }, "0,00"},
        {"past the largest amount", [&](auto& s, const QString& l) { s.Add(exact("10000000000000000,25"), l, 0); },
         "10.000.000.000.000.000,25"},
        {"past 64 bits of cents", [&](auto& s, const QString& l) { s.Add(exact("123456789012345678901,25"), l, 0); },
         "123.456.789.012.346.000.000"},
        {"a double of 16 digits", [](auto& s, const QString& l) { s.Add(716434814232413.87, l, 0); },
         "716.434.814.232.414"},
        {"a double", [](auto& s, const QString& l) { s.Add(1234.5, l, 0); }, "1.234,50"},
        {"a double past any amount", [](auto& s, const QString& l) { s.Add(1e40, l, 0); }, ""},
        {"no figure", [](auto& s, const QString& l) { s.AddNull(l, 0); }, ""},
    };
    TChart chart;
    chart.resize(1400, 500);
    QStringList expected;
    for (const auto& c : cases) {
        c.add(chart.Series(1), QString::fromLatin1(c.label));
        expected << c.mark;
    }
    EXPECT_DOUBLE_EQ(chart.Series(1).point(10).value, 0); // drawn at 0
    EXPECT_FALSE(chart.picture(true).isNull());
    chart.picture();
    EXPECT_EQ(chart.marks(), expected);
}

// A statistic holds a point for each of its rows, a million of them: a
// point takes the room of what it draws, the exact cents kept only aside.
TEST(Chart, APointTakesNoMoreRoomThanWhatItDraws)
{
    EXPECT_LE(sizeof(platform::ChartPoint), 40u);
}

TEST(Chart, ManyPointsKeepTheirLabelsAndShowAsManyAsFit)
{
    TChart chart;
    chart.resize(600, 300);
    for (int i = 0; i < 5000; ++i)
        chart.Series(1).Add(i, QStringLiteral("CL%1").arg(i % 2500), 0); // each label twice
    ASSERT_EQ(chart.Series(1).Count(), 5000);
    EXPECT_EQ(chart.Series(1).point(4999).label, "CL2499");
    chart.picture();
    const QStringList labels = chart.bottomLabels();
    EXPECT_GT(labels.size(), 5);
    EXPECT_LT(labels.size(), 300); // no more than the axis has room for
    EXPECT_EQ(labels.first(), "CL0");
    EXPECT_TRUE(chart.marks().isEmpty()); // no room for a mark beside each point
}

// Drawn again with other points, a chart shows what a new chart with those
// points shows, on screen and on paper, and keeps no items of the drawings
// before in its scene.
TEST(Chart, DrawnAgainAsANewChartWithThePoints)
{
    struct Points {
        int count;
        double scale; // below 10 the value axis shows decimals
        QString label;
        bool bars;
    };
    const Points cases[] = {
        {12, 1000, "mese %1", false},
        {12, 3000, "mese %1", false}, // the same labels, other values
        {5, 0.5, "x%1", false},
        {40, 200, "un nome piuttosto lungo %1", false}, // upright, only every so many
        {12, 1000, "mese %1", true},
        {12, 1000, "mese %1", false},
    };
    auto fill = [](TChart& chart, const Points& p) {
        chart.Series(0).setActive(p.bars);
        for (int s : {0, 1}) {
            chart.Series(s).Clear();
            for (int i = 0; i < p.count; ++i)
                chart.Series(s).Add(p.scale * ((i * 7) % p.count + 1), p.label.arg(i % 9), 0);
        }
    };
    TChart reused;
    reused.resize(600, 300);
    QGraphicsScene* scene = reused.findChild<QGraphicsView*>()->scene();
    qsizetype items = 0;
    for (const Points& p : cases) {
        SCOPED_TRACE(p.label.arg(p.count).toStdString());
        fill(reused, p);
        TChart fresh;
        fresh.resize(600, 300);
        fill(fresh, p);
        EXPECT_TRUE(reused.picture() == fresh.picture());
        EXPECT_EQ(reused.bottomLabels(), fresh.bottomLabels());
        EXPECT_EQ(reused.marks(), fresh.marks());
        EXPECT_TRUE(reused.picture(true) == fresh.picture(true));
        if (p.label == cases[0].label && !p.bars) {
            if (items == 0)
                items = scene->items().size();
            EXPECT_EQ(scene->items().size(), items); // nothing left over from the drawings before
        }
    }
}

class ChartPrint : public test::SuiteTest {};

TEST_F(ChartPrint, PrintsDarkOnWhite)
{
    TChart chart;
    chart.resize(400, 200);
    chart.Series(1).Add(1, "gennaio", 0);
    chart.Series(1).Add(3, "febbraio", 0);
    platform::Printer& p = platform::printer();
    p.clearRecorded();
    chart.Print();
    const auto pictures = p.recorded(PrintRecord::Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    const QImage image = pictures[0].picture.convertToFormat(QImage::Format_RGB32);
    // mostly white paper, with dark ink on it
    qint64 light = 0, dark = 0, yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int g = qGray(c);
            light += g > 230;
            dark += g < 100;
            yellow += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 120; // the screen's line colour
        }
    const qint64 all = qint64(image.width()) * image.height();
    EXPECT_GT(light, all * 8 / 10);
    EXPECT_GT(dark, 50);
    EXPECT_EQ(yellow, 0); // a line light enough for the dark panel is darkened on paper
    // the screen keeps its own look
    EXPECT_LT(qGray(chart.picture().pixel(200, 190)), 100);
}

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
