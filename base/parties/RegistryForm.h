#pragma once
#include "base/WindowParts.h"
#include "base/parties/FilterDialog.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Picture.h"
#include "platform/forms/TabStrip.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "services/FormStretch.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace VaroltoBase {

// What one registry window names for itself: its table's statements, title,
// code prefix, help topic, list printout and filter fields.
struct RegistrySetup {
    QString title;             // "Anagrafica clienti"
    double titleSize = 9.75;   // points
    QString prefix;            // code proposals: "CL" and five digits
    QString listQuery;         // the list statement, to which ListClause is appended
    QString recordHead;        // + code + "';" loads the card
    QString codeTable;         // the table whose codes NextCode proposes after
    QString duplicateNewHead;  // + code + "';" finds a taken code before an insert
    QString duplicateEditHead; // + code + "';" the same before an update that changes the code
    QString deleteHead;        // + code + "';"
    QString helpTopic;         // "::/AClienti.htm"; empty names no help page
    QString reportQuery;       // "Select * from clienti;" for "Stampa elenco"
    QString reportTitle;       // "Elenco clienti"
    std::vector<FilterField> filterFields;
    std::vector<ToolButton> toolButtons;
    QString firstField;        // focus after "Nuovo..."
    QString labelCaller;       // the name "Stampa etichette" gives the label dialog
    QString codeField = QStringLiteral("Codice"); // the card's code
    // "Salva" refuses an empty code.
    bool codeRequired = true;
    // Loading a row into the card enables "Modifica" and "Elimina"; else only
    // the record commands themselves do.
    bool recordEnablesCommands = true;
    // The list takes the whole page, 4 pixels wider and 20 less high,
    // wherever it stands; else it keeps its place.
    bool listFillsPage = false;
};

// The tool bar of the customer window, which the other registries follow.
std::vector<ToolButton> standardToolButtons();

// The statements of a registry whose list shows `columns` of `table` and
// whose rows are found by their code.
RegistrySetup tableSetup(const QString& table, const QString& columns);

// The registry window: one table as a list of its rows and a card of one row,
// with a tool bar of record commands. Each registry configures it with its
// statements and builds its card; the windows that depart from the common
// behaviour override the command handlers they change.
class RegistryForm : public platform::Form {
    Q_OBJECT
    // The window's state, readable by name.
    Q_PROPERTY(bool IsNewRecord MEMBER IsNewRecord CONSTANT)
    Q_PROPERTY(QString OriginalCode MEMBER OriginalCode CONSTANT)
    Q_PROPERTY(qint32 PageOffset MEMBER pageOffset_ CONSTANT)
    Q_PROPERTY(QString ListClause MEMBER listClause_ CONSTANT)
    Q_PROPERTY(bool TileMode MEMBER TileMode CONSTANT)
public:
    RegistryForm(const QString& name, RegistrySetup setup);
    ~RegistryForm() override;

    // The public operations, also called by name.
    // Loads the row of that code into the card.
    Q_INVOKABLE virtual void GetRecord(const QString& IDCodice);
    // Lists rows Start to Start + Length - 1 of the list statement.
    Q_INVOKABLE virtual void GetList(qint32 Start, qint32 Length);
    Q_INVOKABLE virtual void LockText();
    Q_INVOKABLE virtual void UnLockText();

    // The code proposed for a new record: the prefix and five digits.
    Q_INVOKABLE QString NextCode();
    // The statement that reads the codes a proposal may follow, a batch from
    // the highest down (below `below` when it is not null): those with the
    // prefix and seven characters before any trailing blanks, which the
    // table's index on that length finds without reading the other codes.
    QString nextCodeQuery(const QString& below = QString()) const;

    const RegistrySetup& setup() const { return setup_; }
    QString listClause() const { return listClause_; }
    qint32 pageOffset() const { return pageOffset_; }

protected:
    // Builds the card's controls on the card page (Cont1).
    virtual void buildCard(platform::PictureBox* card) = 0;
    // Fills the card from record 0 of a record set of the card statement.
    virtual void fillCard(VaroltoData::DbRecordset& rs) = 0;
    virtual QString insertStatement() = 0;
    virtual QString updateStatement() = 0;
    // The drop-down lists of the card, filled at load.
    virtual void fillDropDowns() {}
    // Empties the drop-downs that the load fills.
    virtual void clearDropDowns() {}
    // The list's column widths after a listing and a resize.
    void sizeListColumns();
    // The page's codes and names whole, the room taken from the second
    // column, which in turn takes what a column left empty does not need.
    void keepListWhole();
    virtual int listColumnWidth(int column, int listWidth) const;
    // List and paging buttons when the list page changes size.
    virtual void layoutListPage();
    // The card's own layout when the card page changes size.
    virtual void layoutCard() {}
    // The notes box keeps its distance from the page's left edge as its
    // margin on the right and at the bottom.
    void fitNoteToPage();
    // The pages lying on the tab strip (Cont1, Cont2 …).
    QList<platform::PictureBox*> pages() const;
    // Label command ("Stampa etichette"), where the registry has one: the
    // label dialog, shown modally.
    virtual void printLabels();
    // Controls that only a card being edited may use (country, picture path).
    virtual void setEditCommandsEnabled(bool on);

