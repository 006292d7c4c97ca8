/*
 * Lays out and repaints a warehouse window from a Setup. resize runs the Setup's steps in their
 * listed order: rescaling the controls, painting the background pictures, sizing list columns as
 * fractions of the list's width, an optional gauge callback, and shading. Each step runs on its
 * own, so one failure skips only that step. The four factory functions give the Setup of each
 * window kind. When a Setup has a list-page rule, an event filter on "Cont2" re-places the list,
 * frames or page buttons whenever that page is resized while shown. load fills the two images and
 * the tile mode used by the picture step, and capture starts the stretcher that the rescale step
 * uses.
 */
#include "base/warehouse/WarehouseChrome.h"

#include "base/WindowParts.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Picture.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"

#include <QEvent>
#include <QResizeEvent>
#include <QHeaderView>
#include <QTreeWidget>

namespace VaroltoBase {

namespace {

// A size the control cannot take (negative) is refused: it keeps its own.
void setWidth(QWidget* w, int width)
{
    if (width < 0)
        platform::raise(380);
    w->resize(width, w->height());
}

void setHeight(QWidget* w, int height)
{
    // Same rule as setWidth, for heights.
    if (height < 0)
        platform::raise(380);
    w->resize(w->width(), height);
}

// Only the top changes; the left stays.
void setTop(QWidget* w, int top) { w->move(w->x(), top); }

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// ListView1's widths come from the Columns step and ListView2's from SecondColumns, which reads
// the second column set. Each divisor splits the list's width: with ListView1 1000 wide, the
// columns get 100, 500, 125 and 83.
WarehouseChrome::Setup WarehouseChrome::movements()
{
    return {{Step::Rescale, Step::Pictures, Step::Columns, Step::SecondColumns, Step::Gauge, Step::Shading},
            {QStringLiteral("Cont1"), QStringLiteral("Cont2")},
            false,
            {{QStringLiteral("ListView1"), {10, 2, 8, 12}, {}, 1}, {QStringLiteral("ListView2"), {1.5, 3.5}, {}, 0}},
            ListPageRule::ListAndPageButtons};
}

WarehouseChrome::Setup WarehouseChrome::jobs()
{
    return {{Step::Rescale, Step::Pictures, Step::Columns, Step::Shading},
            {QStringLiteral("Cont1"), QStringLiteral("Cont2")},
            false,
            {{QStringLiteral("ListView1"), {7, 10, 1.5}, {}, 2}},
            ListPageRule::None};
}

// Here the tool bar tiles its picture within its own area instead of the window's.
WarehouseChrome::Setup WarehouseChrome::stockLevels()
{
    return {{Step::Rescale, Step::Columns, Step::Pictures, Step::Shading},
            {QStringLiteral("Cont2")},
            true,
            {{QStringLiteral("ListView1"), {11, 5, 8.5, 13, 7.5, 12, 3.5}, {}, 1}},
            ListPageRule::ListAndFrames};
}

// Example with the list 1000 wide: 1000/1.67 = 598.8 rounds to 599, and 1000/9.93 = 100.7 rounds
// to 101. Columns 2 to 4 have right-aligned headings.
WarehouseChrome::Setup WarehouseChrome::inventory()
{
    return {{Step::Rescale, Step::Columns, Step::Pictures, Step::Shading},
            {QStringLiteral("Cont2")},
            false,
            {{QStringLiteral("ListView1"), {10, 1.67, 11.64, 9.93, 9.93}, {2, 3, 4}, 1}},
            ListPageRule::ListAndFrames};
}

WarehouseChrome::WarehouseChrome(platform::Form* window, Setup setup)
    : QObject(window), window_(window), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("WarehouseChrome"));
    Image1 = image("Image1");
    Image2 = image("Image2");
    // The filter is installed only when a rule exists and "Cont2" exists when the chrome is built.
    if (setup_.rule != ListPageRule::None)
        if (QWidget* page = container(QStringLiteral("Cont2")))
            page->installEventFilter(this);
}

platform::Image* WarehouseChrome::image(const char* name)
{
    const QString n = QString::fromLatin1(name);
    // An image the window already has is reused; otherwise a hidden one is made on the window.
    if (auto* existing = window_->findChild<platform::Image*>(n))
        return existing;
    auto* made = new platform::Image(window_, n);
    made->hide();
    return made;
}

platform::PictureBox* WarehouseChrome::container(const QString& name) const
{
    return window_ ? window_->findChild<platform::PictureBox*>(name) : nullptr;
}

template <class T>
T* WarehouseChrome::control(const char* name) const
{
    // A missing window or control raises, which abandons only the step that asked for it.
    T* c = window_ ? window_->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        platform::raise(platform::ErrObjectNotSet);
    return c;
}

