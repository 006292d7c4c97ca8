#pragma once
#include "base/WindowParts.h"
#include "base/parties/Module1.h"
#include "base/warehouse/WarehouseChrome.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Picture.h"
#include "platform/forms/TabStrip.h"
#include "platform/printing/TextPrintout.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace VaroltoBase {

class StockGauge;

// A place in twips.
struct TwipsBox {
    int left, top, width, height;
};

// What one read-only article list window lays out for itself.
struct StockWindowSetup {
    QString title;
    TwipsBox window;  // width and height only
    std::vector<ToolButton> toolButtons;
    QStringList tabs;
    bool tabsShown = true;
    TwipsBox tabStrip, page, list, details, graph;
    WarehouseChrome::Setup chrome;
    // The columns of codes and of figures, which show whole; the room comes
    // from the description (the giver of the chrome's list columns).
    std::vector<int> codeColumns, figureColumns;
};

// The read-only article windows of the warehouse (stock-level lists,
// inventory): a tool bar, a list of articles filled whole in one step with
// the ids of its rows beside it, and under it the detail frame "Dettagli
// scorte" of the chosen article with the stock gauge in the frame "Grafico".
// Each window says which articles it lists and how it prints them.
class StockDetailWindow : public platform::Form {
    Q_OBJECT
public:
    StockDetailWindow(const QString& name, StockWindowSetup setup);
    ~StockDetailWindow() override;

    // Fills the list (and RowIds) whole; the arguments are accepted and not
    // used.
    Q_INVOKABLE virtual void GetList(qint32 Start, qint32 Length) = 0;
    // Shows the article of CurrentArticleId in the detail boxes.
    Q_INVOKABLE void GetRecord();
    // Every text box read-only; drop-downs, check and option boxes disabled.
    Q_INVOKABLE void LockText();

    QString currentArticleId() const { return CurrentArticleId; }
    const VaroltoData::DbRecordset& rowIds() const { return RowIds; }
    StockGauge* gauge() const { return gauge_; }

protected:
    // The statement that reads the current article, or "" when there is
    // none to read (the boxes are then emptied).
    virtual QString recordStatement() = 0;

    // The row click: the row's article becomes the current one, then GetRecord.
    void chooseRow(QTreeWidgetItem* row);
    // Acts as a click on the list's first row, after a listing.
    void chooseFirstRow();
    // Lists every row of a statement; the columns are headed as the
    // statement names them, whatever the table's own spelling. With `make`,
    // each row is made by it, and a heading beyond the statement's fields
    // adds a column for the texts that it adds.
    void listAll(const QString& statement, const QStringList& headers,
                 const VaroltoData::DataAccess::RowMaker& make = {});
    // Why the last listAll listed only part of the rows; none when it listed them all.
    const std::optional<platform::RuntimeError>& listedInPart() const { return listedInPart_; }
    // The list's columns at their shares of its width again: a listing
    // makes its columns anew.
    void fitColumns();
    // Fills RowIds with every row of an id statement.
    void readRowIds(const QString& idStatement);
    // Runs a statement and copies all of its rows into `rs`.
    void readAll(const QString& statement, VaroltoData::DbRecordset& rs);
    // The rows of a printout, read once to fit the columns and once to print
    // them, so that none is held: gives the texts of row r (from 0) in
    // `cells`, false past the last row.
    using PrintRows = std::function<bool(qsizetype r, QStringList& cells)>;
    // Prints a title (with an empty line after it), the heading (never cut)
    // and the rows under it in their columns and, when given, the footer's
    // lines after two empty lines, on the system printer in "Courier new" (or
    // the fixed-pitch font that stands for it), at `bodySize` or smaller so
    // that the widest line fits the page; a footer line wider than the rows
    // goes on over more lines, broken at its blanks. Then ends the document.
    // Each step skips its own failure; a printout that did not reach its file
    // or printer is told.
    static void print(const QString& title, double titleSize, double bodySize,
                      const platform::CharacterColumns& columns, const QStringList& heading, const PrintRows& rows,
                      const QStringList& footer = {});
    // The rows of one run of a statement, read a block at a time; a row that
    // cannot be read is raised.
    PrintRows statementRows(const QString& statement);
    // How the window runs the handlers of its controls.
    virtual void runHandler(const std::function<void()>& handler) { reportFailure(handler); }

    void onUnload() override;
    void onResize() override;

    StockWindowSetup setup_;
    mutable VaroltoData::DataAccess da_;
    VaroltoData::DbRecordset RowIds;
    std::optional<platform::RuntimeError> listedInPart_;
    QString CurrentArticleId;
    // The window's own statements: it lists with them whatever other
    // windows set.
    ListStatements Statements;

    platform::PictureBox* Picture1 = nullptr; // tool bar
    platform::Label* Label1 = nullptr;        // title
    platform::TabStrip* TabStrip1 = nullptr;
    platform::PictureBox* Cont2 = nullptr;
    platform::ListView* ListView1 = nullptr;
    platform::WidestCells* listCells_ = nullptr;
    platform::FFrame* Frame1 = nullptr; // "Grafico"
    platform::FFrame* Frame2 = nullptr; // "Dettagli scorte"
    platform::FText* PGiacenza = nullptr;
    WarehouseChrome* chrome_ = nullptr;
    StockGauge* gauge_ = nullptr;

    platform::FCommand* button(const char* name) const;
};

} // namespace VaroltoBase
