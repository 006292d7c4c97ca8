/*
 * Tests the article card window with the RegistryWindowTest helpers (open, cmd, text, setText,
 * value, messages). Each test seeds articoli and, through twoLists, two price lists for one
 * article, then drives buttons and fields. It checks the card, the stored rows and the price frame
 * ListView2. That frame shows one row per list with the price before and after VAT, and Label30
 * and Label10 show the averages. BtnNuovo and BtnModifica enter editing; BtnSalva and BtnAnnulla
 * leave it, and several checks depend on that state.
 */
#include "support/RegistryWindow.h"

#include "base/articles/AArticoli.h"
#include "base/articles/StockGauge.h"
#include "base/articles/TwipsGeometry.h"
#include "platform/jet/Jet.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/Variant.h"

#include <QApplication>

using VaroltoBase::AArticoli;

namespace {

class ArticleWindow : public test::RegistryWindowTest<AArticoli> {
protected:
    // The arguments give the window's registered class, its table, the "AR" prefix behind a new
    // card's code (AR00000 on an empty table) and the Descrizione column.
    ArticleWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.Articoli"), QStringLiteral("articoli"), QStringLiteral("AR"),
                             QStringLiteral("Descrizione"))
    {
    }

    platform::ListView* prices() const { return list(QStringLiteral("ListView2")); }
    platform::FCombo* combo(const QString& name) const { return control<platform::FCombo>(name); }
    // Column 0 is the list name, column 1 the price without VAT and column 2 the price with VAT,
    // as the expectations show.
    QStringList priceRow(int i) const
    {
        QTreeWidgetItem* item = prices()->topLevelItem(i);
        return {item->text(0), item->text(1), item->text(2)};
    }
    // Two price lists: markup 20 discount 5, markup 10 discount 0.
    void twoLists(QString article)
    {
        // Doubles each apostrophe so that a code like AR'1 stays a valid SQL literal.
        article.replace("'", "''");
        executeAll({"INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
                    "INSERT INTO listini (codice, Descrizione) VALUES ('LI00002', 'Dettaglio')",
                    "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', '" + article
                        + "', '20', '5')",
                    "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00002', '" + article
                        + "', '10', '0')"});
    }
    QStringList columns()
    {
        QStringList names;
        // Opens its own connection to read the table's schema, apart from the window's connection.
        platform::jet::Connection c(platform::jet::connectionStringFor(mainDatabase(), mainPassword()));
        c.open();
        platform::jet::Recordset rs;
        // The no-op deleter lets the recordset share the stack connection without owning it; rs is
        // declared after c, so it is destroyed first.
        rs.open("select * from articoli", std::shared_ptr<platform::jet::Connection>(&c, [](auto*) {}));
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.field(i).name;
        return names;
    }
};

TEST_F(ArticleWindow, NewArticleOnAnEmptyTable)
{
    open();
    EXPECT_EQ(tabs()->tabCount(), 3);
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    // The VAT combo holds five rates but stays disabled until a card is being edited.
    EXPECT_FALSE(combo("CmbIva")->isEnabled());
    EXPECT_EQ(combo("CmbIva")->ListCount(), 5);
    EXPECT_EQ(cmd("Command4")->text(), "Stampa etichette");
    EXPECT_EQ(window()->findChild<QWidget*>("Command3"), nullptr);

    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("Codice"), "AR00000");
    EXPECT_EQ(text("CostoBase"), "0,00");
    EXPECT_EQ(text("CostoAcquisto"), "0,00");
    EXPECT_EQ(text("ScortaMassima"), "0");
    EXPECT_EQ(text("Giacenza"), "0");
    EXPECT_EQ(combo("CmbIva")->ListIndex(), 0);
    EXPECT_TRUE(combo("CmbIva")->isEnabled());
    EXPECT_TRUE(cmd("Command5")->isEnabled());
    EXPECT_TRUE(cmd("FCommand1")->isEnabled());
    // CostoAcquisto is locked because it shows the sum of the two cost fields.
    EXPECT_TRUE(field("CostoAcquisto")->Locked());
    EXPECT_FALSE(field("Modello")->Locked());
    ASSERT_EQ(prices()->topLevelItemCount(), 1);
    // A new article has no list rows, so the frame shows one placeholder row.
    EXPECT_EQ(prices()->topLevelItem(0)->text(0), "Articolo non ancora associato...");
    // across the columns, whole
    EXPECT_TRUE(prices()->topLevelItem(0)->isFirstColumnSpanned());
    EXPECT_EQ(text("Label30"), "Prezzo medio: ...");
}

