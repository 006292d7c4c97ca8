#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

namespace platform {

// The barcode control: a value encoded in one symbology of a fixed list,
// chosen by its index, and given back as a picture. The encoding is libzint's.
class Barcode : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Symbology READ Symbology WRITE setSymbology)
    Q_PROPERTY(QString Value READ Value WRITE setValue)
public:
    // Code 128, which takes any text.
    static constexpr int DefaultSymbology = 8;
    static constexpr int Ean13 = 10;

    explicit Barcode(QWidget* parent = nullptr, const QString& name = QString());

    // Name of the symbology at an index, "" past the last one (and below 0).
    static QString SymbologyName(int index);
    static int SymbologyCount();

    int Symbology() const { return symbology_; }
    // An index outside the list (-1 for none chosen) takes the default.
    void setSymbology(int index);
    QString Value() const { return value_; }
    void setValue(const QString& value);

    // The barcode of the value, its bars and its text, one pixel to the
    // picture's unit. Null when the value is empty or the symbology cannot
    // encode it; ErrorText then tells why, in Italian, without a full stop.
    const QImage& Picture() const { return picture_; }
    QString ErrorText() const { return error_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void encode();

    int symbology_ = DefaultSymbology;
    QString value_;
    QImage picture_;
    QString error_;
};

// The picture of a value in the symbology at an index (see Barcode).
QImage encodeBarcode(int symbology, const QString& value, QString* error = nullptr);

} // namespace platform
