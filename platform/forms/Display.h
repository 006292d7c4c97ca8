#pragma once
#include <QColor>
#include <QSize>

class QWidget;

namespace platform {

// Screen size in pixels (the dialogs grow by its ratio to 800 x 600).
QSize screenPixels();
inline int screenWidthPixels() { return screenPixels().width(); }
inline int screenHeightPixels() { return screenPixels().height(); }

// The system colours the windows name, taken from the application palette.
enum class SystemColour {
    ActiveTitleBar,     // the band of a window title
    ActiveTitleBarText,
    Highlight,          // the clickable labels
    HighlightText,
    ButtonFace,
    ButtonText,
    WindowBackground,   // inside of a text field
    WindowText,
    ApplicationWorkspace,
    ButtonShadow,
    InfoBackground,
};
QColor systemColour(SystemColour which);

// Fractional point sizes (8.25, 9.75) as the old fonts had them.
void setFontSize(QWidget* control, double points);
double fontSize(const QWidget* control);
void setFontBold(QWidget* control, bool bold);

// Places a control at its designed position and size in twips.
void moveTwips(QWidget* control, double left, double top, double width, double height);

} // namespace platform
