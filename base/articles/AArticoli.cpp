/*
 * Runs the article registry window, a PricedItemForm over the articoli table with a card page, a
 * list page and a picture page. articleSetup and articlePrices give the setup, and buildCard lays
 * out the card's fields, stock and cost frames, VAT and price lists. onLoad connects, upgrades the
 * schema, reads the first page of the list and fills the drop-downs. The commands Nuovo, Modifica,
 * Salva and Annulla move the window between browsing and editing by toggling IsEditing, the tool
 * buttons, the card's lock and the drop-downs. A save writes through insertStatement or
 * updateStatement, built from the card fields.
 */
#include "base/articles/AArticoli.h"

#include "base/EntryClass.h"
#include "base/PartyPickers.h"
#include "base/WindowParts.h"
#include "base/articles/ArticleFields.h"
#include "base/articles/ArticleLists.h"
#include "base/articles/StockGauge.h"
#include "base/parties/Module1.h"
#include "platform/barcode/Barcode.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabOrder.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/Application.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace VaroltoBase {

namespace {

RegistrySetup articleSetup()
{
    // Starts from the table's default setup with the list columns Codice and Descrizione, then
    // overrides what this registry needs.
    RegistrySetup s = tableSetup(QStringLiteral("articoli"), QStringLiteral("Codice,Descrizione"));
    s.title = QStringLiteral("Anagrafica articoli");
    s.prefix = QStringLiteral("AR");
    // Each filter pairs a caption with the column searched. The group filters on [Descrizione
    // estesa], the column the Descrizione combo is stored in.
    s.filterFields = {
        {QStringLiteral("Codice"), QStringLiteral("Codice"), {}},
        {QStringLiteral("Codice a barre:"), QStringLiteral("CBarre"), {}},
        {QStringLiteral("Unità di misura:"), QStringLiteral("UM"), {}},
        {QStringLiteral("Gruppo:"), QStringLiteral("[Descrizione estesa]"), {}},
        {QStringLiteral("Note:"), QStringLiteral("Note"), {}},
    };
    // Tops are in twips down the tool bar. BtnAnnulla and BtnChiudi get no validation from
    // addToolButtons, so they work on a card with bad entries.
    s.toolButtons = {
        {"BtnNuovo", "Nuovo...", 840},   {"BtnModifica", "Modifica", 1440},
        {"BtnSalva", "Salva", 2040},     {"BtnAnnulla", "Annulla", 2640},
        {"BtnElimina", "Elimina", 3360}, {"Command4", "Stampa etichette", 4200},
        {"BtnCerca", "Filtro non attivo", 4920}, {"BtnChiudi", "Chiudi", 5760},
    };
    s.labelCaller = QStringLiteral("Articoli");
    s.firstField = QStringLiteral("Modello");
    return s;
}

// Card field, the column it is read from (in the order the card is filled).
struct Column {
    const char* field;
    const char* readAs;
};
// Two names cross over: field Descrizione (the group combo) reads [descrizione estesa], and
// DescrizioneEstesa reads descrizione. insertStatement and updateStatement write them back crossed
// the same way.
const Column kCard[] = {
    {"Codice", "Codice"},
    {"Modello", "modello"},
    {"Descrizione", "descrizione estesa"},
    {"CABarre", "cbarre"},
    {"Fornitore", "fornitore"},
    {"DescrizioneEstesa", "descrizione"},
    {"ScortaMassima", "scorta massima"},
    {"ScortaMinima", "scorta minima"},
    {"Giacenza", "giacenza"},
    {"Riordino", "riordino"},
    {"CostoBase", "costo base"},
    {"CostoAltriElementi", "costo altri elementi"},
    {"DescrizioneAltriElementi", "descrizione altri elementi"},
    {"Note", "note"},
    {"Immagine", "Immagine"},
    {"UM", "um"},
};

PriceFrameSetup articlePrices()
{
    PriceFrameSetup p;
    p.table = QStringLiteral("Articoli");
    p.pricesHead = articleListsHead();
    p.baseField = QStringLiteral("CostoAcquisto");
    p.listCaption = QStringLiteral("Listini");
    p.listColumn = QStringLiteral("Listino");
    p.noPrices = QStringLiteral("Articolo non ancora associato...");
    // Averages are shown in euros with thousands separators and two decimals.
    p.averagePattern = QStringLiteral("€ #,0.00");
    return p;
}

platform::ClassRegistration articoli(QStringLiteral("VaroltoBase.Articoli"),
                                     [] { return std::make_shared<EntryClass<AArticoli>>(); }, true,
                                     QStringLiteral("Articoli"));

} // namespace

