/*
 * Runs the price-list registry window: a paged list of the lists on tab 1, and on tab 2 a card
 * with the list's code, its description, a grid of every item and the markup, discount and prices
 * of the selected rows. A click on a list row sets CurrentListId. GetRecord then reads that list
 * into the card, and RefreshItems fills the grid a page at a time through GridPages, with
 * readRates filling ItemRateArrays row by row alongside it. A typed markup or discount goes into
 * those arrays for every selected row, and PrezzoVendita works the prices out. Saving reads the
 * whole grid, then rewrites the header and every item row in one exclusive step.
 */
#include "base/articles/PriceListForm.h"

#include "base/WindowParts.h"
#include "platform/forms/ListView.h"
#include "base/EntryClass.h"
#include "base/articles/PriceList.h"
#include "base/parties/Module1.h"
#include "base/articles/GridPages.h"
#include "base/articles/NumericField.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QHash>
#include <QItemSelectionModel>
#include <algorithm>

#include <limits>

namespace VaroltoBase {

namespace {

// The format in which the summed cost and both computed prices are shown.
const QString kMoney = QStringLiteral("#,0.00");

// Turns the list's setup into the registry's setup: title, the "LI" prefix, the header table as
// the table of codes, six toolbar buttons with their left edges in twips, and a list filling its
// page.
RegistrySetup registrySetup(const PriceListSetup& list)
{
    RegistrySetup s;
    s.title = list.title;
    s.prefix = QStringLiteral("LI");
    s.codeTable = list.headerTable;
    s.toolButtons = {
        {"BtnNuovo", "Nuovo...", 840},   {"BtnModifica", "Modifica", 1440}, {"BtnSalva", "Salva", 2040},
        {"BtnAnnulla", "Annulla", 2640}, {"BtnElimina", "Elimina", 3480},    {"BtnChiudi", "Chiudi", 4320},
    };
    s.listFillsPage = true;
    return s;
}

// Registers FListini under "VaroltoBase.Listini", each instance made through EntryClass.
platform::ClassRegistration listini(QStringLiteral("VaroltoBase.Listini"),
                                    [] { return std::make_shared<EntryClass<FListini>>(); }, true,
                                    QStringLiteral("Listini"));

} // namespace

PriceListForm::PriceListForm(PriceListSetup setup)
    : RegistryForm(setup.name, registrySetup(setup)), list_(std::move(setup))
{
    // The tab strip, both pages and the list are placed in twips. The list starts at -30 so that
    // its border sits outside the page.
    platform::moveTwips(TabStrip1, 2160, 15, 9690, 7845);
    platform::moveTwips(Cont2, 2205, 360, 9585, 7455);
    platform::moveTwips(Cont1, 2205, 360, 9570, 7440);
    platform::moveTwips(ListView1, -30, -30, 9585, 6975);
    // A click on a list row makes that row's list the current one, by its index into ListIds.
    ListView1->onItemClick = [this](QTreeWidgetItem* item) { clickList(ListView1->indexOfTopLevelItem(item)); };
}

// Statement texts name the tables as {H} (lists), {L} (list rows) and {I} (items).
QString PriceListForm::sql(const char* text) const
{
    // Each placeholder is replaced wherever it occurs. For FListini, "select * from {H} where ID="
    // becomes "select * from listini where ID=".
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1String("{H}"), list_.headerTable);
    s.replace(QLatin1String("{L}"), list_.linkTable);
    s.replace(QLatin1String("{I}"), list_.itemTable);
    return s;
}

// Finds a field by object name anywhere under the window. A name that is not found raises
// ErrObjectNotSet instead of giving null, so callers use the result directly.
platform::FText* PriceListForm::box(const char* name) const
{
    auto* f = findChild<platform::FText*>(QString::fromLatin1(name));
    if (!f)
        platform::raise(platform::ErrObjectNotSet);
    return f;
}

