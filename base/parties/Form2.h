#pragma once
#include "base/parties/PartyForm.h"

namespace VaroltoBase {

// The customer registry, table clienti.
class Form2 : public PartyForm {
    Q_OBJECT
public:
    Form2();
};

// The supplier registry, table fornitori.
class AFornitori : public PartyForm {
    Q_OBJECT
public:
    AFornitori();
};

} // namespace VaroltoBase
