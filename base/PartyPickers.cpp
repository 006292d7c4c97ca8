/*
 * Backs the four party pickers. At each ShowSelectDialog, a PartyPicker builds a new modal dialog
 * from its factory. It exposes the first 7 or 16 rows of the property table as text properties
 * read from the shared PickerSlots. AddressPartyPicker fixes the count at 16 and adds the address
 * and contact getters, while SelezionaSoci takes 7. Each concrete class registers itself under its
 * own name.
 */
#include "base/PartyPickers.h"

#include "base/parties/Module1.h"
#include "base/parties/PartyDialog.h"

namespace VaroltoBase {

namespace {

// The properties in the order of the interface; the member picker has the first seven.
const std::pair<const char*, platform::Variant PickerRecord::*> kProperties[] = {
    {"Codice", &PickerRecord::Codice},
    {"Nome", &PickerRecord::Nome},
    {"Cognome", &PickerRecord::Cognome},
    {"RagioneSociale", &PickerRecord::RagioneSociale},
    {"PartitaIva", &PickerRecord::PartitaIva},
    {"CodiceFiscale", &PickerRecord::CodiceFiscale},
    {"Indirizzo", &PickerRecord::Indirizzo},
    {"CAP", &PickerRecord::CAP},
    {"Localita", &PickerRecord::Localita},
    {"Provincia", &PickerRecord::Provincia},
    {"Nazione", &PickerRecord::Nazione},
    {"Telefono", &PickerRecord::Telefono},
    {"Fax", &PickerRecord::Fax},
    {"Cellulare", &PickerRecord::Cellulare},
    {"EMail", &PickerRecord::EMail},
    {"Web", &PickerRecord::Web},
};

// Renders one member of the shared PickerSlots through slotText; the same record is read by every
// picker, whichever dialog filled it.
QString slot(platform::Variant PickerRecord::*member) { return slotText(PickerSlots().*member); }

// Each registration builds a fresh picker object on request by name.
platform::ClassRegistration clienti(QStringLiteral("VaroltoBase.SelezionaClienti"),
                                    [] { return std::make_shared<SelezionaClienti>(); });
platform::ClassRegistration fornitori(QStringLiteral("VaroltoBase.SelezionaFornitori"),
                                      [] { return std::make_shared<SelezionaFornitori>(); });
platform::ClassRegistration collaboratori(QStringLiteral("VaroltoBase.SelezionaCollaboratori"),
                                         [] { return std::make_shared<SelezionaCollaboratori>(); });
// Not an entry class: the host calls it from its own command.
platform::ClassRegistration soci(QStringLiteral("VaroltoBase.SelezionaSoci"),
                                 [] { return std::make_shared<SelezionaSoci>(); });

} // namespace

// properties counts rows of kProperties from the top, so it must not exceed the table's sixteen
// rows.
PartyPicker::PartyPicker(DialogFactory dialog, int properties) : dialog_(std::move(dialog))
{
    addMethod(QStringLiteral("ShowSelectDialog"), [this](std::vector<platform::Variant>&) {
        ShowSelectDialog();
        return platform::Variant();
    });
    // With properties = 7 the loop registers Codice through Indirizzo, the rows every party picker
    // has; with 16 it adds CAP through Web.
    for (int i = 0; i < properties; ++i) {
        const auto member = kProperties[i].second;
        // The member pointer is captured by value, so each property keeps its own row after the
        // loop moves on.
        addProperty(QString::fromLatin1(kProperties[i].first), [member] { return platform::Variant(slot(member)); });
    }
}

bool PartyPicker::ShowSelectDialog()
{
    // Loaded afresh for every showing: an earlier filter or selection is gone.
    platform::ModalWindow<PartyDialog> dialog(dialog_());
    dialog.show();
    // When the window no longer holds a dialog after showing, the result is false; otherwise the
    // dialog's chosen flag decides.
    return dialog && dialog->chosen();
}

QString PartyPicker::Codice() const { return slot(&PickerRecord::Codice); }
QString PartyPicker::Nome() const { return slot(&PickerRecord::Nome); }
QString PartyPicker::Cognome() const { return slot(&PickerRecord::Cognome); }
QString PartyPicker::RagioneSociale() const { return slot(&PickerRecord::RagioneSociale); }
QString PartyPicker::PartitaIva() const { return slot(&PickerRecord::PartitaIva); }
QString PartyPicker::CodiceFiscale() const { return slot(&PickerRecord::CodiceFiscale); }
QString PartyPicker::Indirizzo() const { return slot(&PickerRecord::Indirizzo); }

// 16 exposes every row of kProperties by name.
AddressPartyPicker::AddressPartyPicker(DialogFactory dialog) : PartyPicker(std::move(dialog), 16) {}

QString AddressPartyPicker::CAP() const { return slot(&PickerRecord::CAP); }
QString AddressPartyPicker::Localita() const { return slot(&PickerRecord::Localita); }
QString AddressPartyPicker::Provincia() const { return slot(&PickerRecord::Provincia); }
QString AddressPartyPicker::Nazione() const { return slot(&PickerRecord::Nazione); }
QString AddressPartyPicker::Telefono() const { return slot(&PickerRecord::Telefono); }
QString AddressPartyPicker::Fax() const { return slot(&PickerRecord::Fax); }
QString AddressPartyPicker::Cellulare() const { return slot(&PickerRecord::Cellulare); }
QString AddressPartyPicker::EMail() const { return slot(&PickerRecord::EMail); }
QString AddressPartyPicker::Web() const { return slot(&PickerRecord::Web); }

SelezionaClienti::SelezionaClienti() : AddressPartyPicker([] { return new SelClienti; }) {}

SelezionaFornitori::SelezionaFornitori() : AddressPartyPicker([] { return new SFornitori; }) {}

SelezionaCollaboratori::SelezionaCollaboratori() : AddressPartyPicker([] { return new SelCollaboratori; }) {}

// 7 stops the member picker at Indirizzo, without the address and contact rows.
SelezionaSoci::SelezionaSoci() : PartyPicker([] { return new SSoci; }, 7) {}

} // namespace VaroltoBase
