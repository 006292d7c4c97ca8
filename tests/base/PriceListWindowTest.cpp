/*
 * Drives the price-list window (FListini) through its fixture, as a user would. Each test fills
 * the articoli, listini and listiniarticoli tables with SQL, opens the window, presses its
 * commands, types into its boxes and clicks its grid. It then checks three things: what the boxes
 * show, the message boxes recorded in `messages`, and the rows left in the tables. Most tests
 * write their data before open(), so the window starts from it. The others change the tables while
 * the window is open, to check how it copes with reads that fail or rows that others change.
 * `answer()` sets the reply the next question gets, and `clearMessages()` empties the record
 * between steps.
 */
#include "support/RegistryWindow.h"

#include "base/articles/PriceListForm.h"
#include "platform/dialogs/MessageBox.h"
#include "support/FailingRead.h"

#include <QApplication>
#include <QTest>

using VaroltoBase::FListini;

namespace {

// One article row as the tests write it; every value is text, so costs use a decimal comma
// ("1234,5") and a value that is no number can be stored to see how the window treats it.
struct Article {
    QString code, base, others, iva;
};

// Fixture for FListini; `list()` is the registry list of price lists, while `grid()` is the card's
// grid of articles with their rates.
class PriceListWindow : public test::RegistryWindowTest<FListini> {
protected:
    // Hands the fixture the window's class, its table, the prefix the list codes carry (LI00000,
    // LI00001, ...) and the Descrizione field.
    PriceListWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.Listini"), QStringLiteral("listini"), QStringLiteral("LI"),
                             QStringLiteral("Descrizione"))
    {
    }

    // Opens the window and makes it the active one; the tests that type through enter() use this,
    // since enter() commits a box by moving focus away from it.
    void openActive()
    {
        open();
        drive::activate(window());
    }

    platform::ListView* grid() const { return list(QStringLiteral("ListView2")); }

    // Inserts every article in one executeAll call; each statement fills both the code and the
    // description ("Articolo " + code).
    void addArticles(const std::vector<Article>& articles)
    {
        QStringList statements;
        for (const auto& a : articles)
            statements << QStringLiteral("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], "
                                         "Iva) VALUES ('%1', 'Articolo %1', '%2', '%3', '%4')")
                              .arg(a.code, a.base, a.others, a.iva);
        executeAll(statements);
    }
    // Three articles: cost 10 (VAT 22), 100 + 20 (VAT 10), 1234,5 (VAT 0).
    void threeArticles()
    {
        // Worked costs: AR00001 is 10 + 0, AR00002 is 100 + 20 = 120, AR00003 is 1234,5 + 0.
        addArticles({{"AR00001", "10", "0", "22"}, {"AR00002", "100", "20", "10"}, {"AR00003", "1234,5", "0", "0"}});
    }
    // A stored list with its rows: code, markup, discount, net and gross per article.
    void storedList(const QString& code, const QString& description, const QList<QStringList>& rows)
    {
        // The header row goes first in the batch, then one listiniarticoli row per entry of
        // `rows`, each taken as r[0..4] = article, markup, discount, net, gross.
        QStringList statements{
            QStringLiteral("INSERT INTO listini (codice, Descrizione) VALUES ('%1', '%2')").arg(code, description)};
        for (const auto& r : rows)
            statements << QStringLiteral("INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto, "
                                         "imponibile, prezzofinale) VALUES ('%1', '%2', '%3', '%4', '%5', '%6')")
                              .arg(code, r[0], r[1], r[2], r[3], r[4]);
        executeAll(statements);
    }

