#pragma once
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace test {

// Whether a list's cell shows its text whole: what its item asks of the
// style (the text in the list's font and its margins) fits the cell.
inline int cellWanted(QTreeWidget* list, QTreeWidgetItem* item, int column)
{
    const QModelIndex index = list->model()->index(list->indexOfTopLevelItem(item), column);
    QStyleOptionViewItem option;
    option.initFrom(list); // as the view draws it: in its font, by its style
    option.font = list->font();
    option.widget = list;
    return list->itemDelegate()->sizeHint(option, index).width();
}
// Whole: the text fits its cell, and the cell lies within the rows' area, not
// under the vertical scroll bar nor out of sight sideways.
inline bool cellShownWhole(QTreeWidget* list, QTreeWidgetItem* item, int column)
{
    const QModelIndex index = list->model()->index(list->indexOfTopLevelItem(item), column);
    const QRect cell = list->visualRect(index);
    return cellWanted(list, item, column) <= cell.width() && cell.left() >= 0
        && cell.right() < list->viewport()->width();
}

// Whether an item of a list box shows its text whole: within the rows'
// area, beside the scroll bar if there is one.
inline bool itemShownWhole(QListWidget* list, QListWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.widget = list;
    const QModelIndex index = list->model()->index(list->row(item), 0);
    const QRect cell = list->visualRect(index);
    return cell.left() + list->itemDelegate()->sizeHint(option, index).width() <= list->viewport()->width();
}

// The cells of a list that do not show their text whole, as "text (heading)".
inline QStringList cutCells(QTreeWidget* list)
{
    QStringList cut;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        for (int c = 0; c < list->columnCount(); ++c)
            if (!item->text(c).isEmpty() && !cellShownWhole(list, item, c))
                cut << item->text(c) + " (" + list->headerItem()->text(c) + ")";
    }
    return cut;
}

// How wide a one-line box must be to show `text` whole.
inline int roomNeeded(QWidget* box, const QString& text)
{
    const int advance = box->fontMetrics().horizontalAdvance(text);
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        return advance + 4 + (combo->width() - field.width());
    }
    auto* edit = qobject_cast<QLineEdit*>(box);
    const QMargins margins = edit ? edit->textMargins() : QMargins();
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    return advance + 4 + 2 * frame + margins.left() + margins.right();
}

// The pixels a box has for its text: a one-line text box inside its frame,
// margins and the editor's own two pixels a side; a combo box its edit
// field's; a label its contents. -1 for a widget that shows no one-line text.
inline int textRoom(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        const QMargins m = edit->textMargins();
        const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        return edit->contentsRect().width() - 2 * frame - m.left() - m.right() - 4;
    }
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width()
            - 4;
    }
    if (auto* label = qobject_cast<QLabel*>(box))
        return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    return -1;
}

// The pixels a one-line box has for the height of its text: a text box
// inside its frame and margins, a combo box its edit field's. -1 for a
// widget that shows no one-line text in a box.
inline int textHeightRoom(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        const QMargins m = edit->textMargins();
        const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        return edit->contentsRect().height() - 2 * frame - m.top() - m.bottom();
    }
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).height();
    }
    return -1;
}

// A code or a figure, as a box or a label shows one: capitals, digits and
// their signs, an amount with "€ " before it or a rate with "%" after it.
// Names, descriptions and captions are none.
inline bool isCodeOrFigure(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(€ )?[-+]?[A-Z0-9][A-Z0-9.,/'_-]*( ?%)?$)"));
    return form.match(text).hasMatch();
}

// What a box showing `text` must have room for: for an amount (two
// decimals), the widest amount of the range in the same form, as any amount
// can stand there, typed or worked out; for any other text, the text.
inline QString widestOfItsForm(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral(R"(^(\D*?)-?\d[\d.]*,\d\d(\D*)$)"));
    const QRegularExpressionMatch m = amount.match(text);
    if (!m.hasMatch())
        return text;
    return m.captured(1) + QStringLiteral("-922.337.203.685.477,58") + m.captured(2);
}

} // namespace test
