#include "base/SchemaUpgrade.h"

#include "services/DataAccess.h"

#include <QString>

namespace VaroltoBase {

bool upgradeInOneTransaction(VaroltoData::DataAccess& da, std::initializer_list<const char*> statements)
{
    da.BeginTrans();
    for (const char* statement : statements) {
        if (!da.Execute(QString::fromLatin1(statement), false)) {
            da.RollbackTrans();
            return false;
        }
    }
    return da.CommitTrans();
}

} // namespace VaroltoBase
