/*
 * Tests for the warehouse movements window, each running it against a real database: a fixture
 * inserts articles, price lists and movements with SQL, opens the window and then drives its
 * buttons, fields, combo box and lists as a user would. Modal dialogs are answered through a hook
 * installed before the click that opens them, and messages the window raises are collected for the
 * test to check. The tests cover saving with its stock update and rollback, pricing to the cent,
 * paging by 500 rows, deleting, printing and the layout after a resize.
 */
#include "support/RegistryWindow.h"

#include "base/articles/StockGauge.h"
#include "base/articles/TwipsGeometry.h"
#include "base/parties/Module1.h"
#include "base/warehouse/FMagazzinoC.h"
#include "base/warehouse/WarehouseChrome.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/Variant.h"

#include <QDate>
#include <QHeaderView>
#include <QLineEdit>


using VaroltoBase::FMagazzinoC;

namespace {

// The article picker's dialog as a user answers it: the row of a code
// chosen, or "Annulla".
void answerPicker(const QString& code)
{
    // The hook runs in place of the modal picker dialog. It must be installed before the click
    // that opens the dialog, because that click blocks until the dialog closes.
    platform::setModalHook([code](platform::Form& d) {
        auto* chooser = d.findChild<platform::FCombo*>("FCombo1");
        // Only the article picker is expected to open here. The check fails if FCombo1 is missing
        // or could show inside the dialog.
        EXPECT_TRUE(chooser && !chooser->isVisibleTo(&d)) << "the price-list chooser is hidden";
        auto* rows = d.findChild<platform::ListView*>("ListView1");
        // An empty code stands for the user's cancel: FCommand1 closes the dialog with nothing
        // chosen.
        if (code.isEmpty()) {
            d.findChild<platform::FCommand*>("FCommand1")->click();
            return;
        }
        // Column 0 holds the article code. If no row matches, nothing is selected, and BtnChiudi
        // still closes the dialog.
        for (int r = 0; r < rows->topLevelItemCount(); ++r)
            if (rows->topLevelItem(r)->text(0) == code)
                rows->setSelectedItem(rows->topLevelItem(r));
        d.findChild<platform::FCommand*>("BtnChiudi")->click();
    });
}

// Fixture shared by every test below. The base class supplies open/close, control lookup, typing,
// message capture and SQL helpers; the helpers here add articles, movements and user actions.
class MovementsWindow : public test::RegistryWindowTest<FMagazzinoC> {
protected:
    MovementsWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.MagazzinoC"), QStringLiteral("MagazzinoC"),
                             QStringLiteral("AR"))
    {
    }
    void SetUp() override
    {
        RegistryWindowTest::SetUp();
        // PickerSlots() can be assigned, so it holds state that outlives a single test. Resetting
        // it to a default record keeps one test's last pick from reaching the next test.
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
    }

    // Opens the window shown, so that it hears its resizes as on screen.
    void openShown()
    {
        open();
        window()->show();
        QApplication::processEvents();
        // Messages raised while the window opens are dropped, so a test's checks count only the
        // messages its own steps cause.
        clearMessages();
    }

    // An article with its stock, cost and VAT rate, in two price lists
    // (markup 20 discount 5, markup 10 discount 0) unless told otherwise.
    void article(const QString& code, const QString& stock, bool lists = true)
    {
        // Values are stored as text in the Italian form: a comma for decimals and dots for
        // thousands. The cost parts 80,00 and 20,00 add up to the 100,00 purchase cost the tests
        // expect.
        execute("INSERT INTO articoli (Codice, Descrizione, giacenza, [Scorta massima], [Scorta minima], riordino, "
                "[Costo base], [costo altri elementi], Iva) VALUES ('"
                + code + "', 'Vite " + code + "', '" + stock + "', '100', '10', '20', '80,00', '20,00', '22')");
        if (!lists)
            return;
        // With WHERE NOT EXISTS, a second article() call reuses the two lists rather than
        // inserting them again. Each call still adds its own two listiniarticoli rows.
        executeAll({"INSERT INTO listini (codice, Descrizione) SELECT 'LI00001', 'Ingrosso' WHERE NOT EXISTS "
                    "(SELECT 1 FROM listini WHERE codice='LI00001')",
                    "INSERT INTO listini (codice, Descrizione) SELECT 'LI00002', 'Dettaglio' WHERE NOT EXISTS "
                    "(SELECT 1 FROM listini WHERE codice='LI00002')",
                    "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', '" + code
                        + "', '20', '5')",
                    "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00002', '" + code
                        + "', '10', '0')"});
    }
    // n movements of the articles AR00001 …, one each, quantity 1.
    void movements(int n)
    {
        // The recursive CTE yields i = 1 … n, and substr(…, -5) keeps the last five characters.
        // For i = 1 that gives '00001', so AR00001; for i = 501, '0000501' becomes '00501', so
        // AR00501.
        execute(QStringLiteral("insert into MagazzinoC (data, causale, codice, descrizione, [quantità], [codice listino]) "
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                               "select '2026-01-02 00:00:00', '(Carico) Acquisto da fornitore', "
                               "'AR' || substr('0000' || i, -5), 'Vite', '1', '10,00' from n")
                    .arg(n));
    }

