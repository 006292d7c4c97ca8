#include "base/articles/StockGauge.h"

#include "base/articles/TwipsGeometry.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Picture.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QPalette>
#include <cfloat>
#include <cmath>

namespace VaroltoBase {

using platform::SystemColour;
using platform::systemColour;

namespace {

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// A label the gauge builds when the window has none of that name, placed at
// its design layout.
platform::Label* takeOrBuild(QWidget* parent, const char* name, const QString& caption, double left, double top,
                             double width, double height, bool* built = nullptr)
{
    const QString n = QString::fromLatin1(name);
    if (auto* existing = parent->findChild<platform::Label*>(n, Qt::FindDirectChildrenOnly)) {
        if (built)
            *built = false;
        return existing;
    }
    auto* label = new platform::Label(parent, n, caption);
    twips::place(label, left, top, width, height);
    label->show();
    if (built)
        *built = true;
    return label;
}

// A tick or line of the gauge: an opaque bar in the title bar's text colour.
platform::Label* marker(QWidget* strip, const char* name, double left, double top, double width, double height)
{
    bool built = false;
    auto* m = takeOrBuild(strip, name, QString(), left, top, width, height, &built);
    if (built) {
        m->setAutoFillBackground(true);
        setColour(m, QPalette::Window, systemColour(SystemColour::ActiveTitleBarText));
    }
    return m;
}

bool number(const QString& text, double* out) { return platform::parseNumber(text, out); }

// A stock or reorder text that is no number becomes "0" at once; the
// replacement runs the field's step again, so the caller's step ends here.
bool zeroedWhenNoNumber(platform::FText* field)
{
    if (platform::isNumeric(field->text()))
        return false;
    platform::tryStep([&] { field->setText(QStringLiteral("0")); });
    return true;
}

} // namespace

StockGauge::StockGauge(QWidget* frame, platform::FText* ScortaMassima, platform::FText* ScortaMinima,
                       platform::FText* Giacenza, platform::FText* Riordino)
    : QObject(frame), max_(ScortaMassima), min_(ScortaMinima), stock_(Giacenza), reorder_(Riordino)
{
    setObjectName(QStringLiteral("StockGauge"));
    build(frame);
    max_->onChange = [this] { maximumChanged(); };
    min_->onChange = [this] { minimumStep(); };
    stock_->onChange = [this] { stockStep(); };
    reorder_->onChange = [this] { reorderStep(); };
}

StockGauge::~StockGauge()
{
    for (platform::FText* f : {max_.data(), min_.data(), stock_.data(), reorder_.data()}) {
        if (f)
            f->onChange = nullptr;
    }
}

void StockGauge::build(QWidget* frame)
{
    Picture3 = frame->findChild<platform::PictureBox*>(QStringLiteral("Picture3"), Qt::FindDirectChildrenOnly);
    if (!Picture3) {
        Picture3 = new platform::PictureBox(frame, QStringLiteral("Picture3"));
        Picture3->setBorder(true);
        twips::place(Picture3, 120, 2040, 4335, 375);
        Picture3->show();
    }
    bool built = false;
    // Built in this order, so that the stock label and the markers lie over the fill.
    Label17 = takeOrBuild(Picture3, "Label17", QString(), 0, 0, 0, 375, &built);
    if (built) {
        Label17->setAutoFillBackground(true);
        setColour(Label17, QPalette::Window, systemColour(SystemColour::ActiveTitleBar));
    }
    LGiacenza = takeOrBuild(Picture3, "LGiacenza", QString(), 2040, 75, 900, 240, &built);
    if (built) {
        LGiacenza->setAlignment(Qt::AlignCenter);
        setColour(LGiacenza, QPalette::WindowText, systemColour(SystemColour::ActiveTitleBarText));
    }
    LSCMinimaP = marker(Picture3, "LSCMinimaP", 0, 0, 30, 100);
    LRiordinoP = marker(Picture3, "LRiordinoP", 0, 240, 30, 105);
    LSCMassimaP = marker(Picture3, "LSCMassimaP", 4200, 0, 30, 350);

    LSCMinima = takeOrBuild(frame, "LSCMinima", QStringLiteral("Scorta minima"), 120, 1800, 1845, 330);
    LSCMassima = takeOrBuild(frame, "LSCMassima", QStringLiteral("Scorta massima"), 3240, 1800, 1275, 330);
    LRiordino = takeOrBuild(frame, "LRiordino", QStringLiteral("Riordino"), 120, 2400, 1305, 330);
}

double StockGauge::percentage(const QString& quantity, const QString& maximum)
{
    double x = 0, m = 0;
    if (!number(quantity, &x) || !number(maximum, &m) || x == 0 || m == 0)
        return 0;
    const double q = m / x;
    if (!std::isfinite(q) || q == 0)
        return 0;
    const double p = 100 / q;
    return std::isfinite(p) ? p : 0;
}

float StockGauge::position(platform::FText* quantity) const
{
    const double v = percentage(quantity->text(), max_->text()) * double(twips::width(Picture3)) / 100;
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        platform::raise(platform::ErrOverflow);
    return float(v);
}

void StockGauge::minimumStep()
{
    if (!min_ || !max_)
        return;
    platform::runSteps({
        [&] {
            // A minimum or maximum that is no number counts as a minimum above it.
            double lo = 0, hi = 0;
            if (!number(min_->text(), &lo) || !number(max_->text(), &hi) || lo > hi)
                min_->setText(max_->text());
        },
        [&] { twips::setTop(LSCMinima, twips::top(LSCMassima)); },
        [&] { twips::setLeft(LSCMinima, position(min_)); },
        [&] { twips::setLeft(LSCMinimaP, position(min_)); },
        [&] {
            const float right = twips::left(LSCMinima) + twips::width(LSCMinima);
            if (right < twips::left(LSCMassima))
                return;
            // Overlapping the maximum's label: stop at it and move up by half a height.
            platform::runSteps({
                [&] {
                    if (twips::left(LSCMinima) >= twips::left(LSCMassima))
                        twips::setLeft(LSCMinima, twips::left(LSCMassima));
                },
                [&] { twips::setTop(LSCMinima, twips::top(LSCMassima) - twips::height(LSCMinima) / 2); },
            });
        },
    });
}

void StockGauge::stockStep()
{
    if (!stock_ || !max_ || zeroedWhenNoNumber(stock_))
        return;
    platform::runSteps({
        [&] { LGiacenza->setText(stock_->text()); },
        // A negative width is refused: the fill keeps the previous drawing's.
        [&] { twips::setWidth(Label17, position(stock_)); },
    });
}

void StockGauge::reorderStep()
{
    if (!reorder_ || !max_ || zeroedWhenNoNumber(reorder_))
        return;
    platform::runSteps({
        [&] { twips::setLeft(LRiordino, position(reorder_)); },
        [&] { twips::setLeft(LRiordinoP, position(reorder_)); },
        [&] {
            if (twips::left(LRiordino) >= twips::left(LSCMassima))
                twips::setLeft(LRiordino, twips::left(LSCMassima));
        },
    });
}

void StockGauge::maximumChanged()
{
    minimumStep();
    stockStep();
    reorderStep();
}

void StockGauge::redraw()
{
    platform::runSteps({
        [this] { minimumStep(); },
        [this] { stockStep(); },
        [this] { reorderStep(); },
    });
}

} // namespace VaroltoBase
