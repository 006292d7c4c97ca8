#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QScrollBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// A picker's list over a table of any length: the list holds only the rows
// in view, read by their position when they come into view, while its
// scroll bar spans every row of the result (counted when the list is
// filled: a short result at once, a long one while the list is idle, so
// that its first rows show without waiting for the count). The keys, the
// wheel and the scroll bar move through the whole result, and End or the
// bar's bottom reach its true last row, so the last row is as near as the
// first. Each row keeps the ID of its record, to read the record on a choice.
class PickerList : public QObject {
public:
    PickerList(QTreeWidget* list, VaroltoData::DataAccess& da);

    // Lists `columns` of `table` that meet `condition` (" where ..." or
    // empty) in the order of `order` (columns, the ID after them): shows the
    // first rows at once and counts the rest while the list is idle. A
    // refused statement is raised, with the list left empty.
    void fill(const QString& columns, const QString& table, const QString& condition = QString(),
              const QStringList& order = {});
    void clear();

    // Rows of the whole result as counted so far: all of them once counted().
    int count() const { return count_; }
    bool counted() const { return counted_; }
    // Counts the rest of the rows now; returns how far that moved the rows
    // shown from the end.
    int finishCount();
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
    // `n` rows from `offset`, counted from the end when `fromEnd`, in the list's order.
    void readRows(int offset, int n, bool fromEnd, QList<QTreeWidgetItem*>& items);
    // The last rows in view, the last one highlighted if `highlight`.
    void showEnd(bool highlight);
    // The count become `rows`, the rows shown from the end kept at the end.
    void recount(int rows);
    // Shows the rows the list has scrolled itself to, from the first row held.
    void followList();
    // Makes a row of the list the highlighted one, its record noted first.
    void highlight(QTreeWidgetItem* item);
    void noteCurrent(QTreeWidgetItem* item);
    void placeBar();
    // The bar over the rows counted so far.
    void spanBar();
    int countOf(const QString& statement);
    void startCount();
    void countSome();
    bool key(int key, Qt::KeyboardModifiers modifiers);

    QTreeWidget* list_;
    VaroltoData::DataAccess& da_;
    QScrollBar* bar_;
    QTimer* countTimer_;
    QString columns_, table_, condition_, from_;
    QStringList order_;
    int count_ = 0;
    // A result up to this long is counted at once; a longer one goes through
    // the table by row numbers, a stretch at a time.
    static constexpr int kCountedAtOnce = 4000;
    static constexpr qint64 kFirstSpan = 16384;
    bool counted_ = true;
    int countedRows_ = 0;
    qint64 countedTo_ = 0, lastRowid_ = 0, span_ = kFirstSpan;
    int top_ = 0;
    int shown_ = 0; // rows the list holds
    int current_ = -1;
    QString currentId_;
    QStringList currentTexts_;
    bool showing_ = false;
    // The rows shown are the result's last, read before the count was done.
    bool atEnd_ = false;
};

} // namespace VaroltoBase