// Builds the card page: the item grid, the details frame and the price frame. It then wires the
// price fields so that any change of cost, markup or discount works the prices out again.
void PriceListForm::buildCard(platform::PictureBox* page)
{
    auto* items = new platform::Label(page, QStringLiteral("Label2"), list_.itemsCaption);
    platform::moveTwips(items, 120, 0, 3000, 255);
    ListView2 = new platform::ListView(page, QStringLiteral("ListView2"));
    platform::moveTwips(ListView2, 120, 240, 9315, 4935);
    // Several rows can be selected, because a markup or discount typed once is written to every
    // selected row by validateRate.
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);

    Frame1 = new platform::FFrame(page, QStringLiteral("Frame1"), QStringLiteral("Dettagli"));
    platform::moveTwips(Frame1, 120, 5280, 6975, 975);
    // The fields stand clear of the longest caption.
    labelledField(Frame1, "Codice", "Label3", "Codice:", 2040, 240, 1815, 15, 120);
    labelledField(Frame1, "Descrizione", nullptr, nullptr, 2040, 600, 4815, 255, 120);
    auto* descriptionLabel = new platform::Label(Frame1, QStringLiteral("Label4"), list_.descriptionCaption);
    platform::moveTwips(descriptionLabel, 120, 600, 1860, 255);

    Frame3 = new platform::FFrame(page, QStringLiteral("Frame3"), list_.priceCaption);
    platform::moveTwips(Frame3, 120, 6360, 8895, 975);
    auto* cost = labelledField(Frame3, "Costo", nullptr, nullptr, 1440, 240, 1335, 0, 120);
    auto* costLabel = new platform::Label(Frame3, QStringLiteral("Label5"), list_.costCaption);
    platform::moveTwips(costLabel, 120, 240, 1260, 255);
    auto* markup = labelledField(Frame3, "Ricarico", "Label6", "% Ricarico:", 4080, 240, 1095, 20, 3000);
    auto* discount = labelledField(Frame3, "Sconto", "Label7", "% Sconto:", 6480, 240, 1095, 0, 5520);
    auto* net = labelledField(Frame3, "Imponibile", "Label8", "Prezzo finale (Iva escl.) €", 2520, 600, 1455, 20, 120);
    auto* gross = labelledField(Frame3, "Prezzofinale", "Label9", "Prezzo finale (Iva incl.) €:", 6480, 600, 1455,
                                20, 4200);
    // The code and every amount whole, the computed prices too: the rates
    // move over to make the cost's room, the gross price's caption starts
    // after the net price.
    widenFor(box("Codice"), platform::widestCode(15));
    // after is the right edge of the last field placed. Each rate caption and its field move right
    // just enough to stand 12 pixels clear of it, and never move left. For example, a cost ending
    // at 300 and Label6 at 290 give a shift of 22.
    int after = widenFor(cost, widestAmount());
    for (auto [field, caption] : {std::pair{markup, "Label6"}, {discount, "Label7"}}) {
        auto* l = Frame3->findChild<QWidget*>(QString::fromLatin1(caption));
        const int shift = std::max(0, after + 12 - l->x());
        l->move(l->x() + shift, l->y());
        field->move(field->x() + shift, field->y());
        after = field->x() + field->width();
    }
    for (auto* f : {net, gross})
        widenFor(f, widestAmount());
    // the gross price against the frame's inner edge, its caption the longer
    gross->move(std::max(gross->x(), Frame3->width() - 7 - gross->width()), gross->y());
    // When the gross caption starts within 12 pixels of the net field's end, it is moved to start
    // there. It is narrowed to end 4 pixels before the gross field, and its width never goes below
    // 0.
    if (auto* l = Frame3->findChild<QWidget*>(QStringLiteral("Label9")); l && l->x() < net->x() + net->width() + 12) {
        const int from = net->x() + net->width() + 12;
        l->setGeometry(from, l->y(), std::max(0, gross->x() - from - 4), l->height());
    }
    // Both computed prices take the button-face colour as their background, which marks them apart
    // from the typed boxes.
    for (auto* f : {net, gross}) {
        QPalette face = f->palette();
        face.setColor(QPalette::Base, platform::systemColour(platform::SystemColour::ButtonFace));
        f->setPalette(face);
    }
    // The net price stays locked. UnLockText locks it again after it unlocks the rest of the card.
    net->setLocked(true);

    for (auto* f : {cost, markup, discount})
        f->onChange = [this] { platform::bestEffort([this] { PrezzoVendita(); }); };
    // Leaving a rate turns a text that is no number into 0, then writes the rate into that rate's
    // array for every selected row.
    markup->onValidate = [this, markup](bool&) { validateRate(markup, &ItemRates::ricarico); };
    discount->onValidate = [this, discount](bool&) { validateRate(discount, &ItemRates::sconto); };
    // A rate past the largest amount, or one that works out a price past it,
    // reaches no row.
    for (auto [field, caption] : {std::pair{markup, "% Ricarico"}, {discount, "% Sconto"}})
        NumericField::limitToAmount(field, QString::fromLatin1(caption), [this] { PrezzoVendita(); });
    // The net and gross texts are kept only for the single highlighted row, not for the whole
    // selection.
    net->onValidate = [this, net](bool&) { keepSelectedRowText(net, &ItemRates::imponibile); };
    gross->onValidate = [this, gross](bool&) { keepSelectedRowText(gross, &ItemRates::prezzofinale); };
    // With a summed cost, the cost box formats its own text on leaving: a text that is no number
    // becomes 0, and the result is shown as "#,0.00".
    if (list_.costRule == ItemCostRule::SummedCost)
        cost->onValidate = [cost](bool&) {
            if (!platform::isNumeric(cost->text()))
                cost->setText(QStringLiteral("0"));
            cost->setText(platform::format(platform::Variant(numberOrZero(cost->text())), kMoney));
        };
    ListView2->onItemClick = [this](QTreeWidgetItem* item) { clickItem(item); };
    // Every row selected means every item, also those not read yet: a
    // markup typed for them must reach the unread ones too.
    connect(ListView2->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (grid_ && grid_->hasMore()
            && ListView2->selectionModel()->selectedRows().size() == ListView2->topLevelItemCount()) {
            // Reading the rest adds rows outside the old selection; selectAll takes them in, so
            // the selection again covers every row.
            readWholeGrid();
            ListView2->selectAll();
        }
    });
}

