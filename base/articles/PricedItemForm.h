#pragma once
#include "base/parties/RegistryForm.h"

namespace VaroltoBase {

// What an item registry names for its price frame: the lists that hold an
// item (price lists for articles, rates for services) and the card's base.
struct PriceFrameSetup {
    QString table;          // the item table, whose description the upgrade widens
    QString pricesHead;     // + code + "';": Descrizione, ricarico, sconto of every list holding the item
    QString baseField;      // the card field holding the base of the prices
    QString listCaption;    // frame caption: "Listini"
    QString listColumn;     // first column: "Listino"
    QString noPrices;       // the frame's one row for an item that no list holds
    QString averagePattern; // format of the two averages under the frame
};

// A registry of items sold at prices from lists: a VAT rate chosen from
// aliquoteiva (entries in CmbIva, their rates in the hidden List1), a frame
// with the item's net and gross price in every list that holds it, and the
// description widened once by a schema upgrade.
class PricedItemForm : public RegistryForm {
    Q_OBJECT
public:
    PricedItemForm(const QString& name, RegistrySetup setup, PriceFrameSetup prices);

    // Loads the card, then its prices.
    void GetRecord(const QString& IDCodice) override;
    // Shows on the card the item's net and gross price in every list that
    // holds it, from the card's base and VAT rate. Never fails.
    Q_INVOKABLE void AggiornaListini();

protected:
    // Widens the description of an item table that lacks `Upg`, and adds it.
    void upgradeSchema();
    // The frame "Aliquota Iva" with CmbIva, and the hidden List1.
    void buildVatFrame(QWidget* page, const char* frameName, int left, int top, int width);
    // The price frame FFrame2 with ListView2, and Label30 and Label10 under it.
    void buildPriceFrame(QWidget* page, int left, int top, int width, int height);
    void clearVatRates();
    void fillVatRates();
    // Selects the entry of the item's stored rate; a rate that no entry has
    // selects none, and "Salva" keeps it.
    void selectStoredRate(VaroltoData::DbRecordset& rs);
    // A new item starts on the first rate.
    void selectFirstRate();
    // The rate of the chosen VAT entry, or the stored rate when none is chosen.
    QString chosenRate() const;
    // The frame of an item not yet saved: its one row and no averages.
    void resetPriceFrame();
    // The two labels under the frame without averages.
    void resetAverages();
    // The lists' names and the prices whole where the frame has the room: the
    // prices first, the room taken from the names.
    void sizePriceColumns();
    void fitPriceColumns();

    PriceFrameSetup prices_;
    platform::WidestCells* priceCells_ = nullptr;
    QString storedRate_;
};

} // namespace VaroltoBase
