#pragma once
#include <QString>

class QWidget;

namespace VaroltoBase {

// The windows' designed font, "Microsoft Sans Serif", at a size in points;
// where it is missing the font of the same widths stands in.
void setDesignFont(QWidget* window, double points);

} // namespace VaroltoBase