TEST_F(ArticleWindow, SaveAndReloadTheCard)
{
    open();
    twoLists("AR00000");
    cmd("BtnNuovo")->click();
    setText("CABarre", "8001234567897");
    setText("UM", "pz");
    // The fields cross the columns: the Descrizione combo saves into [Descrizione estesa] and the
    // DescrizioneEstesa box saves into Descrizione, as the select below shows.
    combo("Descrizione")->setText("Ferramenta");
    setText("Modello", "M'10");
    setText("DescrizioneEstesa", "Vite autofilettante");
    setText("ScortaMassima", "100");
    setText("ScortaMinima", "10");
    setText("Giacenza", "40");
    setText("Riordino", "20");
    setText("CostoBase", "80,00");
    setText("CostoAltriElementi", "20,00");
    combo("CmbIva")->setListIndex(1); // 10
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select CBarre, UM, [Descrizione estesa], Modello, Descrizione, [Scorta minima], [Scorta massima], "
                   "giacenza, riordino, [Costo base], [costo altri elementi], Iva from articoli"),
              (QList<QStringList>{{"8001234567897", "pz", "Ferramenta", "M'10", "Vite autofilettante", "10", "100", "40",
                                   "20", "80,00", "20,00", "10"}}));
    // After saving, the window goes back to browsing on tab 1.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_FALSE(window()->isEditing());

    selectTab(2);
    EXPECT_EQ(text("DescrizioneEstesa"), "Vite autofilettante");
    // Base plus other elements: 80,00 + 20,00 = 100,00; two price rows appear because twoLists was
    // written for AR00000 before the card was saved.
    EXPECT_EQ(text("CostoAcquisto"), "100,00");
    EXPECT_EQ(combo("CmbIva")->text(), "Iva 10%");
    ASSERT_EQ(prices()->topLevelItemCount(), 2);
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
}

// A barcode that labels could not carry is saved all the same, with a word:
// thirteen digits as an EAN-13, anything else as the labels' Code 128.
TEST_F(ArticleWindow, BarcodeThatLabelsCannotCarryIsSavedWithAWarning)
{
    // Appended to every warning, because the save goes ahead anyway.
    const QString saved = "\nL'articolo è stato salvato; correggere il codice prima di stamparne le etichette.";
    const struct {
        const char* barcode;
        QString told;
    } cases[] = {
        {"5901234123450",
         "Il codice a barre \"5901234123450\" non è un EAN-13 valido: cifra di controllo errata (è 0, dovrebbe essere 7)."
             + saved},
        {"VITE\u20ac10", "Il codice a barre \"VITE\u20ac10\" non è un Code 128 valido: il codice contiene caratteri non "
                         "ammessi." + saved},
        {"5901234123457", ""},
        {"VITE-10", ""},
        {"", ""},
    };
    open();
    // Each case creates and saves a new card; an invalid code gives exactly one OK/exclamation
    // message and is stored unchanged, while a valid code or an empty one gives none. The two
    // thirteen-digit cases differ only in the last digit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        clearMessages();
        cmd("BtnNuovo")->click();
        const QString code = text("Codice");
        setText("CABarre", QString::fromUtf8(c.barcode));
        cmd("BtnSalva")->click();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].prompt, c.told);
            EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbExclamation);
            EXPECT_EQ(messages[0].title, "Brenvik 2");
        }
        EXPECT_EQ(value("select CBarre from articoli where Codice = '" + code + "'"), QString::fromUtf8(c.barcode));
        // Each save leaves editing, so BtnSalva is disabled before the next case.
        EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
    }
}

TEST_F(ArticleWindow, AClickIntoAPriceFieldThenTypingReplacesItsText)
{
    open();
    // The window is activated so that the simulated clicks and keys reach the editors.
    drive::activate(window());
    cmd("BtnNuovo")->click();
    setText("CostoBase", "0,00");
    platform::TextField* cost = field("CostoBase");
    drive::click(cost->editor()); // the focus selects the whole text; the click keeps it
    drive::type(cost->editor(), "19,90");
    EXPECT_EQ(text("CostoBase"), "19,90");
    drive::click(field("CostoAltriElementi")->editor()); // leaving formats it
    EXPECT_EQ(text("CostoBase"), "19,90");
    cmd("BtnSalva")->click();
    // The value is stored as typed.
    EXPECT_EQ(value("select [Costo base] from articoli"), "19,90");
}

