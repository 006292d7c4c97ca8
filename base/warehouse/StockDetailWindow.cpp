/*
 * Builds and runs the shared read-only article window. The constructor lays out the tool bar, tab
 * strip, list and both frames from a StockWindowSetup, hands the gauge its level boxes, and tells
 * the WarehouseChrome how wide the code and figure columns must be. A subclass fills the list with
 * listAll and RowIds with readRowIds. chooseRow or chooseFirstRow then turns a row's index into
 * CurrentArticleId through RowIds, and GetRecord reads recordStatement into the six detail boxes.
 * print takes its rows from a PrintRows function and reads them twice; statementRows serves those
 * reads from 500-row blocks of one run of a statement.
 */
#include "base/warehouse/StockDetailWindow.h"

#include "base/articles/StockGauge.h"
#include "base/parties/Module1.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/Application.h"

#include <limits>

namespace VaroltoBase {

namespace {

void place(QWidget* w, const TwipsBox& b) { platform::moveTwips(w, b.left, b.top, b.width, b.height); }

// A text as lines of at most `width` characters, broken at its blanks; a
// word longer than that stands whole on a line of its own.
QStringList wrapped(const QString& text, qsizetype width)
{
    // Example with width 5 and "aa bb cccc": "aa bb" is 5 characters, which is not past 5, so it
    // stays one line; adding "cccc" would make 10, so "aa bb" is pushed and "cccc" starts the next
    // line. Runs of blanks split into empty words and are kept as blanks. An empty text still
    // gives one empty line, because the last line is always pushed.
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += word;
    }
    lines << line;
    return lines;
}

} // namespace

StockDetailWindow::StockDetailWindow(const QString& name, StockWindowSetup setup)
    : platform::Form(nullptr, name), setup_(std::move(setup))
{
    setDesignSize(setup_.window.width, setup_.window.height);
    platform::setFontSize(this, 8.25);

    Picture1 = new platform::PictureBox(this, QStringLiteral("Picture1"));
    // The tool bar takes the window's full height and a fixed 2175 twips width, the same width
    // given to the title band.
    platform::moveTwips(Picture1, 0, 0, 2175, setup_.window.height);
    Label1 = addTitleBand(Picture1, 2175, setup_.title);
    platform::moveTwips(Label1, 0, 120, 2100, 240);
    addToolButtons(Picture1, setup_.toolButtons);
    // The close command is wired only when addToolButtons made a button named "BtnChiudi".
    if (auto* close = button("BtnChiudi"))
        close->onClick = [this] { Unload(); };

    TabStrip1 = new platform::TabStrip(this, QStringLiteral("TabStrip1"));
    place(TabStrip1, setup_.tabStrip);
    for (const QString& caption : setup_.tabs)
        TabStrip1->addTab(caption);
    // The tabs are added even when the strip is hidden.
    TabStrip1->setVisible(setup_.tabsShown);

    Cont2 = new platform::PictureBox(this, QStringLiteral("Cont2"));
    place(Cont2, setup_.page);
    Cont2->setScaleMode(platform::ScaleMode::Pixels);
    ListView1 = new platform::ListView(Cont2, QStringLiteral("ListView1"));
    place(ListView1, setup_.list);
    // Row clicks go through runHandler, which by default shows a failure with reportFailure.
    ListView1->onItemClick = [this](QTreeWidgetItem* row) { runHandler([&] { chooseRow(row); }); };
    // The figures by length: these lists hold every row of their articles.
    // The codes by their characters; the other columns ask for no width.
    using Measure = platform::WidestCells::Measure;
    // One measure per column index, None where no list names the column; negative indices are
    // skipped. Example: codeColumns {0} and figureColumns {3} give {Advance, None, None, Length}.
    // A column in both lists ends as Length, because figure columns are written second.
    std::vector<Measure> how;
    for (const auto& [columns, measure] : {std::pair{&setup_.codeColumns, Measure::Advance},
                                           std::pair{&setup_.figureColumns, Measure::Length}})
        for (int c : *columns)
            if (c >= 0) {
                if (size_t(c) >= how.size())
                    how.resize(size_t(c) + 1, Measure::None);
                how[size_t(c)] = measure;
            }
    listCells_ = new platform::WidestCells(ListView1, {}, how);

    // The gauge's frame first, so that clearing the window empties the
    // percentage before the level boxes, whose changes then set it again.
    Frame1 = new platform::FFrame(Cont2, QStringLiteral("Frame1"), QStringLiteral("Grafico"));
    place(Frame1, setup_.graph);
    auto* share = new platform::Label(Frame1, QStringLiteral("Label4"), QStringLiteral("Giacenza % su scorta massima:"));
    platform::moveTwips(share, 120, 1440, 2940, 255);
    PGiacenza = new platform::FText(Frame1, QStringLiteral("PGiacenza"));
    platform::moveTwips(PGiacenza, 3120, 1410, 735, 285);
    PGiacenza->setMaxLength(10);

    Frame2 = new platform::FFrame(Cont2, QStringLiteral("Frame2"), QStringLiteral("Dettagli scorte"));
    place(Frame2, setup_.details);
    // as wide as the description, so that a code of 15 capitals shows whole
    addLabelledField(Frame2, "Codice", "Label6", "Codice:", 1800, 240, 2655, 15, 120);
    addLabelledField(Frame2, "Descrizione", "Label7", "Descrizione:", 1800, 600, 2655, 45, 120);
    // In this order: clearing empties the maximum first and the stock last.
    auto* max = addLabelledField(Frame2, "ScortaMassima", "Label8", "Scorta massima:", 1800, 1080, 735, 10, 120);
    auto* min = addLabelledField(Frame2, "ScortaMinima", "Label9", "Scorta minima:", 1800, 1440, 735, 10, 120);
    auto* reorder = addLabelledField(Frame2, "Riordino", "Label10", "Riordino:", 3720, 1440, 735, 10, 2640);
    auto* stock = addLabelledField(Frame2, "Giacenza", "Label11", "Giacenza:", 3720, 1080, 735, 10, 2640);
    // the largest levels whole, their captions giving the room
    widenLeftFor(max, widestQuantity(), Frame2->findChild<QWidget*>(QStringLiteral("Label8")));
    widenLeftFor(min, widestQuantity(), Frame2->findChild<QWidget*>(QStringLiteral("Label9")));
    // The gauge gets the maximum, minimum, stock and reorder boxes and writes its percentage into
    // PGiacenza.
    gauge_ = new StockGauge(Frame1, max, min, stock, reorder, StockGauge::Style::StockLevels, PGiacenza);

    chrome_ = new WarehouseChrome(this, setup_.chrome);
    // Only ListView1 gets widths. Each code and figure column reports its widest cell, every other
    // column 0, and a column past the measured widths gets nothing. Other lists get an empty
    // vector.
    chrome_->cellNeeds = [this](QTreeWidget* list) {
        std::vector<int> needs;
        if (list != ListView1)
            return needs;
        const std::vector<int> widest = listCells_->widths();
        needs.assign(widest.size(), 0);
        for (const auto* columns : {&setup_.codeColumns, &setup_.figureColumns})
            for (int c : *columns)
                if (c < int(widest.size()))
                    needs[size_t(c)] = widest[size_t(c)];
        return needs;
    };
}

