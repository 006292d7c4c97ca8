/*
 * Exercises the article picker dialog through ShowSelectDialog. SetUp seeds two articles and two
 * price lists. Each test opens the dialog with show and drives it through a callback that
 * ModalAnswers runs while the dialog is up: FCommand2 applies the filter, FCommand1 cancels and
 * BtnChiudi chooses. read then builds a fresh picker and reads its nine properties, so a choice is
 * seen across instances, and SetUp resets PickerSlots to keep tests apart. A list holding the
 * article prices it at cost × (1 + markup% − discount%), with the discount as cost × discount%;
 * any other list gives the bare cost.
 */
#include "support/Modal.h"
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "base/ItemPickers.h"
#include "base/parties/Module1.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/runtime/RuntimeError.h"

#include <QAbstractItemView>
#include <QScrollBar>

#include <functional>

namespace {

using Act = std::function<void(platform::Form& dialog)>;
// read returns values in this order, so the expectations index it: mid(2, 4) is Costo, Imponibile,
// Iva and Sconto.
const QStringList kProperties = {"Codice", "Descrizione", "Costo", "Imponibile", "Iva",
                                 "Sconto", "UM",          "Listino", "CodiceListino"};

class ArticlePicker : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Reset so that a choice from an earlier test cannot leak into this one; the first test
        // expects all nine properties empty before any show.
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
        // Base 80 + 20, VAT 22; in "Ingrosso" with markup 20 and discount 10.
        executeAll({
            "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa], [Costo base], "
            "[costo altri elementi], Iva, UM) VALUES ('AR00001', '8001', 'Vite all''acciaio', 'Ferramenta', '80,00', "
            "'20,00', '22', 'pz')",
            "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa], [Costo base], "
            "[costo altri elementi], Iva, UM) VALUES ('AR00002', '8002', 'Colla', 'Colle', '10,5', '0', '10', 'kg')",
            "INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
            "INSERT INTO listini (codice, Descrizione) VALUES ('LI00002', 'Dettaglio')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00001', '20', "
            "'10')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00002', '20', "
            "'5')",
        });
    }
    void TearDown() override
    {
        // Clears any modal hook still installed, so a dialog in a later test is not driven by this
        // test's callback.
        platform::setModalHook(nullptr);
        DatabaseTest::TearDown();
    }

    static std::shared_ptr<platform::Component> picker()
    {
        // Each call creates a new component by its registered name, so read sees what a choice
        // left behind rather than one instance's own state.
        return platform::createObject(QStringLiteral("VaroltoBase.SelezionaArticoli"));
    }
    // Shows the dialog and lets `act` work on it as the user would; returns
    // what ShowSelectDialog said.
    static bool show(const Act& act, const std::shared_ptr<platform::Component>& p = picker())
    {
        // Held for the whole ShowSelectDialog call, during which the dialog is shown and act
        // drives it.
        test::ModalAnswers answers(act);
        auto* typed = dynamic_cast<VaroltoBase::ItemPickerClass*>(p.get());
        return typed->ShowSelectDialog();
    }
    static QStringList read()
    {
        auto p = picker();
        QStringList values;
        // Each property is read by name through invoke and turned into text, so an unset value
        // reads as an empty string.
        for (const auto& n : kProperties)
            values << p->invoke(n).toString();
        return values;
    }
    static platform::ListView* list(platform::Form& d) { return d.findChild<platform::ListView*>("ListView1"); }
    static platform::FText* box(platform::Form& d, const QString& name) { return d.findChild<platform::FText*>(name); }
    static platform::FCommand* button(platform::Form& d, const QString& name)
    {
        return d.findChild<platform::FCommand*>(name);
    }
    static platform::FCombo* chooser(platform::Form& d) { return d.findChild<platform::FCombo*>("FCombo1"); }
    // Selects the row, sets the chooser to a list index (−1 in one test, meaning no list) and
    // presses BtnChiudi, the choose button.
    static void pick(platform::Form& d, int row, int listEntry = 0)
    {
        list(d)->setSelectedItem(list(d)->topLevelItem(row));
        chooser(d)->setListIndex(listEntry);
        test::press(d, "BtnChiudi");
    }
    // Column 0 holds each row's article code, in the list's order.
    static QStringList codes(platform::Form& d)
    {
        QStringList out;
        for (int i = 0; i < list(d)->topLevelItemCount(); ++i)
            out << list(d)->topLevelItem(i)->text(0);
        return out;
    }
    // field is the objectName of a filter box, typed is the text put into it, found is the codes
    // expected after applying it.
    struct FilterCase {
        QString field, typed;
        QStringList found;
    };
    // Each case typed alone into its box and applied: the codes listed.
    static void expectFound(const std::vector<FilterCase>& cases)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE((c.field + " " + c.typed).toStdString());
            // Each case opens a fresh dialog so filters do not add up; the chooser count checks
            // that filtering leaves both price lists in place.
            show([&](platform::Form& d) {
                box(d, c.field)->setText(c.typed);
                button(d, "FCommand2")->click();
                EXPECT_EQ(codes(d), c.found);
                EXPECT_EQ(chooser(d)->count(), 2);
                button(d, "FCommand1")->click();
            });
        }
    }
    // The first row that the text typed into a box finds, chosen.
    static void pickFound(const QString& field, const QString& typed)
    {
        // Chooses row 0 at the first list, so the caller can check which article the filter put
        // first.
        show([&](platform::Form& d) {
            box(d, field)->setText(typed);
            button(d, "FCommand2")->click();
            pick(d, 0);
        });
    }
};

