#include "platform/chart/Chart.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Picture.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"

#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QSet>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace platform {

struct TChart::View {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QCategoryAxis* bottom = nullptr;
    QValueAxis* left = nullptr;
    QLineSeries* line = nullptr;
    QBarSeries* bars = nullptr;
    QBarSet* barSet = nullptr;
    // the value marks, each with its series and point
    struct Mark {
        QGraphicsSimpleTextItem* item;
        QAbstractSeries* series;
        QPointF at;
    };
    std::vector<Mark> marks; // made only while each point has room for its own
    bool marksStale = true;  // their texts, font or colour are to be set again
    int axisStep = 0;        // the points between two labels of the bottom axis
    const ChartSeries* markSeries = nullptr;
    QAbstractSeries* markTarget = nullptr;
    QColor markColour;
    void clearMarks()
    {
        for (auto& m : marks)
            delete m.item;
        marks.clear();
    }
};

void ChartSeries::Clear()
{
    points_.clear();
    cents_.clear();
    chart_->changed();
}

void ChartSeries::Add(double value, const QString& label, qint32 colour)
{
    points_.push_back({value, label, colour});
    chart_->changed();
}

void ChartSeries::Add(const Decimal& value, const QString& label, qint32 colour)
{
    ChartPoint p{value.toDouble(), label, colour};
    // Under 13 whole digits, an amount that its double gives back whole (one
    // of up to 15 digits: whole cents, most often) is marked from the double
    // alike; only the others keep their cents aside.
    if (const std::optional<qint64> cents = value.units(2, Rounding::HalfAway)) {
        constexpr qint64 kReadBack = 1'000'000'000'000'000; // 15 digits of cents, 13 whole
        const bool readBack = std::abs(*cents) < kReadBack
                              && (Decimal::fromUnits(*cents, 2) == value || Decimal::fromDouble(p.value) == value);
        if (!readBack) {
            p.figure = ChartPoint::Figure::Cents;
            cents_.emplace_back(Count(), *cents);
        }
    }
    points_.push_back(std::move(p));
    chart_->changed();
}

void ChartSeries::AddNull(const QString& label, qint32 colour)
{
    ChartPoint p{0, label, colour};
    p.figure = ChartPoint::Figure::Unknown;
    points_.push_back(std::move(p));
    chart_->changed();
}

namespace {
// A number as "#,0.00" writes it, at `decimals` decimals (2 or 0), rounded
// half away from zero; beyond the largest amount too.
QString grouped(const Decimal& d, int decimals)
{
    QString whole, fraction;
    d.digits(decimals, Rounding::HalfAway, &whole, &fraction);
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && fraction.count(QLatin1Char('0')) == fraction.size();
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, groupSeparator());
    QString text = d.sign() < 0 && !zero ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        text += decimalSeparator() + fraction;
    return text;
}
} // namespace

QString ChartSeries::markText(int index) const
{
    const ChartPoint& point = points_.at(size_t(index));
    switch (point.figure) {
    case ChartPoint::Figure::Unknown: return QString();
    case ChartPoint::Figure::Cents: {
        const auto at = std::lower_bound(cents_.begin(), cents_.end(), index,
                                         [](const std::pair<int, qint64>& e, int i) { return e.first < i; });
        return grouped(Decimal::fromUnits(at->second, 2), 2);
    }
    case ChartPoint::Figure::Value: break;
    }
    // A double past what a Decimal holds, or no number at all, has no mark;
    // past 13 whole digits its 15 significant ones do not reach the cents.
    if (!std::isfinite(point.value) || std::fabs(point.value) >= 1e37)
        return QString();
    return grouped(Decimal::fromDouble(point.value), std::fabs(point.value) < 1e13 ? 2 : 0);
}

void ChartSeries::setActive(bool on)
{
    active_ = on;
    chart_->changed();
}

void ChartSeries::setMarksVisible(bool on)
{
    marks_ = on;
    chart_->changed();
}

void ChartSeries::setSeriesColor(const QColor& c)
{
    colour_ = c;
    chart_->changed();
}

