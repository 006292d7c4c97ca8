#include "platform/printing/Printer.h"
#include "platform/printing/PdfFile.h"
#include "platform/printing/WriteFailure.h"

#include "platform/components/Component.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/Characters.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QApplication>
#include <QPrintDialog>

#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerPoint = 20;
constexpr double A4Width = 11906, A4Height = 16838;

// A 1x1 image at `dotsPerInch`: fonts and their metrics made for it come out in its dots.
QImage deviceAt(double dotsPerInch)
{
    QImage i(1, 1, QImage::Format_RGB32);
    const int dpm = qRound(dotsPerInch / 0.0254);
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
}

// Font metrics in twips.
const QImage& twipsDevice()
{
    static const QImage img = deviceAt(TwipsPerInch);
    return img;
}

QStringList linesOf(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    return splitLines(text);
}

QFont fontOf(const QString& name, double size, bool bold)
{
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

constexpr auto kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;

// A place as the painter's layout takes it: cut to its 1/64 of a dot.
double fixedPlace(double v) { return std::trunc(v * 64) / 64; }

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

// "stampa.pdf", "stampa-2.pdf", ... in the libraries' folder.
QString pdfName(int n)
{
    const QString base = libraryFolder() + QStringLiteral("/stampa");
    return n <= 1 ? base + QStringLiteral(".pdf") : base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf");
}

// The first that no entry of the folder holds: a link to nowhere takes its name too.
QString freePdfName()
{
    int n = 1;
    for (struct stat st {}; ::lstat(QFile::encodeName(pdfName(n)).constData(), &st) == 0;)
        ++n;
    return pdfName(n);
}

QString printerRefused(const QPrinter& printer)
{
    return QStringLiteral("La stampante %1 non ha accettato la stampa.").arg(printer.printerName());
}

// A PDF file's page, as Qt's printer lays out a PDF without a printer: A4
// with margins of 10 points, at 1200 dots to the inch.
constexpr int kPdfResolution = 1200;
QPageLayout pdfPage() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)); }

// Fonts and their metrics made for that resolution.
const QImage& pdfDevice()
{
    static const QImage img = deviceAt(kPdfResolution);
    return img;
}

} // namespace

struct Printer::Measure {
    QString name;
    double size = 0;
    bool bold = false;
    QFontMetricsF metrics;
    bool is(const QString& n, double s, bool b) const { return name == n && size == s && bold == b; }
};

// The open document of the real back end: a printer through Qt's painter,
// or a PDF file of our own writing.
struct Printer::Device {
    // A real printer's only: Qt's printer loads the system's print plug-in
    // and its libraries, which a PDF file has no use for.
    std::unique_ptr<QPrinter> printer;
    QPageLayout pdfLayout = pdfPage();
    QPainter painter;
    QString pdfFile;
    bool freeName = false;        // pdfFile is the first free "stampa" name, not the setting's
    std::unique_ptr<PdfFile> pdf; // while a document goes to pdfFile
    // The font last given to the painter, and how a fixed-pitch one places
    // its characters on this device.
    struct Face {
        QString name;
        double size = 0;
        bool bold = false;
        bool fixedPitch = false;
        QRawFont raw;
        double ascent = 0;
        struct Glyph {
            quint32 index = 0; // 0: the font lacks it
            double advance = 0;
        };
        QHash<char16_t, Glyph> glyphs;
        QFont font; // made for the printer
    };
    std::optional<Face> face;
    // The glyphs of the line being printed, drawn as one run. (A run of a
    // whole page would move from line to line by steps that the file rounds,
    // and its lines would stand off their places.)
    QList<quint32> runGlyphs;
    QList<QPointF> runPositions;
    QString runChars; // the character of each glyph

    QPageLayout pageLayout() const { return printer ? printer->pageLayout() : pdfLayout; }
    int resolution() const { return printer ? printer->resolution() : kPdfResolution; }
    const QPaintDevice* fontDevice() const
    {
        return printer ? static_cast<const QPaintDevice*>(printer.get()) : &pdfDevice();
    }
    void setPaper(const QPageSize& size)
    {
        if (printer) {
            printer->setFullPage(true);
            printer->setPageSize(size);
            printer->setPageMargins(QMarginsF(0, 0, 0, 0));
        } else { // as the printer sets a PDF's
            pdfLayout.setMode(QPageLayout::FullPageMode);
            pdfLayout.setPageSize(size);
            pdfLayout.setUnits(QPageLayout::Millimeter);
            pdfLayout.setMargins(QMarginsF(0, 0, 0, 0));
        }
    }
    void setOrientation(QPageLayout::Orientation orientation)
    {
        if (printer)
            printer->setPageOrientation(orientation);
        else
            pdfLayout.setOrientation(orientation);
    }

