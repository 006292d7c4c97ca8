#include "platform/forms/ListView.h"

#include "platform/forms/EventGuard.h"

#include "platform/forms/Controls.h"
#include "platform/runtime/TextOrder.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform {

bool headerButtons(const QTreeWidget* list)
{
    return list && list->header()->sectionsClickable();
}

namespace {
// Pixels a cell of `column` takes besides its text.
int cellMargins(const QTreeWidget* list, int column)
{
    // As the item's style lays its text out: a margin each side of it, and a
    // pixel more that keeps the style from eliding a text that just fits.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    int width = 2 * margin + 2;
    if (column == 0 && list->rootIsDecorated())
        width += list->indentation();
    return width;
}

// The text is laid out at its fractional width, rounded up.
int textRoom(qreal advance) { return int(std::ceil(advance)); }
} // namespace

int cellWidth(const QTreeWidget* list, int column, const QString& text)
{
    return textRoom(QFontMetricsF(list->font()).horizontalAdvance(text)) + cellMargins(list, column);
}

QString widestCode(int length)
{
    const QFontMetrics metrics{QApplication::font()};
    QChar widest = QLatin1Char('0');
    for (char c : QByteArrayLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        if (c && metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    return QString(std::max(0, length), widest);
}

std::vector<int> codeNeeds(const QTreeWidget* list, const std::vector<int>& lengths)
{
    std::vector<int> needs;
    for (size_t c = 0; c < lengths.size(); ++c)
        needs.push_back(lengths[c] > 0 ? cellWidth(list, int(c), widestCode(lengths[c])) : 0);
    return needs;
}

int columnRoom(const QTreeWidget* list)
{
    const int frame = 2 * list->frameWidth();
    const int inside = list->width() - frame;
    bool bar = list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    if (list->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && list->topLevelItemCount() > 0) {
        // the tree keeps its header over the rows; rows of one height, as
        // the lists have them: the first row's for all
        const int header = list->isHeaderHidden() ? 0 : list->header()->sizeHint().height();
        const qint64 rows = qint64(list->topLevelItemCount()) * std::max(1, list->sizeHintForRow(0));
        bar = rows > list->height() - frame - header;
    }
    if (!bar)
        return inside;
    const QStyle* style = list->style();
    int width = list->verticalScrollBar()->sizeHint().width();
    if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, list))
        width += style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, list);
    return inside - width;
}

namespace {
// A column's need: its caption, and what `needs` asks for it.
int columnNeed(const QTreeWidget* list, const std::vector<int>& needs, int c)
{
    return std::max(list->header()->sectionSizeHint(c), c < int(needs.size()) ? needs[size_t(c)] : 0);
}
} // namespace

namespace {
// Keeps a list's columns in its room when its vertical scroll bar comes
// after they were fitted (rows added later), with the last fitting's giver
// and needs.
class RoomKeeper : public QObject {
public:
    explicit RoomKeeper(QTreeWidget* list) : QObject(list), list_(list)
    {
        setObjectName(QStringLiteral("RoomKeeper"));
        list->verticalScrollBar()->installEventFilter(this);
    }
    int giver = -1;
    std::vector<int> needs;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            keepColumnsInRoom(list_, giver, needs);
        return QObject::eventFilter(watched, e);
    }

private:
    QTreeWidget* list_;
};
} // namespace

