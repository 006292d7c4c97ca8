/*
 * Keeps the warehouse movements of the MagazzinoC table. A list tab pages through them in code and
 * ID order, and a card tab shows one movement, or takes a new one, with its article's stock
 * levels, its list prices and a stock gauge. The list pages by key, not by offset: pageEnds_ keeps
 * the code and ID of the last row of each page listed, each page's statements ask for the rows
 * after the previous page's end, and RowIds is read with the same condition and order so that its
 * rows match the list's rows by index. CurrentMovementId ties the tabs together: followSelection
 * sets it from the highlighted row, GetRecord fills the card from it, and storeMovement sets it to
 * the new row once that row is committed. While the window writes card fields itself, FromCode
 * raises fromCode_ so those writes do not recompute the stock; saving inserts the movement and
 * moves the article's stored stock in one transaction.
 */
#include "base/warehouse/FMagazzinoC.h"

#include "base/EntryClass.h"
#include "base/WindowParts.h"
#include "base/articles/ArticleLists.h"
#include "base/articles/NumericField.h"
#include "base/articles/StockGauge.h"
#include "base/parties/Module1.h"
#include "base/warehouse/WarehouseChrome.h"
#include "platform/components/Component.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/forms/ListView.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/Application.h"

#include <QDate>
#include <QLineEdit>

namespace VaroltoBase {

namespace {

// Rows per list page. nextPage and previousPage move PageOffset by this amount, so page n, counted
// from 0, starts at offset 1 + 500n.
constexpr qint32 kPage = 500;
const QString kMoney = QStringLiteral("#,0.00");
// Both statements take their row limit in %1 and are followed by the same where clause, from
// pageCondition or after, and by kOrder, so that they return the same rows in the same order.
const QString kRows = QStringLiteral("select top %1 Data,Causale,codice,Quantità,[codice listino] from MagazzinoC");
// SenzaCodice tells keyOfLastRow whether the last row's code is null, which after needs in order
// to build the condition for the following rows.
const QString kIds = QStringLiteral("select top %1 ID,codice,IsNull(codice) as SenzaCodice from MagazzinoC");
// ID last, so that rows of one article come back alike from both statements.
const QString kOrder = QStringLiteral(" order by codice, ID");
// Only the reason may be cut, where the article code begins.
const platform::CharacterColumns kPrintColumns{150, {1, 15, 50, 70, 85}, {true, false, true, true, true}};

std::vector<ToolButton> toolButtons()
{
    return {
        {"BtnNuovo", "&Nuovo...", 840},     {"BtnSalva", "&Salva", 1440},
        {"BtnAnnulla", "&Annulla", 2040},   {"BtnElimina", "&Elimina", 2880},
        {"FCommand1", "Stampa elenco...", 3600}, {"BtnChiudi", "&Chiudi", 4440},
    };
}

RegistrySetup movementsSetup()
{
    RegistrySetup s;
    s.title = QStringLiteral("Carico / Scarico magazzino");
    s.toolButtons = toolButtons();
    s.firstField = QStringLiteral("Data");
    return s;
}

// Reads a figure for the card's sums. Text that is no number raises a type mismatch instead of
// counting as zero, so the step that uses it stops and its field keeps the text it had.
platform::Decimal number(const QString& text)
{
    const auto v = platform::decimalOf(text);
    if (!v)
        platform::raise(platform::ErrTypeMismatch);
    return *v;
}

// Amounts are shown with thousands separators and two decimals.
QString money(const platform::Decimal& v) { return platform::format(platform::Variant(v), kMoney); }

// The window's own writing of a card field, which recomputes nothing.
struct FromCode {
    // Counts nesting, so a guard taken inside another leaves fromCode_ raised until the outer
    // guard ends. The quantity's change handler skips RecomputeStock while the count is above
    // zero.
    explicit FromCode(int& depth) : depth_(depth) { ++depth_; }
    ~FromCode() { --depth_; }
    int& depth_;
};

const platform::ClassRegistration magazzinoC(QStringLiteral("VaroltoBase.MagazzinoC"),
                                             [] { return std::make_shared<EntryClass<FMagazzinoC>>(); }, true,
                                             QStringLiteral("Magazzino"));

} // namespace

FMagazzinoC::FMagazzinoC() : RegistryForm(QStringLiteral("FMagazzinoC"), movementsSetup())
{
    platform::moveTwips(TabStrip1, 2160, 15, 9675, 7845);
    for (auto* page : {Cont1, Cont2})
        platform::moveTwips(page, 2205, 360, 9555, 7425);
    platform::moveTwips(ListView1, -30, -30, 9555, 6975);
    platform::moveTwips(Command1, 120, 7050, 1935, 255);
    platform::moveTwips(Command2, 2160, 7050, 1935, 255);
    Command1->onClick = [this] { previousPage(); };
    Command2->onClick = [this] { nextPage(); };
    button(QStringLiteral("FCommand1"))->onClick = [this] { onPrintList(); };
    // A selection change made while GetList fills the list, or while selectRowOf clears it, is
    // ignored. CurrentMovementId therefore follows only the rows that the user or the finished
    // listing highlights.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!listing_)
            followSelection();
    });
    chrome_ = new WarehouseChrome(this, WarehouseChrome::movements());
    // The page's dates, codes and figures whole; the reason gives the room.
    chrome_->cellNeeds = [this](QTreeWidget* list) {
        if (list == ListView1)
            return pageCells_->widths();
        return list->objectName() == QLatin1String("ListView2") && priceCells_ ? priceCells_->widths() : std::vector<int>();
    };
}