AArticoli::AArticoli() : PricedItemForm(QStringLiteral("AArticoli"), articleSetup(), articlePrices())
{
    // The picture page gets a third tab. Cont3 starts hidden, and onTabClick shows it for any tab
    // other than 1 and 2.
    TabStrip1->addTab(QStringLiteral("Immagine"));
    Cont3 = new platform::PictureBox(this, QStringLiteral("Cont3"));
    platform::moveTwips(Cont3, 2205, 360, 9570, 7425);
    Cont3->setScaleMode(platform::ScaleMode::Pixels);
    Cont3->hide();
}

void AArticoli::buildCard(platform::PictureBox* page)
{
    // The code box is widened for the widest 15-character code, matching its limit of 15.
    widenFor(labelledField(page, "Codice", "Label2", "Codice:", 1800, 120, 1695, 15, 120), platform::widestCode(15));
    labelledField(page, "CABarre", "Label3", "Codice a barre:", 1800, 480, 1695, 15, 120);
    labelledField(page, "UM", "Label4", "Unità di misura:", 1800, 840, 1095, 10, 120);
    auto* groupLabel = new platform::Label(page, QStringLiteral("Label5"), QStringLiteral("Gruppo:"));
    platform::moveTwips(groupLabel, 120, 1230, 1620, 255);
    auto* group = new platform::FCombo(page, QStringLiteral("Descrizione"));
    platform::moveTwips(group, 1800, 1200, 2895, 315);
    // Fornitore has no length limit (0); the button beside it fills it through chooseSupplier.
    labelledField(page, "Fornitore", "Label6", "Fornitore:", 1800, 1560, 2535, 0, 120);
    auto* supplier = new platform::FCommand(page, QStringLiteral("FCommand1"), QStringLiteral("..."));
    platform::moveTwips(supplier, 4380, 1560, 315, 285);
    supplier->onClick = [this] { chooseSupplier(); };
    labelledField(page, "Modello", "Label7", "Modello:", 1800, 1920, 2895, 40, 120);
    labelledField(page, "DescrizioneEstesa", "Label8", "Descrizione:", 1800, 2280, 2895, 255, 120);

    auto* stock = new platform::FFrame(page, QStringLiteral("Frame1"), QStringLiteral("Scorte"));
    platform::moveTwips(stock, 120, 2640, 4695, 2835);
    auto* max = labelledField(stock, "ScortaMassima", "Label11", "Scorta massima:", 1560, 240, 855, 15, 120);
    auto* min = labelledField(stock, "ScortaMinima", "Label12", "Scorta minima:", 1560, 600, 855, 15, 120);
    auto* onHand = labelledField(stock, "Giacenza", "Label13", "Giacenza:", 3600, 240, 975, 15, 2520);
    auto* reorder = labelledField(stock, "Riordino", "Label14", "Riordino:", 3600, 600, 975, 15, 2520);
    // the largest stock levels whole; the captions beside them move over
    for (auto [box, caption] : {std::pair{max, "Label13"}, {min, "Label14"}}) {
        const int right = widenFor(box, widestQuantity()) + 4;
        if (auto* l = stock->findChild<QWidget*>(QString::fromLatin1(caption)); l && l->x() < right)
            l->setGeometry(right, l->y(), l->x() + l->width() - right, l->height());
    }

    auto* noteLabel = new platform::Label(page, QStringLiteral("Label9"), QStringLiteral("Note:"));
    platform::moveTwips(noteLabel, 120, 5580, 1620, 255);
    auto* note = new platform::TextBox(page, QStringLiteral("Note"), true);
    platform::moveTwips(note, 120, 5820, 4695, 1455);
    note->setVerticalScrollBar(true);

    auto* costs = new platform::FFrame(page, QStringLiteral("Frame2"), QStringLiteral("Costi"));
    platform::moveTwips(costs, 4920, 120, 4530, 2415);
    auto* base = labelledField(costs, "CostoBase", "Label20", "Costo base €:", 2880, 240, 1455, 20, 120);
    auto* others = labelledField(costs, "CostoAltriElementi", "Label21", "Costo altri elementi €:", 2880, 600, 1455,
                                 20, 120);
    auto* othersLabel = new platform::Label(costs, QStringLiteral("Label22"),
                                            QStringLiteral("Descrizione altri elementi:"));
    platform::moveTwips(othersLabel, 120, 990, 2700, 255);
    auto* othersText = new platform::TextBox(costs, QStringLiteral("DescrizioneAltriElementi"), true);
    platform::moveTwips(othersText, 120, 1230, 4290, 615);
    othersText->setVerticalScrollBar(true);
    auto* purchase = labelledField(costs, "CostoAcquisto", "Label23", "Costo acquisto (iva esclusa) €:", 2880, 1920,
                                   1455, 20, 120);
    // The purchase cost is coloured like a button face and locked, as it is computed and not
    // typed.
    QPalette face = purchase->palette();
    face.setColor(QPalette::Base, platform::systemColour(platform::SystemColour::ButtonFace));
    purchase->setPalette(face);
    purchase->setLocked(true);
    for (auto* f : {max, min, onHand, reorder, base, others, purchase})
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // every amount whole, the computed purchase cost too: the boxes reach
    // the frame's inner edge, the captions give the room
    for (auto [box, caption] : {std::pair{base, "Label20"}, {others, "Label21"}, {purchase, "Label23"}}) {
        // Each amount box is first stretched to 7 pixels short of the frame's right side.
        // widenLeftFor then grows it leftward for the widest amount, cutting back its caption.
        box->resize(costs->width() - 7 - box->x(), box->height());
        widenLeftFor(box, widestAmount(), costs->findChild<QWidget*>(QString::fromLatin1(caption)));
    }

    buildVatFrame(page, "Frame3", 4920, 2640, 4530);
    buildPriceFrame(page, 4920, 3480, 4530, 3135);
    // The notes close the card, as on the other cards, after the right-hand
    // column of costs, rate and prices.
    platform::followInTab(note, page->findChild<QWidget*>(QStringLiteral("ListView2")));

    // The gauge holds the cost and stock widgets it works with; onResize redraws it.
    gauge_ = attachArticleFields({base, others, purchase, stock, max, min, onHand, reorder});

    // The picture page.
    labelledField(Cont3, "Immagine", "Label40", "Percorso immagine:", 1800, 240, 5895, 255, 120);
    auto* browse = new platform::FCommand(Cont3, QStringLiteral("Command5"), QStringLiteral("Sfoglia..."));
    platform::moveTwips(browse, 7800, 240, 1335, 285);
    browse->onClick = [this] { browsePicture(); };
    auto* previewLabel = new platform::Label(Cont3, QStringLiteral("Label41"), QStringLiteral("Anteprima:"));
    platform::moveTwips(previewLabel, 120, 720, 1620, 255);
    auto* preview = new platform::Image(Cont3, QStringLiteral("Anteprima"));
    platform::moveTwips(preview, 120, 1020, 9255, 6255);
    preview->setStretch(true);
}

