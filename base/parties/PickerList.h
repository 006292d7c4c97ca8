#pragma once
#include <QObject>

class QTreeWidget;

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// A picker's list over the open result of its DataAccess, read a page at a
// time: the first page when filled, the next whenever the scroll bar nears
// its end (or the list has room below its rows), so every row stays
// reachable and a long table costs no more to show than a short one. The
// DataAccess must keep that result open while the list is in use.
class PickerList : public QObject {
public:
    static constexpr int kPage = 500;

    PickerList(QTreeWidget* list, VaroltoData::DataAccess& da);

    // Rebuilds the list from the result just opened: its columns and first page.
    void fill();
    // Appends the next page; false when the result has no more rows.
    bool more();
    // Reads on until the list holds row `row` (from 0) or the result ends.
    void reach(int row);
    // Whether rows remain unread.
    bool hasMore() const { return more_; }

private:
    void moreWhenNearTheEnd();

    QTreeWidget* list_;
    VaroltoData::DataAccess& da_;
    bool more_ = false;
    bool reading_ = false;
};

} // namespace VaroltoBase
