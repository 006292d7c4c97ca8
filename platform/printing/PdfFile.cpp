#include "platform/printing/PdfFile.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// ---- numbers and bytes as the file writes them ---------------------------------

// A number with at most three decimals (or `decimals`) and a blank after it.
// One far past any page stays far past it on its side (some 200 m at 1200
// dots to the inch); one that is no number is 0.
void appendNumber(QByteArray& out, double v, int decimals = 3)
{
    constexpr double kFar = 1e7;
    v = std::isnan(v) ? 0 : std::clamp(v, -kFar, kFar);
    char buf[48];
    char* p = buf + sizeof buf;
    long long unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    long long m = std::llround(v * double(unit));
    const bool negative = m < 0;
    if (negative)
        m = -m;
    long long whole = m / unit;
    long long frac = m % unit;
    *--p = ' ';
    if (frac) {
        int digits = decimals;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + frac % 10);
            frac /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative && (m != 0))
        *--p = '-';
    out.append(p, buf + sizeof buf - p);
}

void appendHex4(QByteArray& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char h[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(h, 4);
}

QByteArray ref(int id)
{
    return QByteArray::number(id) + " 0 R";
}

using fontbytes::s16;
using fontbytes::u16;

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Lays the text out on one line from (0, 0), as the painter lays out a
// single line; false when there is none.
bool layOutLine(QTextLayout& layout)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line.isValid();
}

// The characters of a laid-out line that no font of it has (a symbol font
// takes no other font's glyphs), in `font` made for `device`.
QList<QTextLayout::FormatRange> missingCharacters(const QTextLayout& layout, const QString& text, const QFont& font,
                                                 const QPaintDevice* device)
{
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const bool lacks = std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
        const QList<quint32> glyphs = run.glyphIndexes();
        return std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end();
    });
    if (!lacks)
        return {};
    QTextCharFormat format;
    format.setFont(QFont(font, device));
    QList<QTextLayout::FormatRange> missing;
    qsizetype n = 1;
    for (qsizetype i = 0; i < text.size(); i += n) {
        PdfFont::characterAt(text, i, &n);
        bool none = false;
        for (const QGlyphRun& part : layout.glyphRuns(int(i), int(n))) {
            const QList<quint32> glyphs = part.glyphIndexes();
            none = none || std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end();
        }
        if (!none)
            continue;
        if (!missing.isEmpty() && missing.back().start + missing.back().length == i)
            missing.back().length += int(n);
        else
            missing.append({int(i), int(n), format});
    }
    return missing;
}

// The compressed form of a stream's data (zlib, as FlateDecode reads it).
QByteArray deflated(const QByteArray& data)
{
    // qCompress puts the length in four bytes before the zlib stream.
    return qCompress(data, 1).mid(4);
}

} // namespace

// ---- the file ---------------------------------------------------------------------

// Objects 1, 2 and 3 are the page tree, the catalogue and the resources that
// every page shares; they are written last, when all is known.
constexpr int kPagesId = 1, kCatalogId = 2, kResourcesId = 3;

PdfFile::PdfFile(const QString& path, const QPageLayout& layout, int resolution)
    : file_(path), layout_(layout), resolution_(std::max(1, resolution)), scale_(72.0 / resolution_)
{
    offsets_.assign(4, 0);
}

PdfFile::PdfFile(std::function<QString(int)> name, const QPageLayout& layout, int resolution)
    : file_(std::move(name)), layout_(layout), resolution_(std::max(1, resolution)), scale_(72.0 / resolution_)
{
    offsets_.assign(4, 0);
}

PdfFile::~PdfFile() = default; // the file, unless finished, is dropped

