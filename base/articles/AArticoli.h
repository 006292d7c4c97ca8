#pragma once
#include "base/parties/RegistryForm.h"

namespace VaroltoBase {

class StockGauge;

// The article registry: code, barcode, unit, group, supplier, model,
// description, stock levels with the gauge, costs, VAT rate, notes and
// picture, and, read only, the article's prices in every price list.
class AArticoli : public RegistryForm {
    Q_OBJECT
public:
    AArticoli();

    void GetRecord(const QString& IDCodice) override;
    void LockText() override;
    void UnLockText() override;
    // Shows on the card the article's net and gross price in every price
    // list that holds it, from the card's cost and VAT rate. Never fails.
    void AggiornaListini();

    bool isEditing() const { return IsEditing; }
    StockGauge* gauge() const { return gauge_; }

protected:
    void buildCard(platform::PictureBox* card) override;
    void fillCard(VaroltoData::DbRecordset& rs) override;
    QString insertStatement() override;
    QString updateStatement() override;
    void fillDropDowns() override;
    void clearDropDowns() override;
    int listColumnWidth(int column, int listWidth) const override;
    void setEditCommandsEnabled(bool on) override;
    void printLabels() override;

    void onLoad() override;
    void onResize() override;
    void onTabClick() override;
    void onNuovo() override;
    void onModifica() override;
    void onSalva() override;
    void onAnnulla() override;

private:
    void upgradeSchema();
    void setDropDownsEnabled(bool on);
    void setCardLockedKeepingDropDowns(bool locked);
    void loadPreview(const QString& path);
    void clearPreview();
    void chooseSupplier();
    void browsePicture();
    // The rate of the chosen VAT entry, or the stored rate when none is chosen.
    QString chosenRate() const;

    bool IsEditing = false;
    int ResizeCount = 0;
    QString storedRate_; // the card's rate as loaded, kept when it matches no entry
    StockGauge* gauge_ = nullptr;
    platform::PictureBox* Cont3 = nullptr;
};

} // namespace VaroltoBase
