#pragma once
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Picture.h"
#include "platform/forms/TabStrip.h"
#include "platform/printing/DocumentHandOff.h"
#include "platform/runtime/RuntimeError.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "services/FormStretch.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace VaroltoBase {

struct DocumentFigures;
class FattLinee;
class ItemPickerClass;

// The six kinds of document that the window serves.
const QStringList& documentKinds();
// The columns of a stored document that its status commands and its stock
// update write without storing it anew: its marks and the amount paid.
const QStringList& documentMarks();

// The documents window: one window for every kind of document. The kind in
// force is the caption of TxtTipo; the list shows the documents of that kind,
// the pages "Dettagli" and "Annotazioni" the selected one or the one being
// written.
//
// The code is split by concern: the window, its list and states here
// (FFatture.cpp, layout in FFattureLayout.cpp), the document tables
// (DocumentTables.cpp), the header commands (DocumentHeader.cpp), numbering
// and conversion (DocumentNumbering.cpp), the lines (DocumentLines.cpp) and
// the totals (DocumentTotals.cpp).
class FFatture : public platform::Form {
    Q_OBJECT
public:
    FFatture();
    ~FFatture() override;

    // What Main does once the window is loaded: the titles and commands of
    // the kind, then the list tab. An edit in progress ends first, as with
    // "Annulla".
    void applyKind(const QString& kind);

    // Lists Length rows of the kind from row Start (from 1) and makes Start the
    // page position; a failure reaches the caller.
    Q_INVOKABLE void GetList(double Start, qint32 Length);
    // Cuts the list's recipients before their first line break.
    Q_INVOKABLE void ClearList();
    Q_INVOKABLE void LockText();
    Q_INVOKABLE void UnLockText();
    // Loads the document of that ID into the pages and the status toggles;
    // clears the fields when it is not stored. Shows what it can read; why
    // it could not read the rest stays in unreadCause_.
    Q_INVOKABLE void GetRecord(const QString& ID);

    // The totals of the frame "Totali", worked out from the lines
    // (DocumentTotals.cpp).
    Q_INVOKABLE void CalcIva();
    Q_INVOKABLE void CalcImposta();
    Q_INVOKABLE void CalcTot();

    // The company block of the print hand-off, from the company row that
    // WorkRecords holds (DocumentPrint.cpp).
    Q_INVOKABLE QString FillDatiAzienda() const;

    // The kind in force: the caption of TxtTipo.
    QString kind() const;
    // A new, converted or edited document is being written ("Salva" enabled).
    bool isEditing() const;
    double pageOffset() const { return PageOffset; }
    int resizeCount() const { return ResizeCount; }
    bool tileBackground() const { return TileBackground; }
    // Why the load could not connect to the database (nullptr when it did).
    const platform::RuntimeError* connectionFailure() const { return connectFailure_ ? &*connectFailure_ : nullptr; }

protected:
    void onLoad() override;
    void onResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout (FFattureLayout.cpp).
    void buildWindow();
    void buildListPage();
    void buildDetailsPage();
    void buildNotesPage();
    void buildNumberingPanel();
    void connectHandlers();

    // Window and list (FFatture.cpp).
    // Makes that kind the one in force: the kind label, the side-bar title
    // and the window's caption.
    void showKind(const QString& kind);
    void onTabClick();
    void onListClick();
    void onListDoubleClick();
    void previousPage();
    void nextPage();
    void onAnnulla();
    void layoutDocumentColumns();
    void alignDocumentRows();
    void layoutLineColumns();
    // The columns at their shares, then widened to show their cells whole.
    void sizeLineColumns();
    void paintPictures();
    // The ID of the list's selected row in ListIds, "" when none is selected.
    QString selectedId() const;
    // Blanks the pages of a kind without documents and disables the commands
    // that act on the selected document.
    void clearForEmptyList();
    // The fields that LockText and UnLockText switch.
    void setFieldsLocked(bool locked);

