/*
 * Hosts a QTabBar at the top and paints a tab-widget frame beneath it. onClick runs on user tab
 * changes and on clicks on the current tab; selecting_ mutes currentChanged during code changes so
 * selectTab runs onClick once.
 */
#include "platform/forms/TabStrip.h"

#include "platform/forms/EventGuard.h"

#include "platform/forms/Controls.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionTabWidgetFrame>

namespace platform {

TabStrip::TabStrip(QWidget* parent, const QString& name) : QWidget(parent), bar_(new QTabBar(this))
{
    nameControl(this, name, "TabStrip");
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, [this](int) {
        if (!selecting_)
            run();
    });
    // A click on the tab already selected is a click all the same.
    connect(bar_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == bar_->currentIndex() && !selecting_)
            run();
    });
}

void TabStrip::addTab(const QString& caption)
{
    // Adding the first tab makes it current and emits currentChanged; the guard keeps that from
    // running onClick.
    QScopedValueRollback guard(selecting_, true);
    bar_->addTab(caption);
    bar_->resize(bar_->sizeHint().width(), bar_->sizeHint().height());
}

void TabStrip::selectTab(int index)
{
    // Tabs are numbered from 1; out-of-range numbers are ignored.
    if (index < 1 || index > bar_->count())
        return;
    {
        QScopedValueRollback guard(selecting_, true);
        bar_->setCurrentIndex(index - 1);
    }
    // Runs after the guard ends, so onClick fires even when the tab was already selected.
    run();
}

void TabStrip::run()
{
    runEvent(onClick);
}

int TabStrip::pageTop() const { return bar_->sizeHint().height(); }

// The bar never grows wider than the strip.
void TabStrip::resizeEvent(QResizeEvent*) { bar_->resize(qMin(width(), bar_->sizeHint().width()), bar_->sizeHint().height()); }

void TabStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the page area so its top edge meets the tab bar.
    frame.rect = rect().adjusted(0, pageTop() - 1, 0, 0);
    frame.tabBarSize = bar_->size();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

} // namespace platform
