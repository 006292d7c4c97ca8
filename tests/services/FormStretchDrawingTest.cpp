/*
 * Tests FormStretch's drawing, dragging, text-cutting and printing helpers. They use a Surface
 * widget that keeps every point drawn on it, a FixedWidth device that measures 100 units per
 * character, and the platform printer in recording mode. Grid dots a designer, and a drag raises
 * ErrDivisionByZero unless Grid has been called first. DrawRBox draws a corner handle, after which
 * a press near that corner turns a drag into a resize. DrawField and DrawPicture scale source-page
 * positions to the printed page and hand the scaled values back through their reference arguments.
 */
#include "services/FormStretch.h"

#include "platform/forms/DrawSurface.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "ErrorOf.h"
#include "support/SuiteTest.h"

#include <QWidget>
#include <memory>

using platform::PrintRecord;
using platform::Variant;
using VaroltoData::FormStretch;

namespace {

using test::errorOf;

struct Point {
    double x, y;
    qint32 colour; // -1: the current drawing colour
};

// A drawable box that keeps the points drawn on it.
class Surface : public QWidget, public platform::DrawSurface {
public:
    using QWidget::QWidget;
    double inner[2] = {0, 0}; // 0: the widget's size in twips
    std::vector<Point> points;
    int clears = 0;

    // A widget pixel counts as 15 twips, so the 80 × 40 pixel label below measures 1200 × 600.
    double ScaleWidth() const override { return inner[0] ? inner[0] : width() * 15.0; }
    double ScaleHeight() const override { return inner[1] ? inner[1] : height() * 15.0; }
    // Cls empties the recorded points and counts the calls. This lets tests check that a handle
    // redraw wipes earlier drawing and how many redraws happened.
    void Cls() override
    {
        points.clear();
        ++clears;
    }
    void PSet(double x, double y) override { points.push_back({x, y, -1}); }
    void PSet(double x, double y, qint32 colour) override { points.push_back({x, y, colour}); }
    // Measures the whole string at 100 per character, without splitting it into lines.
    double TextWidth(const QString& text) const override { return 100.0 * text.size(); }
};

// Measures 100 units per character, widest line.
struct FixedWidth : platform::TextDevice {
    // Splits on CR LF, so a multi-line text is as wide as its widest line: "ab\r\ncdefgh" measures
    // 600.
    double TextWidth(const QString& text) const override
    {
        double widest = 0;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            widest = std::max(widest, 100.0 * line.size());
        return widest;
    }
};

TEST(FormStretchGrid, DotsAtEveryStepBothEndsIncluded)
{
    Surface designer;
    designer.inner[0] = 1200;
    designer.inner[1] = 600;
    FormStretch fs;
    qint16 step = 120;
    // A step of 120 over 1200 × 600 gives 1200/120 + 1 = 11 columns and 600/120 + 1 = 6 rows, with
    // dots on both ends, in the current colour (-1).
    fs.Grid(&designer, step);
    ASSERT_EQ(designer.points.size(), 11u * 6u);
    EXPECT_DOUBLE_EQ(designer.points.front().x, 0);
    EXPECT_DOUBLE_EQ(designer.points.back().x, 1200);
    EXPECT_DOUBLE_EQ(designer.points.back().y, 600);
    EXPECT_EQ(designer.points.back().colour, -1);

    designer.points.clear();
    qint16 zero = 0, negative = -5;
    // A zero step raises ErrInvalidArgument, while a negative step draws nothing and raises no
    // error. A widget that is not a DrawSurface raises ErrNotSupported.
    EXPECT_EQ(errorOf([&] { fs.Grid(&designer, zero); }), platform::ErrInvalidArgument);
    fs.Grid(&designer, negative);
    EXPECT_TRUE(designer.points.empty());

    QWidget notDrawable;
    EXPECT_EQ(errorOf([&] { fs.Grid(&notDrawable, step); }), platform::ErrNotSupported);
}

TEST(FormStretchGrid, HandleIsABlackSquareInTheCorner)
{
    Surface label;
    label.inner[0] = 600;
    label.inner[1] = 300;
    label.PSet(1, 1);
    FormStretch fs;
    qint16 side = 60;
    // DrawRBox clears the surface first. It then fills from (600 - 60, 300 - 60) = (540, 240) to
    // (600, 300) inclusive, 61 × 61 points in colour 0.
    fs.DrawRBox(&label, side);
    EXPECT_EQ(label.clears, 1);
    ASSERT_EQ(label.points.size(), 61u * 61u); // what was drawn before is gone
    EXPECT_DOUBLE_EQ(label.points.front().x, 540);
    EXPECT_DOUBLE_EQ(label.points.front().y, 240);
    EXPECT_DOUBLE_EQ(label.points.back().x, 600);
    EXPECT_DOUBLE_EQ(label.points.back().y, 300);
    for (const auto& p : label.points)
        ASSERT_EQ(p.colour, 0);
}

// A label of 1200 x 600 twips at (240, 240) on a designer with a 120 grid,
// the button pressed at (PixX, PixY) inside it.
class LabelDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The designer's inner scale fixes its twip size at 9000 × 6000. The label has no inner
        // scale, so it takes its twips from its pixels.
        designer.resize(600, 400);
        designer.inner[0] = 9000;
        designer.inner[1] = 6000;
        label = new Surface(&designer);
        label->setGeometry(16, 16, 80, 40); // twips: 240, 240, 1200, 600
        qint16 step = 120;
        // Without this Grid call every drag would raise ErrDivisionByZero; the drags below land on
        // multiples of 120.
        fs.Grid(&designer, step);
    }
    // Sets where the button went down inside the label (PixX, PixY) and the label's size at that
    // moment (PixW, PixH), all in twips.
    void press(double x, double y)
    {
        fs.PixX = Variant(x);
        fs.PixY = Variant(y);
        fs.PixW = Variant(1200.0);
        fs.PixH = Variant(600.0);
    }
    void drag(float x, float y) { fs.MoveLabel(label, x, y); }
    QRect twips() const { return QRect(label->x() * 15, label->y() * 15, label->width() * 15, label->height() * 15); }

    Surface designer;
    Surface* label = nullptr;
    FormStretch fs;
};

