#pragma once
#include "base/warehouse/StockDetailWindow.h"
#include "platform/runtime/Steps.h"

namespace VaroltoBase {

// "Inventario": every article with its stock, base cost and the value of its
// stock (cost times stock), the total value under the list, a filter through
// the filter dialog, the chosen article's levels and gauge, and the list
// printed as fixed columns with its total. Read only.
class FInventario : public StockDetailWindow {
    Q_OBJECT
public:
    FInventario();

    void GetList(qint32 Start, qint32 Length) override;

    QString listClause() const { return ListClause; }

protected:
    QString recordStatement() override;
    void onLoad() override;
    // The window shows no message of its own: a failing handler stops.
    void runHandler(const std::function<void()>& handler) override { platform::bestEffort(handler); }

private:
    void listing();
    void toggleFilter();
    void printList();
    // The total line and, when some articles could not be valued, their codes.
    QStringList footer() const;

    // Appended to both list statements: "" at load, " order by codice" with
    // the filter off, the dialog's clause with it on.
    QString ListClause;
    platform::Label* Label5 = nullptr; // total
    // The codes of the listed articles whose value could not be worked out.
    QStringList unvalued_;
};

} // namespace VaroltoBase
