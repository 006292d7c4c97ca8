#pragma once
#include <QString>

class QWidget;

namespace VaroltoBase {

// The windows' designed font, "Microsoft Sans Serif", at a size in points;
// where it is missing the font of the same widths stands in.
void setDesignFont(QWidget* window, double points);
// Grows (or shrinks) a dialog's inner area by the ratio of the screen to a
// screen of designWidth x designHeight pixels.
void fitToScreen(QWidget* dialog, double designWidth, double designHeight);

} // namespace VaroltoBase