void AArticoli::setEditCommandsEnabled(bool on)
{
    // Only the picture page's Sfoglia... command follows the editing state here.
    button(QStringLiteral("Command5"))->setEnabled(on);
}

void AArticoli::setDropDownsEnabled(bool on)
{
    control<platform::FCombo>(QStringLiteral("Descrizione"))->setEnabled(on);
    control<platform::FCombo>(QStringLiteral("CmbIva"))->setEnabled(on);
}

// The group and VAT lists keep their enabling through a lock or an unlock:
// the commands that change the card's state set it themselves.
void AArticoli::setCardLockedKeepingDropDowns(bool locked)
{
    // Records whether each combo was enabled, judged by WA_ForceDisabled, before setCardLocked
    // touches it, and then puts that state back.
    std::vector<std::pair<QWidget*, bool>> kept;
    for (const char* name : {"Descrizione", "CmbIva"})
        if (auto* c = control<platform::FCombo>(QString::fromLatin1(name)))
            kept.emplace_back(c, !c->testAttribute(Qt::WA_ForceDisabled));
    setCardLocked(locked);
    for (const auto& [c, enabled] : kept)
        c->setEnabled(enabled);
}

void AArticoli::LockText()
{
    setCardLockedKeepingDropDowns(true);
    // FCommand1 is the supplier's "..." button; looking it up is best effort, so a missing button
    // does not stop the lock.
    platform::bestEffort([this] { button(QStringLiteral("FCommand1"))->setEnabled(false); });
}

