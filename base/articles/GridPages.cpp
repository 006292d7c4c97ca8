/*
 * Pages a QTreeWidget over a DataAccess result. fill loads the first kPage rows, lookAhead probes
 * past the grid's last row to set more_, and more appends the next page. Scroll-bar value and
 * range changes call moreWhenNearTheEnd, so scrolling or growth reads on. reading_ stops re-entry
 * while appended items move the scroll bar, and failure_ holds the last read error until the next
 * fill.
 */
#include "base/articles/GridPages.h"

#include "platform/runtime/Steps.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"

#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidget>

namespace VaroltoBase {

GridPages::GridPages(QTreeWidget* list, VaroltoData::DataAccess& da, RowsRead rowsRead)
    : QObject(list), list_(list), da_(da), rowsRead_(std::move(rowsRead))
{
    QScrollBar* bar = list_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { moreWhenNearTheEnd(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { moreWhenNearTheEnd(); });
}

void GridPages::fill()
{
    // Reset first, so a fill after a failure starts clean.
    more_ = false;
    failure_.reset();
    da_.RetriveData(list_, platform::Variant(qint32(1)), platform::Variant(qint32(kPage)));
    // When the first page failed, no look-ahead runs and more_ stays false.
    failure_ = da_.CopyFailure();
    if (rowsRead_)
        rowsRead_(0, list_->topLevelItemCount());
    if (!failure_)
        lookAhead();
}

void GridPages::lookAhead()
{
    // a row after the grid's that cannot be read is no end of the rows
    more_ = false;
    // Row numbers start at 1: with 500 rows shown, this asks for row 501.
    if (auto failed = platform::failureOf([&] { more_ = da_.HasRecord(list_->topLevelItemCount() + 1); }))
        failure_ = failed;
}

bool GridPages::more()
{
    if (!more_ || reading_)
        return false;
    // Restores reading_ on every return, including the failure return.
    QScopedValueRollback guard(reading_, true);
    const int shown = list_->topLevelItemCount();
    VaroltoData::DbRecordset rows;
    if (auto failed = platform::failureOf(
            [&] { da_.GetWholeData(rows, platform::Variant(qint32(shown + 1)), platform::Variant(qint32(kPage))); })) {
        failure_ = failed;
        more_ = false;
        return false;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.RecordsCount());
    for (qint32 r = 0; r < rows.RecordsCount(); ++r) {
        QStringList texts;
        for (qint32 f = 0; f < rows.FieldsCount(); ++f)
            texts << rows.GetFieldValue(r, f);
        items << new QTreeWidgetItem(texts);
    }
    list_->addTopLevelItems(items);
    if (rowsRead_ && !items.isEmpty())
        rowsRead_(shown, int(items.size()));
    // An empty page ends reading, because more_ stays false.
    more_ = false;
    if (!items.isEmpty())
        lookAhead();
    return !items.isEmpty();
}

void GridPages::reach(int row)
{
    // For example, for row 1200 with 500 shown, two pages are read, giving 1500 rows.
    while (list_->topLevelItemCount() <= row && more())
        ;
}

void GridPages::moreWhenNearTheEnd()
{
    // a hidden list has no scroll bar worth the name yet
    if (!more_ || reading_ || !list_->isVisible())
        return;
    // a page's worth of room left below what the scroll bar shows
    const QScrollBar* bar = list_->verticalScrollBar();
    // For example, with maximum 1000, value 850 and pageStep 100, the gap of 150 is at most 200,
    // so a page is read.
    if (bar->maximum() - bar->value() <= 2 * bar->pageStep())
        more();
}

} // namespace VaroltoBase