FMagazzinoC::~FMagazzinoC() = default;

// Looks up a card field by object name. A missing field raises ErrObjectNotSet instead of
// returning null, so the steps that write fields stop one at a time rather than dereferencing
// null.
platform::FText* FMagazzinoC::text(const char* name) const
{
    auto* f = findChild<platform::FText*>(QString::fromLatin1(name));
    if (!f)
        platform::raise(platform::ErrObjectNotSet);
    return f;
}

void FMagazzinoC::setText(const char* name, const QString& value) { text(name)->setText(value); }

// Builds the card page: the movement's date and reason, the article frame with its levels and
// gauge, the price frame with the lists and the worked-out amounts, and a hidden text box that
// onPrintList fills.
void FMagazzinoC::buildCard(platform::PictureBox* page)
{
    labelledField(page, "Data", "Label2", "Data:", 1560, 120, 1335, 0, 120);
    auto* reasonLabel = new platform::Label(page, QStringLiteral("Label3"), QStringLiteral("Causale:"));
    platform::moveTwips(reasonLabel, 120, 630, 1380, 255);
    auto* reason = new platform::FCombo(page, QStringLiteral("TxtCausale"));
    platform::moveTwips(reason, 1560, 600, 4935, 315);
    // Typed keys are dropped: a reason is only chosen from the list.
    reason->lineEdit()->setReadOnly(true);
    connect(reason, &QComboBox::activated, this, [this](int) { RecomputeStock(); });

    auto* article = new platform::FFrame(page, QStringLiteral("Frame1"), QStringLiteral("Articolo"));
    platform::moveTwips(article, 120, 960, 6375, 3375);
    auto* code = labelledField(article, "CodiceArticolo", "Label18", "Codice articolo:", 1560, 360, 2100, 0, 120);
    auto* pick = new platform::FCommand(article, QStringLiteral("Command5"), QStringLiteral("..."));
    platform::moveTwips(pick, 3720, 360, 255, 255);
    // the widest code whole, the picker's button beside it
    pick->move(std::max(pick->x(), widenFor(code, platform::widestCode(15)) + 4), pick->y());
    pick->onClick = [this] { pickArticle(); };
    auto* quantity = labelledField(article, "Quantita", "Label5", "Quantità:", 1560, 720, 855, 0, 120);
    labelledField(article, "Descrizione", "Label6", "Descrizione:", 1560, 1320, 4695, 0, 120);
    auto* max = labelledField(article, "ScortaMassima", "Label7", "Scorta massima:", 1560, 1800, 975, 15, 120);
    auto* min = labelledField(article, "ScortaMinima", "Label8", "Scorta minima:", 1560, 2160, 975, 15, 120);
    auto* onHand = labelledField(article, "Giacenza", "Label9", "Giacenza:", 5520, 1800, 735, 15, 4440);
    auto* reorder = labelledField(article, "Riordino", "Label10", "Riordino:", 5520, 2160, 735, 15, 4440);
    for (auto* f : {max, min, onHand, reorder})
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (auto* f : {quantity, max, min})
        widenFor(f, widestQuantity());
    // The gauge is given the four level fields; UpdateGraph redraws it once they change.
    gauge_ = new StockGauge(article, max, min, onHand, reorder, StockGauge::Style::Movements);

    auto* prices = new platform::FFrame(page, QStringLiteral("FFrame1"), QStringLiteral("Prezzi"));
    platform::moveTwips(prices, 120, 4440, 9255, 2895);
    std::vector<platform::FText*> right{
        labelledField(prices, "CostoDiAcquisto", "Label11", "Imponibile €:", 1560, 360, 1335, 0, 120),
        labelledField(prices, "Piva", "Label12", "% Iva:", 1560, 1080, 855, 0, 120),
        labelledField(prices, "Iva", "Label13", "Iva €:", 1560, 1440, 1335, 0, 120),
        labelledField(prices, "Totale", "Label14", "Totale (Iva esc.) €:", 1560, 2160, 1335, 0, 120),
        labelledField(prices, "TotaleIva", "Label15", "Totale (Iva inc.) €:", 1560, 2520, 1335, 0, 120),
        labelledField(prices, "FText1", "Label17", "Prezzo di vendita (iva inc.) €:", 7200, 2520, 1935, 0, 4320),
    };
    for (auto* f : right)
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every amount whole, those worked out too: the boxes widen into the
    // room before the list; the selling price, beside it, widens to its
    // left, and its caption gives the room.
    for (auto* f : {right[0], right[2], right[3], right[4]})
        widenFor(f, widestAmount());
    widenLeftFor(right[5], widestAmount(), prices->findChild<platform::Label*>(QStringLiteral("Label17")));
    // Captions longer than their room before the field take a smaller font,
    // in whole points, which the layout scaler keeps.
    for (auto* l : prices->findChildren<platform::Label*>()) {
        // Steps the font down from 8 to 6 points only while the caption's size hint is wider than
        // its label. A caption that already fits keeps its font, and one still too wide at 6
        // points stays at 6.
        for (double size = 8; l->sizeHint().width() > l->width() && size >= 6; --size)
            platform::setFontSize(l, size);
    }
    auto* listsLabel = new platform::Label(prices, QStringLiteral("Label16"), QStringLiteral("Elenco listini:"));
    platform::moveTwips(listsLabel, 4320, 240, 2400, 255);
    auto* lists = new platform::ListView(prices, QStringLiteral("ListView2"));
    platform::moveTwips(lists, 4320, 480, 4815, 1935);
    lists->addColumnHeader(QStringLiteral("Listino"));
    lists->addColumnHeader(QStringLiteral("Prezzo (iva esc.)"));
    lists->onItemClick = [this](QTreeWidgetItem* row) { choosePriceRow(row); };
    // the prices whole, the room taken from the lists' names
    priceCells_ = new platform::WidestCells(lists, [this] {
        platform::bestEffort([this] { chrome_->setColumnWidths(WarehouseChrome::movements().columns.at(1)); });
    });

    // Kept hidden and fixed-pitch: onPrintList stores the printed text in it and takes the
    // printout's font family from its font.
    auto* buffer = new platform::TextBox(page, QStringLiteral("Text1"), true);
    buffer->setFont(QFont(QStringLiteral("Lucida Console")));
    platform::setFontSize(buffer, 8.25);
    buffer->hide();

    // Every field is read-only by design; Data and Quantita open for a new movement.
    for (auto* f : page->findChildren<platform::TextField*>())
        f->setLocked(true);

    NumericField::attach(quantity, NumericKind::Quantity);
    // The quantity keeps what its key filter lets through, and is not
    // reformatted on leaving it.
    quantity->onValidate = nullptr;
    quantity->onLostFocus = nullptr;
    // An emptied quantity becomes 0, so the stock and the sums never read empty text.
    // RecomputeStock then runs only for the user's own edits, not while fromCode_ is raised.
    quantity->onChange = [this, quantity] {
        if (quantity->text().isEmpty())
            quantity->setText(QStringLiteral("0"));
        if (!fromCode_)
            RecomputeStock();
    };
    // Every change of the article code, typed or written by the window, reloads the levels and
    // StockBefore, because loadArticle does not check fromCode_.
    code->onChange = [this] { loadArticle(); };
}