StockDetailWindow::~StockDetailWindow() = default;

platform::FCommand* StockDetailWindow::button(const char* name) const
{
    // Null when the tool bar has no command of that name.
    return findChild<platform::FCommand*>(QString::fromLatin1(name));
}

void StockDetailWindow::LockText() { VaroltoData::Application().LockText(this, true); }

void StockDetailWindow::readAll(const QString& statement, VaroltoData::DbRecordset& rs)
{
    // Rows are numbered from 1 in GetData.
    da_.Execute(statement, true);
    // Every row at once, whatever their number; the copy stops at the last
    // row, so the statement is not run once more to count them first.
    da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(std::numeric_limits<qint32>::max()));
}

void StockDetailWindow::listAll(const QString& statement, const QStringList& headers,
                                const VaroltoData::DataAccess::RowMaker& make)
{
    da_.Execute(statement, true);
    // Every row at once: these lists have no pages (and no count first).
    da_.RetriveData(ListView1, platform::Variant(qint32(1)), platform::Variant(std::numeric_limits<qint32>::max()),
                    make);
    // Each listAll replaces the failure left by the one before, and this run's copy failure is
    // kept.
    listedInPart_ = da_.CopyFailure();
    // Only with `make` can headings add columns; without it, a heading past the statement's
    // columns is dropped.
    if (make && ListView1->columnCount() < headers.size())
        ListView1->setColumnCount(int(headers.size()));
    for (int c = 0; c < ListView1->columnCount() && c < headers.size(); ++c)
        ListView1->headerItem()->setText(c, headers[c]);
}

void StockDetailWindow::fitColumns()
{
    // Uses the first column set of the chrome's setup; a failure leaves the widths as they are.
    platform::bestEffort([this] { chrome_->setColumnWidths(setup_.chrome.columns.at(0)); });
}

void StockDetailWindow::readRowIds(const QString& idStatement) { readAll(idStatement, RowIds); }

void StockDetailWindow::chooseRow(QTreeWidgetItem* row)
{
    // RowIds is read at the row's list index, so the list and RowIds must hold the same rows in
    // the same order. With no row or an empty list, CurrentArticleId keeps its value and GetRecord
    // reloads that article.
    const int k = row ? ListView1->indexOfTopLevelItem(row) : -1;
    if (ListView1->topLevelItemCount() > 0 && k >= 0)
        CurrentArticleId = RowIds.GetFieldValue(k, QStringLiteral("ID"));
    GetRecord();
}

void StockDetailWindow::chooseFirstRow()
{
    QTreeWidgetItem* first = ListView1->topLevelItem(0);
    // An empty list selects nothing and reads no record, so the boxes keep what they show.
    if (!first)
        return;
    ListView1->setSelectedItem(first);
    chooseRow(first);
}