void AArticoli::UnLockText()
{
    setCardLockedKeepingDropDowns(false);
    platform::bestEffort([this] { button(QStringLiteral("FCommand1"))->setEnabled(true); });
    // The purchase cost follows the two costs and is never typed.
    platform::bestEffort([this] { control<platform::FText>(QStringLiteral("CostoAcquisto"))->setLocked(true); });
}

void AArticoli::onLoad()
{
    setEditCommandsEnabled(false);

    // The connection is opened before upgradeSchema and GetList, which both need it; paging starts
    // from offset 0.
    VaroltoData::Application().FlatListView(control<platform::ListView>(QStringLiteral("ListView2")));
    resetAverages();
    pageOffset_ = 0;
    da_.Connect();
    upgradeSchema();
    // Reads rows 1 to kPage. Command2 is disabled when no record follows that first page.
    GetList(1, kPage);
    if (!da_.HasRecord(kPage + 1))
        Command2->setEnabled(false);
    button(QStringLiteral("BtnModifica"))->setEnabled(false);

    // Each step runs even if an earlier one fails. The drop-downs are cleared before they are
    // filled, and the card tab (2) is selected last.
    platform::runStepsBestEffort({
        [this] { LockText(); },
        [this] { loadPictures(); },
        [this] { readTileMode(); },
        [this] { paintPictures(); },
        [this] { stretch_.Start(this); },
        [this] { ResizeCount = 0; },
        [this] { setDropDownsEnabled(false); },
        [this] { clearDropDowns(); },
        [this] { fillDropDowns(); },
        [this] { TabStrip1->selectTab(2); },
    });
}

void AArticoli::clearDropDowns()
{
    control<platform::FCombo>(QStringLiteral("Descrizione"))->Clear();
    clearVatRates();
}

void AArticoli::fillDropDowns()
{
    platform::bestEffort([this] {
        auto* group = control<platform::FCombo>(QStringLiteral("Descrizione"));
        da_.Execute(QStringLiteral("select * from [categorie soci] where ClienteFornitore='Articoli';"), true);
        // GetData reads rows 1 through RecordCount into rs_, so every group of category 'Articoli'
        // is added to the combo.
        da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
        for (qint32 r = 0; r < rs_.RecordsCount(); ++r)
            group->AddItem(rs_.GetFieldValue(r, QStringLiteral("Descrizione")));
    });
    // VAT rates are filled on their own, so a failed group query still lets them load.
    platform::bestEffort([this] { fillVatRates(); });
}

int AArticoli::listColumnWidth(int column, int listWidth) const
{
    // Column 0 is fixed at 100 and column 1 takes the rest less 130: a list 500 wide gives 370.
    return column == 0 ? 100 : listWidth - 100 - 30;
}

void AArticoli::onResize()
{
    // The second notification after the load is the host's own fitting.
    if (ResizeCount < 3)
        ++ResizeCount;
    // The count starts at 0 in onLoad. The first resize runs the steps, the second only sets the
    // count to 3 and returns, and every later one runs them, as the count stays at 3.
    if (ResizeCount == 2) {
        ResizeCount = 3;
        return;
    }
    platform::runStepsBestEffort({
        [this] { stretch_.Resize(this); },
        [this] { sizeListColumns(); },
        [this] { sizePriceColumns(); },
        [this] { paintPictures(); },
        [this] { stretch_.PaintAllTransparent(this); },
        [this] { gauge_->redraw(); },
    });
}

void AArticoli::clearPreview()
{
    control<platform::Image>(QStringLiteral("Anteprima"))->setPicture(QPixmap());
}

void AArticoli::loadPreview(const QString& path)
{
    control<platform::Image>(QStringLiteral("Anteprima"))->loadPicture(path);
}

