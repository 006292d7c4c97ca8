/*
 * Wires the article card's cost and stock text fields. Each field gets its numeric entry rule, and
 * the purchase cost is recomputed from the base cost and the other elements' cost whenever either
 * changes. A StockGauge is built over the stock frame. purchaseCost parses and formats the sum,
 * attachPurchaseCost installs one shared handler on both cost fields, and attachArticleFields
 * calls both and returns the gauge.
 */
#include "base/articles/ArticleFields.h"

#include "base/articles/NumericField.h"
#include "base/articles/StockGauge.h"
#include "platform/controls/FlatControls.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QPointer>

namespace VaroltoBase {

bool purchaseCost(const QString& CostoBase, const QString& CostoAltriElementi, QString* CostoAcquisto)
{
    platform::Decimal base, other;
    // Both texts must parse; otherwise the output text is left untouched. For example, 1200 and
    // 34.5 give 1234.5, written with two decimals and thousands grouping.
    if (!platform::parseDecimal(CostoBase, &base) || !platform::parseDecimal(CostoAltriElementi, &other))
        return false;
    *CostoAcquisto = platform::format(platform::Variant(base + other), QStringLiteral("#,0.00"));
    return true;
}

void attachPurchaseCost(platform::FText* CostoBase, platform::FText* CostoAltriElementi, platform::FText* CostoAcquisto)
{
    // Guarded pointers make the handler do nothing once any of the three fields has been
    // destroyed.
    QPointer<platform::FText> base(CostoBase), other(CostoAltriElementi), purchase(CostoAcquisto);
    auto follow = [base, other, purchase] {
        if (!base || !other || !purchase)
            return;
        // A failure while reading or setting the texts is absorbed, so the edit that triggered it
        // goes on.
        platform::bestEffort([&] {
            QString sum;
            if (purchaseCost(base->text(), other->text(), &sum))
                purchase->setText(sum);
        });
    };
    // This replaces any earlier change handler of the two costs. The purchase cost gets no
    // handler, so typing into it feeds nothing back.
    CostoBase->onChange = follow;
    CostoAltriElementi->onChange = follow;
}

StockGauge* attachArticleFields(const ArticleCostStockFields& card)
{
    NumericField::attach(card.CostoBase, NumericKind::Money);
    NumericField::attach(card.CostoAltriElementi, NumericKind::Money);
    NumericField::attach(card.CostoAcquisto, NumericKind::ComputedMoney);
    NumericField::attach(card.ScortaMassima, NumericKind::Quantity);
    NumericField::attach(card.ScortaMinima, NumericKind::Quantity);
    // Only the on-hand and reorder quantities ask for focus back when their text is not a number.
    NumericField::attach(card.Giacenza, NumericKind::Quantity, NumericField::RefocusWhenNotNumber);
    NumericField::attach(card.Riordino, NumericKind::Quantity, NumericField::RefocusWhenNotNumber);
    attachPurchaseCost(card.CostoBase, card.CostoAltriElementi, card.CostoAcquisto);
    // Each cost within the largest amount, and their sum, the purchase cost
    // that the prices start from.
    QPointer<platform::FText> base(card.CostoBase), other(card.CostoAltriElementi);
    auto sum = [base, other] {
        QString purchase;
        if (base && other)
            purchaseCost(base->text(), other->text(), &purchase);
    };
    NumericField::limitToAmount(card.CostoBase, QStringLiteral("Costo base €"), sum);
    NumericField::limitToAmount(card.CostoAltriElementi, QStringLiteral("Costo altri elementi €"), sum);
    // The caller receives the gauge; the frame passed first owns it.
    return new StockGauge(card.Scorte, card.ScortaMassima, card.ScortaMinima, card.Giacenza, card.Riordino);
}

} // namespace VaroltoBase
