#pragma once
#include "platform/runtime/Decimal.h"

#include <QString>
#include <vector>

namespace VaroltoBase {

// A price list that holds the article: its name and its markup and discount
// (percentages) as stored.
struct ListTerms {
    QString Descrizione;
    QString ricarico;
    QString sconto;
};

struct ListPrice {
    QString Descrizione;
    platform::Decimal net;
    platform::Decimal gross;
};

struct ListPrices {
    std::vector<ListPrice> rows;
    platform::Decimal averageNet; // 0 without rows
    platform::Decimal averageGross;
};

// A text as a number; one that is no number counts as 0.
platform::Decimal numberOrZero(const QString& text);

// The article's prices in each list from its purchase cost C and VAT rate:
// net = C + r * C / 100 - s * C / 100, gross = net * (rate + 100) / 100,
// nothing rounded. A markup or discount that is no number counts as 0.
ListPrices computeListPrices(const platform::Decimal& cost, const platform::Decimal& vatRate,
                             const std::vector<ListTerms>& lists);

} // namespace VaroltoBase