void keepColumnsInRoom(QTreeWidget* list, int giver, const std::vector<int>& needs)
{
    const int n = list->columnCount();
    if (giver < 0 || giver >= n)
        return;
    auto* keeper = list->findChild<RoomKeeper*>(QStringLiteral("RoomKeeper"), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new RoomKeeper(list);
    keeper->giver = giver;
    keeper->needs = needs;
    int over = -columnRoom(list);
    for (int c = 0; c < n; ++c)
        over += list->columnWidth(c);
    // the giver first, down to its caption, then the others' spare
    for (int pass = 0; pass < 2 && over > 0; ++pass)
        for (int c = 0; c < n && over > 0; ++c) {
            if ((pass == 0) != (c == giver))
                continue;
            const int floor = c == giver ? list->header()->sectionSizeHint(c) : columnNeed(list, needs, c);
            const int given = std::min(over, list->columnWidth(c) - floor);
            if (given <= 0 || list->columnWidth(c) <= 0)
                continue;
            list->setColumnWidth(c, list->columnWidth(c) - given);
            over -= given;
        }
    // Every column at its need and still too wide: the giver's caption is
    // cut rather than a code or a figure.
    if (over > 0 && list->columnWidth(giver) > 0)
        list->setColumnWidth(giver, std::max(1, list->columnWidth(giver) - over));
}

void keepColumnsWhole(QTreeWidget* list, int giver, const std::vector<int>& needs, RoomLeft left)
{
    const int n = list->columnCount();
    if (giver < 0 || giver >= n)
        return;
    const QHeaderView* header = list->header();
    auto need = [&](int c) { return columnNeed(list, needs, c); };
    for (int c = 0; c < n; ++c) {
        const int lack = need(c) - list->columnWidth(c);
        if (c == giver || lack <= 0 || list->columnWidth(c) <= 0)
            continue; // a column sized to nothing is meant hidden
        const int fromGiver = std::min(lack, list->columnWidth(giver) - header->sectionSizeHint(giver));
        if (fromGiver > 0)
            list->setColumnWidth(giver, list->columnWidth(giver) - fromGiver);
        list->setColumnWidth(c, list->columnWidth(c) + lack);
    }
    keepColumnsInRoom(list, giver, needs);
    for (int c = 0; c < n; ++c) {
        const int lack = need(giver) - list->columnWidth(giver);
        if (lack <= 0)
            break;
        const int spare = list->columnWidth(c) - need(c);
        if (c == giver || spare <= 0)
            continue;
        const int moved = std::min(lack, spare);
        list->setColumnWidth(c, list->columnWidth(c) - moved);
        list->setColumnWidth(giver, list->columnWidth(giver) + moved);
    }
    if (left == RoomLeft::ToGiver) {
        int spare = columnRoom(list);
        for (int c = 0; c < n; ++c)
            spare -= list->columnWidth(c);
        if (spare > 0)
            list->setColumnWidth(giver, list->columnWidth(giver) + spare);
    }
}

WidestCells::WidestCells(QTreeWidget* list, std::function<void()> grown, std::vector<Measure> how)
    : QObject(list), list_(list), grown_(std::move(grown)), how_(std::move(how))
{
    QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid())
            measure(first, last);
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                if (!from.parent().isValid())
                    measure(from.row(), to.row());
            });
    auto forget = [this] { stale_ = true; };
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::columnsInserted, this, forget);
}

std::vector<int> WidestCells::widths()
{
    if (stale_)
        measureAll();
    // In the list's font of now: a window that scales its fonts has changed it.
    std::vector<int> out(widest_.size(), 0);
    for (size_t c = 0; c < widest_.size(); ++c)
        if (!widest_[c].isEmpty())
            out[c] = cellWidth(list_, int(c), widest_[c]);
    return out;
}

void WidestCells::measureAll()
{
    stale_ = false;
    widest_.assign(size_t(list_->columnCount()), QString());
    measureRows(0, list_->topLevelItemCount() - 1);
}

void WidestCells::measure(int first, int last)
{
    bool grew = false;
    if (stale_) {
        measureAll(); // the rows that were there and these alike
        grew = true;
    } else {
        grew = measureRows(first, last);
    }
    if (grew && grown_)
        grown_();
}

