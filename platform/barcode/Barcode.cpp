/*
 * Turns a value into a barcode image with libzint and wraps that in a control. A symbology is
 * chosen by its position in a fixed table. encodeBarcode checks the index and the value, has
 * libzint draw a raster at scale 1 and copies that raster into a QImage, giving an Italian reason
 * on failure. The control re-encodes whenever its symbology or value changes and paints the last
 * picture stretched over its whole area.
 */
#include "platform/barcode/Barcode.h"

#include "platform/forms/Controls.h"

#include <QPainter>
#include <QRegularExpression>
#include <memory>
#include <zint.h>

namespace platform {

namespace {

// A zero maxDigits means the value gets no digit or length check before libzint.
struct Symbology {
    const char* name;
    int zint;
    // EAN-8 and EAN-13 share one zint symbology, told apart by the length.
    int minDigits = 0, maxDigits = 0;
};

// A symbology's number is its position here, which Barcode::DefaultSymbology and Ean13 rely on;
// inserting or reordering rows changes what stored numbers mean.
const Symbology kSymbologies[] = {
    {"Code 11", BARCODE_CODE11},
    {"Code 2 of 5 Standard", BARCODE_C25STANDARD},
    {"Code 2 of 5 Interleaved", BARCODE_C25INTER},
    {"Code 2 of 5 IATA", BARCODE_C25IATA},
    {"Code 2 of 5 Data Logic", BARCODE_C25LOGIC},
    {"Code 2 of 5 Industrial", BARCODE_C25IND},
    {"Code 39", BARCODE_CODE39},
    {"Code 39 Extended", BARCODE_EXCODE39},
    {"Code 128", BARCODE_CODE128},
    {"EAN-8", BARCODE_EANX, 7, 8},
    {"EAN-13", BARCODE_EANX, 12, 13},
    {"UPC-A", BARCODE_UPCA},
    {"UPC-E", BARCODE_UPCE},
    {"Codabar", BARCODE_CODABAR},
    {"Code 93", BARCODE_CODE93},
    {"ITF-14", BARCODE_ITF14},
    {"PDF417", BARCODE_PDF417},
    {"Data Matrix", BARCODE_DATAMATRIX},
    {"QR Code", BARCODE_QRCODE},
};
constexpr int kCount = int(std::size(kSymbologies));

// libzint's reason, "NNN: text", told in Italian where it is a common one.
QString italianReason(const char* errtxt)
{
    QString why = QString::fromLatin1(errtxt);
    // The leading error number is dropped, and the patterns below are tried in order, the too-long
    // message with a count before the plain one. A reason that no pattern matches is returned as
    // libzint wrote it. For example, Input too long (80 character maximum) gives codice troppo
    // lungo (al massimo 80 caratteri).
    why.remove(QRegularExpression(QStringLiteral("^[0-9]+: ")));
    static const QRegularExpression checkDigit(QStringLiteral("check digit '(.)', expecting '(.)'"));
    static const QRegularExpression tooLong(QStringLiteral("^Input too long \\((\\d+) character"));
    if (const auto m = checkDigit.match(why); m.hasMatch())
        return QStringLiteral("cifra di controllo errata (è %1, dovrebbe essere %2)").arg(m.captured(1), m.captured(2));
    if (const auto m = tooLong.match(why); m.hasMatch())
        return QStringLiteral("codice troppo lungo (al massimo %1 caratteri)").arg(m.captured(1));
    if (why.startsWith(QLatin1String("Input too long")))
        return QStringLiteral("codice troppo lungo");
    if (why.contains(QLatin1String("wrong length")) || why.startsWith(QLatin1String("Input length")))
        return QStringLiteral("lunghezza del codice non ammessa");
    if (why.contains(QLatin1String("Invalid character")))
        return why.contains(QLatin1String("digits only")) ? QStringLiteral("il codice ammette solo cifre")
                                                          : QStringLiteral("il codice contiene caratteri non ammessi");
    return why;
}

// Lets unique_ptr free the symbol with ZBarcode_Delete on every return path.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

QImage encodeBarcode(int symbology, const QString& value, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QImage();
    };
    // Cleared first so that a successful call leaves no old reason behind.
    if (error)
        error->clear();
    if (symbology < 0 || symbology >= kCount)
        symbology = Barcode::DefaultSymbology;
    const Symbology& s = kSymbologies[symbology];
    if (value.isEmpty())
        return fail(QStringLiteral("nessun codice da stampare"));
    if (s.maxDigits > 0) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // For the EAN rows only digits within the row's length range pass: for EAN-13,
        // 123456789012 passes, while 12345 fails with servono 12 o 13 cifre.
        if (!digits.match(value).hasMatch() || value.size() < s.minDigits || value.size() > s.maxDigits)
            return fail(QStringLiteral("servono %1 o %2 cifre").arg(s.minDigits).arg(s.maxDigits));
    }

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return fail(QStringLiteral("memoria esaurita"));
    symbol->symbology = s.zint;
    symbol->input_mode = UNICODE_MODE;
    symbol->scale = 1;
    const QByteArray utf8 = value.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                              int(utf8.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still give a picture; a missing or empty
    // raster also fails, with libzint's text.
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        return fail(italianReason(symbol->errtxt));

    // zint's raster is packed RGB, one byte per channel.
    const int w = symbol->bitmap_width, h = symbol->bitmap_height;
    QImage picture(w, h, QImage::Format_RGB32);
    const unsigned char* p = symbol->bitmap;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Rows follow each other with no padding, so p advances three bytes per pixel across the
        // whole raster.
        for (int x = 0; x < w; ++x, p += 3)
            line[x] = qRgb(p[0], p[1], p[2]);
    }
    return picture;
}

Barcode::Barcode(QWidget* parent, const QString& name) : QWidget(parent)
{
    nameControl(this, name, "Barcode");
}

QString Barcode::SymbologyName(int index)
{
    return index >= 0 && index < kCount ? QString::fromLatin1(kSymbologies[index].name) : QString();
}

int Barcode::SymbologyCount() { return kCount; }

void Barcode::setSymbology(int index)
{
    // Changing either property re-encodes at once, so Picture and ErrorText follow each change.
    symbology_ = index >= 0 && index < kCount ? index : DefaultSymbology;
    encode();
}

void Barcode::setValue(const QString& value)
{
    value_ = value;
    encode();
}

void Barcode::encode()
{
    picture_ = encodeBarcode(symbology_, value_, &error_);
    update();
}

void Barcode::paintEvent(QPaintEvent*)
{
    // A value that failed to encode paints nothing; otherwise the picture is scaled to fill the
    // widget's rectangle, whatever its proportions.
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
}

} // namespace platform