bool PdfFile::open()
{
    return file_.open() && file_.write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

void PdfFile::write(const QByteArray& bytes)
{
    file_.write(bytes); // a failure is kept, and told by finish
}

int PdfFile::reserve()
{
    offsets_.push_back(0);
    return int(offsets_.size() - 1);
}

void PdfFile::startObject(int id)
{
    offsets_[size_t(id)] = file_.pos();
    write(QByteArray::number(id) + " 0 obj\n");
}

void PdfFile::writeStream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress)
{
    const QByteArray body = compress ? deflated(data) : data;
    startObject(id);
    write("<<" + dictionary + (compress ? " /Filter /FlateDecode" : "") + " /Length "
          + QByteArray::number(body.size()) + " >>\nstream\n");
    write(body);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

PdfFile::Font& PdfFile::fontOf(const QRawFont& raw)
{
    // The fonts last drawn in, as a line takes turns between a few of them.
    for (const auto& [known, font] : recent_)
        if (known == raw)
            return *font;
    // The same face at another size is the same font of the file. Faces of
    // one name may be different files (a Type 1 and an OpenType one, two
    // versions): their head tables, or else the glyphs of a few letters, tell them apart.
    // The boxes for what no font holds have no face to ask: one font of the
    // file, keyed by no face's name, stands for them all.
    if (PdfFont::isBoxes(raw))
        return remember(raw, QStringLiteral("\n"));
    QString face = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n')
        + QString::number(raw.weight()) + QLatin1Char('\n') + QString::number(int(raw.style())) + QLatin1Char('\n');
    const QByteArray head = raw.fontTable("head");
    if (!head.isEmpty()) {
        face += QString::fromLatin1(head.toHex());
    } else {
        const QList<quint32> sample = raw.glyphIndexesForString(QStringLiteral("AZaz09"));
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(sample, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < sample.size(); ++i)
            face += QString::number(sample[i]) + QLatin1Char(':')
                + QString::number(advances.value(i).x() / std::max(1.0, raw.pixelSize()), 'g', 6) + QLatin1Char(' ');
    }
    return remember(raw, face);
}

PdfFile::Font& PdfFile::remember(const QRawFont& raw, const QString& face)
{
    Font* kept = fontsByFace_.value(face);
    if (!kept) {
        auto f = std::make_unique<Font>();
        f->load(raw);
        f->id = reserve();
        kept = f.get();
        fonts_.push_back(std::move(f));
        fontsByFace_.insert(face, kept);
    }
    if (recent_.size() == 8)
        recent_.erase(recent_.begin());
    recent_.emplace_back(raw, kept);
    return *kept;
}

void PdfFile::drawShapes(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions)
{
    QPainterPath path;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        path.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
    content_ += "0 g\n";
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            appendNumber(content_, e.x);
            appendNumber(content_, e.y);
            content_ += "m\n";
        } else if (e.isLineTo()) {
            appendNumber(content_, e.x);
            appendNumber(content_, e.y);
            content_ += "l\n";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            for (int k = 0; k < 3; ++k) {
                appendNumber(content_, path.elementAt(i + k).x);
                appendNumber(content_, path.elementAt(i + k).y);
            }
            content_ += "c\n";
            i += 2;
        }
    }
}

void PdfFile::drawGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                         const QString& chars)
{
    drawGlyphs(raw, glyphs, positions, chars, {});
}

