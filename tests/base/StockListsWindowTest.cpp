#include "support/RegistryWindow.h"

#include "base/articles/StockGauge.h"
#include "base/articles/TwipsGeometry.h"
#include "base/parties/Module1.h"
#include "base/warehouse/AFScorta.h"
#include "base/warehouse/FInventario.h"
#include "base/warehouse/WarehouseChrome.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "support/FailingRead.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>

using VaroltoBase::AFScorta;
using VaroltoBase::FInventario;

namespace {

// A window over articoli with helpers to add articles by their levels.
template <class Window>
class ArticleListWindow : public test::RegistryWindowTest<Window> {
protected:
    using Base = test::RegistryWindowTest<Window>;
    explicit ArticleListWindow(const char* progId)
        : Base(QString::fromLatin1(progId), QStringLiteral("articoli"), QStringLiteral("AR"))
    {
    }

    void article(const QString& code, const QString& min, const QString& reorder, const QString& max,
                 const QString& stock, const QString& cost = QStringLiteral("1,00"),
                 const QString& description = QString(), const QString& supplier = QString())
    {
        this->execute("INSERT INTO articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], "
                      "giacenza, [Costo base], fornitore) VALUES ('"
                      + code + "', '" + quoted(description.isNull() ? "Vite " + code : description) + "', '" + min
                      + "', '" + reorder + "', '" + max + "', '" + stock + "', '" + cost + "', '" + supplier + "')");
    }
    static QString quoted(QString s) { return s.replace("'", "''"); }
    // Every printed text lies inside margins of 10 mm and ends before the
    // next text of its line begins.
    static void expectInsideMarginsAndColumns(bool landscape = false)
    {
        platform::Printer& p = platform::printer();
        const double pageWidth = landscape ? p.ScaleHeight() : p.ScaleWidth();
        const auto text = p.recorded(platform::PrintRecord::Kind::Text);
        for (size_t i = 0; i < text.size(); ++i) {
            SCOPED_TRACE(text[i].text.toStdString());
            p.setFontName(text[i].fontName);
            p.setFontSize(text[i].fontSize);
            const double right = text[i].x + p.TextWidth(text[i].text);
            EXPECT_GE(text[i].x, platform::TextPrintout::Margin);
            EXPECT_GE(text[i].y, platform::TextPrintout::Margin);
            EXPECT_LE(right, pageWidth - platform::TextPrintout::Margin + 1);
            if (i + 1 < text.size() && text[i + 1].y == text[i].y) {
                EXPECT_LT(right, text[i + 1].x);
            }
        }
    }
    QStringList column(int c = 0)
    {
        QStringList out;
        for (int r = 0; r < this->list()->topLevelItemCount(); ++r)
            out << this->list()->topLevelItem(r)->text(c);
        return out;
    }
    QStringList headers()
    {
        QStringList out;
        for (int c = 0; c < this->list()->columnCount(); ++c)
            out << this->list()->headerItem()->text(c);
        return out;
    }
    void clickRow(int row)
    {
        QTreeWidgetItem* item = this->list()->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        this->list()->setSelectedItem(item);
        this->list()->onItemClick(item);
    }
    // Each column at its share of the list's width, as a resize sets them
    // (a share too narrow for its heading may take from the widest column).
    std::vector<int> widths()
    {
        std::vector<int> out;
        for (int c = 0; c < this->list()->columnCount(); ++c)
            out.push_back(this->list()->columnWidth(c));
        return out;
    }
    std::vector<int> sharesOfWidth(const std::vector<double>& divisors)
    {
        QTreeWidget probe;
        probe.setColumnCount(this->list()->columnCount());
        for (int c = 0; c < probe.columnCount(); ++c)
            probe.headerItem()->setText(c, this->list()->headerItem()->text(c));
        probe.resize(this->list()->size());
        VaroltoBase::WarehouseChrome::setColumnWidths(&probe, divisors);
        std::vector<int> out;
        for (int c = 0; c < probe.columnCount(); ++c)
            out.push_back(probe.columnWidth(c));
        return out;
    }
    // Shows the window at 1.4 times its design size.
    void showEnlarged()
    {
        this->window()->show();
        QApplication::processEvents();
        const QSize design = this->window()->size();
        this->window()->resize(QSize(int(design.width() * 1.4), int(design.height() * 1.3)));
        QApplication::processEvents();
    }
    QStringList details()
    {
        QStringList out;
        for (const char* box : {"Codice", "Descrizione", "ScortaMassima", "ScortaMinima", "Riordino", "Giacenza",
                                "PGiacenza"})
            out << this->text(QString::fromLatin1(box));
        return out;
    }
};

class StockLevelsWindow : public ArticleListWindow<AFScorta> {
protected:
    StockLevelsWindow() : ArticleListWindow("VaroltoBase.ArticoliFuoriScorta") {}
};

// Levels around the limits, kept as the article window shows them: each
// article lands in the tabs it names, compared as numbers.
TEST_F(StockLevelsWindow, EachArticleLandsInExactlyItsTabs)
{
    struct Case {
        const char *code, *min, *reorder, *max, *stock;
        bool below, reorderTab, above;
    } cases[] = {
        {"A01", "10", "20", "100", "9", true, false, false},       // "9" is below "10"
        {"A02", "10", "20", "100", "10", false, false, false},     // equal to the minimum
        {"A03", "10", "20", "100", "15", false, true, false},
        {"A04", "10", "20", "100", "20", false, false, false},     // equal to the reorder level
        {"A05", "5", "10", "1.000", "1.234", false, false, true},  // "1.234" is above "5" and "1.000"
        {"A06", "10", "20", "100", "100", false, false, false},    // equal to the maximum
        {"A07", "20", "10", "100", "15", true, false, false},      // reorder not above the minimum
        {"A08", "10", "50", "30", "40", false, true, true},        // maximum below the reorder level
        {"A09", "1.000", "2.000", "5.000", "999", true, false, false},
        {"A10", "10", "20", "100", "", false, false, false},       // no stock: no number, no list
        {"A11", "10", "20", "100", "-3", true, false, false},
    };
    for (const auto& c : cases)
        article(c.code, c.min, c.reorder, c.max, c.stock);
    open();
    for (int tab = 1; tab <= 3; ++tab) {
        SCOPED_TRACE(tab);
        selectTab(tab);
        QStringList expected;
        for (const auto& c : cases)
            if ((tab == 1 && c.below) || (tab == 2 && c.reorderTab) || (tab == 3 && c.above))
                expected << c.code;
        EXPECT_EQ(column(0), expected);
        EXPECT_EQ(window()->rowIds().RecordsCount(), expected.size());
    }
    EXPECT_EQ(headers(), QStringList({"Codice", "Descrizione", "Scorta minima", "Riordino", "Scorta massima",
                                      "Giacenza", "Fornitore"}));
}

TEST_F(StockLevelsWindow, OpensOnTheFirstTabShowingItsFirstRowReadOnly)
{
    article("AR00002", "10", "20", "100", "5");
    article("AR00001", "10", "20", "100", "1");
    open();
    EXPECT_EQ(label("Label1")->text(), "Articoli fuori scorta");
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_EQ(tabs()->tabCaption(2), "Sotto livello di riordino");
    EXPECT_EQ(column(0), QStringList({"AR00001", "AR00002"}));
    EXPECT_EQ(details(), QStringList({"AR00001", "Vite AR00001", "100", "10", "20", "1", "1"}));
    EXPECT_EQ(window()->currentArticleId(), value("select ID from articoli where Codice='AR00001'"));
    for (const char* box : {"Codice", "Descrizione", "ScortaMassima", "ScortaMinima", "Riordino", "Giacenza",
                            "PGiacenza"})
        EXPECT_TRUE(field(QString::fromLatin1(box))->Locked()) << box;
    EXPECT_EQ(cmd("Command1")->text(), "Stampa elenco");
    EXPECT_EQ(cmd("BtnChiudi")->text(), "Chiudi");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(repeatedNames(), QStringList());
    // the window's operations answer to their names
    for (const char* op : {"GetRecord", "LockText"})
        EXPECT_TRUE(QMetaObject::invokeMethod(window(), op)) << op;
    EXPECT_TRUE(QMetaObject::invokeMethod(window(), "GetList", Q_ARG(qint32, 1), Q_ARG(qint32, 500)));
    EXPECT_EQ(column(0), QStringList({"AR00001", "AR00002"}));
}

TEST_F(StockLevelsWindow, DetailsAndGaugeFollowTheChosenRowAndTheTab)
{
    for (int i = 1; i <= 6; ++i)
        article(code(i), "10", "50", "200", QString::number(10 + i * 5)); // 15 … 40: below reorder
    article("AR00009", "10", "20", "100", "150");
    open();
    selectTab(2);
    clickRow(4);
    EXPECT_EQ(details(), QStringList({"AR00005", "Vite AR00005", "200", "10", "50", "35", "17,5"}));
    VaroltoBase::StockGauge* g = window()->gauge();
    EXPECT_EQ(g->LGiacenza->text(), "35");
    EXPECT_FLOAT_EQ(VaroltoBase::twips::width(g->Label17), 4335.0f * 35 / 200);

    selectTab(3);
    EXPECT_EQ(details(), QStringList({"AR00009", "Vite AR00009", "100", "10", "20", "150", "150"}));

    // a tab that lists nothing leaves the boxes cleared, the gauge drawn for empty texts
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(details(), QStringList({"", "", "", "", "0", "0", "0"}));
    EXPECT_FLOAT_EQ(VaroltoBase::twips::width(g->Label17), 0);
}

TEST_F(StockLevelsWindow, ARowWhoseArticleNoLongerMeetsTheCriterionClearsTheBoxes)
{
    article("AR00001", "10", "20", "100", "1");
    article("AR00002", "10", "20", "100", "2");
    open();
    execute("update articoli set giacenza='50' where Codice='AR00002'");
    clickRow(1);
    EXPECT_EQ(text("Codice"), "");
    EXPECT_EQ(list()->topLevelItemCount(), 2); // the list stays as listed
    clickRow(0);
    EXPECT_EQ(text("Codice"), "AR00001");
}

TEST_F(StockLevelsWindow, PrintsTheTabAsItStandsNowInFixedColumns)
{
    article("AR00001", "10", "20", "100", "1", "1,00", "Bullone");
    article("CODICELUNGO0015", "10", "20", "100", "2", "1,00", "Dado M6");
    article("CODICELUNGO0016", "10", "20", "100", "3", "1,00", "");
    article("AR00004", "10", "20", "100", "200", "1,00", "Rondella", "(Cod. FO00001) " + QString(120, 'x') + "FINE");
    open();
    // printed from the database, not from the list on screen
    article("AR00002", "10", "20", "100", "4", "1,00", "Vite");
    // another list window opened meanwhile changes nothing of this one
    auto inventory = platform::createObject(QStringLiteral("VaroltoBase.Inventario"));
    std::vector<platform::Variant> args{platform::Variant(qint32(0))};
    inventory->invoke(QStringLiteral("Main"), args);

    platform::printer().clearRecorded();
    cmd("Command1")->click();
    auto rows = test::printedRows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringList{"Articoli sotto scorta minima"});
    EXPECT_EQ(rows[1], QStringList({"Codice", "Descrizione", "Scorta minima", "Riordino", "Scorta massima", "Giacenza",
                                    "Fornitore"}));
    EXPECT_EQ(rows[2], QStringList({"AR00001", "Bullone", "10", "20", "100", "1"}));
    EXPECT_EQ(rows[3].mid(0, 2), QStringList({"AR00002", "Vite"}));
    // a code of 15 characters prints whole, and so does the description
    EXPECT_EQ(rows[4].mid(0, 2), QStringList({"CODICELUNGO0015", "Dado M6"}));
    EXPECT_EQ(rows[5][0], "CODICELUNGO0016");
    expectInsideMarginsAndColumns();
    const auto text = platform::printer().recorded(platform::PrintRecord::Kind::Text);
    EXPECT_EQ(text[0].fontName, platform::fixedPitchFamily(QStringLiteral("Courier new")));
    EXPECT_EQ(text[0].fontSize, 10);
    EXPECT_EQ(text[1].fontSize, 6);
    EXPECT_GT(text[1].y - text[0].y, 1.5 * (text[8].y - text[1].y)); // an empty line after the title
    EXPECT_EQ(platform::printer().recorded(platform::PrintRecord::Kind::EndDoc).size(), 1u);

