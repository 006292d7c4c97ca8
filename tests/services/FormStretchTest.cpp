/*
 * Tests FormStretch, which records a window's controls at Start and on each Resize rescales their
 * place by the window's width and height ratios and their font by the smaller of the two. Each
 * Resize works from the recorded design, so going back to the recorded size restores it. The
 * fixture builds a 600 x 400 pixel form and places typed controls on it through add. resizeTo
 * resizes the form and then calls Resize, so nothing moves unless Start came first. Further cases
 * cover Update, calls by class name with a window handle, and the shading, picture and
 * display-mode values read from the settings.
 */
#include "services/FormStretch.h"

#include "platform/forms/Controls.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"
#include "ErrorOf.h"
#include "support/SuiteTest.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <optional>

using VaroltoData::FormStretch;

namespace {

using test::errorOf;

// Stands in for a flat control: shading value, tool-bar flag and repaint.
class FlatControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int light MEMBER light)
    Q_PROPERTY(bool ToolBar MEMBER toolBar)
public:
    using QWidget::QWidget;
    // Counts calls so the shading tests can check that each PaintAllTransparent pass repaints the
    // control once.
    Q_INVOKABLE void PaintTransparent() { ++repaints; }
    // Starts at 99, which differs from every value the shading tests expect, so a control the
    // shading skipped fails them.
    int light = 99;
    bool toolBar = false;
    int repaints = 0;
};

// A window of 600 x 400 pixels (9000 x 6000 twips) with controls placed in pixels.
class FormStretchTest : public test::SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        form = std::make_unique<QWidget>();
        form->resize(600, 400);
    }

    // Uses w when given, so a test can pass a QComboBox or FlatControl; otherwise it makes a plain
    // QWidget. It parents the control to parent or the form, tags it with the type name
    // FormStretch looks at, and sets its pixel geometry and point size.
    QWidget* add(const char* type, QRect px, double font = 10, QWidget* parent = nullptr, QWidget* w = nullptr)
    {
        if (!w)
            w = new QWidget;
        w->setParent(parent ? parent : form.get());
        platform::setTypeName(w, type);
        w->setGeometry(px);
        QFont f = w->font();
        f.setPointSizeF(font);
        w->setFont(f);
        return w;
    }

    // The form is resized first so that Resize measures the new size against the one recorded by
    // Start.
    void resizeTo(int w, int h)
    {
        form->resize(w, h);
        fs.Resize(form.get());
    }

    std::unique_ptr<QWidget> form;
    FormStretch fs;
};

TEST_F(FormStretchTest, RescalesPlaceBySidesAndFontByTheSmallerRatio)
{
    QWidget* text = add("FText", QRect(60, 40, 120, 30), 10);
    QWidget* hidden = add("FCommand", QRect(20, 100, 100, 20), 8);
    // Hidden before Start, but still recorded: the check at 1200 x 800 scales it like the others.
    hidden->hide();
    fs.Start(form.get());

    struct Case { QSize window; QRect text; double font; };
    const Case cases[] = {
        {{900, 480}, {90, 48, 180, 36}, 12},  // 9000x6000 twips to 13500x7200: 1.5 across, 1.2 down
        {{900, 400}, {90, 40, 180, 30}, 10},  // widened only: the fonts keep their size
        {{300, 400}, {30, 40, 60, 30}, 5},
        {{600, 400}, {60, 40, 120, 30}, 10},  // back at the capture: nothing accumulated
    };
    for (const auto& c : cases) {
        resizeTo(c.window.width(), c.window.height());
        EXPECT_EQ(text->geometry(), c.text) << c.window.width() << "x" << c.window.height();
        EXPECT_DOUBLE_EQ(text->font().pointSizeF(), c.font) << c.window.width() << "x" << c.window.height();
    }
    // At 1200 x 800 both ratios are 2, so 20,100,100,20 doubles and 8 points becomes 16.
    resizeTo(1200, 800);
    EXPECT_EQ(hidden->geometry(), QRect(40, 200, 200, 40)); // hidden controls scale too
    EXPECT_DOUBLE_EQ(hidden->font().pointSizeF(), 16);
}

