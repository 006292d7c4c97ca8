/*
 * Loads picture files into pixmaps and paints pictures tiled or stretched over an area. Canvas
 * keeps a backdrop plus a transparent ARGB drawing that pset and both paintPicture overloads write
 * into and paint lays over the backdrop. Each Canvas call takes the widget it serves, sizing the
 * drawing from it and scheduling its repaint with update. Image and PictureBox show a picture and
 * run onClick on a left-button release; PictureBox also owns a Canvas painted beneath its picture
 * and frame.
 */
#include "platform/forms/Picture.h"

#include "platform/forms/EventGuard.h"

#include "platform/forms/Controls.h"
#include "platform/runtime/RuntimeError.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

QPixmap LoadPicture(const QString& path)
{
    // An empty path is not an error: it yields a null pixmap, so loading "" clears a control's
    // picture.
    if (path.isEmpty())
        return QPixmap();
    // isFile is false for directories too, so a directory path raises the not-found error.
    if (!QFileInfo(path).isFile())
        raise(ErrFileNotFound, QStringLiteral("Impossibile trovare il file: ") + path);
    QImageReader reader(path);
    const QImage image = reader.read();
    // read returns a null image for unreadable or non-picture data, which raises here instead of
    // giving an empty picture.
    if (image.isNull())
        raise(481, QStringLiteral("Immagine non valida."));
    return QPixmap::fromImage(image);
}

void paintPicture(QPainter& painter, const QRect& area, const QPixmap& picture, bool tile)
{
    if (picture.isNull() || area.isEmpty())
        return;
    if (!tile) {
        painter.drawPixmap(area, picture);
        return;
    }
    // The clip is undone by restore, so later drawing with the same painter is not confined to the
    // area.
    painter.save();
    painter.setClipRect(area);
    // Tiles step by the picture's size from the top-left; the clip trims the last ones. Example:
    // area 100 wide, picture 30 wide gives tiles at x 0, 30, 60 and 90, the last cut to 10 pixels.
    for (int y = area.top(); y <= area.bottom(); y += picture.height())
        for (int x = area.left(); x <= area.right(); x += picture.width())
            painter.drawPixmap(x, y, picture);
    painter.restore();
}

QColor colourFromRgbNumber(qint32 bgr)
{
    // Red is the low byte and the top byte is ignored: 0x0000FF gives pure red, 0xFF0000 pure
    // blue.
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

void Canvas::setBackdrop(const QPixmap& picture, bool tile)
{
    backdrop_ = picture;
    tile_ = tile;
}

void Canvas::paint(QWidget* on, QPainter& painter)
{
    // The backdrop covers the whole widget first; the drawing goes on top at the origin.
    platform::paintPicture(painter, on->rect(), backdrop_, tile_);
    if (!drawn_.isNull())
        painter.drawImage(0, 0, drawn_);
}

void Canvas::resizeDrawing(const QSize& size)
{
    if (drawn_.size() == size)
        return;
    // Uncovered pixels stay transparent so the backdrop shows through; old contents are copied
    // from the top-left and cropped if the new size is smaller.
    QImage resized(size, QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    if (!drawn_.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, drawn_);
    }
    drawn_ = resized;
}

void Canvas::paintPicture(QWidget* on, const QImage& picture, double x, double y, double width, double height)
{
    if (picture.isNull())
        raise(481);
    // Growing to the larger of widget and drawing never shrinks it, and the 1x1 floor keeps an
    // image to paint on.
    resizeDrawing(on->size().expandedTo(drawn_.size()).expandedTo(QSize(1, 1)));
    QPainter p(&drawn_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scale units become pixels: in Twips, x = 1500 gives 100 pixels.
    p.drawImage(QRectF(toPixels(x), toPixels(y), toPixels(width), toPixels(height)), picture);
    p.end();
    on->update();
}

void Canvas::pset(QWidget* on, double x, double y, const QColor& colour)
{
    // Unlike paintPicture this sizes to the widget alone, so a widget smaller than the drawing
    // crops it.
    resizeDrawing(on->size().expandedTo(QSize(1, 1)));
    const int px = int(toPixels(x));
    const int py = int(toPixels(y));
    // Coordinates are truncated to int; a point outside the drawing is dropped.
    if (drawn_.rect().contains(px, py))
        drawn_.setPixelColor(px, py, colour);
    on->update();
}

void Canvas::paintPicture(QWidget* on, const QPixmap& picture, const QRect& target)
{
    // A null picture is ignored here, whereas the QImage overload raises.
    if (picture.isNull())
        return;
    resizeDrawing(on->size().expandedTo(drawn_.size()).expandedTo(QSize(1, 1)));
    {
        QPainter p(&drawn_);
        p.drawPixmap(target, picture);
    }
    on->update();
}

void Canvas::cls(QWidget* on)
{
    // Drops the drawing entirely; the next drawing call recreates it transparent. The backdrop
    // stays.
    drawn_ = QImage();
    on->update();
}

double Canvas::textWidth(const QWidget* on, const QString& text) const
{
    const QFontMetricsF m(on->font());
    double widest = 0;
    // Width of the widest line in scale units: a 40-pixel line in Twips gives 600.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, m.horizontalAdvance(line));
    return toScale(widest);
}

Image::Image(QWidget* parent, const QString& name) : QWidget(parent) { nameControl(this, name, "Image"); }

void Image::setStretch(bool on)
{
    stretch_ = on;
    // Reapplying the picture makes turning Stretch off resize the control to the picture at once.
    setPicture(picture_);
}

void Image::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    // With Stretch on the control keeps its size and paintEvent scales the picture to it.
    if (!stretch_ && !picture_.isNull())
        resize(picture_.size());
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    if (stretch_)
        p.drawPixmap(rect(), picture_);
    else
        p.drawPixmap(0, 0, picture_);
}

void Image::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        runEvent(onClick);
}

PictureBox::PictureBox(QWidget* parent, const QString& name) : QFrame(parent)
{
    nameControl(this, name, "PictureBox");
}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    // The frame width is added on both sides so the contents rect matches the picture exactly.
    if (autoSize_ && !picture_.isNull())
        resize(picture_.size() + QSize(2 * frameWidth(), 2 * frameWidth()));
    update();
}

void PictureBox::setAutoSize(bool on)
{
    // Re-running setPicture makes enabling AutoSize resize the box immediately.
    autoSize_ = on;
    setPicture(picture_);
}

void PictureBox::setBackColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    // Without auto-fill the Window colour would not be painted behind the contents.
    setAutoFillBackground(true);
}

void PictureBox::setBackdrop(const QPixmap& picture, bool tile)
{
    canvas_.setBackdrop(picture, tile);
    update();
}

void PictureBox::PaintPicture(const QPixmap& picture, int x, int y, int width, int height)
{
    // Either size negative means the picture's natural size.
    const QSize size = width < 0 || height < 0 ? picture.size() : QSize(width, height);
    canvas_.paintPicture(this, picture, QRect(QPoint(x, y), size));
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    {
        // This painter is closed before QFrame::paintEvent draws the frame over the contents.
        QPainter p(this);
        canvas_.paint(this, p);
        // The picture sits inside the frame, over the backdrop and drawing.
        if (!picture_.isNull())
            p.drawPixmap(contentsRect().topLeft(), picture_);
    }
    QFrame::paintEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        runEvent(onClick);
}

} // namespace platform