void PdfFile::drawGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                         const QString& chars, const std::vector<Stand>& stands)
{
    if (glyphs.isEmpty() || !raw.isValid())
        return;
    if (!std::all_of(positions.begin(), positions.end(), finite)) {
        // A glyph at no place is drawn nowhere; the others are drawn.
        QList<quint32> placed;
        QList<QPointF> places;
        QString placedChars;
        std::vector<qsizetype> before; // placed glyphs before each
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            before.push_back(placed.size());
            if (!finite(positions[i]))
                continue;
            placed << glyphs[i];
            places << positions[i];
            if (chars.size() == glyphs.size())
                placedChars += chars.at(i);
        }
        before.push_back(placed.size());
        // A stand keeps those of its glyphs that are placed.
        std::vector<Stand> placedStands;
        const auto at = [&](qsizetype i) { return before[size_t(std::clamp<qsizetype>(i, 0, before.size() - 1))]; };
        for (const Stand& s : stands)
            if (at(s.first + s.count) > at(s.first))
                placedStands.push_back({at(s.first), at(s.first + s.count) - at(s.first), s.text});
        drawGlyphs(raw, placed, places, placedChars, placedStands);
        return;
    }
    Font& f = fontOf(raw);
    const double size = PdfFont::sizeOf(raw);
    // A bold asked of a face without one is drawn thicker, its outlines
    // stroked as well as filled, as the painter emboldens it.
    const bool thicker = raw.weight() >= QFont::DemiBold && !f.boldFace;
    const double spacing = spacing_;
    if (thicker) {
        content_ += "q 0 G ";
        appendNumber(content_, size / 24);
        content_ += "w\n";
    }
    // A font that cannot go in is drawn as shapes, its text beneath them
    // unseen, so that the file's text still holds it.
    const bool shapes = f.program == Font::Program::None;
    if (shapes) {
        drawShapes(raw, glyphs, positions);
        content_ += thicker ? "B\n" : "f\n";
    }
    // Glyphs that follow each other at their own advance go in one string;
    // a glyph elsewhere starts another. The layout rounds each advance to its
    // 1/64 of a dot: the string's spacing takes the first step's rounding,
    // so that a fixed-pitch line lands on the layout's places.
    constexpr double kSlack = 0.25;
    const bool known = chars.size() == glyphs.size();
    content_ += "BT\n/F";
    content_ += QByteArray::number(f.id);
    content_ += ' ';
    appendNumber(content_, size);
    content_ += shapes ? "Tf 3 Tr\n" : thicker ? "Tf 2 Tr\n" : "Tf\n";
    double nextX = 0, y = 0;
    bool open = false;
    // A glyph standing for characters the font lacks is drawn within a span
    // that gives its text: the glyph's own is none.
    auto stand = stands.begin();
    qsizetype standEnd = 0; // past the open span's last glyph; 0: none open
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const quint32 g = f.glyph(glyphs[i]);
        f.use(g);
        const bool missing = f.missing(g);
        if (known && !missing && f.chars[g].isEmpty()) {
            f.chars[g] = chars.at(i);
            f.mapped[g] = true;
        }
        while (stand != stands.end() && stand->first < i)
            ++stand;
        if (i >= standEnd) {
            standEnd = 0;
            QString text;
            if (stand != stands.end() && stand->first == i && stand->count > 0) {
                text = stand->text;
                standEnd = std::min(i + stand->count, glyphs.size());
            } else if (missing) {
                text = known ? chars.mid(i, 1) : QString(QChar::ReplacementCharacter);
                standEnd = i + 1;
            }
            if (standEnd) {
                if (open)
                    content_ += "> Tj\n";
                open = false;
                content_ += "/Span << /ActualText <FEFF";
                for (const QChar c : PdfFont::wholeCharacters(text))
                    appendHex4(content_, c.unicode());
                content_ += "> >> BDC\n";
            }
        }
        const double width = f.width(g);
        const QPointF& at = positions[i];
        if (!open || at.y() != y || std::abs(at.x() - nextX) > kSlack) {
            if (open)
                content_ += "> Tj\n";
            double step = 0;
            if (i + 1 < glyphs.size() && positions[i + 1].y() == at.y()) {
                const double gap = positions[i + 1].x() - at.x() - width * size / 1000;
                if (std::abs(gap) < kSlack)
                    step = std::round(gap * 1e6) / 1e6;
            }
            if (step != spacing_) {
                appendNumber(content_, step, 6);
                content_ += "Tc\n";
                spacing_ = step;
            }
            content_ += "1 0 0 -1 ";
            appendNumber(content_, at.x());
            appendNumber(content_, at.y());
            content_ += "Tm <";
            nextX = at.x();
            y = at.y();
            open = true;
        }
        appendHex4(content_, g);
        nextX += width * size / 1000 + spacing_;
        if (i + 1 == standEnd) {
            content_ += "> Tj\nEMC\n";
            open = false;
            standEnd = 0;
        }
    }
    if (open)
        content_ += "> Tj\n";
    content_ += shapes || thicker ? "0 Tr ET\n" : "ET\n";
    if (thicker) {
        content_ += "Q\n";
        spacing_ = spacing; // as the state before it
    }
}

