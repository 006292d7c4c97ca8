/*
 * Tests the rates window and the service picker against a seeded database. RatesWindow uses the
 * shared registry-window fixture and seeds three services whose hourly costs are stored as text:
 * plain, with thousands dots and a decimal comma, and empty. Each test types into the card, clicks
 * rows of the services grid, then checks the price boxes and the tariffeprestazioni rows.
 * ServicePicker opens a picker through ShowSelectDialog, with a modal hook that drives the dialog.
 * It then reads each chosen value from a freshly created SelezionaPrestazioni object, so the
 * chosen values outlive the dialog's object.
 */
#include "support/RegistryWindow.h"

#include "base/ItemPickers.h"
#include "base/articles/PriceListForm.h"
#include "base/parties/Module1.h"
#include "base/staff-services/FTariffe.h"
#include "platform/dialogs/MessageBox.h"

using VaroltoBase::FTariffe;

namespace {

// The constructor passes the shared fixture the component to create, the table, the code prefix
// and the description column for this window. The prefix matches the LI00000 that "Nuovo"
// proposes.
class RatesWindow : public test::RegistryWindowTest<FTariffe> {
protected:
    RatesWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.Tariffe"), QStringLiteral("tariffe"), QStringLiteral("LI"),
                             QStringLiteral("Descrizione"))
    {
    }
    // The base SetUp runs first so the database exists before the inserts. The three services
    // become the three rows of the grid, in code order.
    void SetUp() override
    {
        RegistryWindowTest::SetUp();
        // Hourly costs as stored: without decimals, with them, and none.
        executeAll({"INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00001', 'Consulenza', '30', '22')",
                    "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00002', 'Montaggio', "
                    "'1.000,50', '10')",
                    "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00003', 'Sopralluogo', '', "
                    "'')",
                    "INSERT INTO listini (codice, Descrizione) VALUES ('LI00000', 'Listino articoli')"});
    }
    void TearDown() override
    {
        // Deletes the price-list window that RatesAndPriceListsListTheirOwnBesideEachOther opens
        // beside the rates, so it does not carry over into the next test. existing() gives null
        // when there is none, and deleting null does nothing.
        delete platform::SingleWindow<VaroltoBase::FListini>::existing();
        RegistryWindowTest::TearDown();
    }

    // The services grid: one row per Prestazioni row, and selecting a row shows that service's
    // prices.
    platform::ListView* grid() const { return list(QStringLiteral("ListView2")); }
    // Clicks the centre of the row's rectangle in the viewport, as a user would, so the grid's own
    // selection handling runs.
    void clickRow(int row)
    {
        auto* g = grid();
        drive::click(g->viewport(), g->visualItemRect(g->topLevelItem(row)).center());
    }
    // Clears the box so the keys replace its text. Moving the focus to Codice then makes the box's
    // leave handling recompute the prices, which the tests read right after.
    void enter(const QString& name, const QString& keys)
    {
        field(name)->setText(QString());
        type(name, keys);
        field("Codice")->SetFocus();
    }
    // Cost, taxable amount and final price, in that order, as the tests compare them.
    QStringList prices() const { return {text("Costo"), text("Imponibile"), text("Prezzofinale")}; }
    // Ordered by service code so the comparison does not depend on the table's storage order.
    QList<QStringList> storedRows(const QString& code)
    {
        return rows("select codicearticolo, ricarico, sconto from tariffeprestazioni where codice='" + code
                    + "' order by codicearticolo");
    }
};