TEST_F(ArticlePicker, ChoiceIsPricedAtTheChosenList)
{
    // Worked price: AR00001 costs 80 + 20 = 100; Ingrosso (markup 20, discount 10) gives 100 × (1
    // + 0.20 − 0.10) = 110, with a discount of 100 × 0.10 = 10.
    EXPECT_EQ(read(), QStringList(kProperties.size(), QString()));
    const bool chosen = show([](platform::Form& d) {
        EXPECT_EQ(d.objectName(), "SelArticoli");
        EXPECT_EQ(d.windowTitle(), "Selezione articoli");
        EXPECT_EQ(codes(d), (QStringList{"AR00001", "AR00002"}));
        QTreeWidgetItem* header = list(d)->headerItem();
        EXPECT_EQ((QStringList{header->text(0), header->text(1), header->text(2), header->text(3)}),
                  (QStringList{"Codice", "Codice a barre", "Gruppo", "Descrizione"}));
        EXPECT_EQ(list(d)->topLevelItem(0)->text(2), "Ferramenta");
        ASSERT_EQ(chooser(d)->count(), 2);
        EXPECT_EQ(chooser(d)->currentText(), "(Cod. LI00001) Ingrosso");
        pick(d, 0);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(read(), (QStringList{"AR00001", "Vite all'acciaio", "100", "110", "22", "10", "pz",
                                   "(Cod. LI00001) Ingrosso", "LI00001"}));

    // A list that does not hold the article: the price is the cost.
    show([](platform::Form& d) { pick(d, 0, 1); });
    // Dettaglio has no row for AR00001, so the taxable amount is the cost, 100, and the discount
    // is 0, while CodiceListino still names the chosen list.
    EXPECT_EQ(read().mid(2, 4), (QStringList{"100", "100", "22", "0"}));
    EXPECT_EQ(picker()->invoke("CodiceListino").toString(), "LI00002");

    // Net prices are not rounded.
    show([](platform::Form& d) { pick(d, 1); });
    // Colla at 10,5 with markup 20 and discount 5: the discount is 10,5 × 0.05 = 0,525 and the
    // taxable amount is 10,5 × 1.15 = 12,075, kept to three decimals.
    EXPECT_EQ(read().mid(2, 4), (QStringList{"10,5", "12,075", "10", "0,525"}));
}

// Many lists: the chooser reads a page of them, then on as its list is
// scrolled to the end, in the table's order, until every list is in; a list
// read late prices the choice as any other.
TEST_F(ArticlePicker, ChooserReadsListsAsItsListIsScrolled)
{
    // Adds LI00003 to LI01001, 999 lists, for 1001 in all; substr('0000' || i, -5) pads the
    // number, so i = 3 gives '00003' and i = 1001 gives '01001'.
    executeAll({"INSERT INTO listini (codice, Descrizione) WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 1001) SELECT 'LI' || substr('0000' || i, -5), 'Listino ' || i FROM n",
                // the list's code in another case still finds the row
                "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('li01001', 'AR00001', "
                "'50', '0')"});
    show([](platform::Form& d) {
        platform::FCombo* c = chooser(d);
        // The first page holds 500 lists; each scroll to the end of the open popup reads one more
        // page (1000, then 1001), and once all are in a third scroll adds nothing.
        EXPECT_EQ(c->count(), 500);
        EXPECT_EQ(c->itemText(499), "(Cod. LI00500) Listino 500");
        c->showPopup();
        QCoreApplication::processEvents();
        QScrollBar* bar = c->view()->verticalScrollBar();
        for (int expected : {1000, 1001, 1001}) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
            EXPECT_EQ(c->count(), expected);
        }
        c->hidePopup();
        // Later pages are appended, so earlier entries and the selection at index 0 stay where
        // they were.
        EXPECT_EQ(c->itemText(0), "(Cod. LI00001) Ingrosso");
        EXPECT_EQ(c->itemText(500), "(Cod. LI00501) Listino 501");
        EXPECT_EQ(c->currentIndex(), 0);
        // Index 1000 is LI01001, whose row was stored as 'li01001': markup 50 and discount 0 give
        // 100 × 1.5 = 150.
        pick(d, 0, 1000);
    });
    EXPECT_EQ(read(), (QStringList{"AR00001", "Vite all'acciaio", "100", "150", "22", "0", "pz",
                                   "(Cod. LI01001) Listino 1001", "LI01001"}));
}

TEST_F(ArticlePicker, PrefixFiltersOnFourFields)
{
    // The boxes cross the columns: Descrizione matches [Descrizione estesa] (shown as Gruppo),
    // while DescrizioneEstesa matches the Descrizione field; matching is by prefix, so "acciaio"
    // inside "Vite all'acciaio" finds nothing.
    expectFound({
        {"Codice", "AR00002", {"AR00002"}},
        {"CABarre", "800", {"AR00001", "AR00002"}},
        {"Descrizione", "Colle", {"AR00002"}},            // "Gruppo:" filters the group
        {"DescrizioneEstesa", "Vite all'", {"AR00001"}},  // an apostrophe is a character like another
        {"DescrizioneEstesa", "acciaio", {}},             // a prefix, not a part
    });
    // The filter's find is chosen by its code.
    pickFound("DescrizioneEstesa", "Colla");
    // Colla's row is the only match, so its code is the one chosen.
    EXPECT_EQ(picker()->invoke("Codice").toString(), "AR00002");
}

// An article that another program wrote without a group (null) is found as
// one whose group the card left empty.
TEST_F(ArticlePicker, ArticleWithoutAGroupIsFoundByTheOtherFields)
{
    // AR00003 leaves [Descrizione estesa] null and AR00004 stores it as ''; both must still match
    // on the other fields, and an empty Codice filter lists every article.
    executeAll({
        "INSERT INTO articoli (Codice, CBarre, Descrizione, Iva, UM) VALUES ('AR00003', '8003', 'Senza gruppo', '22', "
        "'pz')",
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa], Iva, UM) VALUES ('AR00004', '8004', "
        "'Gruppo vuoto', '', '22', 'pz')",
    });
    expectFound({
        {"Codice", "AR0000", {"AR00001", "AR00002", "AR00003", "AR00004"}},
        {"Codice", "", {"AR00001", "AR00002", "AR00003", "AR00004"}},
        {"CABarre", "8003", {"AR00003"}},
        {"DescrizioneEstesa", "Senza", {"AR00003"}},
        {"Descrizione", "Ferr", {"AR00001"}},
    });
    pickFound("Codice", "AR00003");
    EXPECT_EQ(picker()->invoke("Descrizione").toString(), "Senza gruppo");
}

