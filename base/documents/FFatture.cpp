/*
 * Runs the documents window: it builds the window and wires its handlers, runs the load steps,
 * lists the kind's documents page by page, switches between the list and the card, and lays out
 * columns on a resize. GetList fills ListView1 and ListIds from the same query clause, so a row's
 * index in the list is its index in ListIds; selectedId and the card loading depend on this.
 * PageOffset holds the first row of the page shown, and the page commands move it by kPage. The
 * editing state is read from whether BtnSalva is enabled. The tab and cancel paths check that
 * state before they touch the card.
 */
#include "base/documents/FFatture.h"

#include "base/WindowParts.h"
#include "base/parties/Module1.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/Application.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QEvent>

namespace VaroltoBase {

namespace {
// Rows per page. 'Previous' is enabled only when the page starts past this many rows.
constexpr qint32 kPage = 500;
// The caption of every message and failure report from this window.
const QString kTitle = QStringLiteral("Brenvik 2");

// Hides a list while its columns are laid out.
template <class F>
void withListHidden(QTreeWidget* list, F layout)
{
    // The list is shown again only if it was shown before, so the layout never reveals a list that
    // was hidden.
    const bool visible = !list->isHidden();
    list->hide();
    layout();
    if (visible)
        list->show();
}
} // namespace

const QStringList& documentKinds()
{
    // A function-local static: it is built on the first call, and every caller gets the same list.
    static const QStringList kinds = {
        QStringLiteral("Fattura"),          QStringLiteral("DDT"),
        QStringLiteral("Preventivo"),       QStringLiteral("Fattura proforma"),
        QStringLiteral("Ricevuta fiscale"), QStringLiteral("Ordine a fornitore"),
    };
    return kinds;
}

FFatture::FFatture() : platform::Form(nullptr, QStringLiteral("FFatture"))
{
    // The controls are built before the handlers are connected, because connecting looks them up
    // by name.
    buildWindow();
    connectHandlers();
}

FFatture::~FFatture() = default;

platform::FCommand* FFatture::cmd(const char* name) const
{
    // The command is looked up among the window's children by object name on every call.
    return findChild<platform::FCommand*>(QString::fromLatin1(name));
}

platform::FText* FFatture::txt(const char* name) const
{
    return findChild<platform::FText*>(QString::fromLatin1(name));
}

QString FFatture::text(const char* name) const
{
    // Reads the Qt "text" property, so this works for any control that has one; an unknown name
    // gives an empty string.
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
        return w->property("text").toString();
    return QString();
}

void FFatture::setText(const char* name, const QString& value)
{
    // An unknown name is ignored.
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
        w->setProperty("text", value);
}

int FFatture::message(const QString& text, int buttons) const
{
    return platform::MsgBox(text, buttons, kTitle);
}

void FFatture::tellNotDone(const QString& head, const platform::RuntimeError& why)
{
    platform::tellNotDone(head, why, kTitle);
}

QString FFatture::kind() const { return TxtTipo->text(); }

void FFatture::showKind(const QString& newKind)
{
    TxtTipo->setText(newKind);
    Label1->setText(newKind);
    // The host titles the window, and marks it in its list, by its caption.
    setWindowTitle(newKind);
}

// BtnSalva's enabled state is the only record of editing; beginEditing turns it on and onAnnulla
// turns it off.
bool FFatture::isEditing() const { return cmd("BtnSalva")->isEnabled(); }

void FFatture::connectHandlers()
{
    TabStrip1->onClick = [this] { onTabClick(); };
    ListView1->onItemClick = [this](QTreeWidgetItem*) { onListClick(); };
    ListView1->onDblClick = [this] { onListDoubleClick(); };
    struct Handler {
        const char* name;
        void (FFatture::*run)();
        const char* notDone; // what the command could not do, for its failure
    };
    // Each command takes its failure text from this table. The lambda captures the entry by value,
    // so this local array can end with the function.
    const Handler handlers[] = {
        {"BtnNuovo", &FFatture::onNuovo, "Impossibile creare un nuovo documento"},
        {"BtnModifica", &FFatture::onModifica, "Impossibile aprire il documento in modifica"},
        {"BtnSalva", &FFatture::onSalva, "Impossibile salvare il documento"},
        {"BtnAnnulla", &FFatture::onAnnulla, "Impossibile annullare le modifiche"},
        {"BtnElimina", &FFatture::onElimina, "Impossibile eliminare il documento"},
        {"BtnNumerazione", &FFatture::showNumbering, "Impossibile leggere la numerazione dei documenti"},
        {"FCommand13", &FFatture::convert, "Impossibile convertire il documento"},
        {"Command1", &FFatture::previousPage, "Impossibile mostrare i documenti precedenti"},
        {"Command2", &FFatture::nextPage, "Impossibile mostrare i documenti successivi"},
        {"FCommand1", &FFatture::chooseRecipient, "Impossibile scegliere il destinatario"},
        {"FCommand5", &FFatture::chooseBank, "Impossibile scegliere la banca"},
        {"FCommand10", &FFatture::confirmNumbering, "Impossibile salvare la numerazione dei documenti"},
        {"IAnnulla", &FFatture::hideNumbering, "Impossibile chiudere la numerazione dei documenti"},
    };
    for (const Handler& h : handlers)
        cmd(h.name)->onClick = [this, h] {
            // A command that fails on the way (the database gone, a table
            // missing, a kind past the list's count) says what it did not do
            // and why, and leaves the window as it stands.
            try {
                (this->*h.run)();
            } catch (const platform::RuntimeError& e) {
                tellNotDone(QString::fromUtf8(h.notDone), e);
            }
        };
    // The commands that change the window's state leave the focus where that
    // state is worked in, not on the tool-bar command after the one pressed.
    settleFocusAfter({cmd("BtnNuovo"), cmd("BtnModifica"), cmd("BtnSalva"), cmd("BtnAnnulla"), cmd("FCommand13")},
                     [this] { settleRecordFocus(isEditing(), Cont2, ListView1, cmd("BtnNuovo")); });
    // BtnChiudi unloads the window directly, without the failure reporting.
    cmd("BtnChiudi")->onClick = [this] { Unload(); };
    // Events of the numbering pop-up go through eventFilter.
    Picture1->installEventFilter(this);
    connectLineCommands();
    connectTotals();
    connectStatus();
    connectPrinting();
}

void FFatture::onLoad()
{
    // The window comes up whatever fails here: each step is skipped on its failure.
    platform::runStepsBestEffort({
        [this] { VaroltoData::Application().FlatListView(ListView2); },
        [this] { loadChromePictures(ToolBarPicture, BackgroundPicture); },
        [this] { TileBackground = tileModeSetting(); },
        [this] { ClearFormFields(this); },
        [this] { stretch_.Start(this); },
        [this] {
            try {
                da_.Connect();
            } catch (const platform::RuntimeError& e) {
                // The failure is kept for connectionFailure(), then rethrown so that this step
                // counts as failed.
                connectFailure_ = e;
                throw;
            }
        },
        // without its database the window is not shown: the host tells the cause once
        [this] {
            // Without a connection, no schema upgrade is tried.
            if (!connectFailure_)
                upgradeSchema();
        },
        [this] {
            // The list starts at row 1.
            PageOffset = 1;
            // ID last, so that the list and its IDs come in one and the same order.
            ListClause = QStringLiteral(" order by data,destinatario,ID");
        },
        [this] { TabStrip1->selectTab(2); },
        [this] { ResizeCount = 0; },
        [this] { LockText(); },
        [this] {
            platform::Variant page(VaroltoData::Application::helpPage(QStringLiteral("::/Fatture.htm")));
            VaroltoData::Application().SetHelp(page);
        },
        [this] { fillPaymentModes(); },
    });
}

void FFatture::applyKind(const QString& newKind)
{
    // An edit in progress is cancelled first; this lists the documents of the kind still in force
    // before the kind changes.
    if (isEditing())
        onAnnulla();
    showKind(newKind);
    auto* conversion = cmd("FCommand13");
    // The conversion command shows only for "Fattura" (to a DDT) and for "DDT" or "Preventivo" (to
    // a Fattura); every other kind hides it.
    conversion->hide();
    if (newKind == QLatin1String("Fattura")) {
        conversion->setText(QStringLiteral("Compila DDT"));
        conversion->show();
    } else if (newKind == QLatin1String("DDT") || newKind == QLatin1String("Preventivo")) {
        conversion->setText(QStringLiteral("Compila Fattura"));
        conversion->show();
    }
    static const QStringList moving = {QStringLiteral("Fattura proforma"), QStringLiteral("Fattura"),
                                       QStringLiteral("Ricevuta fiscale"), QStringLiteral("Ordine a fornitore")};
    cmd("FCommand12")->setVisible(moving.contains(newKind));
    TabStrip1->selectTab(1);
}

void FFatture::GetList(double Start, qint32 Length)
{
    // The kind goes through ToSql. ListClause gives the order, which ends in ID.
    const QString where = QStringLiteral(" from Fatture where [tipo di documento]='") + da_.ToSql(kind())
                          + QStringLiteral("'") + ListClause;
    da_.Execute(QStringLiteral("select Data,Destinatario, Percentuale, Totale") + where, true);
    // Column 2 of the list is Percentuale, captioned "Quota pagata" by layoutDocumentColumns.
    da_.RetriveData(ListView1, platform::Variant(Start), platform::Variant(double(Length)));
    // The amount paid is kept as typed: listed beside the total, in its form.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        // A numeric text such as 1234.5 is shown with grouping and two decimals; a text that is
        // not a number stays as it is.
        if (ListView1->columnCount() >= 3 && platform::isNumeric(item->text(2)))
            item->setText(2, platform::format(platform::Variant(item->text(2)), QStringLiteral("#,0.00")));
    }
    // A second query with the same where clause and page bounds, so row i of ListIds holds the ID
    // of list row i.
    da_.Execute(QStringLiteral("select id") + where, true);
    da_.GetData(ListIds, platform::Variant(Start), platform::Variant(double(Length)));
    // PageOffset changes only after both reads succeed; an earlier failure keeps the old page
    // position.
    PageOffset = Start;