    // "..." on the card, and the article of that code chosen ("" cancels).
    void pick(const QString& code)
    {
        // The answer goes in first because Command5 opens the modal picker.
        answerPicker(code);
        cmd("Command5")->click();
        // Clearing the hook keeps a later modal dialog from being answered as a picker.
        platform::setModalHook(nullptr);
    }
    platform::FCombo* reasons() const { return control<platform::FCombo>("TxtCausale"); }
    void chooseReason(int index)
    {
        reasons()->setCurrentIndex(index);
        // Setting the index alone leaves the window's reaction unrun, so activated is raised as a
        // user's choice would raise it.
        emit reasons()->activated(index);
    }
    platform::ListView* prices() const { return list("ListView2"); }
    void clickPrice(int row)
    {
        prices()->setSelectedItem(prices()->topLevelItem(row));
        // Selecting the row and calling onItemClick together stand in for one mouse click on a
        // price row.
        prices()->onItemClick(prices()->topLevelItem(row));
    }
    void clickRow(int row) { list()->setSelectedItem(list()->topLevelItem(row)); }
    // The stock comes back as the stored text, so tests compare formatted strings such as "1.000"
    // or "-3".
    QString stock(const QString& code) { return value("select giacenza from articoli where Codice='" + code + "'"); }
    qint32 movementCount() { return value("select count(*) from MagazzinoC").toInt(); }
    QString idOfRow(int row)
    {
        QTreeWidgetItem* item = list()->topLevelItem(row);
        return value("select ID from MagazzinoC where codice='" + item->text(2) + "' order by ID");
    }
};

// A new window opens on the card tab with no movement loaded, and offers six reasons.
TEST_F(MovementsWindow, OpensOnAnEmptyTable)
{
    openShown();
    // Index 2 is the "Scheda" card and index 1 is the "Elenco" list, as the captions test checks.
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_EQ(text("Data"), "");
    EXPECT_EQ(window()->currentMovementId(), 0);
    ASSERT_EQ(reasons()->ListCount(), 6);
    EXPECT_EQ(reasons()->List(0), "(Carico) Acquisto da fornitore");
    EXPECT_EQ(reasons()->List(3), "(Scarico) Vendita");
    EXPECT_EQ(label("Label1")->text(), "Carico / Scarico magazzino");
    // With no movement current, Elimina must not ask for confirmation, so no message is raised.
    cmd("BtnElimina")->click();
    EXPECT_TRUE(messages.empty());
    // the host offers it as "Magazzino"
    bool listed = false;
    // The class must be registered under its prog id with an entry and the caption "Magazzino".
    for (const auto& c : platform::registeredClasses())
        listed |= c.progId == "VaroltoBase.MagazzinoC" && c.entry && c.caption == "Magazzino";
    EXPECT_TRUE(listed);
}

