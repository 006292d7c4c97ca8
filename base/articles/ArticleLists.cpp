/*
 * Reads, for one item code, each price list that holds it and the markup and discount there.
 * articleListsHead stops at the opening quote, and readListTerms closes it with the escaped code.
 */
#include "base/articles/ArticleLists.h"

#include "services/DataAccess.h"
#include "services/DbRecordset.h"

namespace VaroltoBase {

QString articleListsHead()
{
    return QStringLiteral("SELECT Descrizione,ricarico,sconto FROM Listini INNER JOIN ListiniArticoli ON "
                          "Listini.codice = ListiniArticoli.codice where codicearticolo='");
}

std::vector<ListTerms> readListTerms(VaroltoData::DataAccess& da, const QString& head, const QString& code)
{
    da.Execute(head + da.ToSql(code) + QStringLiteral("';"), true);
    VaroltoData::DbRecordset rs;
    // Reads from row 1 as many rows as the result reports, so every list is read.
    da.GetData(rs, platform::Variant(qint32(1)), platform::Variant(da.RecordCount()));
    std::vector<ListTerms> terms;
    for (qint32 r = 0; r < rs.RecordsCount(); ++r)
        terms.push_back({rs.GetFieldValue(r, QStringLiteral("Descrizione")), rs.GetFieldValue(r, QStringLiteral("ricarico")),
                         rs.GetFieldValue(r, QStringLiteral("sconto"))});
    return terms;
}

} // namespace VaroltoBase