void WarehouseChrome::load()
{
    loadChromePictures(Image1, Image2);
    platform::bestEffort([this] { tiled_ = tileModeSetting(); });
}

void WarehouseChrome::capture() { stretch_.Start(window_); }

void WarehouseChrome::resize(const std::function<void()>& gauge)
{
    // Columns and SecondColumns read their column sets with at(), so a Setup without that set
    // fails and skips only that step.
    for (Step step : setup_.steps) {
        platform::bestEffort([&] {
            switch (step) {
            case Step::Rescale: stretch_.Resize(window_); break;
            case Step::Pictures: paintPictures(); break;
            case Step::Columns: setColumnWidths(setup_.columns.at(0)); break;
            case Step::SecondColumns: setColumnWidths(setup_.columns.at(1)); break;
            case Step::Gauge:
                if (gauge)
                    gauge();
                break;
            case Step::Shading: stretch_.PaintAllTransparent(window_); break;
            }
        });
    }
}

void WarehouseChrome::paintPicture(const QPixmap& picture, bool tiled, const QSize& bounds,
                                   const std::vector<platform::PictureBox*>& on)
{
    // A picture that is not loaded paints nothing.
    if (picture.isNull())
        return;
    // Untiled, the picture is stretched over each container's whole contents area.
    if (!tiled) {
        for (platform::PictureBox* c : on)
            c->PaintPicture(picture, 0, 0, c->contentsRect().width(), c->contentsRect().height());
        return;
    }
    // Tiles start at 0 and step by the picture's size up to and including the bounds. Example:
    // bounds 250 wide and a picture 100 wide give x = 0, 100, 200. Every container gets the same
    // positions.
    for (int x = 0; x <= bounds.width(); x += picture.width())
        for (int y = 0; y <= bounds.height(); y += picture.height())
            for (platform::PictureBox* c : on)
                c->PaintPicture(picture, x, y);
}

void WarehouseChrome::paintPictures()
{
    std::vector<platform::PictureBox*> pages;
    for (const QString& name : setup_.backgroundOn)
        if (auto* c = container(name))
            pages.push_back(c);
    platform::PictureBox* toolBar = container(QStringLiteral("Picture1"));
    const QSize inner = window_->size();
    platform::runStepsBestEffort({
        [&] { paintPicture(Image2->Picture(), tiled_, inner, pages); },
        [&] {
            if (!toolBar)
                return;
            // The tool bar's picture tiles over its own area or over the whole window, as the
            // Setup says.
            const QSize bounds = setup_.toolBarTilesWithinItself ? toolBar->contentsRect().size() : inner;
            paintPicture(Image1->Picture(), tiled_, bounds, {toolBar});
        },
    });
}

// A share too narrow for its caption takes what it lacks from the widest
// column, so that no heading is cut while the shares stay as near as they can.
void WarehouseChrome::widenToHeaders(QTreeWidget* list, int columns)
{
    // Example: widths {40, 200}, column 0 needs 60 (heading 48 plus 12) and column 1 needs 62.
    // Column 1 can spare 138, so 20 moves and the widths become {60, 180}.
    const QFontMetrics metrics(list->header()->font());
    for (int i = 0; i < columns; ++i) {
        const int have = list->columnWidth(i);
        if (have <= 0)
            continue; // a column sized to nothing is meant hidden
        const int need = metrics.horizontalAdvance(list->headerItem()->text(i)) + 12;
        if (have >= need)
            continue;
        // The donor is the widest other column; on a tie the first one found is kept.
        int widest = -1;
        for (int j = 0; j < columns; ++j)
            if (j != i && (widest < 0 || list->columnWidth(j) > list->columnWidth(widest)))
                widest = j;
        if (widest < 0)
            continue;
        const int spare = list->columnWidth(widest) - (metrics.horizontalAdvance(list->headerItem()->text(widest)) + 12);
        const int moved = std::min(need - have, spare);
        if (moved <= 0)
            continue;
        list->setColumnWidth(widest, list->columnWidth(widest) - moved);
        list->setColumnWidth(i, have + moved);
    }
}

void WarehouseChrome::setColumnWidths(QTreeWidget* list, const std::vector<double>& divisors,
                                      const std::vector<int>& rightAligned)
{
    // The list is hidden while its widths change and shown again only if it was visible before.
    const bool visible = list->isVisibleTo(list->parentWidget());
    list->hide();
    const double w = list->width();
    for (size_t i = 0; i < divisors.size() && int(i) < list->columnCount(); ++i)
        platform::bestEffort([&] { list->setColumnWidth(int(i), int(platform::roundHalfEven(w / divisors[i]))); });
    widenToHeaders(list, int(std::min(divisors.size(), size_t(list->columnCount()))));
    // Only the headings: the rows are aligned as they are made (alignedRow),
    // so that a resize costs the same whatever the list holds.
    for (int c : rightAligned)
        if (c < list->columnCount())
            list->headerItem()->setTextAlignment(c, kRight);
    if (visible)
        list->show();
}

