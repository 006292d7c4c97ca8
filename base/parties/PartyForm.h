#pragma once
#include "base/parties/RegistryForm.h"

namespace VaroltoBase {

// Where a party card puts its rows (twips on the card page) and what its
// registry does otherwise than the customers'.
struct PartyCard {
    QString table;         // "clienti"
    QString updateTable;   // "Clienti", as the update statement spells it
    QString groupsQuery;   // the categories of the group drop-down; empty: the card has no group
    int firstTop = 120;    // Codice
    int rowStep = 360;     // between the rows of the left column
    int groupTop = 1560;
    int addressTop = 1920; // frame "Indirizzo"
    int fiscalTop = 2760;  // frame "Dati fiscali"
    int pictureTop = 4200; // "Immagine:" row
    int noteTop = 4800;
    int noteHeight = 2415;
    int capLength = 10;
    int imageLength = 240;
    bool groupBeforeNote = true; // order of the last two columns of the update
    bool cancelEnablesDelete = false;
    // "Annulla" enables "Modifica" unless the code it kept reads as false
    // (the staff window); else loading the row does.
    bool cancelEnablesEdit = false;
};

// A registry of parties (customers, suppliers): the card of names, address,
// contacts, tax data, picture, notes and group, with the country picker, the
// picture path, the image viewer and the e-mail and web links.
class PartyForm : public RegistryForm {
    Q_OBJECT
public:
    PartyForm(const QString& name, RegistrySetup setup, PartyCard card);

protected:
    void buildCard(platform::PictureBox* card) override;
    void fillCard(VaroltoData::DbRecordset& rs) override;
    QString insertStatement() override;
    QString updateStatement() override;
    void fillDropDowns() override;
    void clearDropDowns() override;
    void layoutCard() override;
    void onAnnulla() override;
    void onSaved() override;
    bool hasGroup() const { return !card_.groupsQuery.isEmpty(); }

    PartyCard card_;

private:
    void pickCountry();
    void choosePicture();
};

// The statements, help topic and printout of a party registry over `table`,
// with the customer registry's tool bar and filter fields.
RegistrySetup partySetup(const QString& table, const QString& title, const QString& prefix, const QString& topic,
                         const QString& reportTitle);

// The filter fields of the customer and supplier registries.
std::vector<FilterField> partyFilterFields();

} // namespace VaroltoBase
