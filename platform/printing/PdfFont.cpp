#include "platform/printing/PdfFont.h"

#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace platform {

namespace fontbytes {


quint16 u16(const QByteArray& t, qsizetype at)
{
    if (at < 0 || at + 2 > t.size())
        return 0;
    return quint16((quint8(t[at]) << 8) | quint8(t[at + 1]));
}

qint16 s16(const QByteArray& t, qsizetype at)
{
    return qint16(u16(t, at));
}

} // namespace fontbytes

namespace {

using fontbytes::s16;
using fontbytes::u16;

quint32 u32(const QByteArray& t, qsizetype at)
{
    return (quint32(u16(t, at)) << 16) | u16(t, at + 2);
}

void put16(QByteArray& out, quint16 v)
{
    out += char(v >> 8);
    out += char(v & 0xff);
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

quint32 tableChecksum(const QByteArray& t)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? quint8(t[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// A PDF name from a font's own name: letters, digits and a few signs.
QByteArray pdfName(const QString& name)
{
    QByteArray out;
    for (const QChar c : name)
        if (c.unicode() > 32 && c.unicode() < 127 && !QByteArrayLiteral("()<>[]{}/%#").contains(char(c.unicode())))
            out += char(c.unicode());
    return out.isEmpty() ? QByteArrayLiteral("Font") : out;
}

// A font file of these tables, in the order of their tags.
QByteArray sfnt(const std::map<QByteArray, QByteArray>& tables)
{
    QByteArray out;
    const quint16 n = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    put32(out, 0x00010000);
    put16(out, n);
    put16(out, quint16(power * 16));
    put16(out, log);
    put16(out, quint16(n * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * n);
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, tableChecksum(data));
        put32(out, offset);
        put32(out, quint32(data.size()));
        offset += quint32((data.size() + 3) & ~qsizetype(3));
    }
    for (const auto& [tag, data] : tables) {
        out += data;
        while (out.size() % 4)
            out += '\0';
    }
    return out;
}

// Whether a CFF font program is keyed by CIDs (its Top DICT has ROS): its
// glyphs are then found through its charset, not by their numbers.
bool cidKeyed(const QByteArray& cff)
{
    if (cff.size() < 4)
        return true;
    // An INDEX (a count, the size of its offsets, the offsets): where its
    // first entry lies and ends, and where the INDEX ends.
    auto index = [&](qsizetype at, qsizetype& first, qsizetype& end) {
        const int count = u16(cff, at);
        if (count == 0) {
            first = end = at + 2;
            return at + 2;
        }
        const int offSize = at + 2 < cff.size() ? quint8(cff[at + 2]) : 0;
        if (offSize < 1 || offSize > 4)
            return qsizetype(-1);
        auto offset = [&](int i) {
            qsizetype v = 0;
            for (int k = 0; k < offSize; ++k) {
                const qsizetype b = at + 3 + qsizetype(i) * offSize + k;
                v = (v << 8) | (b < cff.size() ? quint8(cff[b]) : 0);
            }
            return v;
        };
        const qsizetype data = at + 3 + qsizetype(count + 1) * offSize - 1;
        first = data + offset(0);
        end = data + offset(1);
        return data + offset(count);
    };
    qsizetype first = 0, end = 0;
    const qsizetype topDicts = index(quint8(cff[2]), first, end); // past the names
    if (topDicts < 0 || index(topDicts, first, end) < 0 || first < 0 || first > end || end > cff.size())
        return true;
    for (qsizetype at = first; at < end;) {
        const int b = quint8(cff[at]);
        if (b == 12) {
            if (at + 1 < end && quint8(cff[at + 1]) == 30)
                return true;
            at += 2;
        } else if (b == 28)
            at += 3;
        else if (b == 29)
            at += 5;
        else if (b == 30) { // a real, nibble by nibble up to an end nibble
            ++at;
            while (at < end && (quint8(cff[at]) & 0x0f) != 0x0f && (quint8(cff[at]) >> 4) != 0x0f)
                ++at;
            ++at;
        } else if (b >= 247 && b <= 254)
            at += 2;
        else
            ++at;
    }
    return false;
}

} // namespace

PdfFont::Embedding PdfFont::embeddingOf(quint16 fsType)
{
    // Bitmaps only: no outlines may go.
    if (fsType & 0x0200)
        return Embedding::None;
    // Of the bits 1 to 3 the least restrictive counts: restricted alone
    // forbids embedding; beside preview-and-print or editable it does not.
    if ((fsType & 0x000E) == 0x0002)
        return Embedding::None;
    return (fsType & 0x0100) ? Embedding::Whole : Embedding::Subset;
}

bool PdfFont::isBoxes(const QRawFont& font)
{
    // Every font of a face is made for a size; the boxes are made for none.
    return font.isValid() && font.pixelSize() < 0;
}

double PdfFont::sizeOf(const QRawFont& font)
{
    return isBoxes(font) ? font.maxCharWidth() : font.pixelSize();
}

void PdfFont::load(const QRawFont& font)
{
    raw = font;
    boxes = isBoxes(font);
    head = font.fontTable("head");
    hhea = font.fontTable("hhea");
    hmtx = font.fontTable("hmtx");
    maxp = font.fontTable("maxp");
    loca = font.fontTable("loca");
    glyf = font.fontTable("glyf");
    cff = font.fontTable("CFF ");
    const QByteArray os2 = font.fontTable("OS/2");
    const Embedding allowed = embeddingOf(u16(os2, 8));
    // Its weight class, else (Type 1 outlines) its style's name.
    if (os2.size() >= 6) {
        boldFace = u16(os2, 4) >= 600;
    } else {
        static const QRegularExpression bold(QStringLiteral("bold|black|heavy|demi"),
                                             QRegularExpression::CaseInsensitiveOption);
        boldFace = bold.match(font.styleName()).hasMatch();
    }
    const bool metrics = head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6;
    if (metrics) {
        glyphCount = u16(maxp, 4);
        unitsPerEm = std::max<int>(16, u16(head, 18));
        metricCount = std::min<int>(u16(hhea, 34), int(hmtx.size() / 4));
    }
    if (allowed != Embedding::None && metrics && glyphCount > 0 && metricCount > 0) {
        if (!loca.isEmpty() && !glyf.isEmpty())
            program = Program::TrueType;
        else if (!cff.isEmpty() && !cidKeyed(cff))
            program = Program::Cff;
    }
    whole = allowed == Embedding::Whole;
    name = pdfName(postScriptName());
    const size_t n = size_t(std::max(glyphCount, 1));
    used.assign(n, false);
    mapped.assign(n, false);
    chars.assign(n, QString());
    widths.assign(n, -1);
    for (int g = 0; g < glyphCount && metricCount > 0; ++g) {
        const int m = std::min(g, metricCount - 1);
        widths[size_t(g)] = std::round(u16(hmtx, 4 * m) * 1000000.0 / unitsPerEm) / 1000;
    }
}

// The number the file gives a glyph: one past the font's glyphs is its
// first; a font whose count is not known takes each as it comes.
quint32 PdfFont::glyph(quint32 g)
{
    if (g < used.size())
        return g;
    if (glyphCount > 0 || g > 0xffff)
        return 0;
    used.resize(g + 1, false);
    mapped.resize(g + 1, false);
    chars.resize(g + 1);
    widths.resize(g + 1, -1);
    return g;
}

double PdfFont::width(quint32 g)
{
    double& w = widths[g];
    if (w < 0) {
        const QList<QPointF> advance =
            raw.advancesForGlyphIndexes(QList<quint32>{g}, QRawFont::UseDesignMetrics);
        const double size = sizeOf(raw);
        w = size > 0 ? std::round(advance.value(0).x() * 1000000.0 / size) / 1000 : 0;
    }
    return w;
}

QString PdfFont::postScriptName() const
{
    const QByteArray t = raw.fontTable("name");
    const int count = u16(t, 2);
    const int strings = u16(t, 4);
    QString mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 6 + 12 * i;
        if (u16(t, rec + 6) != 6)
            continue;
        const int platform = u16(t, rec), length = u16(t, rec + 8), offset = u16(t, rec + 10);
        const QByteArray bytes = t.mid(strings + offset, length);
        if (platform == 3) {
            QString s;
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                s += QChar(u16(bytes, k));
            return s;
        }
        if (platform == 1)
            mac = QString::fromLatin1(bytes);
    }
    if (!mac.isEmpty())
        return mac;
    if (isBoxes(raw))
        return QString();
    return raw.familyName() + QLatin1Char('-') + raw.styleName();
}

qsizetype PdfFont::glyphStart(int g) const
{
    if (s16(head, 50) == 0)
        return qsizetype(u16(loca, 2 * g)) * 2;
    return qsizetype(u32(loca, 4 * g));
}

QByteArray PdfFont::glyphData(int g) const
{
    if (g < 0 || g >= glyphCount || glyf.isEmpty())
        return QByteArray();
    const qsizetype from = glyphStart(g), to = glyphStart(g + 1);
    if (from < 0 || to <= from || to > glyf.size())
        return QByteArray();
    return glyf.mid(from, to - from);
}

void PdfFont::use(quint32 g)
{
    if (g >= used.size() || used[g])
        return;
    used[g] = true;
    // A composite glyph draws others: they go in with it.
    const QByteArray data = glyphData(int(g));
    if (data.size() < 10 || s16(data, 0) >= 0)
        return;
    qsizetype at = 10;
    for (int guard = 0; guard < 64 && at + 4 <= data.size(); ++guard) {
        const quint16 flags = u16(data, at);
        use(u16(data, at + 2));
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            at += 2;
        else if (flags & 0x0040)
            at += 4;
        else if (flags & 0x0080)
            at += 8;
        if (!(flags & 0x0020))
            break;
    }
}

// A glyph's outline without its hinting program: a printout is drawn
// at the reader's scale, and the outlines alone draw it as Qt's own
// printer did.
QByteArray PdfFont::withoutHints(QByteArray data)
{
    if (data.size() < 10)
        return data;
    const int contours = s16(data, 0);
    if (contours >= 0) {
        const qsizetype at = 10 + 2 * qsizetype(contours);
        const quint16 length = u16(data, at);
        if (at + 2 + length <= data.size()) {
            data.remove(at + 2, length);
            data[at] = data[at + 1] = 0;
        }
        return data;
    }
    qsizetype at = 10;
    for (int guard = 0; guard < 64 && at + 4 <= data.size(); ++guard) {
        const quint16 flags = u16(data, at);
        if (!(flags & 0x0020)) {
            if (flags & 0x0100) { // the program after the last part goes
                data[at] = char((flags & ~0x0100) >> 8);
                data[at + 1] = char(flags & 0xff);
                qsizetype end = at + 4 + ((flags & 0x0001) ? 4 : 2);
                end += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
                data.truncate(std::min(end, data.size()));
            }
            break;
        }
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        at += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
    }
    return data;
}

// The font file with only the glyphs used; the others are left empty
// so that every glyph keeps its number.
QByteArray PdfFont::subset() const
{
    QByteArray newGlyf, newLoca;
    for (int g = 0; g < glyphCount; ++g) {
        put32(newLoca, quint32(newGlyf.size()));
        if (used[size_t(g)]) {
            newGlyf += withoutHints(glyphData(g));
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
    }
    put32(newLoca, quint32(newGlyf.size()));
    QByteArray newHead = head;
    std::memset(newHead.data() + 8, 0, 4); // checksum adjustment
    newHead[50] = 0;
    newHead[51] = 1; // long offsets
    return sfnt({{"glyf", newGlyf}, {"head", newHead}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", newLoca},
                 {"maxp", maxp}});
}

// The font file as it is, every glyph with its hinting and the tables
// that draw them: its licence forbids a subset.
QByteArray PdfFont::wholeFile() const
{
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head", "hhea", "hmtx", "loca",
                            "maxp", "name", "post", "prep"}) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables[tag] = data;
    }
    QByteArray& fileHead = tables["head"];
    if (fileHead.size() >= 12)
        std::memset(fileHead.data() + 8, 0, 4); // checksum adjustment
    return sfnt(tables);
}