namespace {

// A row whose columns of `mask` (bit c for column c) are right-aligned
// unless an alignment is set on the cell.
class AlignedRow : public QTreeWidgetItem {
public:
    AlignedRow(const QStringList& texts, quint64 mask) : QTreeWidgetItem(texts), mask_(mask) {}
    QVariant data(int column, int role) const override
    {
        // A column in the mask is right-aligned unless its cell has its own alignment; columns 64
        // and above are never in the mask.
        if (role == Qt::TextAlignmentRole && column >= 0 && column < 64 && (mask_ >> column & 1)) {
            const QVariant set = QTreeWidgetItem::data(column, role);
            return set.isValid() ? set : QVariant(int(kRight));
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    quint64 mask_;
};

} // namespace

QTreeWidgetItem* WarehouseChrome::alignedRow(const QStringList& texts, const std::vector<int>& rightAligned)
{
    quint64 mask = 0;
    // Indices outside 0 to 63 cannot fit the 64-bit mask and are ignored.
    for (int c : rightAligned)
        if (c >= 0 && c < 64)
            mask |= quint64(1) << c;
    return new AlignedRow(texts, mask);
}

void WarehouseChrome::setColumnWidths(const ListColumns& columns)
{
    auto* list = control<QTreeWidget>(columns.list.toLatin1().constData());
    setColumnWidths(list, columns.divisors, columns.rightAligned);
    // After the share widths, the giver column yields room so that the columns measured by
    // cellNeeds show whole.
    if (columns.giver >= 0)
        platform::bestEffort([&] {
            std::vector<int> needs = cellNeeds ? cellNeeds(list) : std::vector<int>();
            // the giver's text is cut where the room ends
            if (columns.giver < int(needs.size()))
                needs[size_t(columns.giver)] = 0;
            platform::keepColumnsWhole(list, columns.giver, needs);
        });
}

void WarehouseChrome::applyListPageRule()
{
    // Without a "Cont2" page no rule runs.
    platform::PictureBox* page = container(QStringLiteral("Cont2"));
    if (!page)
        return;
    const int L = page->contentsRect().width();
    const int H = page->contentsRect().height();
    switch (setup_.rule) {
    case ListPageRule::None: break;
    // The list is 4 pixels wider than the page and 20 shorter, and both page buttons sit on its
    // bottom edge.
    case ListPageRule::ListAndPageButtons:
        platform::runStepsBestEffort({
            [&] { setWidth(control<QWidget>("ListView1"), L + 4); },
            [&] { setHeight(control<QWidget>("ListView1"), H - 20); },
            [&] { setTop(control<QWidget>("Command1"), H - control<QWidget>("Command1")->height()); },
            [&] { setTop(control<QWidget>("Command2"), H - control<QWidget>("Command2")->height()); },
        });
        break;
    // The order matters: Frame1 takes Frame2's top before the list's height reads Frame1's top.
    // Example: page height 500 and Frame2 200 high put both frames at 290, so a list at y = 10
    // gets height 270.
    case ListPageRule::ListAndFrames:
        platform::runStepsBestEffort({
            [&] { setTop(control<QWidget>("Frame2"), H - control<QWidget>("Frame2")->height() - 10); },
            [&] { setTop(control<QWidget>("Frame1"), control<QWidget>("Frame2")->y()); },
            [&] {
                QWidget* list = control<QWidget>("ListView1");
                setWidth(list, L - 2 * list->x());
            },
            [&] {
                QWidget* list = control<QWidget>("ListView1");
                setHeight(list, control<QWidget>("Frame1")->y() - 10 - list->y());
            },
        });
        break;
    }
}

bool WarehouseChrome::eventFilter(QObject* watched, QEvent* event)
{
    // A page resized while hidden hears of it only when shown, after the
    // rescale has placed its controls; the rule would then undo that
    // placement, so it runs only for a change heard when it happens.
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("Cont2")
        && static_cast<QResizeEvent*>(event)->oldSize().isValid())
        platform::bestEffort([this] { applyListPageRule(); });
    return QObject::eventFilter(watched, event);
}

// A RuntimeError shows its description and any other std::exception its text, both in an OK
// message box; other exceptions are not caught.
void reportFailure(const std::function<void()>& command)
{
    try {
        command();
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Brenvik"));
    } catch (const std::exception& e) {
        platform::MsgBox(QString::fromLocal8Bit(e.what()), platform::vbOKOnly | platform::vbExclamation,
                         QStringLiteral("Brenvik"));
    }
}

} // namespace VaroltoBase
