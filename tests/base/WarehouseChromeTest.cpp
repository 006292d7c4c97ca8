#include "support/SuiteTest.h"

#include "base/warehouse/WarehouseChrome.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Picture.h"
#include "platform/settings/Settings.h"

#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using VaroltoBase::WarehouseChrome;

namespace {

// A picture 10 x 10 pixels, red, for the tiles and the stretch.
QPixmap redSquare()
{
    QPixmap p(10, 10);
    p.fill(Qt::red);
    return p;
}

bool painted(platform::PictureBox& box, int x, int y)
{
    const QImage& d = box.canvas().drawing();
    return !d.isNull() && d.rect().contains(x, y) && d.pixelColor(x, y) == QColor(Qt::red);
}

TEST(WarehousePictures, TilesIncludeBothBoundsAndStretchFillsTheContainer)
{
    QWidget parent;
    platform::PictureBox a(&parent, "Cont1"), b(&parent, "Cont2");
    a.resize(35, 35);
    b.resize(35, 35);
    // bounds 20 x 20: corners at 0, 10 and 20 in each direction, on each container
    WarehouseChrome::paintPicture(redSquare(), true, QSize(20, 20), {&a, &b});
    for (auto* box : {&a, &b}) {
        EXPECT_TRUE(painted(*box, 29, 29));
        EXPECT_FALSE(painted(*box, 30, 5));
        EXPECT_FALSE(painted(*box, 5, 30));
    }
    platform::PictureBox c(&parent, "Cont1");
    c.resize(60, 40);
    WarehouseChrome::paintPicture(redSquare(), false, QSize(20, 20), {&c});
    EXPECT_TRUE(painted(c, 0, 0));
    EXPECT_TRUE(painted(c, 59, 39));
    // no picture: nothing painted
    platform::PictureBox d(&parent, "Cont1");
    d.resize(20, 20);
    WarehouseChrome::paintPicture(QPixmap(), true, QSize(20, 20), {&d});
    EXPECT_TRUE(d.canvas().drawing().isNull());
}

// A window shaped as the stock-level window: tool bar, list page with the
// list and the two frames under it.
class ChromeWindowTest : public test::SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        form = std::make_unique<platform::Form>(nullptr, QStringLiteral("AFScorta"));
        form->setDesignSize(11850, 7860);
        toolBar = new platform::PictureBox(form.get(), "Picture1");
        platform::moveTwips(toolBar, 0, 0, 2175, 7875);
        page = new platform::PictureBox(form.get(), "Cont2");
        platform::moveTwips(page, 2205, 360, 9585, 7440);
        list = new platform::ListView(page, "ListView1");
        platform::moveTwips(list, 120, 120, 9255, 5175);
        list->setHeaderLabels({"a", "b", "c", "d", "e", "f", "g"});
        frame2 = new platform::FFrame(page, "Frame2", "Dettagli scorte");
        platform::moveTwips(frame2, 120, 5400, 4575, 1815);
        frame1 = new platform::FFrame(page, "Frame1", "Grafico");
        platform::moveTwips(frame1, 4800, 5400, 4575, 1815);
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        SuiteTest::TearDown();
    }
    void setMode(const QString& mode)
    {
        platform::SaveSetting("Telvano", "Generale", "Mode", mode);
    }

    std::unique_ptr<platform::Form> form;
    platform::PictureBox *toolBar = nullptr, *page = nullptr;
    platform::ListView* list = nullptr;
    platform::FFrame *frame1 = nullptr, *frame2 = nullptr;
};

// A row made aligned answers its columns' alignment itself: right where asked,
// none elsewhere, and an alignment set on a cell wins.
TEST(WarehouseRows, AnAlignedRowIsRightAlignedInItsColumnsOnly)
{
    const std::unique_ptr<QTreeWidgetItem> row(WarehouseChrome::alignedRow({"A", "B", "1", "2"}, {2, 3, 7}));
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(row->text(2), "1");
    for (int c = -1; c < 9; ++c)
        EXPECT_EQ(row->textAlignment(c), c == 2 || c == 3 || c == 7 ? right : 0) << c;
    row->setTextAlignment(3, Qt::AlignCenter);
    row->setTextAlignment(1, Qt::AlignRight);
    EXPECT_EQ(row->textAlignment(3), int(Qt::AlignCenter));
    EXPECT_EQ(row->textAlignment(1), int(Qt::AlignRight));
    EXPECT_EQ(row->textAlignment(2), right);
}

TEST_F(ChromeWindowTest, ModeDecidesTiling)
{
    const std::pair<const char*, bool> cases[] = {{"True", true}, {"1", true},   {"-1", true}, {"False", false},
                                                  {"0", false},   {"", false},   {"forse", false}};
    for (const auto& [mode, tiled] : cases) {
        SCOPED_TRACE(mode);
        setMode(mode);
        WarehouseChrome chrome(form.get(), WarehouseChrome::stockLevels());
        chrome.load();
        EXPECT_EQ(chrome.tiled(), tiled);
    }
}

TEST_F(ChromeWindowTest, ResizeKeepsListAndFramesAgainstThePageAtTwoSizes)
{
    auto* chrome = new WarehouseChrome(form.get(), WarehouseChrome::stockLevels());
    chrome->load();
    chrome->capture();
    for (QSize size : {QSize(1000, 700), QSize(600, 400)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        chrome->resize();
        const int L = page->contentsRect().width(), H = page->contentsRect().height();
        // the page follows the window's scale; the rule ran when it changed
        // size, then the rescale placed the controls inside it by proportion
        const double rx = double(size.width()) / 790, ry = double(size.height()) / 524;
        EXPECT_NEAR(page->width(), 9585.0 / 15 * rx, 1);
        EXPECT_NEAR(frame2->y(), 5400.0 / 15 * ry, 1);
        EXPECT_NEAR(list->width(), 9255.0 / 15 * rx, 1);
        // columns as fractions of the list's width
        const double w = list->width();
        const double divisors[] = {11, 5, 8.5, 13, 7.5, 12, 3.5};
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(list->columnWidth(c), int(platform::roundHalfEven(w / divisors[c]))) << c;
        // a rule run on its own, as the page's next change of size would
        chrome->applyListPageRule();
        EXPECT_EQ(frame2->y(), H - frame2->height() - 10);
        EXPECT_EQ(frame1->y(), frame2->y());
        EXPECT_EQ(list->width(), L - 2 * list->x());
        EXPECT_EQ(list->height(), frame1->y() - 10 - list->y());
    }
}

TEST_F(ChromeWindowTest, PicturesGoOnTheirContainersTiledToTheirBounds)
{
    QImage square(10, 10, QImage::Format_RGB32);
    square.fill(Qt::red);
    const QString file = pathOf("tile.png");
    ASSERT_TRUE(square.save(file));
    platform::SaveSetting("Telvano", "Generale", "Sfondo", file);
    platform::SaveSetting("Telvano", "Generale", "ToolBar", file);
    setMode("True");
    WarehouseChrome chrome(form.get(), WarehouseChrome::stockLevels());
    chrome.load();
    chrome.paintPictures();
    // the stock-level window tiles its tool bar within the tool bar itself
    EXPECT_TRUE(painted(*toolBar, toolBar->width() - 1, toolBar->height() - 1));
    EXPECT_TRUE(painted(*page, page->width() - 1, page->height() - 1));
    // the hidden picture holders keep their pictures' size
    EXPECT_EQ(chrome.background()->size(), QSize(10, 10));
    EXPECT_TRUE(chrome.background()->isHidden());
}

} // namespace
