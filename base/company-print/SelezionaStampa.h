#pragma once
#include "base/company-print/LayoutDialog.h"

namespace VaroltoBase {

// "Modelli di stampa": the layouts of the document kind in PickerSlots, for
// looking at; "OK" closes it.
class SelezionaStampa : public LayoutDialog {
    Q_OBJECT
public:
    SelezionaStampa();

protected:
    void onLoad() override;
};

} // namespace VaroltoBase
