#include "base/company-print/FInv.h"

#include "base/company-print/Chrome.h"
#include "base/parties/PickerChrome.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/Steps.h"

#include <cmath>
#include <functional>

namespace VaroltoBase {

namespace {

constexpr double TwipsPerCm = 1440 / 2.54;

// Where the barcodes of a sheet go, in the page's own unit: `draw` gets each
// barcode's box; `nextPage` is asked when the row after a row would pass the
// bottom of the page, and stops the layout by returning false.
void layOut(const LabelSheet& s, double pageWidth, double pageHeight, const QImage& picture,
            const std::function<void(const QRectF&)>& draw, const std::function<bool()>& nextPage)
{
    const double bw = s.LWidth - s.LWidth / 10;
    // No picture (empty or unencodable value): the labels stay blank.
    const double bh = picture.isNull() ? 0 : bw / (double(picture.width()) / double(picture.height()));
    const double pitchX = s.LWidth + s.StepV, pitchY = s.LHeight + s.StepH;
    const int perRow = pitchX > 0 ? int(std::floor(pageWidth / pitchX)) : 0;
    const int skipped = s.Start - 1;
    const double x0 = s.LeftMargin + (s.LWidth - bw) / 2;
    double y = s.TopMargin + (s.LHeight - bh) / 2 + pitchY * skipped;
    for (int row = 0; row < s.Lines; ++row) {
        double x = x0;
        for (int c = 0; c < perRow; ++c) {
            if (!picture.isNull())
                draw(QRectF(x, y, bw, bh));
            x += pitchX;
        }
        y += pitchY;
        // After the last row no page follows.
        if (y + s.LHeight > pageHeight && row + 1 < s.Lines) {
            if (!nextPage())
                return;
            y = s.TopMargin + (s.LHeight - bh) / 2;
        }
    }
}

} // namespace

FInv* labelPreview() { return platform::SingleWindow<FInv>::get(); }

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
    Axbarcode1 = new platform::Barcode(this, QStringLiteral("Axbarcode1"));
    platform::moveTwips(Axbarcode1, 120, 120, 1500, 600);
    Axbarcode1->hide();
}

void FInv::onLoad()
{
    platform::runSteps({
        [this] { stretch_.Start(this); },
        // Designed, as the pickers, for an 840 x 640 screen.
        [this] { PickerChrome::enlargeToScreen(this); },
        [this] { stretch_.Resize(this); },
    });
    setFixedSize(size());
}

void FInv::PelPreview(const LabelSheet& sheet)
{
    Picture1->Cls();
    previewLabels_.clear();
    // The box stands for a page 21 cm wide and 27 cm high.
    const double pageWidth = Picture1->ScaleWidth(), pageHeight = Picture1->ScaleHeight();
    const double kx = pageWidth / 21, ky = pageHeight / 27;
    LabelSheet s = sheet;
    s.LWidth *= kx;
    s.StepV *= kx;
    s.LeftMargin *= kx;
    s.LHeight *= ky;
    s.StepH *= ky;
    s.TopMargin *= ky;

    Axbarcode1->setValue(s.Codice);
    const QImage picture = Axbarcode1->Picture();

    // A label taller than the page leaves no whole row for the estimate.
    const double pitchY = s.LHeight + s.StepH;
    const int rowsPerPage = pitchY > 0 ? int(std::floor(pageHeight / pitchY)) : 0;
    const double pages =
        rowsPerPage > 0 ? platform::roundHalfEven(double(s.Start - 1 + s.Lines) / rowsPerPage + 0.4) : 0;
    Label1->setText(QStringLiteral("N. pagine: ") + platform::numberToText(pages));

    layOut(
        s, pageWidth, pageHeight, picture,
        [&](const QRectF& r) {
            Picture1->PaintPicture(picture, r.x(), r.y(), r.width(), r.height());
            previewLabels_ << r;
        },
        [] { return false; });
}

void FInv::PrintLabels(const LabelSheet& sheet)
{
    platform::Printer& printer = platform::printer();
    bool failed = false;
    auto step = [&](const std::function<void()>& f) {
        if (!platform::tryStep(f))
            failed = true;
    };
    double pageWidth = 0, pageHeight = 0;
    step([&] { pageWidth = printer.ScaleWidth() / TwipsPerCm; });
    step([&] { pageHeight = printer.ScaleHeight() / TwipsPerCm; });
    QImage picture;
    step([&] {
        Axbarcode1->setValue(sheet.Codice);
        picture = Axbarcode1->Picture();
    });
    layOut(
        sheet, pageWidth, pageHeight, picture,
        [&](const QRectF& r) {
            step([&] {
                printer.PaintPicture(picture, r.x() * TwipsPerCm, r.y() * TwipsPerCm, r.width() * TwipsPerCm,
                                     r.height() * TwipsPerCm);
            });
        },
        [&] {
            step([&] { printer.NewPage(); });
            return true;
        });
    step([&] { printer.EndDoc(); });
    if (failed)
        platform::MsgBox(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."),
                         platform::vbOKOnly | platform::vbCritical, QStringLiteral("Brenvik 2"));
}

} // namespace VaroltoBase
