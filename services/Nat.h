#pragma once
#include "platform/components/Component.h"

namespace VaroltoData {

// A whole number from 0 to 999,999,999 in Italian words, run together:
// 1234567 gives "unmilioneduecentotrentaquattromilacinquecentosessantasette".
class Nat : public platform::Component {
public:
    Nat();

    // The by-name member "Nat". Numero comes back as the text the words were
    // read from; a value that is no number gives "Errore" and stays as it was.
    QString Words(platform::Variant& Numero);
};

} // namespace VaroltoData