// Sets the rates to 0, reads the first page of lists, and enables Modifica only when there is a
// row. It then runs the setup steps in order, and a failing step does not stop the ones after it.
void PriceListForm::onLoad()
{
    for (const char* name : {"Costo", "Ricarico", "Sconto"})
        setFieldText(QString::fromLatin1(name), QStringLiteral("0"));
    // An offset of 0 means the first page, so GetList leaves Command1 disabled.
    pageOffset_ = 0;
    da_.Connect();
    GetList(1, kPage);
    auto* modifica = button(QStringLiteral("BtnModifica"));
    modifica->setEnabled(false);
    if (ListView1->topLevelItemCount() > 0) {
        selectFirstRow();
        modifica->setEnabled(true);
    }
    // clickList(0) makes the first row's list the current one before the card tab is selected.
    platform::runStepsBestEffort({
        [this] { clickList(0); },
        [this] { LockText(); },
        [this] { loadPictures(); },
        [this] { readTileMode(); },
        [this] { TabStrip1->selectTab(2); },
        [this] { sizeListColumns(); },
        [this] { sizeGridColumns(); },
        [this] { stretch_.Start(this); },
        [this] { paintPictures(); },
    });
}

// The registry lays itself out first. The card then moves its frames to the foot, and the grid's
// columns follow its new width.
void PriceListForm::onResize()
{
    RegistryForm::onResize();
    platform::runStepsBestEffort({
        [this] { layoutCard(); },
        [this] { sizeGridColumns(); },
    });
}

// The price frame at the foot of the card, the details above it and the grid
// over the rest, so that the card shows both frames at any size.
void PriceListForm::layoutCard()
{
    // Before buildCard has run, the frames do not exist and there is nothing to place.
    if (!Frame1 || !Frame3)
        return;
    const int height = Cont1->contentsRect().height();
    // The gap between the frames as built is kept, with a minimum of 2 pixels. For example, Frame1
    // ending at 420 and Frame3 starting at 424 keep a gap of 4.
    const int gap = Frame3->y() - (Frame1->y() + Frame1->height());
    Frame3->move(Frame3->x(), height - Frame3->height() - 10);
    Frame1->move(Frame1->x(), Frame3->y() - Frame1->height() - qMax(gap, 2));
    // The grid keeps its left margin on both sides and ends 10 pixels above the details frame.
    ListView2->resize(Cont1->contentsRect().width() - 2 * ListView2->x(), Frame1->y() - ListView2->y() - 10);
}

// The code column is 100 pixels wide. The description takes the rest less 30, so a list 700 pixels
// wide gets 570.
int PriceListForm::listColumnWidth(int column, int listWidth) const
{
    return column == 0 ? 100 : listWidth - 100 - 30;
}

void PriceListForm::sizeGridColumns()
{
    // The grid is hidden while its columns change. It is shown again only if it was visible within
    // the card page.
    const bool visible = ListView2->isVisibleTo(Cont1);
    ListView2->hide();
    if (ListView2->columnCount() > 1) {
        ListView2->setColumnWidth(0, 100);
        ListView2->setColumnWidth(1, ListView2->width() - 100 - 30);
        // The grid reads its rows a page at a time: room for the longest
        // code an item can have, whatever the pages read so far hold.
        platform::keepColumnsWhole(ListView2, 1, {platform::cellWidth(ListView2, 0, platform::widestCode(15))});
    }
    if (visible)
        ListView2->show();
}

// Reads one page of lists twice in the same order: once for the codes and descriptions shown, once
// for their IDs. Row r of ListView1 and row r of ListIds therefore name the same list. Start is
// 1-based.
void PriceListForm::GetList(qint32 Start, qint32 Length)
{
    da_.Execute(sql("select Codice,Descrizione from {H} order by codice, ID"), true);
    da_.RetriveData(ListView1, platform::Variant(Start), platform::Variant(Length));
    da_.Execute(sql("select ID from {H} order by codice, ID"), true);
    da_.GetData(ListIds, platform::Variant(Start), platform::Variant(Length));
    platform::bestEffort([this] { sizeListColumns(); });
    selectCurrentRow();
    // Command1 is enabled only from the second page on.
    Command1->setEnabled(pageOffset_ >= kPage);
    // a row past this page: no count of every list
    Command2->setEnabled(da_.HasRecord(pageOffset_ + kPage + 1));
}

