/*
 * Builds a registry window that shows one table in two ways: a list of its rows in pages of 500,
 * and a card that shows one row. A RegistrySetup gives the statements, and each statement head has
 * an escaped code and "';" appended. Subclasses build and fill the card and write the insert and
 * update statements. setBrowseCommands switches between browse and new/edit; in new/edit the tab
 * strip is locked and only Salva and Annulla work. Salva checks for a duplicate code and writes
 * inside one transaction. Widgets are found by name through an index, fields_, which onBuild
 * rebuilds once the card exists.
 */
#include "base/parties/RegistryForm.h"

#include "base/articles/NumericField.h"
#include "base/company-print/LabelFrm.h"
#include "base/parties/Module1.h"
#include "base/parties/RegistryReport.h"
#include "platform/controls/TextField.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/settings/Settings.h"
#include "services/Application.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>

namespace VaroltoBase {

namespace {
// The caption of every message and not-done report this window shows.
const QString kTitle = QStringLiteral("Brenvik 2");
} // namespace

// buildWindow wires each entry to its handler by name. A button that is missing from a registry's
// list is skipped there, just as "Command4" is when a tool bar has no such entry.
std::vector<ToolButton> standardToolButtons()
{
    return {
        {"BtnNuovo", "Nuovo...", 840},
        {"BtnModifica", "Modifica", 1440},
        {"BtnSalva", "Salva", 2040},
        {"BtnAnnulla", "Annulla", 2640},
        {"BtnElimina", "Elimina", 3360},
        {"Command3", "Stampa elenco", 4200},
        {"BtnCerca", "Filtro non attivo", 4920},
        {"BtnChiudi", "Chiudi", 5760},
    };
}

// For table "clienti" and columns "codice, nome", listQuery becomes "select codice, nome from
// clienti" and recordHead becomes "select * from clienti where Codice='". Callers append
// toSql(code) and "';" to each head. The title, prefix and report fields keep their defaults.
RegistrySetup tableSetup(const QString& table, const QString& columns)
{
    RegistrySetup s;
    s.listQuery = QStringLiteral("select %1 from %2").arg(columns, table);
    s.recordHead = QStringLiteral("select * from %1 where Codice='").arg(table);
    s.codeTable = table;
    s.duplicateNewHead = QStringLiteral("select codice from %1 where codice = '").arg(table);
    s.duplicateEditHead = QStringLiteral("select id,codice from %1 where codice = '").arg(table);
    s.deleteHead = QStringLiteral("DELETE from %1 where Codice='").arg(table);
    return s;
}

// The window is built here, but the card is not: buildCard is pure virtual and runs later, in
// onBuild.
RegistryForm::RegistryForm(const QString& name, RegistrySetup setup)
    : platform::Form(nullptr, name), setup_(std::move(setup))
{
    buildWindow();
}

RegistryForm::~RegistryForm() = default;

// Returns what MsgBox returns; onElimina compares it with vbNo.
int RegistryForm::message(const QString& text, int buttons)
{
    return platform::MsgBox(text, buttons, kTitle);
}

void RegistryForm::tellNotDone(const QString& head, const platform::RuntimeError& why)
{
    platform::tellNotDone(head, why, kTitle);
}

void RegistryForm::buildWindow()
{
    // Sizes and positions here are in twips, through setDesignSize and moveTwips.
    setDesignSize(11850, 7860);
    platform::setFontSize(this, 8.25);

    Picture1 = new platform::PictureBox(this, QStringLiteral("Picture1"));
    platform::moveTwips(Picture1, 0, 0, 2175, 7875);
    Label1 = addTitleBand(Picture1, 2175, setup_.title);
    // Across the whole band, so that a long title wraps onto a second line.
    platform::moveTwips(Label1, 0, 0, 2175, 615);
    Label1->setWordWrap(true);
    platform::setFontSize(Label1, setup_.titleSize);
    // Picture2 is not created here; it is looked up by name once addTitleBand has run.
    Picture2 = findChild<platform::PictureBox*>(QStringLiteral("Picture2"));
    addToolButtons(Picture1, setup_.toolButtons);
    // A toggle, because onFilter reads its Value to decide between the filter dialog and the plain
    // order.
    if (auto* b = button(QStringLiteral("BtnCerca")))
        b->setToggle(true);
    // The window opens in browse state. onQueryUnload treats an enabled Salva as a card with
    // unsaved changes.
    for (const char* off : {"BtnSalva", "BtnAnnulla"})
        if (auto* b = button(QString::fromLatin1(off)))
            b->setEnabled(false);

    TabStrip1 = new platform::TabStrip(this, QStringLiteral("TabStrip1"));
    platform::moveTwips(TabStrip1, 2160, 15, 9675, 7830);
    TabStrip1->addTab(QStringLiteral("Elenco"));
    TabStrip1->addTab(QStringLiteral("Scheda"));

    // Both pages share one rectangle. Cont1 is hidden, so the list shows first, and onTabClick
    // later shows only one page at a time.
    Cont2 = new platform::PictureBox(this, QStringLiteral("Cont2"));
    platform::moveTwips(Cont2, 2205, 360, 9570, 7425);
    Cont2->setScaleMode(platform::ScaleMode::Pixels);
    Cont1 = new platform::PictureBox(this, QStringLiteral("Cont1"));
    platform::moveTwips(Cont1, 2205, 360, 9570, 7425);
    Cont1->setScaleMode(platform::ScaleMode::Pixels);
    Cont1->hide();

    ListView1 = new platform::ListView(Cont2, QStringLiteral("ListView1"));
    // pageCells_ watches ListView1; keepListWhole uses the cell widths it gathers for the page
    // listed.
    pageCells_ = new platform::WidestCells(ListView1);
    platform::moveTwips(ListView1, -30, -30, 9570, 7095);
    Command1 = new platform::FCommand(Cont2, QStringLiteral("Command1"), QStringLiteral("< Precedenti 500 record"));
    platform::moveTwips(Command1, 0, 7080, 1935, 255);
    // The first page has nothing before it. GetList recomputes this on every listing.
    Command1->setEnabled(false);
    Command2 = new platform::FCommand(Cont2, QStringLiteral("Command2"), QStringLiteral("Successivi 500 record >"));
    platform::moveTwips(Command2, 2040, 7080, 1935, 255);

    Image1 = new platform::Image(this, QStringLiteral("Image1"));
    Image1->hide();
    Image2 = new platform::Image(this, QStringLiteral("Image2"));
    Image2->hide();

    // Resizes of the pages reach eventFilter, which relays them to layoutListPage and layoutCard.
    Cont1->installEventFilter(this);
    Cont2->installEventFilter(this);

    TabStrip1->onClick = [this] { onTabClick(); };
    ListView1->onDblClick = [this] { onListDoubleClick(); };
    Command1->onClick = [this] { previousPage(); };
    Command2->onClick = [this] { nextPage(); };
    // Each handler is called through a member pointer, so a subclass's override of a virtual
    // handler is the one that runs.
    const std::pair<const char*, void (RegistryForm::*)()> handlers[] = {
        {"BtnNuovo", &RegistryForm::onNuovo},     {"BtnModifica", &RegistryForm::onModifica},
        {"BtnSalva", &RegistryForm::onSalva},     {"BtnAnnulla", &RegistryForm::onAnnulla},
        {"BtnElimina", &RegistryForm::onElimina}, {"Command3", &RegistryForm::onPrintList},
        {"BtnCerca", &RegistryForm::onFilter},    {"Command4", &RegistryForm::printLabels},
    };
    for (const auto& [name, handler] : handlers)
        if (auto* b = button(QString::fromLatin1(name)))
            b->onClick = [this, handler] { (this->*handler)(); };
    // The commands that end in a state of their own leave the focus where
    // that state is worked in, not on the command that follows the one
    // pressed in the tool bar (a Space would press it).
    settleFocusAfter({button(QStringLiteral("BtnNuovo")), button(QStringLiteral("BtnModifica")),
                      button(QStringLiteral("BtnSalva")), button(QStringLiteral("BtnAnnulla"))},
                     [this] {
                         // Whether Salva is enabled tells whether the command left the window in
                         // new/edit state, which decides where the focus settles.
                         auto* save = button(QStringLiteral("BtnSalva"));
                         settleRecordFocus(save && save->isEnabled(), Cont1, ListView1, button(QStringLiteral("BtnNuovo")));
                     });
    // Chiudi unloads the window rather than calling a command handler, so it is wired apart from
    // the table.
    if (auto* b = button(QStringLiteral("BtnChiudi")))
        b->onClick = [this] { Unload(); };
}

platform::FCommand* RegistryForm::button(const QString& name) const
{
    // Goes through the name index first and falls back to findChild, as control() does for every
    // type.
    return control<platform::FCommand>(name);
}

platform::FText* RegistryForm::labelledField(QWidget* parent, const char* name, const char* labelName, const char* label,
                                         int left, int top, int width, int maxLength, int labelLeft)
{
    return addLabelledField(parent, name, labelName, label, left, top, width, maxLength, labelLeft);
}

namespace {
// Every named widget below `parent`, each name with the widget that a search
// by name finds first: the children, then each child's own in turn.
void indexNamed(const QObject* parent, QHash<QString, QPointer<QWidget>>& out)
{
    // Direct children are recorded before any descendants are searched, and the first widget found
    // for a name wins. A name used twice therefore maps to the widget a recursive findChild would
    // return.
    const QObjectList& children = parent->children();
    for (QObject* c : children)
        if (auto* w = qobject_cast<QWidget*>(c); w && !w->objectName().isEmpty() && !out.contains(w->objectName()))
            out.insert(w->objectName(), w);
    for (QObject* c : children)
        indexNamed(c, out);
}
} // namespace

QWidget* RegistryForm::field(const QString& name) const
{
    // The index is built on first use. onBuild rebuilds it so that it also covers the card.
    if (fields_.isEmpty())
        indexNamed(this, fields_);
    const QPointer<QWidget> known = fields_.value(name);
    // A cached widget is used only while it still exists, still has that name and still lies
    // inside this window.
    if (known && known->objectName() == name && isAncestorOf(known))
        return known;
    // A miss is stored as well, even as null. A null entry fails the test above, so the next call
    // searches again.
    auto* w = findChild<QWidget*>(name);
    fields_.insert(name, w);
    return w;
}

QString RegistryForm::fieldText(const QString& name) const
{
    QWidget* w = field(name);
    // TextField has its own text(); any other widget is read through its "text" property. No
    // widget, or no such property, gives an empty string.
    if (auto* text = qobject_cast<platform::TextField*>(w))
        return text->text();
    return w ? w->property("text").toString() : QString();
}

void RegistryForm::setFieldText(const QString& name, const QString& text)
{
    QWidget* w = field(name);
    if (auto* field = qobject_cast<platform::TextField*>(w))
        field->setText(text);
    else if (w)
        w->setProperty("text", text);
}

void RegistryForm::setEditCommandsEnabled(bool on)
{
    // Only some cards have these buttons, and a missing one is skipped.
    for (const char* name : {"BtnSeleziona1", "BtnImg"})
        if (auto* b = button(QString::fromLatin1(name)))
            b->setEnabled(on);
}

void RegistryForm::onBuild()
{
    // The card is the registry's own, built once its constructor has run.
    buildCard(Cont1);
    // the index of names covers the card as well, built with it
    fields_.clear();
    indexNamed(this, fields_);
}

void RegistryForm::onLoad()
{
    // The card opens read-only, so controls meant only for editing start disabled.
    setEditCommandsEnabled(false);

    if (!setup_.reportQuery.isEmpty())
        pointReportEnvironment();
    // GetList enables the paging buttons from pageOffset_, so the offset must be reset before the
    // first listing.
    pageOffset_ = 0;
    da_.Connect();
    GetList(1, kPage);

    // Each step runs even if an earlier one fails; a missing picture, for instance, still lets the
    // drop-downs be filled. clearDropDowns runs before fillDropDowns.
    platform::runStepsBestEffort({
        [this] { LockText(); },
        [this] { loadPictures(); },
        [this] { readTileMode(); },
        [this] { clearDropDowns(); },
        [this] { TabStrip1->selectTab(2); },
        [this] { stretch_.Start(this); },
        [this] { fillDropDowns(); },
        [this] {
            // An empty topic leaves the help page unchanged.
            if (setup_.helpTopic.isEmpty())
                return;
            platform::Variant page(VaroltoData::Application::helpPage(setup_.helpTopic));
            VaroltoData::Application().SetHelp(page);
        },
        [this] { paintPictures(); },
    });
}

void RegistryForm::readTileMode()
{
    // If tileModeSetting fails, TileMode stays false instead of keeping an earlier value.
    TileMode = false;
    TileMode = tileModeSetting();
}

void RegistryForm::loadPictures()
{
    loadChromePictures(Image1, Image2);
}

void RegistryForm::paintPictures()
{
    paintChrome(Picture1, pages(), Image1, Image2, TileMode);
}

void RegistryForm::onQueryUnload(bool& Cancel)
{
    auto* salva = button(QStringLiteral("BtnSalva"));
    // An enabled Salva means a new or edited card has not been written, so closing is cancelled.
    if (salva && salva->isEnabled()) {
        message(QStringLiteral("I dati non sono stati salvati."), platform::vbOKOnly | platform::vbCritical);
        Cancel = true;
    }
}

void RegistryForm::onUnload()
{
    // A failed disconnect does not stop the window from unloading.
    platform::bestEffort([this] { da_.Disconnect(); });
}

void RegistryForm::onResize()
{
    // Image1 and Image2 are measured before stretch_.Resize and restored after it, so the stretch
    // leaves the picture holders at their own size.
    QSize image1, image2;
    platform::runStepsBestEffort({
        [&] {
            image1 = Image1->size();
            image2 = Image2->size();
        },
        [this] { stretch_.Resize(this); },
        [this] { sizeListColumns(); },
        [&] {
            Image1->resize(image1);
            Image2->resize(image2);
        },
        [this] { paintPictures(); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

QList<platform::PictureBox*> RegistryForm::pages() const
{
    // Matches Cont1 and Cont2, the direct children named "Cont" and one digit; other children,
    // such as ListView1, are not pages.
    static const QRegularExpression name(QStringLiteral("^Cont\\d$"));
    return findChildren<platform::PictureBox*>(name, Qt::FindDirectChildrenOnly);
}

bool RegistryForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is always passed on to the base filter, so a resize is never consumed here.
    if (event->type() == QEvent::Resize && watched == Cont2)
        platform::bestEffort([this] { layoutListPage(); });
    if (event->type() == QEvent::Resize && watched == Cont1)
        platform::bestEffort([this] { layoutCard(); });
    return platform::Form::eventFilter(watched, event);
}

void RegistryForm::layoutListPage()
{
    const QRect inner = Cont2->contentsRect();
    platform::bestEffort([&] {
        // For an inner size of 600×450, a list that fills the page becomes 604×430. A list at
        // x=10, y=10 otherwise becomes 584×420, keeping the same margin on both sides.
        if (setup_.listFillsPage)
            ListView1->resize(inner.width() + 4, inner.height() - 20);
        else
            ListView1->resize(inner.width() + 4 - 2 * ListView1->x(), inner.height() - 20 - ListView1->y());
    });
    for (auto* b : {Command1, Command2})
        platform::bestEffort([&] { b->move(b->x(), inner.height() - b->height()); });
}

void RegistryForm::fitNoteToPage()
{
    auto* note = findChild<QWidget*>(QStringLiteral("Note"));
    const QRect inner = Cont1->contentsRect();
    platform::bestEffort([&] {
        // With the note at x=8, y=100 in a 600×450 page, it becomes 584×342: 8 pixels of margin on
        // the right and at the bottom, matching its left margin.
        note->resize(inner.width() - 2 * note->x(), inner.height() - note->y() - note->x());
    });
}

void RegistryForm::sizeListColumns()
{
    // The list is hidden while the widths change. It is shown again only if it was visible before.
    const bool visible = ListView1->isVisibleTo(Cont2);
    ListView1->hide();
    for (int c = 0; c < ListView1->columnCount(); ++c)
        ListView1->setColumnWidth(c, listColumnWidth(c, ListView1->width()));
    keepListWhole();
    if (visible)
        ListView1->show();
}

void RegistryForm::keepListWhole()
{
    platform::bestEffort([this] { platform::keepColumnsWhole(ListView1, 1, pageCells_->widths()); });
}

int RegistryForm::listColumnWidth(int column, int listWidth) const
{
    // Column 0 is 100 pixels wide. Every other column gets (width−100)/3.1, rounded half to even;
    // a 720-pixel list gives 620/3.1 = 200 per column.
    return column == 0 ? 100 : int(platform::roundHalfEven((listWidth - 100) / 3.1));
}

void RegistryForm::GetList(qint32 Start, qint32 Length)
{
    // Sorting is off while rows are loaded and turned on again after the columns are sized.
    // listClause_ stays empty until onFilter sets it.
    ListView1->setSorted(false);
    da_.Execute(setup_.listQuery + listClause_, true);
    da_.RetriveData(ListView1, platform::Variant(Start), platform::Variant(Length));
    sizeListColumns();
    ListView1->setSorted(true);
    selectFirstRow();
    // At offset 0 the button is disabled; from 500 on it is enabled.
    Command1->setEnabled(pageOffset_ >= kPage);
    // a row past this page, and a first row: no count of the whole list
    Command2->setEnabled(da_.HasRecord(pageOffset_ + kPage + 1));
    // With an empty list, nothing can be edited or deleted, and the card is emptied.
    if (!da_.HasRecord(1)) {
        for (const char* name : {"BtnModifica", "BtnElimina"})
            if (auto* b = button(QString::fromLatin1(name)))
                b->setEnabled(false);
        ClearFormFields(this);
    }
}

void RegistryForm::selectFirstRow()
{
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setSelectedItem(ListView1->topLevelItem(0));
}

QString RegistryForm::selectedCode() const
{
    // With no row selected this raises. Callers run it best-effort and treat the failure as "no
    // row". The code is taken from column 0.
    QTreeWidgetItem* item = ListView1->SelectedItem();
    if (!item)
        platform::raise(platform::ErrObjectNotSet);
    return item->text(0);
}

void RegistryForm::GetRecord(const QString& IDCodice)
{
    // The code is escaped by toSql before it closes the quoted literal.
    da_.Execute(setup_.recordHead + toSql(IDCodice) + QStringLiteral("';"), true);
    VaroltoData::DbRecordset rs;
    da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(kPage)));
    // fillCard reads only record 0, even when the statement returns more rows.
    if (rs.RecordsCount() > 0) {
        fillCard(rs);
        if (setup_.recordEnablesCommands)
            for (const char* name : {"BtnModifica", "BtnElimina"})
                if (auto* b = button(QString::fromLatin1(name)))
                    b->setEnabled(true);
    } else {
        // An unknown code empties the card but leaves the commands as they are.
        ClearFormFields(this);
    }
}

void RegistryForm::LockText() { setCardLocked(true); }

void RegistryForm::UnLockText() { setCardLocked(false); }

void RegistryForm::setCardLocked(bool locked)
{
    // Text fields are locked, so they stay readable and selectable; check, option and drop-down
    // boxes are disabled. Controls of any other type name, such as the command buttons, are
    // untouched.
    for (QWidget* c : Controls()) {
        const QString type = platform::typeName(c);
        if (type == QLatin1String("FText") || type == QLatin1String("TextBox")) {
            if (auto* field = qobject_cast<platform::TextField*>(c))
                field->setLocked(locked);
            else
                c->setProperty("Locked", locked);
        }
        else if (type == QLatin1String("ComboBox") || type == QLatin1String("FCheck")
                 || type == QLatin1String("FOption") || type == QLatin1String("FCombo"))
            c->setEnabled(!locked);
    }
}

void RegistryForm::onTabClick()
{
    platform::runStepsBestEffort({
        [this] {
            // Every page is hidden first, so exactly one page shows after the branch below.
            for (auto* page : pages())
                page->hide();
        },
    });
    // Going back to the list always restarts at the first page. Any paging done before is dropped.
    if (TabStrip1->SelectedItem() == 1) {
        platform::runStepsBestEffort({
            [this] { Cont2->show(); },
            [this] { pageOffset_ = 0; },
            [this] { GetList(1, kPage); },
        });
    } else {
        platform::bestEffort([this] { Cont1->show(); });
        platform::bestEffort([this] {
            // The card shows the highlighted row, or is emptied when no row is highlighted.
            if (!ListView1->SelectedItem())
                ClearFormFields(this);
            else
                GetRecord(selectedCode());
        });
    }
}

void RegistryForm::onListDoubleClick()
{
    // On an empty list a double click does nothing, so it never opens an empty card.
    if (ListView1->topLevelItemCount() == 0)
        return;
    TabStrip1->selectTab(2);
}

void RegistryForm::setBrowseCommands(bool browse)
{
    // Browse enables the tab strip, Nuovo, Modifica, Elimina and Cerca, and disables Salva,
    // Annulla and the edit-only controls; new/edit does the reverse.
    TabStrip1->setEnabled(browse);
    for (const char* name : {"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca"})
        if (auto* b = button(QString::fromLatin1(name)))
            b->setEnabled(browse);
    for (const char* name : {"BtnSalva", "BtnAnnulla"})
        if (auto* b = button(QString::fromLatin1(name)))
            b->setEnabled(!browse);
    setEditCommandsEnabled(!browse);
}

void RegistryForm::onNuovo()
{
    // Set before the tab switch and the field changes, so that everything after them sees a new
    // record.
    IsNewRecord = true;
    // The card tab first: showing the card loads a row, which would enable
    // the commands that a new record must not have.
    if (TabStrip1->SelectedItem() != 2)
        TabStrip1->selectTab(2);
    setBrowseCommands(false);
    ClearFormFields(this);
    UnLockText();
    platform::runStepsBestEffort({
        [this] { setFieldText(setup_.codeField, NextCode()); },
        [this] { setFieldText(QStringLiteral("TxtGruppo"), QString()); },
        [this] {
            // setup_.firstField names the widget that receives focus; a name the card lacks leaves
            // the focus where it was.
            if (auto* w = findChild<QWidget*>(setup_.firstField))
                w->setFocus();
        },
    });
}

void RegistryForm::onModifica()
{
    IsNewRecord = false;
    if (TabStrip1->SelectedItem() != 2)
        TabStrip1->selectTab(2);
    setBrowseCommands(false);
    // Taken before any edit. saveCard compares against it to decide on the duplicate check, and
    // Annulla uses it to reload the record.
    OriginalCode = fieldText(setup_.codeField);
    UnLockText();
}

bool RegistryForm::saveCard()
{
    const QString code = fieldText(setup_.codeField);
    if (setup_.codeRequired && code.isEmpty()) {
        message(QStringLiteral("Inserire un codice."), platform::vbOKOnly | platform::vbCritical);
        return false;
    }
    // A numeric field past its limit refuses the save, and the card stays in edit state.
    if (NumericField::refusedPastLimit(this))
        return false;
    // A new record is always checked. An edit is checked only when its code changed, so saving
    // "CL00012" unchanged runs no duplicate query.
    const bool checked = IsNewRecord || code != OriginalCode;
    const QString duplicate = (IsNewRecord ? setup_.duplicateNewHead : setup_.duplicateEditHead) + toSql(code) + QStringLiteral("';");
    // The statement is built from the card before the transaction starts.
    const QString statement = IsNewRecord ? insertStatement() : updateStatement();
    // A statement the database refused keeps the card as typed.
    return saveExclusive([&] { return !(checked && codeTaken(duplicate)) && da_.Execute(statement, false); });
}

bool RegistryForm::codeTaken(const QString& duplicateQuery)
{
    da_.Execute(duplicateQuery, true);
    // Kept in codeTaken_ so that saveExclusive can report it after the rollback.
    codeTaken_ = da_.HasRecord(1);
    return codeTaken_;
}

bool RegistryForm::saveExclusive(const std::function<bool()>& steps)
{
    // Cleared on each save, so an earlier taken code is never reported again.
    codeTaken_ = false;
    bool open = false;
    try {
        if (!da_.BeginTrans())
            return false;
        open = true;
        const bool written = steps();
        // open is cleared as soon as the steps return. The catch therefore rolls back only when
        // the exception came from the steps themselves.
        open = false;
        if (written)
            return da_.CommitTrans();
        da_.RollbackTrans();
    } catch (...) {
        // a query that fails (a lost connection) leaves nothing half written, nor the lock held
        if (open)
            platform::bestEffort([this] { da_.RollbackTrans(); });
        throw;
    }
    // This is reported only after the rollback, once the lock has been given back.
    if (codeTaken_)
        message(QStringLiteral("Il codice inserito è già presente."), platform::vbOKOnly | platform::vbInformation);
    return false;
}

void RegistryForm::onSalva()
{
    if (!saveCard())
        return;
    // The code is read before onSaved and the re-listing, which may change the card.
    const QString saved = fieldText(setup_.codeField);
    onSaved();
    setBrowseCommands(true);
    LockText();
    // Selecting tab 1 re-lists from the first page, so a saved code that falls past row 500 ends
    // with no row highlighted.
    showSavedInList(saved);
}

void RegistryForm::showSavedInList(const QString& code)
{
    TabStrip1->selectTab(1);
    selectRowOfCode(code);
}

void RegistryForm::selectRowOfCode(const QString& code)
{
    // Searches only the rows on the current page, comparing column 0.
    for (int r = 0; r < ListView1->topLevelItemCount(); ++r)
        if (ListView1->topLevelItem(r)->text(0) == code) {
            ListView1->setSelectedItem(ListView1->topLevelItem(r));
            return;
        }
    // Not on the page shown: no row stands for it, so none is highlighted
    // and neither the card nor "Elimina" can take another record for it.
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
}

void RegistryForm::onAnnulla()
{
    // Modifica and Elimina are not re-enabled here. GetRecord enables them when it loads a row and
    // recordEnablesCommands is set.
    platform::runStepsBestEffort({
        [this] {
            for (const char* name : {"BtnNuovo", "BtnCerca"})
                if (auto* b = button(QString::fromLatin1(name)))
                    b->setEnabled(true);
            for (const char* name : {"BtnSalva", "BtnAnnulla"})
                if (auto* b = button(QString::fromLatin1(name)))
                    b->setEnabled(false);
        },
        [this] { setEditCommandsEnabled(false); },
        [this] { TabStrip1->setEnabled(true); },
        [this] { reloadCardAfterAnnulla(); },
        [this] { LockText(); },
    });
}

void RegistryForm::reloadCardAfterAnnulla()
{
    // An edit dropped shows its record again; a new one the highlighted row's.
    const QString code = IsNewRecord ? QString() : OriginalCode;
    if (!code.isEmpty() && platform::bestEffort([&] { GetRecord(code); }))
        return;
    // If no row is highlighted, selectedCode raises, and the card is emptied instead.
    if (!platform::bestEffort([this] { GetRecord(selectedCode()); }))
        ClearFormFields(this);
}

void RegistryForm::onElimina()
{
    if (message(QStringLiteral("Si desidera eliminare il record selezionato?"), platform::vbYesNo | platform::vbQuestion)
        == platform::vbNo)
        return;
    // From the list tab the code comes from the highlighted row; from the card tab it comes from
    // the code field. If selectedCode fails, the code stays empty.
    QString code;
    // With no row highlighted, or no record on the card, there is nothing to delete.
    platform::bestEffort([&] { code = TabStrip1->SelectedItem() == 1 ? selectedCode() : fieldText(setup_.codeField); });
    // An empty code deletes nothing, but the list is still refreshed below.
    if (!code.isEmpty()) {
        bool deleted = false;
        // An exception is reported with its cause, and the list is left as it was.
        if (const auto failed = platform::failureOf(
                [&] { deleted = da_.Execute(setup_.deleteHead + toSql(code) + QStringLiteral("';"), false); })) {
            tellNotDone(QStringLiteral("Impossibile eliminare il record selezionato"), *failed);
            return;
        }
        // a refusal has been told in the database's words; the list stays as it was
        if (!deleted)
            return;
    }
    platform::runStepsBestEffort({
        [this] {
            ListView1->clear();
            // The same page is listed again, from pageOffset_ + 1.
            GetList(pageOffset_ + 1, kPage);
        },
        [this] {
            QTreeWidgetItem* first = ListView1->topLevelItem(0);
            // On an empty list this raises, which ends only this step.
            if (!first)
                platform::raise(platform::ErrObjectNotSet);
            GetRecord(first->text(0));
        },
    });
}

void RegistryForm::onFilter()
{
    auto* toggle = button(QStringLiteral("BtnCerca"));
    // When pressed, the list clause is whatever the filter dialog returns, with Codice as its key
    // field. When released, the clause falls back to ordering by code.
    if (toggle->Value()) {
        FilterDialog dialog;
        dialog.KeyField(QStringLiteral("Codice"));
        dialog.Reset();
        for (const auto& f : setup_.filterFields)
            dialog.AddField(f);
        dialog.Show();
        listClause_ = dialog.Result();
    } else {
        listClause_ = QStringLiteral(" order by codice");
    }
    // The list tab is selected after the clause is set.
    TabStrip1->selectTab(1);
    // The caption follows the toggle's state.
    toggle->setText(toggle->Value() ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void RegistryForm::printLabels()
{
    showLabelDialog(setup_.labelCaller);
}

void RegistryForm::onPrintList()
{
    // The report uses rs_, the record set that NextCode also fills.
    printRegistryList(da_, rs_, setup_.reportQuery, setup_.reportTitle);
}

void RegistryForm::nextPage()
{
    // Returns to a page that has one before it. GetList recomputes both buttons anyway.
    Command1->setEnabled(true);
    // From offset 0 this lists rows 501 to 1000.
    pageOffset_ += kPage;
    GetList(pageOffset_ + 1, kPage);
}

void RegistryForm::previousPage()
{
    // The page left behind is known to exist, so "Successivi" can be enabled before GetList
    // checks.
    Command2->setEnabled(true);
    pageOffset_ -= kPage;
    GetList(pageOffset_ + 1, kPage);
}

namespace {
// The number of codes each query of NextCode reads.
constexpr qint32 kCodeBatch = 100;
} // namespace

QString RegistryForm::nextCodeQuery(const QString& below) const
{
    // With prefix "CL", table "clienti" and no bound, this gives "select top 100 codice from
    // clienti where length(rtrim(codice)) = 7 and codice like 'CL%' order by codice desc;".
    QString sql = QStringLiteral("select top %1 codice from %2 where length(rtrim(codice)) = 7 and codice like '")
                      .arg(kCodeBatch)
                      .arg(setup_.codeTable)
        + toSql(setup_.prefix) + QStringLiteral("%'");
    // A null bound marks the first batch. Any later batch reads only the codes below the last one
    // already seen.
    if (!below.isNull())
        sql += QStringLiteral(" and codice < '") + toSql(below) + QLatin1Char('\'');
    return sql + QStringLiteral(" order by codice desc;");
}

QString RegistryForm::NextCode()
{
    const QString prefix = setup_.prefix;
    // This default stands when no code qualifies or the search fails.
    QString proposal = prefix + QStringLiteral("00000");
    platform::bestEffort([&] {
        // The seven-character codes from the highest down, a batch at a time,
        // until one qualifies; the longer and shorter ones are never read.
        QString below;
        for (;;) {
            da_.Execute(nextCodeQuery(below), true);
            da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(kCodeBatch));
            const qint32 count = rs_.RecordsCount();
            for (qint32 r = 0; r < count; ++r) {
                const QString code = rs_.GetFieldValue(r, 0);
                if (code.trimmed().size() != 7)
                    continue;
                double n;
                // Only the characters after the first two are parsed as the number; a code whose
                // rest is not a number is skipped.
                if (!platform::parseNumber(code.mid(2), &n))
                    continue;
                const QString s = platform::numberToText(n + 1);
                // For "CL00041", 41+1 gives "42", padded to "CL00042". "CL99999" would give
                // "100000", six digits, so that code is skipped and the next lower one is tried.
                if (s.size() > 5)
                    continue;
                proposal = prefix + QString(5 - s.size(), QLatin1Char('0')) + s;
                return;
            }
            // A short batch means there are no lower codes to read.
            if (count < kCodeBatch)
                return;
            // The next batch starts below the lowest code of this one.
            below = rs_.GetFieldValue(count - 1, 0);
        }
    });
    return proposal;
}

} // namespace VaroltoBase
