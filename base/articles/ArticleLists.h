#pragma once
#include "base/articles/PriceList.h"

#include <QString>
#include <vector>

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// "SELECT Descrizione,ricarico,sconto FROM Listini INNER JOIN ListiniArticoli
// ON … where codicearticolo='": the price lists holding an article.
QString articleListsHead();

// The lists (or rates) that hold an item, with its markup and discount in
// each, in the order the database gives them: `head` followed by the item's
// code and "';". A statement the database refuses reaches the caller.
std::vector<ListTerms> readListTerms(VaroltoData::DataAccess& da, const QString& head, const QString& code);

} // namespace VaroltoBase
