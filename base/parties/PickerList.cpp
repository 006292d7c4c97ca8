#include "base/parties/PickerList.h"

#include "platform/runtime/Steps.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace VaroltoBase {

PickerList::PickerList(QTreeWidget* list, VaroltoData::DataAccess& da)
    : QObject(list), list_(list), da_(da), bar_(new QScrollBar(Qt::Vertical, list->verticalScrollBar()->parentWidget())),
      countTimer_(new QTimer(this))
{
    // The list's own bar spans only the rows it holds: ours lies over it,
    // in its place, and spans the whole result.
    bar_->setObjectName(QStringLiteral("PickerScroll"));
    bar_->setSingleStep(1);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    bar_->parentWidget()->installEventFilter(this);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    countTimer_->setSingleShot(true);
    countTimer_->setInterval(0);
    connect(countTimer_, &QTimer::timeout, this, [this] { countSome(); });
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (showing_ || value == top_)
            return;
        // the bar taken to its bottom goes to the true last row
        if (!counted_ && value == bar_->maximum()) {
            showEnd(false);
            return;
        }
        showFrom(value);
    });
    // The list scrolling itself (a click on the row cut at the bottom, a
    // typed letter, a row made current by code) moves the rows shown
    // instead; it scrolls while Qt is still making a row current, so the rows
    // move once Qt is done with them, never under it.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followList(); },
            Qt::QueuedConnection);
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!showing_)
            noteCurrent(item);
    });
}

