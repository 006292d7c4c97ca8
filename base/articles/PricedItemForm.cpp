/*
 * Fills the price side of an item card: a VAT-rate frame, the item's net and gross price in each
 * price list, and two lines with the average prices. The visible combo CmbIva shows the VAT
 * descriptions, while the hidden List1 holds the matching rates at the same indexes, so an index
 * read from one is looked up in the other. GetRecord reads the item by code and fills the card,
 * then AggiornaListini reads the list terms. It computes the prices from the base-price field and
 * the chosen rate, and lists them as separate steps passed to runStepsBestEffort. Column widths
 * are set by fitPriceColumns, again whenever a cell needs more room.
 */
#include "base/articles/PricedItemForm.h"

#include "base/articles/ArticleLists.h"
#include "base/SchemaUpgrade.h"
#include "base/articles/PriceList.h"
#include "base/parties/Module1.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QHeaderView>

namespace VaroltoBase {

namespace {
// Shown by both average labels when they are built and after resetAverages, until AggiornaListini
// writes real averages.
const QString kNoAverage = QStringLiteral("Prezzo medio: ...");
} // namespace

PricedItemForm::PricedItemForm(const QString& name, RegistrySetup setup, PriceFrameSetup prices)
    : RegistryForm(name, std::move(setup)), prices_(std::move(prices))
{
}

void PricedItemForm::upgradeSchema() { widenDescription(da_, prices_.table); }

void PricedItemForm::buildVatFrame(QWidget* page, const char* frameName, int left, int top, int width)
{
    auto* vat = new platform::FFrame(page, QString::fromLatin1(frameName), QStringLiteral("Aliquota Iva"));
    platform::moveTwips(vat, left, top, width, 735);
    auto* cmbIva = new platform::FCombo(vat, QStringLiteral("CmbIva"), true);
    platform::moveTwips(cmbIva, 120, 270, width - 240, 315);
    // Kept hidden: it only holds the rate of each combo entry, at the same index.
    auto* list1 = new platform::ListBox(page, QStringLiteral("List1"));
    list1->hide();
}

void PricedItemForm::buildPriceFrame(QWidget* page, int left, int top, int width, int height)
{
    auto* lists = new platform::FFrame(page, QStringLiteral("FFrame2"), prices_.listCaption);
    platform::moveTwips(lists, left, top, width, height);
    auto* prices = new platform::ListView(lists, QStringLiteral("ListView2"));
    platform::moveTwips(prices, 120, 240, width - 240, height - 360);
    // Column 0 is the list's name, 1 the net price and 2 the gross price; fitPriceColumns sizes
    // them by these indexes.
    for (const QString& h : {prices_.listColumn, QStringLiteral("Prezzo (Iva esc.)"), QStringLiteral("Prezzo (Iva inc.)")})
        prices->addColumnHeader(h);
    // the price columns take a quarter of the list each: their captions in a
    // smaller font fit them whole
    platform::setFontSize(prices->header(), 7);
    // rows come after the columns are sized: a wider price or name sizes them again
    priceCells_ = new platform::WidestCells(prices, [this] { platform::bestEffort([this] { fitPriceColumns(); }); });
    auto* net = new platform::Label(page, QStringLiteral("Label30"), kNoAverage);
    platform::moveTwips(net, left, top + height + 105, width, 255);
    auto* gross = new platform::Label(page, QStringLiteral("Label10"), kNoAverage);
    platform::moveTwips(gross, left, top + height + 405, width, 255);
    for (auto* l : {net, gross})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void PricedItemForm::clearVatRates()
{
    control<platform::FCombo>(QStringLiteral("CmbIva"))->Clear();
    control<platform::ListBox>(QStringLiteral("List1"))->Clear();
}

void PricedItemForm::fillVatRates()
{
    auto* vat = control<platform::FCombo>(QStringLiteral("CmbIva"));
    auto* rates = control<platform::ListBox>(QStringLiteral("List1"));
    // Every row of aliquoteiva is appended to both boxes in the same order, which keeps their
    // indexes aligned; nothing is cleared here, so clearVatRates must run before a refill or every
    // entry appears twice.
    da_.Execute(QStringLiteral("select * from [aliquoteiva];"), true);
    da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
    for (qint32 r = 0; r < rs_.RecordsCount(); ++r) {
        vat->AddItem(rs_.GetFieldValue(r, QStringLiteral("Descrizione")));
        rates->AddItem(rs_.GetFieldValue(r, QStringLiteral("Iva")));
    }
}

void PricedItemForm::selectStoredRate(VaroltoData::DbRecordset& rs)
{
    // Only the first row of rs is read; the value is kept so chosenRate can still return it when
    // no entry matches.
    storedRate_ = rs.GetFieldValue(0, QStringLiteral("iva"));
    auto* rates = control<platform::ListBox>(QStringLiteral("List1"));
    auto* vat = control<platform::FCombo>(QStringLiteral("CmbIva"));
    int match = -1;
    // Takes the first equal entry, e.g. a stored "22" against rates "4", "10", "22" selects index
    // 2; with no match both boxes get -1.
    for (int i = 0; i < rates->ListCount() && match < 0; ++i)
        if (rates->List(i) == storedRate_)
            match = i;
    vat->setListIndex(match);
    rates->setListIndex(match);
}

void PricedItemForm::selectFirstRate()
{
    // Clearing the stored rate means that, with no rates loaded, chosenRate returns an empty
    // string.
    storedRate_.clear();
    control<platform::FCombo>(QStringLiteral("CmbIva"))->setListIndex(0);
    control<platform::ListBox>(QStringLiteral("List1"))->setListIndex(0);
}

QString PricedItemForm::chosenRate() const
{
    auto* vat = control<platform::FCombo>(QStringLiteral("CmbIva"));
    auto* rates = control<platform::ListBox>(QStringLiteral("List1"));
    const int i = vat->ListIndex();
    // A combo index of -1, or one past the end of List1, falls back to the rate last stored by
    // selectStoredRate.
    return i >= 0 && i < rates->ListCount() ? rates->List(i) : storedRate_;
}

void PricedItemForm::resetPriceFrame()
{
    platform::runStepsBestEffort({
        [this] {
            auto* prices = control<platform::ListView>(QStringLiteral("ListView2"));
            prices->clear();
            // the notice across the columns, so that it shows whole
            prices->addListItem(prices_.noPrices)->setFirstColumnSpanned(true);
        },
        [this] { resetAverages(); },
    });
}

void PricedItemForm::resetAverages()
{
    setFieldText(QStringLiteral("Label30"), kNoAverage);
    setFieldText(QStringLiteral("Label10"), kNoAverage);
}

void PricedItemForm::sizePriceColumns()
{
    auto* prices = control<platform::ListView>(QStringLiteral("ListView2"));
    prices->hide();
    platform::bestEffort([this] { fitPriceColumns(); });
    prices->show();
}

void PricedItemForm::fitPriceColumns()
{
    auto* prices = control<platform::ListView>(QStringLiteral("ListView2"));
    const double width = prices->width();
    // A list 840 wide gets 400 for the name and 210 for each price, leaving 20 beside them.
    prices->setColumnWidth(0, int(platform::roundHalfEven(width / 2.1)));
    prices->setColumnWidth(1, int(platform::roundHalfEven(width / 4)));
    prices->setColumnWidth(2, int(platform::roundHalfEven(width / 4)));
    // the notice of an item in no list spans the columns: it asks nothing
    std::vector<int> needs = priceCells_->widths();
    // When the first row is the spanned notice, column 0 asks for no width, since the notice
    // crosses all three columns.
    if (!needs.empty() && prices->topLevelItemCount() > 0 && prices->topLevelItem(0)->isFirstColumnSpanned())
        needs[0] = 0;
    // beside the scroll bar, the room taken from the list's name, which takes
    // towards its own what the prices do not need
    platform::keepColumnsWhole(prices, 0, needs);
}

void PricedItemForm::GetRecord(const QString& IDCodice)
{
    // The code is appended between quotes, so recordHead must end with the opening quote; up to
    // kPage rows are read, but only whether any came back matters.
    da_.Execute(setup_.recordHead + toSql(IDCodice) + QStringLiteral("';"), true);
    VaroltoData::DbRecordset rs;
    da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(kPage)));
    // An unknown code blanks the card and leaves the price frame and averages as they were.
    if (rs.RecordsCount() == 0) {
        ClearFormFields(this);
        return;
    }
    fillCard(rs);
    AggiornaListini();
}

