#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {
class FText;
class Label;
class PictureBox;
} // namespace platform

namespace VaroltoBase {

// The stock gauge of the frame "Scorte": a strip whose fill shows the stock
// on hand as a share of the maximum level, with markers and labels at the
// minimum and reorder levels and a fixed marker and label at the maximum.
// It keeps nothing but what the last drawing set, and is drawn again on every
// change of the four stock fields (whose change handling it owns) and by
// redraw() after the window's resize.
//
// Positions are twips in single precision, read and set through
// VaroltoBase::twips: the strip and the labels in the frame's coordinates,
// the fill, the stock label and the markers in the strip's.
class StockGauge : public QObject {
    Q_OBJECT
public:
    // Takes the elements that the frame already has by name and builds the
    // missing ones at their design layout; wires the fields' change handling.
    StockGauge(QWidget* frame, platform::FText* ScortaMassima, platform::FText* ScortaMinima,
               platform::FText* Giacenza, platform::FText* Riordino);
    ~StockGauge() override;

    // After the window's resize: the minimum, stock and reorder steps, a
    // failure of one not keeping the next from running.
    void redraw();

    // The steps, as the fields' changes run them.
    void minimumStep();
    void stockStep();
    void reorderStep();
    void maximumChanged();

    // Gauge percentage of a quantity against the maximum: 100 / (m / x), 0
    // when it cannot be computed (a text that is no number, x or m zero, an
    // overflow). Not limited to 0..100.
    static double percentage(const QString& quantity, const QString& maximum);

    platform::PictureBox* Picture3 = nullptr; // strip
    platform::Label* Label17 = nullptr;       // fill
    platform::Label* LGiacenza = nullptr;     // stock on hand, as typed
    platform::Label* LSCMinimaP = nullptr;    // markers, in the strip
    platform::Label* LRiordinoP = nullptr;
    platform::Label* LSCMassimaP = nullptr;
    platform::Label* LSCMinima = nullptr;     // labels, in the frame
    platform::Label* LSCMassima = nullptr;
    platform::Label* LRiordino = nullptr;

private:
    // pos(x): the percentage of x as a distance along the strip's current
    // width, in single precision.
    float position(platform::FText* quantity) const;
    void build(QWidget* frame);

    QPointer<platform::FText> max_, min_, stock_, reorder_;
};

} // namespace VaroltoBase
