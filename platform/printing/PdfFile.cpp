#include "platform/printing/PdfFile.h"

#include <QCryptographicHash>
#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace platform {

namespace {

// ---- numbers and bytes as the file writes them ---------------------------------

// A number with at most three decimals (or `decimals`) and a blank after it.
void appendNumber(QByteArray& out, double v, int decimals = 3)
{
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

// The compressed form of a stream's data (zlib, as FlateDecode reads it).
QByteArray deflated(const QByteArray& data)
{
    // qCompress puts the length in four bytes before the zlib stream.
    return qCompress(data, 1).mid(4);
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

PdfFile::Embedding PdfFile::embeddingOf(quint16 fsType)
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

// ---- fonts ------------------------------------------------------------------------

// A font of the file: one face, at any size, embedded at the end with the
// glyphs drawn in it.
struct PdfFile::Font {
    // What of the font goes into the file: its outlines, or none (the page
    // draws its glyphs as shapes, their text beneath in a font without outlines).
    enum class Program { TrueType, Cff, None };
    int id = 0;             // the Type0 font object, also its resource name /F<id>
    QRawFont raw;
    QByteArray name;        // its PostScript name
    Program program = Program::None;
    bool whole = false;     // its licence forbids a subset
    QByteArray head, hhea, hmtx, maxp, loca, glyf, cff;
    int glyphCount = 0;     // 0: not known, the glyphs taken as they come
    int unitsPerEm = 1000;
    int metricCount = 0;
    std::vector<bool> used;
    std::vector<bool> mapped;   // what it stands for is known (or that it is nothing)
    std::vector<QString> chars; // what each glyph stands for
    std::vector<double> widths; // advance in thousandths of the size, by glyph; < 0 not yet measured

    void load(const QRawFont& font)
    {
        raw = font;
        head = font.fontTable("head");
        hhea = font.fontTable("hhea");
        hmtx = font.fontTable("hmtx");
        maxp = font.fontTable("maxp");
        loca = font.fontTable("loca");
        glyf = font.fontTable("glyf");
        cff = font.fontTable("CFF ");
        const Embedding allowed = embeddingOf(u16(font.fontTable("OS/2"), 8));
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
    quint32 glyph(quint32 g)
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

    double width(quint32 g)
    {
        double& w = widths[g];
        if (w < 0) {
            const QList<QPointF> advance =
                raw.advancesForGlyphIndexes(QList<quint32>{g}, QRawFont::UseDesignMetrics);
            w = raw.pixelSize() > 0 ? std::round(advance.value(0).x() * 1000000.0 / raw.pixelSize()) / 1000 : 0;
        }
        return w;
    }

    QString postScriptName() const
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
        return raw.familyName() + QLatin1Char('-') + raw.styleName();
    }

    qsizetype glyphStart(int g) const
    {
        if (s16(head, 50) == 0)
            return qsizetype(u16(loca, 2 * g)) * 2;
        return qsizetype(u32(loca, 4 * g));
    }

    QByteArray glyphData(int g) const
    {
        if (g < 0 || g >= glyphCount || glyf.isEmpty())
            return QByteArray();
        const qsizetype from = glyphStart(g), to = glyphStart(g + 1);
        if (from < 0 || to <= from || to > glyf.size())
            return QByteArray();
        return glyf.mid(from, to - from);
    }

    void use(quint32 g)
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
    static QByteArray withoutHints(QByteArray data)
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
    QByteArray subset() const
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
    QByteArray wholeFile() const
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
    QByteArray withoutOutlines() const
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
};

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
    content_ += "f\n";
}

void PdfFile::drawGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                         const QString& chars)
{
    if (glyphs.isEmpty() || !raw.isValid())
        return;
    Font& f = fontOf(raw);
    const double size = raw.pixelSize();
    // A font that cannot go in is drawn as shapes, its text beneath them
    // unseen, so that the file's text still holds it.
    const bool shapes = f.program == Font::Program::None;
    if (shapes)
        drawShapes(raw, glyphs, positions);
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
    content_ += shapes ? "Tf 3 Tr\n" : "Tf\n";
    double nextX = 0, y = 0;
    bool open = false;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const quint32 g = f.glyph(glyphs[i]);
        f.use(g);
        if (known && f.chars[g].isEmpty()) {
            f.chars[g] = chars.at(i);
            f.mapped[g] = true;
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
    }
    content_ += shapes ? "> Tj\n0 Tr ET\n" : "> Tj\nET\n";
}

void PdfFile::mapCharacters(Font& f, const QTextLayout& layout, const QString& text, const QGlyphRun& run)
{
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const auto unmapped = [&] {
        return std::any_of(glyphs.begin(), glyphs.end(), [&](quint32 g) { return !f.mapped[f.glyph(g)]; });
    };
    if (!unmapped())
        return; // the usual line: each of its glyphs known already
    // First each character's own glyph, from the font's map.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        const QList<quint32> g = raw.glyphIndexesForString(c);
        if (g.size() == 1 && g[0] > 0) {
            const quint32 k = f.glyph(g[0]);
            if (k && !f.mapped[k]) {
                f.chars[k] = c;
                f.mapped[k] = true;
            }
        }
        i += n - 1;
    }
    if (!unmapped())
        return;
    // The rest the shaping put in place of characters: a ligature for "ffi",
    // one glyph for a letter and its mark. The layout tells each
    // character's glyphs; a glyph stands for all the characters that it
    // draws, the first glyph of a character for that character.
    using Place = std::tuple<quint32, qint64, qint64>;
    const auto placeOf = [](quint32 g, const QPointF& p) {
        return Place{g, std::llround(p.x() * 64), std::llround(p.y() * 64)};
    };
    std::map<Place, QString> drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bool first = true;
        for (const QGlyphRun& part : layout.glyphRuns(int(i), int(n))) {
            if (part.rawFont() != raw)
                continue;
            const QList<quint32> partGlyphs = part.glyphIndexes();
            const QList<QPointF> partPlaces = part.positions();
            for (qsizetype k = 0; k < partGlyphs.size() && k < partPlaces.size(); ++k) {
                QString& stands = drawn[placeOf(partGlyphs[k], partPlaces[k])];
                if (first)
                    stands += text.mid(i, n);
                first = false;
            }
        }
        i += n - 1;
    }
    const QList<QPointF> places = run.positions();
    for (qsizetype k = 0; k < glyphs.size() && k < places.size(); ++k) {
        const quint32 g = f.glyph(glyphs[k]);
        if (f.mapped[g])
            continue;
        const auto it = drawn.find(placeOf(glyphs[k], places[k]));
        if (it != drawn.end())
            f.chars[g] = it->second;
        f.mapped[g] = true;
    }
}

void PdfFile::drawText(const QFont& font, const QPaintDevice* device, const QPointF& topLeft, const QString& text)
{
    QTextLayout layout(text, font, device);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!raw.isValid())
            continue;
        mapCharacters(fontOf(raw), layout, text, run);
        QList<QPointF> places = run.positions();
        for (QPointF& p : places)
            p += topLeft;
        drawGlyphs(raw, run.glyphIndexes(), places);
    }
}

void PdfFile::drawLine(const QPointF& from, const QPointF& to, const QColor& colour)
{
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
    if (image.isNull())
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
            for (const QChar c : f.chars[g])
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
        const double unit = 1000.0 / std::max(1.0, f.raw.pixelSize());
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