TChart::TChart(QWidget* parent, const QString& name) : QWidget(parent), view_(new View)
{
    nameControl(this, name, "TChart");
    view_->chart = new QChart;
    view_->chart->legend()->hide();
    view_->chart->setTitle(QString());
    view_->chart->setBackgroundRoundness(0);
    // the axis numbers in the suite's own form (1.234,56)
    view_->chart->setLocalizeNumbers(true);
    view_->chart->setLocale(platform::locale());
    // The axes and series live as long as the chart and take each drawing's
    // values: made anew, they were laid out afresh each time, and the old
    // ones stayed in the scene until the event loop came to delete them.
    view_->bottom = new QCategoryAxis;
    view_->bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    view_->bottom->setStartValue(-0.5);
    view_->bottom->setGridLineVisible(false);
    view_->bottom->setTruncateLabels(false);
    view_->left = new QValueAxis;
    view_->left->setTruncateLabels(false);
    view_->chart->addAxis(view_->bottom, Qt::AlignBottom);
    view_->chart->addAxis(view_->left, Qt::AlignLeft);
    connect(view_->chart, &QChart::plotAreaChanged, this, [this] {
        fitLabels();
        placeMarks();
    });
    // Coloured before they join the chart, so that its theme leaves their
    // pens as they are (the line one pixel wide).
    view_->bars = new QBarSeries;
    view_->barSet = new QBarSet(QString());
    view_->barSet->setBrush(Qt::white);
    view_->barSet->setPen(QPen(QColor(0, 0, 128)));
    view_->bars->append(view_->barSet);
    view_->line = new QLineSeries;
    view_->line->setColor(Qt::yellow);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(view_->bars), static_cast<QAbstractSeries*>(view_->line)}) {
        view_->chart->addSeries(s); // the bars under the line
        s->attachAxis(view_->bottom);
        s->attachAxis(view_->left);
    }
    // The axis lines, ticks and grid one pixel wide as before, but as
    // cosmetic pens: the same pixels, without a stroke outline worked out for
    // each line's bounds and drawing.
    for (QAbstractAxis* a : view_->chart->axes()) {
        QPen pen = a->linePen();
        pen.setWidthF(0);
        a->setLinePen(pen);
        pen = a->gridLinePen();
        pen.setWidthF(0);
        a->setGridLinePen(pen);
    }
    view_->view = new QChartView(view_->chart, this);
    view_->view->setRenderHint(QPainter::Antialiasing);
    view_->view->setFrameShape(QFrame::Panel);
    view_->view->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_->view);
    bars_.colour_ = QColor(0, 0, 128);
    line_.colour_ = Qt::yellow;
    rebuild();
}

TChart::~TChart()
{
    view_->clearMarks();
    delete view_;
}

ChartSeries& TChart::Series(int index)
{
    if (index == 0)
        return bars_;
    if (index == 1)
        return line_;
    platform::raise(ErrSubscript);
}

const ChartSeries& TChart::Series(int index) const { return const_cast<TChart*>(this)->Series(index); }

int TChart::fontSize(ChartText which) const { return fonts_[int(which)].size; }

void TChart::setFontSize(ChartText which, int size)
{
    if (size <= 0)
        platform::raise(380);
    fonts_[int(which)].size = size;
    applyFonts();
}

QString TChart::fontName(ChartText which) const { return fonts_[int(which)].name; }

void TChart::setFontName(ChartText which, const QString& name)
{
    fonts_[int(which)].name = name;
    applyFonts();
}

