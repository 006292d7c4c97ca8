/*
 * Draws a stock gauge on a frame. It adopts the strip, fill, stock label, markers and level labels
 * that the frame already has by name, and builds the rest at the layout its style picks. It then
 * moves them as the stock fields change. Each field's change runs one step (minimum, stock or
 * reorder), and the maximum's change runs all three, because every position is a percentage of the
 * maximum scaled to the strip's current width. All positions go through the twips functions, so
 * fractional twips set by one step read back exactly in the next. The fields are held through
 * QPointer, and each step stops when a field it needs is gone.
 */
#include "base/articles/StockGauge.h"

#include "base/articles/TwipsGeometry.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Picture.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QPalette>
#include <cfloat>
#include <cmath>

namespace VaroltoBase {

using platform::SystemColour;
using platform::systemColour;

namespace {

// Only the one role changes; the rest of the copied palette keeps what the widget had.
void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// A label the gauge builds when the window has none of that name, placed at
// its design layout.
platform::Label* takeOrBuild(QWidget* parent, const char* name, const QString& caption, double left, double top,
                             double width, double height, bool* built = nullptr)
{
    // Only direct children count, so a label of the same name deeper in the window is not taken.
    const QString n = QString::fromLatin1(name);
    if (auto* existing = parent->findChild<platform::Label*>(n, Qt::FindDirectChildrenOnly)) {
        // A label the window already has keeps its own caption, place and colours; `built` lets
        // callers style only what they made.
        if (built)
            *built = false;
        return existing;
    }
    auto* label = new platform::Label(parent, n, caption);
    twips::place(label, left, top, width, height);
    label->show();
    if (built)
        *built = true;
    return label;
}

// A tick or line of the gauge: an opaque bar in the title bar's text colour.
platform::Label* marker(QWidget* strip, const char* name, double left, double top, double width, double height)
{
    // Only a marker built here gets the fill and the colour; one the window already has is left as
    // designed.
    bool built = false;
    auto* m = takeOrBuild(strip, name, QString(), left, top, width, height, &built);
    if (built) {
        m->setAutoFillBackground(true);
        setColour(m, QPalette::Window, systemColour(SystemColour::ActiveTitleBarText));
    }
    return m;
}

bool number(const QString& text, double* out) { return platform::parseNumber(text, out); }

} // namespace

StockGauge::StockGauge(QWidget* frame, platform::FText* ScortaMassima, platform::FText* ScortaMinima,
                       platform::FText* Giacenza, platform::FText* Riordino, Style style, platform::FText* PGiacenza)
    : QObject(frame), style_(style), max_(ScortaMassima), min_(ScortaMinima), stock_(Giacenza), reorder_(Riordino),
      percent_(PGiacenza)
{
    // The elements are built before any handler is wired, since every step reads them.
    setObjectName(QStringLiteral("StockGauge"));
    build(frame);
    // The movements card draws only when the window asks it to.
    if (style_ == Style::Movements)
        return;
    // Assigning replaces whatever handler the field had; the maximum redraws all three levels
    // because each of them is placed as a share of it.
    max_->onChange = [this] { maximumChanged(); };
    min_->onChange = [this] { minimumStep(); };
    stock_->onChange = [this] { stockStep(); };
    reorder_->onChange = [this] { reorderStep(); };
}

StockGauge::~StockGauge()
{
    // The movements style wired nothing, so it has nothing to clear; the other styles drop their
    // handlers so that a field outliving the gauge never calls into it. Fields already destroyed
    // read as null and are skipped.
    if (style_ == Style::Movements)
        return;
    for (platform::FText* f : {max_.data(), min_.data(), stock_.data(), reorder_.data()}) {
        if (f)
            f->onChange = nullptr;
    }
}

namespace {

struct Box {
    double left, top, width, height;
};

// Design places of each style's elements, in twips: the strip and the level
// labels in the frame, the fill, the stock label and the markers in the strip.
struct Design {
    const char* fill;
    Box strip, fill_, stock, minimum, maximum, reorder;
    bool markers;
    Box minimumMarker, reorderMarker, maximumMarker;
    bool highlightLabels;
};

// Each style's layout is built once, on first use. A fill of width 0 stays empty until a stock
// step sets its width. Article is also the fallback after the switch. On the article card the
// strip is 4335 twips wide and the maximum's marker stands at 4200.
const Design& design(StockGauge::Style style)
{
    static const Design article{"Label17",
                                {120, 2040, 4335, 375},
                                {0, 0, 0, 375},
                                {2040, 75, 900, 240},
                                {120, 1800, 1845, 330},
                                {3240, 1800, 1275, 330},
                                {120, 2400, 1305, 330},
                                true,
                                {0, 0, 30, 100},
                                {0, 240, 30, 105},
                                {4200, 0, 30, 350},
                                false};
    static const Design movements{"Label4",
                                  {120, 2880, 6135, 255},
                                  {0, 0, 0, 255},
                                  {2880, 15, 1000, 225},
                                  {240, 2640, 1290, 240},
                                  {5040, 2640, 1290, 240},
                                  {240, 3120, 735, 240},
                                  true,
                                  {0, 0, 30, 100},
                                  {0, 120, 30, 105},
                                  {6000, 0, 30, 350},
                                  false};
    static const Design stockLevels{"Label17",
                                    {120, 480, 4335, 375},
                                    {0, 0, 0, 375},
                                    {2040, 75, 0, 240},
                                    {240, 1080, 1290, 240},
                                    {3240, 240, 1290, 240},
                                    {360, 840, 735, 240},
                                    false,
                                    {},
                                    {},
                                    {},
                                    true};
    switch (style) {
    case StockGauge::Style::Movements: return movements;
    case StockGauge::Style::StockLevels: return stockLevels;
    case StockGauge::Style::Article: break;
    }
    return article;
}

platform::Label* takeOrBuild(QWidget* parent, const char* name, const QString& caption, const Box& b,
                             bool* built = nullptr)
{
    return takeOrBuild(parent, name, caption, b.left, b.top, b.width, b.height, built);
}

} // namespace

void StockGauge::build(QWidget* frame)
{
    const Design& d = design(style_);
    // The strip is searched among the frame's direct children only; a strip built here gets a
    // border and its design place.
    Picture3 = frame->findChild<platform::PictureBox*>(QStringLiteral("Picture3"), Qt::FindDirectChildrenOnly);
    if (!Picture3) {
        Picture3 = new platform::PictureBox(frame, QStringLiteral("Picture3"));
        Picture3->setBorder(true);
        twips::place(Picture3, d.strip.left, d.strip.top, d.strip.width, d.strip.height);
        Picture3->show();
    }
    bool built = false;
    // Built in this order, so that the stock label and the markers lie over the fill.
    Label17 = takeOrBuild(Picture3, d.fill, QString(), d.fill_, &built);
    if (built) {
        Label17->setAutoFillBackground(true);
        setColour(Label17, QPalette::Window, systemColour(SystemColour::ActiveTitleBar));
    }
    // `built` is rewritten by each call, so it always reports on the label just taken. Only
    // StockLevels keeps the default alignment, since its label is sized to its text.
    LGiacenza = takeOrBuild(Picture3, "LGiacenza", QString(), d.stock, &built);
    if (built) {
        if (style_ != Style::StockLevels)
            LGiacenza->setAlignment(Qt::AlignCenter);
        setColour(LGiacenza, QPalette::WindowText, systemColour(SystemColour::ActiveTitleBarText));
    }
    // Without markers the three marker pointers stay null, and the steps test them before moving
    // one.
    if (d.markers) {
        LSCMinimaP = marker(Picture3, "LSCMinimaP", d.minimumMarker.left, d.minimumMarker.top,
                            d.minimumMarker.width, d.minimumMarker.height);
        LRiordinoP = marker(Picture3, "LRiordinoP", d.reorderMarker.left, d.reorderMarker.top,
                            d.reorderMarker.width, d.reorderMarker.height);
        LSCMassimaP = marker(Picture3, "LSCMassimaP", d.maximumMarker.left, d.maximumMarker.top,
                             d.maximumMarker.width, d.maximumMarker.height);
    }

    LSCMinima = takeOrBuild(frame, "LSCMinima", QStringLiteral("Scorta minima"), d.minimum);
    LSCMassima = takeOrBuild(frame, "LSCMassima", QStringLiteral("Scorta massima"), d.maximum);
    LRiordino = takeOrBuild(frame, "LRiordino", QStringLiteral("Riordino"), d.reorder);
    // The highlight applies to taken and built labels alike, unlike the colours above.
    if (d.highlightLabels)
        for (platform::Label* l : {LSCMinima, LSCMassima, LRiordino})
            setColour(l, QPalette::WindowText, systemColour(SystemColour::Highlight));
}

bool StockGauge::zeroed(platform::FText* field)
{
    // A numeric text needs no change, and the step goes on with it.
    if (platform::isNumeric(field->text()))
        return false;
    platform::bestEffort([&] { field->setText(QStringLiteral("0")); });
    // Where the field's change draws, the replacement has drawn for 0 already;
    // the one-pass drawing goes on with 0 itself.
    return style_ != Style::Movements;
}

QString StockGauge::percentageText(const QString& stock, const QString& maximum)
{
    // Rounded at hundredths, halves to even, and a negative zero is turned into 0 so the text
    // shows no sign. Example: stock "50", maximum "300": 16.666… × 100 = 1666.67, rounded to 1667,
    // shown as 16.67.
    const double p = platform::roundHalfEven(percentage(stock, maximum) * 100) / 100;
    return platform::numberToText(p == 0 ? 0 : p);
}

double StockGauge::percentage(const QString& quantity, const QString& maximum)
{
    double x = 0, m = 0;
    // Returns 0 on a text that is no number, a zero quantity or maximum, a ratio that is infinite
    // or underflows to 0, and a result that is not finite. Example: quantity 25, maximum 200 gives
    // q = 8 and a result of 12.5; a negative quantity gives a negative share.
    if (!number(quantity, &x) || !number(maximum, &m) || x == 0 || m == 0)
        return 0;
    const double q = m / x;
    if (!std::isfinite(q) || q == 0)
        return 0;
    const double p = 100 / q;
    return std::isfinite(p) ? p : 0;
}

float StockGauge::position(platform::FText* quantity) const
{
    // Scaled to the strip's width as read now, so after a resize the same levels land at new
    // places. Example: 12.5 on a 4335-twip strip gives 541.875. A value beyond single precision
    // raises an overflow, which fails only the step that asked for it.
    const double v = percentage(quantity->text(), max_->text()) * double(twips::width(Picture3)) / 100;
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        platform::raise(platform::ErrOverflow);
    return float(v);
}

void StockGauge::minimumStep()
{
    // If either field is gone, the step ends without drawing.
    if (!min_ || !max_)
        return;
    // The label goes back to the maximum's row before its new left is set, which undoes any
    // earlier lift. Each step runs even when an earlier one raised.
    platform::runStepsBestEffort({
        [&] {
            // A minimum or maximum that is no number counts as a minimum above it.
            double lo = 0, hi = 0;
            // A minimum above the maximum, or either text not a number, takes the maximum's text.
            if (!number(min_->text(), &lo) || !number(max_->text(), &hi) || lo > hi)
                min_->setText(max_->text());
        },
        [&] { twips::setTop(LSCMinima, twips::top(LSCMassima)); },
        [&] { twips::setLeft(LSCMinima, position(min_)); },
        [&] {
            if (LSCMinimaP)
                twips::setLeft(LSCMinimaP, position(min_));
        },
        [&] {
            // Overlap is tested on the label's right edge, while the clamp below acts only once
            // its left edge has passed the maximum's.
            const float right = twips::left(LSCMinima) + twips::width(LSCMinima);
            if (right < twips::left(LSCMassima))
                return;
            // Overlapping the maximum's label: stop at it and move up, by half a
            // height on the article card, by a whole one elsewhere.
            const float lift = style_ == Style::Article ? 2 : 1;
            // Nested so that a failed clamp still lets the lift run. Example on the article card:
            // the maximum's top is 1800 and the minimum's height is 330, so the new top is 1800 −
            // 330 / 2 = 1635.
            platform::runStepsBestEffort({
                [&] {
                    if (twips::left(LSCMinima) >= twips::left(LSCMassima))
                        twips::setLeft(LSCMinima, twips::left(LSCMassima));
                },
                [&] { twips::setTop(LSCMinima, twips::top(LSCMassima) - twips::height(LSCMinima) / lift); },
            });
        },
    });
}

void StockGauge::stockStep()
{
    // A stock that is no number becomes "0" and, outside the movements card, the step ends there.
    if (!stock_ || !max_ || zeroed(stock_))
        return;
    platform::runStepsBestEffort({
        [&] {
            LGiacenza->setText(stock_->text());
            if (style_ == Style::StockLevels)
                LGiacenza->adjustSize();
        },
        // A negative width is refused: the fill keeps the previous drawing's.
        [&] { twips::setWidth(Label17, position(stock_)); },
        [&] {
            if (!percent_)
                return;
            // "0" is written before the percentage is worked out, so a failure in computing it
            // leaves the field at "0".
            percent_->setText(QStringLiteral("0"));
            percent_->setText(percentageText(stock_->text(), max_->text()));
        },
    });
}

void StockGauge::reorderStep()
{
    // A reorder level that is no number ends the step the same way as the stock does.
    if (!reorder_ || !max_ || zeroed(reorder_))
        return;
    platform::runStepsBestEffort({
        [&] { twips::setLeft(LRiordino, position(reorder_)); },
        [&] {
            if (LRiordinoP)
                twips::setLeft(LRiordinoP, position(reorder_));
        },
        [&] {
            // Clamped after the marker has moved, so only the label stops at the maximum's label;
            // the marker keeps the level's own position.
            if (twips::left(LRiordino) >= twips::left(LSCMassima))
                twips::setLeft(LRiordino, twips::left(LSCMassima));
        },
    });
}

void StockGauge::maximumChanged()
{
    // Called directly, one after another; each step already runs its drawing best effort.
    minimumStep();
    stockStep();
    reorderStep();
}

void StockGauge::redraw()
{
    // Unlike maximumChanged, each step is wrapped, so even a raise outside a step's own drawing
    // does not keep the next step from running.
    platform::runStepsBestEffort({
        [this] { minimumStep(); },
        [this] { stockStep(); },
        [this] { reorderStep(); },
    });
}

} // namespace VaroltoBase
