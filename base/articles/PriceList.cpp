#include "base/articles/PriceList.h"

#include "platform/runtime/Variant.h"

namespace VaroltoBase {

double numberOrZero(const QString& text)
{
    double v = 0;
    return platform::parseNumber(text, &v) ? v : 0;
}

ListPrices computeListPrices(double cost, double vatRate, const std::vector<ListTerms>& lists)
{
    ListPrices out;
    double sumNet = 0, sumGross = 0;
    for (const ListTerms& l : lists) {
        const double r = numberOrZero(l.ricarico);
        const double s = numberOrZero(l.sconto);
        const double net = cost + r * cost / 100 - s * cost / 100;
        const double gross = net * (vatRate + 100) / 100;
        out.rows.push_back({l.Descrizione, net, gross});
        sumNet += net;
        sumGross += gross;
    }
    if (!out.rows.empty()) {
        out.averageNet = sumNet / double(out.rows.size());
        out.averageGross = sumGross / double(out.rows.size());
    }
    return out;
}

} // namespace VaroltoBase