    // Document tables (DocumentTables.cpp).
    void upgradeSchema();
    void fillPaymentModes();

    // Header (DocumentHeader.cpp).
    void onNuovo();
    void onModifica();
    void onSalva();
    // Writes the document; false when it was refused (nothing written then).
    bool saveDocument();
    QString savedDocumentId();
    void selectDocument(const QString& id);
    // Opens as the current result the lines stored for the document of that
    // number, year and kind; false when it has none. A failure reaches the caller.
    bool openStoredLines(const QString& number, const QString& year, const QString& documentKind);
    void onElimina();
    void chooseRecipient();
    void chooseBank();
    // Zero totals and expenses, as a new or a loaded document starts.
    void resetTotals();
    // Browse commands after a save or a cancel.
    void endEditing();
    // "Salva", "Annulla" on; "Elimina", "Nuovo...", "Modifica" and the
    // conversion off; the fields editable.
    void beginEditing(bool newDocument);

    // Numbering and conversion (DocumentNumbering.cpp).
    // The kind's counter plus 1; 1 for a text that is none of the six kinds.
    QString proposedNumber(const QString& kind);
    void showNumbering();
    void confirmNumbering();
    void hideNumbering();
    void convert();

    // Lines (DocumentLines.cpp).
    // The handlers of the line commands and of the list's boxes.
    void connectLineCommands();
    // Copies the selected line's quantity and discount into TxtQT and TxtSC.
    void onLineSelected();
    // Appends a line: the eight columns from "Codice" to "Iva %".
    QTreeWidgetItem* appendLine(const QStringList& columns);
    // Writes every line of ListView2, in list order, under the line key; a
    // refused line raises.
    void writeLines(const QString& lineKey);
    // Whether every priced line holds numbers, each within what an amount
    // holds; says which one does not.
    bool linesAreNumbers();
    void addPickedLine(ItemPickerClass& picker, bool service);
    void addFreeLine();
    void editLine();
    void deleteLine();
    // A line box set from a line command: its change handling runs even when
    // the text stays the same.
    void setLineBox(const char* name, const QString& value);
    // The end of an add: an empty document discount becomes 0, the totals again.
    void endLineCommand();
    // "OK" of the line editor: a priced line or a note, appended or written
    // over the selected line. A priced line whose price is no amount, or
    // whose document would then not add up within what an amount holds, is
    // told and changes nothing: false, for the editor to stay.
    friend class FattLinee;
    bool takeEditorLine(const QStringList& columns, bool edit);
    bool editorLineFits(const QStringList& columns, QTreeWidgetItem* replaced);
    // Whether the document, with that line appended or written over
    // `replaced`, adds up within what an amount holds; told when not.
    bool lineFits(const QStringList& columns, QTreeWidgetItem* replaced);
    void takeEditorNote(const QString& description, bool edit);

    // The handlers of the boxes of the frame "Totali" (DocumentTotals.cpp).
    void connectTotals();
    DocumentFigures figures() const;
    void showFigures(const DocumentFigures& figures);
    // Reads the figures, works them out with `calc`, shows them. A figure
    // past the largest amount is told as the line editor tells it, and the
    // boxes go back to what the figures shown were worked from: false then.
    bool recalculate(void (*calc)(DocumentFigures&));
    // Each line's amount and the totals worked out from the lines as they
    // stand, the line boxes aside, and shown: what a save stores. False,
    // told, when they cannot be, or the document's discount or an expense
    // passes the largest amount.
    bool totalsFromLines();
    // The change of TxtQT: the totals, then the stock warning.
    void checkQuantity();

