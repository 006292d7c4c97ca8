#pragma once
#include "statistics/StatisticsForm.h"

namespace Statistiche {

// Member counts: current and lapsed memberships, card holders and others.
class FTei : public StatisticsForm {
    Q_OBJECT
public:
    FTei();

private:
    void run();
};

} // namespace Statistiche