    // A user's click on a grid row, with Ctrl to add it to the selection.
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Sent synchronously with sendEvent, so the selection has changed when this returns;
        // scrollToItem first brings the row into the viewport so its rect centre lands on it.
        auto* g = grid();
        QTreeWidgetItem* item = g->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        g->scrollToItem(item);
        const QPointF at(g->visualItemRect(item).center());
        QWidget* vp = g->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(vp, &release);
    }
    // Types into a box, replacing its text, and leaves it for the code box.
    void enter(const QString& name, const QString& keys)
    {
        // Clearing first makes the typed keys the whole value rather than an insertion into the
        // old text.
        field(name)->setText(QString());
        type(name, keys);
        // Moving focus to Codice is what leaves the box; the window's handling of a box being left
        // then takes the value in.
        field("Codice")->SetFocus();
    }
    // The five price boxes in the order the tests compare them: cost, markup, discount, net,
    // gross.
    QStringList prices() const { return {text("Costo"), text("Ricarico"), text("Sconto"), text("Imponibile"), text("Prezzofinale")}; }
    QList<QStringList> storedRows(const QString& code)
    {
        // Ordered by article code so the comparisons do not depend on insertion order; `code` is
        // pasted straight into the SQL, so only literal test codes are passed.
        return rows("select codicearticolo, ricarico, sconto, imponibile, prezzofinale from listiniarticoli where codice='"
                    + code + "' order by codicearticolo");
    }
    QStringList listRows() const
    {
        // Reads the registry list, not the grid: column 0 is the list code and column 1 its
        // description, joined by a space.
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0) + " " + list()->topLevelItem(i)->text(1);
        return out;
    }
};

TEST_F(PriceListWindow, NoListOpensOnAnEmptyCard)
{
    // Articles exist but no list is stored, so the card opens empty even though articles could
    // fill a grid.
    threeArticles();
    open();
    EXPECT_EQ(window()->objectName(), "FListini");
    EXPECT_EQ(label("Label1")->text(), "Listini");
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    // With no list there is nothing to edit, and Command2 (the next-page command in
    // ListsPageByFiveHundred) stays off.
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_TRUE(text("Codice").isEmpty());
    EXPECT_EQ(grid()->topLevelItemCount(), 0);
    // The list's headers are the statement's fields as the table names them.
    EXPECT_EQ(list()->headerItem()->text(0), "Codice");
    EXPECT_EQ(list()->headerItem()->text(1), "Descrizione");
    EXPECT_TRUE(field("Descrizione")->Locked());
    EXPECT_TRUE(field("Ricarico")->Locked());
    EXPECT_EQ(label("Label2")->text(), "Articoli:");
    EXPECT_EQ(control<QGroupBox>("Frame3")->title(), "Prezzo di vendita");
    // "Elimina" with no list deletes nothing and asks nothing.
    cmd("BtnElimina")->click();
    EXPECT_TRUE(messages.empty());
}

TEST_F(PriceListWindow, WithoutArticlesAListIsItsHeaderAlone)
{
    // No articles at all: a new list has an empty grid, and saving it writes only the header row.
    open();
    cmd("BtnNuovo")->click();
    EXPECT_EQ(grid()->topLevelItemCount(), 0);
    cmd("BtnAnnulla")->click();
    EXPECT_TRUE(text("Codice").isEmpty());
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());

    cmd("BtnNuovo")->click();
    setText("Descrizione", "Vuoto");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    // The proposed code LI00000 is kept as the saved code.
    EXPECT_EQ(rows("select codice, Descrizione from listini"), (QList<QStringList>{{"LI00000", "Vuoto"}}));
    EXPECT_EQ(value("select count(*) from listiniarticoli"), "0");
    EXPECT_EQ(listRows(), (QStringList{"LI00000 Vuoto"}));
}