// Starts at offset 1 with no page ends, so the first GetList lists page 0, and Command2 is enabled
// only when a row lies past that page. The reasons are filled after the chrome has loaded, and the
// window opens on the card tab (2).
void FMagazzinoC::onLoad()
{
    PageOffset = 1;
    da_.Connect();
    listStatement_ = QStringLiteral("select Data,Causale,codice,Quantità,[codice listino] from MagazzinoC") + kOrder;
    idStatement_ = QStringLiteral("select ID from MagazzinoC") + kOrder;
    ModuleStatements().ListQuery = QStringLiteral("select Data,Causale from MagazzinoC") + kOrder;
    ModuleStatements().ListIdQuery = idStatement_;
    GetList(1, kPage);
    VaroltoData::Application app;
    app.FlatListView(ListView1);
    app.FlatListView(findChild<platform::ListView*>(QStringLiteral("ListView2")));
    Command2->setEnabled(morePages_);

    platform::runStepsBestEffort({
        [this] { chrome_->load(); },
        [this] { chrome_->capture(); },
        [this] { fillReasons(); },
        [this] { TabStrip1->selectTab(2); },
    });
}

// Each reason reads "(CaricoScarico) Descrizione". RecomputeStock and storeMovement add the
// quantity only when the text begins with "(Carico)", so "(Scarico) Vendita", for example,
// subtracts it.
void FMagazzinoC::fillReasons()
{
    auto* reasons = findChild<platform::FCombo*>(QStringLiteral("TxtCausale"));
    da_.Execute(QStringLiteral("select CaricoScarico,Descrizione from CausaliDiMagazzino;"), true);
    da_.GetData(scratch_, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
    // The combo is rebuilt under FromCode, so the card fields touched while rebuilding it
    // recompute nothing.
    FromCode quiet(fromCode_);
    reasons->Clear();
    for (qint32 r = 0; r < scratch_.RecordsCount(); ++r)
        reasons->AddItem(QStringLiteral("(") + scratch_.GetFieldValue(r, QStringLiteral("CaricoScarico"))
                         + QStringLiteral(") ") + scratch_.GetFieldValue(r, QStringLiteral("Descrizione")));
}

void FMagazzinoC::onResize()
{
    chrome_->resize([this] { UpdateGraph(); });
}

// One row looked up past the key, where a count would read every movement.
bool FMagazzinoC::rowAfter(const RowKey& key)
{
    // Reads at most one id past the key, in list order; HasRecord(1) then tells whether a next
    // page exists.
    da_.Execute(kIds.arg(1) + after(key) + kOrder, true);
    return da_.HasRecord(1);
}

// Builds the condition for the rows that follow a key in codice, ID order, treating rows without a
// code as coming before every coded row. For a null-code key with ID 12 it admits null-code rows
// above ID 12 and every coded row; for code A1 with ID 12 it admits later codes and the A1 rows
// above ID 12.
QString FMagazzinoC::after(const RowKey& key) const
{
    const QString id = QString::number(key.id);
    if (key.nullCode)
        return QStringLiteral(" where (codice is null and ID>%1) or codice is not null").arg(id);
    const QString code = QLatin1Char('\'') + da_.ToSql(key.code) + QLatin1Char('\'');
    return QStringLiteral(" where codice>=%1 and (codice>%1 or ID>%2)").arg(code, id);
}

FMagazzinoC::RowKey FMagazzinoC::keyOfLastRow(const VaroltoData::DbRecordset& ids) const
{
    // Takes the last row of a page as that page's end. Both callers pass only non-empty sets,
    // since an empty set would give index -1. SenzaCodice counts as null unless it reads 0 or No.
    const qint32 last = ids.RecordsCount() - 1;
    const QString noCode = ids.GetFieldValue(last, QStringLiteral("SenzaCodice"));
    return {noCode != QLatin1String("0") && noCode != QLatin1String("No"), ids.GetFieldValue(last, QStringLiteral("codice")),
            platform::Variant(ids.GetFieldValue(last, QStringLiteral("ID"))).toInt32()};
}

QString FMagazzinoC::pageCondition(qint32 Start, qint32 Length)
{
    // Each page starts after the last row of the one before: the pages that
    // were not listed yet are walked to, one page's ids at a time.
    const size_t page = size_t(qMax(0, Start - 1) / qMax(1, Length));
    // Ends that are already known are reused, so going back a page runs no statement here. A walk
    // that finds no rows stops early.
    while (pageEnds_.size() < page) {
        const QString from = pageEnds_.empty() ? QString() : after(pageEnds_.back());
        da_.Execute(kIds.arg(Length) + from + kOrder, true);
        VaroltoData::DbRecordset ids;
        da_.GetData(ids, platform::Variant(qint32(1)), platform::Variant(Length));
        if (ids.RecordsCount() == 0)
            break;
        pageEnds_.push_back(keyOfLastRow(ids));
    }
    // Ends past the page asked for are dropped, because GetList appends the end of the page it
    // lists. pageEnds_ thus holds one end for each page before the page shown.
    pageEnds_.resize(qMin(pageEnds_.size(), page));
    // Page 0 has no condition and lists from the first row.
    return page == 0 || pageEnds_.empty() ? QString() : after(pageEnds_.back());
}

// Lists one page: the rows go into ListView1 and their ids into RowIds, under the same condition
// and order, so row r of the list is row r of RowIds.
void FMagazzinoC::GetList(qint32 Start, qint32 Length)
{
    listing_ = true;
    // Done clears listing_ even when a statement throws, so selection changes are not left ignored
    // for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{listing_};
    // Left unsorted, the list keeps the statement's order, which followSelection, selectRowOf and
    // onElimina rely on to match rows to RowIds.
    ListView1->setSorted(false);
    morePages_ = false;
    const QString where = pageCondition(Start, Length);
    da_.Execute(kRows.arg(Length) + where + kOrder, true);
    da_.RetriveData(ListView1, platform::Variant(qint32(1)), platform::Variant(Length));
    da_.Execute(kIds.arg(Length) + where + kOrder, true);
    da_.GetData(RowIds, platform::Variant(qint32(1)), platform::Variant(Length));
    if (RowIds.RecordsCount() > 0) {
        pageEnds_.push_back(keyOfLastRow(RowIds));
        // Only a full page can have rows after it: 500 ids out of 500 asks rowAfter, while 320 ids
        // leaves morePages_ false.
        if (RowIds.RecordsCount() >= Length)
            platform::bestEffort([this] { morePages_ = rowAfter(pageEnds_.back()); });
    }

    platform::runStepsBestEffort({
        [this] { chrome_->setColumnWidths(WarehouseChrome::movements().columns.at(0)); },
        [this] {
            const char* headers[] = {"Data", "Causale", "Cod. articolo", "Quantità", "Importo"};
            for (int c = 0; c < 5; ++c)
                ListView1->headerItem()->setText(c, QString::fromUtf8(headers[c]));
        },
        [this] { LockText(); },
    });
    listing_ = false;
    // The page's highlighted row, if there is one, becomes the current movement.
    followSelection();
}

// Reads the ID at the selected row's index in RowIds. With nothing selected, or when that read
// throws, CurrentMovementId keeps its value.
void FMagazzinoC::followSelection()
{
    QTreeWidgetItem* row = ListView1->SelectedItem();
    if (!row)
        return;
    const qint32 index = qint32(ListView1->indexOfTopLevelItem(row));
    platform::bestEffort([&] { CurrentMovementId = platform::Variant(RowIds.GetFieldValue(index, QStringLiteral("ID"))).toInt32(); });
}

// Highlights the row whose RowIds entry holds the id; the ids are compared as text.
void FMagazzinoC::selectRowOf(qint32 id)
{
    for (qint32 r = 0; r < RowIds.RecordsCount(); ++r)
        if (RowIds.GetFieldValue(r, QStringLiteral("ID")) == QString::number(id)) {
            ListView1->setSelectedItem(ListView1->topLevelItem(r));
            return;
        }
    // Not on the page shown: no row stands for it, so none is highlighted.
    listing_ = true;
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
    listing_ = false;
}

// Command1 is enabled first, since any page after the first has one before it. PageOffset 501, for
// example, makes pageCondition list page 1, after the first page's end.
void FMagazzinoC::nextPage()
{
    Command1->setEnabled(true);
    PageOffset += kPage;
    GetList(PageOffset, kPage);
    Command2->setEnabled(morePages_);
}

// Going back one page: its end is already in pageEnds_, and pageCondition drops the later ends.
// Command1 is disabled again on reaching offset 1.
void FMagazzinoC::previousPage()
{
    Command2->setEnabled(true);
    PageOffset -= kPage;
    GetList(PageOffset, kPage);
    Command1->setEnabled(PageOffset > 1);
}

// Tab 1 is the list, which is listed again from its first page on every click; any other tab shows
// the card, refilled from CurrentMovementId.
void FMagazzinoC::onTabClick()
{
    platform::runStepsBestEffort({
        [this] {
            for (auto* page : pages())
                page->hide();
        },
    });
    if (TabStrip1->SelectedItem() == 1) {
        Cont2->show();
        PageOffset = 1;
        GetList(1, kPage);
        Command1->setEnabled(false);
        Command2->setEnabled(morePages_);
    } else {
        platform::bestEffort([this] { Cont1->show(); });
        GetRecord();
    }
}

// Fills the card with the current movement under FromCode, so writing the quantity does not
// recompute the stock; an id of 0 clears the card. The query runs before the fields are cleared,
// and writing CodiceArticolo triggers loadArticle, which fills the four levels and StockBefore.
void FMagazzinoC::GetRecord()
{
    FromCode quiet(fromCode_);
    if (CurrentMovementId == 0) {
        platform::bestEffort([this] { ClearFormFields(this); });
        return;
    }
    VaroltoData::DbRecordset rs;
    platform::runStepsBestEffort({
        [&] {
            da_.Execute(QStringLiteral("select * from MagazzinoC where ID=") + QString::number(CurrentMovementId), true);
            da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
        },
        [this] { ClearFormFields(this); },
        [&] {
            if (rs.RecordsCount() == 0)
                platform::raise(platform::ErrSubscript); // the card stays empty
            setText("Data", rs.GetFieldValue(0, QStringLiteral("data")));
            findChild<platform::FCombo*>(QStringLiteral("TxtCausale"))
                ->setText(rs.GetFieldValue(0, QStringLiteral("causale")));
            setText("CodiceArticolo", rs.GetFieldValue(0, QStringLiteral("codice")));
            setText("Descrizione", rs.GetFieldValue(0, QStringLiteral("descrizione")));
            setText("Quantita", rs.GetFieldValue(0, QStringLiteral("quantità")));
            setText("CostoDiAcquisto", rs.GetFieldValue(0, QStringLiteral("costo di acquisto")));
            setText("Piva", rs.GetFieldValue(0, QStringLiteral("iva")));
            // FText1 takes the stored net price, which priceFromNet turns into the gross price.
            // fillPriceRows reads CostoDiAcquisto, so that field is written before it.
            setText("FText1", rs.GetFieldValue(0, QStringLiteral("codice listino")));
            fillPriceRows(rs.GetFieldValue(0, QStringLiteral("codice")));
            priceFromNet();
        },
        [this] { UpdateGraph(); },
    });
}

// StockBefore is taken from Giacenza in a separate step, so when no article matches the code it
// takes whatever Giacenza already held.
void FMagazzinoC::loadArticle()
{
    platform::runStepsBestEffort({
        [this] {
            da_.Execute(QStringLiteral("select * from articoli where Codice='") + da_.ToSql(text("CodiceArticolo")->text())
                            + QStringLiteral("';"),
                        true);
            da_.GetData(scratch_, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
            if (scratch_.RecordsCount() == 0)
                return; // the four fields keep their texts
            FromCode quiet(fromCode_);
            setText("ScortaMassima", scratch_.GetFieldValue(0, QStringLiteral("scorta massima")));
            setText("ScortaMinima", scratch_.GetFieldValue(0, QStringLiteral("scorta minima")));
            setText("Giacenza", scratch_.GetFieldValue(0, QStringLiteral("giacenza")));
            setText("Riordino", scratch_.GetFieldValue(0, QStringLiteral("riordino")));
        },
        [this] { StockBefore = text("Giacenza")->text(); },
    });
}

void FMagazzinoC::pickArticle()
{
    // Opens the article selection dialog with VListino set to false and reads back the chosen
    // code.
    std::shared_ptr<platform::Component> picker;
    QString code;
    platform::runStepsBestEffort({
        [&] {
            picker = platform::createObject(QStringLiteral("VaroltoBase.SelezionaArticoli"));
            picker->setProperty(QStringLiteral("VListino"), platform::Variant(false));
            picker->invoke(QStringLiteral("ShowSelectDialog"));
            code = picker->invoke(QStringLiteral("Codice")).toString();
        },
    });
    // A cancelled pick leaves the card as it was.
    if (!picker || code.isEmpty())
        return;
    FromCode quiet(fromCode_);
    // Order matters here: the cost is written before fillPriceRows reads it, and the first price
    // row, if there is one, is chosen so that the sums get filled. Writing the code still reloads
    // the levels through loadArticle.
    platform::runStepsBestEffort({
        [&] { setText("CodiceArticolo", code); },
        [&] { setText("Descrizione", picker->invoke(QStringLiteral("Descrizione")).toString()); },
        [&] { setText("CostoDiAcquisto", money(number(picker->invoke(QStringLiteral("Costo")).toString()))); },
        [&] { setText("Piva", picker->invoke(QStringLiteral("Iva")).toString()); },
        [&] { fillPriceRows(code); },
        [&] {
            auto* lists = findChild<platform::ListView*>(QStringLiteral("ListView2"));
            if (QTreeWidgetItem* first = lists->topLevelItem(0)) {
                lists->setSelectedItem(first);
                choosePriceRow(first);
            }
        },
        [&] { UpdateGraph(); },
    });
}

// Works out the article's list prices from the card's purchase cost and shows each list's name
// with its net price. A cost that is not a number stays a default Decimal.
void FMagazzinoC::fillPriceRows(const QString& articleCode)
{
    auto* lists = findChild<platform::ListView*>(QStringLiteral("ListView2"));
    lists->clear();
    const std::vector<ListTerms> terms = readListTerms(da_, articleListsHead(), articleCode);
    platform::Decimal cost;
    platform::parseDecimal(text("CostoDiAcquisto")->text(), &cost);
    for (const ListPrice& row : computeListPrices(cost, platform::Decimal(), terms).rows) {
        QTreeWidgetItem* item = lists->addListItem(row.Descrizione);
        platform::ListView::setSubItems(item, 1, money(row.net));
    }
}

// Writes the chosen row's net price to FText1 before calling priceFromNet, which expects a net
// price there.
void FMagazzinoC::choosePriceRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    FromCode quiet(fromCode_);
    platform::bestEffort([&] { setText("FText1", row->text(1)); });
    priceFromNet();
}

// Works out the sums from the net price in FText1, then replaces it with the gross price: net
// 10.00, VAT 22% and quantity 3 give Iva 2.20, Totale 30.00, TotaleIva 36.60 and FText1 12.20. The
// last step must stay last, and each caller writes a fresh net price first.
void FMagazzinoC::priceFromNet()
{
    platform::runStepsBestEffort({
        [this] { setText("Iva", money(number(text("FText1")->text()).percent(number(text("Piva")->text())))); },
        [this] { setText("Totale", money(number(text("FText1")->text()) * number(text("Quantita")->text()))); },
        [this] {
            setText("TotaleIva", money(number(text("Quantita")->text())
                                       * (number(text("FText1")->text()) + number(text("Iva")->text()))));
        },
        [this] { setText("FText1", money(number(text("FText1")->text()) + number(text("Iva")->text()))); },
    });
}

// Works out the new stock from StockBefore rather than from Giacenza, so repeated edits do not
// stack. With StockBefore 40 and quantity 5, a (Carico) reason shows 45 and any other reason shows
// 35. Text that is no number leaves Giacenza unchanged.
void FMagazzinoC::RecomputeStock()
{
    platform::bestEffort([this] {
        const platform::Decimal quantity = number(text("Quantita")->text());
        const platform::Decimal before = number(StockBefore);
        const QString reason = findChild<platform::FCombo*>(QStringLiteral("TxtCausale"))->text();
        const platform::Decimal after = reason.left(8) == QLatin1String("(Carico)") ? before + quantity : before - quantity;
        setText("Giacenza", after.toText());
    });
}

void FMagazzinoC::UpdateGraph()
{
    if (gauge_)
        gauge_->redraw();
}

void FMagazzinoC::LockText() { setCardOpen(false); }

void FMagazzinoC::UnLockText() { setCardOpen(true); }

// Opens or closes only the date, the quantity, the article picker, the reason and the price list;
// every other field stays as buildCard locked it.
void FMagazzinoC::setCardOpen(bool open)
{
    for (const char* name : {"Data", "Quantita"})
        platform::bestEffort([&] { text(name)->setLocked(!open); });
    for (const char* name : {"Command5", "TxtCausale", "ListView2"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(open);
}

// Browsing enables new, delete and the tabs; editing enables only save and cancel.
void FMagazzinoC::setBrowse(bool browse)
{
    for (const char* name : {"BtnNuovo", "BtnElimina"})
        button(QString::fromLatin1(name))->setEnabled(browse);
    for (const char* name : {"BtnSalva", "BtnAnnulla"})
        button(QString::fromLatin1(name))->setEnabled(!browse);
    TabStrip1->setEnabled(browse);
}

// Prepares the card for a new movement under FromCode, so setting the quantity to 0 recomputes
// nothing. The tab strip is disabled again after the switch, so the card stays in front while
// editing.
void FMagazzinoC::onNuovo()
{
    FromCode quiet(fromCode_);
    platform::runStepsBestEffort({
        [this] { setBrowse(false); },
        [this] {
            if (TabStrip1->SelectedItem() != 2)
                TabStrip1->selectTab(2);
            TabStrip1->setEnabled(false);
        },
        [this] { ClearFormFields(this); },
        [this] { setText("Data", QDate::currentDate().toString(platform::shortDateFormat())); },
        [this] { UnLockText(); },
        [this] { text("Data")->SetFocus(); },
        [this] { findChild<platform::FCombo*>(QStringLiteral("TxtCausale"))->setListIndex(0); },
        [this] { setText("Quantita", QStringLiteral("0")); },
        [this] { findChild<platform::ListView*>(QStringLiteral("ListView2"))->clear(); },
        [this] { setText("ScortaMassima", QStringLiteral("0")); },
        [this] { setText("ScortaMinima", QStringLiteral("0")); },
        [this] { UpdateGraph(); },
    });
}

bool FMagazzinoC::storeMovement()
{
    auto* lists = findChild<platform::ListView*>(QStringLiteral("ListView2"));
    QTreeWidgetItem* price = lists->SelectedItem();
    const QString code = text("CodiceArticolo")->text();
    const QString reason = findChild<platform::FCombo*>(QStringLiteral("TxtCausale"))->text();
    // The net price of the chosen list row is stored as codice listino and FText1 as imponibile.
    // Every value passes through ToSql inside one quoted list.
    const QStringList values{text("Data")->text(),
                             reason,
                             code,
                             text("Descrizione")->text(),
                             text("Quantita")->text(),
                             text("CostoDiAcquisto")->text(),
                             text("FText1")->text(),
                             text("Piva")->text(),
                             price ? price->text(1) : QString()};
    QStringList quoted;
    for (const QString& v : values)
        quoted << da_.ToSql(v);
    const QString insert = QStringLiteral("INSERT into MagazzinoC (data, [causale],codice,descrizione"
                                          ",quantità,[costo di acquisto],imponibile,iva,[codice listino])"
                                          "VALUES ('")
                           + quoted.join(QStringLiteral("','")) + QStringLiteral("');");

    // The movement and the stock land together or not at all; the stock
    // is the one stored now, moved by this movement's quantity.
    if (!da_.BeginTrans())
        return false;
    bool stored = false;
    qint32 id = 0;
    const auto failed = platform::failureOf([&] {
        if (!da_.Execute(insert, false))
            return;
        // The new movement's ID is read inside the same transaction; it becomes the current
        // movement only after the commit.
        da_.Execute(QStringLiteral("SELECT @@IDENTITY"), true);
        VaroltoData::DbRecordset rs;
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
        id = platform::Variant(rs.GetFieldValue(0, 0)).toInt32();
        // The stock is read again from the article instead of being taken from the card, so the
        // stored stock is what moves. A missing article row counts as 0.
        da_.Execute(QStringLiteral("select giacenza from articoli where codice='") + da_.ToSql(code)
                        + QStringLiteral("';"),
                    true);
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
        platform::Decimal before, quantity;
        if (rs.RecordsCount() > 0)
            platform::parseDecimal(rs.GetFieldValue(0, 0), &before);
        platform::parseDecimal(text("Quantita")->text(), &quantity);
        const platform::Decimal after = reason.left(8) == QLatin1String("(Carico)") ? before + quantity : before - quantity;
        if (!da_.Execute(QStringLiteral("update Articoli SET [Giacenza] ='")
                             + da_.ToSql(after.toText())
                             + QStringLiteral("' WHERE codice='") + da_.ToSql(code) + QStringLiteral("';"),
                         false))
            return;
        stored = true;
    });
    // Rolls back whenever the update did not finish, whether a statement was refused or something
    // threw.
    if (!stored) {
        platform::bestEffort([this] { da_.RollbackTrans(); });
        // a refused statement has told why itself
        if (failed)
            tellNotDone(QStringLiteral("Impossibile salvare il movimento"), *failed);
        return false;
    }
    if (!da_.CommitTrans())
        return false;
    CurrentMovementId = id;
    return true;
}

void FMagazzinoC::onSalva()
{
    // A movement needs a price list and a valid date before anything is written.
    if (findChild<platform::ListView*>(QStringLiteral("ListView2"))->topLevelItemCount() == 0) {
        message(QStringLiteral("Nessun listino presente."), platform::vbOKOnly | platform::vbCritical);
        return;
    }
    QDateTime date;
    if (!platform::parseDate(text("Data")->text(), &date)) {
        message(QStringLiteral("La data inserita non è valida."), platform::vbOKOnly | platform::vbCritical);
        return;
    }
    if (!storeMovement())
        return;
    // Selecting the list tab relists, and GetList's followSelection can replace CurrentMovementId
    // with the highlighted row's id, so the stored id is kept here and put back afterwards.
    const qint32 stored = CurrentMovementId;
    setBrowse(true);
    ModuleStatements().ListQuery = QStringLiteral("select Data,Causale from MagazzinoC") + kOrder;
    ModuleStatements().ListIdQuery = idStatement_;
    LockText();
    TabStrip1->selectTab(1);
    // The movement just stored stays the current one; its row is the
    // highlighted one when the first page holds it.
    CurrentMovementId = stored;
    selectRowOf(stored);
}

// Discards the edits by refilling the card from CurrentMovementId, which onNuovo leaves unchanged.
void FMagazzinoC::onAnnulla()
{
    setBrowse(true);
    GetRecord();
    LockText();
}

void FMagazzinoC::onElimina()
{
    // The movement that the tab in front shows: on the card the card's, on
    // the list the highlighted row's.
    qint32 id = 0;
    if (TabStrip1->SelectedItem() == 2) {
        id = CurrentMovementId;
    } else if (QTreeWidgetItem* row = ListView1->SelectedItem()) {
        const qint32 index = qint32(ListView1->indexOfTopLevelItem(row));
        platform::bestEffort([&] { id = platform::Variant(RowIds.GetFieldValue(index, QStringLiteral("ID"))).toInt32(); });
    }
    // When neither the card nor a highlighted row gives a movement, there is nothing to delete.
    if (id == 0)
        return;
    if (message(QStringLiteral("Si desidera eliminare il record selezionato?"), platform::vbYesNo | platform::vbQuestion)
        == platform::vbNo)
        return;
    bool deleted = false;
    if (const auto failed = platform::failureOf([&] {
            deleted = da_.Execute(QStringLiteral("DELETE from MagazzinoC where ID=") + QString::number(id)
                                      + QStringLiteral(";"),
                                  false);
        })) {
        tellNotDone(QStringLiteral("Impossibile eliminare il record selezionato"), *failed);
        return;
    }
    // a refusal has been told in the database's words; the list stays as it was
    if (!deleted)
        return;
    platform::runStepsBestEffort({
        [this] {
            // The list as it now stands, from its first page; the card shows
            // the movement that then stands highlighted.
            PageOffset = 1;
            GetList(1, kPage);
            Command1->setEnabled(false);
            Command2->setEnabled(morePages_);
            if (RowIds.RecordsCount() == 0)
                CurrentMovementId = 0;
        },
        [this] {
            if (TabStrip1->SelectedItem() == 2)
                GetRecord();
        },
    });
}

// Prints the rows of the page shown, as their cells read, in fixed columns.
void FMagazzinoC::onPrintList()
{
    reportFailure([this] {
        const QStringList heading{QStringLiteral("Data"), QStringLiteral("Causale"), QStringLiteral("Cod. articolo"),
                                  QStringLiteral("Quantità"), QStringLiteral("Importo")};
        QList<QStringList> rows;
        for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = ListView1->topLevelItem(r);
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << item->text(c);
            rows << cells;
        }
        // The text box keeps the list as the printer gets it.
        const QString title = QStringLiteral("Elenco registrazioni");
        // Each code and figure column as wide as its widest value here.
        const platform::CharacterColumns fitted = kPrintColumns.fittedTo(QList<QStringList>{heading} + rows);
        const auto headingLine = fitted.layOut(heading, true);
        std::vector<std::vector<platform::CharacterColumns::Piece>> lines;
        QStringList text{QString(), title, QString(), platform::CharacterColumns::join(headingLine), QString()};
        // widest, the longest line in characters, is passed to fitCharacters together with the
        // fixed-pitch family of the buffer's font and the printer's font size.
        int widest = std::max(int(title.size()), platform::CharacterColumns::extent(headingLine));
        for (const QStringList& cells : std::as_const(rows)) {
            lines.push_back(fitted.layOut(cells));
            text << platform::CharacterColumns::join(lines.back());
            widest = std::max(widest, platform::CharacterColumns::extent(lines.back()));
        }
        auto* buffer = findChild<platform::TextBox*>(QStringLiteral("Text1"));
        buffer->setText(text.join(QStringLiteral("\r\n")));
        platform::TextPrintout out;
        const QString font = platform::fixedPitchFamily(buffer->font());
        out.fitCharacters(font, platform::printer().FontSize(), widest);
        out.line();
        out.line(title);
        out.line();
        out.columns(headingLine);
        out.line();
        for (const auto& line : lines)
            out.columns(line);
        out.end();
    });
}

} // namespace VaroltoBase
