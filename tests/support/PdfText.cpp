/*
 * Reads printed PDF files back in two ways. One is poppler's tools, run through one helper that
 * turns any failure into empty output. The other is a small parser: it inflates each object's
 * stream, maps each font's glyphs to characters from its ToUnicode stream, and decodes the hex
 * strings shown with Tj. pdftotext's word boxes feed the character-grid layout, which sorts words
 * into lines and columns.
 */
#include "support/PdfText.h"

#include "platform/printing/Printer.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <map>

namespace test {

namespace {

// Gives an empty string on a failed start, on a run longer than one minute, or on a non-zero exit;
// standard error is never read.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

bool hasPdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

// Page tags and word tags match in document order, so each word takes the number and size of the
// last page tag before it.
std::vector<PdfWord> pdfWords(const QString& file)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> out;
    int page = 0;
    double width = 0, height = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
            continue;
        }
        PdfWord w;
        // pdftotext writes words escaped as HTML; parsing a fragment turns entities such as &amp;
        // back into characters.
        w.text = QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText();
        w.page = page;
        w.left = m.captured(3).toDouble();
        w.top = m.captured(4).toDouble();
        w.right = m.captured(5).toDouble();
        w.bottom = m.captured(6).toDouble();
        w.pageWidth = width;
        w.pageHeight = height;
        out.push_back(w);
    }
    return out;
}

QString pdfPlainText(const QString& file)
{
    return run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
}

QStringList pdfCharacterLines(const std::vector<PdfWord>& words, double origin)
{
    // Lines by page and top, words left to right.
    std::map<std::pair<int, long>, std::vector<PdfWord>> lines;
    // Tops are keyed in half points, rounded: 100.2 gives 200 and 100.3 gives 201, so those two
    // words form separate lines. The map orders lines by page, then by top.
    for (const PdfWord& w : words)
        lines[{w.page, std::lround(w.top * 2)}].push_back(w);
    QStringList out;
    for (auto& [at, line] : lines) {
        std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        std::vector<double> steps;
        for (const PdfWord& w : line)
            steps.push_back((w.right - w.left) / std::max<qsizetype>(1, w.text.size()));
        // Takes the median step, the upper of the two middle values for an even count; a line
        // always holds at least one word, so steps is never empty.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const double step = steps[steps.size() / 2];
        QString text;
        for (const PdfWord& w : line) {
            // Origin 50, left 86 and step 6 give column 6; a word that would start inside the text
            // so far is appended right after it, with no blank.
            const int from = std::max(int(text.size()), int(std::lround((w.left - origin) / step)));
            text = text.leftJustified(from, QLatin1Char(' ')) + w.text;
        }
        out << text;
    }
    return out;
}

QStringList pdfCharacterLines(const std::vector<PdfWord>& words)
{
    // The leftmost edge over all pages, so every line shares one column zero; no words gives 0 and
    // no lines.
    double origin = words.empty() ? 0 : words[0].left;
    for (const PdfWord& w : words)
        origin = std::min(origin, w.left);
    return pdfCharacterLines(words, origin);
}

QStringList pdfFonts(const QString& file)
{
    QStringList out;
    const QStringList rows = run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < rows.size(); ++i) { // past the heading and its rule
        // Without a plus sign, indexOf gives -1 and mid(0) keeps the whole name; blank rows, such
        // as the trailing one, are dropped.
        QString name = rows[i].section(QLatin1Char(' '), 0, 0);
        name = name.mid(name.indexOf(QLatin1Char('+')) + 1); // the subset's tag goes
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QString printToPdf(const QString& folder, const std::function<void()>& print)
{
    // Counted over the whole process, so each call names a new file: stampato-1.pdf, then
    // stampato-2.pdf.
    static int made = 0;
    const QString file = QDir(folder).filePath(QStringLiteral("stampato-%1.pdf").arg(++made));
    // Each change made before print is undone after it, in reverse order.
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    platform::setPrintFileNoticeHook([](const QString&) {});
    platform::printer().setRecording(false);
    print();
    platform::printer().setRecording(true);
    platform::setPrintFileNoticeHook(nullptr);
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString());
    return file;
}

