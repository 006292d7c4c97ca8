/*
 * Reads and outputs a report already laid out in pages of items. Items can be found by control
 * name, a page can be drawn with a QPainter for the screen, and all pages can be sent to a printer
 * or a PDF file. render and draw walk the same items by different means. The painter clips text to
 * its box, while the printer places each line from its measured width, fills with a stretched
 * one-pixel image and draws borders as four lines. printWhole kills the document and rethrows on
 * any failure, and ends it only on success.
 */
#include "platform/printing/Printer.h"
#include "platform/printing/WriteFailure.h"
#include "platform/reports/Report.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/WholeFile.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace platform {

namespace {

constexpr double LineWidth = 15; // one screen pixel at 100%

// Packs a colour with red in the low byte, then green, then blue: pure red gives 255, pure blue
// 16711680 (255 << 16).
qint32 rgbNumber(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

} // namespace

std::vector<const ReportItem*> LaidOutReport::items(const QString& control) const
{
    // The pointers point into the pages' item vectors and stay valid only while pages is not
    // changed.
    std::vector<const ReportItem*> out;
    for (const auto& p : pages) {
        for (const auto& it : p.items) {
            if (it.control.compare(control, Qt::CaseInsensitive) == 0)
                out.push_back(&it);
        }
    }
    return out;
}

QStringList LaidOutReport::texts(const QString& control) const
{
    QStringList out;
    for (const ReportItem* it : items(control))
        out << it->text;
    return out;
}

int LaidOutReport::pageOf(const ReportItem* item) const
{
    // Finds the page by address range, so item must point into one of the pages' vectors, as
    // items() returns; any other pointer gives 0. Pages are numbered from 1 here.
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto& v = pages[p].items;
        if (!v.empty() && item >= &v.front() && item <= &v.back())
            return int(p) + 1;
    }
    return 0;
}

void LaidOutReport::render(QPainter& painter, int page) const
{
    // Here pages count from 0, unlike pageOf's numbers from 1; a page out of range draws nothing.
    if (page < 0 || page >= int(pages.size()))
        return;
    for (const ReportItem& it : pages[size_t(page)].items) {
        switch (it.kind) {
        case ReportItem::Kind::Text: {
            // save and restore keep this item's clip, font and pen from reaching the items after
            // it.
            painter.save();
            painter.setClipRect(it.rect);
            painter.setFont(reportFont(it.font));
            painter.setPen(it.colour);
            for (qsizetype i = 0; i < it.lines.size(); ++i) {
                const QRectF line(it.rect.left(), it.rect.top() + i * it.lineHeight, it.rect.width(), it.lineHeight);
                painter.drawText(line, int(it.alignment | Qt::AlignTop | Qt::TextSingleLine), it.lines[i]);
            }
            painter.restore();
            break;
        }
        case ReportItem::Kind::Shape:
            if (it.fill.isValid())
                painter.fillRect(it.rect, it.fill);
            if (it.border) {
                painter.setPen(QPen(it.colour, LineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(it.rect);
            }
            break;
        case ReportItem::Kind::Line:
            painter.setPen(QPen(it.colour, LineWidth));
            painter.drawLine(it.line);
            break;
        case ReportItem::Kind::Picture:
            if (!it.picture.isNull())
                painter.drawImage(it.rect, it.picture);
            break;
        }
    }
}

void LaidOutReport::writePdf(const QString& file) const
{
    printWhole(*Printer::forPdfFile(file));
}

void LaidOutReport::print() const
{
    printWhole(printer());
}

void LaidOutReport::printWhole(Printer& out) const
{
    try {
        draw(out);
    } catch (const std::exception&) {
        out.KillDoc(); // nothing of it stays for the next document
        throw;
    }
    // Reached only when every page was drawn without throwing.
    out.EndDoc();
}

void LaidOutReport::draw(Printer& out) const
{
    // Placed in twips from the paper's corner: the printer's own margins would shift every element.
    out.setPaper(paperWidth, paperHeight);
    for (size_t p = 0; p < pages.size(); ++p) {
        // Each page after the first starts a new sheet; the first page uses the document's own.
        if (p > 0)
            out.NewPage();
        for (const ReportItem& it : pages[p].items) {
            switch (it.kind) {
            case ReportItem::Kind::Text:
                // The printer's font is set for each text item, so that TextWidth below measures
                // with that item's font.
                out.setFontName(it.font.name);
                out.setFontSize(it.font.size);
                out.setFontBold(it.font.bold);
                for (qsizetype i = 0; i < it.lines.size(); ++i) {
                    double x = it.rect.left();
                    const double w = out.TextWidth(it.lines[i]);
                    // Alignment comes from the measured width: in a box from 500 to 3000, a
                    // 1000-wide line starts at 2000 when right-aligned and at 1250 when centred.
                    if (it.alignment & Qt::AlignRight)
                        x = it.rect.right() - w;
                    else if (it.alignment & Qt::AlignHCenter)
                        x = it.rect.left() + (it.rect.width() - w) / 2;
                    out.setCurrentX(x);
                    out.setCurrentY(it.rect.top() + i * it.lineHeight);
                    out.Print(it.lines[i], false);
                }
                break;
            case ReportItem::Kind::Shape:
                if (it.fill.isValid()) {
                    // The fill colour goes to the printer as a one-pixel image stretched over the
                    // rectangle.
                    QImage fill(1, 1, QImage::Format_RGB32);
                    fill.fill(it.fill);
                    out.PaintPicture(fill, it.rect.left(), it.rect.top(), it.rect.width(), it.rect.height());
                }
                if (it.border) {
                    const QRectF r = it.rect;
                    const qint32 c = rgbNumber(it.colour);
                    // The border is four lines along the rectangle's edges, going clockwise from
                    // the top-left corner.
                    out.Line(r.left(), r.top(), r.right(), r.top(), c);
                    out.Line(r.right(), r.top(), r.right(), r.bottom(), c);
                    out.Line(r.right(), r.bottom(), r.left(), r.bottom(), c);
                    out.Line(r.left(), r.bottom(), r.left(), r.top(), c);
                }
                break;
            case ReportItem::Kind::Line:
                out.Line(it.line.x1(), it.line.y1(), it.line.x2(), it.line.y2(), rgbNumber(it.colour));
                break;
            case ReportItem::Kind::Picture:
                if (!it.picture.isNull())
                    out.PaintPicture(it.picture, it.rect.left(), it.rect.top(), it.rect.width(), it.rect.height());
                break;
            }
        }
    }
}

} // namespace platform