// A font file of as many glyphs as the file draws, none with an outline:
// the text beneath the shapes of a font that cannot go in.
QByteArray PdfFont::withoutOutlines() const
{
    const quint16 n = quint16(std::min<size_t>(used.size(), 0xffff));
    QByteArray newHead(54, '\0');
    newHead.replace(0, 4, QByteArray::fromHex("00010000"));
    newHead.replace(12, 4, QByteArray::fromHex("5F0F3CF5"));
    newHead.replace(18, 2, QByteArray::fromHex("03E8")); // 1000 units to the em
    newHead.replace(40, 4, QByteArray::fromHex("03E803E8"));
    newHead[49] = 2;
    newHead[51] = 1; // long offsets
    QByteArray newHhea(36, '\0');
    newHhea.replace(0, 4, QByteArray::fromHex("00010000"));
    newHhea[19] = 1;
    newHhea[35] = 1; // one advance for every glyph
    QByteArray newMaxp(32, '\0');
    newMaxp.replace(0, 4, QByteArray::fromHex("00010000"));
    newMaxp[4] = char(n >> 8);
    newMaxp[5] = char(n & 0xff);
    newMaxp[15] = 1; // zones
    QByteArray newHmtx = QByteArray::fromHex("03E80000") + QByteArray(2 * (qsizetype(n) - 1), '\0');
    return sfnt({{"glyf", QByteArray()}, {"head", newHead}, {"hhea", newHhea}, {"hmtx", newHmtx},
                 {"loca", QByteArray(4 * (qsizetype(n) + 1), '\0')}, {"maxp", newMaxp}});
}

