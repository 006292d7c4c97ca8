#pragma once
#include "statistics/StatisticsForm.h"

namespace Statistiche {

// Sales per customer: the number and the total of each customer's documents
// of a period.
class FClienti : public StatisticsForm {
    Q_OBJECT
public:
    FClienti();

private:
    void run();
};

} // namespace Statistiche