TEST_F(RatesWindow, ARateIsSavedAndEditedOverEveryService)
{
    open();
    // Activation lets the focus moves and keystrokes of the test reach the window.
    drive::activate(window());
    EXPECT_EQ(window()->objectName(), "FTariffe");
    EXPECT_EQ(label("Label1")->text(), "Tariffe");
    EXPECT_EQ(label("Label2")->text(), "Prestazioni:");
    EXPECT_EQ(label("Label4")->text(), "Descrizione tariffa:");
    EXPECT_EQ(label("Label5")->text(), "Costo orario €:");
    EXPECT_EQ(control<QGroupBox>("Frame3")->title(), "Prezzo");

    // Numbered apart from the price lists.
    cmd("BtnNuovo")->click();
    // LI00000 is proposed even though listini already holds LI00000, so rate codes are counted on
    // tariffe alone.
    EXPECT_EQ(text("Codice"), "LI00000");
    ASSERT_EQ(grid()->topLevelItemCount(), 3);
    // The cost as stored; the prices with two decimals.
    EXPECT_EQ(prices(), (QStringList{"30", "30,00", "36,60"}));
    enter("Ricarico", "50");
    enter("Sconto", "10");
    // 30 × (1 + 0,50 − 0,10) = 42,00, then 42 × 1,22 = 51,24. Markup and discount are added
    // together rather than applied one after the other, which would give 40,50.
    EXPECT_EQ(prices(), (QStringList{"30", "42,00", "51,24"}));
    // Leaving the cost box changes nothing.
    field("Costo")->SetFocus();
    field("Codice")->SetFocus();
    EXPECT_EQ(text("Costo"), "30");
    clickRow(1);
    // Selecting PR00002 shows its own zero markup and discount, so the 50 and 10 stay with
    // PR00001: 1.000,50 × 1,10 = 1.100,55.
    EXPECT_EQ(prices(), (QStringList{"1.000,50", "1.000,50", "1.100,55"}));
    clickRow(2); // no cost and no VAT rate: both count as 0
    EXPECT_EQ(prices(), (QStringList{"", "0,00", "0,00"}));
    enter("Descrizione", "Tariffa oraria");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    // Every service gets a row, and only PR00001 carries the values typed while it was selected.
    EXPECT_EQ(storedRows("LI00000"),
              (QList<QStringList>{{"PR00001", "50", "10"}, {"PR00002", "0", "0"}, {"PR00003", "0", "0"}}));
    // Saving a rate writes no price-list rows, and it leaves the price list LI00000 unchanged
    // although the rate shares that code.
    EXPECT_EQ(value("select count(*) from listiniarticoli"), "0");
    EXPECT_EQ(value("select Descrizione from listini where codice='LI00000'"), "Listino articoli");

    // Edited: the service added meanwhile gets its row, at "0".
    execute("INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00004', 'Collaudo', '40', '22')");
    // "Modifica" reloads the saved rate, so the first row's markup comes back as 50.
    cmd("BtnModifica")->click();
    EXPECT_EQ(text("Ricarico"), "50");
    clickRow(1);
    enter("Ricarico", "5");
    cmd("BtnSalva")->click();
    EXPECT_EQ(storedRows("LI00000"), (QList<QStringList>{{"PR00001", "50", "10"},
                                                         {"PR00002", "5", "0"},
                                                         {"PR00003", "0", "0"},
                                                         {"PR00004", "0", "0"}}));
    // The edit updated the existing rate instead of adding a second one.
    EXPECT_EQ(value("select count(*) from tariffe"), "1");
}

TEST_F(RatesWindow, RatesAndPriceListsListTheirOwnBesideEachOther)
{
    // Two rates, each with a row for PR00001: LI00003 at 100% markup and LI00004 at none.
    executeAll({"INSERT INTO tariffe (Codice, Descrizione) VALUES ('LI00003', 'Festivo')",
                "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('LI00003', 'PR00001', "
                "'100', '0')",
                "INSERT INTO tariffe (Codice, Descrizione) VALUES ('LI00004', 'Feriale')",
                "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('LI00004', 'PR00001', "
                "'0', '0')"});
    open();
    auto listini = platform::createObject(QStringLiteral("VaroltoBase.Listini"));
    std::vector<platform::Variant> args{platform::Variant(qint32(0))};
    // Main writes the new window's handle into args[0], which starts as 0.
    listini->invoke(QStringLiteral("Main"), args);
    auto* priceLists = dynamic_cast<VaroltoBase::FListini*>(platform::windowFromHandle(args[0].toInt32()));
    ASSERT_NE(priceLists, nullptr);
    // The price-list window lists only the listini row.
    EXPECT_EQ(priceLists->findChild<platform::ListView*>("ListView1")->topLevelItem(0)->text(1), "Listino articoli");
    selectTab(1);
    // The rates list shows only the two tariffe rows, not the price list.
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(list()->topLevelItem(0)->text(1), "Festivo");
    selectTab(2);
    EXPECT_EQ(text("Codice"), "LI00003");
    // The card of LI00003: 30 × (1 + 1,00) = 60,00, then 60 × 1,22 = 73,20.
    EXPECT_EQ(prices(), (QStringList{"30", "60,00", "73,20"}));

    // Deleting a rate leaves the other's rows.
    selectTab(1);
    // Queues "Yes" as the answer to the confirmation that "Elimina" asks before deleting.
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    // Only the deleted rate's rows are removed, and the price lists keep theirs.
    EXPECT_EQ(rows("select codice from tariffeprestazioni"), (QList<QStringList>{{"LI00004"}}));
    EXPECT_EQ(value("select count(*) from listini"), "1");
}