TEST_F(PriceListWindow, NewListOverThreeArticlesIsSavedAndReopenedWithItsPrices)
{
    threeArticles();
    // Opened active because the markups below are typed through enter().
    openActive();
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("Codice"), "LI00000");
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_TRUE(field("Codice")->Locked());
    EXPECT_FALSE(field("Ricarico")->Locked());
    EXPECT_TRUE(field("Imponibile")->Locked());
    ASSERT_EQ(grid()->topLevelItemCount(), 3);
    // A new list starts every article at markup 0.
    EXPECT_EQ(window()->itemRates().ricarico, QStringList(3, "0"));
    // The first article: cost 10, no markup, VAT 22.
    EXPECT_EQ(prices(), (QStringList{"10,00", "0", "0", "10,00", "12,20"}));

    // Markup 20 and discount 5 on the first article alone.
    enter("Ricarico", "20");
    enter("Sconto", "5");
    // The boxes' values fit net = cost × (1 + (markup − discount) / 100) and gross = net × (1 +
    // VAT / 100): here 10 × 1,15 = 11,50 and 11,50 × 1,22 = 14,03.
    EXPECT_EQ(prices(), (QStringList{"10,00", "20", "5", "11,50", "14,03"}));
    // The net and gross entries change only when their boxes are left.
    field("Imponibile")->SetFocus();
    field("Prezzofinale")->SetFocus();
    field("Codice")->SetFocus();

    // The two others together: the boxes blank, the prices boxes disabled.
    clickRow(1);
    // Second article alone: cost 120, markup 0, so net 120 and gross 120 × 1,10 = 132.
    EXPECT_EQ(prices(), (QStringList{"120,00", "0", "0", "120,00", "132,00"}));
    // Ctrl adds the third row, so two rows are selected. Their rates are not shown, and net and
    // gross cannot be typed for both at once. Costo still shows the last clicked article.
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(text("Ricarico"), "");
    EXPECT_EQ(text("Sconto"), "");
    EXPECT_FALSE(field("Imponibile")->isEnabled());
    EXPECT_FALSE(field("Prezzofinale")->isEnabled());
    EXPECT_EQ(text("Costo"), "1.234,50");
    // With two rows selected, the markup 10 goes to both; the first article keeps the 20 and 5 set
    // earlier.
    enter("Ricarico", "10");
    enter("Descrizione", "Listino all'ingrosso");
    const auto& rates = window()->itemRates();
    EXPECT_EQ(rates.ricarico, (QStringList{"20", "10", "10"}));
    EXPECT_EQ(rates.sconto, (QStringList{"5", "0", "0"}));
    // The rows given only a markup keep 0 for net and gross in the window's rates; those are what
    // gets stored below.
    EXPECT_EQ(rates.imponibile, (QStringList{"11,50", "0", "0"}));
    EXPECT_EQ(rates.prezzofinale, (QStringList{"14,03", "0", "0"}));

    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select Descrizione from listini where codice='LI00000'"), "Listino all'ingrosso");
    EXPECT_EQ(storedRows("LI00000"), (QList<QStringList>{{"AR00001", "20", "5", "11,50", "14,03"},
                                                        {"AR00002", "10", "0", "0", "0"},
                                                        {"AR00003", "10", "0", "0", "0"}}));
    // After a save the registry tab (1) is shown and the tabs can be used again.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_TRUE(tabs()->isEnabled());
    EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    EXPECT_EQ(window()->currentListId(), value("select ID from listini where codice='LI00000'"));

    // Reopened: the card of the saved list with the stored values.
    close();
    open();
    EXPECT_EQ(text("Codice"), "LI00000");
    EXPECT_EQ(text("Descrizione"), "Listino all'ingrosso");
    EXPECT_EQ(prices(), (QStringList{"10,00", "20", "5", "11,50", "14,03"}));
    clickRow(1);
    // Reopened, the prices are worked out again from the stored markups: AR00002 gives 120 × 1,10
    // = 132, then 132 × 1,10 = 145,20. The 0 net and gross that were stored are not shown.
    EXPECT_EQ(prices(), (QStringList{"120,00", "10", "0", "132,00", "145,20"}));
    clickRow(2);
    // AR00003: 1234,5 × 1,10 = 1357,95, with VAT 0 leaving gross equal to net.
    EXPECT_EQ(prices(), (QStringList{"1.234,50", "10", "0", "1.357,95", "1.357,95"}));
}

TEST_F(PriceListWindow, PriceOfAClickedArticle)
{
    // One article with the markup and discount stored for it in list LI00001, and the cost, net
    // and gross the card must show when its row is clicked.
    struct Case {
        Article article;
        QString markup, discount;
        QStringList shown; // cost, net, gross
    };
    const std::vector<Case> cases = {
        {{"A1", "10", "0", "22"}, "20", "5", {"10,00", "11,50", "14,03"}},
        {{"A2", "100", "", ""}, "0", "0", {"0,00", "0,00", "0,00"}},          // a cost that is no number
        {{"A3", "80", "20", ""}, "0", "0", {"100,00", "100,00", "100,00"}},   // no VAT rate: 0
        {{"A4", "1234,5", "0", "0"}, "0", "0", {"1.234,50", "1.234,50", "1.234,50"}},
        {{"A5", "100", "0", "10"}, "abc", "10", {"100,00", "90,00", "99,00"}}, // no number: left out
        {{"A6", "100", "0", "0"}, "-10", "0", {"100,00", "90,00", "90,00"}},
        {{"A7", "abc", "0", "22"}, "50", "0", {"0,00", "0,00", "0,00"}},
        // past the 15 significant digits of a double, to the cent
        {{"A8", "9876543210987,64", "0,01", "22"}, "20", "5", {"9.876.543.210.987,65", "11.358.024.692.635,80", "13.856.790.125.015,68"}},
    };
    std::vector<Article> articles;
    QList<QStringList> stored;
    for (const auto& c : cases) {
        articles.push_back(c.article);
        // Net and gross are stored as 0, so the shown values can only come from the card working
        // them out.
        stored << QStringList{c.article.code, c.markup, c.discount, "0", "0"};
    }
    addArticles(articles);
    storedList("LI00001", "Base", stored);
    open();
    // Rows are clicked in grid order, which the test takes to be the order the articles were
    // inserted in.
    for (int i = 0; i < int(cases.size()); ++i) {
        SCOPED_TRACE(cases[size_t(i)].article.code.toStdString());
        clickRow(i);
        EXPECT_EQ((QStringList{text("Costo"), text("Imponibile"), text("Prezzofinale")}), cases[size_t(i)].shown);
    }
}

