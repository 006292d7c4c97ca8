#pragma once
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace platform {

// Something that measures text in its own units and current font: the
// printer, a window, a picture box.
class TextDevice {
public:
    virtual ~TextDevice() = default;
    // Width of the widest line of `text`.
    virtual double TextWidth(const QString& text) const = 0;
};

// A box that can be drawn on point by point, as the old runtime's picture
// boxes and windows could. Units are the surface's own (its ScaleWidth and
// ScaleHeight); colours are the runtime's 0x00BBGGRR numbers.
class DrawSurface : public TextDevice {
public:
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    // Clears what has been drawn.
    virtual void Cls() = 0;
    // A point in the surface's current drawing colour.
    virtual void PSet(double x, double y) = 0;
    virtual void PSet(double x, double y, qint32 colour) = 0;
};

// The surface of a widget that is one, else nullptr.
inline DrawSurface* drawSurface(QWidget* w) { return dynamic_cast<DrawSurface*>(w); }

} // namespace platform
