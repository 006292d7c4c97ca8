#include "support/WidgetDriver.h"

#include "platform/controls/FlatControls.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"

#include "platform/runtime/TextOrder.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Fills a list as the database layer does, with Qt's own calls only.
void fillAsDataAccess(QTreeWidget* list, const QList<QStringList>& rows)
{
    list->clear();
    list->setHeaderLabels({"Codice", "Ragione sociale"});
    for (const QStringList& r : rows)
        list->addTopLevelItem(new QTreeWidgetItem(r));
}

QStringList column(ListView& list, int j)
{
    QStringList out;
    for (int i = 1; i <= list.listItemCount(); ++i)
        out << ListView::SubItems(list.ListItems(i), j);
    return out;
}

const QList<QStringList> rows = {{"CL00002", "beta"}, {"CL00001", "Gamma"}, {"CL00003", "alfa"}};

TEST(ListViewTest, FirstRowIsSelectedAfterAFillingByQtCalls)
{
    ListView list(nullptr, "ListView1");
    EXPECT_EQ(list.SelectedItem(), nullptr);
    fillAsDataAccess(&list, rows);
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->text(0), "CL00002");
    EXPECT_EQ(list.text(), "CL00002");
    list.clear();
    EXPECT_EQ(list.SelectedItem(), nullptr);
}

TEST(ListViewTest, ItemsAndSubItemsCountFromOne)
{
    ListView list;
    list.addColumnHeader("Codice", 1500);
    list.addColumnHeader("Descrizione");
    EXPECT_EQ(list.columnHeaderCount(), 2);
    EXPECT_DOUBLE_EQ(list.columnWidthTwips(1), 1500);
    QTreeWidgetItem* item = list.addListItem("AR00001");
    ListView::setSubItems(item, 1, "Vite");
    EXPECT_EQ(list.ListItems(1), item);
    EXPECT_EQ(ListView::SubItems(list.ListItems(1), 1), "Vite");
    EXPECT_EQ(list.ListItems(2), nullptr);
    list.clearColumnHeaders();
    EXPECT_EQ(list.columnHeaderCount(), 0);
}

TEST(ListViewTest, HeaderClickChoosesTheSortColumnAndItLastsAcrossARefill)
{
    ListView list;
    list.resize(400, 300);
    fillAsDataAccess(&list, rows);
    list.setSorted(true);
    EXPECT_EQ(column(list, 0), (QStringList{"CL00001", "CL00002", "CL00003"}));

    QList<int> clicked;
    list.onColumnClick = [&](int c) { clicked << c; };
    emit list.header()->sectionClicked(1);
    EXPECT_EQ(clicked, QList<int>{2});
    EXPECT_EQ(column(list, 1), (QStringList{"alfa", "beta", "Gamma"}));

    // The window switches sorting off, refills, and on again.
    list.setSorted(false);
    fillAsDataAccess(&list, rows);
    EXPECT_EQ(column(list, 1), (QStringList{"beta", "Gamma", "alfa"}));
    list.setSorted(true);
    EXPECT_EQ(column(list, 1), (QStringList{"alfa", "beta", "Gamma"}));
    // A refill while sorted comes out sorted as well.
    fillAsDataAccess(&list, rows);
    EXPECT_EQ(column(list, 1), (QStringList{"alfa", "beta", "Gamma"}));
}