QString PdfFont::characterAt(const QString& text, qsizetype at, qsizetype* length)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *length = 2;
        return text.mid(at, 2);
    }
    *length = 1;
    return c.isSurrogate() ? QString(QChar::ReplacementCharacter) : QString(c);
}

QString PdfFont::wholeCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype n = 1;
    for (qsizetype i = 0; i < text.size(); i += n)
        out += characterAt(text, i, &n);
    return out;
}

PdfFont::Place PdfFont::placeOf(quint32 g, const QPointF& p)
{
    return Place{g, std::llround(p.x() * 64), std::llround(p.y() * 64)};
}

void PdfFont::mapCharacters(const QTextLayout& layout, const QString& text, const QGlyphRun& run)
{
    if (boxes)
        return; // one glyph for every character: none stands for a character of its own
    const QRawFont runFont = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const auto unmapped = [&] {
        return std::any_of(glyphs.begin(), glyphs.end(), [&](quint32 g) {
            const quint32 k = glyph(g);
            return !mapped[k] && !missing(k);
        });
    };
    if (!unmapped())
        return; // the usual line: each of its glyphs known already
    // First each character's own glyph, of the text as written and as
    // composed (a letter and its mark drawn as the accented letter's glyph).
    qsizetype n = 1;
    for (const QString& form : {text, text.normalized(QString::NormalizationForm_C)}) {
        for (qsizetype i = 0; i < form.size(); i += n) {
            const QString c = characterAt(form, i, &n);
            const QList<quint32> own = runFont.glyphIndexesForString(c);
            const quint32 k = own.size() == 1 ? glyph(own[0]) : 0;
            if (!missing(k) && !mapped[k]) {
                chars[k] = c;
                mapped[k] = true;
            }
        }
    }
    if (!unmapped())
        return;
    // The rest the shaping put in place of characters: a ligature for "ffi",
    // a form of a letter beside its marks.
    const std::map<Place, QString> drawn = textsOf(layout, text, run);
    const QList<QPointF> places = run.positions();
    for (qsizetype k = 0; k < glyphs.size() && k < places.size(); ++k) {
        const quint32 g = glyph(glyphs[k]);
        if (mapped[g] || missing(g))
            continue;
        const auto it = drawn.find(placeOf(glyphs[k], places[k]));
        if (it != drawn.end())
            chars[g] = it->second;
        mapped[g] = true;
    }
}

