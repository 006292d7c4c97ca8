/*
 * Lays a label sheet out in centimetres, then either draws its first page to scale into the
 * "Anteprima" window or prints every page on the system printer. `layOutLabels` decides how many
 * labels fit across and down, and on which page and where each label lies. `barcodeBox` places one
 * barcode picture inside each label. `PelPreview` and `PrintLabels` both start from the same
 * layout and from the picture that `Axbarcode1` renders for the sheet's code. The preview maps
 * centimetres to pixels of `Picture1`, and the printout maps them to twips on the printer page.
 */
#include "base/company-print/FInv.h"

#include "base/company-print/Chrome.h"
#include "base/parties/PickerChrome.h"
#include "platform/forms/Display.h"
#include "platform/printing/Printer.h"
#include "platform/printing/WriteFailure.h"
#include "platform/runtime/Steps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace VaroltoBase {

namespace {

// 1440 twips to the inch and 2.54 cm to the inch give about 566.9 twips per centimetre.
constexpr double TwipsPerCm = 1440 / 2.54;
// A sheet's figures add up to its paper to a tenth of a millimetre.
constexpr double Slack = 0.01;

// How many labels of a size, a gap apart, fit into a length.
int fitting(double room, double size, double gap)
{
    // A zero or negative size, or a negative gap large enough to cancel it, fits no labels instead
    // of dividing by zero or by a negative number.
    if (size <= 0 || size + gap <= 0)
        return 0;
    // Each label but the last takes size plus gap, so n labels need n*size+(n-1)*gap; adding one
    // gap to the room gives n*(size+gap). Example: room 20, size 6, gap 0.5 gives
    // (20+0.5+0.01)/6.5 = 3.15, so 3 labels, which take 19 cm.
    return std::max(0, int(std::floor((room + gap + Slack) / (size + gap))));
}

} // namespace

// Stops at the first problem found, leaving `labels` empty and `pages` 0.
LabelLayout layOutLabels(const LabelSheet& s)
{
    LabelLayout l;
    // Across uses `StepV`, the gap between labels of one row, and the room left of the paper after
    // the left margin.
    l.across = fitting(s.PaperWidth - s.LeftMargin, s.LWidth, s.StepV);
    l.down = fitting(s.PaperHeight - s.TopMargin, s.LHeight, s.StepH);
    const QString paper = QStringLiteral("%1 (%2 x %3 cm)")
                              .arg(s.PaperName, platform::numberToText(s.PaperWidth),
                                   platform::numberToText(s.PaperHeight));
    if (l.across < 1 || l.down < 1) {
        l.problem = QStringLiteral("Le etichette non entrano nel foglio %1: controllare misure e margini.").arg(paper);
        return l;
    }
    // A start row past the rows a page holds could never be reached, so it is refused rather than
    // silently moved to the next page.
    if (s.Start > l.down) {
        l.problem = QStringLiteral("Il foglio %1 ha %2 righe di etichette: la riga di inizio non può essere %3.")
                        .arg(paper)
                        .arg(l.down)
                        .arg(s.Start);
        return l;
    }
    // `Start` counts from 1; a start of 0 or below is treated as 1, the top row. Only the first
    // page begins at this row.
    int row = std::max(1, int(s.Start)) - 1, page = 1;
    // Each iteration places one full row of `across` labels. With 5 rows down, a start of 3 and 4
    // rows, rows 3, 4 and 5 go on page 1 and the fourth row goes to the top of page 2, so `pages`
    // becomes 2.
    for (int i = 0; i < s.Lines; ++i, ++row) {
        if (row == l.down) {
            row = 0;
            ++page;
        }
        for (int c = 0; c < l.across; ++c)
            l.labels.append({page, QRectF(s.LeftMargin + c * (s.LWidth + s.StepV),
                                          s.TopMargin + row * (s.LHeight + s.StepH), s.LWidth, s.LHeight)});
    }
    // With zero or negative `Lines` no label is placed, and the count is 0 rather than the 1 that
    // `page` starts at.
    l.pages = l.labels.isEmpty() ? 0 : page;
    return l;
}

QRectF barcodeBox(const QRectF& label, const QSize& picture)
{
    // An empty picture size would make the aspect ratio meaningless, so no box is given.
    if (picture.isEmpty())
        return QRectF();
    const double aspect = double(picture.width()) / picture.height();
    // The barcode first takes 90% of the label's width; when that makes it too tall, the height is
    // capped at 90% instead. Example: label 4 x 3 and a square picture give w = 3.6 and h = 3.6 >
    // 2.7, so the box becomes 2.7 x 2.7, centred.
    double w = label.width() * 0.9, h = w / aspect;
    if (h > label.height() * 0.9) {
        h = label.height() * 0.9;
        w = h * aspect;
    }
    return QRectF(label.center().x() - w / 2, label.center().y() - h / 2, w, h);
}

FInv* labelPreview() { return platform::SingleWindow<FInv>::get(); }

