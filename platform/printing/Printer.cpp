#include "platform/printing/Printer.h"

#include "platform/components/Component.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QApplication>
#include <QPrintDialog>
#include <QRegularExpression>

namespace platform {

namespace {

constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerPoint = 20;
const char* const DefaultFont = "Arial";
constexpr double DefaultFontSize = 10;
constexpr double A4Width = 11906, A4Height = 16838;

// A 1x1 image at 1440 dots to the inch: font metrics on it come out in twips.
const QImage& twipsDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(TwipsPerInch / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

QStringList linesOf(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

QColor colourOf(qint32 c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

PrintRecord recordAt(PrintRecord::Kind kind, double x, double y)
{
    PrintRecord r;
    r.kind = kind;
    r.x = x;
    r.y = y;
    return r;
}

QString freePdfName()
{
    const QString base = libraryFolder() + QStringLiteral("/stampa");
    QString name = base + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf");
    return name;
}

} // namespace

// The open document of the real back end.
struct Printer::Device {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    QString pdfFile;

    double toDevice(double twips) const { return twips * printer.resolution() / TwipsPerInch; }
    QRectF pageTwips() const
    {
        const QRectF r = printer.pageLayout().paintRect(QPageLayout::Point);
        return QRectF(0, 0, r.width() * TwipsPerPoint, r.height() * TwipsPerPoint);
    }
    QPainter& paint()
    {
        if (!painter.isActive() && !painter.begin(&printer))
            raise(482);
        return painter;
    }
};

Printer::Printer()
{
    reset();
}

Printer::~Printer()
{
    // A document still open at the end goes out, as the old runtime sent it;
    // after the application object is gone Qt can no longer be touched.
    // Nothing is told any more at that point.
    if (device_ && QCoreApplication::instance()) {
        if (device_->painter.isActive())
            device_->painter.end();
        device_.reset();
    } else {
        (void)device_.release();
    }
}

Printer& printer()
{
    static Printer p;
    return p;
}

void Printer::reset()
{
    fontName_ = QString::fromLatin1(DefaultFont);
    fontSize_ = DefaultFontSize;
    fontBold_ = false;
    x_ = y_ = 0;
    page_ = 1;
    paperWidth_ = paperHeight_ = 0;
    landscape_ = false;
    recWidth_ = A4Width;
    recHeight_ = A4Height;
}

void Printer::setRecording(bool on)
{
    if (device_ && device_->painter.isActive()) {
        device_->printer.abort();
        device_->painter.end();
    }
    device_.reset();
    recording_ = on;
    records_.clear();
    reset();
}

void Printer::setRecordingPageSize(double width, double height)
{
    recWidth_ = width;
    recHeight_ = height;
}

bool Printer::hasSystemPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty();
}

namespace {
std::function<bool()>& printDialogHook()
{
    static std::function<bool()> h;
    return h;
}
} // namespace

void setPrintDialogHook(std::function<bool()> hook) { printDialogHook() = std::move(hook); }

namespace {
std::function<void(const QString&)>& printFileNoticeHook()
{
    static std::function<void(const QString&)> h;
    return h;
}
} // namespace

void setPrintFileNoticeHook(std::function<void(const QString& file)> hook) { printFileNoticeHook() = std::move(hook); }

void noticePrintFile(const QString& file)
{
    if (printFileNoticeHook()) {
        printFileNoticeHook()(file);
        return;
    }
    MsgBox(QStringLiteral("Stampa salvata nel file:\n") + QDir::toNativeSeparators(file), vbOKOnly | vbInformation,
           QStringLiteral("Stampa"));
}

bool Printer::PrintDialog()
{
    const bool toPdf = !GetSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString())
                            .trimmed()
                            .isEmpty()
        || !hasSystemPrinter();
    if (toPdf)
        return true;
    if (printDialogHook())
        return printDialogHook()();
    if (recording_)
        return true;
    Device& d = device();
    QPrintDialog dialog(&d.printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

Printer::Device& Printer::device()
{
    if (!device_) {
        auto d = std::make_unique<Device>();
        QString pdf = GetSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString()).trimmed();
        if (pdf.isEmpty() && !hasSystemPrinter())
            pdf = freePdfName();
        if (!pdf.isEmpty()) {
            d->printer.setOutputFormat(QPrinter::PdfFormat);
            d->printer.setOutputFileName(pdf);
            d->pdfFile = pdf;
        }
        usePaper(*d);
        if (landscape_)
            d->printer.setPageOrientation(QPageLayout::Landscape);
        device_ = std::move(d);
    }
    return *device_;
}

double Printer::ScaleWidth()
{
    if (paperWidth_ > 0)
        return paperWidth_;
    if (recording_)
        return landscape_ ? recHeight_ : recWidth_;
    return device().pageTwips().width();
}

double Printer::ScaleHeight()
{
    if (paperHeight_ > 0)
        return paperHeight_;
    if (recording_)
        return landscape_ ? recWidth_ : recHeight_;
    return device().pageTwips().height();
}

void Printer::setPaper(double width, double height)
{
    // Once drawing has begun the page is the document's.
    if (device_ && device_->painter.isActive())
        raise(5);
    paperWidth_ = width;
    paperHeight_ = height;
    // a printer chosen in the print dialog stays; only its paper changes
    if (device_)
        usePaper(*device_);
}

void Printer::usePaper(Device& d) const
{
    if (paperWidth_ <= 0 || paperHeight_ <= 0)
        return;
    d.printer.setFullPage(true);
    d.printer.setPageSize(QPageSize(QSizeF(paperWidth_, paperHeight_) / TwipsPerPoint, QPageSize::Point));
    d.printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void Printer::setLandscape(bool on)
{
    if (device_ && device_->painter.isActive())
        raise(5);
    landscape_ = on;
    if (device_)
        device_->printer.setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Printer::setFontSize(double points)
{
    if (!(points > 0))
        raise(380);
    fontSize_ = points;
}

namespace {
QFont fontOf(const QString& name, double size, bool bold)
{
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}
} // namespace

double Printer::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(fontOf(fontName_, fontSize_, fontBold_), &twipsDevice());
    double widest = 0;
    for (const QString& line : linesOf(text))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

double Printer::TextHeight(const QString& text) const
{
    const QFontMetricsF fm(fontOf(fontName_, fontSize_, fontBold_), &twipsDevice());
    return std::max<qsizetype>(1, linesOf(text).size()) * fm.lineSpacing();
}

std::vector<PrintRecord> Printer::recorded(PrintRecord::Kind kind) const
{
    std::vector<PrintRecord> out;
    for (const PrintRecord& r : records_)
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

void Printer::record(PrintRecord r)
{
    r.page = page_;
    records_.push_back(std::move(r));
}

void Printer::Print(const QString& text, bool lineBreak)
{
    const QStringList lines = linesOf(text);
    const double lineHeight = TextHeight();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.isEmpty()) {
            if (recording_) {
                PrintRecord r = recordAt(PrintRecord::Kind::Text, x_, y_);
                r.text = line;
                r.fontName = fontName_;
                r.fontSize = fontSize_;
                r.fontBold = fontBold_;
                record(std::move(r));
            } else {
                Device& d = device();
                QPainter& p = d.paint();
                p.setFont(fontOf(fontName_, fontSize_, fontBold_));
                p.setPen(Qt::black);
                p.drawText(QRectF(d.toDevice(x_), d.toDevice(y_), 1e6, 1e6),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, line);
            }
        }
        if (i + 1 < lines.size() || lineBreak) {
            x_ = 0;
            y_ += lineHeight;
        } else {
            x_ += TextWidth(line);
        }
    }
}

void Printer::Line(double x1, double y1, double x2, double y2, qint32 colour)
{
    if (recording_) {
        PrintRecord r = recordAt(PrintRecord::Kind::Line, x1, y1);
        r.x2 = x2;
        r.y2 = y2;
        r.colour = colour;
        record(std::move(r));
    } else {
        Device& d = device();
        QPainter& p = d.paint();
        p.setPen(QPen(colourOf(colour), 0));
        p.drawLine(QPointF(d.toDevice(x1), d.toDevice(y1)), QPointF(d.toDevice(x2), d.toDevice(y2)));
    }
    // The old printer left the position at the line's end.
    x_ = x2;
    y_ = y2;
}

void Printer::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    if (picture.isNull())
        raise(481);
    if (recording_) {
        PrintRecord r = recordAt(PrintRecord::Kind::Picture, x, y);
        r.width = width;
        r.height = height;
        r.picture = picture;
        record(std::move(r));
        return;
    }
    Device& d = device();
    d.paint().drawImage(QRectF(d.toDevice(x), d.toDevice(y), d.toDevice(width), d.toDevice(height)), picture);
}

void Printer::PaintPicture(const QPixmap& picture, double x, double y, double width, double height)
{
    PaintPicture(picture.toImage(), x, y, width, height);
}

void Printer::NewPage()
{
    if (recording_) {
        record(recordAt(PrintRecord::Kind::NewPage, x_, y_));
    } else {
        Device& d = device();
        d.paint();
        if (!d.printer.newPage())
            raise(482);
    }
    ++page_;
    x_ = y_ = 0;
}

void Printer::EndDoc()
{
    if (recording_) {
        record(recordAt(PrintRecord::Kind::EndDoc, x_, y_));
    } else if (device_) {
        const bool ended = device_->painter.isActive();
        if (ended) {
            device_->painter.end();
            lastOutput_ = device_->pdfFile;
        }
        device_.reset(); // the next document reads the settings again
        page_ = 1;
        landscape_ = false;
        x_ = y_ = 0;
        // Without a printer the user must learn where the printout went.
        if (ended && !lastOutput_.isEmpty())
            noticePrintFile(lastOutput_);
        return;
    }
    page_ = 1;
    x_ = y_ = 0;
    paperWidth_ = paperHeight_ = 0;
    landscape_ = false;
}

void Printer::KillDoc()
{
    if (recording_) {
        record(recordAt(PrintRecord::Kind::KillDoc, x_, y_));
    } else if (device_) {
        if (device_->painter.isActive()) {
            device_->printer.abort();
            device_->painter.end();
            if (!device_->pdfFile.isEmpty())
                QFile::remove(device_->pdfFile);
        }
        device_.reset();
    }
    page_ = 1;
    x_ = y_ = 0;
    paperWidth_ = paperHeight_ = 0;
    landscape_ = false;
}

} // namespace platform