// A cost past the 15 significant digits of a double keeps its cents when it
// leaves its box, in the sum beside it, in the database and in the prices.
TEST_F(ArticleWindow, TheLargestCostKeepsItsCents)
{
    open();
    drive::activate(window());
    cmd("BtnNuovo")->click();
    setText("CostoAltriElementi", "0,01");
    platform::TextField* cost = field("CostoBase");
    drive::click(cost->editor());
    // The value has 16 significant digits; leaving the box adds thousands separators, and adding
    // the 0,01 makes the sum end in ,57.
    drive::type(cost->editor(), "12345678901234,56");
    drive::click(field("CostoAltriElementi")->editor()); // leaving formats it
    EXPECT_EQ(text("CostoBase"), "12.345.678.901.234,56");
    EXPECT_EQ(text("CostoAcquisto"), "12.345.678.901.234,57");
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select [Costo base] from articoli"), "12.345.678.901.234,56");

    // With other elements 0, AR00009's cost is its base. Dettaglio × 1.10 gives …358,016, so ,02;
    // Ingrosso × (1 + 0.20 − 0.05) gives …419,744, so ,74; each is then × 1.22 with VAT.
    execute("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) VALUES "
            "('AR00009', 'grande', '12345678901234,56', '0', '22')");
    twoLists("AR00009");
    window()->GetRecord("AR00009");
    QList<QStringList> shown{priceRow(0), priceRow(1)};
    // Sorted so that the check does not depend on the frame's row order.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<QStringList>{{"Dettaglio", "€ 13.580.246.791.358,02", "€ 16.567.901.085.456,78"},
                                         {"Ingrosso", "€ 14.197.530.736.419,74", "€ 17.320.987.498.432,09"}}));
    // The average of the two list prices: (…358,02 + …419,74) / 2 = 13.888.888.763.888,88.
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 13.888.888.763.888,88");
    EXPECT_EQ(text("Label10"), "Prezzo media (iva inclusa): € 16.944.444.291.944,43");
}

TEST_F(ArticleWindow, PriceFrameWithTwoListsAndWithNone)
{
    execute("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) VALUES "
            "('AR00001', 'senza listini', '10,00', '0,00', '22')");
    execute("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) VALUES "
            "('AR00002', 'con listini', '100,00', '0,00', '22')");
    twoLists("AR00002");
    open();
    // open shows AR00001, which has no list rows, so the frame shows the placeholder, stays
    // disabled and the average reads € 0,00.
    ASSERT_EQ(prices()->topLevelItemCount(), 1);
    EXPECT_EQ(prices()->topLevelItem(0)->text(0), "Articolo non ancora associato...");
    EXPECT_FALSE(prices()->isEnabled());
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 0,00");
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());

    // AR00002 at cost 100: Dettaglio 100 × 1.10 = 110, or 134,20 with VAT; Ingrosso 100 × 1.15 =
    // 115, or 140,30 with VAT; the average is (110 + 115) / 2 = 112,50.
    window()->GetRecord("AR00002");
    ASSERT_EQ(prices()->topLevelItemCount(), 2);
    QList<QStringList> shown{priceRow(0), priceRow(1)};
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<QStringList>{{"Dettaglio", "€ 110,00", "€ 134,20"}, {"Ingrosso", "€ 115,00", "€ 140,30"}}));
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 112,50");
    EXPECT_EQ(text("Label10"), "Prezzo media (iva inclusa): € 137,25");
    EXPECT_FALSE(prices()->isEnabled()); // nothing enables it again

    // Called by name, the refresh prices from the cost the card shows now.
    setText("CostoBase", "200,00");
    // With a cost of 200 the lists give 220 and 230, so the average is 225,00.
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "AggiornaListini"));
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 225,00");
}

TEST_F(ArticleWindow, CodeWithApostropheFindsItsLists)
{
    // The code AR'1 is quoted as 'AR''1'; loading must still find both of its list rows.
    execute("INSERT INTO articoli (Codice, [Costo base], [costo altri elementi], Iva) VALUES ('AR''1', '100', '0', '0')");
    twoLists("AR'1");
    open();
    EXPECT_EQ(prices()->topLevelItemCount(), 2);
}