// The text that a PDF written by Qt shows: the glyphs of its content streams
// through the ToUnicode maps of their fonts.
QString pdfText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Latin-1 maps bytes to characters one to one, so the toLatin1 below gives the stream's bytes
    // back unchanged.
    const QString pdf = QString::fromLatin1(file.readAll());
    QHash<int, QString> dicts, streams;
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto it = object.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        const int id = m.captured(1).toInt();
        const QString body = m.captured(2);
        // The first occurrence of the keyword splits the dictionary from the data; an object
        // without it is kept as a dictionary only.
        const int at = body.indexOf(QStringLiteral("stream"));
        if (at < 0) {
            dicts.insert(id, body);
            continue;
        }
        dicts.insert(id, body.left(at));
        // Skips the keyword's six letters and its end of line, CRLF or LF.
        int start = at + 6;
        if (body.mid(start, 2) == QStringLiteral("\r\n"))
            start += 2;
        else if (body.mid(start, 1) == QStringLiteral("\n"))
            ++start;
        QByteArray data = body.mid(start, body.lastIndexOf(QStringLiteral("endstream")) - start).toLatin1();
        // qUncompress reads a four-byte big-endian size ahead of the zlib data, so an estimate is
        // put in front. For example, 1000 compressed bytes give 64 × 1000 + 65536 = 129536.
        if (body.left(at).contains(QStringLiteral("/FlateDecode"))) {
            QByteArray sized(4, '\0');
            const quint32 room = quint32(data.size()) * 64 + 65536;
            for (int i = 0; i < 4; ++i)
                sized[i] = char((room >> (24 - 8 * i)) & 0xff);
            data = qUncompress(sized + data);
        }
        streams.insert(id, QString::fromLatin1(data));
    }
    // Each font's glyphs and the characters they stand for.
    QHash<int, QHash<uint, QString>> fonts;
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    // Four hex digits make one UTF-16 unit: 00410042 gives AB. Digits left over short of four are
    // dropped.
    auto chars = [](const QString& code) {
        QString s;
        for (int i = 0; i + 4 <= code.size(); i += 4)
            s += QChar(code.mid(i, 4).toUShort(nullptr, 16));
        return s;
    };
    // Fonts are keyed by their dictionary's object number, which the Tf lookup below takes from
    // the number in /F<n>.
    for (auto d = dicts.cbegin(); d != dicts.cend(); ++d) {
        const auto m = toUnicode.match(d.value());
        if (!m.hasMatch())
            continue;
        QHash<uint, QString>& map = fonts[d.key()];
        for (auto sections = section.globalMatch(streams.value(m.captured(1).toInt())); sections.hasNext();) {
            const auto sec = sections.next();
            if (sec.captured(1) == QStringLiteral("bfchar")) {
                for (auto it = single.globalMatch(sec.captured(2)); it.hasNext();) {
                    const auto p = it.next();
                    map.insert(p.captured(1).toUInt(nullptr, 16), chars(p.captured(2)));
                }
                continue;
            }
            for (auto it = range.globalMatch(sec.captured(2)); it.hasNext();) {
                const auto p = it.next();
                const uint from = p.captured(1).toUInt(nullptr, 16);
                const uint to = p.captured(2).toUInt(nullptr, 16);
                // A start destination counts up: <0003> <0005> <0041> maps 3, 4 and 5 to A, B and
                // C.
                if (!p.captured(3).isEmpty()) {
                    const uint first = p.captured(3).toUInt(nullptr, 16);
                    for (uint g = from; g <= to; ++g)
                        map.insert(g, QString(QChar(first + (g - from))));
                    continue;
                }
                // Gives one destination per code, stopping at the range's end or the array's end,
                // whichever comes first.
                uint g = from;
                for (auto each = hex.globalMatch(p.captured(4)); each.hasNext() && g <= to; ++g)
                    map.insert(g, chars(each.next().captured(1)));
            }
        }
    }
    QString text;
    // Matches only font selections by /F<n> and hex strings shown with Tj, in every stream.
    static const QRegularExpression shown(QStringLiteral("/F(\\d+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj"));
    for (const QString& content : std::as_const(streams)) {
        // Glyphs before the first Tf look up font -1, which has no map, so they add nothing.
        int font = -1;
        for (auto it = shown.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                font = m.captured(1).toInt();
                text += QLatin1Char('\n');
                continue;
            }
            const QString glyphs = m.captured(2);
            // Each glyph takes two bytes; a glyph missing from its font adds nothing.
            for (int i = 0; i + 4 <= glyphs.size(); i += 4)
                text += fonts.value(font).value(glyphs.mid(i, 4).toUInt(nullptr, 16));
        }
    }
    // The blank's glyph is also the tab's, and Qt maps it to the tab.
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace test