    // Status toggles, amount paid and stock update (DocumentStatus.cpp).
    void connectStatus();
    // Stores the mark of a status toggle; false when it was not stored: a
    // refused statement puts the toggle back, a document no longer stored
    // lists the page again.
    bool setStatus(const char* column, const char* toggle);
    void confirmPaid();
    void updateStock();
    void showStoredAfterStock(const QString& id);
    void listAgainChanged(const QString& consequence);
    // A command that was not done, told with its cause under the window's title.
    static void tellNotDone(const QString& head, const platform::RuntimeError& why);
    // When the last load could not read the document whole, tells so with the
    // database's file and cause (or that its date cannot be read), and what
    // was therefore not done; true then.
    bool tellUnread(const QString& consequence);
    // The same for the card shown by a click; a command that loads the card
    // again (reloadCard) tells what it did not do instead.
    void tellShownInPart();
    void reloadCard();
    // Tells that another station changed or deleted the document meanwhile,
    // and what was therefore not done.
    void tellChangedElsewhere(const QString& consequence);

    // "Stampa documento" and "Gestione stampa" (DocumentPrint.cpp).
    void connectPrinting();
    void printDocument();
    // Writes the document into the print programs' database, its header and
    // lines in one transaction; false, told, when nothing was handed over.
    bool handOver(platform::DocumentHandOff& handOff);
    // The header row of the hand-off, field by field, from the card.
    std::vector<std::pair<QString, QString>> handOffHeader(const QString& docKind);
    // Starts the preview on the rows handed over; rows that no preview will
    // print go again.
    void startPreview(const platform::DocumentHandOff& handOff);
    // Shows the document of that record number as it is stored now, for the
    // hand-off; false when no document has it any more (another station
    // stored it anew or deleted it) or it changed, its marks aside, while it
    // was read.
    bool showStoredForPrint(const QString& id);
    void manageLayouts();

    // Shorthands for the window's controls by name.
    platform::FCommand* cmd(const char* name) const;
    platform::FText* txt(const char* name) const;
    QString text(const char* name) const;
    void setText(const char* name, const QString& value);
    int message(const QString& text, int buttons) const;

    mutable VaroltoData::DataAccess da_;
    std::optional<platform::RuntimeError> connectFailure_;
    VaroltoData::DbRecordset WorkRecords;
    VaroltoData::DbRecordset ListIds;
    VaroltoData::FormStretch stretch_;
    double PageOffset = 1;
    QString ListClause;
    qint16 IsNewRecord = 0;
    QString RecipientCode;
    bool LineLoadGuard = false;
    // The totals are being written back: their boxes' change handling waits.
    bool writingTotals_ = false;
    // The document's discount and expenses that the figures shown were worked from.
    QString takenDiscount_, takenBankCosts_, takenTransport_;
    bool TileBackground = false;
    quint8 ResizeCount = 0;
    // The ID, number and year of the document being edited: the save replaces
    // its header and, when number or year change, drops its old lines.
    QString editedId_, editedNumber_, editedYear_;
    // Why the last GetRecord could not read its document whole (its header
    // or its lines); none when it could. The card then shows the header
    // alone, its lines all or none, and is neither handed over nor edited
    // nor converted.
    std::optional<QString> unreadCause_;
    // The last GetRecord read a document whose date is no date: its lines,
    // kept under its number and year, cannot be told from another year's.
    bool undated_ = false;
    bool reloadingForCommand_ = false;

    platform::PictureBox* ToolBar = nullptr;
    platform::Label* Label1 = nullptr;
    platform::TabStrip* TabStrip1 = nullptr;
    platform::PictureBox* Cont1 = nullptr;
    platform::PictureBox* Cont2 = nullptr;
    platform::PictureBox* Cont3 = nullptr;
    platform::ListView* ListView1 = nullptr;
    platform::ListView* ListView2 = nullptr;
    platform::WidestCells* lineCells_ = nullptr;
    platform::WidestCells* documentCells_ = nullptr; // of the page of documents listed
    platform::Label* TxtTipo = nullptr;
    platform::FCombo* TxtMPagamento = nullptr;
    platform::PictureBox* Picture1 = nullptr; // numbering pop-up
    platform::Image* ToolBarPicture = nullptr;
    platform::Image* BackgroundPicture = nullptr;
};

} // namespace VaroltoBase
