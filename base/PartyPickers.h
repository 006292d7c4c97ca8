#pragma once
#include "platform/components/Component.h"

#include <QString>
#include <functional>
#include <memory>

namespace VaroltoBase {

class PartyDialog;

// A picker of customers, suppliers or members: ShowSelectDialog lets the user
// choose in a modal dialog; the properties then read the shared PickerSlots,
// which only a choice changes ("Annulla" leaves them as they were), so they
// give the last choice made in any picker. Reached by name too.
class PartyPicker : public platform::Component {
public:
    // True when the user chose a record, false for a cancel.
    bool ShowSelectDialog();

    QString Codice() const;
    QString Nome() const;
    QString Cognome() const;
    QString RagioneSociale() const;
    QString PartitaIva() const;
    QString CodiceFiscale() const;
    QString Indirizzo() const;

protected:
    using DialogFactory = std::function<PartyDialog*()>;
    // The first `properties` text properties are reachable by name (7 or 16).
    PartyPicker(DialogFactory dialog, int properties);

private:
    DialogFactory dialog_;
};

// The pickers with all sixteen properties: address and contacts too (the
// staff dialog writes none of these, so they give the last party choice).
class AddressPartyPicker : public PartyPicker {
public:
    QString CAP() const;
    QString Localita() const;
    QString Provincia() const;
    QString Nazione() const;
    QString Telefono() const;
    QString Fax() const;
    QString Cellulare() const;
    QString EMail() const;
    QString Web() const;

protected:
    explicit AddressPartyPicker(DialogFactory dialog);
};

// "VaroltoBase.SelezionaClienti": dialog SelClienti.
class SelezionaClienti : public AddressPartyPicker {
public:
    SelezionaClienti();
};

// "VaroltoBase.SelezionaFornitori": dialog SFornitori.
class SelezionaFornitori : public AddressPartyPicker {
public:
    SelezionaFornitori();
};

// "VaroltoBase.SelezionaCollaboratori": dialog SelCollaboratori, which writes
// code and names only; the jobs register's picker of staff.
class SelezionaCollaboratori : public AddressPartyPicker {
public:
    SelezionaCollaboratori();
};

// "VaroltoBase.SelezionaSoci": dialog SSoci; the host's member picker.
class SelezionaSoci : public PartyPicker {
public:
    SelezionaSoci();
};

} // namespace VaroltoBase
