#pragma once
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "services/DataAccess.h"
#include "services/FormStretch.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace VaroltoBase {

class PickerList;

// A filter box of an item picker: a prefix of one column.
struct ItemFilterField {
    const char* name;  // "CABarre"
    const char* label; // "Codice a barre:"
    int labelTop;      // twips, within the filter frame
    int top;
    int width;
    int maxLength;     // 0: no limit
    QString column;    // "cbarre"
};

// What one item picker names for itself: its tables, filter and the values
// its choice writes.
struct ItemPickerSetup {
    QString name;          // "SelArticoli"
    QString caption;       // "Selezione articoli"
    QString listsTable;    // "listini": the lists of the chooser
    QString linkTable;     // "ListiniArticoli": markup and discount per list and item
    QString itemTable;     // "articoli"
    QString listColumns;   // the list's columns: "Codice,Cbarre,[Descrizione estesa],Descrizione"
    int frameHeight = 2055;
    std::vector<ItemFilterField> filter;
    int applyTop = 1680;
    int listTop = 2040;
    int listHeight = 2655;
    // Headers of the list's columns from the second on; empty keeps the field names.
    QStringList headers;
    // Each column's width is the list's width divided by its share.
    std::vector<double> columnShares;
    // By column, the length of the codes it shows whole (0: none); the room
    // comes from the last column, the description.
    std::vector<int> codeLengths;
    // Services: the base price is the hourly cost, the unit "Ore", no cost written.
    bool services = false;
};

// The modal dialog of an item picker: a prefix filter, the list of the
// items, a chooser of the price list and "Seleziona"/"Annulla". A choice
// writes the item, the chosen list and the item's price at that list into
// PickerSlots; "Annulla" empties only the code.
class ItemPicker : public platform::Form {
    Q_OBJECT
public:
    explicit ItemPicker(ItemPickerSetup setup);

    // "Applica filtro".
    void applyFilter();
    // "Seleziona": writes the selected item's values and closes; with no
    // selected row, or an item no longer stored, it is "Annulla".
    void choose();
    // "Annulla".
    void cancel();
    // Net price and discount amount of the chosen item at the chosen list.
    void CalcListino();
    // Shows or hides the chooser of the price list.
    void setListChooserVisible(bool visible);

    bool chosen() const { return chosen_; }
    const ItemPickerSetup& setup() const { return setup_; }
    // The list over the whole result, its rows read as they come into view.
    PickerList* rows() const { return rows_; }
    // Appends the chooser's next page of lists; false when all are in.
    bool moreLists();

protected:
    void onLoad() override;
    void onResize() override;

private:
    void fillLists();
    void readLists(VaroltoData::DataAccess& da);
    void fillItems(const QString& condition);
    QString selectedCode() const;
    void writeItem(const QString& code);
    void sizeColumns();

    ItemPickerSetup setup_;
    VaroltoData::DataAccess da_;
    VaroltoData::FormStretch stretch_;
    platform::ListView* ListView1 = nullptr;
    platform::FCombo* FCombo1 = nullptr;
    platform::FCommand* BtnChiudi = nullptr;
    PickerList* rows_ = nullptr;
    // The chooser's lists come a page at a time after the last ID read; the
    // later pages by a connection of their own, as da_ pages the items.
    std::unique_ptr<VaroltoData::DataAccess> listsDa_;
    QString lastListId_;
    bool listsLeft_ = false;
    bool readingLists_ = false;
    QPixmap background_;
    bool TileMode = false;
    bool chosen_ = false;
};

// The price-list code of a chooser entry "(Cod. code) description": from the
// 7th character up to the first ")" found from the 5th on.
QString listCodeOf(const QString& entry);

// Articles priced at a price list.
class SelArticoli : public ItemPicker {
    Q_OBJECT
public:
    SelArticoli();
};

} // namespace VaroltoBase
