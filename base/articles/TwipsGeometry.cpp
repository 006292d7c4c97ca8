/*
 * Keeps control positions and sizes in single-precision twips alongside their pixel geometry. Each
 * write checks the value, sets the nearest pixel, and records the twips with the pixel they
 * produced. Each read returns the recorded twips while the widget still stands at that pixel, and
 * converts the current pixels otherwise. Records are keyed by the widget's address and dropped
 * when it is destroyed.
 */
#include "base/articles/TwipsGeometry.h"

#include "platform/forms/Controls.h"
#include "platform/runtime/RuntimeError.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <cfloat>
#include <cmath>

namespace VaroltoBase::twips {

namespace {

// Raised for a negative width or height.
constexpr int ErrInvalidPropertyValue = 380;

enum class Side { Left, Top, Width, Height };

int pixelsOf(const QWidget* c, Side s)
{
    switch (s) {
    case Side::Left: return c->x();
    case Side::Top: return c->y();
    case Side::Width: return c->width();
    case Side::Height: return c->height();
    }
    return 0;
}

// The twips a control was given, with the pixel it stood at then, by its
// address: the gauge reads and moves its labels at every change of a field.
struct Kept {
    float value = 0;
    int pixels = 0;
    bool given = false;
};
using Sides = std::array<Kept, 4>;

QHash<const QObject*, Sides>& kept()
{
    static QHash<const QObject*, Sides> table;
    return table;
}

// The kept value counts only while the control still stands at its pixel.
float read(const QWidget* c, Side s)
{
    // Example: a left of 541.875 that put the widget at pixel p reads back as 541.875 while x() is
    // p, and as p converted to twips once anything has moved it.
    const int now = pixelsOf(c, s);
    if (const auto it = kept().constFind(c); it != kept().constEnd()) {
        const Kept& k = (*it)[size_t(s)];
        if (k.given && k.pixels == now)
            return k.value;
    }
    return float(platform::pixelsToTwips(now));
}

float single(double value)
{
    // Checked first as a double, then as pixels against the largest widget size, so a value that
    // fits a float but not a widget still raises.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        platform::raise(platform::ErrOverflow);
    const float v = float(value);
    if (std::fabs(double(v)) / platform::TwipsPerPixel > QWIDGETSIZE_MAX)
        platform::raise(platform::ErrOverflow);
    return v;
}

void write(QWidget* c, Side s, double value)
{
    const float v = single(value);
    // Raised before the geometry changes, so a refused value leaves both the control and its
    // record as they were.
    if ((s == Side::Width || s == Side::Height) && v < 0)
        platform::raise(ErrInvalidPropertyValue);
    const int px = platform::twipsToPixels(v);
    // Moving keeps the size and resizing keeps the corner, so only the one side changes.
    QRect g = c->geometry();
    switch (s) {
    case Side::Left: g.moveLeft(px); break;
    case Side::Top: g.moveTop(px); break;
    case Side::Width: g.setWidth(px); break;
    case Side::Height: g.setHeight(px); break;
    }
    c->setGeometry(g);
    // The recorded pixel is read after setGeometry, so later reads compare against any size the
    // widget adjusted itself.
    auto& table = kept();
    auto it = table.find(c);
    if (it == table.end()) {
        // Connected only when the control first enters the table, so each control is removed once,
        // and a new widget at a freed address starts without a record.
        QObject::connect(c, &QObject::destroyed, [](QObject* gone) { kept().remove(gone); });
        it = table.insert(c, Sides{});
    }
    (*it)[size_t(s)] = {v, pixelsOf(c, s), true};
}

} // namespace

float left(const QWidget* control) { return read(control, Side::Left); }
float top(const QWidget* control) { return read(control, Side::Top); }
float width(const QWidget* control) { return read(control, Side::Width); }
float height(const QWidget* control) { return read(control, Side::Height); }

void setLeft(QWidget* control, double value) { write(control, Side::Left, value); }
void setTop(QWidget* control, double value) { write(control, Side::Top, value); }
void setWidth(QWidget* control, double value) { write(control, Side::Width, value); }
void setHeight(QWidget* control, double value) { write(control, Side::Height, value); }

void place(QWidget* control, double left, double top, double width, double height)
{
    // Sides are set in this order; a side that raises leaves the sides before it set and the ones
    // after it untouched.
    setLeft(control, left);
    setTop(control, top);
    setWidth(control, width);
    setHeight(control, height);
}

} // namespace VaroltoBase::twips
