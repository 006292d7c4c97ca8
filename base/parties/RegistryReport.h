#pragma once
#include <QString>

namespace VaroltoData {
class DataAccess;
class DbRecordset;
}

namespace VaroltoBase {

// Points the report data environment at the scratch database; the registry
// windows that print a list call it first thing at their load. A failure
// reaches the caller.
void pointReportEnvironment();

// "Stampa elenco": the first 500 rows of `statement` copied into Tmp and shown
// in the registry list report under `title`. Every step that fails is skipped
// without a message.
void printRegistryList(VaroltoData::DataAccess& da, VaroltoData::DbRecordset& rs, const QString& statement,
                       const QString& title);

} // namespace VaroltoBase
