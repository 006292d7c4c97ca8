#include "base/articles/ArticleLists.h"

#include "services/DataAccess.h"
#include "services/DbRecordset.h"

namespace VaroltoBase {

std::vector<ListTerms> readArticleLists(VaroltoData::DataAccess& da, const QString& articleCode)
{
    da.Execute(QStringLiteral("SELECT Descrizione,ricarico,sconto FROM Listini INNER JOIN ListiniArticoli ON "
                              "Listini.codice = ListiniArticoli.codice where codicearticolo='")
                   + da.ToSql(articleCode) + QStringLiteral("';"),
               true);
    VaroltoData::DbRecordset rs;
    da.GetData(rs, platform::Variant(qint32(1)), platform::Variant(da.RecordCount()));
    std::vector<ListTerms> terms;
    for (qint32 r = 0; r < rs.RecordsCount(); ++r)
        terms.push_back({rs.GetFieldValue(r, QStringLiteral("Descrizione")), rs.GetFieldValue(r, QStringLiteral("ricarico")),
                         rs.GetFieldValue(r, QStringLiteral("sconto"))});
    return terms;
}

} // namespace VaroltoBase
