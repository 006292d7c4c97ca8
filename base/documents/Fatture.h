#pragma once
#include "platform/components/Component.h"

#include <QString>

namespace VaroltoBase {

// "VaroltoBase.Fatture": the host sets the kind in TipoDoc and calls Main,
// which opens the one documents window of the process on that kind. Every
// Fatture object drives the same window.
class Fatture : public platform::Component {
public:
    Fatture();

    QString TipoDoc;
    // Loads the window when needed, writes its handle and applies the kind;
    // a failure after that reaches the caller with the handle written.
    void Main(platform::Variant& FormHandle);
};

// "VaroltoBase.DDT" and "VaroltoBase.Ricevute": no window of their own (the
// kinds are served by Fatture); Main fails with 424 and leaves FormHandle.
class DDT : public platform::Component {
public:
    DDT();
};

class Ricevute : public platform::Component {
public:
    Ricevute();
};

} // namespace VaroltoBase
