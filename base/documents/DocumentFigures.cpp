/*
 * Works a document's totals from the texts in DocumentFigures. workLine prices each line, calcIva
 * gathers the amounts total and the rates, calcImposta derives net, taxes per rate, costs and
 * taxable, and calcTot derives the total. calcIva calls calcImposta, which calls calcTot, so one
 * call runs the whole chain.
 */
#include "base/documents/DocumentFigures.h"

#include "platform/runtime/Variant.h"

#include <optional>

namespace VaroltoBase {

namespace {

using platform::Decimal;

std::optional<Decimal> number(const QString& text) { return platform::decimalOf(text); }

// The document's discount and the expenses: an empty box counts as 0.
std::optional<Decimal> numberOrZero(const QString& text)
{
    // Only a blank box counts as zero; other unreadable text still yields no value, and the step
    // that needs it is skipped.
    if (text.trimmed().isEmpty())
        return Decimal();
    return number(text);
}

QString money(const Decimal& v) { return platform::format(platform::Variant(v), QStringLiteral("#,0.00")); }
QString plainMoney(const Decimal& v) { return platform::format(platform::Variant(v), QStringLiteral("0.00")); }

// A line's amount from its quantity, price and discount.
void workLine(QStringList& line)
{
    using C = DocumentFigures;
    // The discount of one unit; without both numbers there is none.
    Decimal unitDiscount;
    const auto discount = number(line[C::Sconto]);
    const auto price = number(line[C::Prezzo]);
    // For example, price 10 and discount 20 give a unit discount of 2; with quantity 3 the amount
    // is 3 × (10 − 2) = 24.00.
    if (discount && price)
        unitDiscount = price->percent(*discount);
    const auto quantity = number(line[C::Quantita]);
    if (quantity && price)
        line[C::Importo] = money(*quantity * (*price - unitDiscount));
}

} // namespace

void calcIva(DocumentFigures& f)
{
    using C = DocumentFigures;
    // When the index is out of range, the boxes are written to no line.
    const bool haveLine = f.selected >= 0 && f.selected < int(f.lines.size());
    if (haveLine) {
        QStringList& line = f.lines[size_t(f.selected)];
        line[C::Quantita] = f.quantity;
        line[C::Sconto] = f.lineDiscount;
        workLine(line);
    }

    f.amountsTotal = money(Decimal());
    for (const QStringList& line : f.lines) {
        const auto amount = number(line[C::Importo]);
        const auto sum = number(f.amountsTotal);
        if (amount && sum)
            f.amountsTotal = money(*sum + *amount);
    }

    // Rates as the lines write them, in the order first met; a rate that is
    // no number (a note's) has no tax and is left out.
    f.rates.clear();
    for (const QStringList& line : f.lines) {
        const QString& rate = line[C::Iva];
        // Rates are compared as text, so two spellings of the same number make two entries.
        if (number(rate) && !f.rates.contains(rate))
            f.rates << rate;
    }

    calcImposta(f);

    if (!f.withholdingOn)
        f.withholding = plainMoney(Decimal());
}

void calcLines(DocumentFigures& f)
{
    for (QStringList& line : f.lines)
        workLine(line);
    // With no line selected, calcIva leaves every line's quantity and discount as the lines hold
    // them.
    f.selected = -1;
    calcIva(f);
}

void calcImposta(DocumentFigures& f)
{
    using C = DocumentFigures;
    const auto discount = numberOrZero(f.discount);
    if (const auto total = number(f.amountsTotal); total && discount)
        f.net = money(*total - total->percent(*discount));

    // Each rate's tax on its amounts less the document's discount.
    const Decimal kept = Decimal(100) - (discount ? *discount : Decimal());
    f.taxes.clear();
    for (const QString& rate : f.rates) {
        const auto r = number(rate);
        if (!r)
            continue;
        Decimal amounts;
        for (const QStringList& line : f.lines)
            if (line[C::Iva] == rate)
                if (const auto amount = number(line[C::Importo]))
                    amounts += *amount;
        f.taxes << money(amounts.percent(*r).percent(kept));
    }

    Decimal taxTotal;
    for (const QString& tax : f.taxes)
        if (const auto t = number(tax))
            taxTotal += *t;
    f.taxTotal = money(taxTotal);

    const auto bank = numberOrZero(f.bankCosts);
    const auto transport = numberOrZero(f.transport);
    // A blank expense box counts as zero; an unreadable one leaves costs with its old text.
    if (bank && transport)
        f.costs = money(*bank + *transport);
    const auto net = number(f.net);
    const auto costs = number(f.costs);
    if (net && costs)
        f.taxable = money(*net + *costs);

    calcTot(f);
}

void calcTot(DocumentFigures& f)
{
    const auto taxable = number(f.taxable);
    const auto tax = number(f.taxTotal);
    // Without both numbers, the total and the withholding keep their texts.
    if (!taxable || !tax)
        return;
    f.total = money(*taxable + *tax);
    if (!f.withholdingOn)
        return;
    // For example, taxable 1000 and tax 220 give a withholding of 40.00 and a total of 1180.00,
    // written without a separator.
    f.withholding = plainMoney(taxable->percent(Decimal(4)));
    const auto total = number(f.total);
    const auto withholding = number(f.withholding);
    if (total && withholding)
        f.total = plainMoney(*total - *withholding);
}

} // namespace VaroltoBase