TEST_F(MovementsWindow, CaptionsAsDesigned)
{
    open();
    const std::pair<const char*, const char*> buttons[] = {
        {"BtnNuovo", "&Nuovo..."},     {"BtnSalva", "&Salva"},
        {"BtnAnnulla", "&Annulla"},    {"BtnElimina", "&Elimina"},
        {"FCommand1", "Stampa elenco..."}, {"BtnChiudi", "&Chiudi"},
        {"Command1", "< Precedenti 500 record"}, {"Command2", "Successivi 500 record >"},
        {"Command5", "..."},
    };
    // The names are Latin-1 literals, while the captions are decoded as UTF-8 because they may
    // hold accented letters.
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(cmd(QString::fromLatin1(name))->text(), QString::fromUtf8(caption)) << name;
    QStringList captions;
    for (auto* l : window()->findChildren<platform::Label*>())
        captions << l->text();
    for (auto* f : window()->findChildren<platform::FFrame*>())
        captions << f->property("text").toString();
    for (const char* c : {"Data:", "Causale:", "Articolo", "Codice articolo:", "Quantità:", "Descrizione:",
                          "Scorta massima:", "Scorta minima:", "Giacenza:", "Riordino:", "Prezzi", "Imponibile €:",
                          "% Iva:", "Iva €:", "Totale (Iva esc.) €:", "Totale (Iva inc.) €:", "Elenco listini:",
                          "Prezzo di vendita (iva inc.) €:"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
    EXPECT_EQ(prices()->headerItem()->text(0), "Listino");
    EXPECT_EQ(prices()->headerItem()->text(1), "Prezzo (iva esc.)");
    EXPECT_EQ(tabs()->tabCaption(1), "Elenco");
    EXPECT_EQ(tabs()->tabCaption(2), "Scheda");
    // each control found by its name is the one of that name: the gauge's
    // fill is the only Label4
    EXPECT_EQ(repeatedNames(), QStringList());
    // repeatedNames() finding no duplicates means a lookup by name cannot reach a different
    // control; Label4 is the gauge's Label17 fill.
    EXPECT_EQ(window()->findChild<QWidget*>("Label4"), window()->gauge()->Label17);
    // the window's operations answer to their names
    for (const char* op : {"GetRecord", "LockText", "UnLockText", "UpdateGraph"})
        EXPECT_TRUE(QMetaObject::invokeMethod(window(), op)) << op;
    // invokeMethod succeeds only if GetList exists as an invokable member taking two qint32
    // arguments.
    EXPECT_TRUE(QMetaObject::invokeMethod(window(), "GetList", Q_ARG(qint32, 1), Q_ARG(qint32, 500)));
}

// One save scenario: the stock before, the quantity and how it is entered, then the stock the card
// shows and the stock stored after Salva.
struct StockCase {
    const char* name;
    int reason;           // 0 a load, 3 an unload
    // Stock stored on the article before the movement, in the stored text form.
    const char* before;
    const char* quantity;
    // TypedBeforePick types the quantity before choosing the article; Pasted replaces the field's
    // text in one insert rather than key by key.
    enum Entry { TypedAfterPick, TypedBeforePick, Pasted } entry;
    const char* shown; // on the card before "Salva"
    const char* after;
};
// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const StockCase& c, std::ostream* os) { *os << c.name; }

class MovementStock : public MovementsWindow, public ::testing::WithParamInterface<StockCase> {};

TEST_P(MovementStock, SaveWritesTheMovementAndMovesTheStock)
{
    const StockCase& c = GetParam();
    article("AR00001", c.before);
    openShown();
    cmd("BtnNuovo")->click();
    EXPECT_FALSE(tabs()->isEnabled());
    // The reason is chosen first so that the card knows whether the movement adds stock or takes
    // it away.
    chooseReason(c.reason);
    if (c.entry == StockCase::TypedBeforePick) {
        type("Quantita", c.quantity);
        pick("AR00001");
    } else {
        pick("AR00001");
        if (c.entry == StockCase::Pasted) {
            // The QLineEdit's insert over a full selection acts like a paste: the whole quantity
            // arrives in one change.
            auto* edit = static_cast<QLineEdit*>(field("Quantita")->editor());
            edit->selectAll();
            edit->insert(c.quantity);
        } else {
            type("Quantita", c.quantity);
        }
    }
    EXPECT_EQ(text("Quantita"), c.quantity);
    // The card shows the stock the movement would leave, except when the quantity was typed before
    // the article was chosen.
    EXPECT_EQ(text("Giacenza"), c.shown);
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty()) << messages.front().prompt;
    EXPECT_EQ(stock("AR00001"), c.after);
    // The stored purchase cost 100,00 is the article's 80,00 plus 20,00, and its VAT 22 is copied
    // into the row.
    EXPECT_EQ(rows("select causale, codice, descrizione, [quantità], [costo di acquisto], iva from MagazzinoC"),
              (QList<QStringList>{{reasons()->List(c.reason), "AR00001", "Vite AR00001", c.quantity, "100,00", "22"}}));
    // After a save the window switches to the list tab and leaves editing mode: Nuovo is enabled
    // and Salva disabled.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_TRUE(cmd("BtnNuovo")->isEnabled());
    EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
}

// Worked cases: 10 + 3 = 13; 10 − 3 = 7; 2 − 5 = −3, so stock may go negative; "1.000" read as one
// thousand, minus 250, gives 750.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovementStock,
    ::testing::Values(StockCase{"Load", 0, "10", "3", StockCase::TypedAfterPick, "13", "13"},
                      StockCase{"Unload", 3, "10", "3", StockCase::TypedAfterPick, "7", "7"},
                      StockCase{"UnloadBelowZero", 3, "2", "5", StockCase::TypedAfterPick, "-3", "-3"},
                      // the article's load shows its stock as stored; "Salva"
                      // still moves it by the quantity
                      StockCase{"QuantityBeforeArticle", 0, "10", "3", StockCase::TypedBeforePick, "10", "13"},
                      StockCase{"Pasted", 3, "1.000", "250", StockCase::Pasted, "750", "750"}),
    [](const auto& info) { return std::string(info.param.name); });

