#pragma once
#include "base/parties/RegistryForm.h"

namespace VaroltoBase {

// Where a party card puts its rows (twips on the card page) and what its
// registry does otherwise than the customers'.
struct PartyCard {
    QString table;         // "clienti"
    QString updateTable;   // "Clienti", as the update statement spells it
    QString groupsQuery;   // the categories of the group drop-down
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
    bool listFillsPage = false;  // the list takes the whole page whatever its place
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
    void layoutListPage() override;
    void onAnnulla() override;

    PartyCard card_;

private:
    void pickCountry();
    void choosePicture();
};

// The filter fields of the customer and supplier registries.
std::vector<FilterField> partyFilterFields();

} // namespace VaroltoBase