TEST_F(FormStretchTest, FontSizesComeFromTheCapturedWholePoints)
{
    struct Case { double design; QSize window; double expected; };
    const Case cases[] = {
        {8.25, {600, 400}, 8},    // captured as 8
        {9.75, {600, 400}, 10},
        {10.5, {600, 400}, 10},   // halves to the even neighbour
        {11.5, {600, 400}, 12},
        {17, {450, 300}, 12},     // 17 x 0.75 = 12.75, which the scaler turns into 12
        {16, {450, 300}, 12},     // an exact 12 stays
    };
    for (const auto& c : cases) {
        // Each round gets a fresh form that the same FormStretch records again, so each design
        // size is rounded at its own Start.
        form = std::make_unique<QWidget>();
        form->resize(600, 400);
        QWidget* label = add("Label", QRect(0, 0, 60, 15), c.design);
        fs.Start(form.get());
        resizeTo(c.window.width(), c.window.height());
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), c.expected) << c.design;
    }
}

TEST_F(FormStretchTest, PicturesThatDoNotStretchKeepTheirPlace)
{
    QWidget* still = add("Image", QRect(10, 10, 50, 50), 9);
    still->setProperty("Stretch", false);
    QWidget* stretched = add("Image", QRect(10, 70, 50, 50), 9);
    stretched->setProperty("Stretch", true);
    QWidget* plain = add("PictureBox", QRect(100, 10, 50, 50), 9); // no Stretch at all
    fs.Start(form.get());
    resizeTo(1200, 800);

    EXPECT_EQ(still->geometry(), QRect(10, 10, 50, 50));
    EXPECT_DOUBLE_EQ(still->font().pointSizeF(), 9);
    // With Stretch true the picture scales as usual: 10,70,50,50 doubles and 9 points becomes 18.
    EXPECT_EQ(stretched->geometry(), QRect(20, 140, 100, 100));
    EXPECT_DOUBLE_EQ(stretched->font().pointSizeF(), 18);
    EXPECT_EQ(plain->geometry(), QRect(200, 20, 100, 100));
}

TEST_F(FormStretchTest, CombosGetPlaceAndWidthButKeepTheirHeight)
{
    for (const char* type : {"ComboBox", "FCombo"}) {
        form = std::make_unique<QWidget>();
        form->resize(600, 400);
        QWidget* combo = add(type, QRect(100, 50, 150, 22), 10, nullptr, new QComboBox);
        fs.Start(form.get());
        resizeTo(900, 800);
        // 900 x 800 is 1.5 across and 2 down: x goes from 100 to 150, width from 150 to 225 and y
        // from 50 to 100, while the height stays 22.
        EXPECT_EQ(combo->geometry(), QRect(150, 100, 225, 22)) << type;
    }
}

TEST_F(FormStretchTest, ResizeWithoutCaptureChangesNothing)
{
    QWidget* text = add("FText", QRect(60, 40, 120, 30), 10);
    form->resize(900, 480);
    // Resize before any Start must neither throw nor move anything.
    EXPECT_NO_THROW(fs.Resize(form.get()));
    EXPECT_EQ(text->geometry(), QRect(60, 40, 120, 30));

    // A capture of a window without size is no capture either.
    form->resize(0, 400);
    fs.Start(form.get());
    form->resize(900, 480);
    EXPECT_NO_THROW(fs.Resize(form.get()));
    EXPECT_EQ(text->geometry(), QRect(60, 40, 120, 30));

    // By name, the same.
    auto byName = platform::createObject(QStringLiteral("VaroltoData.FormStretch"));
    // The window goes in as a handle inside a Variant, the way callers by name pass it; this
    // object has had no Start of its own.
    std::vector<platform::Variant> args{platform::Variant(platform::handleForWindow(form.get()))};
    EXPECT_NO_THROW(byName->invoke(QStringLiteral("Resize"), args));
    EXPECT_EQ(text->geometry(), QRect(60, 40, 120, 30));
}

TEST_F(FormStretchTest, ControlsInsideAFrameKeepTheirShareOfIt)
{
    QWidget* frame = add("FFrame", QRect(60, 60, 300, 200), 10);
    QWidget* label = add("Label", QRect(30, 20, 90, 40), 10, frame);
    fs.Start(form.get());
    // 1200 x 600 is 2 across and 1.5 down. The frame goes from 60,60,300,200 to 120,90,600,300,
    // and the label, placed in the frame's coordinates, goes from 30,20,90,40 to 60,30,180,60.
    resizeTo(1200, 600);
    EXPECT_EQ(frame->geometry(), QRect(120, 90, 600, 300));
    EXPECT_EQ(label->parentWidget(), frame);
    EXPECT_EQ(label->geometry(), QRect(60, 30, 180, 60));
}