// The card's stock is always derived from the stored stock, never from the last figure it
// displayed.
TEST_F(MovementsWindow, ReasonChosenAgainRecomputesFromTheStockAsStored)
{
    article("AR00001", "10");
    // a kind word with a small c is no load
    execute("INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('carico', 'Prova')");
    openShown();
    cmd("BtnNuovo")->click();
    pick("AR00001");
    type("Quantita", "3");
    // Choosing the load twice gives 10 + 3 = 13, not 16: each choice starts again from the stored
    // 10.
    chooseReason(0);
    chooseReason(0);
    EXPECT_EQ(text("Giacenza"), "13");
    chooseReason(3);
    EXPECT_EQ(text("Giacenza"), "7");
    // the quantity field takes only what keeps it a number; emptied, it reads 0
    type("Quantita", "x");
    EXPECT_EQ(text("Quantita"), "3");
    // Deleting the only digit leaves 0, so the card's stock falls back to the stored 10.
    drive::key(field("Quantita"), Qt::Key_Backspace, "\b");
    EXPECT_EQ(text("Quantita"), "0");
    EXPECT_EQ(text("Giacenza"), "10");
    static_cast<QLineEdit*>(field("Quantita")->editor())->selectAll();
    type("Quantita", "3");
    // The added reason is listed seventh, at index 6. Its kind word is lowercase "carico", which
    // does not count as a load, so 10 − 3 = 7.
    chooseReason(6);
    EXPECT_EQ(reasons()->text(), "(carico) Prova");
    EXPECT_EQ(text("Giacenza"), "7");
}

// The article's cost is 100; list LI00001 shows 115,00 and LI00002 shows 110,00, with a quantity
// of 2 and VAT of 22.
TEST_F(MovementsWindow, PriceRowsOfTwoListsAndTheChosenPrice)
{
    article("AR00001", "10");
    openShown();
    cmd("BtnNuovo")->click();
    type("Quantita", "2");
    pick("AR00001");
    ASSERT_EQ(prices()->topLevelItemCount(), 2);
    EXPECT_EQ(prices()->topLevelItem(0)->text(0), "Ingrosso");
    EXPECT_EQ(prices()->topLevelItem(0)->text(1), "115,00");
    EXPECT_EQ(prices()->topLevelItem(1)->text(1), "110,00");
    EXPECT_EQ(text("CostoDiAcquisto"), "100,00");
    // The card's VAT is per unit: 115,00 × 0,22 = 25,30.
    EXPECT_EQ(text("Iva"), "25,30");
    // The net total is quantity × net price: 2 × 115,00 = 230,00.
    EXPECT_EQ(text("Totale"), "230,00");
    // The gross total is quantity × the rounded unit gross price: 2 × 140,30 = 280,60.
    EXPECT_EQ(text("TotaleIva"), "280,60");
    // The unit gross price of the first list: 115,00 × 1,22 = 140,30.
    EXPECT_EQ(text("FText1"), "140,30");
    clickPrice(1);
    // With the second list chosen: 110,00 × 1,22 = 134,20.
    EXPECT_EQ(text("FText1"), "134,20");
    clickPrice(0);
    cmd("BtnSalva")->click();
    // imponibile stores the unit gross price, and [codice listino] stores the chosen list's net
    // price.
    EXPECT_EQ(rows("select imponibile, [codice listino] from MagazzinoC"), (QList<QStringList>{{"140,30", "115,00"}}));
    // the stored movement's card: prices again from the stored net price
    selectTab(2);
    EXPECT_EQ(text("FText1"), "140,30");
    EXPECT_EQ(text("Totale"), "230,00");
    EXPECT_EQ(text("Giacenza"), "12");
    EXPECT_EQ(prices()->topLevelItemCount(), 2);
}

// A cost past the 15 significant digits of a double: the card's prices and
// what "Salva" stores are worked to the cent.
TEST_F(MovementsWindow, TheLargestCostIsPricedAndStoredToTheCent)
{
    // Cost 9.876.543.210.987,64 + 0,01 = 9.876.543.210.987,65, with a single list at markup 0 and
    // discount 0, so the net price equals the cost.
    executeAll({"INSERT INTO articoli (Codice, Descrizione, giacenza, [Costo base], [costo altri elementi], Iva) VALUES "
                "('AR00001', 'Vite', '10', '9.876.543.210.987,64', '0,01', '22')",
                "INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
                "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00001', "
                "'0', '0')"});
    openShown();
    cmd("BtnNuovo")->click();
    type("Quantita", "3");
    pick("AR00001");
    EXPECT_EQ(text("CostoDiAcquisto"), "9.876.543.210.987,65");
    ASSERT_EQ(prices()->topLevelItemCount(), 1);
    EXPECT_EQ(prices()->topLevelItem(0)->text(1), "9.876.543.210.987,65");
    // Unit VAT: 9.876.543.210.987,65 × 0,22 = 2.172.839.506.417,283, shown to the cent as ,28.
    EXPECT_EQ(text("Iva"), "2.172.839.506.417,28");
    // 3 × 9.876.543.210.987,65 = 29.629.629.632.962,95, exact to the cent.
    EXPECT_EQ(text("Totale"), "29.629.629.632.962,95");
    // 3 × the rounded gross 12.049.382.717.404,93 gives ,79. Taking 22% of the net total instead
    // would give …214,799, which shows the gross total is built from the rounded unit price.
    EXPECT_EQ(text("TotaleIva"), "36.148.148.152.214,79");
    // 9.876.543.210.987,65 × 1,22 = 12.049.382.717.404,933, shown as ,93.
    EXPECT_EQ(text("FText1"), "12.049.382.717.404,93");
    clickPrice(0);
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty()) << messages.front().prompt;
    EXPECT_EQ(rows("select [costo di acquisto], imponibile, [codice listino] from MagazzinoC"),
              (QList<QStringList>{{"9.876.543.210.987,65", "12.049.382.717.404,93", "9.876.543.210.987,65"}}));
    EXPECT_EQ(stock("AR00001"), "13");
}