    // The row past the page, or the first row, is looked up: no count of the kind's documents.
    const qint32 shown = ListIds.RecordsCount();
    bool more = false, any = shown > 0;
    // Example: Start 501 with 500 rows shown looks up row 1001; if that row exists, "next" is
    // enabled.
    platform::bestEffort([&] { more = da_.HasRecord(qint32(Start) + shown); });
    if (!any)
        platform::bestEffort([&] { any = da_.HasRecord(1); });
    cmd("Command2")->setEnabled(more);
    // "Previous" is enabled from the second page on: Start 501 enables it, Start 1 does not.
    cmd("Command1")->setEnabled(Start > kPage);
    layoutDocumentColumns();
    alignDocumentRows();

    for (const char* name : {"FCommand6", "FCommand7", "FCommand8"})
        cmd(name)->setEnabled(any);
    txt("QPagata")->setEnabled(any);
    if (!any) {
        clearForEmptyList();
        return;
    }
    if (!isEditing())
        cmd("BtnElimina")->setEnabled(true);
    // Recipients are cut to their first line before the first row is loaded.
    ClearList();
    if (ListView1->topLevelItemCount() > 0) {
        // The first row is selected and loaded into the card.
        ListView1->setSelectedItem(ListView1->topLevelItem(0));
        onListClick();
    }
}