bool WidestCells::measureRows(int first, int last)
{
    const int columns = list_->columnCount();
    if (int(widest_.size()) < columns)
        widest_.resize(size_t(columns));
    std::vector<int> now(size_t(columns), 0), margins(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        margins[size_t(c)] = cellMargins(list_, c);
        if (!widest_[size_t(c)].isEmpty())
            now[size_t(c)] = cellWidth(list_, c, widest_[size_t(c)]);
    }
    if (!advances_ || advances_->font() != list_->font())
        advances_.emplace(list_->font());
    bool grew = false;
    for (int r = std::max(0, first); r <= last && r < list_->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list_->topLevelItem(r);
        for (int c = 0; c < columns; ++c) {
            const Measure how = size_t(c) < how_.size() ? how_[size_t(c)] : Measure::Advance;
            if (how == Measure::None)
                continue;
            const QString text = item->text(c);
            if (text.isEmpty() || (how == Measure::Length && text.size() <= widest_[size_t(c)].size()))
                continue;
            // only a text that can be wider than the widest is measured
            const std::optional<qreal> atLeast = advances_->atLeast(text);
            if (atLeast && textRoom(*atLeast) + margins[size_t(c)] <= now[size_t(c)])
                continue;
            ++measured_;
            const int w = cellWidth(list_, c, text);
            if (w > now[size_t(c)]) {
                now[size_t(c)] = w;
                widest_[size_t(c)] = text;
                grew = true;
            }
        }
    }
    return grew;
}

namespace {
// Headers that are no buttons are drawn flat: the section's background
// without its raised border. One style serves every such header (a style
// sheet would build a style of its own for each).
class FlatHeaderStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        if (element == CE_HeaderSection) {
            painter->fillRect(option->rect, option->palette.button());
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // the caption keeps the room round it that a raised section has
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_HeaderMargin)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* flatHeaderStyle()
{
    static QPointer<FlatHeaderStyle> style;
    if (!style) {
        style = new FlatHeaderStyle;
        style->setParent(qApp);
    }
    return style;
}
} // namespace

void setHeaderButtons(QTreeWidget* list, bool on)
{
    if (!list)
        return;
    QHeaderView* h = list->header();
    h->setSectionsClickable(on);
    h->setHighlightSections(false);
    const bool flat = h->style() == flatHeaderStyle();
    if (flat == !on)
        return;
    h->setStyle(on ? nullptr : flatHeaderStyle());
    // a flat header keeps the font it had, whatever the list's becomes
    if (on)
        h->setFont(QFont());
    else
        h->setFont(h->font());
}

ListView::ListView(QWidget* parent, const QString& name) : QTreeWidget(parent)
{
    nameControl(this, name, "ListView");
    keepTextReadable(this);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setHeaderButtons(this, true);
    setColumnCount(0);

    connect(header(), &QHeaderView::sectionClicked, this, &ListView::headerClicked);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int, int) {
        if (!parent.isValid())
            rowsAdded();
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (runEvent(onItemClick, item))
            runEvent(onClick);
    });
}

void ListView::addColumnHeader(const QString& text, double widthTwips)
{
    const int n = columnCount();
    setColumnCount(n + 1);
    headerItem()->setText(n, text);
    if (widthTwips >= 0)
        setColumnWidth(n, twipsToPixels(widthTwips));
}

void ListView::clearColumnHeaders() { setColumnCount(0); }

double ListView::columnWidthTwips(int index) const { return pixelsToTwips(columnWidth(index - 1)); }

void ListView::setColumnWidthTwips(int index, double twips) { setColumnWidth(index - 1, twipsToPixels(twips)); }

QTreeWidgetItem* ListView::ListItems(int index) const
{
    if (sortPending_)
        const_cast<ListView*>(this)->sortRows();
    return topLevelItem(index - 1);
}

QTreeWidgetItem* ListView::addListItem(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    addTopLevelItem(item);
    return item;
}

QString ListView::SubItems(const QTreeWidgetItem* item, int j) { return item ? item->text(j) : QString(); }

void ListView::setSubItems(QTreeWidgetItem* item, int j, const QString& text)
{
    if (item)
        item->setText(j, text);
}

