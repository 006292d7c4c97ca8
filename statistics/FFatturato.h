#pragma once
#include "statistics/StatisticsForm.h"

namespace Statistiche {

// Turnover by month: the invoices' totals of a year, month by month.
class FFatturato : public StatisticsForm {
    Q_OBJECT
public:
    FFatturato();

    platform::FCombo* Combo1 = nullptr; // the years
    platform::FCombo* Combo2 = nullptr; // the month names, hidden

protected:
    void firstLoadSteps() override;

private:
    void run();
};

} // namespace Statistiche
