#pragma once
#include "base/parties/RegistryForm.h"

#include <vector>

namespace VaroltoBase {

class StockGauge;
class WarehouseChrome;

// "Carico / Scarico magazzino": the warehouse loads and unloads. The list
// shows the movements 500 at a time in article-code order; the card writes a
// new movement with the article's price lists and its stock after the
// movement, and "Salva" stores the movement and the article's new stock
// together. A stored movement can be shown and deleted, not changed.
class FMagazzinoC : public RegistryForm {
    Q_OBJECT
public:
    FMagazzinoC();
    ~FMagazzinoC() override;

    // Lists the rows Start to Start + Length - 1 of the movements.
    Q_INVOKABLE void GetList(qint32 Start, qint32 Length) override;
    // Fills the card with the current movement.
    Q_INVOKABLE void GetRecord();
    Q_INVOKABLE void LockText() override;
    Q_INVOKABLE void UnLockText() override;
    // Draws the stock gauge of the card.
    Q_INVOKABLE void UpdateGraph();

    qint32 currentMovementId() const { return CurrentMovementId; }
    qint32 pageOffset() const { return PageOffset; }
    StockGauge* gauge() const { return gauge_; }
    WarehouseChrome* chrome() const { return chrome_; }

protected:
    void buildCard(platform::PictureBox* card) override;
    void fillCard(VaroltoData::DbRecordset&) override {}
    QString insertStatement() override { return QString(); }
    QString updateStatement() override { return QString(); }
    void GetRecord(const QString&) override { GetRecord(); }
    void layoutListPage() override {} // the chrome's list-page rule

    void onLoad() override;
    void onResize() override;
    void onTabClick() override;
    void onNuovo() override;
    void onSalva() override;
    void onAnnulla() override;
    void onElimina() override;
    void onPrintList() override;

private:
    // Where a page ends in the list order: the article code (null apart) and
    // the id of its last row.
    struct RowKey {
        bool nullCode = false;
        QString code;
        qint32 id = 0;
    };
    QString after(const RowKey& key) const;
    RowKey keyOfLastRow(const VaroltoData::DbRecordset& ids) const;
    // The condition that starts the page of row Start.
    QString pageCondition(qint32 Start, qint32 Length);
    // Whether a movement follows the row of `key` in the list's order.
    bool rowAfter(const RowKey& key);

    void loadArticle();
    void pickArticle();
    void fillPriceRows(const QString& articleCode);
    void choosePriceRow(QTreeWidgetItem* row);
    // Steps 2 on of the price-row choice: VAT, totals and price with VAT
    // from the net price in FText1.
    void priceFromNet();
    void RecomputeStock();
    void fillReasons();
    // The movement of the highlighted row becomes the current one.
    void followSelection();
    void selectRowOf(qint32 id);
    // Writes the movement and the article's new stock in one transaction;
    // false when something was refused (nothing is then stored).
    bool storeMovement();
    void nextPage();
    void previousPage();
    void setBrowse(bool browse);
    // Data and Quantita editable, the article, reason and price choosable.
    void setCardOpen(bool open);

    platform::FText* text(const char* name) const;
    void setText(const char* name, const QString& value);

    WarehouseChrome* chrome_ = nullptr;
    platform::WidestCells* priceCells_ = nullptr; // of the price lists' list
    StockGauge* gauge_ = nullptr;
    VaroltoData::DbRecordset RowIds;
    VaroltoData::DbRecordset scratch_;
    qint32 CurrentMovementId = 0;
    qint32 PageOffset = 1;
    // A movement stands past the page in view.
    bool morePages_ = false;
    QString StockBefore;
    // Set while the window itself writes the card, whose changes then
    // recompute nothing.
    int fromCode_ = 0;
    bool listing_ = false;
    std::vector<RowKey> pageEnds_; // last row of each page listed so far
    QString listStatement_, idStatement_;
};

} // namespace VaroltoBase