// A stock of 17 significant digits, past what a double keeps: the card
// shows the stock a movement leaves, and "Salva" stores it, exactly.
TEST_F(MovementsWindow, AStockOfSeventeenDigitsMovesExactly)
{
    // A load gives 1234567890123456,7 + 3 = …459,7 and an unload gives − 3 = …453,7; a double
    // could not hold the last digits of either.
    const struct {
        int reason;
        const char* stock;
    } cases[] = {{0, "1234567890123459,7"}, {3, "1234567890123453,7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each case starts from a closed window and fresh article and list tables, so the first
        // case's saved stock does not become the second case's start.
        close();
        executeAll({"DELETE FROM articoli", "DELETE FROM listini", "DELETE FROM listiniarticoli"});
        article("AR00001", "1234567890123456,7");
        openShown();
        cmd("BtnNuovo")->click();
        pick("AR00001");
        chooseReason(c.reason);
        type("Quantita", "3");
        EXPECT_EQ(text("Giacenza"), QString::fromLatin1(c.stock));
        clickPrice(0);
        cmd("BtnSalva")->click();
        // The message is read only when one exists, so a passing check never reads into an empty
        // list.
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages.front().prompt).toStdString();
        EXPECT_EQ(stock("AR00001"), QString::fromLatin1(c.stock));
    }
}

// Three refusals in turn, each leaving nothing stored: no price list, an impossible date, and a
// quantity the database rejects.
TEST_F(MovementsWindow, RefusalsStoreNothing)
{
    article("AR00001", "10");
    article("AR00002", "10", false);
    openShown();
    cmd("BtnNuovo")->click();
    // AR00002 was inserted with lists = false, so Salva finds no price list for it.
    pick("AR00002"); // in no price list
    type("Quantita", "3");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Nessun listino presente.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(messages[0].title, "Brenvik 2");

    pick("AR00001");
    // 31 February does not exist, so the date check refuses it before anything is written.
    setText("Data", "31/02/2026");
    clearMessages();
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "La data inserita non è valida.");

    // a quantity longer than its column: the database refuses the movement
    setText("Data", QDate::currentDate().toString("dd/MM/yyyy"));
    // Sixty digits exceed the quantity column; the error comes from the database layer, titled
    // "VaroltoData" rather than with the window's title.
    const QString huge(60, QLatin1Char('1'));
    setText("Quantita", huge);
    clearMessages();
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "VaroltoData");
    // No row was added and neither stock changed: the failed save left no partial movement.
    EXPECT_EQ(movementCount(), 0);
    EXPECT_EQ(stock("AR00001"), "10");
    EXPECT_EQ(stock("AR00002"), "10");
    // still writing, the card as typed
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_EQ(text("Quantita"), huge);
    EXPECT_EQ(text("CodiceArticolo"), "AR00001");
    // and it cannot be closed meanwhile
    clearMessages();
    // Unload returns false while unsaved edits remain, and explains why with one message.
    EXPECT_FALSE(window()->Unload());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "I dati non sono stati salvati.");
}

// The stock cannot be read after the movement's row went in: the row goes
// back with it, and the window says what was not saved and why.
TEST_F(MovementsWindow, AMovementWhoseStockCannotBeReadIsNotStored)
{
    // The movement row is inserted, then reading the stock fails; the test expects both to be
    // undone together.
    article("AR00001", "10");
    openShown();
    cmd("BtnNuovo")->click();
    pick("AR00001");
    setText("Data", QDate::currentDate().toString("dd/MM/yyyy"));
    type("Quantita", "3");
    // Renaming the table makes the read of the article's stock fail during Salva.
    execute("ALTER TABLE articoli RENAME TO articoli_altrove");
    clearMessages();
    cmd("BtnSalva")->click();
    // The name goes back before the checks, so that stock() and the retry below can read the
    // table.
    execute("ALTER TABLE articoli_altrove RENAME TO articoli");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Impossibile salvare il movimento:\n")) << messages[0].prompt;
    EXPECT_TRUE(messages[0].prompt.contains("articoli")) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(movementCount(), 0);
    EXPECT_EQ(stock("AR00001"), "10");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());

    // The same card saved again now succeeds: one movement, and 10 + 3 = 13.
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(movementCount(), 1);
    EXPECT_EQ(stock("AR00001"), "13");
}

