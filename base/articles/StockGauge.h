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

// The stock gauge: a strip whose fill shows the stock on hand as a share of
// the maximum level, with labels (and, where the window has them, markers) at
// the minimum and reorder levels and a fixed label at the maximum. It keeps
// nothing but what the last drawing set.
//
// One gauge serves every window that shows stock levels; its style says what
// differs between them:
// - Article (frame "Scorte" of the article card): drawn on every change of
//   the four stock fields, whose change handling it owns, and by redraw()
//   after a resize; markers; a minimum label over the maximum's is lifted by
//   half its height.
// - Movements (frame "Articolo" of the movements card): drawn in one pass by
//   redraw() only, the fields' changes drawing nothing; markers; the fill is
//   "Label4"; a level that is no number is drawn as 0 in the same pass.
// - StockLevels (frame "Grafico" of the stock-level and inventory windows):
//   drawn on every change of the four fields; no markers; the stock label
//   takes the size of its text; the percentage field, when given, shows the
//   stock as a percentage of the maximum.
// The last two lift a minimum label over the maximum's by its full height.
//
// Positions are twips in single precision, read and set through
// VaroltoBase::twips: the strip and the labels in the frame's coordinates,
// the fill, the stock label and the markers in the strip's.
class StockGauge : public QObject {
    Q_OBJECT
public:
    // Takes the elements that the frame already has by name and builds the
    // missing ones at their design layout; wires the fields' change handling.
    enum class Style { Article, Movements, StockLevels };

    StockGauge(QWidget* frame, platform::FText* ScortaMassima, platform::FText* ScortaMinima,
               platform::FText* Giacenza, platform::FText* Riordino, Style style = Style::Article,
               platform::FText* PGiacenza = nullptr);
    ~StockGauge() override;

    // The minimum, stock and reorder steps in one pass, a failure of one not
    // keeping the next from running: after a resize, and the movements
    // window's whole drawing.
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

    // The percentage of the stock field: p(g) rounded to two decimals (halves
    // to even), as plain number text; "0" when it cannot be worked out.
    static QString percentageText(const QString& stock, const QString& maximum);

    Style style() const { return style_; }

    platform::PictureBox* Picture3 = nullptr; // strip
    platform::Label* Label17 = nullptr;       // fill ("Label4" in the movements card)
    platform::Label* LGiacenza = nullptr;     // stock on hand, as typed
    platform::Label* LSCMinimaP = nullptr;    // markers, in the strip (none in the stock-level style)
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
    // A stock or reorder field that is no number becomes "0"; true when the
    // caller's step ends there, the change having drawn it already.
    bool zeroed(platform::FText* field);

    Style style_;
    QPointer<platform::FText> max_, min_, stock_, reorder_, percent_;
};

} // namespace VaroltoBase
