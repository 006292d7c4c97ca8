#pragma once
#include <QString>

class QWidget;

namespace platform {
class FText;
}

namespace VaroltoBase {

class StockGauge;

// The purchase cost for the texts of the base cost and the cost of the other
// elements: their sum formatted "#,0.00"; false when either is no number.
bool purchaseCost(const QString& CostoBase, const QString& CostoAltriElementi, QString* CostoAcquisto);

// CostoAcquisto follows every change of the two costs while both are
// numbers, and keeps its text otherwise. Sets the two costs' change handling.
void attachPurchaseCost(platform::FText* CostoBase, platform::FText* CostoAltriElementi, platform::FText* CostoAcquisto);

// The cost and stock fields of the article card.
struct ArticleCostStockFields {
    platform::FText* CostoBase = nullptr;
    platform::FText* CostoAltriElementi = nullptr;
    platform::FText* CostoAcquisto = nullptr;
    QWidget* Scorte = nullptr; // the frame of the stock fields and the gauge
    platform::FText* ScortaMassima = nullptr;
    platform::FText* ScortaMinima = nullptr;
    platform::FText* Giacenza = nullptr;
    platform::FText* Riordino = nullptr;
};

// Wires the seven fields in one call: the numeric entry rules of each, the
// purchase cost and the stock gauge of the frame, which the frame owns.
StockGauge* attachArticleFields(const ArticleCostStockFields& card);

} // namespace VaroltoBase
