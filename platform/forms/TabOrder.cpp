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

// Rows first (a top within the slack of the row's first joins it), then left
// to right; ties keep creation order.
void sortAsSeen(QList<QWidget*>& widgets)
{
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (qsizetype row = 0; row < widgets.size();) {
        qsizetype end = row + 1;
        while (end < widgets.size() && widgets[end]->y() - widgets[row]->y() <= TabRowSlack)
            ++end;
        std::stable_sort(widgets.begin() + row, widgets.begin() + end,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        row = end;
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
        sortAsSeen(widgets);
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