void PdfFile::drawText(const QFont& font, const QPaintDevice* device, const QPointF& topLeft, const QString& text)
{
    if (!finite(topLeft))
        return;
    QTextLayout layout(text, font, device);
    if (!layOutLine(layout))
        return;
    // What no font of the line has goes in the system's general font, at
    // the same size and weight, as the painter's font merging would draw it.
    QFont general(font);
    general.setFamilies({});
    general.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    const QList<QTextLayout::FormatRange> missing = missingCharacters(layout, text, general, device);
    QTextLayout merged(text, font, device);
    if (!missing.isEmpty()) {
        merged.setFormats(missing);
        layOutLine(merged);
    }
    const QTextLayout& drawn = missing.isEmpty() ? layout : merged;
    for (const QGlyphRun& run : drawn.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!raw.isValid())
            continue;
        Font& f = fontOf(raw);
        f.mapCharacters(drawn, text, run);
        const QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> places = run.positions();
        // The boxes of characters that no font holds stand for their
        // cluster's characters; a cluster's later boxes go in its first's
        // span. A blank that the layout boxed with them (its script's) goes in
        // the span beside it: a box's width of nothing would part the words.
        std::vector<Stand> stands;
        const auto blank = [](const QString& t) { return t.trimmed().isEmpty(); };
        std::optional<std::map<PdfFont::Place, QString>> texts;
        for (qsizetype k = 0; k < glyphs.size() && k < places.size(); ++k) {
            if (!f.missing(f.glyph(glyphs[k])))
                continue;
            if (!texts)
                texts = f.textsOf(drawn, text, run);
            // a text once: a mark's box may lie on its letter's
            QString t;
            if (const auto it = texts->find(PdfFont::placeOf(glyphs[k], places[k])); it != texts->end()) {
                t = it->second;
                texts->erase(it);
            }
            if (!stands.empty() && stands.back().first + stands.back().count == k
                && (blank(t) || blank(stands.back().text))) {
                stands.back().text += t;
                ++stands.back().count;
            } else {
                stands.push_back({k, 1, t});
            }
        }
        for (QPointF& p : places)
            p += topLeft;
        drawGlyphs(raw, glyphs, places, QString(), stands);
    }
}

void PdfFile::drawLine(const QPointF& from, const QPointF& to, const QColor& colour)
{
    if (!finite(from) || !finite(to))
        return;
    if (colour != stroke_) {
        appendNumber(content_, colour.redF());
        appendNumber(content_, colour.greenF());
        appendNumber(content_, colour.blueF());
        content_ += "RG\n";
        stroke_ = colour;
    }
    appendNumber(content_, from.x());
    appendNumber(content_, from.y());
    content_ += "m ";
    appendNumber(content_, to.x());
    appendNumber(content_, to.y());
    content_ += "l S\n";
}

void PdfFile::drawImage(const QRectF& target, const QImage& image)
{
    if (image.isNull() || !finite(target.topLeft()) || !finite(target.bottomRight()))
        return;
    // A picture drawn again (a label's code on every label) is written once.
    int id = images_.value(image.cacheKey());
    if (!id) {
        const bool alpha = image.hasAlphaChannel();
        const bool gray = !alpha && image.allGray();
        const QImage pixels = image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        const qsizetype rowBytes = qsizetype(pixels.width()) * (gray ? 1 : 3);
        QByteArray data;
        data.reserve(rowBytes * pixels.height());
        for (int y = 0; y < pixels.height(); ++y)
            data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
        const QByteArray size = " /Width " + QByteArray::number(pixels.width()) + " /Height "
            + QByteArray::number(pixels.height()) + " /BitsPerComponent 8";
        QByteArray mask;
        if (alpha) {
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            QByteArray a;
            a.reserve(qsizetype(argb.width()) * argb.height());
            for (int y = 0; y < argb.height(); ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = 0; x < argb.width(); ++x)
                    a += char(qAlpha(row[x]));
            }
            const int maskId = reserve();
            writeStream(maskId, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, a, true);
            mask = " /SMask " + ref(maskId);
        }
        id = reserve();
        writeStream(id,
                    QByteArray(" /Type /XObject /Subtype /Image /ColorSpace ")
                        + (gray ? "/DeviceGray" : "/DeviceRGB") + size + mask,
                    data, true);
        images_.insert(image.cacheKey(), id);
    }
    content_ += "q ";
    appendNumber(content_, target.width());
    content_ += "0 0 ";
    appendNumber(content_, -target.height());
    appendNumber(content_, target.x());
    appendNumber(content_, target.y() + target.height());
    content_ += "cm /Im" + QByteArray::number(id) + " Do Q\n";
}

