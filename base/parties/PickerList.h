#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// A picker's list over a table of any length: the list holds only the rows
// in view, read by their position when they come into view, while its
// scroll bar spans every row of the table from the start (the rows are
// counted once, when the list is filled). The keys, the wheel and the
// scroll bar move through the whole table, so the last row is as near as the
// first. Each row keeps the ID of its record, to read the record on a choice.
class PickerList : public QObject {
public:
    PickerList(QTreeWidget* list, VaroltoData::DataAccess& da);

    // Lists `columns` of `from` (a table with its condition) in the order of
    // `order` (columns, the ID after them): counts the rows, shows the first.
    // A refused statement is raised, with the list left empty.
    void fill(const QString& columns, const QString& from, const QStringList& order = {});
    void clear();

    // Rows of the whole result.
    int count() const { return count_; }
    // Row (from 0) shown first in the list.
    int top() const { return top_; }
    // The highlighted row (from 0), -1 when none; it stays highlighted while
    // scrolled out of view.
    int current() const { return current_; }
    // Highlights a row, scrolling it into view.
    void setCurrent(int row);
    // ID of the highlighted row's record and its text in a column.
    QString currentId() const { return currentId_; }
    QString currentText(int column) const { return column < currentTexts_.size() ? currentTexts_[column] : QString(); }
    // The scroll bar over the whole result.
    QScrollBar* scrollBar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rowsInView() const;
    // Shows the rows from `top` (kept within the result), reading them.
    void showFrom(int top);
    void readRows(int first, int n, QList<QTreeWidgetItem*>& items);
    void noteCurrent(QTreeWidgetItem* item);
    void placeBar();
    bool key(int key, Qt::KeyboardModifiers modifiers);

    QTreeWidget* list_;
    VaroltoData::DataAccess& da_;
    QScrollBar* bar_;
    QString columns_, from_;
    QStringList order_;
    int count_ = 0;
    int top_ = 0;
    int shown_ = 0; // rows the list holds
    int current_ = -1;
    QString currentId_;
    QStringList currentTexts_;
    bool showing_ = false;
};

} // namespace VaroltoBase