TEST(ListViewTest, ColumnClickSortsTextsAsTheDatabaseDoes)
{
    // without case, accented letters beside their plain ones
    ListView list;
    fillAsDataAccess(&list, {{"5", "Zeta"}, {"3", "Èlite"}, {"4", "Òttica"}, {"1", "alfa"}, {"2", "Bravo"}});
    list.setSorted(true);
    emit list.header()->sectionClicked(1);
    EXPECT_EQ(column(list, 1), (QStringList{"alfa", "Bravo", "Èlite", "Òttica", "Zeta"}));
    EXPECT_EQ(column(list, 0), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST(ListViewTest, PlainTextsOrderAsTheCollatorOrdersThem)
{
    // letters, digits and blanks take a quicker road than the collator: it must agree
    QCollator italian(QLocale(QLocale::Italian, QLocale::Italy));
    italian.setCaseSensitivity(Qt::CaseInsensitive);
    const QStringList texts{"", " ", "0", "9", "09", "a", "A", "Z", "z1", "ab", "a b", "a0", "AR00001", "ar00002",
                            "AR1", "Articolo 10", "Articolo 9", "articolo", "ZZ", "zz ", "1 a", "10a"};
    auto sign = [](int r) { return (r > 0) - (r < 0); };
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(sign(compareTexts(a, b)), sign(italian.compare(a, b))) << a.toStdString() << " / " << b.toStdString();
}

TEST(ListViewTest, SortingMovesTheRowsAllAtOnce)
{
    // Taken out one at a time, the rows cost a model signal each and the sort
    // grows with the square of the list.
    ListView list;
    QList<QStringList> many;
    for (int i = 3000; i > 0; --i)
        many << QStringList{QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'))};
    fillAsDataAccess(&list, many);
    int removals = 0, insertions = 0;
    QObject::connect(list.model(), &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    list.setSorted(true);
    EXPECT_LE(removals, 1);
    EXPECT_LE(insertions, 1);
    EXPECT_EQ(ListView::SubItems(list.ListItems(1), 0), "R00001");
    EXPECT_EQ(ListView::SubItems(list.ListItems(3000), 0), "R03000");
}

// A list that counts how often it lays out its rows.
class CountingList : public ListView {
public:
    int layouts = 0;
    void doItemsLayout() override
    {
        ++layouts;
        ListView::doItemsLayout();
    }
};

TEST(ListViewTest, ANewFontResizesTheRowsWithoutLayingThemOutAgain)
{
    // A scaled window gives its lists a new font on every resize: the rows,
    // all of one height, take the new height without a pass over them all.
    CountingList list;
    QList<QStringList> many;
    for (int i = 0; i < 2000; ++i)
        many << QStringList{QStringLiteral("R%1").arg(i)};
    fillAsDataAccess(&list, many);
    list.resize(300, 200);
    list.show();
    QApplication::processEvents();
    const int before = list.visualItemRect(list.topLevelItem(1)).height();
    for (const double points : {24.0, 8.0, 30.0}) {
        list.layouts = 0;
        QFont f = list.font();
        f.setPointSizeF(points);
        list.setFont(f);
        list.resize(list.width() + 10, list.height());
        QApplication::processEvents();
        list.repaint();
        EXPECT_EQ(list.layouts, 0) << points;
        const int h = list.visualItemRect(list.topLevelItem(0)).height();
        EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).top(), h) << points;
        EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).height(), h) << points;
        if (points > 10)
            EXPECT_GT(h, before) << points;
        else
            EXPECT_LT(h, before) << points;
    }
    // the last row is reached at the new height
    list.scrollToItem(list.topLevelItem(1999));
    QApplication::processEvents();
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.topLevelItem(1999))));
    EXPECT_EQ(list.itemAt(list.visualItemRect(list.topLevelItem(1999)).center()), list.topLevelItem(1999));
}

// Columns fitted to a list's width leave room for its vertical scroll bar
// when the rows overflow the list's height, whether the rows came before the
// list was shown or after: the room is what the rows' area gets once laid
// out, no bar to scroll sideways appears, and the code and the figure stay
// whole, the room taken from the description.
TEST(ListViewTest, ColumnsFitTheRoomBesideTheVerticalScrollBar)
{
    const QString code = QStringLiteral("VITEM6X30INOX-A");
    const QString figure = QStringLiteral("987.654.321,00");
    for (const bool shownFirst : {false, true}) {
        for (const int rows : {0, 3, 11, 12, 300}) {
            SCOPED_TRACE(std::to_string(rows) + (shownFirst ? " rows, shown first" : " rows"));
            ListView list;
            list.resize(420, 240);
            for (const char* h : {"Codice", "Descrizione", "Valore"})
                list.addColumnHeader(QString::fromLatin1(h));
            if (shownFirst) {
                list.show();
                QApplication::processEvents();
            }
            for (int r = 0; r < rows; ++r)
                list.addTopLevelItem(new QTreeWidgetItem({code, QStringLiteral("Vite testa esagonale"), figure}));
            // shares of the whole width, as the windows set them
            list.setColumnWidth(0, 84);
            list.setColumnWidth(1, 252);
            list.setColumnWidth(2, 84);
            const std::vector<int> needs{cellWidth(&list, 0, code), 0, cellWidth(&list, 2, figure)};
            keepColumnsWhole(&list, 1, needs);
            const int room = columnRoom(&list);
            list.show();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            EXPECT_EQ(room, list.viewport()->width());
            EXPECT_EQ(columnRoom(&list), room);
            EXPECT_EQ(list.header()->length(), room);
            EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
            EXPECT_GE(list.columnWidth(0), needs[0]);
            EXPECT_GE(list.columnWidth(2), needs[2]);
        }
    }
    // Rows added after the fitting: the scroll bar that comes takes its room
    // from the description.
    {
        ListView list;
        list.resize(420, 240);
        for (const char* h : {"Codice", "Descrizione", "Valore"})
            list.addColumnHeader(QString::fromLatin1(h));
        list.addTopLevelItem(new QTreeWidgetItem({code, QStringLiteral("Vite"), figure}));
        list.setColumnWidth(0, 120);
        list.setColumnWidth(1, 292);
        list.setColumnWidth(2, 120);
        keepColumnsInRoom(&list, 1);
        list.show();
        QApplication::processEvents();
        EXPECT_EQ(list.columnWidth(1), list.viewport()->width() - 240);
        for (int r = 0; r < 300; ++r)
            list.addTopLevelItem(new QTreeWidgetItem({code, QStringLiteral("Vite"), figure}));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(list.verticalScrollBar()->isVisible());
        EXPECT_EQ(list.header()->length(), list.viewport()->width());
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        EXPECT_EQ(list.columnWidth(0), 120);
        EXPECT_EQ(list.columnWidth(2), 120);
    }
    // No description to give: the others give what they have beyond their needs.
    ListView list;
    list.resize(360, 100);
    for (const char* h : {"Codice", "Descrizione", "Valore"})
        list.addColumnHeader(QString::fromLatin1(h));
    for (int r = 0; r < 50; ++r)
        list.addTopLevelItem(new QTreeWidgetItem({code, QString(), figure}));
    list.setColumnWidth(0, 150);
    list.setColumnWidth(1, list.header()->sectionSizeHint(1));
    list.setColumnWidth(2, 150);
    keepColumnsWhole(&list, 1, {cellWidth(&list, 0, code), 0, cellWidth(&list, 2, figure)});
    EXPECT_LE(list.header()->length(), columnRoom(&list));
    EXPECT_GE(list.columnWidth(0), cellWidth(&list, 0, code));
    EXPECT_GE(list.columnWidth(2), cellWidth(&list, 2, figure));
}

