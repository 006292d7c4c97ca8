#pragma once
#include <QString>

namespace VaroltoData {
class DataAccess;
class DbRecordset;
}

namespace platform {
class DataEnvironment;
class Report;
}

namespace VaroltoBase {

// The report data environment of the module library, shared by every window
// that prints a template on Tmp; made on first use.
platform::DataEnvironment& DataEnvironment1();
// The registry list template, bound to Command1 of DataEnvironment1; made on
// first use, it keeps what the last printout set in it.
platform::Report& DataReport1();

// Points the report data environment at the scratch database; the registry
// windows that print a list call it first thing at their load. A scratch
// database that cannot be made is left to the printout to tell; any other
// failure reaches the caller.
void pointReportEnvironment();
// Before a printout on the scratch database: the environment pointed at it,
// made if missing. One that cannot be made is told, with the folder and the
// cause, and gives false.
bool prepareReportEnvironment();

// "Stampa elenco": the first 500 rows of `statement` copied into Tmp and shown
// in the registry list report under `title`. A scratch database that cannot
// be made is told; every later step that fails is skipped without a message.
void printRegistryList(VaroltoData::DataAccess& da, VaroltoData::DbRecordset& rs, const QString& statement,
                       const QString& title);

} // namespace VaroltoBase
