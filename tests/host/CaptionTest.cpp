/*
 * Tours the host's windows and, in each view, walks its visible widgets for captions wider than
 * the room their control gives them, failing once per cut caption with the pixels it needs and
 * has. Widths come from each widget's own font metrics, ampersands removed and the widest line
 * taken. Each control kind adds its own allowance: indicator and spacing for check and option
 * boxes, fixed pads for buttons, frames, tabs and headers. Windows the tour cannot show fail the
 * test separately, and at least seven views must be seen.
 */
#include "support/SuiteTest.h"

#include "host/WindowTour.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTreeView>

namespace {

// One caption that does not fit: the control's name, or a tab or column label built from it, its
// text, and the pixels needed against the pixels available.
struct Cut {
    QString control;
    QString caption;
    int needed;
    int room;
};

// Every '&' is dropped before measuring, and the widest line is kept: for "&Salva\nTutto" the
// result is the larger of the widths of "Salva" and "Tutto".
int textWidth(const QWidget* w, QString text)
{
    text.remove(QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// Every caption of a window that its control cuts: labels, buttons, check and
// option boxes, frames, tabs and list headers, as they stand.
std::vector<Cut> cutCaptions(QWidget* window)
{
    std::vector<Cut> cuts;
    // Blank or whitespace-only captions never count, and a caption needing exactly its room fits.
    auto check = [&](const QWidget*, const QString& name, const QString& caption, int needed, int room) {
        if (!caption.trimmed().isEmpty() && needed > room)
            cuts.push_back({name, caption, needed, room});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets hidden within the window and Qt's internal helpers named "qt_" are not measured.
        if (!w->isVisibleTo(window) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        QStyle* style = w->style();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Word-wrapped labels and labels showing a picture are skipped; the room is the
            // contents width less the margin on both sides.
            if (!l->wordWrap() && l->pixmap().isNull())
                check(w, name, l->text(), textWidth(l, l->text()), l->contentsRect().width() - 2 * l->margin());
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            check(w, name, b->text(), box + textWidth(b, b->text()), b->width());
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            const int box = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
            check(w, name, r->text(), box + textWidth(r, r->text()), r->width());
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            check(w, name, p->text(), textWidth(p, p->text()) + 4, p->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            check(w, name, g->title(), textWidth(g, g->title()) + 12, g->width());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                check(w, name + QStringLiteral(" tab %1").arg(i + 1), t->tabText(i), textWidth(t, t->tabText(i)),
                      t->tabRect(i).width() - 8);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            // Only headers whose parent is a tree view are checked, so the view's name can label
            // each column.
            auto* view = qobject_cast<QTreeView*>(h->parentWidget());
            if (!view || h->isHidden())
                continue;
            for (int i = 0; i < h->count(); ++i) {
                const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
                // a column the window sizes to nothing is meant hidden
                if (h->sectionSize(i) > 0 && !h->isSectionHidden(i))
                    check(w, view->objectName() + QStringLiteral(" column %1").arg(i + 1), text,
                          textWidth(h, text) + 4, h->sectionSize(i));
            }
        }
    }
    return cuts;
}

class Captions : public test::DatabaseTest {};

TEST_F(Captions, EveryCaptionOfEveryWindowFitsItsControlAtDesignSize)
{
    int views = 0;
    // The lambda runs once per window view; the returned lines are the windows the tour could not
    // show.
    const QStringList failures = host::tourWindows([&](const host::WindowView& v) {
        ++views;
        for (const Cut& c : cutCaptions(v.widget))
            ADD_FAILURE() << v.window.toStdString() << (v.state.isEmpty() ? "" : " (" + v.state.toStdString() + ")")
                          << ": " << c.control.toStdString() << " \"" << c.caption.toStdString() << "\" needs "
                          << c.needed << " px, has " << c.room;
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(views, 7); // customers, suppliers and articles in their tabs, the member picker
}

} // namespace
