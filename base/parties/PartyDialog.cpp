#include "base/parties/PartyDialog.h"

#include "base/WindowParts.h"
#include "platform/forms/ListView.h"
#include "base/parties/Module1.h"
#include "base/parties/PickerChrome.h"
#include "base/parties/PickerList.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Picture.h"
#include "platform/forms/Steering.h"
#include "platform/runtime/Steps.h"
#include "services/Application.h"

#include <QLineEdit>

namespace VaroltoBase {

namespace {

// The member written from each column of the chosen customer or supplier.
struct SlotColumn {
    platform::Variant PickerRecord::*slot;
    const char* column;
};
const SlotColumn kPartyColumns[] = {
    {&PickerRecord::Codice, "Codice"},
    {&PickerRecord::RagioneSociale, "ragione sociale"},
    {&PickerRecord::Cognome, "cognome"},
    {&PickerRecord::Nome, "nome"},
    {&PickerRecord::CodiceFiscale, "codice fiscale"},
    {&PickerRecord::PartitaIva, "partita iva"},
    {&PickerRecord::Indirizzo, "indirizzo"},
    {&PickerRecord::CAP, "cap"},
    {&PickerRecord::Localita, "località"},
    {&PickerRecord::Provincia, "numero civico"}, // the column holds the province
    {&PickerRecord::Nazione, "nazione"},
    {&PickerRecord::Telefono, "telefono"},
    {&PickerRecord::Fax, "fax"},
    {&PickerRecord::Cellulare, "cellulare"},
    {&PickerRecord::EMail, "e-mail"},
    {&PickerRecord::Web, "pagina web"},
};

// Detail box and the column it shows.
const std::pair<const char*, const char*> kDetails[] = {
    {"TxtCodice", "Codice"},
    {"TxtRagioneSociale", "Ragione Sociale"},
    {"TxtNome", "Nome"},
    {"TxtCognome", "Cognome"},
};

// Characters of a code of every party table.
constexpr int kCodeLength = 15;

} // namespace

PartyDialog::PartyDialog(PartyDialogSetup setup) : platform::Form(nullptr, setup.name), setup_(std::move(setup))
{
    // A title bar without system menu or close box: the dialog closes only
    // through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(setup_.caption);
    setDesignSize(setup_.designWidth, setup_.designHeight);
    platform::setFontSize(this, 8.25);
    if (setup_.background) {
        QPalette p = palette();
        p.setColor(QPalette::Window, platform::systemColour(*setup_.background));
        setPalette(p);
        setAutoFillBackground(true);
    }

    ListView1 = new platform::ListView(this, QStringLiteral("ListView1"));
    listRows_ = new PickerList(ListView1, da_);
    if (setup_.filter)
        buildFilter();
    else
        buildDetails();
    // Enter chooses, Escape cancels, as the buttons do
    setDefaultButton(choose_);
    setCancelButton(findChild<platform::FCommand*>(setup_.cancelButton));

    if (!setup_.filter) {
        ListView1->onItemClick = [this](QTreeWidgetItem*) { showSelectedRow(); };
        connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { showSelectedRow(); });
        ListView1->onDblClick = [this] { choose(); };
    }
}

platform::FText* PartyDialog::box(QWidget* parent, const QString& name, const QString& labelName, const QString& label,
                                  int left, int top, int width, int maxLength, int labelLeft)
{
    auto* l = new platform::Label(parent, labelName, label);
    platform::moveTwips(l, labelLeft, top + 30, left - labelLeft - 60, 255);
    auto* f = new platform::FText(parent, name);
    platform::moveTwips(f, left, top, width, 285);
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    return f;
}

