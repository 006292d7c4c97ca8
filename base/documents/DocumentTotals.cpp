#include "base/documents/FFatture.h"

namespace VaroltoBase {

// The totals of the frame "Totali" are not worked out yet: the boxes keep
// the texts that a load or a new document gives them.
void FFatture::connectTotals() {}

void FFatture::CalcIva() {}

void FFatture::CalcImposta() {}

void FFatture::CalcTot() {}

} // namespace VaroltoBase