std::map<PdfFont::Place, QString> PdfFont::textsOf(const QTextLayout& layout, const QString& text,
                                                   const QGlyphRun& run) const
{
    const QRawFont runFont = run.rawFont();
    // A character's own glyph, from the font's map; 0 for none. The boxes
    // have none of their own: each character of theirs is a box.
    const auto ownGlyph = [&](const QString& c) -> quint32 {
        if (boxes)
            return 0;
        const QList<quint32> g = runFont.glyphIndexesForString(c);
        return g.size() == 1 ? g[0] : 0;
    };
    // The layout tells each character's glyphs; characters sharing a glyph
    // are one cluster. A cluster of one glyph stands for all its characters;
    // of several, each character whose own glyph is among them is that
    // glyph's, and the others go to the first glyph that is no character's
    // own, so that no glyph takes another's.
    struct Cluster {
        std::vector<Place> glyphs;
        QStringList chars;
    };
    std::vector<Cluster> clusters;
    qsizetype n = 1;
    for (qsizetype i = 0; i < text.size(); i += n) {
        const QString c = characterAt(text, i, &n);
        std::vector<Place> places;
        for (const QGlyphRun& part : layout.glyphRuns(int(i), int(n))) {
            if (part.rawFont() != runFont)
                continue;
            const QList<quint32> partGlyphs = part.glyphIndexes();
            const QList<QPointF> partPlaces = part.positions();
            for (qsizetype k = 0; k < partGlyphs.size() && k < partPlaces.size(); ++k)
                places.push_back(placeOf(partGlyphs[k], partPlaces[k]));
        }
        if (places.empty())
            continue;
        const auto shared = [&](const Place& p) {
            return std::find(clusters.back().glyphs.begin(), clusters.back().glyphs.end(), p)
                != clusters.back().glyphs.end();
        };
        if (clusters.empty() || !std::any_of(places.begin(), places.end(), shared))
            clusters.emplace_back();
        for (const Place& p : places)
            if (!shared(p))
                clusters.back().glyphs.push_back(p);
        clusters.back().chars << c;
    }
    std::map<Place, QString> drawn;
    for (const Cluster& cluster : clusters) {
        if (cluster.glyphs.size() == 1) {
            drawn[cluster.glyphs.front()] = cluster.chars.join(QString());
            continue;
        }
        std::vector<quint32> owned;
        QString rest;
        for (const QString& c : cluster.chars) {
            const quint32 own = ownGlyph(c);
            const bool drawsIt = own && std::any_of(cluster.glyphs.begin(), cluster.glyphs.end(),
                                                    [&](const Place& p) { return std::get<0>(p) == own; });
            if (drawsIt)
                owned.push_back(own);
            else
                rest += c;
        }
        for (const Place& p : cluster.glyphs) {
            if (std::find(owned.begin(), owned.end(), std::get<0>(p)) == owned.end()) {
                drawn[p] = rest;
                rest.clear();
            }
        }
    }
    return drawn;
}

} // namespace platform
