#pragma once
#include "statistics/StatisticsForm.h"

namespace Statistiche {

// What sets the purchases and the sales per article apart.
struct ArticleStatistic {
    QString title;  // the report's first line
    QString reason; // the movements counted: those whose causale begins so
    QString quantityHeading;
    QString amountHeading;
    QString valueColumn; // the row's unit value that the quantity multiplies
};

// Quantity and amount per article of the stock movements of a period.
class FArticoli : public StatisticsForm {
    Q_OBJECT
protected:
    FArticoli(const QString& name, const QString& title, KeptObjects& kept, ArticleStatistic statistic,
              const PeriodRow& row);

private:
    void run();
    ArticleStatistic statistic_;
};

// Loads per article: the quantity bought and its cost.
class FAcquisti : public FArticoli {
    Q_OBJECT
public:
    FAcquisti();
};

// Unloads per article: the quantity sold and its amount.
class FVendite : public FArticoli {
    Q_OBJECT
public:
    FVendite();
};

} // namespace Statistiche
