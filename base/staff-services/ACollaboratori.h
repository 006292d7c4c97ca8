#pragma once
#include "base/parties/PartyForm.h"

namespace VaroltoBase {

// The staff registry, table Collaboratori: the customer card without a group.
class ACollaboratori : public PartyForm {
    Q_OBJECT
public:
    ACollaboratori();
};

} // namespace VaroltoBase
