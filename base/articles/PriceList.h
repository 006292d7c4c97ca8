#pragma once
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
    double net = 0;
    double gross = 0;
};

struct ListPrices {
    std::vector<ListPrice> rows;
    double averageNet = 0;   // 0 without rows
    double averageGross = 0;
};

// A text as a number; one that is no number counts as 0.
double numberOrZero(const QString& text);

// The article's prices in each list from its purchase cost C and VAT rate:
// net = C + r * C / 100 - s * C / 100, gross = net * (rate + 100) / 100,
// nothing rounded. A markup or discount that is no number counts as 0.
ListPrices computeListPrices(double cost, double vatRate, const std::vector<ListTerms>& lists);

} // namespace VaroltoBase
