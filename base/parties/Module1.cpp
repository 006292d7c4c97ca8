#include "base/parties/Module1.h"

#include "services/Application.h"

namespace VaroltoBase {

PickerRecord& PickerSlots()
{
    static PickerRecord record;
    return record;
}

ListStatements& ModuleStatements()
{
    static ListStatements statements;
    return statements;
}

void ClearFormFields(QWidget* window)
{
    // The same pass as the services library offers the host.
    VaroltoData::Application().ClearText(window);
}

QString slotText(const platform::Variant& v)
{
    return v.text();
}

} // namespace VaroltoBase