TEST_F(LabelDrag, MovesFromGridLineToGridLine)
{
    press(30, 30);
    // The label would move by the drag's offset from the press: 240 + (90 - 30) = 300 is not a
    // multiple of 120, so nothing changes. 240 + 120 = 360 is a multiple, so the next drag moves
    // it.
    drag(90, 30); // candidate 300: between lines
    EXPECT_EQ(twips(), QRect(240, 240, 1200, 600));
    drag(150, 30); // candidate 360
    EXPECT_EQ(twips(), QRect(360, 240, 1200, 600));
    // Pressing again resets the reference point, so the next offset is measured from (30, 30) once
    // more.
    press(30, 30);
    drag(30, 150);
    EXPECT_EQ(twips(), QRect(360, 360, 1200, 600));

    // Without a handle yet, a press near the corner still moves the label.
    press(1170, 570);
    // The offset of 120 takes the left from 360 to 480.
    drag(1290, 570);
    EXPECT_EQ(twips(), QRect(480, 360, 1200, 600));
}

TEST_F(LabelDrag, DragFromTheHandleResizesOnGridLines)
{
    qint16 side = 60;
    // With the handle drawn, the same corner press now resizes instead of moving.
    fs.DrawRBox(label, side);
    press(1170, 570);
    drag(1200, 600); // left + 30 = 270 and top + 30 = 270: off the grid
    EXPECT_EQ(twips(), QRect(240, 240, 1200, 600));
    // An offset of 120 across and 0 down puts both 360 and 240 on grid lines. The width grows by
    // 120 to 1320 and the height stays 600.
    drag(1290, 570); // 360 across, 240 down: both on the grid
    EXPECT_EQ(twips(), QRect(240, 240, 1320, 600));
    // One clear comes from DrawRBox and one from each drag, including the drag that changed
    // nothing.
    EXPECT_EQ(label->clears, 3); // the handle is drawn again at each step
    // The redrawn handle ends at the label's new right edge.
    EXPECT_DOUBLE_EQ(label->points.back().x, label->ScaleWidth());
}