class ServicePicker : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Resets the shared pick record so a pick from an earlier test cannot show through read().
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
        // Rate LI00001 holds PR00001 at 10% markup and 5% discount, and LI00002 holds no service.
        // The second service's description contains an apostrophe, and the article's two costs add
        // up to 10.
        executeAll({"INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00001', 'Consulenza', "
                    "'30,00', '22')",
                    "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00002', 'Posa all''aperto', "
                    "'20', '10')",
                    "INSERT INTO tariffe (Codice, Descrizione) VALUES ('LI00001', 'Ordinaria')",
                    "INSERT INTO tariffe (Codice, Descrizione) VALUES ('LI00002', 'Festiva')",
                    "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', "
                    "'PR00001', '10', '5')",
                    "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) VALUES "
                    "('AR00001', 'Vite', '8', '2', '22', 'pz')"});
    }
    void TearDown() override
    {
        // Clears the modal hook here as well, so no hook outlives the test.
        platform::setModalHook(nullptr);
        DatabaseTest::TearDown();
    }
    // Installs a hook that runs act on the dialog once it is shown modally, then returns what
    // ShowSelectDialog returns. act is captured by reference, which holds only for the length of
    // this call.
    static bool show(const QString& cls, const std::function<void(platform::Form&)>& act)
    {
        auto p = platform::createObject(QStringLiteral("VaroltoBase.") + cls);
        platform::setModalHook([&](platform::Form& d) { act(d); });
        const bool chosen = dynamic_cast<VaroltoBase::ItemPickerClass*>(p.get())->ShowSelectDialog();
        platform::setModalHook(nullptr);
        return chosen;
    }
    static QString read(const QString& name)
    {
        // Reads a value through invoke on a new picker object. The value is still there, so it is
        // kept outside the object that showed the dialog.
        return platform::createObject(QStringLiteral("VaroltoBase.SelezionaPrestazioni"))->invoke(name).toString();
    }
    // Selects a row and a rate in the combo, then closes with "BtnChiudi", which keeps the choice.
    static void pick(platform::Form& d, int row, int rate)
    {
        auto* l = d.findChild<platform::ListView*>("ListView1");
        l->setSelectedItem(l->topLevelItem(row));
        d.findChild<platform::FCombo*>("FCombo1")->setListIndex(rate);
        d.findChild<platform::FCommand*>("BtnChiudi")->click();
    }
};

TEST_F(ServicePicker, ChoiceIsPricedAtTheChosenRateInHours)
{
    // An article pick first: its cost stays the service picker's Costo.
    show("SelezionaArticoli", [](platform::Form& d) { pick(d, 0, -1); });
    EXPECT_TRUE(show("SelezionaPrestazioni", [](platform::Form& d) {
        EXPECT_EQ(d.objectName(), "SelTariffe");
        EXPECT_EQ(d.windowTitle(), "Selezione prestazioni");
        auto* l = d.findChild<platform::ListView*>("ListView1");
        EXPECT_EQ(l->headerItem()->text(1), "Descrizione");
        // The combo starts on the first rate, written as "(Cod. code) description".
        EXPECT_EQ(d.findChild<platform::FCombo*>("FCombo1")->currentText(), "(Cod. LI00001) Ordinaria");
        EXPECT_EQ(d.findChild<platform::FText*>("CABarre"), nullptr);
        pick(d, 0, 0);
    }));
    const QStringList names = {"Codice", "Descrizione", "Costo", "Imponibile", "Iva",
                               "Sconto", "UM",          "Listino", "CodiceListino"};
    QStringList values;
    for (const auto& n : names)
        values << read(n);
    // Costo 10 is the article's 8 + 2, left over from the first pick. Imponibile is 30 × (1 + 0,10
    // − 0,05) = 31,5, and Sconto is 30 × 5% = 1,5. Services are counted in "Ore".
    EXPECT_EQ(values, (QStringList{"PR00001", "Consulenza", "10", "31,5", "22", "1,5", "Ore",
                                   "(Cod. LI00001) Ordinaria", "LI00001"}));

    // A rate that does not hold the service: the hourly cost.
    show("SelezionaPrestazioni", [](platform::Form& d) { pick(d, 0, 1); });
    // LI00002 has no row for PR00001, so the hourly cost of 30 passes through with no discount.
    EXPECT_EQ(read("Imponibile"), "30");
    EXPECT_EQ(read("Sconto"), "0");
    EXPECT_EQ(read("CodiceListino"), "LI00002");

    // A prefix with an apostrophe finds its service; "Annulla" empties the code only.
    show("SelezionaPrestazioni", [](platform::Form& d) {
        d.findChild<platform::FText*>("DescrizioneEstesa")->setText("Posa all'");
        // "FCommand2" filters the list on the description prefix. The apostrophe must not break
        // the search, and exactly PR00002 matches.
        d.findChild<platform::FCommand*>("FCommand2")->click();
        auto* l = d.findChild<platform::ListView*>("ListView1");
        ASSERT_EQ(l->topLevelItemCount(), 1);
        EXPECT_EQ(l->topLevelItem(0)->text(0), "PR00002");
        d.findChild<platform::FCommand*>("FCommand1")->click();
    });
    EXPECT_EQ(read("Codice"), "");
    // Only the code is emptied. The description and unit of the previous pick stay.
    EXPECT_EQ(read("Descrizione"), "Consulenza");
    EXPECT_EQ(read("UM"), "Ore");
}

} // namespace
