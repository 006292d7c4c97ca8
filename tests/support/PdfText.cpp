#include "support/PdfText.h"

#include "platform/printing/Printer.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <map>

namespace test {

namespace {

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

QStringList pdfCharacterLines(const std::vector<PdfWord>& words, double origin)
{
    // Lines by page and top, words left to right.
    std::map<std::pair<int, long>, std::vector<PdfWord>> lines;
    for (const PdfWord& w : words)
        lines[{w.page, std::lround(w.top * 2)}].push_back(w);
    QStringList out;
    for (auto& [at, line] : lines) {
        std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        std::vector<double> steps;
        for (const PdfWord& w : line)
            steps.push_back((w.right - w.left) / std::max<qsizetype>(1, w.text.size()));
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const double step = steps[steps.size() / 2];
        QString text;
        for (const PdfWord& w : line) {
            const int from = std::max(int(text.size()), int(std::lround((w.left - origin) / step)));
            text = text.leftJustified(from, QLatin1Char(' ')) + w.text;
        }
        out << text;
    }
    return out;
}

QStringList pdfCharacterLines(const std::vector<PdfWord>& words)
{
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
        QString name = rows[i].section(QLatin1Char(' '), 0, 0);
        name = name.mid(name.indexOf(QLatin1Char('+')) + 1); // the subset's tag goes
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QString printToPdf(const QString& folder, const std::function<void()>& print)
{
    static int made = 0;
    const QString file = QDir(folder).filePath(QStringLiteral("stampato-%1.pdf").arg(++made));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    platform::setPrintFileNoticeHook([](const QString&) {});
    platform::printer().setRecording(false);
    print();
    platform::printer().setRecording(true);
    platform::setPrintFileNoticeHook(nullptr);
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString());
    return file;
}

} // namespace test