    selectTab(3);
    platform::printer().clearRecorded();
    cmd("Command1")->click();
    rows = test::printedRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList{"Articoli la giacenza massima"});
    // the supplier is cut at the line's end, inside the right margin
    const QString supplier = rows[2].last();
    EXPECT_TRUE(supplier.startsWith("(Cod. FO00001)"));
    EXPECT_TRUE(QString("(Cod. FO00001) " + QString(120, 'x') + "FINE").startsWith(supplier));
    EXPECT_FALSE(supplier.endsWith("FINE"));
    expectInsideMarginsAndColumns(true); // a line of 200 characters turns the page

    // an empty criterion prints its title and header only
    selectTab(2);
    platform::printer().clearRecorded();
    cmd("Command1")->click();
    EXPECT_EQ(test::printedRows().size(), 2);
    delete platform::SingleWindow<FInventario>::existing();
}

// A text padded with blanks to a column's width.
QString cell(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')); }

// The printed PDF read back character by character: codes of 7, 8, 9 and 15
// characters, descriptions under, at and over their column's width, figures
// up to 999.999.999,99 and a supplier past the line's end.
// The printout reads the tab's rows a block at a time, twice (to fit the
// columns, then to print): every row once, in order, across the blocks.
TEST_F(StockLevelsWindow, APrintedTabOfManyRowsHasEveryRowOnceInOrder)
{
    const int n = 1201;
    execute(QStringLiteral("insert into articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], "
                           "giacenza) with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                           "select 'AR' || substr('0000' || i, -5), 'Vite', '10', '20', '100', '5' from n")
                .arg(n));
    // the longest code, last of all, widens the code column of every row
    article("AR99999LUNGO015", "10", "20", "100", "5");
    open();
    platform::printer().clearRecorded();
    cmd("Command1")->click();
    const auto rows = test::printedRows();
    ASSERT_EQ(rows.size(), n + 3);
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(rows[i + 1].value(0), QStringLiteral("AR%1").arg(i, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(rows.last().value(0), "AR99999LUNGO015");
    const auto text = platform::printer().recorded(platform::PrintRecord::Kind::Text);
    // the first row's description stands where the last row's does
    const auto descriptionAt = [&](const QString& code) {
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i].text == code)
                return text[i + 1].x;
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(descriptionAt("AR00001"), descriptionAt("AR99999LUNGO015"));
}

// A printed tab whose rows cannot be read past the 500th (a disk or a share
// that fails for a moment) is not printed with the rows before it: it is told.
TEST_F(StockLevelsWindow, APrintedTabReadOnlyInPartIsToldAndNotPrinted)
{
    execute("insert into articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], giacenza) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
            "select 'AR' || substr('0000' || i, -5), 'Vite', '10', '20', '100', '5' from n");
    test::FailingRead failing(mainDatabase(), "articoli", 500);
    open();
    platform::printer().clearRecorded();
    clearMessages();
    failing.failNext();
    cmd("Command1")->click();
    EXPECT_EQ(failing.cut(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Impossibile stampare \"")) << messages[0].prompt;
    EXPECT_TRUE(messages[0].prompt.endsWith("\":\ninterrupted")) << messages[0].prompt;
    EXPECT_TRUE(platform::printer().recorded(platform::PrintRecord::Kind::EndDoc).empty());
}

TEST_F(StockLevelsWindow, ThePrintedListKeepsEveryCharacterOfItsColumns)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QString at = QStringLiteral("Rondella piana zincata M10 x50"); // 30, the column's width
    const QString longSupplier = "(Cod. FO00001) " + QString(120, 'x') + "FINE";
    article("AR0000001", "999.999.999,99", "15", "1.234.567,89", "1,5", "1,00", at, "(Cod. FO00002) Ferramenta");
    article("CODICELUNGO0015", "10", "20", "100", "2", "1,00", "Vite testa svasata M6x30 inox", longSupplier);
    article("VITEM8Z", "10", "20", "100", "3", "1,00", at + "0");
    article("VITEM8Z1", "10", "20", "100", "4", "1,00", "Dado");
    article("VITEM8Z2", "10", "20", "100", "5", "1,00", "Dado");
    open();
    const QString file = test::printToPdf(folder(), [this] { cmd("Command1")->click(); });
    const auto words = test::pdfWords(file);
    ASSERT_FALSE(words.empty());
    const QStringList lines = test::pdfCharacterLines(words);
    const auto levels = [](const char* min, const char* reorder, const char* max, const char* stock) {
        return cell(min, 20) + cell(reorder, 15) + cell(max, 20) + cell(stock, 15);
    };
    const QStringList expected{
        "Articoli sotto scorta minima",
        // every column after the longest code moves right by as much, on
        // every line alike: each text under its heading
        cell("Codice", 16) + cell("Descrizione", 30) + cell("Scorta minima", 20) + cell("Riordino", 15)
            + cell("Scorta massima", 20) + cell("Giacenza", 15) + "Fornitore",
        // a description as wide as its column is cut a blank before its end
        cell("AR0000001", 16) + cell(at.left(29), 30) + cell("999.999.999,99", 20) + cell("15", 15)
            + cell("1.234.567,89", 20) + cell("1,5", 15) + "(Cod. FO00002) Ferramenta",
        // the supplier cut at the line's end
        cell("CODICELUNGO0015", 16) + cell("Vite testa svasata M6x30 inox", 30) + levels("10", "20", "100", "2")
            + longSupplier.left(91),
        cell("VITEM8Z", 16) + cell(at.left(29), 30) + levels("10", "20", "100", "3").trimmed(),
        cell("VITEM8Z1", 16) + cell("Dado", 30) + levels("10", "20", "100", "4").trimmed(),
        cell("VITEM8Z2", 16) + cell("Dado", 30) + levels("10", "20", "100", "5").trimmed(),
    };
    EXPECT_EQ(lines, expected);
    // A 200-character line at 6 points needs a landscape page.
    EXPECT_GT(words[0].pageWidth, words[0].pageHeight);
    for (const auto& w : words) {
        if (w.text == "Descrizione") {
            EXPECT_GE((w.right - w.left) / w.text.size(), 0.6 * 6 - 0.05);
        }
    }
}

TEST_F(StockLevelsWindow, ReopensOnTheFirstTabAfterClosing)
{
    article("AR00001", "10", "20", "100", "1");
    article("AR00002", "10", "20", "100", "500");
    open();
    const qint32 first = handle();
    EXPECT_EQ(mainHandle(), first); // a second Main loads nothing again
    selectTab(3);
    cmd("BtnChiudi")->click();
    open();
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_EQ(text("Codice"), "AR00001");
}

// A listing the database refuses after the load is told, and the window
// stays open.
TEST_F(StockLevelsWindow, ARefusedListingIsToldAndTheWindowCarriesOn)
{
    open();
    execute("drop table articoli");
    selectTab(2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Brenvik");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_FALSE(window()->isUnloaded());
}

TEST_F(StockLevelsWindow, ResizeKeepsTheFramesUnderTheList)
{
    article("AR00001", "10", "20", "100", "1");
    open();
    window()->show();
    QApplication::processEvents();
    const QSize design = window()->size();
    window()->resize(QSize(int(design.width() * 1.4), int(design.height() * 1.3)));
    QApplication::processEvents();
    QWidget* l = control("ListView1");
    QWidget* details = control("Frame2");
    QWidget* graph = control("Frame1");
    EXPECT_EQ(details->y(), graph->y());
    EXPECT_LE(l->y() + l->height(), details->y());
    EXPECT_LE(graph->x() + graph->width(), control("Cont2")->width());
    // the columns take their fractions of the list's width
    EXPECT_NEAR(list()->columnWidth(1), l->width() / 5.0, 1);
    EXPECT_TRUE(control("Cont2")->isVisible());
}

// A listing makes the list's columns anew: they take their shares of the
// list's width again, on every tab.
TEST_F(StockLevelsWindow, EveryListingKeepsTheColumnsAtTheirShares)
{
    article("AR00001", "10", "20", "100", "1", "1,00", "Lampadina LED 9W attacco E27 luce calda", "Elettroforniture");
    article("AR00002", "10", "20", "100", "15");
    article("AR00003", "10", "20", "100", "150");
    open();
    showEnlarged();
    const std::vector<int> shares = sharesOfWidth({11, 5, 8.5, 13, 7.5, 12, 3.5});
    EXPECT_EQ(widths(), shares);
    for (int tab : {2, 1, 3, 1}) {
        SCOPED_TRACE(tab);
        selectTab(tab);
        QApplication::processEvents();
        EXPECT_EQ(list()->topLevelItemCount(), 1);
        EXPECT_EQ(widths(), shares);
    }
}

class InventoryWindow : public ArticleListWindow<FInventario> {
protected:
    InventoryWindow() : ArticleListWindow("VaroltoBase.Inventario") {}
    QString total() { return label("Label5")->text(); }
    // Presses the filter toggle; the dialog gets the texts (or is cancelled).
    void toggleFilter(const QString& code, const QString& description, bool cancel = false)
    {
        test::ModalAnswers answers([&](platform::Form& dialog) {
            EXPECT_EQ(dialog.findChild<QWidget*>("Label1")->property("text").toString(), "Codice");
            EXPECT_EQ(dialog.findChild<QWidget*>("Label2")->property("text").toString(), "Descrizione:");
            dialog.findChild<QWidget*>("Campo1")->setProperty("text", code);
            dialog.findChild<QWidget*>("Campo2")->setProperty("text", description);
            test::press(dialog, cancel ? "BtnAnnulla" : "BtnCerca");
        });
        cmd("BtnCerca")->click();
    }
};

TEST_F(InventoryWindow, ValuesEveryArticleAndTotalsTheUnroundedValues)
{
    article("AR00003", "", "", "", "1.234", "2,50");
    article("AR00001", "", "", "", "0,4", "0,01");
    article("AR00002", "", "", "", "0,4", "0,01");
    article("AR00004", "", "", "", "", "5,00");     // no stock: valued 0
    article("AR00005", "", "", "", "3", "");        // no cost: valued 0
    article("AR00006", "", "", "", "-2", "10,00");  // a negative stock lowers the total
    open();
    EXPECT_EQ(headers(), QStringList({"Codice", "Descrizione", "Giacenza", "Costo base", "Valore"}));
    // at load in the database's own order
    EXPECT_EQ(column(0), QStringList({"AR00003", "AR00001", "AR00002", "AR00004", "AR00005", "AR00006"}));
    EXPECT_EQ(column(2), QStringList({"1.234", "0,4", "0,4", "", "3", "-2"}));
    EXPECT_EQ(column(4), QStringList({"3.085,00", "0,00", "0,00", "0,00", "0,00", "-20,00"}));
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 3.065,01"));
    EXPECT_EQ(label("Label5")->toolTip(), "");
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro non attivo");
    EXPECT_EQ(cmd("BtnChiudi")->text(), "&Chiudi");
    EXPECT_FALSE(tabs()->isVisible());
    EXPECT_EQ(details(), QStringList({"AR00003", "Vite AR00003", "", "", "", "1.234", "0"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(repeatedNames(), QStringList());
}

// Values and their total to the cent past the 15 significant digits of a
// double; the total adds the values unrounded.
TEST_F(InventoryWindow, TheLargestValuesAndTheirTotalToTheCent)
{
    article("AR00001", "", "", "", "3", "9.876.543.210.987,65");
    article("AR00002", "", "", "", "2", "12345678901234,56");
    article("AR00003", "", "", "", "0,5", "0,15");
    open();
    EXPECT_EQ(column(4), QStringList({"29.629.629.632.962,95", "24.691.357.802.469,12", "0,08"}));
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 54.320.987.435.432,15"));
}

// An article whose value cannot be worked out (a cost or stock that is no
// number, a value past the largest amount) says so in its row and is named
// under the total, on screen and on paper; the other rows keep their values
// and the total adds them. A value at the limit is taken.
TEST_F(InventoryWindow, ArticlesThatCannotBeValuedAreNamedAndTheOthersTotalled)
{
    const struct {
        const char *code, *stock, *cost, *value;
    } cases[] = {
        {"AR00001", "3", "2,50", "7,50"},
        {"AR00002", "3", "abc", "non valutabile"},                   // a cost that is no number
        {"AR00003", "1,2,3", "1,00", "non valutabile"},              // a stock that is no number
        {"AR00004", "2", "922.337.203.685.477,58", "non valutabile"}, // a value past the largest amount
        {"AR00005", "-1", "922.337.203.685.477,58", "-922.337.203.685.477,58"}, // at it
        {"AR00006", "1", "1e40", "non valutabile"},                  // a cost no number holds
        {"AR00007", "10000000000", "10000000000", "non valutabile"},  // the product past the limit
    };
    QStringList values;
    for (const auto& c : cases) {
        article(c.code, "", "", "", c.stock, c.cost, "Vite");
        values << c.value;
    }
    // as many more as make the note under the total longer than a line of the printout
    for (int i = 10; i < 40; ++i)
        article(QStringLiteral("AR000%1").arg(i), "", "", "", "1", "x", "Vite");
    open();
    const QStringList shown = column(4);
    EXPECT_EQ(shown.mid(0, int(std::size(cases))), values);
    EXPECT_EQ(shown.count("non valutabile"), 35);
    const QString line = QString::fromUtf8(
        "Totale valore magazzino €: -922.337.203.685.470,08 (esclusi 35 articoli non valutabili)");
    EXPECT_EQ(total(), line);
    QStringList unvalued{"AR00002", "AR00003", "AR00004", "AR00006", "AR00007"};
    for (int i = 10; i < 40; ++i)
        unvalued << QStringLiteral("AR000%1").arg(i);
    EXPECT_EQ(label("Label5")->toolTip(), "Non valutabili: " + unvalued.join(", "));
    EXPECT_TRUE(messages.empty()); // the window has no message box of its own
    window()->show(); // the total line whole at the design size
    QApplication::processEvents();
    EXPECT_LE(label("Label5")->sizeHint().width(), label("Label5")->width());

    platform::printer().clearRecorded();
    cmd("Command1")->click();
    const auto rows = test::printedRows();
    ASSERT_GT(rows.size(), 2 + 37 + 2);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[2 + int(i)].last(), values[int(i)]);
    EXPECT_EQ(rows[2 + 37], QStringList{line});
    // the note goes on over as many lines as it needs, in the rows' size
    QStringList note;
    for (int r = 2 + 37 + 1; r < rows.size(); ++r)
        note << rows[r];
    EXPECT_GT(note.size(), 1);
    EXPECT_EQ(note.join(' '), "Articoli non valutabili (giacenza o costo che non è un numero, o valore oltre "
                              "922.337.203.685.477,58): "
                                  + unvalued.join(", ") + ".");
    expectInsideMarginsAndColumns(true); // the rows of the largest figures turn the page
    const auto text = platform::printer().recorded(platform::PrintRecord::Kind::Text);
    EXPECT_EQ(text.back().fontSize, text[1].fontSize);
    EXPECT_EQ(text[1].fontSize, 8);
    EXPECT_TRUE(messages.empty());
}

// A total past the largest amount says so, its values each shown.
TEST_F(InventoryWindow, ATotalPastTheLargestAmountSaysSo)
{
    article("AR00001", "", "", "", "1", "922.337.203.685.477,58");
    article("AR00002", "", "", "", "1", "0,01");
    article("AR00003", "", "", "", "-1", "922.337.203.685.477,58");
    open();
    EXPECT_EQ(column(4), QStringList({"922.337.203.685.477,58", "0,01", "-922.337.203.685.477,58"}));
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 0,01"));
    execute("update articoli set giacenza = '1' where Codice = 'AR00003'");
    toggleFilter("", "Vite");
    toggleFilter("", "");
    EXPECT_EQ(column(4), QStringList({"922.337.203.685.477,58", "0,01", "922.337.203.685.477,58"}));
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: oltre 922.337.203.685.477,58"));
    platform::printer().clearRecorded();
    cmd("Command1")->click();
    EXPECT_EQ(test::printedRows().last(), QStringList{total()});
    EXPECT_TRUE(messages.empty());
}

TEST_F(InventoryWindow, FilterListsWhatTheDialogMatchesAndOffListsAllByCode)
{
    article("AR00002", "", "", "", "2", "10,00", "Vite dell'alpino");
    article("AR00001", "", "", "", "1", "10,00", "Bullone");
    article("AR00003", "", "", "", "3", "10,00", "Vite dell'alpino grande");
    open();
    toggleFilter("", "dell'alpino");
    EXPECT_EQ(window()->listClause(), " where descrizione like '%dell''alpino%' order by Codice");
    EXPECT_EQ(column(0), QStringList({"AR00002", "AR00003"}));
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 50,00"));
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro attivo");
    EXPECT_EQ(text("Codice"), "AR00002");
    clickRow(1);
    EXPECT_EQ(text("Codice"), "AR00003");

    toggleFilter("", "");
    EXPECT_EQ(window()->listClause(), " order by codice");
    EXPECT_EQ(column(0), QStringList({"AR00001", "AR00002", "AR00003"}));
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 60,00"));
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro non attivo");

    // nothing matches: headers, no rows, a zero total, empty boxes
    toggleFilter("ZZ", "");
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(headers().size(), 5);
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 0,00"));
    EXPECT_EQ(text("Codice"), "");

    // a cancelled dialog lists every article by code
    toggleFilter("", "");
    toggleFilter("", "Vite", true);
    EXPECT_EQ(window()->listClause(), " order by codice");
    EXPECT_EQ(column(0), QStringList({"AR00001", "AR00002", "AR00003"}));
    EXPECT_TRUE(messages.empty());
}

// The figures' columns are right-aligned from the listing on, whatever
// lists them; a resize or a listing keeps every column at its share, and a
// resize changes no row (each row changed costs a search for it).
TEST_F(InventoryWindow, ListingsAlignTheFiguresAndResizesLeaveTheRowsAlone)
{
    article("AR00002", "", "", "", "2", "10,00", "Vite dell'alpino");
    article("AR00001", "", "", "", "1", "10,00", "Bullone");
    open();
    int changed = 0;
    QObject::connect(list()->model(), &QAbstractItemModel::dataChanged, list(), [&] { ++changed; });
    showEnlarged();
    EXPECT_EQ(changed, 0);
    const std::vector<double> divisors{10, 1.67, 11.64, 9.93, 9.93};
    auto expectAligned = [this] {
        for (int c = 0; c < 5; ++c) {
            const int expected = c >= 2 ? int(Qt::AlignRight | Qt::AlignVCenter) : 0;
            EXPECT_EQ(list()->headerItem()->textAlignment(c), expected) << c;
            for (int r = 0; r < list()->topLevelItemCount(); ++r)
                EXPECT_EQ(list()->topLevelItem(r)->textAlignment(c), expected) << r << "," << c;
        }
    };
    expectAligned();
    EXPECT_EQ(widths(), sharesOfWidth(divisors));

    toggleFilter("", "Vite");
    EXPECT_EQ(column(0), QStringList({"AR00002"}));
    expectAligned();
    EXPECT_EQ(widths(), sharesOfWidth(divisors));
    toggleFilter("", "");
    expectAligned();

    changed = 0;
    window()->resize(window()->size() + QSize(120, 40));
    QApplication::processEvents();
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(widths(), sharesOfWidth(divisors));
    expectAligned();
}

TEST_F(InventoryWindow, AWindowLoadedAgainListsUnfiltered)
{
    article("AR00001", "", "", "", "1", "1,00", "Bullone");
    article("AR00002", "", "", "", "1", "1,00", "Vite");
    open();
    toggleFilter("", "Vite");
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(mainHandle(), handle()); // a second Main lists nothing again
    cmd("BtnChiudi")->click();
    open();
    EXPECT_EQ(window()->listClause(), "");
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro non attivo");
    EXPECT_FALSE(cmd("BtnCerca")->Value());
    EXPECT_EQ(list()->topLevelItemCount(), 2);
}

TEST_F(InventoryWindow, RowClickShowsItsArticleOrNothingWhenDeleted)
{
    article("AR00001", "10", "20", "200", "50");
    article("AR00002", "5", "8", "40", "10");
    open();
    clickRow(1);
    EXPECT_EQ(details(), QStringList({"AR00002", "Vite AR00002", "40", "5", "8", "10", "25"}));
    EXPECT_EQ(window()->gauge()->LGiacenza->text(), "10");
    execute("delete from articoli where Codice='AR00001'");
    clickRow(0);
    EXPECT_EQ(text("Codice"), "");
    EXPECT_EQ(text("Giacenza"), "0");
}

TEST_F(InventoryWindow, PrintsTheListWithItsTotal)
{
    article("AR00001", "", "", "", "12", "1,50", QString(75, 'd'));
    article("AR00002", "", "", "", "1", "2,00", "Vite");
    open();
    platform::printer().clearRecorded();
    cmd("Command1")->click();
    const auto rows = test::printedRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringList{"Inventario"});
    EXPECT_EQ(rows[1], QStringList({"Codice", "Descrizione", "Giacenza", "Costo base", "Valore"}));
    // a long description is cut before the stock, which stays whole
    ASSERT_EQ(rows[2].size(), 5);
    EXPECT_EQ(rows[2][0], "AR00001");
    EXPECT_TRUE(rows[2][1].startsWith(QString(40, 'd')));
    EXPECT_LT(rows[2][1].size(), 75);
    EXPECT_EQ(rows[2].mid(2), QStringList({"12", "1,50", "18,00"}));
    EXPECT_EQ(rows[3], QStringList({"AR00002", "Vite", "1", "2,00", "2,00"}));
    EXPECT_EQ(rows[4], QStringList{"Totale valore magazzino €: 20,00"});
    expectInsideMarginsAndColumns();
    const auto text = platform::printer().recorded(platform::PrintRecord::Kind::Text);
    EXPECT_EQ(text[0].fontSize, 12);
    EXPECT_EQ(text[1].fontSize, 8);
    EXPECT_EQ(text[1].fontName, platform::fixedPitchFamily(QStringLiteral("Courier new")));
    const double line = text[11].y - text[6].y;
    EXPECT_NEAR(text.back().y - text[11].y, 3 * line, 1); // two empty lines before the total
    EXPECT_EQ(platform::printer().recorded(platform::PrintRecord::Kind::EndDoc).size(), 1u);
}

// The inventory's figures and codes never lose a character: their columns
// are as wide as their widest values; the description alone is cut.
TEST_F(InventoryWindow, ThePrintedListKeepsEveryCharacterOfItsColumns)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QString seventy = QString(69, 'd') + "E";
    article("AR00001", "", "", "", "1", "1.234.567,89", seventy);
    article("AR0000001", "", "", "", "1.234.567,89", "1", seventy.left(69));
    article("CODICELUNGO0015", "", "", "", "2", "999.999.999,99", "Vite testa svasata M6x30 inox");
    article("AR00004", "", "", "", "999.999.999,99", "1", seventy + "XYZ");
    open();
    const QString file = test::printToPdf(folder(), [this] { cmd("Command1")->click(); });
    const auto words = test::pdfWords(file);
    ASSERT_FALSE(words.empty());
    const QStringList lines = test::pdfCharacterLines(words);
    const QStringList expected{
        "Inventario",
        // the code and figure columns as wide as their widest values: every
        // figure under its heading, a cut description a blank before the next
        cell("Codice", 16) + cell("Descrizione", 70) + cell("Giacenza", 15) + cell("Costo base", 15) + "Valore",
        cell("AR00001", 16) + cell(seventy.left(69), 70) + cell("1", 15) + cell("1.234.567,89", 15) + "1.234.567,89",
        cell("AR0000001", 16) + cell(seventy.left(69), 70) + cell("1.234.567,89", 15) + cell("1", 15)
            + "1.234.567,89",
        cell("CODICELUNGO0015", 16) + cell("Vite testa svasata M6x30 inox", 70) + cell("2", 15)
            + cell("999.999.999,99", 15) + "1.999.999.999,98",
        cell("AR00004", 16) + cell(seventy.left(69), 70) + cell("999.999.999,99", 15) + cell("1", 15)
            + "999.999.999,99",
        QString::fromUtf8("Totale valore magazzino €: 3.002.469.135,75"),
    };
    EXPECT_EQ(lines, expected);
    // The widest line, 132 characters, turns the page to keep a readable size.
    EXPECT_GT(words[0].pageWidth, words[0].pageHeight);
    for (const auto& w : words) {
        if (w.text == "Descrizione") {
            EXPECT_GE((w.right - w.left) / w.text.size(), 0.6 * platform::TextPrintout::ReadableSize - 0.05);
        }
    }
}

// Beyond a 16-bit count the list is still whole, and the total is that of
// every article.
TEST_F(InventoryWindow, ListsMoreArticlesThanA16BitCountHolds)
{
    execute("insert into articoli (Codice, Descrizione, giacenza, [Costo base]) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 33000) "
            "select 'AR' || substr('0000' || i, -5), 'Vite', '1', '1,00' from n");
    open();
    EXPECT_EQ(list()->topLevelItemCount(), 33000);
    EXPECT_EQ(window()->rowIds().RecordsCount(), 33000);
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 33.000,00"));
    clickRow(32999);
    EXPECT_EQ(text("Codice"), "AR33000");
}

// An inventory whose articles cannot be read past the 500th is told on
// screen, without a total of part of them, and not printed; listed whole
// again, it has every article and their total.
TEST_F(InventoryWindow, AListReadOnlyInPartIsToldWithoutATotalAndNotPrinted)
{
    execute("insert into articoli (Codice, Descrizione, giacenza, [Costo base]) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
            "select 'AR' || substr('0000' || i, -5), 'Vite', '1', '1,00' from n");
    test::FailingRead failing(mainDatabase(), "articoli", 500);
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 1200);
    failing.failNext();
    clearMessages();
    selectTab(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile leggere tutti gli articoli: l'elenco e il totale non sono completi:\n"
                                  "interrupted");
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: "));

    platform::printer().clearRecorded();
    clearMessages();
    cmd("Command1")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile stampare \"Inventario\":\ninterrupted");
    EXPECT_TRUE(platform::printer().recorded(platform::PrintRecord::Kind::EndDoc).empty());

    clearMessages();
    selectTab(1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list()->topLevelItemCount(), 1200);
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 1.200,00"));
    EXPECT_EQ(failing.cut(), 1);
}

#if !defined(__SANITIZE_ADDRESS__)
// The most memory resident (MB) since the peak was last started afresh.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Printed to a file, a long list is laid out and printed a line at a time:
// the printout holds a page, not the list. (The sanitizers keep freed memory
// aside, so the peak says nothing under them.)
TEST_F(InventoryWindow, PrintingALongListHoldsNoMoreThanAPage)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const int n = 40000;
    execute(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza, [Costo base]) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                           "select 'AR' || substr('0000' || i, -5), 'Articolo di prova numero ' || i, '1.234', '12,50' "
                           "from n")
                .arg(n));
    open();
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        GTEST_SKIP() << "the peak of the resident memory cannot be started afresh here";
    refs.close();
    const double before = peakMb();
    const QString file = test::printToPdf(folder(), [this] { cmd("Command1")->click(); });
    const double taken = peakMb() - before;
    // Holding its 40,000 lines took some 35 MB; a page and what any
    // printout loads (fonts, the PDF engine) take a few.
    EXPECT_LT(taken, 15) << "MB taken by the printout";
    // every line printed, and the total after the last article
    const QString text = test::pdfText(file);
    EXPECT_EQ(text.count(QStringLiteral("Articolo di prova numero ")), n);
    EXPECT_TRUE(text.contains(QStringLiteral("AR40000")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Totale valore magazzino €: 617.000.000,00")));
}
#endif

TEST_F(InventoryWindow, AnEmptyWarehousePrintsTitleHeadingAndTotal)
{
    open();
    EXPECT_EQ(headers().size(), 5);
    EXPECT_EQ(total(), QString::fromUtf8("Totale valore magazzino €: 0,00"));
    platform::printer().clearRecorded();
    cmd("Command1")->click();
    const auto rows = test::printedRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2], QStringList{"Totale valore magazzino €: 0,00"});
}

TEST_F(InventoryWindow, ShownAtItsDesignSizeTheTotalStandsUnderTheList)
{
    article("AR00001", "", "", "", "1", "1,00");
    open();
    window()->show();
    QApplication::processEvents();
    EXPECT_LT(list()->geometry().bottom(), label("Label5")->y());
    EXPECT_LT(label("Label5")->geometry().bottom(), control("Frame2")->y());
}

} // namespace