TEST_F(ArticleWindow, UpgradeWidensTheDescriptionOfAnOldTable)
{
    // Replaced by an old-shaped table without the Upg column, so opening the window runs the
    // upgrade.
    execute("DROP TABLE articoli");
    execute("CREATE TABLE articoli (ID Counter PRIMARY KEY, Codice Text (15), Descrizione Text (50), Iva Text (50), "
            "giacenza Text (50))");
    execute("INSERT INTO articoli (Codice, Descrizione, Iva, giacenza) VALUES ('AR00001', 'Chiave inglese', '22', '5')");
    open();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select Descrizione from articoli"), "Chiave inglese");
    // After the upgrade the Upg marker is present, the temporary DescrizioneTmp column is gone and
    // the stored text is kept.
    EXPECT_TRUE(columns().contains("Upg"));
    EXPECT_FALSE(columns().contains("DescrizioneTmp"));
    EXPECT_EQ(text("DescrizioneEstesa"), "Chiave inglese");
    close();

    // Once the marker is there, a later load changes nothing.
    const QStringList before = columns();
    open();
    EXPECT_EQ(columns(), before);
}

TEST_F(ArticleWindow, NoUpgradeWhenTheMarkerExists)
{
    // On the fixture's own table, opening the window leaves the columns as they were.
    const QStringList before = columns();
    open();
    EXPECT_EQ(columns(), before);
}

TEST_F(ArticleWindow, StoredRateOutsideTheTableIsKept)
{
    executeAll({"INSERT INTO articoli (Codice, Iva) VALUES ('AR00001', '10')",
                "INSERT INTO articoli (Codice, Iva) VALUES ('AR00002', '21')"});
    open();
    EXPECT_EQ(combo("CmbIva")->text(), "Iva 10%");
    window()->GetRecord("AR00002");
    EXPECT_EQ(combo("CmbIva")->ListIndex(), -1);
    selectTab(1);
    list()->setSelectedItem(list()->topLevelItem(1));
    cmd("BtnModifica")->click();
    EXPECT_EQ(text("Codice"), "AR00002");
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select Iva from articoli where codice='AR00002'"), "21");
}

TEST_F(ArticleWindow, EditingKeepsTheCardAcrossTabs)
{
    fill(2);
    open();
    // While editing, selecting tab 1 lands on tab 2 and unloading is refused with a message; after
    // cancelling, the change is dropped and tab 1 can be selected again.
    cmd("BtnModifica")->click();
    setText("Modello", "modificato");
    selectTab(3);
    EXPECT_TRUE(control("Cont3")->isVisibleTo(window()));
    selectTab(1);
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_TRUE(control("Cont1")->isVisibleTo(window()));
    EXPECT_EQ(text("Modello"), "modificato");
    EXPECT_FALSE(window()->Unload());
    EXPECT_EQ(messages.back().prompt, "I dati non sono stati salvati.");
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("Modello"), "");
    EXPECT_TRUE(cmd("BtnElimina")->isEnabled());
    selectTab(1);
    EXPECT_EQ(tabs()->SelectedItem(), 1);
}

TEST_F(ArticleWindow, DuplicateAndRefusedSavesStayInEdit)
{
    fill(2);
    open();
    cmd("BtnModifica")->click();
    // A duplicate code is refused and the card stays in edit. Below, a save failing in the
    // database (UM dropped) shows a message titled VaroltoData and also stays in edit with
    // BtnSalva enabled.
    setText("Codice", "AR00002");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    EXPECT_TRUE(window()->isEditing());

    execute("ALTER TABLE articoli DROP COLUMN UM");
    setText("Codice", "AR00001");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "VaroltoData");
    EXPECT_TRUE(window()->isEditing());
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
}

TEST_F(ArticleWindow, LoadingHoldsTheMinimumAgainstItsOwnMaximum)
{
    // A minimum above its maximum (150 > 100) is shown capped at 100, while the other minimums are
    // shown as stored.
    executeAll({"INSERT INTO articoli (Codice, [Scorta massima], [Scorta minima]) VALUES ('AR00001', '10', '5')",
                "INSERT INTO articoli (Codice, [Scorta massima], [Scorta minima]) VALUES ('AR00002', '100', '50')",
                "INSERT INTO articoli (Codice, [Scorta massima], [Scorta minima]) VALUES ('AR00003', '100', '150')"});
    open();
    EXPECT_EQ(text("ScortaMinima"), "5");
    window()->GetRecord("AR00002");
    EXPECT_EQ(text("ScortaMinima"), "50");
    EXPECT_EQ(text("Giacenza"), "0"); // no stock stored
    window()->GetRecord("AR00003");
    EXPECT_EQ(text("ScortaMinima"), "100");
    // The gauge's minimum mark follows the capped value and sits 3240 twips from the left.
    EXPECT_FLOAT_EQ(VaroltoBase::twips::left(window()->gauge()->LSCMinima), 3240);
}