void PdfFile::endPage()
{
    const int contents = reserve();
    // From the printable area's corner in device units, y down, to the
    // page's points, y up: the page in whole points and the corner on whole
    // dots, as Qt's printer has them.
    const QRect full = layout_.fullRectPoints();
    const QRect paint = layout_.paintRectPixels(resolution_);
    QByteArray prefix;
    appendNumber(prefix, scale_);
    prefix += "0 0 ";
    appendNumber(prefix, -scale_);
    appendNumber(prefix, paint.left() * scale_);
    appendNumber(prefix, full.height() - paint.top() * scale_);
    prefix += "cm\n0 w 0 g 0 G\n";
    writeStream(contents, QByteArray(), "q\n" + prefix + content_ + "Q\n", true);
    const int page = reserve();
    startObject(page);
    QByteArray box = "[0 0 ";
    appendNumber(box, full.width());
    appendNumber(box, full.height());
    box.back() = ']';
    write("<< /Type /Page /Parent " + ref(kPagesId) + " /MediaBox " + box + " /Resources " + ref(kResourcesId)
          + " /Contents " + ref(contents) + " >>\nendobj\n");
    pages_.push_back(page);
    content_.resize(0); // its room stays for the next page
    stroke_ = QColor();
    spacing_ = 0;
}

void PdfFile::newPage()
{
    endPage();
}