// Cancelling the picker must leave the code, description and price rows of the earlier pick.
TEST_F(MovementsWindow, CancelledPickLeavesTheCard)
{
    article("AR00001", "10");
    openShown();
    cmd("BtnNuovo")->click();
    pick("AR00001");
    pick("");
    EXPECT_EQ(text("CodiceArticolo"), "AR00001");
    EXPECT_EQ(text("Descrizione"), "Vite AR00001");
    EXPECT_EQ(prices()->topLevelItemCount(), 2);
}

// Paging by 500: with 501 movements the first page has 500 rows and the second page has 1.
TEST_F(MovementsWindow, PagesOfFiveHundred)
{
    movements(501);
    openShown();
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    EXPECT_EQ(list()->headerItem()->text(2), "Cod. articolo");
    EXPECT_EQ(list()->headerItem()->text(4), "Importo");
    // Command2 loads the next page; Command1 goes back. Each is enabled only while a page exists
    // in its direction.
    cmd("Command2")->click();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(2), "AR00501");
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_TRUE(cmd("Command1")->isEnabled());
    cmd("Command1")->click();
    EXPECT_EQ(list()->topLevelItem(0)->text(2), "AR00001");
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    // back on a later page, the card tab and back show the first page again
    cmd("Command2")->click();
    selectTab(2);
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    // With 500 movements left, reloading finds no second page, so Command2 stays disabled.
    execute("delete from MagazzinoC where codice='AR00501'");
    selectTab(2);
    selectTab(1);
    EXPECT_FALSE(cmd("Command2")->isEnabled());
}

TEST_F(MovementsWindow, RowsOfOneArticleKeepTheirOrderAcrossPages)
{
    // one article only: the pages split its movements by id
    execute("insert into MagazzinoC (data, causale, codice, [quantità]) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1001) "
            "select '2026-01-02 00:00:00', '(Carico) x', 'AR00001', i from n");
    // Quantities equal the ids 1 … 1001, so pages start at 1, 501 and 1001.
    openShown();
    selectTab(1);
    cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItem(0)->text(3), "501");
    cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItem(0)->text(3), "1001");
    clickRow(0);
    // Clicking a row on the third page makes that row's movement, id 1001, current.
    EXPECT_EQ(window()->currentMovementId(), 1001);
}

TEST_F(MovementsWindow, MovementsWithoutArticleCodeComeFirstAndPageLikeTheOthers)
{
    // 600 movements have no article code; they sort before the one with code AR00001.
    execute("insert into MagazzinoC (data, causale, [quantità]) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
            "select '2026-01-02 00:00:00', '(Scarico) x', i from n");
    movements(1);
    openShown();
    selectTab(1);
    EXPECT_EQ(list()->topLevelItem(0)->text(3), "1");
    cmd("Command2")->click();
    // The second page holds the last 100 uncoded rows (501 … 600) followed by AR00001 at row 100:
    // 101 rows in all.
    ASSERT_EQ(list()->topLevelItemCount(), 101);
    EXPECT_EQ(list()->topLevelItem(0)->text(3), "501");
    EXPECT_EQ(list()->topLevelItem(100)->text(2), "AR00001");
    EXPECT_FALSE(cmd("Command2")->isEnabled());
}