void TChart::setPrintMargins(int left, int top, int right, int bottom)
{
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

QRectF TChart::printRect(double pageWidth, double pageHeight) const
{
    QRectF r(pageWidth * margins_[0] / 100.0, pageHeight * margins_[1] / 100.0,
             pageWidth * (100 - margins_[0] - margins_[2]) / 100.0,
             pageHeight * (100 - margins_[1] - margins_[3]) / 100.0);
    if (!proportional_ || width() <= 0 || height() <= 0)
        return r;
    // In proportion: the chart's own shape, as large as the margins allow, centred.
    const double aspect = double(width()) / height();
    QSizeF s(r.width(), r.width() / aspect);
    if (s.height() > r.height())
        s = QSizeF(r.height() * aspect, r.height());
    return QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
}

void TChart::Print()
{
    Printer& p = printer();
    try {
        const QRectF r = printRect(p.ScaleWidth(), p.ScaleHeight());
        p.PaintPicture(picture(true), r.x(), r.y(), r.width(), r.height());
    } catch (const std::exception&) {
        p.KillDoc(); // nothing of it stays for the next document
        throw;
    }
    p.EndDoc();
}

QImage TChart::picture(bool forPrint)
{
    if (pending_ || print_ != forPrint) {
        print_ = forPrint;
        rebuild();
    }
    // the axes lay their labels out on posted events, and labels fitted to
    // the plot's final width lay them out once more: let them all run first
    QImage image;
    for (int round = 0; round < 3; ++round) {
        const int fitted = fitted_;
        QCoreApplication::sendPostedEvents();
        image = view_->view->grab().toImage();
        if (fitted == fitted_)
            break;
    }
    if (forPrint) {
        print_ = false;
        rebuild();
    }
    return image;
}

QStringList TChart::bottomLabels() const
{
    QStringList labels;
    for (QString label : view_->bottom->categoriesLabels())
        labels << label.remove(QChar(0x200B));
    return labels;
}

std::vector<TChart::DrawnText> TChart::drawnTexts() const
{
    std::vector<DrawnText> texts;
    for (QGraphicsItem* item : view_->view->scene()->items(Qt::AscendingOrder)) {
        if (!item->isVisible())
            continue;
        QString text;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            text = t->toPlainText();
        else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            text = s->text();
        else
            continue;
        const QRectF box = view_->view->mapFromScene(item->sceneBoundingRect()).boundingRect();
        texts.push_back({text.remove(QChar(0x200B)), box});
    }
    return texts;
}

QStringList TChart::marks() const
{
    QStringList texts;
    for (const auto& m : view_->marks)
        texts << m.item->text();
    return texts;
}

void TChart::changed()
{
    // Many points come one by one: the chart is drawn again once, afterwards.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pending_)
                rebuild();
        },
        Qt::QueuedConnection);
}

void TChart::rebuild()
{
    pending_ = false;
    QChart* c = view_->chart;
    View& v = *view_;
    v.marksStale = true;
    v.markSeries = nullptr;
    v.markTarget = nullptr;

    // the series whose points name the bottom axis's places
    labelled_ = line_.Count() >= bars_.Count() ? &line_ : &bars_;
    double low = 0, high = 0;
    for (const ChartSeries* s : {&bars_, &line_})
        for (const auto& pt : s->points()) {
            low = std::min(low, pt.value);
            high = std::max(high, pt.value);
        }
    if (high <= low)
        high = low + 1;

    // On screen light on a dark panel; on paper dark on white.
    const QColor text = print_ ? QColor(Qt::black) : QColor(Qt::white);
    QBrush background(Qt::white);
    if (!print_) {
        QLinearGradient panel(0, 0, 0, 1);
        panel.setCoordinateMode(QGradient::ObjectBoundingMode);
        panel.setColorAt(0, QColor(180, 179, 175));
        panel.setColorAt(1, QColor(0, 0, 64));
        background = QBrush(panel);
    }
    // a new brush lays the chart out again, even the one it has
    if (c->backgroundBrush() != background)
        c->setBackgroundBrush(background);

    v.bottom->setRange(-0.5, std::max(1, labelled_->Count()) - 0.5);
    labelStep_ = 0;
    v.left->setRange(low, high + (high - low) * 0.1);
    const QString labelFormat = high - low >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f");
    if (v.left->labelFormat() != labelFormat)
        v.left->setLabelFormat(labelFormat);
    v.left->setLabelsColor(text);
    v.bottom->setLabelsColor(text);

    if (bars_.Active()) {
        v.barSet->setBrush(print_ ? QColor(210, 210, 210) : QColor(Qt::white));
        v.barSet->setPen(QPen(bars_.SeriesColor()));
        QList<qreal> values;
        values.reserve(bars_.Count());
        for (const auto& pt : bars_.points())
            values << pt.value;
        v.barSet->remove(0, v.barSet->count());
        v.barSet->append(values);
    } else if (v.barSet->count() > 0) {
        v.barSet->remove(0, v.barSet->count()); // nothing unseen left in the scene
    }
    if (line_.Active()) {
        QColor colour = line_.SeriesColor();
        if (print_ && qGray(colour.rgb()) > 150)
            colour = QColor(0, 0, 128); // a light line would vanish on paper
        v.line->setColor(colour);
        v.line->replace(linePoints(std::max(1, v.view->width())));
    } else if (v.line->count() > 0) {
        v.line->clear();
    }
    // a switched-off series stays on the chart, unseen: taken off and put
    // back it would be made anew, and over the line
    v.bars->setVisible(bars_.Active());
    v.line->setVisible(line_.Active());
    // Marks of both series would stand on each other: the line's win.
    v.markSeries = line_.Active() ? &line_ : bars_.Active() ? &bars_ : nullptr;
    v.markTarget = line_.Active() ? static_cast<QAbstractSeries*>(v.line) : v.bars;
    v.markColour = text;
    applyFonts();
}