void PartyDialog::buildFilter()
{
    // Box, its caption, left, top, width and length limit, in the two layouts.
    struct FilterBox {
        const char* name;
        const char* label;
        const char* caption;
        int left, top, width, maxLength, labelLeft;
    };
    static const FilterBox grid[] = {
        {"Codice", "Label1", "Codice:", 1320, 300, 2055, 15, 120},
        {"TxtRSociale", "Label2", "Ragione sociale:", 4920, 300, 2055, 15, 3600},
        {"TxtCognome", "Label3", "Cognome:", 1320, 720, 2055, 40, 120},
        {"TxtNome", "Label4", "Nome:", 4920, 720, 2055, 0, 3600},
    };
    static const FilterBox rows[] = {
        {"Codice", "Label1", "Codice:", 1680, 240, 1815, 15, 120},
        {"TxtRSociale", "Label2", "Ragione sociale:", 1680, 600, 3015, 15, 120},
        {"TxtCognome", "Label3", "Cognome:", 1680, 960, 3975, 40, 120},
        {"TxtNome", "Label4", "Nome", 1680, 1320, 5295, 0, 120},
    };
    const bool inRows = setup_.filterInRows;
    auto* frame = new platform::FFrame(this, QLatin1String(inRows ? "FFrame1" : "Frame1"), QStringLiteral("Filtro"));
    inRows ? platform::moveTwips(frame, 120, 0, 7095, 2055) : platform::moveTwips(frame, 120, 60, 7095, 1575);
    for (const FilterBox& b : inRows ? rows : grid) {
        auto* f = box(frame, QString::fromLatin1(b.name), QString::fromLatin1(b.label), QString::fromLatin1(b.caption),
                      b.left, b.top, b.width, b.maxLength, b.labelLeft);
        // the list follows what the user types, so Enter chooses among the rows it leaves
        if (auto* editor = qobject_cast<QLineEdit*>(f->editor()))
            connect(editor, &QLineEdit::textEdited, this, [this] { applyFilter(); });
        platform::steerFrom(f->editor(), ListView1);
    }
    auto* apply = new platform::FCommand(frame, QStringLiteral("FCommand2"), QStringLiteral("Applica filtro"));
    inRows ? platform::moveTwips(apply, 120, 1680, 6855, 255) : platform::moveTwips(apply, 120, 1140, 6855, 315);
    apply->onClick = [this] { applyFilter(); };

    inRows ? platform::moveTwips(ListView1, 120, 2040, 7095, 2655) : platform::moveTwips(ListView1, 120, 1740, 7095, 2655);
    choose_ = new platform::FCommand(this, setup_.chooseButton, QStringLiteral("Seleziona"));
    auto* cancel = new platform::FCommand(this, setup_.cancelButton, QStringLiteral("Annulla"));
    if (inRows) {
        platform::moveTwips(choose_, 120, 4800, 3375, 255);
        platform::moveTwips(cancel, 3840, 4800, 3375, 255);
    } else {
        platform::moveTwips(choose_, 4080, 4560, 1455, 375);
        platform::moveTwips(cancel, 5760, 4560, 1455, 375);
    }
    choose_->onClick = [this] { choose(); };
    cancel->onClick = [this] { Unload(); };
}

void PartyDialog::buildDetails()
{
    platform::moveTwips(ListView1, 120, 120, 7935, 2895);
    auto* frame = new platform::FFrame(this, QStringLiteral("Frame1"), QStringLiteral("Dettagli"));
    platform::moveTwips(frame, 120, 3120, 7935, 1575);
    int top = 300;
    widenFor(box(frame, QStringLiteral("TxtCodice"), QStringLiteral("Label1"), QStringLiteral("Codice:"), 1680, top, 1695,
                 15, 120),
             platform::widestCode(15));
    if (setup_.companyName)
        box(frame, QStringLiteral("TxtRagioneSociale"), QStringLiteral("Label2"), QStringLiteral("Ragione sociale:"),
            1680, top += 360, 6015, 45, 120);
    top += 360;
    box(frame, QStringLiteral("TxtNome"), QStringLiteral("Label3"), QStringLiteral("Nome:"), 1680, top, 2535, 45, 120);
    box(frame, QStringLiteral("TxtCognome"), QStringLiteral("Label4"), QStringLiteral("Cognome:"), 5400, top, 2295, 45,
        4440);

    choose_ = new platform::FCommand(this, setup_.chooseButton, QStringLiteral("Seleziona"));
    platform::moveTwips(choose_, 4920, 4860, 1455, 375);
    auto* cancel = new platform::FCommand(this, setup_.cancelButton, QStringLiteral("Annulla"));
    platform::moveTwips(cancel, 6600, 4860, 1455, 375);
    choose_->onClick = [this] { choose(); };
    cancel->onClick = [this] { Unload(); };
}

