#include "base/articles/ItemPicker.h"

#include "base/articles/PriceList.h"
#include "base/parties/Module1.h"
#include "base/parties/PickerChrome.h"
#include "base/parties/PickerList.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Steering.h"
#include "platform/runtime/Steps.h"
#include "services/Application.h"
#include "services/DbRecordset.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

namespace VaroltoBase {

QString listCodeOf(const QString& entry)
{
    const qsizetype close = entry.indexOf(QLatin1Char(')'), 4);
    if (close < 6)
        platform::raise(platform::ErrInvalidArgument);
    return entry.mid(6, close - 6);
}

ItemPicker::ItemPicker(ItemPickerSetup setup) : platform::Form(nullptr, setup.name), setup_(std::move(setup))
{
    // No system menu or close box: only "Seleziona" and "Annulla" close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(setup_.caption);
    setDesignSize(7335, 5640);
    platform::setFontSize(this, 8.25);

    auto* frame = new platform::FFrame(this, QStringLiteral("FFrame1"), QStringLiteral("Filtro"));
    platform::moveTwips(frame, 120, 0, 7095, setup_.frameHeight);
    // Made top to bottom, so that the tab order follows the boxes.
    std::vector<const ItemFilterField*> boxes;
    for (const auto& f : setup_.filter)
        boxes.push_back(&f);
    std::stable_sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->top < b->top; });
    int n = 1;
    for (const ItemFilterField* field : boxes) {
        const ItemFilterField& f = *field;
        auto* label = new platform::Label(frame, QStringLiteral("Label%1").arg(n++), QString::fromUtf8(f.label));
        platform::moveTwips(label, 120, f.labelTop, 1500, 255);
        auto* box = new platform::FText(frame, QString::fromLatin1(f.name));
        platform::moveTwips(box, 1680, f.top, f.width, 285);
        if (f.maxLength > 0)
            box->setMaxLength(f.maxLength);
        // the list follows what the user types, so Enter chooses among the rows it leaves
        if (auto* editor = qobject_cast<QLineEdit*>(box->editor()))
            connect(editor, &QLineEdit::textEdited, this, [this] { applyFilter(); });
    }
    auto* apply = new platform::FCommand(frame, QStringLiteral("FCommand2"), QStringLiteral("Applica filtro"));
    platform::moveTwips(apply, 120, setup_.applyTop, 6855, 255);
    apply->onClick = [this] { applyFilter(); };

    ListView1 = new platform::ListView(this, QStringLiteral("ListView1"));
    platform::moveTwips(ListView1, 120, setup_.listTop, 7095, setup_.listHeight);
    for (const auto& f : setup_.filter)
        platform::steerFrom(frame->findChild<platform::FText*>(QString::fromLatin1(f.name))->editor(), ListView1);
    FCombo1 = new platform::FCombo(this, QStringLiteral("FCombo1"), true);
    platform::moveTwips(FCombo1, 120, 4800, 7095, 495);
    // the chooser's list reads on when scrolled within a page of its end
    QScrollBar* bar = FCombo1->view()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (FCombo1->view()->isVisible() && bar->maximum() - value <= bar->pageStep())
            platform::bestEffort([this] { moreLists(); });
    });
    BtnChiudi = new platform::FCommand(this, QStringLiteral("BtnChiudi"), QStringLiteral("Seleziona"));
    platform::moveTwips(BtnChiudi, 240, 5280, 3375, 255);
    BtnChiudi->onClick = [this] { choose(); };
    auto* annulla = new platform::FCommand(this, QStringLiteral("FCommand1"), QStringLiteral("Annulla"));
    platform::moveTwips(annulla, 3840, 5280, 3375, 255);
    annulla->onClick = [this] { cancel(); };
    // Enter chooses the highlighted row, Escape cancels
    setDefaultButton(BtnChiudi);
    setCancelButton(annulla);
    rows_ = new PickerList(ListView1, da_);
    for (const char* name : {"Image2", "Image1"}) {
        auto* image = new platform::Image(this, QString::fromLatin1(name));
        image->hide();
    }
}

void ItemPicker::onLoad()
{
    VaroltoData::Application().FlatListView(ListView1);
    platform::runStepsBestEffort({
        [this] { da_.Connect(); },
        [this] { background_ = platform::LoadPicture(PickerChrome::setting("Sfondo")); },
        [this] { findChild<platform::Image*>(QStringLiteral("Image2"))->setPicture(background_); },
        [this] { findChild<platform::Image*>(QStringLiteral("Image1"))->loadPicture(PickerChrome::setting("ToolBar")); },
        [this] { TileMode = PickerChrome::tileMode(); },
        [this] { stretch_.Start(this); },
        [this] { PickerChrome::enlargeToScreen(this); },
        [this] { stretch_.Resize(this); },
        [this] { ClearFormFields(this); },
        [this] { fillLists(); },
        [this] { fillItems(QString()); },
    });
    if (rows_->count() == 0)
        BtnChiudi->setEnabled(false);
    setFixedSize(size());
}

