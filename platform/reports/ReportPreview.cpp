/*
 * A modal form that shows a laid-out report one page at a time, with navigation buttons, a zoom
 * choice, printing and PDF export. Every view change goes through updatePage, which refreshes the
 * page label and the buttons and resizes the page widget to the paper size times scale(). The
 * widget's paintEvent then draws the current page scaled from twips. Print and export errors go to
 * tellFailure, which keeps in failedOutput_ the description of an output that did not end up in
 * its file.
 */
#include "platform/reports/ReportPreview.h"

#include "platform/components/Component.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Controls.h"
#include "platform/printing/Printer.h"
#include "platform/printing/WriteFailure.h"
#include "platform/runtime/RuntimeError.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace platform {

class ReportPreview::PageView : public QWidget {
public:
    explicit PageView(ReportPreview& owner) : owner_(owner) { setObjectName(QStringLiteral("picPage")); }

protected:
    // The page is painted white first, and the painter is scaled so that the report's twips land
    // on the widget's pixels.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(rect(), Qt::white);
        const double s = owner_.scale();
        p.scale(s, s);
        owner_.report().render(p, owner_.currentPage());
    }

private:
    ReportPreview& owner_;
};

ReportPreview::ReportPreview(LaidOutReport report, QWidget* parent)
    : Form(parent, QStringLiteral("ReportPreview")), report_(std::move(report))
{
    setDialog(true);
    setWindowTitle(report_.caption);
    setDesignSize(12000, 9000);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    first_ = button("cmdFirst", QStringLiteral("|<"));
    previous_ = button("cmdPrevious", QStringLiteral("<"));
    next_ = button("cmdNext", QStringLiteral(">"));
    last_ = button("cmdLast", QStringLiteral(">|"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    // Item data is the zoom in percent; 0 stands for the whole page.
    zoomBox_->addItem(QStringLiteral("Pagina intera"), 0);
    for (int z : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    // Selected before the signal is connected, so it does not call setZoom.
    zoomBox_->setCurrentIndex(zoomBox_->findData(100));
    auto* print = button("cmdPrint", QStringLiteral("Stampa"));
    auto* pdf = button("cmdPdf", QStringLiteral("Esporta PDF"));
    auto* close = button("cmdClose", QStringLiteral("Chiudi"));

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, pageLabel_, next_, last_, zoomBox_, print, pdf})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);

    view_ = new PageView(*this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrPage"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // showPage clamps, so an empty report goes to page 0.
    connect(last_, &QPushButton::clicked, this, [this] { showPage(int(report_.pages.size()) - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    connect(pdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    connect(close, &QPushButton::clicked, this, [this] { Unload(); });
    setCancelButton(close);

    setWindowState(windowState() | Qt::WindowMaximized);
    updatePage();
}

// A zoom percentage gives pixels per twip as percent / 100 / TwipsPerPixel.
double ReportPreview::scale() const
{
    if (zoom_ > 0)
        return zoom_ / 100.0 / TwipsPerPixel;
    const QSize room = scroll_->viewport()->size();
    // The whole page takes the smaller of the width and height ratios, so the page fits both ways.
    // Example: an 800×600 viewport on A4 gives 0.067 and 0.036, so 0.036 is used. The floor of
    // 0.01 keeps the page from vanishing in a tiny viewport.
    return std::max(0.01, std::min(room.width() / report_.paperWidth, room.height() / report_.paperHeight));
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (zoom_ == 0) // the whole page follows the window
        updatePage();
}

void ReportPreview::showPage(int page)
{
    // The page is kept between 0 and the last page, and at 0 when there are none.
    page_ = std::clamp(page, 0, std::max(0, int(report_.pages.size()) - 1));
    updatePage();
}

void ReportPreview::setZoom(int percent)
{
    // A negative percent means the whole page. Changing the combo emits currentIndexChanged, which
    // calls setZoom again with the same value; the index check then stops it there.
    zoom_ = std::max(0, percent);
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0 && i != zoomBox_->currentIndex())
        zoomBox_->setCurrentIndex(i);
    updatePage();
}

void ReportPreview::updatePage()
{
    const int count = int(report_.pages.size());
    pageLabel_->setText(QStringLiteral("Pagina %1 di %2").arg(page_ + 1).arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);
    const double s = scale();
    // Adding 0.5 rounds to the nearest pixel.
    view_->resize(int(report_.paperWidth * s + 0.5), int(report_.paperHeight * s + 0.5));
    view_->update();
}

void ReportPreview::printReport()
{
    try {
        Printer& out = printer();
        // Cancelling the print dialog prints nothing and leaves failedOutput_ as it was.
        if (!out.PrintDialog())
            return;
        report_.print(); // a document that goes to a file says so itself
        failedOutput_.clear();
    } catch (const RuntimeError& e) {
        tellFailure(e);
    }
}

// A printout that is in its file all the same is no failure: a warning.
void ReportPreview::tellFailure(const RuntimeError& e)
{
    // A PrintFileFailure whose output is placed shows an exclamation and clears failedOutput_; any
    // other error is critical and keeps its description.
    const auto* file = dynamic_cast<const PrintFileFailure*>(&e);
    const bool placed = file != nullptr && file->placed();
    failedOutput_ = placed ? QString() : e.description();
    MsgBox(e.description(), vbOKOnly | (placed ? vbExclamation : vbCritical), report_.caption);
}

QString ReportPreview::proposedPdfFile() const
{
    const QString folder = libraryFolder();
    QString name = report_.caption.trimmed();
    // Characters that file names cannot hold become "-"; an empty caption becomes "Stampa".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral("-"));
    if (name.isEmpty())
        name = QStringLiteral("Stampa");
    // the file dialog moves it to the folder the user chose last, if any
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void ReportPreview::exportPdf()
{
    QString file = GetSaveFileName(QStringLiteral("Esporta PDF"), QStringLiteral("Documento PDF (*.pdf)|*.pdf"),
                                   proposedPdfFile(), true, QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    // The extension is added when the name lacks it; the test ignores case, so ".PDF" is kept.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    try {
        report_.writePdf(file);
    } catch (const RuntimeError& e) {
        tellFailure(e);
        return;
    }
    // Cleared only after the file was written, since a failure returns above.
    failedOutput_.clear();
    MsgBox(QStringLiteral("PDF salvato nel file:\n") + QDir::toNativeSeparators(file), vbOKOnly | vbInformation,
           report_.caption);
}

} // namespace platform