void AArticoli::onTabClick()
{
    // Every page is hidden first, so exactly one is shown by the branches below.
    for (auto* page : pages())
        page->hide();
    const int tab = TabStrip1->SelectedItem();
    if (tab == 1) {
        // Salva being enabled counts as editing too, so the card is shown again and tab 2
        // reselected.
        if (button(QStringLiteral("BtnSalva"))->isEnabled() || IsEditing) {
            // The list waits until the card is saved or dropped.
            Cont1->show();
            TabStrip1->selectTab(2);
            return;
        }
        // Going back to the list rereads its first page and resets the paging, with Command2
        // following whether more rows exist.
        platform::runStepsBestEffort({
            [this] { Cont2->show(); },
            [this] { pageOffset_ = 0; },
            [this] { GetList(1, kPage); },
            [this] { Command2->setEnabled(da_.HasRecord(kPage + 1)); },
        });
        return;
    }
    (tab == 2 ? Cont1 : Cont3)->show();
    // While editing, the card keeps what was typed. Otherwise it is refreshed from the list's
    // selection, or cleared together with its preview when nothing is selected.
    if (IsEditing)
        return;
    platform::bestEffort([this] {
        if (!ListView1->SelectedItem()) {
            ClearFormFields(this);
            clearPreview();
        } else {
            GetRecord(selectedCode());
        }
    });
}

void AArticoli::fillCard(VaroltoData::DbRecordset& rs)
{
    // The maximum before the minimum, so that a minimum is held against its
    // own article's maximum.
    setFieldText(QStringLiteral("ScortaMinima"), QStringLiteral("0"));
    setFieldText(QStringLiteral("ScortaMassima"), QStringLiteral("0"));
    // kCard lists ScortaMassima before ScortaMinima for the same reason.
    for (const auto& c : kCard)
        setFieldText(QString::fromLatin1(c.field), rs.GetFieldValue(0, QString::fromUtf8(c.readAs)));

    // The stored VAT rate is selected after the text fields are filled.
    selectStoredRate(rs);
    platform::bestEffort([&] {
        const QString path = fieldText(QStringLiteral("Immagine"));
        if (path.isEmpty()) {
            clearPreview();
            return;
        }
        // A RuntimeError while loading the picture is reported with its description; the card's
        // fields stay filled.
        try {
            loadPreview(path);
        } catch (const platform::RuntimeError& e) {
            message(e.description(), platform::vbOKOnly | platform::vbCritical);
        }
    });
}

void AArticoli::onNuovo()
{
    IsEditing = true;
    IsNewRecord = true;
    for (const char* name : {"BtnModifica", "BtnElimina", "BtnCerca", "BtnNuovo"})
        button(QString::fromLatin1(name))->setEnabled(false);
    for (const char* name : {"BtnAnnulla", "BtnSalva"})
        button(QString::fromLatin1(name))->setEnabled(true);
    setDropDownsEnabled(true);
    // The card tab is reselected only when another tab is in front.
    if (TabStrip1->SelectedItem() != 2)
        TabStrip1->selectTab(2);
    ClearFormFields(this);
    UnLockText();
    // Zero in the amount form, so the three cost boxes start as a formatted 0.00 amount while the
    // stock boxes get a plain 0.
    const QString zero = platform::format(platform::Variant(0.0), QStringLiteral("#,0.00"));
    // NextCode proposes the new article's code. The focus then goes to Modello, since Codice is
    // already filled in.
    platform::runStepsBestEffort({
        [&] {
            for (const char* name : {"CostoBase", "CostoAltriElementi", "CostoAcquisto"})
                setFieldText(QString::fromLatin1(name), zero);
            for (const char* name : {"ScortaMassima", "ScortaMinima", "Giacenza", "Riordino"})
                setFieldText(QString::fromLatin1(name), QStringLiteral("0"));
        },
        [this] { clearPreview(); },
        [this] { setFieldText(QStringLiteral("Codice"), NextCode()); },
        [this] { control<QWidget>(QStringLiteral("Modello"))->setFocus(); },
        [this] { setEditCommandsEnabled(true); },
        [this] { resetPriceFrame(); },
        [this] { selectFirstRate(); },
        [this] { setFieldText(QStringLiteral("Descrizione"), QString()); },
    });
}