void PdfFile::writeFont(Font& f)
{
    // A tag of six capitals, the same for the same glyphs.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(f.name);
    QByteArray widths, unicode;
    int mapped = 0;
    QByteArray section;
    auto flush = [&] {
        if (mapped) {
            unicode += QByteArray::number(mapped) + " beginbfchar\n" + section + "endbfchar\n";
            section.clear();
            mapped = 0;
        }
    };
    for (size_t g = 0; g < f.used.size(); ++g) {
        if (!f.used[g])
            continue;
        const QByteArray n = QByteArray::number(qulonglong(g));
        hash.addData(n);
        widths += n + " [";
        appendNumber(widths, f.width(quint32(g)));
        widths += "] ";
        if (!f.chars[g].isEmpty()) {
            QByteArray entry = "<";
            appendHex4(entry, quint32(g));
            entry += "> <";
            for (const QChar c : PdfFont::wholeCharacters(f.chars[g]))
                appendHex4(entry, c.unicode());
            section += entry + ">\n";
            if (++mapped == 100)
                flush();
        }
    }
    flush();
    QByteArray tag;
    for (const char c : hash.result().left(6))
        tag += char('A' + quint8(c) % 26);
    // A subset's name has its tag; a whole font's is its own; a font
    // without outlines does not take the name of the font it stands under.
    using Program = Font::Program;
    const QByteArray base = f.program == Program::None ? tag + "+Testo"
        : f.program == Program::Cff || f.whole       ? f.name
                                                     : tag + '+' + f.name;

    // CFF outlines go in whole: a subset would have to follow the accented
    // letters that their programs build of others.
    const int file = reserve();
    if (f.program == Program::Cff) {
        writeStream(file, " /Subtype /CIDFontType0C", f.cff, true);
    } else {
        const QByteArray program = f.program == Program::None ? f.withoutOutlines()
            : f.whole                                        ? f.wholeFile()
                                                             : f.subset();
        writeStream(file, " /Length1 " + QByteArray::number(program.size()), program, true);
    }

    QByteArray bbox = "[", ascent, descent;
    if (f.head.size() >= 54 && f.hhea.size() >= 36) {
        const double unit = 1000.0 / f.unitsPerEm;
        for (int k = 0; k < 4; ++k)
            appendNumber(bbox, s16(f.head, 36 + 2 * k) * unit);
        appendNumber(ascent, s16(f.hhea, 4) * unit);
        appendNumber(descent, s16(f.hhea, 6) * unit);
    } else {
        const double unit = 1000.0 / std::max(1.0, PdfFont::sizeOf(f.raw));
        appendNumber(bbox, 0);
        appendNumber(bbox, -f.raw.descent() * unit);
        appendNumber(bbox, 1000);
        appendNumber(bbox, f.raw.ascent() * unit);
        appendNumber(ascent, f.raw.ascent() * unit);
        appendNumber(descent, -f.raw.descent() * unit);
    }
    bbox.back() = ']';
    const int descriptor = reserve();
    startObject(descriptor);
    write("<< /Type /FontDescriptor /FontName /" + base + " /Flags 4 /FontBBox " + bbox + " /ItalicAngle 0 /Ascent "
          + ascent + "/Descent " + descent + "/CapHeight " + ascent + "/StemV 80 "
          + (f.program == Program::Cff ? "/FontFile3 " : "/FontFile2 ") + ref(file) + " >>\nendobj\n");

    const int cid = reserve();
    startObject(cid);
    write("<< /Type /Font /Subtype " + QByteArray(f.program == Program::Cff ? "/CIDFontType0" : "/CIDFontType2")
          + " /BaseFont /" + base
          + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
          + ref(descriptor) + " /DW 0 /W [" + widths + "]"
          + (f.program == Program::Cff ? "" : " /CIDToGIDMap /Identity") + " >>\nendobj\n");

    const int toUnicode = reserve();
    writeStream(toUnicode, QByteArray(),
                "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                    + unicode
                    + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n",
                true);

    startObject(f.id);
    write("<< /Type /Font /Subtype /Type0 /BaseFont /" + base + " /Encoding /Identity-H /DescendantFonts ["
          + ref(cid) + "] /ToUnicode " + ref(toUnicode) + " >>\nendobj\n");
}

bool PdfFile::finish()
{
    if (!file_.isOpen())
        return false;
    endPage(); // the last page, drawn on or not, as a printer ends it
    QByteArray fontList, imageList;
    for (const auto& f : fonts_) {
        writeFont(*f);
        fontList += "/F" + QByteArray::number(f->id) + ' ' + ref(f->id) + ' ';
    }
    for (const int id : std::as_const(images_))
        imageList += "/Im" + QByteArray::number(id) + ' ' + ref(id) + ' ';
    startObject(kResourcesId);
    write("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " + fontList + ">> /XObject << " + imageList
          + ">> >>\nendobj\n");
    QByteArray kids;
    for (const int id : pages_)
        kids += ref(id) + ' ';
    startObject(kPagesId);
    write("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qulonglong(pages_.size()))
          + " >>\nendobj\n");
    startObject(kCatalogId);
    write("<< /Type /Catalog /Pages " + ref(kPagesId) + " >>\nendobj\n");
    const qint64 xref = file_.pos();
    QByteArray table = "xref\n0 " + QByteArray::number(qulonglong(offsets_.size())) + "\n0000000000 65535 f \n";
    for (size_t id = 1; id < offsets_.size(); ++id)
        table += QByteArray::number(offsets_[id]).rightJustified(10, '0') + " 00000 n \n";
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(qulonglong(offsets_.size())) + " /Root " + ref(kCatalogId)
          + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return file_.commit();
}

void PdfFile::abort()
{
    file_.discard();
}

} // namespace platform
