#pragma once
#include "platform/components/Component.h"
#include "platform/forms/Form.h"

namespace VaroltoBase {

// An entry class whose Main loads its module's single window (a second Main
// returns the same window, one after a close loads it afresh) and writes the
// window's handle into FormHandle. A failed load reaches the caller and
// leaves FormHandle as it was.
template <class Window>
class EntryClass : public platform::Component {
public:
    EntryClass()
    {
        addMethod(QStringLiteral("Main"), [this](std::vector<platform::Variant>& args) {
            platform::Variant& handle = arg(args, 0);
            handle = platform::Variant(Main());
            return platform::Variant();
        });
    }
    qint32 Main() { return platform::SingleWindow<Window>::get()->handle(); }
};

} // namespace VaroltoBase