// A row outside the list shown, or past the IDs read, leaves the current list unchanged.
void PriceListForm::clickList(int row)
{
    if (row < 0 || row >= ListView1->topLevelItemCount() || row >= ListIds.RecordsCount())
        return;
    CurrentListId = ListIds.GetFieldValue(row, QStringLiteral("ID"));
}

// Does nothing on an empty list. Otherwise it makes the highlighted row current and brings the
// card to the front.
void PriceListForm::onListDoubleClick()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    // The card of the row double-clicked, also when no click reached it first.
    clickList(ListView1->indexOfTopLevelItem(ListView1->SelectedItem()));
    TabStrip1->selectTab(2);
}

// Tab 1 is the list, and it rereads the first page. Tab 2 is the card: it shows the current list's
// record, or blank fields for a new list when no list exists.
void PriceListForm::onTabClick()
{
    for (auto* page : pages())
        page->hide();
    if (TabStrip1->SelectedItem() == 1) {
        Cont2->show();
        pageOffset_ = 0;
        GetList(1, kPage);
        return;
    }
    Cont1->show();
    // The card shows the highlighted list, however the highlight moved.
    if (QTreeWidgetItem* selected = ListView1->SelectedItem())
        clickList(ListView1->indexOfTopLevelItem(selected));
    if (IsNewRecord && ListView1->topLevelItemCount() == 0)
        ClearFormFields(this);
    else
        GetRecord();
}

void PriceListForm::GetRecord(const QString&) { GetRecord(); }

void PriceListForm::GetRecord()
{
    // An empty ID or "0" means there is no current list, so the card is blanked.
    if (CurrentListId.isEmpty() || CurrentListId == QLatin1String("0")) {
        ClearFormFields(this);
        return;
    }
    VaroltoData::DbRecordset rs;
    platform::bestEffort([&] {
        da_.Execute(sql("select * from {H} where ID=") + CurrentListId, true);
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(kPage)));
    });
    if (rs.RecordsCount() == 0) {
        ClearFormFields(this);
        return;
    }
    // The code is written before RefreshItems, which reads the card's Codice to decide whose rates
    // the grid shows. The first item is then clicked to fill the price frame.
    platform::runStepsBestEffort({
        [&] { setFieldText(QStringLiteral("Codice"), rs.GetFieldValue(0, QStringLiteral("Codice"))); },
        [&] { setFieldText(QStringLiteral("Descrizione"), rs.GetFieldValue(0, QStringLiteral("descrizione"))); },
        [this] { RefreshItems(true); },
        [this] { clickFirstItem(); },
    });
}

// With Refresh false the grid is filled with no list code, so every item shows rates of 0, as for
// a new list.
void PriceListForm::RefreshItems(bool Refresh)
{
    listGrid(Refresh ? fieldText(QStringLiteral("Codice")) : QString());
}

// Starts the grid again from its first page. The previous pager and its connection are dropped,
// and the rate arrays are emptied. A new GridPages then reads items through gridDa_ and calls
// readRates for each page it adds.
void PriceListForm::listGrid(const QString& storedCode)
{
    dropGrid();
    ItemRateArrays = ItemRates{};
    gridCode_ = storedCode;
    grid_ = new GridPages(ListView2, gridDa_, [this](int first, int count) { readRates(first, count); });
    // A failure to open the item query is kept in gridUnread_, where saveList later refuses on it.
    // fill still runs, showing whatever could be read.
    gridUnread_ = platform::failureOf([this] {
        gridDa_.Connect();
        gridDa_.Execute(sql("select Codice, Descrizione from {I} order by codice, ID;"), true);
    });
    grid_->fill();
    platform::bestEffort([this] { sizeGridColumns(); });
}