TEST_F(PriceListWindow, EditingAListKeepsItsRowsUnderANewId)
{
    threeArticles();
    storedList("LI00001", "Primo", {{"AR00001", "20", "5", "11,50", "14,03"}, {"AR00002", "10", "0", "0", "0"}});
    storedList("LI00002", "Secondo", {{"AR00001", "1", "1", "1", "1"}});
    // The ID is read before editing, to show that a save replaces the list's row instead of
    // updating it.
    const QString oldId = value("select ID from listini where codice='LI00001'");
    openActive();
    cmd("BtnModifica")->click();
    EXPECT_FALSE(field("Descrizione")->Locked());
    enter("Descrizione", "Primo rivisto");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    const QString newId = value("select ID from listini where codice='LI00001'");
    // A new ID but the same code; the count of 2 shows the old row was removed, not left beside
    // the new one.
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(window()->currentListId(), newId);
    EXPECT_EQ(value("select count(*) from listini"), "2");
    // A row for every article now listed; the other list keeps its own.
    EXPECT_EQ(storedRows("LI00001"), (QList<QStringList>{{"AR00001", "20", "5", "11,50", "14,03"},
                                                        {"AR00002", "10", "0", "0", "0"},
                                                        {"AR00003", "0", "0", "0", "0"}}));
    EXPECT_EQ(storedRows("LI00002").size(), 1);
    // The card shows the list just saved, whichever row the list selects.
    EXPECT_EQ(listRows().first(), "LI00001 Primo rivisto");
    // Tab 2 is the card; it must show the saved list even if the registry selects another row.
    selectTab(2);
    EXPECT_EQ(text("Descrizione"), "Primo rivisto");
}

TEST_F(PriceListWindow, ARefusedSaveWritesNothingAndKeepsTheGrid)
{
    threeArticles();
    storedList("LI00001", "Primo", {{"AR00001", "20", "5", "11,50", "14,03"}});
    openActive();

    // New: a description longer than the column is refused.
    cmd("BtnNuovo")->click();
    enter("Ricarico", "30");
    setText("Descrizione", QString(300, 'x'));
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    // The refusal comes from the data layer's own message box, with only an OK button.
    EXPECT_EQ(messages[0].title, "VaroltoData");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly);
    EXPECT_EQ(value("select count(*) from listini"), "1");
    EXPECT_EQ(value("select count(*) from listiniarticoli"), "1");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    // The window stays in editing: Salva is still on, the tabs are still locked, and the typed
    // markup 30 is kept for another try.
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_EQ(window()->itemRates().ricarico.first(), "30");
    EXPECT_EQ(text("Codice"), "LI00002");

    // Edit: the deletions are rolled back with the refused insert.
    cmd("BtnAnnulla")->click();
    clearMessages();
    // Now an edit, whose save must delete the old rows before inserting; a refused insert must
    // undo those deletions too.
    cmd("BtnModifica")->click();
    setText("Descrizione", QString(300, 'y'));
    cmd("BtnSalva")->click();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(value("select Descrizione from listini where codice='LI00001'"), "Primo");
    EXPECT_EQ(storedRows("LI00001"), (QList<QStringList>{{"AR00001", "20", "5", "11,50", "14,03"}}));
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
}

