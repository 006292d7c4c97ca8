#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

namespace VaroltoBase {

// The pictures and display mode that the picker dialogs read from the
// host's settings, and their enlargement to the screen.
namespace PickerChrome {

// A setting of section "Generale" of "Telvano", "" when missing.
QString setting(const char* key);
// "Mode" as a yes/no value: true tiles the background picture.
bool tileMode();
// The picker dialogs are designed for an 840 x 640 screen, other dialogs
// for 800 x 600.
void enlargeToScreen(QWidget* dialog, QSize designScreen = QSize(840, 640));

} // namespace PickerChrome

} // namespace VaroltoBase
