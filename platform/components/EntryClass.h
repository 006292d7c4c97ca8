#pragma once
#include "platform/components/Component.h"
#include "platform/forms/Form.h"

namespace platform {

// An entry class whose Main loads its module's single window (a second Main
// returns the same window, one after a close loads it afresh) and writes the
// window's handle into FormHandle. A failed load reaches the caller and
// leaves FormHandle as it was.
template <class Window>
class EntryClass : public Component {
public:
    EntryClass()
    {
        addMethod(QStringLiteral("Main"), [this](std::vector<Variant>& args) {
            Variant& handle = arg(args, 0);
            handle = Variant(Main());
            return Variant();
        });
    }
    qint32 Main() { return SingleWindow<Window>::get()->handle(); }
};

} // namespace platform