    // The command handlers; a registry that departs from the pattern
    // overrides the ones it changes.
    virtual void onTabClick();
    virtual void onNuovo();
    virtual void onModifica();
    virtual void onSalva();
    virtual void onAnnulla();
    virtual void onElimina();
    virtual void onFilter();
    virtual void onPrintList();
    virtual void onListDoubleClick();
    // After "Salva" has written the card, before the window returns to browse.
    virtual void onSaved() {}

    // Runs the duplicate test and the insert or update of "Salva"; false when
    // the card was refused (empty or taken code) or the database refused it.
    bool saveCard();
    // Runs the steps of a save in one transaction that holds the write lock
    // from its start, so that a code found free is still free when written:
    // another station's save waits, then finds it taken. The steps return
    // false to undo everything; a taken code is told once the lock is given
    // back, a refusal of the database by the step that met it, and a failure
    // is raised once the transaction is rolled back.
    bool saveExclusive(const std::function<bool()>& steps);
    // Inside saveExclusive: whether the duplicate query finds a row.
    bool codeTaken(const QString& duplicateQuery);
    // The tab strip, the record commands and the filter toggle in browse
    // (true) or in new and edit.
    void setBrowseCommands(bool browse);
    // Selects the list's first row after a listing.
    void selectFirstRow();
    // Highlights the row of that code, or none when the page lacks it.
    void selectRowOfCode(const QString& code);
    // After "Salva": the list in front, the saved record highlighted, so that
    // the card and "Elimina" act on it.
    void showSavedInList(const QString& code);
    // After "Annulla": the card of the record whose edit was dropped, else
    // that of the highlighted row, else an empty card.
    void reloadCardAfterAnnulla();
    QString selectedCode() const;
    // The text of a card field, "" when the window has none of that name.
    QString fieldText(const QString& name) const;
    void setFieldText(const QString& name, const QString& text);
    platform::FCommand* button(const QString& name) const;
    // A flat text field of the card with its caption to the left, level with
    // its top (twips); no caption when `label` is null, no limit when
    // maxLength is 0.
    platform::FText* labelledField(QWidget* parent, const char* name, const char* labelName, const char* label,
                                   int left, int top, int width, int maxLength, int labelLeft);
    QString toSql(const QString& text) const { return da_.ToSql(text); }
    // Text fields read-only, check, option and drop-down boxes disabled (or the inverse).
    void setCardLocked(bool locked);
    // A message with the registry windows' title.
    static int message(const QString& text, int buttons);
    // A command that was not done, told with its cause under the same title.
    static void tellNotDone(const QString& head, const platform::RuntimeError& why);

    void onBuild() override;
    void onLoad() override;
    void onQueryUnload(bool& Cancel) override;
    void onUnload() override;
    void onResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    RegistrySetup setup_;
    bool codeTaken_ = false;
    mutable VaroltoData::DataAccess da_;
    VaroltoData::DbRecordset rs_;
    VaroltoData::FormStretch stretch_;

    bool IsNewRecord = false;
    QString OriginalCode;
    // Rows of one page of the list ("Successivi 500 record >").
    static constexpr qint32 kPage = 500;
    qint32 pageOffset_ = 0;
    QString listClause_;
    bool TileMode = false;

    platform::PictureBox* Picture1 = nullptr; // tool bar
    platform::PictureBox* Picture2 = nullptr; // title band
    platform::Label* Label1 = nullptr;
    platform::TabStrip* TabStrip1 = nullptr;
    platform::PictureBox* Cont1 = nullptr; // card
    platform::PictureBox* Cont2 = nullptr; // list
    platform::ListView* ListView1 = nullptr;
    platform::WidestCells* pageCells_ = nullptr; // of the page listed
    platform::FCommand* Command1 = nullptr; // previous page
    platform::FCommand* Command2 = nullptr; // next page
    platform::Image* Image1 = nullptr;      // tool-bar picture
    platform::Image* Image2 = nullptr;      // background picture

    // The pictures of the settings into the holders, and painted on the
    // tool bar and the pages, tiled or stretched.
    void loadPictures();
    void paintPictures();
    // "Mode" of the settings as a yes/no value: true tiles the pictures.
    void readTileMode();

    // A field by its name; the card's fields are asked for on every record.
    QWidget* field(const QString& name) const;
    // A control by its name and type, found through the same index.
    template <class T>
    T* control(const QString& name) const
    {
        if (auto* t = qobject_cast<T*>(field(name)))
            return t;
        return findChild<T*>(name);
    }

private:
    void buildWindow();
    void nextPage();
    void previousPage();
    mutable QHash<QString, QPointer<QWidget>> fields_;
};

} // namespace VaroltoBase
