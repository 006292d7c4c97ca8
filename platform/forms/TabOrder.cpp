#include "platform/forms/TabOrder.h"

#include "platform/forms/Controls.h"

#include <QAbstractButton>
#include <QHash>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// The control that a control follows in the Tab round, whatever its place.
constexpr const char* kFollows = "tabFollows";

// A control whose focus goes to a part inside it (a field to its editor).
bool compound(const QWidget* w) { return w->focusProxy() && w->isAncestorOf(w->focusProxy()); }

// Whether Tab stops at the widget: by itself, or as a compound, which Tab
// treats as one stop. A part that hands its focus up to its control is none.
bool takesTab(const QWidget* w)
{
    const QWidget* taker = w;
    while (taker->focusProxy())
        taker = taker->focusProxy();
    return (taker->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && (!w->focusProxy() || compound(w));
}

// The widgets of `c` in its own window, not those of a dialog it owns.
QList<QWidget*> childWidgets(const QWidget* c)
{
    QList<QWidget*> out;
    for (QObject* o : c->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            out << w;
    }
    return out;
}

bool holdsControls(const QWidget* c)
{
    for (QWidget* w : childWidgets(c)) {
        if (!typeName(w).isEmpty() || holdsControls(w))
            return true;
    }
    return false;
}

// Whether Tab stops anywhere inside the widget, itself included.
bool holdsStops(const QWidget* w)
{
    if (takesTab(w))
        return true;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->window() == w->window() && takesTab(c))
            return true;
    return false;
}