void FFatture::clearForEmptyList()
{
    ClearFormFields(this);
    ListView2->clear();
    for (const char* name : {"FCommand6", "FCommand7", "FCommand8"})
        cmd(name)->setValue(false);
    for (const char* name : {"BtnModifica", "BtnElimina", "FCommand9", "FCommand12"})
        cmd(name)->setEnabled(false);
}

void FFatture::ClearList()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const QString recipient = item->text(1);
        // Example: "A\r\nB" becomes "A". A recipient without CR LF, or with a lone LF, is
        // unchanged.
        const int cut = recipient.indexOf(QLatin1String("\r\n"));
        if (cut >= 0)
            item->setText(1, recipient.left(cut));
    }
}

void FFatture::layoutDocumentColumns()
{
    withListHidden(ListView1, [this] {
        // Column c gets the width divided by parts[c], rounded half to even: a 600-pixel list
        // gives 100, 300, 86 and 75.
        static const double parts[] = {6, 2, 7, 8};
        const double width = ListView1->width();
        for (int c = 0; c < 4 && c < ListView1->columnCount(); ++c)
            ListView1->setColumnWidth(c, int(platform::roundHalfEven(width / parts[c])));
        // Dates and amounts whole, beside the scroll bar, the room taken from
        // the recipient, which also takes what the shares leave over.
        std::vector<int> needs = documentCells_->widths();
        if (needs.size() > 1)
            needs[1] = 0; // listed whole, shown by its first line
        platform::keepColumnsWhole(ListView1, 1, needs, platform::RoomLeft::ToGiver);
        if (ListView1->columnCount() >= 4) {
            // The header caption of column 2 is set again on every layout.
            ListView1->headerItem()->setText(2, QStringLiteral("Quota pagata"));
            ListView1->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        }
    });
}

