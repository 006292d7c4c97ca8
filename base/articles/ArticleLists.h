#pragma once
#include "base/articles/PriceList.h"

#include <QString>
#include <vector>

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// The price lists that hold an article, with its markup and discount in each,
// in the order the database gives them. A statement the database refuses
// reaches the caller.
std::vector<ListTerms> readArticleLists(VaroltoData::DataAccess& da, const QString& articleCode);

} // namespace VaroltoBase
