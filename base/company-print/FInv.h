#pragma once
#include "platform/barcode/Barcode.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"
#include "services/FormStretch.h"

#include <QList>
#include <QRectF>

namespace VaroltoBase {

// A sheet of labels that all carry one barcode. Lengths in centimetres,
// measured on the paper from its top-left corner: StepH is the gap between
// two rows, StepV between two labels of a row.
struct LabelSheet {
    QString Codice;
    qint16 Start = 1; // row position of the first page where printing starts, from 1
    qint16 Lines = 1; // rows of labels
    double LWidth = 0, LHeight = 0, StepH = 0, StepV = 0, TopMargin = 0, LeftMargin = 0;
    QString PaperName = QStringLiteral("A4");
    double PaperWidth = 21, PaperHeight = 29.7;
};

// Where the labels of a sheet lie: as many labels across and rows down as
// the paper holds from the margins on, the printout beginning at the start
// row of the first page and going on at the top row of the next ones.
struct LabelLayout {
    struct Label {
        int page;   // from 1
        QRectF box; // the whole label, cm from the paper's corner
    };
    int across = 0, down = 0, pages = 0;
    QList<Label> labels;
    // Why the sheet cannot be laid out ("" when it can).
    QString problem;
};
LabelLayout layOutLabels(const LabelSheet& sheet);

// The barcode's place in a label: as large as nine tenths of the label lets
// it be in both directions, its proportions kept, centred.
QRectF barcodeBox(const QRectF& label, const QSize& picture);

// "Anteprima": the preview of the first page of a label sheet, and the
// printing of the whole sheet on the system printer. Both lay the sheet out
// alike; only the page and its unit differ.
class FInv : public platform::Form {
    Q_OBJECT
public:
    FInv();

    // Draws the first page, the whole paper to scale, into the page box and
    // shows the printout's page count.
    void PelPreview(const LabelSheet& sheet);
    // Prints the sheet; a step that fails is skipped, and one message at the
    // end tells that something failed.
    void PrintLabels(const LabelSheet& sheet);

    platform::Barcode* barcode() const { return Axbarcode1; }
    // The barcodes that the last preview drew, and the paper, in pixels of
    // the page box.
    const QList<QRectF>& previewLabels() const { return previewLabels_; }
    QRectF previewPaper() const { return previewPaper_; }

protected:
    void onLoad() override;

private:
    VaroltoData::FormStretch stretch_;
    platform::PictureBox* Picture1 = nullptr;
    platform::Label* Label1 = nullptr;
    platform::FCommand* FCommand1 = nullptr;
    platform::Barcode* Axbarcode1 = nullptr;
    QList<QRectF> previewLabels_;
    QRectF previewPaper_;
};

// The preview window of the library, loaded hidden when not loaded.
FInv* labelPreview();

} // namespace VaroltoBase