// The rates of the grid rows just read: 0, or those stored in the list on
// the card for the row's item, the first stored row deciding.
void PriceListForm::readRates(int first, int count)
{
    // Every array is padded with "0" up to row first+count-1. Indexes thus stay in step with grid
    // rows even when nothing is stored for them.
    for (QStringList* entries :
         {&ItemRateArrays.ricarico, &ItemRateArrays.sconto, &ItemRateArrays.imponibile, &ItemRateArrays.prezzofinale})
        while (entries->size() < first + count)
            entries->append(QStringLiteral("0"));
    // With no list code, or an empty page, the padded zeros are the rates.
    if (gridCode_.isEmpty() || count <= 0)
        return;
    // codes compare exactly; rows of one code share its rates
    QHash<QString, QList<int>> rowsOf;
    // Rows are grouped by item code. With codes "A", "B", "A" on rows 5 to 7, "A" maps to rows 5
    // and 7.
    for (int i = first; i < first + count; ++i)
        rowsOf[ListView2->topLevelItem(i)->text(0)] << i;
    QStringList codes;
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it)
        codes << QLatin1Char('\'') + toSql(it.key()) + QLatin1Char('\'');
    VaroltoData::DbRecordset stored;
    // the grid still shows, with rates of 0; the save refuses it
    if (auto failed = platform::failureOf([&] {
        // "+codice": found by the page's item codes, never by running through every row of the list
        da_.Execute(sql("select codicearticolo, ricarico, sconto, imponibile, prezzofinale from {L} where +codice='")
                        + toSql(gridCode_) + QStringLiteral("' and codicearticolo in (") + codes.join(QLatin1Char(','))
                        + QStringLiteral(") order by ID;"),
                    true);
        da_.GetWholeData(stored, platform::Variant(qint32(1)), platform::Variant(std::numeric_limits<qint32>::max()));
    }))
        gridUnread_ = failed;
    for (qint32 r = 0; r < stored.RecordsCount(); ++r) {
        // the first stored row of a code decides: taken out once used
        const QList<int> rows = rowsOf.take(stored.GetFieldValue(r, 0));
        for (int i : rows) {
            ItemRateArrays.ricarico[i] = stored.GetFieldValue(r, 1);
            ItemRateArrays.sconto[i] = stored.GetFieldValue(r, 2);
            ItemRateArrays.imponibile[i] = stored.GetFieldValue(r, 3);
            ItemRateArrays.prezzofinale[i] = stored.GetFieldValue(r, 4);
        }
    }
}

// Asks the pager to reach a row past any real count, which leaves no page unread.
void PriceListForm::readWholeGrid()
{
    if (grid_)
        grid_->reach(std::numeric_limits<int>::max() - 1);
}

// The pager is deleted before its connection is closed. A failing disconnect is ignored.
void PriceListForm::dropGrid()
{
    if (!grid_)
        return;
    delete grid_;
    grid_ = nullptr;
    platform::bestEffort([this] { gridDa_.Disconnect(); });
}

// On an empty grid nothing is selected and the price frame is left as it was.
void PriceListForm::clickFirstItem()
{
    QTreeWidgetItem* first = ListView2->topLevelItem(0);
    if (!first)
        return;
    ListView2->setSelectedItem(first);
    clickItem(first);
}

// Shows the item's cost and the highlighted row's rates. With more than one row selected, the rate
// boxes are blanked and the price boxes disabled, since a typed rate will go to every selected
// row.
void PriceListForm::clickItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The selection is counted before the item is read, and its count decides the blanking below.
    const qsizetype selected = ListView2->selectionModel()->selectedRows().size();
    platform::bestEffort([&] { readItem(item->text(0)); });
    const int row = ListView2->indexOfTopLevelItem(ListView2->SelectedItem());
    platform::bestEffort([&] { setFieldText(QStringLiteral("Ricarico"), ItemRateArrays.ricarico.at(row)); });
    platform::bestEffort([&] { setFieldText(QStringLiteral("Sconto"), ItemRateArrays.sconto.at(row)); });
    platform::bestEffort([&] {
        if (selected > 1) {
            setFieldText(QStringLiteral("Ricarico"), QString());
            setFieldText(QStringLiteral("Sconto"), QString());
        }
        // The two price boxes take input only with at most one row selected, because each keeps
        // its text for a single row.
        box("Imponibile")->setEnabled(selected <= 1);
        box("Prezzofinale")->setEnabled(selected <= 1);
    });
    // Texts equal to the previous row's raise no change: work the prices out
    // for this row all the same.
    platform::bestEffort([this] { PrezzoVendita(); });
}

// The item is read by its code, so that a row always shows its own item
// whatever other users added or deleted since the grid was filled.
void PriceListForm::readItem(const QString& code)
{
    VaroltoData::DbRecordset rs;
    platform::bestEffort([&] {
        da_.Execute(sql("select * from {I} where codice='") + toSql(code) + QStringLiteral("' order by ID;"), true);
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    });
    const bool found = rs.RecordsCount() > 0;
    if (list_.costRule == ItemCostRule::StoredCost) {
        if (!found)
            return;
        ItemVatRate = rs.GetFieldValue(0, QStringLiteral("Iva"));
        setFieldText(QStringLiteral("Costo"), rs.GetFieldValue(0, list_.costBase));
        return;
    }
    if (found) {
        const QString rate = rs.GetFieldValue(0, QStringLiteral("Iva"));
        // An empty VAT rate becomes "0". An item that is not found keeps the previous item's rate.
        ItemVatRate = rate.isEmpty() ? QStringLiteral("0") : rate;
    }
    platform::Decimal base, others;
    const bool costs = found && platform::parseDecimal(rs.GetFieldValue(0, list_.costBase), &base)
                       && platform::parseDecimal(rs.GetFieldValue(0, list_.costOthers), &others);
    setFieldText(QStringLiteral("Costo"),
                 platform::format(platform::Variant(costs ? base + others : platform::Decimal()), kMoney));
}