TEST_F(FormStretchTest, ControlsAddedAfterTheCaptureAreLeftAlone)
{
    add("FText", QRect(60, 40, 120, 30), 10);
    fs.Start(form.get());
    QWidget* late = add("FText", QRect(10, 10, 40, 20), 9);
    resizeTo(1200, 800);
    // Only controls present at Start are scaled; the late one keeps its pixels and its 9 points.
    EXPECT_EQ(late->geometry(), QRect(10, 10, 40, 20));
    EXPECT_DOUBLE_EQ(late->font().pointSizeF(), 9);
}

TEST_F(FormStretchTest, AControlAddedAfterTheCaptureLeavesTheOthersTheirDesign)
{
    // Added inside the first frame, the late control comes before the later
    // ones in the window's order: matched by position, it would take their
    // entries and they would take the wrong ones.
    QWidget* frame = add("FFrame", QRect(0, 0, 300, 200), 8);
    QWidget* inFrame = add("FText", QRect(10, 20, 100, 20), 8, frame);
    QWidget* after = add("FCommand", QRect(400, 300, 100, 40), 12);
    fs.Start(form.get());
    QWidget* late = add("Label", QRect(5, 5, 50, 10), 7, frame);

    resizeTo(1200, 800);
    EXPECT_EQ(late->geometry(), QRect(5, 5, 50, 10));
    EXPECT_DOUBLE_EQ(late->font().pointSizeF(), 7);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(inFrame->geometry(), QRect(20, 40, 200, 40));
    // Scaled from its own design despite the late control ahead of it: 400,300,100,40 becomes
    // 800,600,200,80 and 12 points becomes 24.
    EXPECT_EQ(after->geometry(), QRect(800, 600, 200, 80));
    EXPECT_DOUBLE_EQ(after->font().pointSizeF(), 24);

    // a control deleted since the capture takes nothing with it
    delete inFrame;
    // Back at 600 x 400 with inFrame gone, Resize must still run and put the next control back at
    // its design.
    resizeTo(600, 400);
    EXPECT_EQ(after->geometry(), QRect(400, 300, 100, 40));
}

TEST_F(FormStretchTest, UpdateMakesTheCurrentLayoutTheDesign)
{
    QWidget* text = add("FText", QRect(60, 40, 120, 30), 10);
    fs.Start(form.get());
    resizeTo(1200, 800);
    text->setGeometry(300, 200, 160, 60); // Telvano moves it
    // Update records the places again at the current 1200 x 800, so the moved place becomes the
    // design at that size.
    fs.Update(form.get());

    resizeTo(600, 400);
    // At half the window, the text sits at half of 300,200,160,60.
    EXPECT_EQ(text->geometry(), QRect(150, 100, 80, 30));
    resizeTo(1200, 800);
    EXPECT_EQ(text->geometry(), QRect(300, 200, 160, 60));
    EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 20); // the fonts keep their capture
}

TEST_F(FormStretchTest, WindowByHandleThroughTheClassName)
{
    QWidget* text = add("FText", QRect(60, 40, 120, 30), 10);
    auto fsByName = platform::createObject(QStringLiteral("VaroltoData.FormStretch"));
    std::vector<platform::Variant> args{platform::Variant(platform::handleForWindow(form.get()))};
    fsByName->invoke(QStringLiteral("Start"), args);
    form->resize(1200, 800);
    fsByName->invoke(QStringLiteral("Resize"), args);
    EXPECT_EQ(text->geometry(), QRect(120, 80, 240, 60));

    fsByName->setProperty(QStringLiteral("Pix1"), platform::Variant(7));
    // The value is written as Pix1 and read by invoking pix1, so the name lookup ignores case.
    // PixX, never set, reads as empty.
    EXPECT_EQ(fsByName->invoke(QStringLiteral("pix1")).toInt32(), 7);
    EXPECT_TRUE(fsByName->invoke(QStringLiteral("PixX")).isEmpty());
}

// Writes the key into the Generale section, or deletes it when value holds nothing, so a case can
// test a missing key.
void setShadow(const char* key, std::optional<const char*> value)
{
    if (value)
        platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key),
                              QString::fromUtf8(*value));
    else
        platform::DeleteSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key));
}

