#include "base/parties/RegistryReport.h"

#include "services/DataAccess.h"
#include "services/DbRecordset.h"

// The list report is shown once the report runtime is in place.
namespace VaroltoBase {

void pointReportEnvironment() {}

void printRegistryList(VaroltoData::DataAccess&, VaroltoData::DbRecordset&, const QString&, const QString&) {}

} // namespace VaroltoBase
