#pragma once
#include <QStringList>
#include <initializer_list>

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// Runs the statements of a schema upgrade as one transaction that stops at
// the first refused statement (shown by the database layer) and is then
// rolled back, so that a failed copy never drops a column's data. Returns
// whether every statement went through.
bool upgradeInOneTransaction(VaroltoData::DataAccess& da, std::initializer_list<const char*> statements);
bool upgradeInOneTransaction(VaroltoData::DataAccess& da, const QStringList& statements);

} // namespace VaroltoBase
