#pragma once
#include "platform/runtime/Decimal.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace platform {

class TChart;

// One point of a series as the window added it; the colour is the old
// runtime's 0x00BBGGRR number.
struct ChartPoint {
    double value = 0; // as drawn
    QString label;
    qint32 colour = 0;
    // What the point's mark writes: a double keeps 15 significant digits,
    // short of the cents of the largest amounts, so the series keeps an
    // exact amount's cents aside where its double does not give them back;
    // a point whose figure is not known has no mark. In the room the colour
    // leaves: a statistic's million points take 40 bytes each.
    enum class Figure : quint8 { Value, Cents, Unknown };
    Figure figure = Figure::Value;
};

// A series of the chart: the points in the order added and how it is drawn.
class ChartSeries {
public:
    void Clear();
    void Add(double value, const QString& label, qint32 colour);
    // An exact figure, marked to the cent (up to 92 million billion).
    void Add(const Decimal& value, const QString& label, qint32 colour);
    // A point whose figure could not be worked out: drawn at 0, with no mark.
    void AddNull(const QString& label, qint32 colour);
    int Count() const { return int(points_.size()); }
    const ChartPoint& point(int index) const { return points_.at(size_t(index)); }
    const std::vector<ChartPoint>& points() const { return points_; }
    // The mark of a point as the suite writes money ("#,0.00"), with no digit
    // that its figure does not hold: past 13 whole digits a double's cents are
    // not known, and are not written. Empty for a point with no figure.
    QString markText(int index) const;

    // Drawn at all (a switched-off series keeps its points, unseen).
    bool Active() const { return active_; }
    void setActive(bool on);
    // Value marks beside the points.
    bool MarksVisible() const { return marks_; }
    void setMarksVisible(bool on);
    QColor SeriesColor() const { return colour_; }
    void setSeriesColor(const QColor& c);

private:
    friend class TChart;
    explicit ChartSeries(TChart* chart) : chart_(chart) {}
    TChart* chart_;
    std::vector<ChartPoint> points_;
    // The cents of the points of Figure::Cents, by their index, in order.
    std::vector<std::pair<int, qint64>> cents_;
    bool active_ = true;
    bool marks_ = true;
    QColor colour_;
};

// The texts of the chart that have a font of their own.
enum class ChartText { Marks, LeftAxis, BottomAxis, Legend };

// The chart control: a bar series (Series(0)) and a line series (Series(1))
// whose points carry a label and a colour each, drawn over QtCharts with the
// labels along the bottom axis. Numbers show as the suite writes money
// ("#,0.00"); labels are drawn whole, turned upright when they do not fit
// side by side, and only every so many when even that is too tight. Fonts
// are a whole size and a name. Print puts the chart, dark on white, on the
// system printer within margins given in percent of the printable page, in
// proportion or filling them.
class TChart : public QWidget {
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr, const QString& name = QString());
    ~TChart() override;

    // 0 the bars, 1 the line; any other index raises 9.
    ChartSeries& Series(int index);
    const ChartSeries& Series(int index) const;

    int fontSize(ChartText which) const;
    void setFontSize(ChartText which, int size); // raises 380 when not above 0
    QString fontName(ChartText which) const;
    void setFontName(ChartText which, const QString& name);

    void setPrintMargins(int left, int top, int right, int bottom);
    void setPrintProportional(bool on) { proportional_ = on; }
    // The rectangle of the page (twips) that Print fills.
    QRectF printRect(double pageWidth, double pageHeight) const;
    // Prints the chart as one document of the system printer.
    void Print();

    // The chart as drawn at its size, for printing and for tests; for print,
    // dark on white.
    QImage picture(bool forPrint = false);

    // How the bottom axis shows its labels: the labels drawn (every step-th
    // point's) and their angle, 0 or -90.
    QStringList bottomLabels() const;
    int bottomLabelAngle() const { return labelAngle_; }
    // The value marks drawn beside the points, as shown.
    QStringList marks() const;
    // Every text drawn (axis labels, marks) with its box, in the chart's own
    // pixels, as the last picture showed them.
    struct DrawnText {
        QString text;
        QRectF box;
    };
    std::vector<DrawnText> drawnTexts() const;

private:
    friend class ChartSeries;
    struct View;
    void changed();
    void rebuild();
    void applyFonts();
    // Lays out the bottom axis's labels and the marks for the plot's width.
    void fitLabels();
    void placeMarks();
    // The line's points as drawn across that many pixels.
    QList<QPointF> linePoints(int pixels) const;

    View* view_;
    ChartSeries bars_{this};
    ChartSeries line_{this};
    struct Font {
        int size = 8;
        QString name = QStringLiteral("Arial");
    };
    Font fonts_[4];
    int margins_[4] = {15, 35, 15, 35};
    bool proportional_ = true;
    bool pending_ = false;
    bool print_ = false; // drawn for the printer: dark on white
    int labelAngle_ = 0;
    int labelStep_ = 0; // 0: the labels are still to be laid out
    int fitted_ = 0;    // how many times they were
    const ChartSeries* labelled_ = nullptr; // whose labels the bottom axis shows
};

} // namespace platform