QList<QPointF> TChart::linePoints(int pixels) const
{
    // More points than the chart has pixels draw the same line as the lowest
    // and the highest of each pixel's points, in their order.
    const int n = line_.Count();
    const int buckets = 2 * pixels;
    QList<QPointF> points;
    if (n <= 2 * buckets) {
        points.reserve(n);
        for (int i = 0; i < n; ++i)
            points << QPointF(i, line_.point(i).value);
        return points;
    }
    points.reserve(2 * buckets + 2);
    points << QPointF(0, line_.point(0).value);
    for (int b = 0; b < buckets; ++b) {
        const int first = int(qint64(n) * b / buckets), end = int(qint64(n) * (b + 1) / buckets);
        int low = first, high = first;
        for (int i = first + 1; i < end; ++i) {
            if (line_.point(i).value < line_.point(low).value)
                low = i;
            if (line_.point(i).value > line_.point(high).value)
                high = i;
        }
        for (int i : {std::min(low, high), std::max(low, high)})
            if (points.back().x() != i)
                points << QPointF(i, line_.point(i).value);
    }
    if (points.back().x() != n - 1)
        points << QPointF(n - 1, line_.point(n - 1).value);
    return points;
}

void TChart::fitLabels()
{
    QCategoryAxis* axis = view_->bottom;
    const int n = labelled_ ? labelled_->Count() : 0;
    const QRectF plot = view_->chart->plotArea();
    const double width = plot.width() > 0 ? plot.width() : std::max(1, view_->view->width() - 90);
    const double slot = n > 0 ? width / n : width;
    const QFontMetricsF metrics(axis->labelsFont());
    // Side by side when the widest label fits its point's room, else upright,
    // and only every so many labels when even upright ones would touch.
    int angle = -90;
    int step = std::max(1, int(std::ceil((metrics.height() + 2) / slot)));
    if (n > 0 && n * metrics.averageCharWidth() <= width) {
        double widest = 0;
        for (const auto& pt : labelled_->points())
            widest = std::max(widest, metrics.horizontalAdvance(pt.label));
        if (widest + 6 <= slot)
            angle = 0, step = 1;
    }
    if (angle == labelAngle_ && step == labelStep_)
        return;
    labelAngle_ = angle;
    labelStep_ = step;
    ++fitted_;
    // The axis's labels must differ; a repeated one gets an invisible tail.
    // Only the labels drawn are made, however many points there are.
    QStringList labels;
    labels.reserve(n / step + 1);
    QSet<QString> seen;
    for (int i = 0; i < n; i += step) {
        QString label = labelled_->point(i).label;
        while (seen.contains(label))
            label += QChar(0x200B);
        seen.insert(label);
        labels << label;
    }
    // The same labels at the same places (the months of another year) stay:
    // each one taken off and put back lays the axis out again.
    if (labels != axis->categoriesLabels() || step != view_->axisStep) {
        for (const QString& label : axis->categoriesLabels())
            axis->remove(label);
        for (qsizetype k = 0; k < labels.size(); ++k)
            axis->append(labels[k], double(k * step));
        view_->axisStep = step;
    }
    axis->setLabelsAngle(angle);
}

