/*
 * Brings the platform's EntryClass template into VaroltoBase under the same name.
 */
#pragma once
#include "platform/components/EntryClass.h"

namespace VaroltoBase {

template <class Window>
using EntryClass = platform::EntryClass<Window>;

} // namespace VaroltoBase
