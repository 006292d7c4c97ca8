#pragma once
#include "platform/forms/TextAdvances.h"

#include <QTreeWidget>
#include <functional>
#include <optional>
#include <vector>

// The report-view list of the common controls over QTreeWidget. The database
// layer fills any QTreeWidget with Qt's own calls (clear, setHeaderLabels,
// addTopLevelItem); a ListView filled that way behaves the same.

namespace platform {

// Push-button look of a list's column headers: clickable sections that sort.
// Off, the headers are flat and take no clicks. Works on any QTreeWidget.
bool headerButtons(const QTreeWidget* list);
void setHeaderButtons(QTreeWidget* list, bool on);

// Pixels a cell of `column` takes to show `text` whole: the text in the
// list's font, the item's margins and, in the first column, the room the
// tree keeps for its branches.
int cellWidth(const QTreeWidget* list, int column, const QString& text);

// The widest text a code of `length` characters can be: capitals and digits,
// each as wide as the widest of them.
QString widestCode(int length);

// What the code columns of a list need, by column (pixels): a column of
// codes of `lengths[c]` characters as wide as the widest such code, 0 for a
// column of no code. From the fields' lengths, not the rows: for a list that
// reads its rows as it scrolls.
std::vector<int> codeNeeds(const QTreeWidget* list, const std::vector<int>& lengths);

// The width that a list's columns can take without a bar to scroll sideways:
// its inside, less its vertical scroll bar when its rows overflow its height
// (as its layout will find them, whether or not it has yet).
int columnRoom(const QTreeWidget* list);

// What the columns take beyond the list's room (columnRoom) comes out of
// `giver` (the description), down to its caption, then out of what the others
// have beyond their captions and `needs` (pixels, by column), and at last out
// of the giver's caption. So no column
// hides under the vertical scroll bar and no bar to scroll sideways appears,
// while the columns keep their widths where they fit; a scroll bar that comes
// later, with rows added, takes its room the same way.
void keepColumnsInRoom(QTreeWidget* list, int giver, const std::vector<int>& needs = {});

// Each column at least as wide as its caption and as `needs` (pixels, by
// column; 0 or missing for no more than the caption). What a column lacks
// comes out of `giver` (the description), down to the giver's own caption;
// the columns are then kept in the room (keepColumnsInRoom), and the giver
// takes, towards its own need, what the others have beyond theirs. So a code
// or a figure shows whole, no column hides under the scroll bar, and a name
// is not cut beside an empty column.
// What the columns leave of the list's room: kept empty, as their design
// has it, or given to the giver, so that no empty band stands beside the
// last column.
enum class RoomLeft { Kept, ToGiver };
void keepColumnsWhole(QTreeWidget* list, int giver, const std::vector<int>& needs,
                      RoomLeft left = RoomLeft::Kept);

// The widest cell of each column of a list (cellWidth), kept up as rows
// come and change, so that laying the columns out on a resize reads no row:
// only the widest text of each column, in the font of the moment. A cell is
// measured only when the sum of its characters' advances (TextAdvances) says
// that it can be wider than the widest. `grown` runs when a column's widest
// cell grows.
class WidestCells : public QObject {
public:
    // How each column is looked at, by column from 0 (Advance past the end):
    // Advance looks at every cell; Length only at a cell longer than the
    // column's longest so far, for columns of figures of one format in a list
    // of any number of rows, whose texts of one length are of one width (the
    // digits of a list's font are; capitals are not, so never for codes);
    // None at no cell, for a column whose width is not asked.
    enum class Measure { Advance, Length, None };
    WidestCells(QTreeWidget* list, std::function<void()> grown = {}, std::vector<Measure> how = {});
    // By column; measured again only after rows have gone.
    std::vector<int> widths();
    // The cells measured in the list's font so far; the others could not be
    // wider than the widest of their column.
    int measuredCells() const { return measured_; }

private:
    void measure(int first, int last);
    void measureAll();
    bool measureRows(int first, int last);

    QTreeWidget* list_;
    std::function<void()> grown_;
    std::vector<Measure> how_; // by column
    std::vector<QString> widest_; // by column, the text of its widest cell
    bool stale_ = false;
    std::optional<TextAdvances> advances_; // in the list's font of the last measuring
    int measured_ = 0;
};

class ListView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(int SortKey READ SortKey WRITE setSortKey)
    Q_PROPERTY(QString text READ text)
public:
    explicit ListView(QWidget* parent = nullptr, const QString& name = QString());

    // Column headers, numbered from 1 as the old list's; widths in twips.
    void addColumnHeader(const QString& text, double widthTwips = -1);
    void clearColumnHeaders();
    int columnHeaderCount() const { return columnCount(); }
    double columnWidthTwips(int index) const;
    void setColumnWidthTwips(int index, double twips);

    // Rows numbered from 1; sub-item j is column j + 1 (sub-item 0 is the text).
    int listItemCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* ListItems(int index) const;
    QTreeWidgetItem* addListItem(const QString& text);
    static QString SubItems(const QTreeWidgetItem* item, int j);
    static void setSubItems(QTreeWidgetItem* item, int j, const QString& text);
    void clearItems() { clear(); }

    // The selected row, nullptr when none. After a filling the first row is
    // the selected one, as the old list did.
    QTreeWidgetItem* SelectedItem() const;
    void setSelectedItem(QTreeWidgetItem* item);
    // Text of the selected row, "" when none.
    QString text() const;

    // Text sort, always ascending, by the column SortKey (from 0). While
    // Sorted, the rows are kept in order (also when filled by Qt's calls);
    // a column-header click makes that column the sort column, which lasts
    // across refills and switching Sorted off and on.
    bool Sorted() const { return sorted_; }
    void setSorted(bool on);
    int SortKey() const { return sortKey_; }
    void setSortKey(int column);

    std::function<void()> onDblClick;
    std::function<void()> onClick;
    std::function<void(int column)> onColumnClick; // column from 1
    std::function<void(QTreeWidgetItem*)> onItemClick;

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // True when a new font needs no new layout of the rows.
    bool rowsOfOneHeight() const
    {
        return uniformRowHeights() && topLevelItemCount() > 0 && !topLevelItem(0)->isHidden();
    }
    void sortRows();
    void rowsAdded();
    void headerClicked(int section);

    bool sorted_ = false;
    int sortKey_ = 0;
    bool sorting_ = false;
    bool sortPending_ = false;
};

} // namespace platform