TEST(ListViewTest, SortingKeepsTheSelectedRow)
{
    ListView list;
    fillAsDataAccess(&list, rows);
    list.setSelectedItem(list.ListItems(3));
    list.setSortKey(1);
    list.setSorted(true);
    EXPECT_EQ(list.SelectedItem()->text(0), "CL00003");
}

TEST(ListViewTest, DoubleClickRunsItsEvent)
{
    ListView list;
    list.resize(300, 200);
    fillAsDataAccess(&list, rows);
    int dbl = 0;
    list.onDblClick = [&] { ++dbl; };
    drive::doubleClick(list.viewport(), list.visualItemRect(list.ListItems(2)).center());
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(list.SelectedItem(), list.ListItems(2));
}

TEST(ListViewTest, ValidateOfAFieldRunsBeforeTheListSelectionChanges)
{
    QWidget window;
    window.resize(500, 400);
    auto* field = new FText(&window, "Giacenza");
    auto* list = new ListView(&window, "ListView1");
    list->setGeometry(0, 50, 400, 300);
    fillAsDataAccess(list, rows);
    drive::activate(&window);
    field->SetFocus();
    ASSERT_TRUE(field->hasFocus());

    QStringList log;
    field->onValidate = [&](bool&) { log << "validate, selected " + list->text(); };
    QObject::connect(list, &QTreeWidget::currentItemChanged, [&](QTreeWidgetItem* now, QTreeWidgetItem*) {
        log << "selection " + (now ? now->text(0) : QString());
    });
    drive::click(list->viewport(), list->visualItemRect(list->ListItems(3)).center());
    EXPECT_EQ(log, (QStringList{"validate, selected CL00002", "selection CL00003"}));
}

TEST(ListViewTest, FlatHeaderFlagFlipsOnAnyTreeWidget)
{
    QTreeWidget plain;
    ListView list;
    for (QTreeWidget* w : {static_cast<QTreeWidget*>(&plain), static_cast<QTreeWidget*>(&list)}) {
        const bool before = headerButtons(w);
        setHeaderButtons(w, !before);
        EXPECT_EQ(headerButtons(w), !before);
        EXPECT_EQ(w->header()->sectionsClickable(), !before);
    }
}

// Fonts with kerning that narrows ("Ro", "AV") and widens ("«Æ"), and with
// ligatures ("ff", "fi") after which a neighbour's kerning no longer holds.
QList<QFont> kernedFonts()
{
    QList<QFont> fonts;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Mono"})
        for (const double points : {8.25, 12.375}) {
            QFont f{QString::fromLatin1(family)};
            f.setPointSizeF(points);
            fonts << f;
        }
    fonts << QApplication::font();
    return fonts;
}

