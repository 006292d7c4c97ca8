#include "platform/chart/Chart.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Picture.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/RuntimeError.h"

#include <QBarCategoryAxis>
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

namespace platform {

struct TChart::View {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QBarCategoryAxis* bottom = nullptr;
    QValueAxis* left = nullptr;
    QLineSeries* line = nullptr;
};

void ChartSeries::Clear()
{
    points_.clear();
    chart_->changed();
}

void ChartSeries::Add(double value, const QString& label, qint32 colour)
{
    points_.push_back({value, label, colour});
    chart_->changed();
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
    QLinearGradient panel(0, 0, 0, 1);
    panel.setCoordinateMode(QGradient::ObjectBoundingMode);
    panel.setColorAt(0, QColor(180, 179, 175));
    panel.setColorAt(1, QColor(0, 0, 64));
    view_->chart->setBackgroundBrush(panel);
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

TChart::~TChart() { delete view_; }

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
    const QRectF r = printRect(p.ScaleWidth(), p.ScaleHeight());
    p.PaintPicture(picture(), r.x(), r.y(), r.width(), r.height());
    p.EndDoc();
}

QImage TChart::picture()
{
    if (pending_)
        rebuild();
    // the axes lay their labels out on posted events: let them run first
    QCoreApplication::sendPostedEvents();
    return view_->view->grab().toImage();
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
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a), delete a;

    // Category labels must differ; repeated ones get an invisible tail.
    const ChartSeries& labelled = line_.Count() >= bars_.Count() ? line_ : bars_;
    QStringList categories;
    for (const auto& pt : labelled.points()) {
        QString label = pt.label;
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
    }
    double low = 0, high = 0;
    for (const ChartSeries* s : {&bars_, &line_})
        for (const auto& pt : s->points()) {
            low = std::min(low, pt.value);
            high = std::max(high, pt.value);
        }
    if (high <= low)
        high = low + 1;

    view_->bottom = new QBarCategoryAxis;
    view_->bottom->append(categories);
    view_->left = new QValueAxis;
    view_->left->setRange(low, high + (high - low) * 0.1);
    view_->left->setLabelFormat(high - low >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    // the labels stand on the dark end of the panel
    view_->left->setLabelsColor(Qt::white);
    view_->bottom->setLabelsColor(Qt::white);
    view_->left->setTruncateLabels(false);
    view_->bottom->setTruncateLabels(false);
    c->addAxis(view_->bottom, Qt::AlignBottom);
    c->addAxis(view_->left, Qt::AlignLeft);

    if (bars_.Active()) {
        auto* set = new QBarSet(QString());
        set->setBrush(Qt::white);
        set->setPen(QPen(bars_.SeriesColor()));
        for (const auto& pt : bars_.points())
            set->append(pt.value);
        auto* bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(bars_.MarksVisible());
        c->addSeries(bars);
        bars->attachAxis(view_->bottom);
        bars->attachAxis(view_->left);
    }
    view_->line = nullptr;
    if (line_.Active()) {
        auto* line = new QLineSeries;
        line->setColor(line_.SeriesColor());
        for (int i = 0; i < line_.Count(); ++i)
            line->append(i, line_.point(i).value);
        line->setPointLabelsVisible(line_.MarksVisible());
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsClipping(false);
        line->setPointLabelsColor(Qt::white);
        c->addSeries(line);
        line->attachAxis(view_->bottom);
        line->attachAxis(view_->left);
        view_->line = line;
    }
    applyFonts();
}

void TChart::applyFonts()
{
    auto font = [this](ChartText which) {
        QFont f(fonts_[int(which)].name);
        f.setPointSize(fonts_[int(which)].size);
        return f;
    };
    if (view_->line)
        view_->line->setPointLabelsFont(font(ChartText::Marks));
    if (view_->left)
        view_->left->setLabelsFont(font(ChartText::LeftAxis));
    if (view_->bottom)
        view_->bottom->setLabelsFont(font(ChartText::BottomAxis));
    view_->chart->legend()->setFont(font(ChartText::Legend));
}

} // namespace platform