TEST_F(ArticlePicker, CancelAndAChoiceWithoutRowEmptyOnlyTheCode)
{
    // A first choice fills every property, so the cancel below shows which ones it clears.
    show([](platform::Form& d) { pick(d, 0); });
    bool closed = false;
    // Cancel unloads the dialog and makes ShowSelectDialog return false; only Codice is emptied,
    // and the prices and list from the earlier choice stay.
    const bool chosen = show([&](platform::Form& d) {
        button(d, "FCommand1")->click();
        closed = d.isUnloaded();
    });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(read(), (QStringList{"", "Vite all'acciaio", "100", "110", "22", "10", "pz",
                                   "(Cod. LI00001) Ingrosso", "LI00001"}));

    show([](platform::Form& d) { pick(d, 1); });
    // A filter that finds nothing: "Seleziona" stays enabled and cancels.
    EXPECT_FALSE(show([](platform::Form& d) {
        box(d, "Codice")->setText("ZZ");
        button(d, "FCommand2")->click();
        EXPECT_TRUE(button(d, "BtnChiudi")->isEnabled());
        chooser(d)->setListIndex(1);
        button(d, "BtnChiudi")->click();
        EXPECT_TRUE(d.isUnloaded());
    }));
    EXPECT_EQ(read(), (QStringList{"", "Colla", "10,5", "12,075", "10", "0,525", "kg", "(Cod. LI00001) Ingrosso",
                                   "LI00001"}));
}