TEST(FormStretchGrid, DragBeforeAnyGridFailsAndLeavesTheLabel)
{
    Surface designer;
    auto* label = new Surface(&designer);
    label->setGeometry(16, 16, 80, 40);
    FormStretch fs;
    float x = 150, y = 30;
    fs.PixX = Variant(30.0);
    fs.PixY = Variant(30.0);
    fs.PixW = Variant(1200.0);
    fs.PixH = Variant(600.0);
    // Without a prior Grid call both kinds of drag raise ErrDivisionByZero, and the geometry stays
    // as it was set.
    EXPECT_EQ(errorOf([&] { fs.MoveLabel(label, x, y); }), platform::ErrDivisionByZero);
    EXPECT_EQ(errorOf([&] { fs.ResizeLabel(label, x, y); }), platform::ErrDivisionByZero);
    EXPECT_EQ(label->geometry(), QRect(16, 16, 80, 40));
}

TEST(FormStretchCutText, CutsToTheFirstBeginningThatReachesWidthLessAW)
{
    FormStretch fs;
    FixedWidth device;
    struct Case { const char* text; qint32 width; const char* expected; };
    // The whole text is kept when it fits the width. Otherwise the shortest prefix is kept whose
    // width reaches the width less 100: for 499 the target is 399, first reached by "abcd" (400);
    // for 250 it is 150, first reached by "ab" (200).
    const Case cases[] = {
        {"abcde", 500, "abcde"}, // exactly as wide: unchanged
        {"abcde", 499, "abcd"},  // reaches 399
        {"abcde", 400, "abc"},   // exactly 300 is enough
        {"abcde", 250, "ab"},    // reaches 150
        {"abcde", 50, "a"},
        {"ab\r\ncdefgh", 600, "ab\r\ncdefgh"}, // the widest line counts
        {"", -10, ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        qint32 width = c.width;
        EXPECT_EQ(fs.CutText(text, width, device), QString::fromLatin1(c.expected)) << c.text << " " << c.width;
    }
}

// Fields laid out on a 1000 x 1000 source page, printed on an 11000 x 8000 page.
class DrawFieldTest : public test::SuiteTest {
protected:
    // Printing on an 11000 × 8000 page from a 1000 × 1000 source scales x by 11 and y by 8.
    void SetUp() override
    {
        SuiteTest::SetUp();
        p.setRecording(true);
        p.setRecordingPageSize(11000, 8000);
        fs.SourceWidth = 1000;
        fs.SourceHeight = 1000;
    }
    std::vector<QString> printed() const
    {
        std::vector<QString> out;
        for (const auto& r : p.recorded(PrintRecord::Kind::Text))
            out.push_back(r.text);
        return out;
    }
    // Measures the line height at the given point size, then restores the previous size so later
    // prints are unaffected.
    double lineHeight(double points)
    {
        const double keep = p.FontSize();
        p.setFontSize(points);
        const double h = p.TextHeight();
        p.setFontSize(keep);
        return h;
    }

    // This is the one platform printer, so its recording is shared. Looping tests restart
    // recording before each case so that each case's records start empty.
    platform::Printer& p = platform::printer();
    FormStretch fs;
};

TEST_F(DrawFieldTest, ScalesTheBoxAndPrintsCaptionAndText)
{
    qint16 x = 100, y = 100, w = 200, h = 100;
    QString caption = QStringLiteral("Descrizione"), text = QStringLiteral("Vite M6");
    bool list = false, right = false;
    // x 100 × 11 = 1100 and y 100 × 8 = 800. w and h scale to 2200 and 800 and come back as the
    // right and bottom edges, 3300 and 1600. x comes back as the text's left, 20 past the box.
    fs.DrawField(x, y, w, h, caption, text, list, right);

    // Back in the caller's variables: the text's left and the box's edges.
    EXPECT_EQ(x, 1100 + 20);
    EXPECT_EQ(y, 800);
    EXPECT_EQ(w, 1100 + 2200);
    EXPECT_EQ(h, 800 + 800);

    const auto lines = p.recorded(PrintRecord::Kind::Line);
    ASSERT_EQ(lines.size(), 4u);
    // The box lines come in the order top, left, bottom, right.
    const double expected[4][4] = {{1100, 800, 3300, 800}, {1100, 800, 1100, 1600}, {1100, 1600, 3300, 1600}, {3300, 800, 3300, 1600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(lines[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(lines[i].y, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(lines[i].x2, expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(lines[i].y2, expected[i][3]) << i;
        EXPECT_EQ(lines[i].colour, 0);
    }
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Descrizione");
    // The caption sits 10 inside the top-left corner, in 6 point. The text starts 20 in from the
    // left with its y 250 above the bottom edge, in 8 point, and the printer is left at 8 point.
    EXPECT_DOUBLE_EQ(texts[0].x, 1110);
    EXPECT_DOUBLE_EQ(texts[0].y, 810);
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 6);
    EXPECT_EQ(texts[1].text, "Vite M6");
    EXPECT_DOUBLE_EQ(texts[1].x, 1120);
    EXPECT_DOUBLE_EQ(texts[1].y, 1600 - 250);
    EXPECT_DOUBLE_EQ(texts[1].fontSize, 8);
    EXPECT_DOUBLE_EQ(p.FontSize(), 8);
}

TEST_F(DrawFieldTest, OnlyPositivePositionsAreScaled)
{
    struct Case { qint16 in, scaledX; };
    // Positions of 0 or below are used unscaled, so -50 stays -50 and its right edge is -50 +
    // 1100. w (100) is scaled either way.
    for (const Case c : {Case{100, 1100}, {0, 0}, {-50, -50}}) {
        qint16 x = c.in, y = c.in, w = 100, h = 100;
        QString caption, text;
        bool list = false, right = false;
        fs.DrawField(x, y, w, h, caption, text, list, right);
        EXPECT_EQ(w, c.scaledX + 1100) << c.in; // the right edge starts from the position as used
        EXPECT_EQ(x, c.scaledX + 20) << c.in;
    }
}

TEST_F(DrawFieldTest, ListPrintsOnlyLinesEndedByCrLf)
{
    struct Case { const char* text; std::vector<QString> lines; };
    // List mode prints each CR LF-terminated line as its own text and drops a final line that has
    // no terminator. The caption's record is removed before comparing.
    const Case cases[] = {
        {"uno\r\ndue\r\n", {"uno", "due"}},
        {"uno\r\ndue", {"uno"}},
        {"nessuno", {}},
        {"\r\ndopo\r\n", {"dopo"}}, // an empty line prints nothing
    };
    for (const auto& c : cases) {
        p.setRecording(true);
        p.setRecordingPageSize(11000, 8000);
        qint16 x = 100, y = 100, w = 400, h = 300;
        QString caption = QStringLiteral("Note"), text = QString::fromLatin1(c.text);
        bool list = true, right = false;
        fs.DrawField(x, y, w, h, caption, text, list, right);
        auto got = printed();
        got.erase(got.begin()); // the caption
        EXPECT_EQ(got, c.lines) << c.text;
    }

    // The first line stands below the caption, the next below it.
    p.setRecording(true);
    p.setRecordingPageSize(11000, 8000);
    qint16 x = 100, y = 100, w = 400, h = 300;
    QString caption = QStringLiteral("Note"), text = QStringLiteral("uno\r\ndue\r\n");
    bool list = true, right = false;
    fs.DrawField(x, y, w, h, caption, text, list, right);
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    // The first list line sits one 6-point line below the caption's y of 810, and the next sits
    // one 8-point line further down.
    EXPECT_DOUBLE_EQ(texts[1].y, 810 + lineHeight(6));
    EXPECT_DOUBLE_EQ(texts[2].y, 810 + lineHeight(6) + lineHeight(8));
    EXPECT_DOUBLE_EQ(texts[1].x, 1120);
    EXPECT_DOUBLE_EQ(texts[2].x, 1120);
}

TEST_F(DrawFieldTest, RightAlignedTextEndsTwentyUnitsBeforeTheEdge)
{
    // For the single text and for each list line, left plus TextWidth at 8 point equals the
    // returned right edge less 20. Here w 400 scales to 4400, the edge is 5500, and the text ends
    // at 5480.
    for (bool list : {false, true}) {
        p.setRecording(true);
        p.setRecordingPageSize(11000, 8000);
        qint16 x = 100, y = 100, w = 400, h = 300;
        QString caption = QStringLiteral("Totale");
        QString text = list ? QStringLiteral("1.250,00\r\n12,50\r\n") : QStringLiteral("1.250,00");
        bool right = true;
        fs.DrawField(x, y, w, h, caption, text, list, right);
        const auto texts = p.recorded(PrintRecord::Kind::Text);
        ASSERT_GE(texts.size(), 2u);
        p.setFontSize(8);
        for (size_t i = 1; i < texts.size(); ++i)
            EXPECT_NEAR(texts[i].x + p.TextWidth(texts[i].text), w - 20, 0.5) << texts[i].text.toStdString();
    }
}

TEST_F(DrawFieldTest, LongCaptionIsCutToTheBox)
{
    // The caption is cut in place to fit the 550-twip box, and the cut caption is what gets
    // printed.
    qint16 x = 100, y = 100, w = 50, h = 100; // 550 twips wide
    QString caption = QStringLiteral("Descrizione dell'articolo in magazzino");
    QString text;
    bool list = false, right = false;
    fs.DrawField(x, y, w, h, caption, text, list, right);
    EXPECT_LT(caption.size(), 38);
    EXPECT_TRUE(QStringLiteral("Descrizione dell'articolo in magazzino").startsWith(caption));
    EXPECT_EQ(printed().front(), caption);
}

TEST_F(DrawFieldTest, FailuresLeaveWhatWasAlreadyDone)
{
    struct Case { qint16 x, w, sourceWidth; int error; };
    // A W of 0 and a source width of 0 both divide by zero. 4000 × 11 = 44000 exceeds qint16's
    // 32767. For 2900 only the right edge overflows: 31900 + 1100 = 33000. No case prints
    // anything.
    const Case cases[] = {
        {100, 0, 1000, platform::ErrDivisionByZero},
        {100, 100, 0, platform::ErrDivisionByZero},
        {4000, 100, 1000, platform::ErrOverflow}, // 44000 does not fit
        {2900, 100, 1000, platform::ErrOverflow}, // 31900 does, the right edge 33000 not
    };
    for (const auto& c : cases) {
        p.setRecording(true);
        p.setRecordingPageSize(11000, 8000);
        fs.SourceWidth = c.sourceWidth;
        qint16 x = c.x, y = 100, w = c.w, h = 100;
        QString caption, text;
        bool list = false, right = false;
        EXPECT_EQ(errorOf([&] { fs.DrawField(x, y, w, h, caption, text, list, right); }), c.error) << c.x << " " << c.w;
        EXPECT_TRUE(p.recorded().empty());
    }

    // By name, the scaled X and Y reach the caller before W fails.
    fs.SourceWidth = 1000;
    // Through invoke, the scaled X (1100) and Y (800) are already written back into the vector
    // when W = 0 fails.
    std::vector<Variant> args{Variant(100), Variant(100), Variant(0), Variant(100), Variant("Cap"), Variant("Testo"),
                              Variant(false), Variant(false)};
    EXPECT_EQ(errorOf([&] { fs.invoke(QStringLiteral("DrawField"), args); }), platform::ErrDivisionByZero);
    EXPECT_EQ(args[0].toInt32(), 1100);
    EXPECT_EQ(args[1].toInt32(), 800);
    EXPECT_TRUE(p.recorded().empty());
}

TEST_F(DrawFieldTest, PicturesPagesAndTheEndOfTheDocument)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    qint16 x = 0, y = 500, w = 100, h = 50;
    // DrawPicture scales like DrawField: y 500 × 8 = 4000, w 100 × 11 = 1100, h 50 × 8 = 400, and
    // an x of 0 stays unscaled.
    fs.DrawPicture(x, y, w, h, logo);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 4000);
    EXPECT_EQ(w, 1100);
    EXPECT_EQ(h, 400);
    // NewPage and StartPrint add NewPage and EndDoc records after the picture, in that order.
    fs.NewPage();
    fs.StartPrint();

    const auto& r = p.recorded();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, PrintRecord::Kind::Picture);
    EXPECT_EQ(QRectF(r[0].x, r[0].y, r[0].width, r[0].height), QRectF(0, 4000, 1100, 400));
    EXPECT_EQ(r[0].picture.size(), QSize(40, 20));
    EXPECT_EQ(r[1].kind, PrintRecord::Kind::NewPage);
    EXPECT_EQ(r[2].kind, PrintRecord::Kind::EndDoc);
}

} // namespace