void ItemPicker::fillLists()
{
    FCombo1->Clear();
    lastListId_.clear();
    listsLeft_ = true;
    readLists(da_);
    if (FCombo1->count() > 0)
        FCombo1->setListIndex(0);
}

bool ItemPicker::moreLists()
{
    // adding entries may scroll the list again: one page at a time
    if (!listsLeft_ || readingLists_)
        return false;
    QScopedValueRollback guard(readingLists_, true);
    if (!listsDa_) {
        listsDa_ = std::make_unique<VaroltoData::DataAccess>();
        listsDa_->Connect();
    }
    readLists(*listsDa_);
    return true;
}

// A page of lists in the table's order, one entry each; a row past the page
// tells whether more remain, so no list is read before the user asks for it.
void ItemPicker::readLists(VaroltoData::DataAccess& da)
{
    constexpr qint32 kListPage = 500;
    listsLeft_ = false;
    const QString after = lastListId_.isEmpty() ? QString() : QStringLiteral(" where ID > ") + lastListId_;
    da.Execute(QStringLiteral("select top %1 ID, codice, descrizione from ").arg(kListPage + 1) + setup_.listsTable + after
                   + QStringLiteral(" order by ID"),
               true);
    VaroltoData::DbRecordset lists;
    da.GetData(lists, platform::Variant(qint32(1)), platform::Variant(kListPage + 1));
    const qint32 n = qMin(lists.RecordsCount(), kListPage);
    for (qint32 r = 0; r < n; ++r) {
        FCombo1->AddItem(QStringLiteral("(Cod. ") + lists.GetFieldValue(r, 1) + QStringLiteral(") ")
                         + lists.GetFieldValue(r, 2));
        lastListId_ = lists.GetFieldValue(r, 0);
    }
    listsLeft_ = lists.RecordsCount() > kListPage;
}

// The list alone, the rows in view: a choice reads its item again by the
// code of the row.
void ItemPicker::fillItems(const QString& condition)
{
    if (!platform::bestEffort([&] { rows_->fill(setup_.listColumns, setup_.itemTable, condition); }))
        rows_->clear();
}