// The rows' alignment is set once, as they are listed, never on a resize.
void FFatture::alignDocumentRows()
{
    // With fewer than four columns, the rows are left as they are.
    if (ListView1->columnCount() < 4)
        return;
    withListHidden(ListView1, [this] {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            ListView1->topLevelItem(i)->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    });
}

void FFatture::layoutLineColumns()
{
    withListHidden(ListView2, [this] { sizeLineColumns(); });
}

void FFatture::sizeLineColumns()
{
    // An 800-pixel list gives 62, 229, 40, 80, 114, 67, 114 and 73 before any column is widened.
    static const double parts[] = {13, 3.5, 20, 10, 7, 12, 7, 11};
    const double width = ListView2->width();
    for (int c = 0; c < 8 && c < ListView2->columnCount(); ++c)
        ListView2->setColumnWidth(c, int(platform::roundHalfEven(width / parts[c])));
    // Every caption, code, unit and figure shows whole: the room they need
    // comes from the description.
    std::vector<int> needs = lineCells_->widths();
    if (needs.size() > 1)
        needs[1] = 0;
    platform::keepColumnsWhole(ListView2, 1, needs);
}

QString FFatture::selectedId() const
{
    QTreeWidgetItem* item = ListView1->SelectedItem();
    if (!item)
        return QString();
    // This works only because ListIds rows match the list's rows by index, as GetList fills them.
    return ListIds.GetFieldValue(ListView1->indexOfTopLevelItem(item), 0);
}

void FFatture::onListClick()
{
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    GetRecord(id);
    tellShownInPart();
    // The amount-paid box is enabled once a document from a non-empty list is shown.
    if (ListView1->topLevelItemCount() > 0)
        txt("QPagata")->setEnabled(true);
}

void FFatture::tellShownInPart()
{
    // A reload done for a command (reloadCard) stays quiet here, so that command can tell what it
    // did not do.
    if (!reloadingForCommand_)
        tellUnread(QStringLiteral("il documento non è mostrato per intero."));
}

void FFatture::reloadCard()
{
    // The flag is up only for the selectTab call and goes back when the function returns, even
    // when the call throws.
    const QScopedValueRollback quiet(reloadingForCommand_, true);
    TabStrip1->selectTab(2);
}

void FFatture::onListDoubleClick()
{
    TabStrip1->selectTab(2);
}