TEST_F(MovementsWindow, DeleteTakesTheHighlightedMovement)
{
    // AR00600 exists only as an article, with stock 10; none of the 501 movements uses it.
    movements(501);
    article("AR00600", "10");
    openShown();
    selectTab(1);
    // after paging
    cmd("Command2")->click();
    clickRow(0);
    answer(platform::vbYes);
    // The confirmation prompt is raised, and "Yes" deletes AR00501, the only row on the second
    // page.
    cmd("BtnElimina")->click();
    EXPECT_EQ(messages.back().prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(value("select count(*) from MagazzinoC where codice='AR00501'"), "0");
    EXPECT_EQ(movementCount(), 500);
    // "No" deletes nothing
    clickRow(3);
    answer(platform::vbNo);
    cmd("BtnElimina")->click();
    EXPECT_EQ(movementCount(), 500);

    // after "Salva": the stored movement is current and, when on the first
    // page, highlighted; another row clicked then is the one deleted
    execute("delete from MagazzinoC where codice > 'AR00003'");
    selectTab(1);
    cmd("BtnNuovo")->click();
    pick("AR00600");
    type("Quantita", "1");
    cmd("BtnSalva")->click();
    // The new movement gets the highest ID, and after Salva it is current and highlighted on the
    // first page.
    const qint32 stored = value("select max(ID) from MagazzinoC").toInt();
    EXPECT_EQ(window()->currentMovementId(), stored);
    ASSERT_NE(list()->SelectedItem(), nullptr);
    EXPECT_EQ(list()->SelectedItem()->text(2), "AR00600");
    selectTab(2);
    EXPECT_EQ(text("CodiceArticolo"), "AR00600");
    selectTab(1);
    // Row 1 is AR00002, so another row clicked after Salva replaces the saved movement as the one
    // deleted.
    clickRow(1);
    EXPECT_EQ(list()->SelectedItem()->text(2), "AR00002");
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from MagazzinoC where codice='AR00002'"), "0");
    EXPECT_EQ(value("select count(*) from MagazzinoC where ID=" + QString::number(stored)), "1");
    // the stock stays as the movements left it
    EXPECT_EQ(stock("AR00600"), "11");
    // from the card, the shown movement
    clickRow(2);
    selectTab(2);
    EXPECT_EQ(text("CodiceArticolo"), "AR00600");
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from MagazzinoC where ID=" + QString::number(stored)), "0");
    // Deleting a movement leaves the article's stock as it was: 10 + 1 = 11 stays 11.
    EXPECT_EQ(stock("AR00600"), "11");
}

// With its only movement deleted, the list is empty, no movement is current, and the card is
// blank.
TEST_F(MovementsWindow, DeletingTheOnlyMovementLeavesNoCurrentOne)
{
    movements(1);
    openShown();
    selectTab(1);
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(window()->currentMovementId(), 0);
    selectTab(2);
    EXPECT_EQ(text("CodiceArticolo"), "");
}

// One movement whose reason is too long for its column, printed from the list tab.
TEST_F(MovementsWindow, PrintsThePageShownAsFixedColumns)
{
    execute("insert into MagazzinoC (data, causale, codice, [quantità], [codice listino]) values "
            "('2026-03-04 00:00:00', '(Scarico) Una causale molto lunga per la colonna', 'AR00001', '12', '5,00')");
    openShown();
    selectTab(1);
    platform::printer().clearRecorded();
    cmd("FCommand1")->click();
    // printedRows() groups the recorded text into lines; the check below it looks at every text
    // record on its own.
    const auto rows = test::printedRows();
    const auto all = platform::printer().recorded(platform::PrintRecord::Kind::Text);
    for (const auto& r : all) {
        EXPECT_EQ(r.fontName, platform::fixedPitchFamily(QStringLiteral("Lucida Console")));
        EXPECT_GE(r.x, platform::TextPrintout::Margin);
    }
    // Three lines: the title, the five column headings, then the one movement.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList{"Elenco registrazioni"});
    EXPECT_EQ(rows[1], QStringList({"Data", "Causale", "Cod. articolo", QString::fromUtf8("Quantità"), "Importo"}));
    // the reason is cut before the article code begins; nothing of it shows past the code
    ASSERT_EQ(rows[2].size(), 5);
    EXPECT_EQ(rows[2][0], "04/03/2026");
    EXPECT_TRUE(rows[2][1].startsWith("(Scarico) Una causale")) << rows[2][1];
    EXPECT_FALSE(rows[2][1].endsWith("colonna"));
    EXPECT_EQ(rows[2].mid(2), QStringList({"AR00001", "12", "5,00"}));
    platform::Printer& p = platform::printer();
    // The same font and size as record 6 was printed with are set, so that TextWidth measures that
    // record's text as printed.
    p.setFontName(all[6].fontName);
    p.setFontSize(all[6].fontSize);
    EXPECT_LT(all[6].x + p.TextWidth(all[6].text), all[7].x);
    EXPECT_EQ(platform::printer().recorded(platform::PrintRecord::Kind::EndDoc).size(), 1u);
    // an empty line before the title, after it and after the heading
    const double line = p.TextHeight();
    // With the title at record 0 and the headings starting at record 1, these y gaps of one and
    // two lines leave an empty line before the title, after it and after the headings.
    EXPECT_DOUBLE_EQ(all[0].y, platform::TextPrintout::Margin + line);
    EXPECT_DOUBLE_EQ(all[1].y - all[0].y, 2 * line);
    EXPECT_DOUBLE_EQ(all[6].y - all[1].y, 2 * line);
}

// The window is resized to 1.5 and to 0.8 of its design size; column widths, the gauge and the
// list page layout are checked at each.
TEST_F(MovementsWindow, ResizeRescalesAndRedrawsAtTwoSizes)
{
    movements(3);
    article("AR00001", "50");
    openShown();
    const QSize design = window()->size();
    for (double f : {1.5, 0.8}) {
        SCOPED_TRACE(f);
        window()->resize(QSize(int(design.width() * f), int(design.height() * f)));
        QApplication::processEvents();
        platform::ListView* l = list();
        const double w = l->width();
        // The four columns get list width divided by 10, 2, 8 and 12. For a width of 600 that is
        // 60, 300, 75 and 50, each rounded half to even.
        const double movementsDivisors[] = {10, 2, 8, 12};
        int shares = 0, widths = 0;
        for (int c = 0; c < 4; ++c) {
            const int share = int(platform::roundHalfEven(w / movementsDivisors[c]));
            shares += share;
            widths += l->columnWidth(c);
            // at design size and above every heading fits its share; below it a
            // narrow column borrows from the widest so that its heading stays whole
            if (f >= 1)
                EXPECT_EQ(l->columnWidth(c), share) << c;
            else if (c != 1) {
                // Below design size, every column except column 1 keeps at least its share, so its
                // heading stays whole.
                EXPECT_GE(l->columnWidth(c), share) << c;
            }
        }
        // the reason gives what the columns would take beyond the list's room
        EXPECT_LE(widths, shares);
        // The total width of the headers must fit the room columnRoom gives for this list.
        EXPECT_LE(l->header()->length(), platform::columnRoom(l));
        EXPECT_NEAR(l->width(), 9555.0 / 15 * f, 2);
        const double w2 = prices()->width();
        // The two price columns share width/1.5 and width/3.5. Below design size the split may
        // move, but the sum stays the same.
        const int priceShares = int(platform::roundHalfEven(w2 / 1.5)) + int(platform::roundHalfEven(w2 / 3.5));
        EXPECT_EQ(prices()->columnWidth(0) + prices()->columnWidth(1), priceShares);
        if (f >= 1) {
            EXPECT_EQ(prices()->columnWidth(0), int(platform::roundHalfEven(w2 / 1.5)));
            EXPECT_EQ(prices()->columnWidth(1), int(platform::roundHalfEven(w2 / 3.5)));
        }
        // the gauge drawn again for the new strip: stock 50 of 100
        VaroltoBase::StockGauge* g = window()->gauge();
        // Stock 50 of a maximum of 100 fills half the gauge, so Label17 is half of Picture3's
        // width.
        EXPECT_FLOAT_EQ(VaroltoBase::twips::width(g->Label17), VaroltoBase::twips::width(g->Picture3) / 2);
        // the list page's own rule, as a change of the page's size alone runs it
        window()->chrome()->applyListPageRule();
        const QRect page = control("Cont2")->contentsRect();
        // The list page rule: the list is 4 wider and 20 shorter than the page, with both paging
        // buttons at its bottom edge.
        EXPECT_EQ(l->width(), page.width() + 4);
        EXPECT_EQ(l->height(), page.height() - 20);
        for (const char* b : {"Command1", "Command2"})
            EXPECT_EQ(cmd(b)->y(), page.height() - cmd(b)->height()) << b;
    }
}

// Resizing while the card is shown must still lay out the hidden list page, so it shows the
// rescaled sizes.
TEST_F(MovementsWindow, ListPageShownAfterAResizeOnTheCardKeepsTheRescaledLayout)
{
    movements(3);
    openShown();
    ASSERT_EQ(tabs()->SelectedItem(), 2);
    const QSize design = window()->size();
    window()->resize(design * 1.5);
    QApplication::processEvents();
    selectTab(1);
    QApplication::processEvents();
    // the page changed size while hidden: its controls stand where the
    // rescale put them, by proportion
    EXPECT_NEAR(list()->height(), 6975.0 / 15 * 1.5, 2);
    EXPECT_NEAR(cmd("Command1")->y(), 7050.0 / 15 * 1.5, 2);
}

} // namespace

