#pragma once
#include "base/articles/PriceListForm.h"

namespace VaroltoBase {

// Rates of services: the price-list window over tariffe, tariffeprestazioni
// and Prestazioni. "VaroltoBase.Tariffe".
class FTariffe : public PriceListForm {
    Q_OBJECT
public:
    FTariffe();
    void Refreshprestazioni(bool Refresh) { RefreshItems(Refresh); }
};

} // namespace VaroltoBase
