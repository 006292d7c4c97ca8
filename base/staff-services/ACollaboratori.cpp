/*
 * Registers the staff registry window under "VaroltoBase.Collaboratori" and builds it on the
 * shared party form. partySetup supplies the common party settings for table Collaboratori, prefix
 * "CO", its help topic and list title. staffSetup then changes the title size, the filter fields
 * and how commands are enabled. staffCard reads and updates the same table, and because there is
 * no group, the address frame moves up to 1560.
 */
#include "base/staff-services/ACollaboratori.h"

#include "base/EntryClass.h"

namespace VaroltoBase {

namespace {

RegistrySetup staffSetup()
{
    RegistrySetup s = partySetup(QStringLiteral("Collaboratori"), QStringLiteral("Anagrafica collaboratori"),
                                 QStringLiteral("CO"), QStringLiteral("::/ACollaboratori.htm"),
                                 QStringLiteral("Elenco Collaboratori"));
    s.titleSize = 11.25;
    // Each entry pairs a caption with the column it filters; column names with spaces are in
    // square brackets.
    s.filterFields = {
        {QStringLiteral("Codice"), QStringLiteral("Codice"), {}},
        {QStringLiteral("Nome:"), QStringLiteral("Nome"), {}},
        {QStringLiteral("Cognome:"), QStringLiteral("Cognome"), {}},
        {QStringLiteral("Codice fiscale:"), QStringLiteral("[codice fiscale]"), {}},
        {QStringLiteral("Partita iva:"), QStringLiteral("[Partita iva]"), {}},
        {QStringLiteral("Note:"), QStringLiteral("Note"), {}},
    };
    // Only the record commands enable "Modifica" and "Elimina": after a
    // listing that found nothing they wait for "Annulla" or "Salva".
    s.recordEnablesCommands = false;
    s.listFillsPage = true;
    return s;
}

PartyCard staffCard()
{
    PartyCard c;
    c.table = QStringLiteral("Collaboratori");
    c.updateTable = QStringLiteral("Collaboratori");
    // No group: the address frame takes its place.
    c.addressTop = 1560;
    // "Annulla" enables both "Elimina" and "Modifica" again.
    c.cancelEnablesDelete = true;
    c.cancelEnablesEdit = true;
    return c;
}

// The registration is a namespace-scope object, so it is made at static initialisation; its
// factory wraps a new ACollaboratori in EntryClass.
platform::ClassRegistration collaboratori(QStringLiteral("VaroltoBase.Collaboratori"),
                                          [] { return std::make_shared<EntryClass<ACollaboratori>>(); }, true,
                                          QStringLiteral("Collaboratori"));

} // namespace

ACollaboratori::ACollaboratori() : PartyForm(QStringLiteral("ACollaboratori"), staffSetup(), staffCard()) {}

} // namespace VaroltoBase