TEST_F(FormStretchTest, ShadingFromTheSettings)
{
    // tool has the tool-bar flag and takes its shading from ToolShadow; other, without the flag,
    // takes it from AppShadow.
    auto* tool = static_cast<FlatControl*>(add("FCommand", QRect(0, 0, 10, 10), 10, nullptr, new FlatControl));
    tool->toolBar = true;
    auto* other = static_cast<FlatControl*>(add("FText", QRect(0, 20, 10, 10), 10, nullptr, new FlatControl));

    struct Case { std::optional<const char*> toolShadow, appShadow; int tool, other; };
    const Case cases[] = {
        {"1", std::nullopt, 30, -30}, // a missing key reads 0
        {"7", "2", 0, 0},
        {"0", "1", -30, 30},
        {"2", "-4", 0, 0},
        {"abc", "", -30, -30},        // not a number: like 0
    };
    // From the cases: a reading of 1 gives 30 and a reading of 0 gives -30, where a missing, empty
    // or non-numeric key counts as 0. Any other number, such as 7, 2 or -4, gives 0.
    for (const auto& c : cases) {
        setShadow("ToolShadow", c.toolShadow);
        setShadow("AppShadow", c.appShadow);
        fs.PaintAllTransparent(form.get());
        EXPECT_EQ(tool->light, c.tool) << c.toolShadow.value_or("missing");
        EXPECT_EQ(other->light, c.other) << c.appShadow.value_or("missing");
    }
    // Each PaintAllTransparent call repaints each flat control once: five cases, five repaints.
    EXPECT_EQ(tool->repaints, 5);
    EXPECT_EQ(other->repaints, 5);
}

TEST_F(FormStretchTest, ShadingPassesOverWhatAControlLacks)
{
    setShadow("ToolShadow", "1");
    setShadow("AppShadow", "2");
    QWidget* noToolBar = add("FCheck", QRect(0, 0, 10, 10));
    noToolBar->setProperty("light", 5);
    QWidget* plain = add("Label", QRect(0, 0, 10, 10));
    auto* flat = static_cast<FlatControl*>(add("FCommand", QRect(0, 0, 10, 10), 10, nullptr, new FlatControl));

    fs.PaintAllTransparent(form.get());
    EXPECT_EQ(noToolBar->property("light").toInt(), 30); // without the flag: the tool-bar shading
    // A control without a light property is left without one; the shading creates no dynamic
    // property.
    EXPECT_FALSE(plain->dynamicPropertyNames().contains("light"));
    // An FCommand without the flag takes AppShadow 2, which gives 0.
    EXPECT_EQ(flat->light, 0);
    EXPECT_EQ(flat->repaints, 1);
}

TEST_F(FormStretchTest, PicturesAndDisplayModeFromTheSettings)
{
    auto set = [](const char* key, const char* v) {
        platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key),
                              QString::fromUtf8(v));
    };
    EXPECT_EQ(fs.GetBackgroundImage(), QString());
    set("Sfondo", "/img/sfondo.jpg");
    set("ToolBar", "/img/barra.bmp");
    EXPECT_EQ(fs.GetBackgroundImage(), "/img/sfondo.jpg");
    EXPECT_EQ(fs.GetToolbarImage(), "/img/barra.bmp");

    // A missing Mode fails as a type mismatch rather than reading as 0.
    EXPECT_EQ(errorOf([&] { fs.GetDispMode(); }), platform::ErrTypeMismatch); // missing
    struct Case { const char* mode; qint16 value; int error; };
    const Case cases[] = {
        {"1", 1, 0}, {"0", 0, 0}, {"2,5", 2, 0}, {"True", -1, 0}, {"False", 0, 0},
        {"", 0, platform::ErrTypeMismatch}, {"tile", 0, platform::ErrTypeMismatch}, {"40000", 0, platform::ErrOverflow},
    };
    // From the cases: 2,5 reads with a comma as the decimal point and comes out as 2, True reads
    // -1, and 40000 is above the qint16 limit of 32767, so it overflows.
    for (const auto& c : cases) {
        set("Mode", c.mode);
        // got starts at 0 and is assigned only when GetDispMode returns, so a failing case leaves
        // it at 0.
        qint16 got = 0;
        EXPECT_EQ(errorOf([&] { got = fs.GetDispMode(); }), c.error) << c.mode;
        EXPECT_EQ(got, c.value) << c.mode;
    }
}

} // namespace

#include "FormStretchTest.moc"
