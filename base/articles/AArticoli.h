#pragma once
#include "base/articles/PricedItemForm.h"

namespace VaroltoBase {

class StockGauge;

// The article registry: code, barcode, unit, group, supplier, model,
// description, stock levels with the gauge, costs, VAT rate, notes and
// picture, and, read only, the article's prices in every price list.
class AArticoli : public PricedItemForm {
    Q_OBJECT
    Q_PROPERTY(bool IsEditing MEMBER IsEditing CONSTANT)
    Q_PROPERTY(int ResizeCount MEMBER ResizeCount CONSTANT)
public:
    AArticoli();

    void LockText() override;
    void UnLockText() override;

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
    void setDropDownsEnabled(bool on);
    void setCardLockedKeepingDropDowns(bool locked);
    void loadPreview(const QString& path);
    void clearPreview();
    void chooseSupplier();
    void browsePicture();
    void warnOfUnprintableBarcode(const QString& barcode);

    bool IsEditing = false;
    int ResizeCount = 0;
    StockGauge* gauge_ = nullptr;
    platform::PictureBox* Cont3 = nullptr;
};

} // namespace VaroltoBase
