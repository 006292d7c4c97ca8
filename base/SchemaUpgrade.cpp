#include "base/SchemaUpgrade.h"

#include "services/DataAccess.h"

#include <QString>

namespace VaroltoBase {

bool upgradeInOneTransaction(VaroltoData::DataAccess& da, std::initializer_list<const char*> statements)
{
    QStringList list;
    for (const char* statement : statements)
        list << QString::fromLatin1(statement);
    return upgradeInOneTransaction(da, list);
}

bool upgradeInOneTransaction(VaroltoData::DataAccess& da, const QStringList& statements)
{
    da.BeginTrans();
    for (const QString& statement : statements) {
        if (!da.Execute(statement, false)) {
            da.RollbackTrans();
            return false;
        }
    }
    return da.CommitTrans();
}

} // namespace VaroltoBase