// Rows by their tops (a top within the slack of the row's first joins it),
// each row left to right; ties keep creation order.
void sortByRows(QList<QWidget*>::iterator begin, QList<QWidget*>::iterator end)
{
    std::stable_sort(begin, end, [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (auto row = begin; row != end;) {
        auto next = row + 1;
        while (next != end && (*next)->y() - (*row)->y() <= TabRowSlack)
            ++next;
        std::stable_sort(row, next, [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        row = next;
    }
}

// Splits [begin, end) where nothing spans the cut along one axis: first the
// widgets are sorted along it, then each piece starts where the next widget
// begins at or past the far edge of every widget before it. Returns the
// pieces' ends.
template <class Near, class Far>
QList<QList<QWidget*>::iterator> cuts(QList<QWidget*>::iterator begin, QList<QWidget*>::iterator end, Near near,
                                      Far far)
{
    std::stable_sort(begin, end, [&](const QWidget* a, const QWidget* b) { return near(a) < near(b); });
    QList<QList<QWidget*>::iterator> ends;
    int reach = far(*begin);
    for (auto it = begin + 1; it != end; ++it) {
        // a frame that overlaps its neighbour by a few pixels of its border
        // still stands apart from it
        if (near(*it) >= reach - TabRowSlack)
            ends << it;
        reach = std::max(reach, far(*it));
    }
    ends << end;
    return ends;
}

int topOf(const QWidget* w) { return w->y(); }
int bottomOf(const QWidget* w) { return w->y() + w->height(); }
int leftOf(const QWidget* w) { return w->x(); }
int rightOf(const QWidget* w) { return w->x() + w->width(); }

// Whether `column`, a piece of a group of bands (band[w] its band), runs down
// through them as a column: it stands in two bands or more, holds more than
// buttons, no row of it holds two fields side by side (fields in a row are
// read along the row, as a bank's codes are), and it is one: it stacks two
// controls in one band, or its controls in two bands share their left edge
// (unlike fields that only happen to be below one another in rows of
// captioned fields).
bool runsThrough(const QList<QWidget*>& column, const QHash<const QWidget*, int>& band)
{
    QHash<int, int> inBand;
    bool fields = false;
    bool aligned = false;
    for (const QWidget* w : column) {
        ++inBand[band.value(w)];
        for (const QWidget* o : column) {
            if (o == w)
                continue;
            if (band.value(o) != band.value(w)) {
                aligned = aligned || qAbs(leftOf(o) - leftOf(w)) <= TabRowSlack;
                continue;
            }
            const bool sideBySide = qAbs(topOf(o) - topOf(w)) <= TabRowSlack;
            if (sideBySide && !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QAbstractButton*>(o))
                return false;
        }
        fields = fields || !qobject_cast<const QAbstractButton*>(w);
    }
    bool stacked = false;
    for (int n : std::as_const(inBand))
        stacked = stacked || n > 1;
    return fields && inBand.size() > 1 && (stacked || aligned);
}

// Whether the widgets of consecutive bands read as columns that run down
// through the bands (a column's first field beside the other column's first
// field starts no row of its own): two columns at least do.
bool readsAsColumns(QList<QWidget*> widgets, const QHash<const QWidget*, int>& band)
{
    const auto ends = cuts(widgets.begin(), widgets.end(), leftOf, rightOf);
    if (ends.size() < 2)
        return false;
    int through = 0;
    auto from = widgets.begin();
    for (auto to : ends) {
        if (runsThrough(QList<QWidget*>(from, to), band))
            ++through;
        from = to;
    }
    return through > 1;
}

void sortAsSeen(QList<QWidget*>::iterator begin, QList<QWidget*>::iterator end);

// Each piece read the same way; false when there is one piece only.
bool readPieces(QList<QWidget*>::iterator begin, const QList<QList<QWidget*>::iterator>& ends)
{
    if (ends.size() < 2)
        return false;
    auto from = begin;
    for (auto to : ends) {
        sortAsSeen(from, to);
        from = to;
    }
    return true;
}

// Bands of widgets whose heights overlap go top to bottom; inside a band the
// columns (what lies wholly right of everything left of it) go left to
// right, each read the same way; so a column of fields, or a frame, is done
// before the one to its right. Consecutive bands whose columns run down
// through them are one block of columns: a column that starts a row higher
// than the one beside it is still read whole first. A band that splits no
// further is read by rows.
void sortAsSeen(QList<QWidget*>::iterator begin, QList<QWidget*>::iterator end)
{
    if (end - begin < 2)
        return;
    const auto bandEnds = cuts(begin, end, topOf, bottomOf);
    if (bandEnds.size() < 2) {
        if (!readPieces(begin, cuts(begin, end, leftOf, rightOf)))
            sortByRows(begin, end);
        return;
    }
    QHash<const QWidget*, int> band;
    {
        int b = 0;
        auto from = begin;
        for (auto to : bandEnds) {
            for (auto it = from; it != to; ++it)
                band.insert(*it, b);
            from = to;
            ++b;
        }
    }
    auto from = begin;
    for (qsizetype i = 0; i < bandEnds.size();) {
        qsizetype last = i;
        while (last + 1 < bandEnds.size() && readsAsColumns(QList<QWidget*>(from, bandEnds[last + 1]), band))
            ++last;
        const auto to = bandEnds[last];
        if (last == i)
            sortAsSeen(from, to);
        else
            readPieces(from, cuts(from, to, leftOf, rightOf));
        from = to;
        i = last + 1;
    }
}

class Chain {
public:
    explicit Chain(QWidget* form)
    {
        // the present chain orders the parts inside one control
        QWidget* w = form;
        int i = 0;
        do {
            at_.insert(w, i++);
            w = w->nextInFocusChain();
        } while (w && w != form);
    }

    void addBlock(QWidget* c)
    {
        QList<QWidget*> widgets = childWidgets(c);
        // what Tab never stops at has no say in where the columns are
        widgets.removeIf([](const QWidget* w) { return !holdsStops(w); });
        sortAsSeen(widgets.begin(), widgets.end());
        for (QWidget* w : widgets) {
            const bool control = !typeName(w).isEmpty();
            if (holdsControls(w) || (!control && !takesTab(w))) {
                if (takesTab(w))
                    stops_ << w;
                addBlock(w);
            } else {
                addControl(w);
            }
        }
    }

    // The controls placed after another keep their parts with them.
    void placeFollowers()
    {
        const QList<QWidget*> all = stops_;
        for (QWidget* control : all) {
            auto* after = qobject_cast<QWidget*>(control->property(kFollows).value<QObject*>());
            if (!after || after == control || !stops_.contains(control))
                continue;
            auto within = [](QWidget* c, QWidget* w) { return w == c || c->isAncestorOf(w); };
            QList<QWidget*> moved;
            for (QWidget* w : std::as_const(stops_))
                if (within(control, w))
                    moved << w;
            stops_.removeIf([&](QWidget* w) { return within(control, w); });
            qsizetype at = -1;
            for (qsizetype i = 0; i < stops_.size(); ++i)
                if (within(after, stops_[i]))
                    at = i;
            if (at < 0) {
                stops_ << moved; // the control it follows takes no Tab: at the end
                continue;
            }
            for (qsizetype i = 0; i < moved.size(); ++i)
                stops_.insert(at + 1 + i, moved[i]);
        }
    }

    void apply() const
    {
        for (qsizetype i = 1; i < stops_.size(); ++i)
            QWidget::setTabOrder(stops_[i - 1], stops_[i]);
    }

private:
    // A control with its inner parts (the editor of a field, the bar of a tab
    // strip), in the order they already have.
    void addControl(QWidget* control)
    {
        QList<QWidget*> parts;
        if (takesTab(control))
            parts << control;
        if (compound(control)) {
            // the chain already holds its parts right after it
            stops_ << parts;
            return;
        }
        for (QWidget* w : control->findChildren<QWidget*>()) {
            if (takesTab(w) && w->window() == control->window())
                parts << w;
        }
        std::sort(parts.begin(), parts.end(),
                  [this](QWidget* a, QWidget* b) { return at_.value(a, -1) < at_.value(b, -1); });
        stops_ << parts;
    }

    QHash<QWidget*, int> at_;
    QList<QWidget*> stops_;
};

} // namespace

void orderTabChain(QWidget* form)
{
    if (!form)
        return;
    Chain chain(form);
    chain.addBlock(form);
    chain.placeFollowers();
    chain.apply();
}

void followInTab(QWidget* control, QWidget* after)
{
    if (control)
        control->setProperty(kFollows, QVariant::fromValue<QObject*>(after));
}

} // namespace platform