void PricedItemForm::AggiornaListini()
{
    auto* prices = control<platform::ListView>(QStringLiteral("ListView2"));
    std::vector<ListTerms> terms;
    ListPrices computed;
    const QString money = QStringLiteral("€ #,0.00");
    platform::runStepsBestEffort({
        [&] { prices->clear(); },
        [&] { terms = readListTerms(da_, prices_.pricesHead, fieldText(QStringLiteral("Codice"))); },
        [&] {
            platform::Decimal base, rate;
            platform::parseDecimal(fieldText(prices_.baseField), &base);
            // The rate is the combo's current choice, so a rate picked but not yet saved already
            // changes the prices shown.
            platform::parseDecimal(chosenRate(), &rate);
            // Prices and both averages come from one computation over the base price, the VAT rate
            // and the terms of each list.
            computed = computeListPrices(base, rate, terms);
            for (const auto& row : computed.rows) {
                auto* item = prices->addListItem(row.Descrizione);
                platform::ListView::setSubItems(item, 1, platform::format(platform::Variant(row.net), money));
                platform::ListView::setSubItems(item, 2, platform::format(platform::Variant(row.gross), money));
            }
        },
        [&] {
            setFieldText(QStringLiteral("Label30"),
                         QStringLiteral("Prezzo medio (iva esclusa): ")
                             + platform::format(platform::Variant(computed.averageNet), prices_.averagePattern));
            setFieldText(QStringLiteral("Label10"),
                         QStringLiteral("Prezzo media (iva inclusa): ")
                             + platform::format(platform::Variant(computed.averageGross), prices_.averagePattern));
        },
        [this] { button(QStringLiteral("BtnModifica"))->setEnabled(true); },
        [&] {
            // The notice is added only when no list terms were read; the rows already listed stay
            // above it.
            if (!terms.empty())
                return;
            // the notice across the columns, so that it shows whole
            prices->addListItem(prices_.noPrices)->setFirstColumnSpanned(true);
            prices->setEnabled(false);
        },
    });
}

} // namespace VaroltoBase