void FFatture::onTabClick()
{
    platform::runStepsBestEffort({[this] {
        // Every page is hidden first; the branches below show only the one for the tab.
        for (auto* page : {Cont1, Cont2, Cont3})
            page->hide();
    }});
    const int tab = TabStrip1->SelectedItem();
    // Tab 1 is the list; tab 2 shows Cont2; any other tab shows Cont3.
    if (tab == 1) {
        if (isEditing()) {
            // The list cannot be shown while a document is being written.
            TabStrip1->selectTab(2);
            return;
        }
        platform::runStepsBestEffort({
            [this] { Cont1->show(); },
            [this] { GetList(1, kPage); },
        });
        return;
    }
    platform::bestEffort([&] { (tab == 2 ? Cont2 : Cont3)->show(); });
    // While a document is being edited, the card keeps what is being written and is not reloaded.
    if (isEditing())
        return;
    platform::runStepsBestEffort({
        [this] { ListView2->clear(); },
        [this] {
            const QString id = selectedId();
            if (id.isEmpty()) {
                ClearFormFields(this);
            } else {
                GetRecord(id);
                tellShownInPart();
            }
        },
    });
}

void FFatture::previousPage()
{
    // The opposite command is enabled at once; GetList then sets both from the new position. For
    // example, PageOffset 1001 lists from 501.
    cmd("Command2")->setEnabled(true);
    GetList(PageOffset - kPage, kPage);
}

void FFatture::nextPage()
{
    cmd("Command1")->setEnabled(true);
    GetList(PageOffset + kPage, kPage);
}

void FFatture::setFieldsLocked(bool locked)
{
    for (const char* name : {"NDoc", "TxtData", "TxtDestinatario", "TxtDestinazione", "TxtCFiscale", "TxtPIva",
                             "TxtBanca", "TxtABI", "TxtCAB", "TxtBIC", "TxtIBAN", "TxtQT", "TxtSC", "TxtSBanca",
                             "TxtSpTrasporto", "TxtSconto"})
        txt(name)->setLocked(locked);
    TxtMPagamento->setEnabled(!locked);
    for (const char* name : {"FCommand5", "FCommand1", "FCommand2", "FCommand11", "FCommand3", "FCommand4"})
        cmd(name)->setEnabled(!locked);
    // FCommand15 needs unlocked fields and at least one line.
    cmd("FCommand15")->setEnabled(!locked && ListView2->topLevelItemCount() > 0);
}

void FFatture::LockText() { setFieldsLocked(true); }

void FFatture::UnLockText() { setFieldsLocked(false); }

void FFatture::onAnnulla()
{
    // Each step runs even if an earlier one failed, so the commands are reset even when the list
    // cannot be read.
    platform::runStepsBestEffort({
        [this] {
            cmd("BtnNuovo")->setEnabled(true);
            cmd("BtnElimina")->setEnabled(true);
            for (const char* name : {"BtnSalva", "BtnAnnulla", "FCommand16"})
                cmd(name)->setEnabled(false);
            TabStrip1->setEnabled(true);
        },
        [this] { GetList(1, kPage); },
        [this] {
            // The first document again; with none, the fields are cleared.
            if (ListIds.RecordsCount() > 0)
                GetRecord(ListIds.GetFieldValue(0, 0));
            else
                ClearFormFields(this);
        },
        [this] { LockText(); },
        [this] { cmd("FCommand13")->setEnabled(true); },
    });
}

void FFatture::paintPictures()
{
    paintChrome(ToolBar, {Cont1, Cont2, Cont3}, ToolBarPicture, BackgroundPicture, TileBackground);
}

void FFatture::onResize()
{
    // The count stops at 255, so the 8-bit counter never wraps round to 2 again.
    if (ResizeCount < 255)
        ++ResizeCount;
    // The second resize after the load is the host's own fitting.
    if (ResizeCount == 2)
        return;
    // The two pictures' sizes are kept across stretch_.Resize and put back after it, so the
    // stretch does not change them.
    QSize toolBarPicture, background;
    platform::runStepsBestEffort({
        [&] {
            toolBarPicture = ToolBarPicture->size();
            background = BackgroundPicture->size();
        },
        [this] { stretch_.Resize(this); },
        [&] {
            ToolBarPicture->resize(toolBarPicture);
            BackgroundPicture->resize(background);
        },
        [this] { layoutDocumentColumns(); },
        [this] { layoutLineColumns(); },
        [this] { paintPictures(); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

} // namespace VaroltoBase