// Rates that could not be read show as 0; saved, they would replace the
// stored ones: the save refuses and says why.
TEST_F(PriceListWindow, AListWhoseRatesCouldNotBeReadIsNotSaved)
{
    threeArticles();
    storedList("LI00001", "Primo", {{"AR00001", "20", "5", "11,50", "14,03"}, {"AR00002", "10", "0", "132", "145,20"}});
    const QList<QStringList> stored = storedRows("LI00001");
    openActive();
    // Renaming the table makes it unreadable only during the next step, which is when the card
    // reads the grid's rates.
    execute("ALTER TABLE listiniarticoli RENAME TO listiniarticoli_altrove");
    cmd("BtnModifica")->click(); // the card reads its grid while the rates are away
    // The table is back before the save, so the save itself could write; only the earlier failed
    // read can stop it.
    execute("ALTER TABLE listiniarticoli_altrove RENAME TO listiniarticoli");
    clearMessages();
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Impossibile salvare il listino: le sue righe non sono state lette:\n"))
        << messages[0].prompt;
    // The prompt carries the read error, which names the missing table.
    EXPECT_TRUE(messages[0].prompt.contains("listiniarticoli")) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(storedRows("LI00001"), stored);
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());

    // read again, the same list saves with its rates
    cmd("BtnAnnulla")->click();
    cmd("BtnModifica")->click();
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    // The new read adds AR00003, so only the first two stored rows are compared with the original.
    EXPECT_EQ(storedRows("LI00001").mid(0, 2), stored);
}

// A grid whose articles cannot be read past the 500th (a disk or a share
// that fails for a moment) is not saved as the whole list: "Salva" would
// drop the rates of every article it did not read.
TEST_F(PriceListWindow, AGridReadOnlyInPartIsNotSaved)
{
    // 1200 articles: more than one 500-row page, so the grid must read further than its first
    // page.
    execute("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
            "select 'AR' || substr('0000' || i, -5), 'Articolo', '10', '0', '22' from n");
    execute("INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Primo')");
    execute("INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
            "select 'LI00001', Codice, '20', '5', '0', '0' from articoli");
    const QString count = "select count(*) from listiniarticoli where codice='LI00001' and ricarico='20'";
    // The helper is set up on reads that contain "descrizione from articoli"; failNext() arms it
    // for the next such read, and cut() reports how many it cut.
    test::FailingRead failing(mainDatabase(), "descrizione from articoli", 500);
    openActive();
    failing.failNext();
    cmd("BtnModifica")->click();
    clearMessages();
    cmd("BtnSalva")->click();
    // The window must have hit exactly one cut read; the refusal message ends with that read's
    // error text.
    EXPECT_EQ(failing.cut(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile salvare il listino: le sue righe non sono state lette:\ninterrupted");
    // Every article still has its markup 20, so nothing was overwritten with the zeros of unread
    // rows.
    EXPECT_EQ(value(count), "1200");

    // read again, the same list saves every article with its rates
    cmd("BtnAnnulla")->click();
    cmd("BtnModifica")->click();
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
    EXPECT_EQ(value(count), "1200");
}

TEST_F(PriceListWindow, ACodeTakenMeanwhileIsRefused)
{
    threeArticles();
    open();
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("Codice"), "LI00000");
    // Another user takes the proposed code between "Nuovo" and "Salva".
    execute("INSERT INTO listini (codice, Descrizione) VALUES ('LI00000', 'Di un altro')");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    // No rate rows were written for the refused list.
    EXPECT_EQ(value("select count(*) from listiniarticoli"), "0");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
}

TEST_F(PriceListWindow, ElimDeletesTheSelectedListAndItsRowsOnly)
{
    threeArticles();
    storedList("LI00001", "Primo", {{"AR00001", "20", "5", "0", "0"}});
    storedList("LI00002", "Secondo", {{"AR00001", "1", "1", "0", "0"}, {"AR00002", "1", "1", "0", "0"}});
    open();
    selectTab(1);
    // Row 1 of the registry list is LI00002, the second list stored.
    list()->setSelectedItem(list()->topLevelItem(1));
    // A "No" to the question must leave both lists.
    answer(platform::vbNo);
    cmd("BtnElimina")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(messages[0].buttons, platform::vbYesNo | platform::vbQuestion);
    EXPECT_EQ(value("select count(*) from listini"), "2");

    list()->setSelectedItem(list()->topLevelItem(1));
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(rows("select codice from listini"), (QList<QStringList>{{"LI00001"}}));
    // The deleted list's rows go with it, while the other list keeps its one row.
    EXPECT_EQ(storedRows("LI00002").size(), 0);
    EXPECT_EQ(storedRows("LI00001").size(), 1);
    EXPECT_EQ(listRows(), (QStringList{"LI00001 Primo"}));
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());

    // The last one: nothing is left to edit.
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from listini"), "0");
    EXPECT_EQ(value("select count(*) from listiniarticoli"), "0");
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    // With no list left, the current ID falls back to "0".
    EXPECT_EQ(window()->currentListId(), "0");
}