void ItemPicker::applyFilter()
{
    QStringList conditions;
    for (const auto& f : setup_.filter) {
        const QString typed = findChild<platform::FText*>(QString::fromLatin1(f.name))->text();
        // An empty box keeps every row, those another program left without a
        // value (null) in that column too, and costs the database nothing.
        if (!typed.isEmpty())
            conditions << f.column + QStringLiteral(" like '") + da_.ToSql(typed) + QStringLiteral("%'");
    }
    fillItems(conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    onResize();
}

void ItemPicker::onResize()
{
    platform::runStepsBestEffort({
        [this] { setBackdrop(background_, TileMode); },
        [this] { stretch_.PaintAllTransparent(this); },
        [this] { sizeColumns(); },
    });
}

void ItemPicker::sizeColumns()
{
    ListView1->hide();
    for (int c = 1; c <= int(setup_.headers.size()) && c < ListView1->columnCount(); ++c)
        ListView1->headerItem()->setText(c, setup_.headers[c - 1]);
    const double width = ListView1->width();
    for (int c = 0; c < ListView1->columnCount() && c < int(setup_.columnShares.size()); ++c)
        ListView1->setColumnWidth(c, int(width / setup_.columnShares[size_t(c)]));
    // From the field's length, not the rows: they change as the list scrolls.
    platform::keepColumnsWhole(ListView1, ListView1->columnCount() - 1,
                               platform::codeNeeds(ListView1, setup_.codeLengths));
    ListView1->show();
}

void ItemPicker::setListChooserVisible(bool visible) { FCombo1->setVisible(visible); }

QString ItemPicker::selectedCode() const { return rows_->currentText(0); }

void ItemPicker::choose()
{
    if (rows_->current() < 0) {
        cancel();
        return;
    }
    PickerRecord& picked = PickerSlots();
    const QString code = selectedCode();
    // An item gone since the list was read cannot be priced: nothing is chosen.
    if (!platform::bestEffort([&] { writeItem(code); })) {
        cancel();
        return;
    }
    platform::bestEffort([&] { picked.Listino = platform::Variant(FCombo1->ListIndex() >= 0 ? FCombo1->currentText() : QString()); });
    platform::bestEffort([&] {
        // No list to choose: no list code, and the price is the base.
        const QString entry = picked.Listino.text();
        picked.CodiceListino = platform::Variant(entry.isEmpty() ? QString() : listCodeOf(entry));
    });
    platform::bestEffort([this] { CalcListino(); });
    chosen_ = true;
    Unload();
}

void ItemPicker::cancel()
{
    PickerSlots().Codice = platform::Variant(QString());
    Unload();
}

// The chosen item read by its code, the first of that code.
void ItemPicker::writeItem(const QString& code)
{
    VaroltoData::DbRecordset rs;
    da_.Execute(QStringLiteral("select * from ") + setup_.itemTable + QStringLiteral(" where codice='") + da_.ToSql(code)
                    + QStringLiteral("' order by ID;"),
                true);
    da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    if (rs.RecordsCount() == 0)
        platform::raise(platform::ErrObjectNotSet);
    PickerRecord& picked = PickerSlots();
    auto field = [&](const char* name) { return platform::Variant(rs.GetFieldValue(0, QString::fromLatin1(name))); };
    picked.Codice = field("Codice");
    picked.Iva = field("Iva");
    picked.Descrizione = field("Descrizione");
    // A cost that is no number counts as 0, as the item's card shows it: the
    // price never starts from an earlier pick.
    auto cost = [&](const char* column) { return numberOrZero(rs.GetFieldValue(0, QString::fromLatin1(column))); };
    if (setup_.services) {
        picked.Imponibile = platform::Variant(cost("Prezzo"));
        picked.UM = platform::Variant(QStringLiteral("Ore"));
        return;
    }
    picked.Costo = platform::Variant(cost("Costo base") + cost("costo altri elementi"));
    picked.UM = field("UM");
}

void ItemPicker::CalcListino()
{
    PickerRecord& picked = PickerSlots();
    platform::Decimal markup, discount;
    VaroltoData::DbRecordset rs;
    platform::bestEffort([&] {
        // "+codice" keeps the column's comparison but leaves its index out: the
        // item's index finds a row or two, the list's a row per item it holds.
        da_.Execute(QStringLiteral("SELECT ricarico,sconto FROM ") + setup_.linkTable
                        + QStringLiteral(" where codicearticolo='") + da_.ToSql(selectedCode())
                        + QStringLiteral("' and +codice='") + da_.ToSql(picked.CodiceListino.text())
                        + QStringLiteral("' order by ID;"),
                    true);
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
    });
    platform::Decimal base;
    platform::bestEffort([&] {
        const platform::Variant& b = setup_.services ? picked.Imponibile : picked.Costo;
        base = b.isEmpty() ? platform::Decimal() : b.toDecimal();
    });
    if (rs.RecordsCount() > 0) {
        markup = base.percent(numberOrZero(rs.GetFieldValue(0, QStringLiteral("ricarico"))));
        discount = base.percent(numberOrZero(rs.GetFieldValue(0, QStringLiteral("sconto"))));
    }
    picked.Imponibile = platform::Variant((base + markup) - discount);
    picked.Sconto = platform::Variant(discount);
}

SelArticoli::SelArticoli()
    : ItemPicker([] {
          ItemPickerSetup s;
          s.name = QStringLiteral("SelArticoli");
          s.caption = QStringLiteral("Selezione articoli");
          s.listsTable = QStringLiteral("listini");
          s.linkTable = QStringLiteral("ListiniArticoli");
          s.itemTable = QStringLiteral("articoli");
          s.listColumns = QStringLiteral("Codice,Cbarre,[Descrizione estesa],Descrizione");
          // In the order of the filter statement.
          s.filter = {
              {"Codice", "Codice:", 270, 240, 1815, 15, QStringLiteral("codice")},
              {"CABarre", "Codice a barre:", 630, 600, 3015, 15, QStringLiteral("cbarre")},
              {"DescrizioneEstesa", "Descrizione:", 1350, 1320, 5295, 0, QStringLiteral("descrizione")},
              {"Descrizione", "Gruppo:", 990, 960, 3975, 40, QStringLiteral("[descrizione estesa]")},
          };
          s.headers = {QStringLiteral("Codice a barre"), QStringLiteral("Gruppo"), QStringLiteral("Descrizione")};
          s.columnShares = {8.5, 5.6, 5, 2.05};
          s.codeLengths = {15, 15};
          return s;
      }())
{
}

} // namespace VaroltoBase