TEST_F(ArticleWindow, SupplierFromThePicker)
{
    // FO00001 has a company name and FO00002 only a first and last name; the field shows "(Cod.
    // code) " followed by the company name, or by first and last name when there is none.
    executeAll({"INSERT INTO fornitori (Codice, [Ragione sociale]) VALUES ('FO00001', 'Viteria Srl')",
                "INSERT INTO fornitori (Codice, Nome, Cognome) VALUES ('FO00002', 'Ugo', 'Neri')"});
    fill(1);
    open();
    EXPECT_FALSE(cmd("FCommand1")->isEnabled()); // only while the card is unlocked
    cmd("BtnModifica")->click();
    // Installs a hook that picks a row in the supplier dialog and presses select or cancel, then
    // removes it so later modals are not driven by it.
    auto choose = [&](int row, bool cancel) {
        platform::setModalHook([&](platform::Form& dialog) {
            auto* rows = dialog.findChild<platform::ListView*>("ListView1");
            rows->setSelectedItem(rows->topLevelItem(row));
            dialog.findChild<platform::FCommand*>(cancel ? "BtnAnnulla" : "BtnSeleziona")->click();
        });
        cmd("FCommand1")->click();
        platform::setModalHook(nullptr);
    };
    choose(0, false);
    EXPECT_EQ(text("Fornitore"), "(Cod. FO00001) Viteria Srl");
    choose(1, false);
    EXPECT_EQ(text("Fornitore"), "(Cod. FO00002) Ugo Neri");
    choose(0, true); // a cancel leaves it as it was
    EXPECT_EQ(text("Fornitore"), "(Cod. FO00002) Ugo Neri");
}

TEST_F(ArticleWindow, DeleteAndFilter)
{
    fill(3);
    open();
    // Confirms the delete prompt; after the delete the card moves on to the next article.
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from articoli where codice='AR00001'"), "0");
    EXPECT_EQ(text("Codice"), "AR00002");

    // The search dialog's hook types a code and runs the search, leaving one row in the list.
    platform::setModalHook([](platform::Form& dialog) {
        dialog.findChild<platform::FText*>("Campo1")->setText("AR00003");
        dialog.findChild<platform::CommandButton*>("BtnCerca")->click();
    });
    cmd("BtnCerca")->click();
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

TEST_F(ArticleWindow, LockingTheCardLeavesTheDropDownsAsTheyAre)
{
    fill(1);
    open();
    struct Case {
        const char* command; // the state to enter first, "" for browse
        bool unlock;
        bool enabled; // the drop-downs, as the state has them
    };
    // The drop-downs follow the state (enabled only while editing) whatever LockText or UnLockText
    // does, while Modello and FCommand1 follow the lock.
    for (const Case& c : {Case{"", false, false}, Case{"", true, false}, Case{"BtnModifica", true, true},
                          Case{"BtnModifica", false, true}}) {
        SCOPED_TRACE(std::string(c.command) + (c.unlock ? " unlock" : " lock"));
        if (*c.command)
            cmd(c.command)->click();
        c.unlock ? window()->UnLockText() : window()->LockText();
        EXPECT_EQ(combo("Descrizione")->isEnabled(), c.enabled);
        EXPECT_EQ(combo("CmbIva")->isEnabled(), c.enabled);
        EXPECT_EQ(field("Modello")->Locked(), !c.unlock);
        EXPECT_EQ(cmd("FCommand1")->isEnabled(), c.unlock);
        if (*c.command)
            cmd("BtnAnnulla")->click();
    }
}

TEST_F(ArticleWindow, PriceColumnsTakeTheNearestWholeWidth)
{
    fill(1);
    open();
    window()->show();
    auto* frame = prices();
    auto widen = [&] {
        window()->resize(window()->width() + 1, window()->height());
        QApplication::processEvents();
    };
    widen(); // the host's fitting, whichever notification it is, is behind us
    widen();
    // wide enough that the shares hold the prices' captions
    window()->resize(window()->width() * 5 / 4, window()->height());
    QApplication::processEvents();
    // Tries eight one-pixel widenings; the widths are w/2.1, w/4 and w/4 rounded half to even,
    // e.g. w = 418 gives 199.05 → 199 and 104.5 → 104.
    for (int step = 0; step < 8; ++step) {
        widen();
        const double w = frame->width();
        SCOPED_TRACE(w);
        EXPECT_EQ(frame->columnWidth(0), int(platform::roundHalfEven(w / 2.1)));
        EXPECT_EQ(frame->columnWidth(1), int(platform::roundHalfEven(w / 4)));
        EXPECT_EQ(frame->columnWidth(2), int(platform::roundHalfEven(w / 4)));
    }
}

} // namespace