// Net is cost + cost×markup/100 - cost×discount/100, and is written only when the cost reads as a
// number or is empty. Gross is net×(VAT+100)/100, worked from the net field's text, so a net left
// unwritten gives gross from the previous net. For example, cost 200, markup 10, discount 5 and
// VAT 22 give net 210 and gross 256.2.
void PriceListForm::PrezzoVendita()
{
    // An empty cost or VAT rate counts as 0; a markup or discount that is no
    // number is left out.
    const QString costText = fieldText(QStringLiteral("Costo"));
    platform::Decimal cost;
    const bool costRead = costText.trimmed().isEmpty() || platform::parseDecimal(costText, &cost);
    const platform::Decimal markup = cost.percent(numberOrZero(fieldText(QStringLiteral("Ricarico"))));
    // The markup and the discount are both percentages of the cost, not of each other.
    const platform::Decimal discount = cost.percent(numberOrZero(fieldText(QStringLiteral("Sconto"))));
    if (costRead)
        setFieldText(QStringLiteral("Imponibile"), platform::format(platform::Variant((cost + markup) - discount), kMoney));
    platform::Decimal rate, net;
    const bool rateRead = ItemVatRate.trimmed().isEmpty() || platform::parseDecimal(ItemVatRate, &rate);
    if (rateRead && platform::parseDecimal(fieldText(QStringLiteral("Imponibile")), &net))
        setFieldText(QStringLiteral("Prezzofinale"),
                     platform::format(platform::Variant(net.percent(rate + platform::Decimal(100))), kMoney));
}