void TChart::placeMarks()
{
    // A mark is shown only where every point has the room for its own, so
    // that there are never more of them than fit on the chart.
    View& v = *view_;
    const ChartSeries* s = v.markSeries;
    if (labelStep_ != 1 || !s || !s->MarksVisible()) {
        v.clearMarks();
        return;
    }
    if (v.marksStale || v.marks.size() != size_t(s->Count())) {
        // The items of the last drawing take the new texts: a new item each
        // time would be laid out afresh.
        v.marksStale = false;
        QFont font(fonts_[int(ChartText::Marks)].name);
        font.setPointSize(fonts_[int(ChartText::Marks)].size);
        while (v.marks.size() > size_t(s->Count())) {
            delete v.marks.back().item;
            v.marks.pop_back();
        }
        for (int i = 0; i < s->Count(); ++i) {
            if (size_t(i) == v.marks.size())
                v.marks.push_back({new QGraphicsSimpleTextItem(v.chart), nullptr, {}});
            View::Mark& m = v.marks[size_t(i)];
            if (m.item->font() != font)
                m.item->setFont(font);
            if (m.item->brush() != QBrush(v.markColour))
                m.item->setBrush(v.markColour);
            m.item->setText(s->markText(i));
            m.series = v.markTarget;
            m.at = QPointF(i, s->point(i).value);
        }
    }
    // Each mark whole inside the plot: side by side over its point where the
    // widest fits a point's room, else upright; above its point, or below it
    // where the room above is too short, and where neither has the room, as
    // near its point as the plot's edges let it stand.
    const QRectF plot = v.chart->plotArea();
    if (v.marks.empty() || plot.height() <= 0)
        return;
    double wide = 0, high = 0;
    for (const auto& m : v.marks) {
        wide = std::max(wide, m.item->boundingRect().width());
        high = std::max(high, m.item->boundingRect().height());
    }
    const double slot = plot.width() / std::max(1, labelled_ ? labelled_->Count() : 1);
    const bool upright = wide + 6 > slot;
    const double across = upright ? high : wide;       // along the bottom axis
    const double extent = (upright ? wide : high) + 2; // up or down from the point
    if (across + 2 > slot || extent > plot.height()) {
        v.clearMarks(); // no room for them anywhere
        return;
    }
    for (auto& m : v.marks) {
        const QPointF at = v.chart->mapToPosition(m.at, m.series);
        double top = at.y() - extent; // the mark's box, above its point
        if (top < plot.top())
            top = at.y() + extent <= plot.bottom() ? at.y() + 2 : std::clamp(top, plot.top(), plot.bottom() - extent + 2);
        const QRectF box = m.item->boundingRect();
        m.item->setRotation(upright ? -90 : 0);
        // turned upright, the text runs up from its position
        if (upright)
            m.item->setPos(at.x() - box.height() / 2, top + extent - 2);
        else
            m.item->setPos(std::clamp(at.x() - box.width() / 2, plot.left(), plot.right() - box.width()), top);
    }
}

void TChart::applyFonts()
{
    auto font = [this](ChartText which) {
        QFont f(fonts_[int(which)].name);
        f.setPointSize(fonts_[int(which)].size);
        return f;
    };
    view_->marksStale = true; // in the new font
    view_->left->setLabelsFont(font(ChartText::LeftAxis));
    view_->bottom->setLabelsFont(font(ChartText::BottomAxis));
    view_->chart->legend()->setFont(font(ChartText::Legend));
    labelStep_ = 0; // the labels' room changes with their font
    fitLabels();
    placeMarks();
}

} // namespace platform