void AArticoli::onModifica()
{
    // Modifica keeps the article on the card. OriginalCode keeps its code so updateStatement can
    // find the row even if Codice is changed.
    platform::runStepsBestEffort({
        [this] {
            IsEditing = true;
            IsNewRecord = false;
        },
        [this] {
            for (const char* name : {"BtnModifica", "BtnElimina", "BtnCerca", "BtnNuovo"})
                button(QString::fromLatin1(name))->setEnabled(false);
            for (const char* name : {"BtnAnnulla", "BtnSalva"})
                button(QString::fromLatin1(name))->setEnabled(true);
            setDropDownsEnabled(true);
        },
        // The card keeps the article it shows.
        [this] { TabStrip1->selectTab(2); },
        [this] { OriginalCode = fieldText(QStringLiteral("Codice")); },
        [this] { UnLockText(); },
        [this] { setEditCommandsEnabled(true); },
    });
}

void AArticoli::onSalva()
{
    const QString barcode = fieldText(QStringLiteral("CABarre"));
    // A failed save returns at once, leaving the window in editing with its buttons unchanged.
    if (!saveCard())
        return;
    for (const char* name : {"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca"})
        button(QString::fromLatin1(name))->setEnabled(true);
    for (const char* name : {"BtnSalva", "BtnAnnulla"})
        button(QString::fromLatin1(name))->setEnabled(false);
    LockText();
    IsEditing = false;
    setEditCommandsEnabled(false);
    setDropDownsEnabled(false);
    // After a save the price lists are refreshed and the list shows the saved code. The barcode
    // warning comes last, once the article is stored.
    AggiornaListini();
    showSavedInList(fieldText(QStringLiteral("Codice")));
    warnOfUnprintableBarcode(barcode);
}

// A barcode that labels could not carry is saved all the same, with a word:
// thirteen digits are meant as an EAN-13, anything else goes as the labels'
// default symbology.
void AArticoli::warnOfUnprintableBarcode(const QString& barcode)
{
    if (barcode.isEmpty())
        return;
    // Exactly thirteen digits selects EAN-13: a 13-digit code does, while a 12-digit code or one
    // with a letter goes to the default symbology.
    static const QRegularExpression ean(QStringLiteral("^[0-9]{13}$"));
    const int symbology =
        ean.match(barcode).hasMatch() ? platform::Barcode::Ean13 : platform::Barcode::DefaultSymbology;
    QString why;
    // A non-null encoding means the code prints. A null one means the symbology refused it, and
    // why then holds the reason shown.
    if (!platform::encodeBarcode(symbology, barcode, &why).isNull())
        return;
    message(QStringLiteral("Il codice a barre \"%1\" non è un %2 valido: %3.\n"
                           "L'articolo è stato salvato; correggere il codice prima di stamparne le etichette.")
                .arg(barcode, platform::Barcode::SymbologyName(symbology), why),
            platform::vbOKOnly | platform::vbExclamation);
}

void AArticoli::onAnnulla()
{
    // The card is reloaded before it is locked again, so the lock applies to the restored values.
    platform::runStepsBestEffort({
        [this] {
            for (const char* name : {"BtnSalva", "BtnAnnulla"})
                button(QString::fromLatin1(name))->setEnabled(false);
            for (const char* name : {"BtnElimina", "BtnCerca", "BtnNuovo"})
                button(QString::fromLatin1(name))->setEnabled(true);
            IsEditing = false;
            setEditCommandsEnabled(false);
            setDropDownsEnabled(false);
        },
        [this] { reloadCardAfterAnnulla(); },
        [this] { LockText(); },
    });
}

// Every value goes through toSql and is quoted, numbers too. The field order must match the column
// list, with the VAT rate last.
QString AArticoli::insertStatement()
{
    QStringList values;
    for (const char* name : {"Codice", "CABarre", "Fornitore", "Modello", "DescrizioneEstesa", "Descrizione",
                             "ScortaMinima", "ScortaMassima", "Giacenza", "Riordino", "CostoBase",
                             "CostoAltriElementi", "DescrizioneAltriElementi", "Note", "Immagine", "UM"})
        values << toSql(fieldText(QString::fromLatin1(name)));
    values << toSql(chosenRate());
    return QStringLiteral("INSERT into articoli (Codice,CBarre,fornitore, [Modello],Descrizione,[Descrizione estesa],"
                          "[Scorta minima]")
           + QStringLiteral(",[Scorta massima],giacenza,riordino,[Costo base],[costo altri elementi],"
                            "[descrizione altri elementi],[note],immagine,UM,Iva) ")
           + QStringLiteral("VALUES ('") + values.join(QStringLiteral("','")) + QStringLiteral("');");
}

