#include "base/documents/FFatture.h"

#include "base/SchemaUpgrade.h"
#include "platform/runtime/Steps.h"

namespace VaroltoBase {

// Widens the lines' description to 255 characters (marked by the column Upg)
// and adds the withholding column of the header, where they are missing.
void FFatture::upgradeSchema()
{
    widenDescription(da_, QStringLiteral("DettagliFatture"));
    if (platform::bestEffort([this] { da_.Execute(QStringLiteral("select top 1 Ritenuta from Fatture;"), true); }))
        return;
    if (const auto failed = platform::failureOf(
            [this] { da_.ExecuteOrRaise(QStringLiteral("ALTER TABLE Fatture Add column Ritenuta Text (50)")); }))
        tellNotDone(QStringLiteral("Impossibile aggiungere la colonna Ritenuta alla tabella Fatture"), *failed);
}

// The payment drop-down: "(Cod." code ") " description, in the order of the codes.
void FFatture::fillPaymentModes()
{
    platform::runStepsBestEffort({
        [this] {
            WorkRecords.ClearRecords();
            da_.Execute(QStringLiteral("select * from modalitadipagamento order by codice;"), true);
            da_.GetData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
        },
        [this] { TxtMPagamento->Clear(); },
        [this] {
            for (qint32 r = 0; r < WorkRecords.RecordsCount(); ++r)
                TxtMPagamento->AddItem(QStringLiteral("(Cod.") + WorkRecords.GetFieldValue(r, QStringLiteral("Codice"))
                                       + QStringLiteral(") ") + WorkRecords.GetFieldValue(r, QStringLiteral("Descrizione")));
        },
    });
}

} // namespace VaroltoBase
