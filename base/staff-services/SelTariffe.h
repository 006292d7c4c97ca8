#pragma once
#include "base/articles/ItemPicker.h"

namespace VaroltoBase {

// Services priced at a rate: the item picker over Prestazioni and tariffe.
class SelTariffe : public ItemPicker {
    Q_OBJECT
public:
    SelTariffe();
};

} // namespace VaroltoBase
