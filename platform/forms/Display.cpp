/*
 * Small bridges between the forms runtime and Qt's display: the primary screen's size, the
 * runtime's named system colours read from the application palette, fractional font sizes and
 * boldness changed on a copy of the control's font, and placement from design twips.
 */
#include "platform/forms/Display.h"

#include "platform/forms/Controls.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace platform {

QSize screenPixels()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the size falls back to 800 x 600, the reference size, so the
    // dialogs' ratio stays 1.
    return s ? s->size() : QSize(800, 600);
}

QColor systemColour(SystemColour which)
{
    const QPalette p = QApplication::palette();
    switch (which) {
    // The title bar entries read the Active group explicitly; the other entries use the palette's
    // current group.
    case SystemColour::ActiveTitleBar: return p.color(QPalette::Active, QPalette::Highlight);
    case SystemColour::ActiveTitleBarText: return p.color(QPalette::Active, QPalette::HighlightedText);
    case SystemColour::Highlight: return p.color(QPalette::Highlight);
    case SystemColour::HighlightText: return p.color(QPalette::HighlightedText);
    case SystemColour::ButtonFace: return p.color(QPalette::Button);
    case SystemColour::ButtonText: return p.color(QPalette::ButtonText);
    case SystemColour::WindowBackground: return p.color(QPalette::Base);
    case SystemColour::WindowText: return p.color(QPalette::Text);
    // ApplicationWorkspace and ButtonShadow both map to the same Dark role.
    case SystemColour::ApplicationWorkspace: return p.color(QPalette::Dark);
    case SystemColour::ButtonShadow: return p.color(QPalette::Dark);
    case SystemColour::InfoBackground: return p.color(QPalette::ToolTipBase);
    }
    // Reached only for a value outside the enum; it gives an invalid QColor.
    return QColor();
}

void setFontSize(QWidget* control, double points)
{
    QFont f = control->font();
    f.setPointSizeF(points);
    control->setFont(f);
}

double fontSize(const QWidget* control) { return control->font().pointSizeF(); }

void setFontBold(QWidget* control, bool bold)
{
    QFont f = control->font();
    f.setBold(bold);
    control->setFont(f);
}

void moveTwips(QWidget* control, double left, double top, double width, double height)
{
    // Each value is rounded on its own: left 1000 twips is 66.67 pixels, plus 0.5 truncates to 67.
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace platform