    double toDevice(double twips) const { return twips * resolution() / TwipsPerInch; }
    QRectF pageTwips() const
    {
        const QRectF r = pageLayout().paintRect(QPageLayout::Point);
        return QRectF(0, 0, r.width() * TwipsPerPoint, r.height() * TwipsPerPoint);
    }
    bool active() const { return pdf || painter.isActive(); }
    // Begins the document at its first drawing.
    void begin()
    {
        if (active())
            return;
        if (!pdfFile.isEmpty()) {
            // A free name is taken only when the file is whole: another counter
            // taking it meanwhile moves this one to the next.
            auto file = freeName ? std::make_unique<PdfFile>(pdfName, pageLayout(), resolution())
                                 : std::make_unique<PdfFile>(pdfFile, pageLayout(), resolution());
            if (!file->open())
                throw PrintFileFailure::notMade(file->path(), file->error());
            pdf = std::move(file);
        } else if (!painter.begin(printer.get())) {
            raise(482, printerRefused(*printer));
        }
    }
    // Text in that font and black from here on, the font given only when it changes.
    void useFont(const QString& name, double size, bool bold)
    {
        begin();
        if (!face || face->name != name || face->size != size || face->bold != bold) {
            const QFont font = fontOf(name, size, bold);
            if (!pdf)
                painter.setFont(font);
            const QFont here(font, fontDevice());
            face = Face{name, size, bold, QFontInfo(here).fixedPitch(), QRawFont::fromFont(here),
                        QFontMetricsF(here, fontDevice()).ascent(), {}, here};
        }
        if (!pdf)
            painter.setPen(Qt::black);
    }
    // A line of text laid out, its top-left corner at x, y.
    void drawText(double x, double y, const QString& text)
    {
        if (pdf)
            pdf->drawText(face->font, fontDevice(), QPointF(fixedPlace(x), fixedPlace(y)), text);
        else
            painter.drawText(QRectF(x, y, 1e6, 1e6), kTextFlags, text);
    }
    // Whether a character stands alone, as laying the text out would leave
    // it: no mark, no pair of surrogates, no script whose letters join or
    // run from right to left.
    static bool standsAlone(QChar c)
    {
        if (c.isSurrogate() || c.isMark())
            return false;
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            break;
        default:
            return false;
        }
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirAN:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            return true;
        default:
            return false;
        }
    }
    const Face::Glyph& glyphOf(QChar c)
    {
        auto it = face->glyphs.constFind(c.unicode());
        if (it != face->glyphs.constEnd())
            return *it;
        Face::Glyph g;
        const QList<quint32> index = standsAlone(c) ? face->raw.glyphIndexesForString(QString(c)) : QList<quint32>();
        if (index.size() == 1 && index[0] != 0) {
            g.index = index[0];
            g.advance = face->raw.advancesForGlyphIndexes(index).value(0).x();
        }
        return *face->glyphs.insert(c.unicode(), g);
    }
    // Adds a text of a fixed-pitch font to the line's run, each character at
    // the font's advance from the last and where laying the text out would
    // put it; false, with nothing added, when the text needs laying out (a
    // character that the font lacks and another font draws, for one).
    bool place(double x, double y, const QString& text)
    {
        if (!face || !face->fixedPitch || !face->raw.isValid())
            return false;
        const qsizetype first = runGlyphs.size();
        // As the layout places them: the corner cut to the engine's 1/64 of
        // a dot, the baseline the font's ascent below it.
        double at = fixedPlace(x);
        const double baseline = fixedPlace(y) + fixedPlace(face->ascent);
        for (const QChar c : text) {
            const Face::Glyph& g = glyphOf(c);
            if (g.index == 0) {
                runGlyphs.resize(first);
                runPositions.resize(first);
                runChars.truncate(first);
                return false;
            }
            runGlyphs.append(g.index);
            runChars.append(c);
            runPositions.append(QPointF(at, baseline));
            at += fixedPlace(g.advance);
        }
        return true;
    }
    void drawRun()
    {
        if (runGlyphs.isEmpty())
            return;
        if (pdf) {
            pdf->drawGlyphs(face->raw, runGlyphs, runPositions, runChars);
        } else {
            QGlyphRun run;
            run.setRawFont(face->raw);
            run.setGlyphIndexes(runGlyphs);
            run.setPositions(runPositions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        } // the run let go of the lists: they are cleared in place, kept for the next line
        runGlyphs.clear();
        runPositions.clear();
        runChars.clear();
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
        if (device_->pdf)
            device_->pdf->finish();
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

std::unique_ptr<Printer> Printer::forPdfFile(const QString& file)
{
    std::unique_ptr<Printer> p(new Printer);
    p->ownFile_ = file;
    return p;
}

void Printer::reset()
{
    doc_ = Document();
    recWidth_ = A4Width;
    recHeight_ = A4Height;
}

void Printer::setRecording(bool on)
{
    if (device_ && device_->pdf)
        device_->pdf->abort();
    if (device_ && device_->painter.isActive()) {
        device_->printer->abort();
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
    if (!d.printer)
        return true;
    QPrintDialog dialog(d.printer.get(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

Printer::Device& Printer::device()
{
    if (!device_) {
        auto d = std::make_unique<Device>();
        QString pdf = !ownFile_.isEmpty()
            ? ownFile_
            : GetSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString()).trimmed();
        if (pdf.isEmpty() && !hasSystemPrinter()) {
            pdf = freePdfName();
            d->freeName = true;
        }
        if (pdf.isEmpty())
            d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d->pdfFile = pdf;
        usePaper(*d);
        if (doc_.landscape)
            d->setOrientation(QPageLayout::Landscape);
        device_ = std::move(d);
    }
    return *device_;
}

double Printer::ScaleWidth()
{
    if (doc_.paperWidth > 0) // turned, as the device turns it
        return doc_.landscape ? doc_.paperHeight : doc_.paperWidth;
    if (recording_)
        return doc_.landscape ? recHeight_ : recWidth_;
    return device().pageTwips().width();
}

double Printer::ScaleHeight()
{
    if (doc_.paperHeight > 0)
        return doc_.landscape ? doc_.paperWidth : doc_.paperHeight;
    if (recording_)
        return doc_.landscape ? recWidth_ : recHeight_;
    return device().pageTwips().height();
}

void Printer::setPaper(double width, double height)
{
    // Once drawing has begun the page is the document's.
    if (device_ && device_->active())
        raise(5);
    doc_.paperWidth = width;
    doc_.paperHeight = height;
    // a printer chosen in the print dialog stays; only its paper changes
    if (device_)
        usePaper(*device_);
}

void Printer::usePaper(Device& d) const
{
    if (doc_.paperWidth <= 0 || doc_.paperHeight <= 0)
        return;
    d.setPaper(QPageSize(QSizeF(doc_.paperWidth, doc_.paperHeight) / TwipsPerPoint, QPageSize::Point));
}

void Printer::setLandscape(bool on)
{
    if (device_ && device_->active())
        raise(5);
    doc_.landscape = on;
    if (device_)
        device_->setOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Printer::setFontSize(double points)
{
    if (!(points > 0))
        raise(380);
    doc_.fontSize = points;
}

const Printer::Measure& Printer::measure() const
{
    if (!measure_ || !measure_->is(doc_.fontName, doc_.fontSize, doc_.fontBold))
        measure_ = std::make_unique<Measure>(Measure{doc_.fontName, doc_.fontSize, doc_.fontBold,
            QFontMetricsF(fontOf(doc_.fontName, doc_.fontSize, doc_.fontBold), &twipsDevice())});
    return *measure_;
}

double Printer::TextWidth(const QString& text) const
{
    const QFontMetricsF& fm = measure().metrics;
    double widest = 0;
    for (const QString& line : linesOf(text))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

double Printer::TextHeight(const QString& text) const
{
    const qsizetype lines = text.isEmpty() ? 1 : linesOf(text).size();
    return double(lines) * measure().metrics.lineSpacing();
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
    r.page = doc_.page;
    records_.push_back(std::move(r));
}

void Printer::recordText(double x, double y, const QString& text)
{
    PrintRecord r = recordAt(PrintRecord::Kind::Text, x, y);
    r.text = text;
    r.fontName = doc_.fontName;
    r.fontSize = doc_.fontSize;
    r.fontBold = doc_.fontBold;
    record(std::move(r));
}

void Printer::PrintAt(double y, const std::vector<TextAt>& texts)
{
    if (recording_) {
        for (const TextAt& t : texts)
            if (!t.text.isEmpty())
                recordText(t.x, y, t.text);
        return;
    }
    Device& d = device();
    d.useFont(doc_.fontName, doc_.fontSize, doc_.fontBold);
    const double dy = d.toDevice(y);
    for (const TextAt& t : texts) {
        const double dx = d.toDevice(t.x);
        if (!t.text.isEmpty() && !d.place(dx, dy, t.text))
            d.drawText(dx, dy, t.text);
    }
    d.drawRun();
}

void Printer::Print(const QString& text, bool lineBreak)
{
    const QStringList lines = linesOf(text);
    const double lineHeight = TextHeight();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.isEmpty()) {
            if (recording_) {
                recordText(doc_.x, doc_.y, line);
            } else {
                Device& d = device();
                d.useFont(doc_.fontName, doc_.fontSize, doc_.fontBold);
                d.drawText(d.toDevice(doc_.x), d.toDevice(doc_.y), line);
            }
        }
        if (i + 1 < lines.size() || lineBreak) {
            doc_.x = 0;
            doc_.y += lineHeight;
        } else {
            doc_.x += TextWidth(line);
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
        d.begin();
        const QPointF from(d.toDevice(x1), d.toDevice(y1)), to(d.toDevice(x2), d.toDevice(y2));
        if (d.pdf) {
            d.pdf->drawLine(from, to, colourOf(colour));
        } else {
            d.painter.setPen(QPen(colourOf(colour), 0));
            d.painter.drawLine(from, to);
        }
    }
    // The old printer left the position at the line's end.
    doc_.x = x2;
    doc_.y = y2;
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
    d.begin();
    const QRectF target(d.toDevice(x), d.toDevice(y), d.toDevice(width), d.toDevice(height));
    if (d.pdf)
        d.pdf->drawImage(target, picture);
    else
        d.painter.drawImage(target, picture);
}

void Printer::PaintPicture(const QPixmap& picture, double x, double y, double width, double height)
{
    PaintPicture(picture.toImage(), x, y, width, height);
}

void Printer::NewPage()
{
    if (recording_) {
        record(recordAt(PrintRecord::Kind::NewPage, doc_.x, doc_.y));
    } else {
        Device& d = device();
        d.begin();
        if (d.pdf)
            d.pdf->newPage();
        else if (!d.printer->newPage())
            raise(482, printerRefused(*d.printer));
    }
    ++doc_.page;
    doc_.x = doc_.y = 0;
}

void Printer::EndDoc()
{
    if (!recording_ && !ownFile_.isEmpty())
        device().begin(); // a printer of its own makes its file, drawn on or not
    if (recording_) {
        record(recordAt(PrintRecord::Kind::EndDoc, doc_.x, doc_.y));
    } else if (device_) {
        const bool ended = device_->active();
        bool written = true;
        QString file, cause, unsynced;
        if (device_->pdf) {
            written = device_->pdf->finish();
            file = device_->pdfFile = device_->pdf->path();
            cause = device_->pdf->error();
            unsynced = device_->pdf->unsynced();
        }
        if (device_->painter.isActive())
            device_->painter.end();
        if (ended)
            lastOutput_ = written ? device_->pdfFile : QString();
        endDocument();
        // A file that could not be written is no printout: it is gone, and said so.
        if (!written)
            throw PrintFileFailure::notSaved(file, cause);
        // Without a printer the user must learn where the printout went.
        if (ended && !lastOutput_.isEmpty() && ownFile_.isEmpty())
            noticePrintFile(lastOutput_);
        if (!unsynced.isEmpty())
            throw PrintFileFailure::savedUnsynced(file, unsynced);
        return;
    }
    endDocument();
}

void Printer::KillDoc()
{
    if (recording_) {
        record(recordAt(PrintRecord::Kind::KillDoc, doc_.x, doc_.y));
    } else if (device_) {
        if (device_->pdf)
            device_->pdf->abort();
        if (device_->painter.isActive()) {
            device_->printer->abort();
            device_->painter.end();
        }
    }
    endDocument();
}

void Printer::endDocument()
{
    device_.reset(); // the next document reads the settings again, on a printer of its own
    doc_ = Document();
}

} // namespace platform
