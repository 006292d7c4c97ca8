/*
 * Configures the shared item picker for choosing services: rates from tariffe, linked through
 * tariffeprestazioni to prestazioni. The list shows Codice and Descrizione, filtered by code and
 * by description, and the layout is given in twips. The setup comes from a lambda invoked in the
 * initialiser, so the base receives it complete.
 */
#include "base/staff-services/SelTariffe.h"

namespace VaroltoBase {

SelTariffe::SelTariffe()
    : ItemPicker([] {
          ItemPickerSetup s;
          s.name = QStringLiteral("SelTariffe");
          s.caption = QStringLiteral("Selezione prestazioni");
          s.listsTable = QStringLiteral("tariffe");
          s.linkTable = QStringLiteral("tariffeprestazioni");
          s.itemTable = QStringLiteral("prestazioni");
          s.listColumns = QStringLiteral("Codice,Descrizione");
          s.frameHeight = 1455;
          s.filter = {
              {"Codice", "Codice:", 240, 240, 1815, 15, QStringLiteral("codice")},
              {"DescrizioneEstesa", "Descrizione:", 720, 600, 5295, 0, QStringLiteral("descrizione")},
          };
          s.applyTop = 1080;
          s.listTop = 1560;
          s.listHeight = 3135;
          s.columnShares = {8.5, 1.3};
          s.codeLengths = {15};
          s.services = true;
          return s;
      }())
{
}

} // namespace VaroltoBase