QTreeWidgetItem* ListView::SelectedItem() const
{
    if (sortPending_)
        const_cast<ListView*>(this)->sortRows();
    QTreeWidgetItem* cur = currentItem();
    if (cur && cur->isSelected())
        return cur;
    const auto sel = selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

void ListView::setSelectedItem(QTreeWidgetItem* item)
{
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

QString ListView::text() const
{
    const QTreeWidgetItem* item = SelectedItem();
    return item ? item->text(0) : QString();
}

void ListView::rowsAdded()
{
    // The old list selected its first row as soon as it had one.
    if (!currentItem() && topLevelItemCount() > 0) {
        const QModelIndex first = model()->index(0, 0);
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (sorted_ && !sorting_ && !sortPending_) {
        // Not inside the model's insertion: sort at the next turn, or at once
        // when the rows are read before that.
        sortPending_ = true;
        QTimer::singleShot(0, this, [this] {
            if (sortPending_)
                sortRows();
        });
    }
}

void ListView::setSorted(bool on)
{
    sorted_ = on;
    header()->setSortIndicatorShown(on);
    if (on)
        sortRows();
    else
        sortPending_ = false;
}

void ListView::setSortKey(int column)
{
    sortKey_ = qMax(0, column);
    if (sorted_)
        sortRows();
}

void ListView::sortRows()
{
    sortPending_ = false;
    if (sorting_)
        return;
    QScopedValueRollback guard(sorting_, true);
    header()->setSortIndicator(sortKey_, Qt::AscendingOrder);
    // rows read in order (a list ordered by its code) stay as they are; with
    // one row current and at most it selected, that is all a sort would leave
    QTreeWidgetItem* root = invisibleRootItem();
    bool inOrder = root->childCount() == 0
        || (currentItem() && selectedItems().size() <= (currentItem()->isSelected() ? 1 : 0));
    QString previous = inOrder && root->childCount() > 0 ? root->child(0)->text(sortKey_) : QString();
    for (int i = 1; inOrder && i < root->childCount(); ++i) {
        QString next = root->child(i)->text(sortKey_);
        inOrder = compareTexts(previous, next) <= 0;
        previous = std::move(next);
    }
    if (inOrder)
        return;
    QTreeWidgetItem* current = currentItem();
    const bool wasSelected = current && current->isSelected();
    // All rows out and back in at once: taken one by one, every row costs the
    // model's signals and moves the rows after it.
    const QList<QTreeWidgetItem*> taken = invisibleRootItem()->takeChildren();
    const int key = sortKey_;
    std::vector<std::pair<QString, QTreeWidgetItem*>> keyed;
    keyed.reserve(size_t(taken.size()));
    for (QTreeWidgetItem* item : taken)
        keyed.emplace_back(item->text(key), item);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return compareTexts(a.first, b.first) < 0; });
    QList<QTreeWidgetItem*> rows;
    rows.reserve(taken.size());
    for (const auto& k : keyed)
        rows.push_back(k.second);
    addTopLevelItems(rows);
    if (current) {
        setCurrentItem(current);
        current->setSelected(wasSelected);
    }
}

void ListView::headerClicked(int section)
{
    sortKey_ = section;
    if (sorted_)
        sortRows();
    runEvent(onColumnClick, section + 1);
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A hidden list (filled while hidden) has no row to repaint: the tree's
    // own handling would lay out every row just to find the one to repaint.
    if (!isVisible()) {
        QAbstractItemView::currentChanged(current, previous);
        return;
    }
    QTreeWidget::currentChanged(current, previous);
}

bool ListView::event(QEvent* e)
{
    // Rows of one height: a new font changes that height only. The tree's own
    // handling lays every row out again, which a window that scales its
    // fonts would pay on each resize; the first row's new height is enough.
    if (e->type() == QEvent::FontChange && rowsOfOneHeight()) {
        const bool done = QAbstractScrollArea::event(e);
        const QModelIndex first = model()->index(0, 0);
        dataChanged(first, first);
        return done;
    }
    return QTreeWidget::event(e);
}

bool ListView::viewportEvent(QEvent* e)
{
    // The rows' area gets the new font first: it too would lay every row out.
    if (e->type() == QEvent::FontChange && rowsOfOneHeight())
        return QAbstractScrollArea::viewportEvent(e);
    return QTreeWidget::viewportEvent(e);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidget::mouseDoubleClickEvent(e);
    runEvent(onDblClick);
}

} // namespace platform
