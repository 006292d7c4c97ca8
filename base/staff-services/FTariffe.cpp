/*
 * Registers the service rates window under "VaroltoBase.Tariffe" and builds it on the shared
 * price-list form. The setup comes from a lambda invoked in the initialiser, so the base receives
 * it complete. It names tariffe as the header table, tariffeprestazioni as the link table and
 * prestazioni as the items, with service captions. Item costs follow the StoredCost rule on column
 * Prezzo.
 */
#include "base/staff-services/FTariffe.h"

#include "base/EntryClass.h"

namespace VaroltoBase {

namespace {
platform::ClassRegistration tariffe(QStringLiteral("VaroltoBase.Tariffe"),
                                    [] { return std::make_shared<EntryClass<FTariffe>>(); }, true,
                                    QStringLiteral("Tariffe"));
} // namespace

FTariffe::FTariffe()
    : PriceListForm([] {
          PriceListSetup s;
          s.name = QStringLiteral("FTariffe");
          s.title = QStringLiteral("Tariffe");
          s.headerTable = QStringLiteral("tariffe");
          s.linkTable = QStringLiteral("tariffeprestazioni");
          s.itemTable = QStringLiteral("prestazioni");
          s.itemsCaption = QStringLiteral("Prestazioni:");
          s.descriptionCaption = QStringLiteral("Descrizione tariffa:");
          s.priceCaption = QStringLiteral("Prezzo");
          s.costCaption = QStringLiteral("Costo orario €:");
          // The hourly cost and the VAT rate as stored.
          s.costRule = ItemCostRule::StoredCost;
          s.costBase = QStringLiteral("Prezzo");
          return s;
      }())
{
}

} // namespace VaroltoBase
