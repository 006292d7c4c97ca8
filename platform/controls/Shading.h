#pragma once
#include <QColor>

class QWidget;

namespace platform {

// The colour lightened (light > 0) or darkened (light < 0) by `light` steps of
// each channel, clamped to 0..255.
QColor shade(const QColor& colour, int light);

// What the flat controls do on PaintTransparent: take the colour of what lies
// behind them (the parent's background) with the shading, and repaint.
void paintShading(QWidget* control, int light);

} // namespace platform