void PartyDialog::onLoad()
{
    platform::runStepsBestEffort({
        [this] { VaroltoData::Application().FlatListView(ListView1); },
        [this] { ClearFormFields(this); },
        [this] { da_.Connect(); },
        [this] { rowsDa_.Connect(); },
    });
    fill(QString(), setup_.order);
    platform::runStepsBestEffort({
        [this] { showSelectedRow(); },
        [this] { background_ = platform::LoadPicture(PickerChrome::setting("Sfondo")); },
        [this] {
            // The holder of the background, where the dialog has one.
            if (auto* holder = findChild<platform::Image*>(QStringLiteral("Image2")))
                holder->setPicture(background_);
        },
        [this] { TileMode = PickerChrome::tileMode(); },
        [this] { stretch_.Start(this); },
        [this] { PickerChrome::enlargeToScreen(this); },
        [this] { stretch_.Resize(this); },
    });
    // a count that cannot be read counts as none
    if (setup_.emptyDisablesChoice && listRows_->count() == 0)
        choose_->setEnabled(false);
    setFixedSize(size());
}

// The list reads the rows it shows as the user scrolls; a record is read
// only for the row shown or chosen.
void PartyDialog::fill(const QString& condition, const QStringList& order)
{
    const QString from = setup_.table + condition;
    listStatement_ = QStringLiteral("select ") + setup_.columns + QStringLiteral(" from ") + from;
    if (!order.isEmpty())
        listStatement_ += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    // a refused statement leaves the list empty
    if (!platform::bestEffort([&] { listRows_->fill(setup_.columns, setup_.table, condition, order); }))
        listRows_->clear();
}

bool PartyDialog::readSelected()
{
    rs_.ClearRecords();
    const QString id = listRows_->currentId();
    if (id.isEmpty())
        return false;
    platform::bestEffort([&] {
        rowsDa_.Execute(QStringLiteral("select * from ") + setup_.table + QStringLiteral(" where ID = ") + rowsDa_.ToSql(id),
                        true);
        rowsDa_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    });
    return rs_.RecordsCount() > 0;
}

void PartyDialog::applyFilter()
{
    const QString condition = QStringLiteral(" where codice like'") + da_.ToSql(text(QStringLiteral("Codice")))
                              + QStringLiteral("%' and [ragione sociale] like'")
                              + da_.ToSql(text(QStringLiteral("TxtRSociale")))
                              + QStringLiteral("%' and cognome like '") + da_.ToSql(text(QStringLiteral("TxtCognome")))
                              + QStringLiteral("%' and [nome] like '") + da_.ToSql(text(QStringLiteral("TxtNome")))
                              + QStringLiteral("%'");
    fill(condition, filterOrder());
    onResize();
}

// The matches in the order of the index that finds them, so that a page of
// them is read along the index with no sort of them all: the first box whose
// text the database reads as a range of its column's index (a text that
// begins with a letter). With none, the table's own order.
QStringList PartyDialog::filterOrder() const
{
    static const std::pair<const char*, const char*> kBoxes[] = {
        {"Codice", "codice"}, {"TxtRSociale", "[ragione sociale]"}, {"TxtCognome", "cognome"}, {"TxtNome", "[nome]"}};
    for (const auto& [name, column] : kBoxes) {
        const QString typed = text(QString::fromLatin1(name));
        if (!typed.isEmpty() && typed.front().isLetter() && typed.front().unicode() < 128)
            return QStringList{QString::fromLatin1(column)};
    }
    return setup_.order;
}

void PartyDialog::showSelectedRow()
{
    if (setup_.filter)
        return;
    if (!readSelected())
        return;
    for (const auto& detail : kDetails)
        if (auto* f = findChild<platform::FText*>(QString::fromLatin1(detail.first)))
            platform::bestEffort([&] { f->setText(rs_.GetFieldValue(0, QString::fromLatin1(detail.second))); });
}

