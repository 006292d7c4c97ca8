#pragma once
#include "base/parties/RegistryForm.h"

#include <QStringList>
#include <optional>

namespace VaroltoBase {

class GridPages;

// How a click on a grid row reads the item's cost and VAT rate.
enum class ItemCostRule {
    // Articles: the two cost columns added up and formatted, 0 when they are
    // not numbers; an empty VAT rate reads 0. Leaving the cost box formats it.
    SummedCost,
    // Services: the hourly cost and the VAT rate as stored; the cost box has
    // no validation of its own.
    StoredCost,
};

// What one price-list window names for itself: its tables, captions and the
// way it reads an item's cost.
struct PriceListSetup {
    QString name;            // "FListini"
    QString title;           // title band of the tool bar: "Listini"
    QString headerTable;     // "listini": code and description of each list
    QString linkTable;       // "listiniarticoli": one row per list and item
    QString itemTable;       // "Articoli": the items of the grid
    QString itemsCaption;    // "Articoli:"
    QString descriptionCaption; // "Descrizione listino:"
    QString priceCaption;    // "Prezzo di vendita"
    QString costCaption;     // "Costo €:"
    ItemCostRule costRule = ItemCostRule::SummedCost;
    QString costBase;        // first cost column: "costo base" or "Prezzo"
    QString costOthers;      // added to it: "costo altri elementi", or empty
};

// Markup, discount, net and gross price of every grid row, as typed or as
// stored; entry i belongs to grid row i + 1.
struct ItemRates {
    QStringList ricarico, sconto, imponibile, prezzofinale;
    int size() const { return int(ricarico.size()); }
};

// The price-list window: a list of price lists (code and description) and a
// card with the grid of every item and its markup, discount, net and gross
// price in the list on the card. Price lists of articles and rates of
// services are two configurations of it.
class PriceListForm : public RegistryForm {
    Q_OBJECT
public:
    explicit PriceListForm(PriceListSetup setup);

    // Loads the current list into the card.
    void GetRecord();
    void GetRecord(const QString& IDCodice) override;
    void GetList(qint32 Start, qint32 Length) override;
    void LockText() override;
    void UnLockText() override;
    // Lists the grid anew (a page at a time) with the rates: with Refresh
    // true, from the stored rows of the list whose code the card shows.
    void RefreshItems(bool Refresh);
    // Net and gross price from the cost, markup, discount and VAT rate boxes.
    void PrezzoVendita();

    // The current list: empty, "0" or the ID of a listini row.
    QString currentListId() const { return CurrentListId; }
    const ItemRates& itemRates() const { return ItemRateArrays; }
    QString itemVatRate() const { return ItemVatRate; }
    const PriceListSetup& priceSetup() const { return list_; }

protected:
    void buildCard(platform::PictureBox* card) override;
    void fillCard(VaroltoData::DbRecordset&) override {}
    QString insertStatement() override { return QString(); }
    QString updateStatement() override { return QString(); }
    int listColumnWidth(int column, int listWidth) const override;
    void layoutCard() override;

    void onLoad() override;
    void onResize() override;
    void onTabClick() override;
    void onListDoubleClick() override;
    void onNuovo() override;
    void onModifica() override;
    void onSalva() override;
    void onAnnulla() override;
    void onElimina() override;

private:
    // A click on a row of the list of price lists makes it the current list.
    void clickList(int row);
    // A click on a grid row: shows that item's cost, markup and discount.
    void clickItem(QTreeWidgetItem* item);
    void clickFirstItem();
    void selectCurrentRow();
    // The grid: every item, read a page at a time as it is scrolled, each
    // row's rates those of the stored list `storedCode`, or 0 until typed.
    void listGrid(const QString& storedCode);
    void readRates(int first, int count);
    // Reads the rest of the grid, for "Salva" and for a whole selection.
    void readWholeGrid();
    void dropGrid();
    void readItem(const QString& code);
    // The statements of "Salva" in one transaction; false when refused.
    bool saveList();
    QString sql(const char* text) const;
    void sizeGridColumns();
    QList<int> selectedRows() const;
    void validateRate(platform::FText* box, QStringList ItemRates::*entries);
    void keepSelectedRowText(platform::FText* box, QStringList ItemRates::*entries);
    void setBoxesEditable(bool editable);
    // "Nuovo...", "Modifica" and "Elimina" in browse, "Salva" and "Annulla" in new and edit.
    void setRecordCommands(bool browse);
    platform::FText* box(const char* name) const;

    PriceListSetup list_;
    VaroltoData::DbRecordset ListIds;
    QString CurrentListId;
    ItemRates ItemRateArrays;
    QString ItemVatRate;
    platform::ListView* ListView2 = nullptr;
    platform::FFrame* Frame1 = nullptr;
    platform::FFrame* Frame3 = nullptr;
    // The grid reads its pages from a result of its own, open while the
    // card's other statements run.
    VaroltoData::DataAccess gridDa_;
    GridPages* grid_ = nullptr;
    QString gridCode_; // the stored list whose rates the grid shows; empty for 0
    // Why the grid's items or their stored rates could not be read: a save
    // would write the list short or with rates of 0.
    std::optional<platform::RuntimeError> gridUnread_;
};

// Price lists of articles: "VaroltoBase.Listini".
class FListini : public PriceListForm {
    Q_OBJECT
public:
    FListini();
    void RefreshArticoli(bool Refresh) { RefreshItems(Refresh); }
};

} // namespace VaroltoBase