QList<int> PriceListForm::selectedRows() const
{
    // From the selection's own indexes: a whole grid may be selected.
    QList<int> rows;
    for (const QModelIndex& index : ListView2->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives rows in selection order; they are sorted ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rows past the array, which have not been read yet, are skipped.
void PriceListForm::validateRate(platform::FText* field, QStringList ItemRates::*entries)
{
    if (!platform::isNumeric(field->text()))
        field->setText(QStringLiteral("0"));
    QStringList& values = ItemRateArrays.*entries;
    for (int row : selectedRows())
        if (row >= 0 && row < values.size())
            values[row] = field->text();
}

// The row is the highlighted one. A row that is missing or outside the array writes nothing.
void PriceListForm::keepSelectedRowText(platform::FText* field, QStringList ItemRates::*entries)
{
    QStringList& values = ItemRateArrays.*entries;
    const int row = ListView2->indexOfTopLevelItem(ListView2->SelectedItem());
    if (row >= 0 && row < values.size())
        values[row] = field->text();
}

void PriceListForm::LockText() { setCardLocked(true); }

// Unlocks the card, then locks the net price again so that it stays computed only.
void PriceListForm::UnLockText()
{
    setCardLocked(false);
    platform::bestEffort([this] { box("Imponibile")->setLocked(true); });
}

// In new and edit only the description, markup and discount are typed.
void PriceListForm::setBoxesEditable(bool editable)
{
    for (const char* name : {"Ricarico", "Sconto", "Descrizione"})
        box(name)->setLocked(!editable);
}

// With browse true, Nuovo, Modifica and Elimina are enabled and Salva and Annulla disabled; with
// false it is the reverse.
void PriceListForm::setRecordCommands(bool browse)
{
    for (const char* name : {"BtnNuovo", "BtnModifica", "BtnElimina"})
        button(QString::fromLatin1(name))->setEnabled(browse);
    for (const char* name : {"BtnSalva", "BtnAnnulla"})
        button(QString::fromLatin1(name))->setEnabled(!browse);
}

// The tab strip is disabled until Salva or Annulla, so the card cannot be left mid-entry. The code
// comes from NextCode, and the grid is filled with no list, so every rate is 0.
void PriceListForm::onNuovo()
{
    IsNewRecord = true;
    setRecordCommands(false);
    if (TabStrip1->SelectedItem() != 2)
        TabStrip1->selectTab(2);
    TabStrip1->setEnabled(false);
    ClearFormFields(this);
    setBoxesEditable(true);
    platform::runStepsBestEffort({
        [this] { setFieldText(QStringLiteral("Codice"), NextCode()); },
        [this] { listGrid(QString()); },
        [this] { clickFirstItem(); },
    });
}

// Edits the current list in place. The tab strip is disabled until Salva or Annulla.
void PriceListForm::onModifica()
{
    IsNewRecord = false;
    setRecordCommands(false);
    TabStrip1->selectTab(2);
    TabStrip1->setEnabled(false);
    setBoxesEditable(true);
}

// Refuses when a box holds a number past the limit, or when any grid page failed to read.
// Otherwise it builds one header insert and one row insert per grid row before anything is
// written. It returns false on every refusal.
bool PriceListForm::saveList()
{
    if (NumericField::refusedPastLimit(this))
        return false;
    const QString code = fieldText(QStringLiteral("Codice"));
    const QString codeSql = toSql(code);
    const QString duplicate = sql("select codice from {H} where codice = '") + codeSql + QStringLiteral("';");
    // The list holds every item, also those its grid has not read yet.
    readWholeGrid();
    std::optional<platform::RuntimeError> unread = gridUnread_;
    // A failure kept while opening the grid comes first; otherwise the pager's own failure, if
    // any, is used.
    if (!unread && grid_)
        unread = grid_->failure();
    if (unread) {
        tellNotDone(QStringLiteral("Impossibile salvare il listino: le sue righe non sono state lette"), *unread);
        return false;
    }
    QStringList statements;
    statements << sql("INSERT into {H} (Codice, [Descrizione]) ") + QStringLiteral("VALUES ('") + codeSql
                      + QStringLiteral("','") + toSql(fieldText(QStringLiteral("Descrizione"))) + QStringLiteral("');");
    const QString rowHead = sql("INSERT into {L} (codice,codicearticolo, ricarico,sconto,imponibile,prezzofinale) ")
                            + QStringLiteral("VALUES ('") + codeSql + QStringLiteral("','");
    // Rows stop at whichever is shorter, the grid or ItemRateArrays.
    const int rows = qMin(ListView2->topLevelItemCount(), ItemRateArrays.size());
    for (int i = 0; i < rows; ++i)
        statements << rowHead
                          + QStringList{toSql(ListView2->topLevelItem(i)->text(0)), toSql(ItemRateArrays.ricarico[i]),
                                        toSql(ItemRateArrays.sconto[i]), toSql(ItemRateArrays.imponibile[i]),
                                        toSql(ItemRateArrays.prezzofinale[i])}
                                .join(QStringLiteral("','"))
                          + QStringLiteral("');");

    // Deletions and insertions land together or not at all.
    try {
        // Inside saveExclusive, a new list whose code is taken is refused. An edit first deletes
        // the old header and rows by code. Any statement returning false ends the step with false.
        return saveExclusive([&] {
            if (IsNewRecord && codeTaken(duplicate))
                return false;
            if (!IsNewRecord) {
                for (const char* head : {"Delete from {H} where codice ='", "delete from {L} where codice='"})
                    if (!da_.Execute(sql(head) + codeSql + QStringLiteral("';"), false))
                        return false;
                // After the deletions the code must be free; another list that still holds it
                // makes the save fail.
                if (codeTaken(duplicate))
                    return false;
            }
            for (const QString& s : statements)
                if (!da_.Execute(s, false))
                    return false;
            return true;
        });
    } catch (const std::exception& e) {
        // A query that fails (a lost connection) is refused like a statement.
        const auto* runtime = dynamic_cast<const platform::RuntimeError*>(&e);
        platform::MsgBox(runtime ? runtime->description() : QString::fromLocal8Bit(e.what()), platform::vbOKOnly,
                         QStringLiteral("VaroltoData"));
        return false;
    }
}

// After a save, the card's code is looked up again to find the saved list's ID before returning to
// browse mode.
void PriceListForm::onSalva()
{
    if (!saveList())
        return;
    // The list just saved, by its code: another user may have added lists.
    platform::bestEffort([this] {
        da_.Execute(sql("select ID from {H} where codice = '") + toSql(fieldText(QStringLiteral("Codice")))
                        + QStringLiteral("' order by ID"),
                    true);
        VaroltoData::DbRecordset ids;
        const qint32 n = da_.RecordCount();
        // Starting at record n with a length of 1 reads only the last row by ID, which is the
        // newest list with that code.
        da_.GetData(ids, platform::Variant(n), platform::Variant(qint32(1)));
        if (ids.RecordsCount() > 0)
            CurrentListId = ids.GetFieldValue(0, 0);
    });
    setRecordCommands(true);
    TabStrip1->setEnabled(true);
    LockText();
    // the list again, the saved list highlighted
    TabStrip1->selectTab(1);
}

// The row of the current list is the highlighted one; none when the page
// shown lacks it, so that no other list stands in for it.
void PriceListForm::selectCurrentRow()
{
    // Looks for the current ID among the IDs of the page shown.
    for (int r = 0; r < ListView1->topLevelItemCount() && r < ListIds.RecordsCount(); ++r)
        if (ListIds.GetFieldValue(r, QStringLiteral("ID")) == CurrentListId) {
            ListView1->setSelectedItem(ListView1->topLevelItem(r));
            return;
        }
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
}

// Modifica is enabled only when there is a current list. The card is reread from the database,
// which drops any typed values.
void PriceListForm::onAnnulla()
{
    button(QStringLiteral("BtnNuovo"))->setEnabled(true);
    if (!CurrentListId.isEmpty() && CurrentListId != QLatin1String("0"))
        button(QStringLiteral("BtnModifica"))->setEnabled(true);
    for (const char* name : {"BtnSalva", "BtnAnnulla"})
        button(QString::fromLatin1(name))->setEnabled(false);
    button(QStringLiteral("BtnElimina"))->setEnabled(true);
    TabStrip1->setEnabled(true);
    GetRecord();
    LockText();
    // With no lists at all, the grid is emptied rather than left showing the cancelled new list's
    // items.
    if (ListView1->topLevelItemCount() == 0)
        ListView2->clear();
}

// Asks before deleting. A list already gone still counts as deleted, so that the page is read
// again without it.
void PriceListForm::onElimina()
{
    // The list that the tab in front shows: on the card the card's, on the
    // list the highlighted row's.
    QString id;
    if (TabStrip1->SelectedItem() == 1) {
        QTreeWidgetItem* selected = ListView1->SelectedItem();
        const int row = selected ? ListView1->indexOfTopLevelItem(selected) : -1;
        if (row >= 0 && row < ListIds.RecordsCount())
            id = ListIds.GetFieldValue(row, QStringLiteral("ID"));
    } else if (CurrentListId != QLatin1String("0") && !fieldText(QStringLiteral("Codice")).isEmpty()) {
        id = CurrentListId;
    }
    if (id.isEmpty())
        return;
    if (message(QStringLiteral("Si desidera eliminare il record selezionato?"), platform::vbYesNo | platform::vbQuestion)
        == platform::vbNo)
        return;
    // The list and its rows go together or not at all; a refusal has been told.
    bool open = false, deleted = false;
    // The header is deleted by ID and the rows by the code read from it, inside a transaction.
    // deleted becomes true only after a commit.
    const auto failed = platform::failureOf([&] {
        // The rows go by the code of that same list, read with its ID.
        VaroltoData::DbRecordset rs;
        da_.Execute(sql("select codice from {H} where ID=") + id, true);
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
        // gone already: the list shows it without
        deleted = rs.RecordsCount() == 0;
        if (deleted)
            return;
        const QString code = rs.GetFieldValue(0, 0);
        if (!da_.BeginTrans())
            return;
        open = true;
        const bool written = da_.Execute(sql("DELETE from {H} where ID=") + id + QStringLiteral(";"), false)
                             && da_.Execute(sql("DELETE from {L} where codice='") + toSql(code) + QStringLiteral("';"), false);
        // open is reset once both statements have returned. Only a throw during them therefore
        // leads to the rollback after failureOf.
        open = false;
        if (written)
            deleted = da_.CommitTrans();
        else
            da_.RollbackTrans();
    });
    if (failed) {
        if (open)
            platform::bestEffort([this] { da_.RollbackTrans(); });
        tellNotDone(QStringLiteral("Impossibile eliminare il record selezionato"), *failed);
        return;
    }
    if (!deleted)
        return;
    platform::runStepsBestEffort({
        [this] {
            // The page without the deleted list; its first row becomes the
            // current list, highlighted, and the tab in front shows it.
            const int tab = TabStrip1->SelectedItem();
            // On the card, the current page is read again from pageOffset_.
            if (tab == 1)
                TabStrip1->selectTab(1);
            else
                GetList(pageOffset_ + 1, kPage);
            clickList(0);
            selectFirstRow();
            if (tab == 2)
                TabStrip1->selectTab(2);
        },
        [this] {
            // With no lists left, the current ID becomes "0", which GetRecord and onAnnulla treat
            // as no list.
            if (ListIds.RecordsCount() == 0 || ListView1->topLevelItemCount() == 0) {
                CurrentListId = QStringLiteral("0");
                button(QStringLiteral("BtnModifica"))->setEnabled(false);
            }
        },
    });
}

// The item cost here is the sum of the "costo base" and "costo altri elementi" columns of
// Articoli, and each list's rows are kept in listiniarticoli.
FListini::FListini()
    : PriceListForm([] {
          PriceListSetup s;
          s.name = QStringLiteral("FListini");
          s.title = QStringLiteral("Listini");
          s.headerTable = QStringLiteral("listini");
          s.linkTable = QStringLiteral("listiniarticoli");
          s.itemTable = QStringLiteral("Articoli");
          s.itemsCaption = QStringLiteral("Articoli:");
          s.descriptionCaption = QStringLiteral("Descrizione listino:");
          s.priceCaption = QStringLiteral("Prezzo di vendita");
          s.costCaption = QStringLiteral("Costo €:");
          s.costRule = ItemCostRule::SummedCost;
          s.costBase = QStringLiteral("costo base");
          s.costOthers = QStringLiteral("costo altri elementi");
          return s;
      }())
{
}

} // namespace VaroltoBase