TEST_F(PriceListWindow, ListsPageByFiveHundred)
{
    QStringList statements;
    // 501 lists: one page of 500 and a second holding only LI00501.
    for (int i = 1; i <= 501; ++i)
        statements << QStringLiteral("INSERT INTO listini (codice, Descrizione) VALUES ('%1', 'Listino %2')").arg(code(i)).arg(i);
    executeAll(statements);
    open();
    // Command2 moves to the next page and Command1 to the previous one; each is on only when that
    // page exists.
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    cmd("Command2")->click();
    EXPECT_EQ(listRows(), (QStringList{"LI00501 Listino 501"}));
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_TRUE(cmd("Command1")->isEnabled());
    // A click on the row makes it the current list.
    drive::click(list()->viewport(), list()->visualItemRect(list()->topLevelItem(0)).center());
    EXPECT_EQ(window()->currentListId(), value("select ID from listini where codice='LI00501'"));
    cmd("Command1")->click();
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    selectTab(2);
    // Going back a page leaves the current list as it was; the card still shows LI00501.
    EXPECT_EQ(text("Codice"), "LI00501");
}

TEST_F(PriceListWindow, CancelShowsTheStoredListAgainAndCloseWaitsForSave)
{
    threeArticles();
    storedList("LI00001", "Primo", {{"AR00001", "20", "5", "0", "0"}});
    openActive();
    cmd("BtnModifica")->click();
    enter("Ricarico", "99");
    enter("Descrizione", "Cambiato");
    // While the edit is unsaved the window refuses to close and says why.
    EXPECT_FALSE(window()->Unload());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "I dati non sono stati salvati.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    cmd("BtnAnnulla")->click();
    // Cancel reads the stored list again: the typed description and markup are dropped and the
    // boxes are locked again.
    EXPECT_EQ(text("Descrizione"), "Primo");
    EXPECT_EQ(text("Ricarico"), "20");
    EXPECT_TRUE(field("Ricarico")->Locked());
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    EXPECT_EQ(storedRows("LI00001").first()[1], "20");

    cmd("BtnNuovo")->click();
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("Codice"), "LI00001");
    // Once no edit is pending, the window closes.
    EXPECT_TRUE(window()->Unload());
}

TEST_F(PriceListWindow, AGridRowShowsItsOwnArticleWhenOthersChangeTheTable)
{
    addArticles({{"AR00001", "10", "0", "22"}, {"AR00002", "20", "0", "22"}, {"AR00003", "30", "0", "0"}});
    open();
    cmd("BtnNuovo")->click();
    // The article is deleted after the grid has loaded its rows, so row 0 still lists a code that
    // no longer exists.
    execute("DELETE FROM articoli WHERE Codice='AR00001'");
    clickRow(2);
    // The third row must show AR00003's own cost (30). Every row moved up one in the table, but
    // the row must not pick up the article that now stands in its place.
    EXPECT_EQ(text("Costo"), "30,00");
    EXPECT_EQ(text("Prezzofinale"), "30,00");
    clickRow(0); // gone: no cost
    EXPECT_EQ(text("Costo"), "0,00");
}

} // namespace

