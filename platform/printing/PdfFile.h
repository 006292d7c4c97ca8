#pragma once
#include "platform/printing/PdfFont.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include "platform/runtime/WholeFile.h"

#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;

namespace platform {

// A printout written straight to a PDF file, page by page, in the printer's
// device units (dots of `resolution` to the inch from the corner of the
// page's printable area, y down).
//
// Text goes in as glyphs of a font at their places; a fixed-pitch line costs
// one string of glyphs rather than an operation for each glyph, and only the
// page being drawn is held in memory. Fonts are embedded with a map back to
// the characters (a ligature's glyph to all of its), so the text of the file
// can be searched and copied: TrueType outlines as a subset, or whole where
// the licence forbids a subset; CFF outlines whole. A font that cannot go in
// (its licence, Type 1 outlines) is drawn as shapes, its text kept beneath
// them in a font without outlines.
// A character that no font holds is drawn as a box, and the box carries the
// character as its text (an /ActualText span): the box's glyph stands for
// no character in the map, as it is the box of every missing one.
class PdfFile {
public:

    // Written whole to `path` (see WholeFile): an earlier file stays as it
    // was until the new one is finished.
    PdfFile(const QString& path, const QPageLayout& layout, int resolution);
    // Written whole to the first free name of a series (see WholeFile).
    PdfFile(std::function<QString(int n)> name, const QPageLayout& layout, int resolution);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Begins the file; false when it cannot be made.
    bool open();

    // Glyphs of `font` with their baselines' places; `chars`, when given,
    // holds the character each glyph stands for (one for each glyph).
    void drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                    const QString& chars = QString());
    // A line of text in a font made for `device`, its top-left corner at
    // `topLeft` (taken as given: the caller cuts it as the painter would),
    // laid out as the painter lays out a single line.
    void drawText(const QFont& font, const QPaintDevice* device, const QPointF& topLeft, const QString& text);
    // A hairline.
    void drawLine(const QPointF& from, const QPointF& to, const QColor& colour);
    void drawImage(const QRectF& target, const QImage& image);

    void newPage();
    // Writes what is left and puts the file in place; false when a write
    // failed, and nothing of it is left.
    bool finish();
    // Drops the file; an earlier one stays.
    void abort();
    // Why the file could not be made or written, in Italian.
    QString error() const { return file_.cause(); }
    // Why the folder was not synced after the file took its name (see WholeFile).
    QString unsynced() const { return file_.unsynced(); }
    // The file's name; after finish, the one it took.
    QString path() const { return file_.path(); }

private:
    using Font = PdfFont;
    Font& fontOf(const QRawFont& raw);
    Font& remember(const QRawFont& raw, const QString& face);
    // Glyphs that stand for characters the font has no glyph of (its
    // missing-glyph boxes): `count` glyphs from `first` read as `text`.
    struct Stand {
        qsizetype first = 0, count = 0;
        QString text;
    };
    void drawGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                    const QString& chars, const std::vector<Stand>& stands);
    void drawShapes(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions);
    int reserve();
    void startObject(int id);
    void writeStream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress);
    void endPage();
    void writeFont(Font& f);
    void write(const QByteArray& bytes);

    WholeFile file_;
    QPageLayout layout_;
    int resolution_;
    double scale_;              // points per device unit
    std::vector<qint64> offsets_; // of each object, by number
    std::vector<int> pages_;    // page objects
    QByteArray content_;        // the page being drawn
    QHash<QString, Font*> fontsByFace_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<std::pair<QRawFont, Font*>> recent_; // the fonts last drawn in
    QHash<qint64, int> images_; // written pictures by their cache key
    QColor stroke_;
    double spacing_ = 0; // between characters, as the page has it now
};

} // namespace platform