TEST(TextAdvancesTest, NeverLessThanTheMeasuredAdvanceAndExactWithoutALigature)
{
    const QStringList ligatures{"ff.", "fff", "Uffici", "affittasi", "Raffaella Ruffini"};
    const QStringList plain{"Rossi 100001", "AVAWAY", "«Æ»", "T.Y.", "Via Roma 12/b", "Città di Castello",
                            "Ferramenta e utensileria Bianchi & Figli Srl", "x", " ", "L'Aquila", "ÆØÅ æøå ÿ"};
    for (const QFont& font : kernedFonts()) {
        SCOPED_TRACE(font.toString().toStdString());
        TextAdvances advances(font);
        const QFontMetricsF metrics(font);
        for (const QString& text : ligatures + plain) {
            const std::optional<qreal> atLeast = advances.atLeast(text);
            ASSERT_TRUE(atLeast.has_value()) << text.toStdString();
            EXPECT_GE(*atLeast, metrics.horizontalAdvance(text)) << text.toStdString();
            if (plain.contains(text)) {
                EXPECT_EQ(*atLeast, metrics.horizontalAdvance(text)) << text.toStdString();
            }
        }
        EXPECT_EQ(advances.atLeast(QString()), 0.0);
        // characters it does not know: the text is left to measuring
        for (const QString& text : {QStringLiteral("Ωmega"), QStringLiteral("5 €"), QStringLiteral("a\tb"),
                                    QStringLiteral("e\u0301"), QStringLiteral("co\u00adop")})
            EXPECT_FALSE(advances.atLeast(text).has_value()) << text.toStdString();
    }
}

// The widest cell of each column as measuring every cell finds it.
std::vector<int> measuredOneByOne(const QTreeWidget& list)
{
    std::vector<int> widest(size_t(list.columnCount()), 0);
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        for (int c = 0; c < list.columnCount(); ++c)
            if (!list.topLevelItem(r)->text(c).isEmpty())
                widest[size_t(c)] = std::max(widest[size_t(c)], cellWidth(&list, c, list.topLevelItem(r)->text(c)));
    return widest;
}

TEST(WidestCellsTest, APageMeasuresOnlyTheCellsThatCanBeWiderThanTheWidest)
{
    // As a registry lists its pages: codes, names that differ only in their
    // figures, and names whose kerning or ligatures make them narrower or
    // wider than their letters alone.
    QList<QStringList> page;
    for (int i = 0; i < 500; ++i)
        page << QStringList{QStringLiteral("CL%1").arg(100001 + i), QStringLiteral("Rossi %1").arg(100001 + i),
                            i % 50 == 7 ? QStringLiteral("Uffici Raffaelli") : QStringLiteral("Ditta Bianchi %1").arg(i)};
    page[300][1] = QStringLiteral("Rossi W000000"); // the widest, in the middle
    page[420][2] = QStringLiteral("Affittasi uffici ff.");
    for (const QFont& font : kernedFonts()) {
        SCOPED_TRACE(font.toString().toStdString());
        ListView list;
        list.setFont(font);
        WidestCells cells(&list);
        fillAsDataAccess(&list, {});
        list.setHeaderLabels({"Codice", "Cognome", "Ragione sociale"});
        QList<QTreeWidgetItem*> items;
        for (const QStringList& row : page)
            items << new QTreeWidgetItem(row);
        list.addTopLevelItems(items);
        EXPECT_EQ(cells.widths(), measuredOneByOne(list));
        EXPECT_LT(cells.measuredCells(), 100) << "of " << 3 * page.size();

        // a row made wider, and a row gone: the widths follow
        const int before = cells.measuredCells();
        list.topLevelItem(10)->setText(2, QStringLiteral("Ditta Bianchi e Raffaelli ff."));
        EXPECT_EQ(cells.widths(), measuredOneByOne(list));
        EXPECT_LE(cells.measuredCells(), before + 3);
        delete list.takeTopLevelItem(300);
        EXPECT_EQ(cells.widths(), measuredOneByOne(list));
    }
}

TEST(TabStripTest, SelectingFromCodeRunsTheClickAlsoForTheSelectedTab)
{
    TabStrip tabs(nullptr, "TabStrip1");
    tabs.addTab("Elenco");
    tabs.addTab("Scheda");
    QList<int> runs;
    tabs.onClick = [&] { runs << tabs.SelectedItem(); };
    EXPECT_EQ(tabs.SelectedItem(), 1);
    tabs.selectTab(2);
    tabs.selectTab(2);
    tabs.setProperty("SelectedItem", 1);
    EXPECT_EQ(runs, (QList<int>{2, 2, 1}));
}

TEST(TabStripTest, UserClicksRunTheClickOnceEachEvenOnTheSelectedTab)
{
    TabStrip tabs;
    tabs.resize(400, 300);
    tabs.addTab("Elenco");
    tabs.addTab("Scheda");
    tabs.show();
    QList<int> runs;
    tabs.onClick = [&] { runs << tabs.SelectedItem(); };
    QTabBar* bar = tabs.tabBar();
    drive::click(bar, bar->tabRect(1).center());
    drive::click(bar, bar->tabRect(1).center());
    drive::click(bar, bar->tabRect(0).center());
    EXPECT_EQ(runs, (QList<int>{2, 2, 1}));

    tabs.setEnabled(false);
    drive::click(bar, bar->tabRect(1).center());
    EXPECT_EQ(runs.size(), 3);
    EXPECT_EQ(tabs.SelectedItem(), 1);
}

} // namespace
