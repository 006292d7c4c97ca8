#pragma once
#include "platform/forms/DrawSurface.h"

#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QPainter;

namespace platform {

// Loads a picture file. An empty path gives no picture (a null pixmap); a
// missing file raises 53 and a file that is not a picture 481.
QPixmap LoadPicture(const QString& path);

// Paints a picture over an area: tiled at its natural size from the area's
// top-left corner to its far edges, or stretched over the whole area once.
void paintPicture(QPainter& painter, const QRect& area, const QPixmap& picture, bool tile);

enum class ScaleMode { Twips, Pixels };

// What a window or a picture box keeps painted on it: a background picture
// (tiled or stretched) and the points drawn on it, in its scale units.
class Canvas {
public:
    void setBackdrop(const QPixmap& picture, bool tile);
    const QPixmap& backdrop() const { return backdrop_; }
    bool tiled() const { return tile_; }

    ScaleMode scaleMode = ScaleMode::Twips;
    double toScale(double pixels) const { return scaleMode == ScaleMode::Twips ? pixels * 15 : pixels; }
    double toPixels(double units) const { return scaleMode == ScaleMode::Twips ? units / 15 : units; }

    void paint(QWidget* on, QPainter& painter);
    void pset(QWidget* on, double x, double y, const QColor& colour);
    // Paints a picture into the kept drawing over `target` (pixels), on top of
    // what it holds; the drawing grows with the widget and never shrinks.
    void paintPicture(QWidget* on, const QPixmap& picture, const QRect& target);
    // What has been drawn so far (null when nothing has).
    const QImage& drawing() const { return drawn_; }
    // A picture drawn scaled into a rectangle, in the surface's scale units.
    void paintPicture(QWidget* on, const QImage& picture, double x, double y, double width, double height);
    void cls(QWidget* on);
    double textWidth(const QWidget* on, const QString& text) const;

private:
    // The drawing at that size, what it held kept from its top-left corner.
    void resizeDrawing(const QSize& size);

    QPixmap backdrop_;
    bool tile_ = false;
    QImage drawn_;
};

// Colour of the old runtime's 0x00BBGGRR numbers.
QColor colourFromRgbNumber(qint32 bgr);

// "Image": shows a picture; stretched over the control (Stretch) or at its
// natural size, the control then taking the picture's size.
class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
public:
    explicit Image(QWidget* parent = nullptr, const QString& name = QString());
    bool Stretch() const { return stretch_; }
    void setStretch(bool on);
    const QPixmap& Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    // LoadPicture into the control; failures raise as LoadPicture's.
    void loadPicture(const QString& path) { setPicture(LoadPicture(path)); }

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
    bool stretch_ = false;
};

// "PictureBox": a container that keeps what is painted on it: its picture at
// the top-left corner (AutoSize sizes the box to it), a background picture
// tiled or stretched, and points drawn in its scale units.
class PictureBox : public QFrame, public DrawSurface {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(double ScaleWidth READ ScaleWidth)
    Q_PROPERTY(double ScaleHeight READ ScaleHeight)
public:
    explicit PictureBox(QWidget* parent = nullptr, const QString& name = QString());

    const QPixmap& Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    void loadPicture(const QString& path) { setPicture(LoadPicture(path)); }
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    void setBorder(bool on) { setFrameShape(on ? QFrame::Panel : QFrame::NoFrame); }
    void setBackColour(const QColor& colour);

    // Background picture, tiled at its natural size or stretched.
    void setBackdrop(const QPixmap& picture, bool tile);
    Canvas& canvas() { return canvas_; }
    void setScaleMode(ScaleMode mode) { canvas_.scaleMode = mode; }
    // Paints a picture into what the box keeps, at its natural size with its
    // top-left corner at x, y, or stretched to width x height (pixels).
    void PaintPicture(const QPixmap& picture, int x, int y, int width = -1, int height = -1);

    double ScaleWidth() const override { return canvas_.toScale(contentsRect().width()); }
    double ScaleHeight() const override { return canvas_.toScale(contentsRect().height()); }
    void Cls() override { canvas_.cls(this); }
    void PSet(double x, double y) override { canvas_.pset(this, x, y, foreColour_); }
    void PSet(double x, double y, qint32 colour) override { canvas_.pset(this, x, y, colourFromRgbNumber(colour)); }
    void PaintPicture(const QImage& picture, double x, double y, double width, double height)
    {
        canvas_.paintPicture(this, picture, x, y, width, height);
    }
    double TextWidth(const QString& text) const override { return canvas_.textWidth(this, text); }
    QColor foreColour_ = Qt::black;

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
    bool autoSize_ = false;
    Canvas canvas_;
};

} // namespace platform
