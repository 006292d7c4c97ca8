/*
 * Works out an article's net and gross price in each price list from its cost and VAT rate, and
 * the plain average of each over the lists.
 */
#include "base/articles/PriceList.h"

#include "platform/runtime/Variant.h"

namespace VaroltoBase {

using platform::Decimal;

Decimal numberOrZero(const QString& text) { return platform::decimalOf(text).value_or(Decimal()); }

ListPrices computeListPrices(const Decimal& cost, const Decimal& vatRate, const std::vector<ListTerms>& lists)
{
    ListPrices out;
    Decimal sumNet, sumGross;
    for (const ListTerms& l : lists) {
        const Decimal r = numberOrZero(l.ricarico);
        const Decimal s = numberOrZero(l.sconto);
        // With cost 100, markup 20, discount 5 and VAT 22: net is 100 + 20 - 5 = 115, and gross is
        // 115 × 122 / 100 = 140.3.
        const Decimal net = cost + cost.percent(r) - cost.percent(s);
        const Decimal gross = net.percent(vatRate + Decimal(100));
        out.rows.push_back({l.Descrizione, net, gross});
        sumNet += net;
        sumGross += gross;
    }
    if (!out.rows.empty()) {
        out.averageNet = sumNet / qint64(out.rows.size());
        out.averageGross = sumGross / qint64(out.rows.size());
    }
    return out;
}

} // namespace VaroltoBase
