#pragma once
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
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

} // namespace test