QString AArticoli::updateStatement()
{
    // Each piece closes the previous quoted value and opens the next, and the closing quote after
    // OriginalCode is added at the end. Codice A1 moved from A0 ends with WHERE Codice='A0';
    const std::pair<const char*, QString> pieces[] = {
        {"SET [Codice] ='", fieldText(QStringLiteral("Codice"))},
        {"', [cbarre]='", fieldText(QStringLiteral("CABarre"))},
        {"', [fornitore]='", fieldText(QStringLiteral("Fornitore"))},
        {"', [modello]='", fieldText(QStringLiteral("Modello"))},
        {"', descrizione='", fieldText(QStringLiteral("DescrizioneEstesa"))},
        {"', [Descrizione estesa]='", fieldText(QStringLiteral("Descrizione"))},
        {"', [scorta minima]='", fieldText(QStringLiteral("ScortaMinima"))},
        {"', [scorta massima]='", fieldText(QStringLiteral("ScortaMassima"))},
        {"', giacenza='", fieldText(QStringLiteral("Giacenza"))},
        {"', riordino='", fieldText(QStringLiteral("Riordino"))},
        {"', [costo base]='", fieldText(QStringLiteral("CostoBase"))},
        {"', [costo altri elementi]='", fieldText(QStringLiteral("CostoAltriElementi"))},
        {"', [descrizione altri elementi]='", fieldText(QStringLiteral("DescrizioneAltriElementi"))},
        {"', [iva]='", chosenRate()},
        {"', [Immagine]='", fieldText(QStringLiteral("Immagine"))},
        {"', [UM]='", fieldText(QStringLiteral("UM"))},
        {"', [note]='", fieldText(QStringLiteral("Note"))},
        {"' WHERE Codice='", OriginalCode},
    };
    QString sql = QStringLiteral("UPDATE Articoli ");
    for (const auto& [piece, value] : pieces)
        sql += QString::fromLatin1(piece) + toSql(value);
    return sql + QStringLiteral("';");
}

void AArticoli::chooseSupplier()
{
    // A local picker: its dialog is built anew for this choice and the object goes when the method
    // returns.
    SelezionaFornitori picker;
    // A cancelled picker leaves the supplier as it was.
    if (!picker.ShowSelectDialog())
        return;
    // The supplier reads "(Cod. 12) " followed by the company name, or by first and last name when
    // the company name is empty.
    const QString head = QStringLiteral("(Cod. ") + picker.Codice() + QStringLiteral(") ");
    setFieldText(QStringLiteral("Fornitore"), !picker.RagioneSociale().isEmpty()
                                                  ? head + picker.RagioneSociale()
                                                  : head + picker.Nome() + QLatin1Char(' ') + picker.Cognome());
}

void AArticoli::browsePicture()
{
    platform::bestEffort([this] {
        const QString path = platform::GetOpenFileName(QString(), QStringLiteral("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"));
        // An empty path means the file dialog was cancelled; the field keeps its old path.
        if (path.isEmpty())
            return;
        setFieldText(QStringLiteral("Immagine"), path);
        // A picture that cannot be previewed still keeps its path in the field.
        platform::bestEffort([&] { loadPreview(path); });
    });
}

void AArticoli::printLabels()
{
    // The labels carry the barcode of the article selected in the list, in
    // every state of the window; with no selection the card stays as it is.
    // A card that could not be read would give them another article's.
    const auto failed = platform::runCommand({
        [this] {
            if (ListView1->SelectedItem())
                GetRecord(selectedCode());
        },
        [this] { RegistryForm::printLabels(); },
    });
    // failed holds the error of the failing step and is reported under the window's message.
    if (failed)
        tellNotDone(QStringLiteral("Impossibile stampare le etichette"), *failed);
}

} // namespace VaroltoBase