void PickerList::clear()
{
    count_ = top_ = shown_ = 0;
    counted_ = true;
    atEnd_ = false;
    countTimer_->stop();
    current_ = -1;
    currentId_.clear();
    currentTexts_.clear();
    QScopedValueRollback guard(showing_, true);
    list_->clear();
    bar_->setRange(0, 0);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void PickerList::fill(const QString& columns, const QString& table, const QString& condition, const QStringList& order)
{
    clear();
    columns_ = columns;
    table_ = table;
    condition_ = condition;
    from_ = table + condition;
    order_ = order;
    // the columns as the statement names them, even with no row
    QList<QTreeWidgetItem*> none;
    readRows(0, 0, none);
    // The first rows at once; a result that leaves room below them is
    // counted by that reading, a longer one is counted after them.
    const int fit = rowsInView();
    count_ = fit + 1;
    showFrom(0);
    if (shown_ <= fit) {
        count_ = shown_;
        spanBar();
    } else {
        startCount();
    }
    // the first row is highlighted from the start, as the old lists did
    if (count_ > 0)
        setCurrent(0);
}

int PickerList::countOf(const QString& statement)
{
    VaroltoData::DbRecordset counted;
    da_.Execute(statement, true);
    da_.GetData(counted, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    return counted.RecordsCount() > 0 ? counted.GetFieldValue(0, 0).toInt() : 0;
}

void PickerList::startCount()
{
    // up to a few thousand rows, counted at once by the statement's best way
    count_ = countOf(QStringLiteral("select count(*) from (select 1 from %1 limit %2)").arg(from_).arg(kCountedAtOnce));
    if (count_ < kCountedAtOnce) {
        spanBar();
        return;
    }
    // more: the rest while the list is idle
    VaroltoData::DbRecordset last;
    da_.Execute(QStringLiteral("select max(rowid) from ") + table_, true);
    da_.GetData(last, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    lastRowid_ = last.RecordsCount() > 0 ? last.GetFieldValue(0, 0).toLongLong() : 0;
    counted_ = false;
    countedRows_ = 0;
    countedTo_ = 0;
    span_ = kFirstSpan;
    spanBar();
    if (list_->isVisible())
        countTimer_->start();
}

// Counts the rows of the next stretch of the table by their row numbers, so
// that each step reads a bounded part of the table whatever the condition.
void PickerList::countSome()
{
    if (counted_)
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 to = countedTo_ + span_;
    int rows = 0;
    if (!platform::bestEffort([&] {
            // by the row numbers alone, not by an index that the condition could use
            rows = countOf(QStringLiteral("select count(*) from (select rowid as n_ from %1 not indexed%2) "
                                          "where n_ > %3 and n_ <= %4")
                               .arg(table_, condition_)
                               .arg(countedTo_)
                               .arg(to));
        })) {
        // a table that cannot be counted keeps what is known of it
        countTimer_->stop();
        counted_ = true;
        return;
    }
    countedRows_ += rows;
    countedTo_ = to;
    // steps of a few milliseconds, so that the list answers while it counts
    const qint64 took = clock.elapsed();
    if (took < 4)
        span_ *= 2;
    else if (took > 16 && span_ > kFirstSpan)
        span_ /= 2;
    counted_ = countedTo_ >= lastRowid_;
    const int known = counted_ ? countedRows_ : qMax(countedRows_, count_);
    if (known != count_) {
        recount(known);
        // rows that the view has room for come in; otherwise only the bar grows
        if (!showing_ && shown_ <= rowsInView() && top_ + shown_ < count_)
            showFrom(top_);
        else
            spanBar();
    }
    if (counted_)
        atEnd_ = false;
    if (!counted_ && list_->isVisible())
        countTimer_->start();
}

void PickerList::recount(int rows)
{
    // rows shown from the end stay the last ones, whatever the count
    if (atEnd_) {
        const int shift = rows - count_;
        top_ = qMax(0, top_ + shift);
        if (current_ >= 0)
            current_ = qMax(0, current_ + shift);
    }
    count_ = rows;
}

int PickerList::finishCount()
{
    if (counted_)
        return 0;
    countTimer_->stop();
    const int before = count_;
    // at once, by the statement's best way
    int rows = count_;
    platform::bestEffort([&] { rows = countOf(QStringLiteral("select count(*) from ") + from_); });
    recount(rows);
    counted_ = true;
    atEnd_ = false;
    spanBar();
    return count_ - before;
}

void PickerList::showEnd(bool highlight)
{
    if (counted_) {
        if (highlight)
            setCurrent(count_ - 1);
        else
            showFrom(count_);
        return;
    }
    // The last rows, read from the end, before the count is done: they
    // stand at the end of the rows counted so far, and the count that goes
    // on moves them along.
    const int fit = rowsInView();
    QList<QTreeWidgetItem*> items;
    platform::bestEffort([&] { readRows(0, fit, true, items); });
    if (items.isEmpty())
        return;
    {
        QScopedValueRollback guard(showing_, true);
        list_->clear();
        list_->addTopLevelItems(items);
        shown_ = int(items.size());
        count_ = qMax(count_, shown_);
        top_ = count_ - shown_;
        atEnd_ = true;
        list_->verticalScrollBar()->setValue(0);
        list_->setCurrentItem(nullptr);
        list_->clearSelection();
    }
    if (highlight) {
        this->highlight(list_->topLevelItem(shown_ - 1));
    } else {
        // an earlier highlight keeps its record, but its row number no longer
        // says where it stands among rows counted from the end
        current_ = -1;
    }
    spanBar();
}

int PickerList::rowsInView() const
{
    const int row = list_->topLevelItemCount() > 0 ? list_->sizeHintForRow(0) : list_->fontMetrics().height() + 2;
    return qMax(1, list_->viewport()->height() / qMax(1, row));
}

void PickerList::readRows(int first, int n, QList<QTreeWidgetItem*>& items)
{
    // Rows nearer the end are read from the end backwards, so that the last
    // row costs as little as the first.
    const bool fromEnd = counted_ && n > 0 && first + n / 2 > count_ / 2;
    readRows(fromEnd ? count_ - first - n : first, n, fromEnd, items);
}

void PickerList::readRows(int offset, int n, bool fromEnd, QList<QTreeWidgetItem*>& items)
{
    QStringList keys = order_;
    keys << QStringLiteral("ID");
    if (fromEnd)
        for (QString& k : keys)
            k += QStringLiteral(" desc");
    da_.Execute(QStringLiteral("select %1, ID from %2 order by %3 limit %4 offset %5")
                    .arg(columns_, from_, keys.join(QStringLiteral(", ")))
                    .arg(n)
                    .arg(offset),
                true);
    VaroltoData::DbRecordset rows;
    da_.GetData(rows, platform::Variant(qint32(1)), platform::Variant(qint32(qMax(n, 1))));
    const int fields = rows.FieldsCount() - 1; // the ID last
    if (list_->columnCount() != fields) {
        QStringList names;
        for (int f = 0; f < fields; ++f)
            names << rows.GetFieldName(f);
        list_->setColumnCount(fields);
        list_->setHeaderLabels(names);
    }
    for (qint32 r = 0; r < rows.RecordsCount() && r < n; ++r) {
        QStringList texts;
        for (int f = 0; f < fields; ++f)
            texts << rows.GetFieldValue(r, f);
        auto* item = new QTreeWidgetItem(texts);
        item->setData(0, Qt::UserRole, rows.GetFieldValue(r, fields));
        items << item;
    }
    if (fromEnd)
        std::reverse(items.begin(), items.end());
}

void PickerList::showFrom(int top)
{
    // rows away from the end are found by their number: the count first
    if (atEnd_)
        top += finishCount();
    const int fit = rowsInView();
    top = qBound(0, top, qMax(0, count_ - fit));
    QList<QTreeWidgetItem*> items;
    const int n = qMin(fit + 1, count_ - top);
    if (n > 0)
        platform::bestEffort([&] { readRows(top, n, items); });
    {
        QScopedValueRollback guard(showing_, true);
        list_->clear();
        list_->addTopLevelItems(items);
        top_ = top;
        shown_ = int(items.size());
        list_->verticalScrollBar()->setValue(0);
        // no row current until the highlighted one is (the list makes its
        // first row current as it fills), so that making it current is news
        list_->setCurrentItem(nullptr);
        list_->clearSelection();
    }
    if (current_ >= top_ && current_ < top_ + shown_)
        highlight(list_->topLevelItem(current_ - top_));
    spanBar();
}

void PickerList::followList()
{
    const int value = list_->verticalScrollBar()->value();
    if (!showing_ && value > 0)
        showFrom(top_ + value);
}

void PickerList::highlight(QTreeWidgetItem* item)
{
    // The record first: whoever follows the list's current row reads it.
    noteCurrent(item);
    // The row is in view as listed (also the one cut at the bottom): the list
    // does not scroll to it.
    const bool scrolls = list_->hasAutoScroll();
    list_->setAutoScroll(false);
    list_->setCurrentItem(item);
    list_->setAutoScroll(scrolls);
    item->setSelected(true);
}

void PickerList::spanBar()
{
    const int fit = rowsInView();
    {
        QScopedValueRollback guard(showing_, true);
        list_->setVerticalScrollBarPolicy(count_ > fit ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        bar_->setRange(0, qMax(0, count_ - fit));
        bar_->setPageStep(fit);
        bar_->setValue(top_);
    }
    placeBar();
}

void PickerList::setCurrent(int row)
{
    followList();
    if (count_ <= 0)
        return;
    row = qBound(0, row, count_ - 1);
    const int fit = rowsInView();
    auto outOfView = [&] { return row < top_ || row >= top_ + qMin(fit, shown_) || row >= top_ + shown_; };
    if (atEnd_ && outOfView())
        row += finishCount();
    current_ = row;
    if (outOfView())
        showFrom(row < top_ ? row : row - fit + 1);
    if (QTreeWidgetItem* item = list_->topLevelItem(row - top_))
        highlight(item);
}

void PickerList::noteCurrent(QTreeWidgetItem* item)
{
    if (!item) {
        current_ = -1;
        currentId_.clear();
        currentTexts_.clear();
        return;
    }
    current_ = top_ + list_->indexOfTopLevelItem(item);
    currentId_ = item->data(0, Qt::UserRole).toString();
    currentTexts_.clear();
    for (int c = 0; c < item->columnCount(); ++c)
        currentTexts_ << item->text(c);
}

void PickerList::placeBar()
{
    QWidget* room = bar_->parentWidget();
    bar_->setGeometry(room->rect());
    bar_->raise();
    bar_->setVisible(count_ > rowsInView());
}

bool PickerList::key(int key, Qt::KeyboardModifiers)
{
    // the rows as the user sees them, should the list have scrolled itself
    followList();
    const int fit = rowsInView();
    const int from = current_ < 0 ? top_ - 1 : current_;
    int row;
    switch (key) {
    case Qt::Key_Up: row = current_ < 0 ? top_ : from - 1; break;
    case Qt::Key_Down: row = from + 1; break;
    case Qt::Key_PageUp: row = from - fit; break;
    case Qt::Key_PageDown: row = from + fit; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: showEnd(true); return true;
    default: return false;
    }
    setCurrent(row);
    return true;
}

bool PickerList::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == list_) {
            auto* k = static_cast<QKeyEvent*>(event);
            return key(k->key(), k->modifiers());
        }
        break;
    case QEvent::Wheel:
        if (watched == list_->viewport() && bar_->isVisible()) {
            QCoreApplication::sendEvent(bar_, event);
            return true;
        }
        break;
    case QEvent::Hide:
        // a closed picker counts no further
        if (watched == list_)
            countTimer_->stop();
        break;
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == list_ && event->type() == QEvent::Show && !counted_)
            countTimer_->start();
        if (showing_)
            break;
        if (watched == list_->viewport() && count_ > 0 && qMin(rowsInView() + 1, count_ - top_) != shown_)
            showFrom(top_);
        else if (watched == bar_->parentWidget())
            placeBar();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace VaroltoBase