void PartyDialog::choose()
{
    // No row chosen (an empty list, or a row without its record): nothing
    // is written, as with "Annulla".
    if (readSelected()) {
        PickerRecord& picked = PickerSlots();
        auto read = [&](platform::Variant& slot, const char* column) {
            platform::bestEffort([&] { slot = platform::Variant(rs_.GetFieldValue(0, QString::fromUtf8(column))); });
        };
        if (setup_.writesAddress) {
            for (int i = 0; i < setup_.writtenMembers && i < int(std::size(kPartyColumns)); ++i)
                read(picked.*(kPartyColumns[i].slot), kPartyColumns[i].column);
        } else {
            // Code and names as the boxes show them, typed over or not.
            picked.Codice = platform::Variant(text(QStringLiteral("TxtCodice")));
            picked.Nome = platform::Variant(text(QStringLiteral("TxtNome")));
            picked.Cognome = platform::Variant(text(QStringLiteral("TxtCognome")));
            picked.RagioneSociale = platform::Variant(QString());
            read(picked.CodiceFiscale, "codice fiscale");
            read(picked.PartitaIva, "partita iva");
        }
        chosen_ = true;
    }
    Unload();
}

void PartyDialog::sizeColumns()
{
    ListView1->hide();
    const double width = ListView1->width();
    for (int c = 0; c < ListView1->columnCount() && c < int(setup_.columnShares.size()); ++c)
        ListView1->setColumnWidth(c, int(width / setup_.columnShares[size_t(c)]));
    // A code of the field's length whole (the list reads its rows as it
    // scrolls), beside the scroll bar; the room comes from the name, which
    // takes back its share from what the other columns have beyond their
    // captions.
    std::vector<int> needs = platform::codeNeeds(ListView1, {kCodeLength});
    if (ListView1->columnCount() > 1)
        needs.push_back(ListView1->columnWidth(1));
    platform::keepColumnsWhole(ListView1, 1, needs);
    ListView1->show();
}

void PartyDialog::onResize()
{
    platform::runStepsBestEffort({
        [this] { sizeColumns(); },
        [this] { setBackdrop(background_, TileMode); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

QString PartyDialog::text(const QString& name) const
{
    if (auto* f = findChild<platform::FText*>(name))
        return f->text();
    return QString();
}

namespace {
// The customer dialog's design over a table: the filter above the list.
PartyDialogSetup filteredSetup(const char* name, const char* caption, const char* table)
{
    PartyDialogSetup s;
    s.name = QString::fromLatin1(name);
    s.caption = QString::fromLatin1(caption);
    s.designWidth = 7335;
    s.designHeight = 5160;
    // No order: the table's own, as the filter lists it too.
    s.table = QString::fromLatin1(table);
    s.columns = QStringLiteral("Codice,[Ragione sociale], Cognome,Nome");
    // the company name, the longest text, gets the widest column
    s.columnShares = {8.5, 2.6, 4.4, 4.4};
    s.chooseButton = QStringLiteral("BtnChiudi");
    s.cancelButton = QStringLiteral("FCommand1");
    s.filter = true;
    return s;
}
} // namespace

SelClienti::SelClienti() : PartyDialog(filteredSetup("SelClienti", "Selezione clienti", "Clienti")) {}

SelCollaboratori::SelCollaboratori()
    : PartyDialog([] {
          PartyDialogSetup s = filteredSetup("SelCollaboratori", "Selezione collaboratori", "Collaboratori");
          s.filterInRows = true;
          s.writtenMembers = 4;
          s.background = platform::SystemColour::ButtonShadow;
          return s;
      }())
{
    auto* holder = new platform::Image(this, QStringLiteral("Image2"));
    holder->hide();
}

SFornitori::SFornitori()
    : PartyDialog([] {
          PartyDialogSetup s;
          s.name = QStringLiteral("SFornitori");
          s.caption = QStringLiteral("Seleziona fornitori");
          s.table = QStringLiteral("Fornitori");
          s.columns = QStringLiteral("Codice,[Ragione sociale],Nome,Cognome");
          s.order = QStringList{QStringLiteral("codice")};
          s.columnShares = {7, 3, 4, 4};
          return s;
      }())
{
}

SSoci::SSoci()
    : PartyDialog([] {
          PartyDialogSetup s;
          s.name = QStringLiteral("SSoci");
          s.caption = QStringLiteral("Seleziona soci");
          s.table = QStringLiteral("Soci");
          s.columns = QStringLiteral("Codice,Nome,Cognome");
          s.order = QStringList{QStringLiteral("codice")};
          s.columnShares = {7, 3, 4};
          s.companyName = false;
          s.writesAddress = false;
          s.emptyDisablesChoice = false;
          s.background = platform::SystemColour::ApplicationWorkspace;
          return s;
      }())
{
}

} // namespace VaroltoBase