// Sizes and positions are given in twips of the design.
FInv::FInv() : platform::Form(nullptr, QStringLiteral("FInv"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Anteprima"));
    setDesignSize(4650, 6390);
    setDesignFont(this, 8.25);

    Picture1 = new platform::PictureBox(this, QStringLiteral("Picture1"));
    platform::moveTwips(Picture1, 120, 120, 4410, 5670);
    Picture1->setScaleMode(platform::ScaleMode::Pixels);
    Picture1->setBackColour(Qt::white);
    Label1 = new platform::Label(this, QStringLiteral("Label1"), QStringLiteral("N° pagine:"));
    platform::moveTwips(Label1, 120, 5940, 2895, 255);
    FCommand1 = new platform::FCommand(this, QStringLiteral("FCommand1"), QStringLiteral("Chiudi"));
    platform::moveTwips(FCommand1, 3345, 5880, 1185, 375);
    FCommand1->onClick = [this] { Unload(); };
    // Escape and the frame's close are "Chiudi"
    setCancelButton(FCommand1);
    Axbarcode1 = new platform::Barcode(this, QStringLiteral("Axbarcode1"));
    platform::moveTwips(Axbarcode1, 120, 120, 1500, 600);
    // The barcode control is never shown; it only renders pictures for the preview, the printout
    // and the symbology names.
    Axbarcode1->hide();
}

void FInv::onLoad()
{
    platform::runStepsBestEffort({
        [this] { stretch_.Start(this); },
        // Designed, as the pickers, for an 840 x 640 screen.
        [this] { PickerChrome::enlargeToScreen(this); },
        [this] { stretch_.Resize(this); },
    });
    // Fixing the size after the stretch and enlargement keeps the user from resizing the preview.
    setFixedSize(size());
}

void FInv::PelPreview(const LabelSheet& sheet)
{
    // Clears the previous drawing and the previous list of barcode boxes before anything is
    // redrawn.
    Picture1->Cls();
    previewLabels_.clear();
    Axbarcode1->setValue(sheet.Codice);
    const QImage picture = Axbarcode1->Picture();
    const LabelLayout layout = layOutLabels(sheet);
    Label1->setText(QStringLiteral("N. pagine: ") + platform::numberToText(layout.pages));

    // The whole paper, one scale across and down, as the printout lays it.
    const double boxWidth = Picture1->ScaleWidth(), boxHeight = Picture1->ScaleHeight();
    // One scale for both axes keeps the paper's proportions. Example: a 294 x 378 px box and A4
    // (21 x 29.7) give k = min(14, 12.73) = 12.73, so the paper is 267 px wide and is centred 13
    // px from each side.
    const double k = std::min(boxWidth / sheet.PaperWidth, boxHeight / sheet.PaperHeight);
    previewPaper_ = QRectF((boxWidth - sheet.PaperWidth * k) / 2, (boxHeight - sheet.PaperHeight * k) / 2,
                           sheet.PaperWidth * k, sheet.PaperHeight * k);
    auto toBox = [&](const QRectF& cm) {
        return QRectF(previewPaper_.x() + cm.x() * k, previewPaper_.y() + cm.y() * k, cm.width() * k,
                      cm.height() * k);
    };

    // Everything is painted into an off-screen image with a grey surround and is handed to
    // `Picture1` in one piece at the end.
    QImage page(QSize(int(boxWidth), int(boxHeight)), QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(0xd0, 0xd0, 0xd0));
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(previewPaper_, Qt::white);
    QFont font = Picture1->font();
    for (const LabelLayout::Label& label : layout.labels) {
        // Labels come in page order, so the first label of page 2 ends the drawing of page 1.
        if (label.page > 1)
            break;
        const QRectF box = toBox(label.box);
        // A pen width of 0 draws a one-pixel outline at any scale.
        p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0));
        p.drawRect(box);
        // A null picture means the code could not be rendered. Each label then shows the code and
        // the barcode's error text in place of the barcode, and no box is recorded in
        // `previewLabels_`.
        if (picture.isNull()) {
            // The label that would print blank says why.
            font.setPixelSize(std::max(6, int(box.height() / 6)));
            p.setFont(font);
            p.setPen(Qt::red);
            p.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                       sheet.Codice + QLatin1Char('\n') + Axbarcode1->ErrorText());
            continue;
        }
        const QRectF bar = barcodeBox(box, picture.size());
        p.drawImage(bar, picture);
        previewLabels_ << bar;
    }
    // The painter has to be ended before the image is handed on, so that all drawing is finished.
    p.end();
    Picture1->PaintPicture(page, 0, 0, boxWidth, boxHeight);
}

void FInv::PrintLabels(const LabelSheet& sheet)
{
    platform::Printer& printer = platform::printer();
    // `step` runs each piece and keeps going past failures; `tell` at the end reports if any piece
    // failed.
    platform::PrintoutSteps step;
    QImage picture;
    step([&] {
        Axbarcode1->setValue(sheet.Codice);
        picture = Axbarcode1->Picture();
    });
    const LabelLayout layout = layOutLabels(sheet);
    // A sheet of blank labels is no use; the dialog has told why before.
    if (picture.isNull() || layout.labels.isEmpty())
        return;
    // The printer works in twips, so paper sizes and boxes are converted from centimetres with
    // `TwipsPerCm`.
    step([&] { printer.setPaper(sheet.PaperWidth * TwipsPerCm, sheet.PaperHeight * TwipsPerCm); });
    int page = 1;
    for (const LabelLayout::Label& label : layout.labels) {
        // Pages are numbered consecutively by `layOutLabels`, so a rise in page number means
        // exactly one new page.
        if (label.page > page) {
            step([&] { printer.NewPage(); });
            page = label.page;
        }
        // Boxes are computed in centimetres, like the layout, and converted only when painted.
        const QRectF r = barcodeBox(label.box, picture.size());
        step([&] {
            printer.PaintPicture(picture, r.x() * TwipsPerCm, r.y() * TwipsPerCm, r.width() * TwipsPerCm,
                                 r.height() * TwipsPerCm);
        });
    }
    // The document is ended even after earlier failures, so whatever was queued is released.
    step([&] { printer.EndDoc(); });
    step.tell(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."),
              QStringLiteral("Brenvik 2"));
}

} // namespace VaroltoBase