namespace {

// "Elimina" takes the movement of the tab in front: on the card the card's,
// also when the list page shown has no row for it; on the list the row
// highlighted.
TEST_F(MovementsWindow, DeleteTakesTheMovementOfTheTabInFront)
{
    // Each pass empties the movements, reopens the window and deletes from one tab, so the two
    // passes share no state.
    for (const bool onCard : {true, false}) {
        SCOPED_TRACE(onCard ? "Scheda" : "Elenco");
        execute("delete from MagazzinoC");
        movements(501);
        openShown();
        selectTab(1);
        // After paging, the list shows only AR00501; the card may show a movement that is not on
        // that page.
        cmd("Command2")->click();
        ASSERT_EQ(list()->topLevelItemCount(), 1);
        if (onCard)
            selectTab(2);
        else
            clickRow(0); // AR00501
        // The code read before deleting is the one whose rows must be gone; 501 movements become
        // 500.
        const QString shown = onCard ? text("CodiceArticolo") : list()->topLevelItem(0)->text(2);
        ASSERT_FALSE(shown.isEmpty());
        answer(platform::vbYes);
        cmd("BtnElimina")->click();
        EXPECT_EQ(movementCount(), 500);
        EXPECT_EQ(value("select count(*) from MagazzinoC where codice='" + shown + "'"), "0");
        // Closing here makes the next pass open a fresh window.
        close();
    }
}

} // namespace