namespace {

// The grid reads a page at a time as it is scrolled, a stored list's rates
// with each page; "Salva" stores every article all the same, those never
// shown at 0 in a new list and as stored in an edited one.
TEST_F(PriceListWindow, TheGridIsReadAsItIsScrolledAndSaveKeepsEveryArticle)
{
    // 1600 articles make four pages of 500 (the last one 100).
    execute("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1600) "
            "select 'AR' || substr('0000' || i, -5), 'Articolo', '10', '0', '22' from n");
    // AR01200 lies past the first page; its second row does not decide, nor
    // does a code that differs only in case
    storedList("LI00001", "Primo",
               {{"ar01200", "99", "0", "0", "0"}, {"AR00001", "20", "5", "0", "0"}, {"AR01200", "30", "2", "0", "0"},
                {"AR01200", "40", "0", "0", "0"}});
    openActive();
    EXPECT_EQ(grid()->topLevelItemCount(), 500);
    // The window's rates are kept row for row with the grid: each page read adds its articles'
    // rates.
    EXPECT_EQ(window()->itemRates().size(), 500);
    EXPECT_EQ(prices(), (QStringList{"10,00", "20", "5", "11,50", "14,03"}));
    // Each pass scrolls to the bottom so the grid reads one more page; it stops once row 1199
    // (AR01200) exists, and the assert stops a loop that would never grow.
    while (grid()->topLevelItemCount() <= 1199) {
        const int before = grid()->topLevelItemCount();
        grid()->scrollToBottom();
        QApplication::processEvents();
        ASSERT_GT(grid()->topLevelItemCount(), before);
    }
    EXPECT_EQ(window()->itemRates().size(), grid()->topLevelItemCount());
    clickRow(1199);
    // 10 × (1 + (30 − 2) / 100) = 12,80, and × 1,22 = 15,616, shown as 15,62.
    EXPECT_EQ(prices(), (QStringList{"10,00", "30", "2", "12,80", "15,62"}));

    // Edited and saved: the rows not read keep their stored rates.
    cmd("BtnModifica")->click();
    clickRow(0);
    enter("Ricarico", "25");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    QList<QStringList> stored =
        rows("select codicearticolo, ricarico, sconto from listiniarticoli where codice='LI00001' order by ID");
    // Ordered by ID, the saved rows follow the articles in order: all 1600 are written, not only
    // the rows read.
    ASSERT_EQ(stored.size(), 1600);
    EXPECT_EQ(stored[0], (QStringList{"AR00001", "25", "5"}));
    EXPECT_EQ(stored[1199], (QStringList{"AR01200", "30", "2"}));
    // AR01600 was never read and had no stored row, so it is saved at 0.
    EXPECT_EQ(stored[1599], (QStringList{"AR01600", "0", "0"}));

    selectTab(2);
    cmd("BtnNuovo")->click();
    EXPECT_EQ(grid()->topLevelItemCount(), 500);
    EXPECT_EQ(window()->itemRates().size(), 500);
    EXPECT_EQ(prices(), (QStringList{"10,00", "0", "0", "10,00", "12,20"}));
    enter("Ricarico", "20");

    grid()->scrollToBottom();
    QApplication::processEvents();
    // One scroll reads one more page, so at this point the grid holds more than 500 rows but not
    // all 1600.
    ASSERT_GT(grid()->topLevelItemCount(), 500);
    ASSERT_LT(grid()->topLevelItemCount(), 1600);
    EXPECT_EQ(window()->itemRates().size(), grid()->topLevelItemCount());
    EXPECT_EQ(grid()->topLevelItem(700)->text(0), "AR00701");
    clickRow(700);
    EXPECT_EQ(text("Ricarico"), "0");
    enter("Ricarico", "15");
    enter("Descrizione", "Nuovo");

    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    stored = rows("select codicearticolo, ricarico from listiniarticoli where codice='LI00002' order by ID");
    ASSERT_EQ(stored.size(), 1600);
    for (int i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i][0], code(i + 1).replace("LI", "AR")) << i;
        // Only the two typed markups survive; every other article, read or not, is saved at 0.
        EXPECT_EQ(stored[i][1], i == 0 ? "20" : i == 700 ? "15" : "0") << i;
    }

    // Every row selected takes in the rows not read yet, in a new list and
    // in an edited one.
    for (const char* command : {"BtnNuovo", "BtnModifica"}) {
        selectTab(2);
        cmd(command)->click();
        ASSERT_EQ(grid()->topLevelItemCount(), 500) << command;
        grid()->setFocus();
        // Ctrl+A must first read every remaining page, then select all 1600 rows, so a change made
        // to the selection reaches every article.
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(grid()->topLevelItemCount(), 1600) << command;
        EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1600) << command;
        cmd("BtnAnnulla")->click();
        // Cancel goes back to the first page alone.
        EXPECT_EQ(grid()->topLevelItemCount(), 500) << command;
    }
}

} // namespace
