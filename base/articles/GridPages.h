#pragma once
#include "platform/runtime/RuntimeError.h"

#include <QObject>

#include <functional>
#include <optional>

class QTreeWidget;

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// A grid over the open result of its DataAccess, read a page at a time and
// kept: the first page when filled, the next whenever the scroll bar nears
// its end, so every row read stays in the grid with what was typed for it.
// The DataAccess must keep that result open while the grid is in use.
class GridPages : public QObject {
public:
    static constexpr int kPage = 500;
    // Told of the rows just appended: the first's index and how many.
    using RowsRead = std::function<void(int first, int count)>;

    GridPages(QTreeWidget* list, VaroltoData::DataAccess& da, RowsRead rowsRead = {});

    // Rebuilds the grid from the result just opened: its columns and first page.
    void fill();
    // Appends the next page; false when the result has no more rows.
    bool more();
    // Reads on until the grid holds row `row` (from 0) or the result ends.
    void reach(int row);
    // Whether rows remain unread.
    bool hasMore() const { return more_; }
    // Why a page could not be read since the grid was filled: the grid then
    // lacks rows, and must not be saved as if whole.
    const std::optional<platform::RuntimeError>& failure() const { return failure_; }

private:
    void moreWhenNearTheEnd();
    // Whether a row follows the grid's last; one that cannot be read is kept as the failure.
    void lookAhead();

    QTreeWidget* list_;
    VaroltoData::DataAccess& da_;
    RowsRead rowsRead_;
    bool more_ = false;
    bool reading_ = false;
    std::optional<platform::RuntimeError> failure_;
};

} // namespace VaroltoBase
