#pragma once
#include <QString>

class QWidget;

namespace VaroltoBase {

// A setting of section "Generale" of application "Telvano" ("" when missing).
QString generalSetting(const char* key);
// The setting "Mode" as a yes/no value: true tiles the pictures; a text that
// does not convert stretches them.
bool tileModeSetting();
// The windows' designed font, "Microsoft Sans Serif", at a size in points;
// where it is missing the font of the same widths stands in.
void setDesignFont(QWidget* window, double points);
// Grows (or shrinks) a dialog's inner area by the ratio of the screen to a
// screen of designWidth x designHeight pixels.
void fitToScreen(QWidget* dialog, double designWidth, double designHeight);

} // namespace VaroltoBase
