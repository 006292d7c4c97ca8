#include "platform/forms/TabOrder.h"

#include "platform/forms/Controls.h"

#include <QHash>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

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

// Bands of widgets whose heights overlap go top to bottom; inside a band the
// columns (what lies wholly right of everything left of it) go left to
// right, each read the same way; so a column of fields, or a frame, is done
// before the one to its right. A band that splits no further is read by rows.
void sortAsSeen(QList<QWidget*>::iterator begin, QList<QWidget*>::iterator end)
{
    if (end - begin < 2)
        return;
    // each piece read the same way, when there are pieces
    auto readPieces = [begin](const QList<QList<QWidget*>::iterator>& ends) {
        if (ends.size() < 2)
            return false;
        auto from = begin;
        for (auto to : ends) {
            sortAsSeen(from, to);
            from = to;
        }
        return true;
    };
    if (readPieces(cuts(
            begin, end, [](const QWidget* w) { return w->y(); }, [](const QWidget* w) { return w->y() + w->height(); }))
        || readPieces(cuts(
            begin, end, [](const QWidget* w) { return w->x(); }, [](const QWidget* w) { return w->x() + w->width(); })))
        return;
    sortByRows(begin, end);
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
    chain.apply();
}

} // namespace platform
