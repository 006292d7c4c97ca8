#include "base/SchemaUpgrade.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/Steps.h"
#include "services/DataAccess.h"

#include <QStringList>

namespace VaroltoBase {

namespace {

// Whether the table has the column: one row tells as well as all.
bool hasColumn(VaroltoData::DataAccess& da, const QString& table, const char* column)
{
    return platform::bestEffort(
        [&] { da.Execute(QStringLiteral("select top 1 %1 from %2;").arg(QString::fromLatin1(column), table), true); });
}

} // namespace

void widenDescription(VaroltoData::DataAccess& da, const QString& table)
{
    if (hasColumn(da, table, "Upg"))
        return;
    const bool description = hasColumn(da, table, "Descrizione");
    const bool leftover = hasColumn(da, table, "DescrizioneTmp");
    // The descriptions gather in a column of the new width, whatever width
    // a leftover copy has; a row whose description an interrupted run
    // emptied (or dropped) takes it from the copy.
    const QString t = table;
    QStringList steps{QStringLiteral("ALTER TABLE %1 Add column DescrizioneNuova Text (255)").arg(t)};
    if (description)
        steps << QStringLiteral("update %1 set DescrizioneNuova=descrizione").arg(t);
    if (leftover)
        steps << QStringLiteral("update %1 set DescrizioneNuova=descrizionetmp where DescrizioneNuova is null or "
                                "DescrizioneNuova=''")
                     .arg(t);
    if (description)
        steps << QStringLiteral("ALTER TABLE %1 drop column Descrizione").arg(t);
    if (leftover)
        steps << QStringLiteral("ALTER TABLE %1 drop column DescrizioneTmp").arg(t);
    steps << QStringLiteral("ALTER TABLE %1 Add column Descrizione Text (255)").arg(t)
          << QStringLiteral("update %1 set descrizione=DescrizioneNuova").arg(t)
          << QStringLiteral("ALTER TABLE %1 drop column DescrizioneNuova").arg(t)
          << QStringLiteral("ALTER TABLE %1 Add column Upg Text (50)").arg(t);

    bool begun = false;
    const auto failed = platform::failureOf([&] {
        if (!(begun = da.BeginTrans()))
            return;
        for (const QString& statement : steps)
            da.ExecuteOrRaise(statement);
        da.CommitTrans();
    });
    // a database that could not be reached, or a start refused, is told elsewhere
    if (!failed || !begun)
        return;
    platform::bestEffort([&] { da.RollbackTrans(); });
    platform::tellNotDone(QStringLiteral("Impossibile allargare la descrizione della tabella ") + table, *failed,
                          QStringLiteral("VaroltoData"));
}

} // namespace VaroltoBase
