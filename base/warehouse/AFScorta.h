#pragma once
#include "base/warehouse/StockDetailWindow.h"

namespace VaroltoBase {

// "Articoli fuori scorta": the articles whose stock lies below their
// minimum, below their reorder level (above the minimum) or above their
// maximum, one list per tab, each listed whole; the chosen row's levels and
// gauge below, and the list of the tab printed as fixed columns. Read only.
class AFScorta : public StockDetailWindow {
    Q_OBJECT
public:
    AFScorta();

    void GetList(qint32 Start, qint32 Length) override;

protected:
    QString recordStatement() override;
    void onLoad() override;

private:
    // The three statements of the selected tab into the window's own set.
    void takeCriterion();
    void onTabClick();
    void printList();
};

} // namespace VaroltoBase
