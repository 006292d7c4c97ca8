#pragma once
#include "base/articles/PricedItemForm.h"

namespace VaroltoBase {

// The service registry, table Prestazioni: services sold by the hour, with
// their hourly cost, VAT rate and notes, and, read only, their prices in
// every rate.
class APrestazioni : public PricedItemForm {
    Q_OBJECT
public:
    APrestazioni();

protected:
    void buildCard(platform::PictureBox* card) override;
    void fillCard(VaroltoData::DbRecordset& rs) override;
    QString insertStatement() override;
    QString updateStatement() override;
    int listColumnWidth(int column, int listWidth) const override;
    void layoutCard() override;

    void onLoad() override;
    void onResize() override;
    void onNuovo() override;
    void onAnnulla() override;
    void onSaved() override;
};

} // namespace VaroltoBase