void StockDetailWindow::GetRecord()
{
    const QString statement = recordStatement();
    // No statement, or no row read, clears every field of the window.
    if (statement.isEmpty()) {
        ClearFormFields(this);
        return;
    }
    VaroltoData::DbRecordset r;
    readAll(statement, r);
    if (r.RecordsCount() == 0) {
        ClearFormFields(this);
        return;
    }
    // Each detail box is paired with its field name in the recordset; only the first row is used.
    const std::pair<const char*, const char*> boxes[] = {
        {"Codice", "Codice"},
        {"Descrizione", "descrizione"},
        {"ScortaMassima", "scorta massima"},
        {"ScortaMinima", "scorta minima"},
        {"Riordino", "riordino"},
        {"Giacenza", "giacenza"},
    };
    for (const auto& [box, field] : boxes)
        findChild<platform::FText*>(QString::fromLatin1(box))
            ->setText(r.GetFieldValue(0, QString::fromLatin1(field)));
}

void StockDetailWindow::print(const QString& title, double titleSize, double bodySize,
                              const platform::CharacterColumns& columns, const QStringList& heading,
                              const PrintRows& rows, const QStringList& footer)
{
    platform::CharacterColumns::Widest widest;
    widest.add(heading);
    QStringList cells;
    platform::TextPrintout out;
    const QString font = platform::fixedPitchFamily(QStringLiteral("Courier new"));
    // A printout is whole or none: a row that cannot be read stops it, and
    // what was drawn goes. The printer's own failure is raised by its end.
    const auto failed = platform::runCommand({
        [&] {
            // First pass: the heading and every row widen the measure; rows returning false ends
            // the pass.
            for (qsizetype r = 0; rows(r, cells); ++r)
                widest.add(cells);
        },
        [&] {
            // The printed width is the larger of the heading line and the widest row. The body
            // font is shrunk to fit that many characters, and footer texts wrap to that same
            // count.
            const platform::CharacterColumns fitted = columns.fittedTo(widest);
            const auto headingLine = fitted.layOut(heading, true);
            const int characters =
                std::max(platform::CharacterColumns::extent(headingLine), fitted.extent(widest));
            bodySize = out.fitCharacters(font, bodySize, characters);
            out.setFont(font, titleSize);
            out.line(title);
            out.line();
            out.setFont(font, bodySize);
            out.columns(headingLine);
            // A line at a time, laid out as it is printed.
            for (qsizetype r = 0; rows(r, cells); ++r)
                out.columns(fitted.layOut(cells));
            if (!footer.isEmpty()) {
                out.line();
                out.line();
                for (const QString& text : footer)
                    for (const QString& line : wrapped(text, characters))
                        out.line(line);
            }
        },
    });
    // On a failure the printer document is discarded (its own failure ignored), out.end is never
    // reached, and the title is shown with the failure.
    if (failed) {
        platform::bestEffort([] { platform::printer().KillDoc(); });
        platform::tellNotDone(QStringLiteral("Impossibile stampare \"") + title + QStringLiteral("\""), *failed,
                              QStringLiteral("Brenvik"));
        return;
    }
    // A printout that could not be written is told, whatever the lines did.
    reportFailure([&] { out.end(); });
}

StockDetailWindow::PrintRows StockDetailWindow::statementRows(const QString& statement)
{
    da_.Execute(statement, true);
    // `first` is the index of the block's first row, -1 before any read.
    struct Block {
        qsizetype first = -1;
        VaroltoData::DbRecordset rows;
    };
    // Shared so that every copy of the returned function uses one cache. The function also holds
    // `this`, so it is used while the window lives.
    auto block = std::make_shared<Block>();
    return [this, block](qsizetype r, QStringList& cells) {
        constexpr qint32 kRows = 500;
        const qsizetype at = r - block->first;
        // A block is read when none is held yet or when r falls outside the one held. Its start is
        // r rounded down to a multiple of 500, read from 1-based row first + 1. Example: r = 1234
        // gives first = 1000, reads rows 1001 to 1500, and i = 234.
        if (block->first < 0 || at < 0 || at >= kRows) {
            block->first = r - r % kRows;
            da_.GetWholeData(block->rows, platform::Variant(qint32(block->first + 1)), platform::Variant(kRows));
        }
        const qint32 i = qint32(r - block->first);
        // A row index past the rows the block returned means the statement has no more rows.
        if (i >= block->rows.RecordsCount())
            return false;
        cells.clear();
        for (qint32 f = 0; f < block->rows.FieldsCount(); ++f)
            cells << block->rows.GetFieldValue(i, f);
        return true;
    };
}

void StockDetailWindow::onUnload()
{
    // A failure to disconnect does not stop the unload.
    platform::bestEffort([this] { da_.Disconnect(); });
}

// No gauge callback is passed, so a Gauge step in this window's setup does nothing.
void StockDetailWindow::onResize() { chrome_->resize(); }

} // namespace VaroltoBase
