/*
 * Runs the "Gestione lavori" window over the Lavori table: a list of jobs paged 500 at a time, and
 * a card with each job's dates, parties, status, amounts and notes. RegistryForm drives the
 * editing cycle. This class supplies the list query, fills the card from a record through kFill,
 * and builds the insert and update statements from kColumns, the card fields and the Stato member.
 * The status is held by three buttons; the chosen caption is kept in Stato and its own button is
 * disabled. Nuovo or Modifica unlocks the card and the pickers, and Salva or Annulla locks them
 * again; Modifica must record OriginalCode before an update can find the row.
 */
#include "base/warehouse/FMagazzinoS.h"

#include "base/WindowParts.h"
#include "platform/forms/ListView.h"
#include "base/EntryClass.h"
#include "base/PartyPickers.h"
#include "base/articles/NumericField.h"
#include "base/parties/Module1.h"
#include "base/warehouse/WarehouseChrome.h"
#include "platform/components/Component.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/forms/EditControls.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/Application.h"

#include <QDate>

namespace VaroltoBase {

namespace {

// Rows per list page; onLoad lists the first page with this length.
constexpr qint32 kPage = 500;

// The text columns of the statements after the two dates, in their order.
struct Column {
    // The card text field whose text supplies the column's value.
    const char* field;
    const char* column;   // as the insert names it
    const char* updateAs; // as the update sets it
};
// Shared by insertStatement and updateStatement, so a row added here goes into both statements;
// the insert writes the values in this same order, after codice and the two dates.
const Column kColumns[] = {
    {"TxtDescrizione", "Descrizione", "descrizione"},
    {"TxtCliente", "cliente", "cliente"},
    {"TxtCollaboratore", "[collaboratore]", "[collaboratore]"},
    {"TxtPreventivo", "preventivo", "preventivo"},
    {"TxtAcconto", "[acconto]", "[acconto]"},
    {"TxtImporto", "[importo intervento]", "[importo intervento]"},
    {"TxtRicarico", "ricarico", "ricarico"},
    {"TxtTotale", "[totale intervento]", "[totale intervento]"},
    {"TxtSpese", "spese", "[spese]"},
    {"TxtNetto", "[netto da pagare]", "[netto da pagare]"},
    {"TxtNote", "[note]", "[note]"},
};

// The card's text fields as a job fills them, in this order: the expenses
// come after the total, so a loaded job shows the total worked out from its
// amounts.
const std::pair<const char*, const char*> kFill[] = {
    {"TxtCodice", "codice"},
    {"Data", "data"},
    {"TxtDescrizione", "descrizione"},
    {"TxtCliente", "cliente"},
    {"TxtCollaboratore", "collaboratore"},
    {"TxtPreventivo", "preventivo"},
    {"TxtImporto", "importo intervento"},
    {"TxtAcconto", "acconto"},
    {"TxtRicarico", "ricarico"},
    {"TxtTotale", "totale intervento"},
    {"TxtSpese", "spese"},
    {"TxtNetto", "netto da pagare"},
    {"TxtNote", "note"},
};

// A status button: its object name, and the caption that is also the stored status text.
struct StatusButton {
    const char* name;
    const char* caption;
};
// This order sets the buttons' left-to-right placement in buildCard. selectStatus and matchStatus
// compare against these captions, so changing a caption changes what is stored and what is
// recognised on load.
const StatusButton kStatus[] = {
    {"FCommand5", "Da iniziare"},
    {"FCommand3", "In lavorazione"},
    {"FCommand4", "Chiusa"},
};

// The settings RegistryForm works from: the table, the title, the code prefix, the heads of the
// record and duplicate-code queries (the code and its closing quote follow them), the list filters
// and the toolbar buttons.
RegistrySetup jobsSetup()
{
    RegistrySetup s = tableSetup(QStringLiteral("Lavori"), QString());
    s.title = QStringLiteral("Gestione lavori");
    s.prefix = QStringLiteral("LA");
    s.recordHead = QStringLiteral("select * from Lavori where Codice='");
    s.duplicateNewHead = QStringLiteral("select codice from lavori where codice = '");
    // New and edited records check for a taken code with the same query.
    s.duplicateEditHead = s.duplicateNewHead;
    s.codeField = QStringLiteral("TxtCodice");
    s.codeRequired = false;
    s.filterFields = {
        {QStringLiteral("Codice"), QStringLiteral("Codice"), {}},
        {QStringLiteral("Descrizione"), QStringLiteral("[Descrizione]"), {}},
        {QStringLiteral("Cliente:"), QStringLiteral("Cliente"), {}},
        {QStringLiteral("Collaboratore:"), QStringLiteral("Collaboratore"), {}},
        {QStringLiteral("Stato lavorazione"), QStringLiteral("Stato"),
         filterChoices(platform::Variant(QStringLiteral(",Da iniziare,In lavorazione,Chiusa")))},
        {QStringLiteral("Note:"), QStringLiteral("Note"), {}},
    };
    s.toolButtons = {
        {"BtnNuovo", "&Nuovo...", 840},         {"BtnModifica", "&Modifica", 1440},
        {"BtnSalva", "&Salva", 2040},           {"BtnAnnulla", "&Annulla", 2640},
        {"BtnElimina", "&Elimina", 3360},       {"BtnCerca", "Filtro non attivo", 4200},
        {"FCommand6", "Stampa scheda...", 4920}, {"BtnChiudi", "&Chiudi", 5760},
    };
    return s;
}

// A date as the statements write it between number signs: month first.
QString dateLiteral(const QDateTime& d)
{
    // The time is appended only when it is not midnight, so a date taken at midnight is written as
    // just month/day/year between the number signs.
    QString text = d.date().toString(QStringLiteral("M/d/yyyy"));
    if (d.time() != QTime(0, 0))
        text += d.time().toString(QStringLiteral(" H:mm:ss"));
    return QLatin1Char('#') + text + QLatin1Char('#');
}

// Registers the window under this name, with a factory that builds a new EntryClass wrapping
// FMagazzinoS each time it is called.
const platform::ClassRegistration magazzinoS(QStringLiteral("VaroltoBase.MagazzinoS"),
                                             [] { return std::make_shared<EntryClass<FMagazzinoS>>(); }, true,
                                             QStringLiteral("Lavori"));

} // namespace

// Lays out the paging row and the status label beneath the list, and hooks the list click, the
// print button and the chrome; the card's own fields come later, from buildCard.
FMagazzinoS::FMagazzinoS() : RegistryForm(QStringLiteral("FMagazzinoS"), jobsSetup())
{
    // The page buttons wide enough for their captions, the row's status beside them.
    platform::moveTwips(Command1, 0, 7080, 2535, 255);
    platform::moveTwips(Command2, 2640, 7080, 2535, 255);
    Label16 = new platform::Label(Cont2, QStringLiteral("Label16"), QStringLiteral("Stato lavorazione: ..."));
    platform::moveTwips(Label16, 5400, 7110, 4050, 255);
    // Column 3 is the status column that GetList hides. A click that yields no row leaves the
    // label as it was.
    ListView1->onItemClick = [this](QTreeWidgetItem* row) {
        if (row)
            Label16->setText(QStringLiteral("Stato lavorazione: ") + row->text(3));
    };
    button(QStringLiteral("FCommand6"))->onClick = [this] { printCard(); };
    chrome_ = new WarehouseChrome(this, WarehouseChrome::jobs());
    // The page's codes and dates whole; the description gives the room.
    chrome_->cellNeeds = [this](QTreeWidget* list) { return list == ListView1 ? pageCells_->widths() : std::vector<int>(); };
}

FMagazzinoS::~FMagazzinoS() = default;

// Every card field is reached by its object name through this method, so a mistyped or not yet
// built field raises ErrObjectNotSet instead of returning null.
platform::TextField* FMagazzinoS::text(const char* name) const
{
    auto* f = findChild<platform::TextField*>(QString::fromLatin1(name));
    if (!f)
        platform::raise(platform::ErrObjectNotSet);
    return f;
}

// Builds the card page: the code, the dates, the parties with their picker buttons, the status
// frame, the amount fields and the notes. Positions are given in twips.
void FMagazzinoS::buildCard(platform::PictureBox* page)
{
    constexpr int caption = 240, left = 1920;
    widenFor(labelledField(page, "TxtCodice", "Label2", "Codice:", left, 240, 1695, 15, caption), platform::widestCode(15));
    labelledField(page, "Data", "Label3", "Data:", left, 600, 1695, 15, caption);
    auto* dateLabel = new platform::Label(page, QStringLiteral("Label4"), QStringLiteral("Data intervento:"));
    platform::moveTwips(dateLabel, caption, 990, left - caption - 60, 255);
    TxtDIntervento = new platform::DTPicker(page, QStringLiteral("TxtDIntervento"));
    platform::moveTwips(TxtDIntervento, left, 960, 1695, 315);
    labelledField(page, "TxtDescrizione", "Label5", "Descrizione:", left, 1380, 7335, 50, caption);
    labelledField(page, "TxtCliente", "Label6", "Cliente:", left, 1740, 6915, 50, caption);
    labelledField(page, "TxtCollaboratore", "Label7", "Collaboratore:", left, 2100, 6915, 50, caption);
    struct Picker {
        const char* button;
        int top;
        const char* progId;
        const char* field;
    };
    for (const Picker& p : {Picker{"FCommand1", 1740, "VaroltoBase.SelezionaClienti", "TxtCliente"},
                            Picker{"FCommand2", 2100, "VaroltoBase.SelezionaCollaboratori", "TxtCollaboratore"}}) {
        auto* b = new platform::FCommand(page, QString::fromLatin1(p.button), QStringLiteral("..."));
        platform::moveTwips(b, 8940, p.top, 315, 285);
        // p is captured by value, so each button keeps its own picker name and target field after
        // the loop ends.
        b->onClick = [this, p] { pickParty(QString::fromLatin1(p.progId), p.field); };
    }

    auto* statusLabel = new platform::Label(page, QStringLiteral("Label8"), QStringLiteral("Stato lavorazione:"));
    platform::moveTwips(statusLabel, caption, 2640, left - caption - 60, 255);
    auto* frame = new platform::FFrame(page, QStringLiteral("FFrame1"), QString());
    platform::moveTwips(frame, left, 2460, 5415, 555);
    int at = 120;
    for (const StatusButton& s : kStatus) {
        auto* b = new platform::FCommand(frame, QString::fromLatin1(s.name), QString::fromUtf8(s.caption));
        platform::moveTwips(b, at, 180, 1695, 285);
        // The caption is read back from the button and passed as the status, so Salva stores
        // exactly the text the button shows.
        const QString chosen = b->text();
        b->onClick = [this, chosen] { selectStatus(chosen); };
        at += 1755;
    }
    // The status frame stays locked until setEditCommandsEnabled enables it by the name FFrame1
    // while a job is edited.
    frame->setEnabled(false);
    // On a freshly built card, disables the button that matches the current Stato.
    selectStatus(Stato);

    struct Money {
        const char* name;
        const char* label;
        const char* caption;
        int captionLeft, left, top;
    };
    // The first four amounts sit in the left column and the last three, with their captions at
    // 4320, in the right column.
    const Money money[] = {
        {"TxtPreventivo", "Label9", "Preventivo:", caption, left, 3240},
        {"TxtAcconto", "Label10", "Acconto:", caption, left, 3600},
        {"TxtImporto", "Label11", "Importo intervento:", caption, left, 3960},
        {"TxtRicarico", "Label12", "Ricarico %:", caption, left, 4320},
        {"TxtTotale", "Label13", "Totale intervento:", 4320, 6000, 3240},
        {"TxtSpese", "Label14", "Spese:", 4320, 6000, 3600},
        {"TxtNetto", "Label15", "Netto da pagare:", 4320, 6000, 3960},
    };
    for (const Money& m : money) {
        auto* f = labelledField(page, m.name, m.label, m.caption, m.left, m.top, 1455, 10, m.captionLeft);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        NumericField::attach(f, NumericKind::Money);
        widenFor(f, widestAmount()); // worked out ones too
    }
    // The markup keeps its text as typed.
    text("TxtRicarico")->onValidate = nullptr;
    // Each within the largest amount, and the total that three of them work out.
    for (const Money& m : money) {
        const QString name = QString::fromLatin1(m.name);
        std::function<void()> total;
        if (name == QLatin1String("TxtImporto") || name == QLatin1String("TxtRicarico") || name == QLatin1String("TxtSpese"))
            total = [this] { workOutTotal(); };
        // chopped(1) drops the caption's trailing colon to name the limit, so "Spese:" becomes
        // "Spese". Only the three inputs of the total get a callback; the other fields get an
        // empty one.
        NumericField::limitToAmount(text(m.name), QString::fromUtf8(m.caption).chopped(1), total);
    }
    // Typing in any of the three inputs also recomputes the total, going through CalcTot's
    // bestEffort wrapper.
    for (const char* name : {"TxtImporto", "TxtRicarico", "TxtSpese"})
        text(name)->onChange = [this] { CalcTot(); };

    auto* noteLabel = new platform::Label(page, QStringLiteral("Label17"), QStringLiteral("Note:"));
    platform::moveTwips(noteLabel, caption, 4800, left - caption - 60, 255);
    // The notes field gets a vertical scroll bar for long text.
    auto* note = new platform::TextBox(page, QStringLiteral("TxtNote"), true);
    note->setVerticalScrollBar(true);
    platform::moveTwips(note, left, 4800, 7335, 2400);
}

void FMagazzinoS::onLoad()
{
    setEditCommandsEnabled(false);
    platform::bestEffort([this] { VaroltoData::Application().FlatListView(ListView1); });
    // A pageOffset_ of 0 marks the first page, which keeps Command1 disabled in GetList.
    pageOffset_ = 0;
    da_.Connect();
    // The first page in the database's own order, its first row selected.
    GetList(1, kPage);

    // After the list is filled, the text is locked, the chrome is loaded, the card tab is shown
    // and the chrome then captures the result, in this order.
    platform::runStepsBestEffort({
        [this] { LockText(); },
        [this] { chrome_->load(); },
        [this] { TabStrip1->selectTab(2); },
        [this] { chrome_->capture(); },
    });
}

void FMagazzinoS::onResize() { chrome_->resize(); }

// The window counts as browsing whenever Salva is disabled; setBrowse enables Salva only while a
// job is being edited.
bool FMagazzinoS::browsing() const { return !button(QStringLiteral("BtnSalva"))->isEnabled(); }

void FMagazzinoS::GetList(qint32 Start, qint32 Length)
{
    // One row past the page tells whether another follows; the rows after
    // it are not read.
    da_.Execute(QStringLiteral("Select top %1 Codice,[Data intervento],Descrizione,stato from lavori").arg(Start + Length)
                    + listClause_,
                true);
    // Reads only rows Start through Start + Length - 1 into the list; the extra row stays in the
    // recordset.
    da_.RetriveData(ListView1, platform::Variant(Start), platform::Variant(Length));
    platform::bestEffort([this] {
        // The status is the row's, not to be seen; a click shows it below.
        // Hidden first, so that the others share the room without it.
        ListView1->setColumnWidth(3, 0);
        // The jobs layout's first set of column widths is applied after the status column has been
        // set to 0.
        chrome_->setColumnWidths(WarehouseChrome::jobs().columns.at(0));
    });
    selectFirstRow();
    const bool any = ListView1->topLevelItemCount() > 0;
    // A new or edited job keeps its commands whatever the list shows.
    if (browsing())
        for (const char* name : {"BtnModifica", "BtnElimina"})
            button(QString::fromLatin1(name))->setEnabled(any);
    Command1->setEnabled(pageOffset_ > 0);
    // For example, Start 1 and Length 500 ask for the top 501 rows. With 501 or more jobs,
    // RecordCount reaches 501 and the next-page button is enabled; with exactly 500 jobs it stays
    // off.
    Command2->setEnabled(da_.RecordCount() >= Start + Length);
}

void FMagazzinoS::GetRecord(const QString& Code)
{
    // Clears the status of the previously clicked row before the record is loaded.
    Label16->setText(QStringLiteral("Stato lavorazione: ..."));
    RegistryForm::GetRecord(Code);
}

void FMagazzinoS::fillCard(VaroltoData::DbRecordset& rs)
{
    // Emptied first, so that every field filled is a change that the
    // window hears.
    ClearFormFields(this);
    for (const auto& [field, column] : kFill)
        text(field)->setText(rs.GetFieldValue(0, QString::fromLatin1(column)));
    // A stored value that is no date leaves the picker as it was.
    QDateTime intervention;
    // parseDate reports failure through its return value, and the picker is set only on success.
    if (platform::parseDate(rs.GetFieldValue(0, QStringLiteral("data intervento")), &intervention))
        TxtDIntervento->setValue(intervention.date());
    // Sets both Stato and the button states from the stored text.
    matchStatus(rs.GetFieldValue(0, QStringLiteral("stato")));
}

// Stores the caption as the status and disables only the button that carries it. Buttons not found
// are skipped, and a caption that no button carries leaves all three enabled.
void FMagazzinoS::selectStatus(const QString& caption)
{
    Stato = caption;
    for (const StatusButton& s : kStatus)
        if (auto* b = button(QString::fromLatin1(s.name)))
            b->setEnabled(b->text() != caption);
}

// Matches a stored status to a button caption, ignoring case, so "chiusa" is shown and saved again
// as "Chiusa".
void FMagazzinoS::matchStatus(const QString& stored)
{
    for (const StatusButton& s : kStatus) {
        const QString caption = QString::fromUtf8(s.caption);
        if (caption.compare(stored, Qt::CaseInsensitive) == 0) {
            selectStatus(caption);
            return;
        }
    }
    // Kept for "Salva"; no button stands for it until one is pressed.
    Stato = stored;
    for (const StatusButton& s : kStatus)
        button(QString::fromLatin1(s.name))->setEnabled(true);
}

// Runs the total through bestEffort, so typing in an amount field does not raise when the total
// cannot be worked out.
void FMagazzinoS::CalcTot()
{
    platform::bestEffort([this] { workOutTotal(); });
}

// The total is Spese plus Importo taken at (Ricarico + 100) through Decimal::percent. If decimalOf
// rejects any of the three texts, the function returns and Totale keeps its old text.
void FMagazzinoS::workOutTotal()
{
    const auto importo = platform::decimalOf(text("TxtImporto")->text());
    const auto ricarico = platform::decimalOf(text("TxtRicarico")->text());
    const auto spese = platform::decimalOf(text("TxtSpese")->text());
    if (!importo || !ricarico || !spese)
        return;
    // The total is written with thousands grouping and two decimals.
    text("TxtTotale")->setText(platform::format(
        platform::Variant(*spese + importo->percent(*ricarico + platform::Decimal(100))), QStringLiteral("#,0.00")));
}

// The pickers and the status frame live on the card, so they are looked up by name; a name not
// found is skipped.
void FMagazzinoS::setEditCommandsEnabled(bool on)
{
    for (const char* name : {"FCommand1", "FCommand2", "FFrame1"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(on);
}

// Switches between browsing and editing: the tabs, Nuovo and Elimina are enabled only while
// browsing, and Salva and Annulla only while editing.
void FMagazzinoS::setBrowse(bool browse)
{
    TabStrip1->setEnabled(browse);
    for (const char* name : {"BtnNuovo", "BtnElimina"})
        button(QString::fromLatin1(name))->setEnabled(browse);
    for (const char* name : {"BtnSalva", "BtnAnnulla"})
        button(QString::fromLatin1(name))->setEnabled(!browse);
    if (!browse)
        button(QStringLiteral("BtnModifica"))->setEnabled(false);
    setEditCommandsEnabled(!browse);
}

QString FMagazzinoS::interventionDate() const
{
    // The intervention date in the short date format, used by the update statement and the
    // printout.
    return TxtDIntervento->Value().toString(platform::shortDateFormat());
}

void FMagazzinoS::onNuovo()
{
    // Showing the card loads the selected job; the new one replaces it.
    if (TabStrip1->SelectedItem() != 2)
        TabStrip1->selectTab(2);
    // Marks the card as new, so Salva treats the job as an insert rather than an update.
    IsNewRecord = true;
    setBrowse(false);
    ClearFormFields(this);
    UnLockText();
    // Today's date is set in Data outside the steps; the next code, the picker date and the
    // starting status are then each attempted in turn.
    text("Data")->setText(QDate::currentDate().toString(platform::shortDateFormat()));
    platform::runStepsBestEffort({
        [this] { text("TxtCodice")->setText(NextCode()); },
        [this] { TxtDIntervento->setValue(QDate::currentDate()); },
        [this] { selectStatus(QStringLiteral("Da iniziare")); },
    });
}

void FMagazzinoS::onModifica()
{
    // OriginalCode is taken from the card as it was loaded, so the update's WHERE clause still
    // finds the row after the code is edited.
    platform::runStepsBestEffort({
        [this] {
            if (TabStrip1->SelectedItem() != 2)
                TabStrip1->selectTab(2);
        },
        [this] {
            IsNewRecord = false;
            setBrowse(false);
        },
        [this] { OriginalCode = text("TxtCodice")->text(); },
        [this] { UnLockText(); },
    });
}

QString FMagazzinoS::insertStatement()
{
    QDateTime date;
    // The result of parseDate is not checked here; onSalva rejects an unparsable Data before
    // calling saveCard.
    platform::parseDate(text("Data")->text(), &date);
    // The intervention date is set at midnight, so dateLiteral writes it without a time.
    QDateTime intervention(TxtDIntervento->Value(), QTime(0, 0));
    QStringList names, values;
    for (const Column& c : kColumns) {
        names << QString::fromLatin1(c.column);
        values << toSql(text(c.field)->text());
    }
    // The values follow the column list: the quoted code, the two dates between number signs, each
    // kColumns value in quotes, then Stato. Every text value passes through toSql.
    return QStringLiteral("INSERT into Lavori (codice, [data],[data intervento],") + names.join(QLatin1Char(','))
           + QStringLiteral(",Stato)VALUES ('") + toSql(text("TxtCodice")->text()) + QStringLiteral("',")
           + dateLiteral(date) + QLatin1Char(',') + dateLiteral(intervention) + QStringLiteral(",'")
           + values.join(QStringLiteral("','")) + QStringLiteral("','") + toSql(Stato) + QStringLiteral("');");
}

QString FMagazzinoS::updateStatement()
{
    // Unlike the insert, both dates are written as quoted text here: Data as typed, and the
    // intervention date in the short date format.
    QString sql = QStringLiteral("UPDATE Lavori SET [codice] ='") + toSql(text("TxtCodice")->text())
                  + QStringLiteral("', [data]='") + toSql(text("Data")->text())
                  + QStringLiteral("', [data intervento]='") + toSql(interventionDate());
    for (const Column& c : kColumns)
        sql += QStringLiteral("', ") + QString::fromLatin1(c.updateAs) + QStringLiteral("='") + toSql(text(c.field)->text());
    // The row is found by OriginalCode, so a changed code overwrites the old code in the same row.
    return sql + QStringLiteral("', [stato]='") + toSql(Stato) + QStringLiteral("' WHERE codice='") + toSql(OriginalCode)
           + QStringLiteral("';");
}

void FMagazzinoS::onSalva()
{
    QDateTime date;
    // The date is checked before anything is written; on failure the card stays in edit mode, with
    // the focus on Data.
    if (!platform::parseDate(text("Data")->text(), &date)) {
        message(QStringLiteral("La data inserita non è valida."), platform::vbOKOnly | platform::vbCritical);
        platform::bestEffort([this] { text("Data")->SetFocus(); });
        return;
    }
    // A taken code, or a job the database refused, stays on the card as typed.
    if (!saveCard())
        return;
    // The card returns to browsing only after a successful save, and Modifica is re-enabled for
    // the stored job.
    setBrowse(true);
    button(QStringLiteral("BtnModifica"))->setEnabled(true);
    LockText();
    // Points the list at the code as saved.
    showSavedInList(text("TxtCodice")->text());
}

void FMagazzinoS::onAnnulla()
{
    // Returns the window to browsing and reloads the card, discarding the edits, before the fields
    // are locked again.
    platform::runStepsBestEffort({
        [this] { setBrowse(true); },
        [this] { reloadCardAfterAnnulla(); },
        [this] { LockText(); },
    });
}

// Opens the party picker named by progId. On a choice, it writes "(Cod.<code>) " followed by the
// company name, or by the first name and surname when the company is empty, into the given field.
void FMagazzinoS::pickParty(const QString& progId, const char* field)
{
    platform::bestEffort([&] {
        const std::shared_ptr<platform::Component> picker = platform::createObject(progId);
        auto read = [&picker](const char* name) { return picker->invoke(QString::fromLatin1(name)).toString(); };
        auto values = [&read] { return QStringList{read("Codice"), read("RagioneSociale"), read("Nome"), read("Cognome")}; };
        bool chosen;
        // A picker built as a PartyPicker answers the dialog call directly. Any other picker is
        // called by name, and its values are read before and after the dialog.
        if (auto party = std::dynamic_pointer_cast<PartyPicker>(picker)) {
            chosen = party->ShowSelectDialog();
        } else {
            // A picker known only by its name: its answer tells, else a
            // choice is what changes its values.
            const QStringList before = values();
            const platform::Variant shown = picker->invoke(QStringLiteral("ShowSelectDialog"));
            // A Boolean reply decides whether a choice was made; any other reply counts as a
            // choice only when one of the four values differs from before.
            chosen = shown.type() == platform::VarType::Boolean ? shown.toBool() : values() != before;
        }
        if (!chosen)
            return;
        const QString company = read("RagioneSociale");
        const QString name = company.isEmpty() ? read("Nome") + QLatin1Char(' ') + read("Cognome") : company;
        text(field)->setText(QStringLiteral("(Cod.") + read("Codice") + QStringLiteral(") ") + name);
    });
}

void FMagazzinoS::printCard()
{
    try {
        const QStringList lines{
            QStringLiteral("Codice: ") + text("TxtCodice")->text(),
            QStringLiteral("Data: ") + text("Data")->text(),
            QStringLiteral("Data di consegna: ") + interventionDate(),
            QStringLiteral("Descrizione: ") + text("TxtDescrizione")->text(),
            QStringLiteral("Cliente: ") + text("TxtCliente")->text(),
            QStringLiteral("Collaboratore: ") + text("TxtCollaboratore")->text(),
            QStringLiteral("Stato lavorazione: ") + Stato,
            QStringLiteral("Preventivo:") + text("TxtPreventivo")->text(),
            QStringLiteral("Importo intervento: ") + text("TxtImporto")->text(),
            QStringLiteral("Ricarico %: ") + text("TxtRicarico")->text(),
            QStringLiteral("Spese: ") + text("TxtSpese")->text(),
            QStringLiteral("Acconto: ") + text("TxtAcconto")->text(),
            QStringLiteral("Totale intervento: ") + text("TxtTotale")->text(),
            QStringLiteral("Netto da pagare: ") + text("TxtNetto")->text(),
        };
        platform::TextPrintout out;
        out.setFont(QStringLiteral("Arial"), 10);
        for (const QString& line : lines)
            out.line(line);
        out.end();
    } catch (const platform::RuntimeError& e) {
        // A RuntimeError raised while building or printing the lines is shown in a message box
        // instead of being passed up.
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
    }
}

} // namespace VaroltoBase