TEST_F(ArticlePicker, HiddenChooserStillPricesAtTheFirstListForOneShowing)
{
    auto p = picker();
    // With VListino false the chooser is hidden, yet the choice is priced at list 0 (taxable 110);
    // the second show, on a fresh component, finds the chooser visible again.
    p->setProperty("VListino", platform::Variant(false));
    show(
        [](platform::Form& d) {
            EXPECT_FALSE(chooser(d)->isVisibleTo(&d));
            pick(d, 0, 0);
        },
        p);
    EXPECT_EQ(p->invoke("Imponibile").toString(), "110");
    show([](platform::Form& d) {
        EXPECT_TRUE(chooser(d)->isVisibleTo(&d));
        button(d, "FCommand1")->click();
    });
    // VListino can be written but not read: reading it raises a RuntimeError numbered 438.
    try {
        p->invoke("VListino");
        ADD_FAILURE() << "VListino is readable";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

TEST_F(ArticlePicker, NoArticleOrNoListLeavesOnlyCancelOrTheCost)
{
    // With no price lists the chooser is empty, and choosing with index −1 prices at cost: taxable
    // 10,5, discount 0, and both list properties empty.
    execute("DELETE FROM listini");
    show([](platform::Form& d) {
        EXPECT_EQ(chooser(d)->count(), 0);
        pick(d, 1, -1);
    });
    EXPECT_EQ(read().mid(2), (QStringList{"10,5", "10,5", "10", "0", "kg", "", ""}));

    // With no articles the choose button is disabled, so cancel is the only way out.
    execute("DELETE FROM articoli");
    show([](platform::Form& d) {
        EXPECT_EQ(list(d)->topLevelItemCount(), 0);
        EXPECT_FALSE(button(d, "BtnChiudi")->isEnabled());
        button(d, "FCommand1")->click();
    });
}

} // namespace
