/*
 * Tests the four party pickers for customers, suppliers, staff and members by opening each one's
 * selection dialog, acting on it as a user would, and then reading the chosen values back as
 * properties. The fixture seeds three members and resets the single record behind every picker.
 * That makes a choice in one picker visible to all of them. The show helper runs a test's lambda
 * on the modal dialog and returns the dialog's name; properties then creates a fresh picker and
 * reads its properties by name. SQL inserts build sixteen-column rows whose values carry a tag, so
 * each column's value shows where it came from.
 */
#include "support/Modal.h"
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "base/PartyPickers.h"
#include "base/parties/Module1.h"
#include "base/parties/PartyDialog.h"
#include "base/parties/PickerList.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/runtime/RuntimeError.h"

#include <QHeaderView>
#include <functional>

namespace {

// The seven properties the member picker exposes; kSixteen adds the nine that the other pickers
// also expose.
const QStringList kSeven = {"Codice", "Nome", "Cognome", "RagioneSociale", "PartitaIva", "CodiceFiscale", "Indirizzo"};
const QStringList kSixteen = kSeven + QStringList{"CAP", "Localita", "Provincia", "Nazione", "Telefono",
                                                  "Fax", "Cellulare", "EMail", "Web"};

// The columns of clienti and fornitori in the order of kSixteen.
const char* const kColumns =
    "Codice, Nome, Cognome, [Ragione sociale], [Partita Iva], [Codice fiscale], Indirizzo, cap, località, "
    "[Numero civico], Nazione, telefono, fax, cellulare, [e-mail], [Pagina web]";

using Act = std::function<void(platform::Form& dialog)>;

// Each test gets its own database from DatabaseTest; the static helpers drive a dialog, while the
// instance helpers write rows into it.
class PartyPicker : public test::DatabaseTest {
protected:
    // Sets up the base first so the database exists before the member rows go in.
    void SetUp() override
    {
        // The base must run first: executeAll needs the database it opens.
        DatabaseTest::SetUp();
        // Members come from outside the suite; a new database has none.
        executeAll({"INSERT INTO soci (Codice, Nome, Cognome, [codice fiscale], [partita iva]) VALUES "
                    "('SO00001', 'Giulia', 'Ferrari', 'FRRGLI80A41F205X', '')",
                    "INSERT INTO soci (Codice, Nome, Cognome, [codice fiscale], [partita iva]) VALUES "
                    "('SO00002', 'Marco', 'Bianchi', 'BNCMRC75C12L219Y', '')",
                    "INSERT INTO soci (Codice, Nome, Cognome, [codice fiscale], [partita iva]) VALUES "
                    "('SO00003', 'Anna', 'Esposito', 'SPSNNA90D55F839Z', '01234567890')"});
        // A fresh process: nothing chosen yet.
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
    }
    // The modal hook is cleared before the database is torn down, so no answer set during a test
    // can reach a dialog opened later.
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        DatabaseTest::TearDown();
    }

    // Returns a new picker each time; tests read through one made after the dialog closed, so
    // equal values show the record that all pickers share.
    static std::shared_ptr<platform::Component> picker(const QString& cls)
    {
        return platform::createObject(QStringLiteral("VaroltoBase.") + cls);
    }

    // Shows the picker's dialog and lets `act` work on it as the user would;
    // returns the dialog's name and whether it was closed by `act`.
    static QString show(const std::shared_ptr<platform::Component>& p, const Act& act, bool* closed = nullptr)
    {
        // The lambda checks isUnloaded while the dialog still exists, right after act; a null
        // closed means the caller does not ask.
        test::ModalAnswers answers([&](platform::Form& dialog) {
            act(dialog);
            if (closed)
                *closed = dialog.isUnloaded();
        });
        // The dialog is opened through a call by name, as a script would make it; shown().value(0)
        // gives an empty string if no dialog appeared.
        p->invoke(QStringLiteral("ShowSelectDialog"));
        return answers.shown().value(0);
    }
    // Convenience overload that makes the picker from its class name first.
    static QString show(const QString& cls, const Act& act, bool* closed = nullptr) { return show(picker(cls), act, closed); }

    // Reads each named property in the order given and converts it to a string, so the result
    // compares directly with a row built by party.
    static QStringList properties(const QString& cls, const QStringList& names)
    {
        auto p = picker(cls);
        QStringList values;
        for (const auto& n : names)
            values << p->invoke(n).toString();
        return values;
    }

    // Looks up the result list by its object name in the dialog.
    static platform::ListView* list(platform::Form& d) { return d.findChild<platform::ListView*>("ListView1"); }
    // The check reports a missing box by name but still returns the pointer, null or not.
    static platform::FText* box(platform::Form& d, const QString& name)
    {
        auto* f = d.findChild<platform::FText*>(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // Same lookup as box, for command buttons.
    static platform::FCommand* button(platform::Form& d, const QString& name)
    {
        auto* b = d.findChild<platform::FCommand*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Selects by code, without a mouse event, unlike clickRow below.
    static void selectRow(platform::Form& d, int row) { list(d)->setSelectedItem(list(d)->topLevelItem(row)); }
    // A user's click on a visible row.
    static void clickRow(platform::Form& d, int row)
    {
        auto* l = list(d);
        // Clicks the centre of the row's rectangle on screen, so the row must be laid out in view
        // for the click to land on it.
        drive::click(l->viewport(), l->visualItemRect(l->topLevelItem(row)).center());
    }
    // Collects column 0, the code, of each item the list widget holds.
    static QStringList rowTexts(platform::Form& d)
    {
        QStringList codes;
        for (int i = 0; i < list(d)->topLevelItemCount(); ++i)
            codes << list(d)->topLevelItem(i)->text(0);
        return codes;
    }

    // Doubles each quote to make an SQL literal, so D'Angelo becomes 'D''Angelo'. v is a copy, so
    // the caller's list is unchanged. values must hold sixteen entries in kColumns order.
    void insertParty(const QString& table, const QStringList& values)
    {
        QStringList quoted;
        for (QString v : values)
            quoted << "'" + v.replace("'", "''") + "'";
        execute("INSERT INTO " + table + " (" + kColumns + ") VALUES (" + quoted.join(",") + ")");
    }
    // Builds a row with the code first and then the name of each member plus the tag:
    // party("FO00002", "due") gives "Nome due" at 1 and "RagioneSociale due" at 3.
    static QStringList party(const QString& code, const QString& tag)
    {
        QStringList v{code};
        for (int i = 1; i < kSixteen.size(); ++i)
            v << kSixteen[i] + " " + tag;
        return v;
    }
};

// After the reset in SetUp, every property of every picker reads as an empty string.
TEST_F(PartyPicker, EveryPropertyIsEmptyBeforeAnyChoice)
{
    struct Case { QString cls; QStringList names; };
    for (const auto& c : {Case{"SelezionaClienti", kSixteen}, Case{"SelezionaFornitori", kSixteen},
                          Case{"SelezionaCollaboratori", kSixteen}, Case{"SelezionaSoci", kSeven}}) {
        SCOPED_TRACE(c.cls);
        EXPECT_EQ(properties(c.cls, c.names), QStringList(c.names.size(), QString()));
    }
    // The member picker has only the first seven.
    try {
        // Reading a member the picker lacks must raise RuntimeError 438; reaching the next line
        // means no error was raised.
        picker("SelezionaSoci")->invoke("CAP");
        ADD_FAILURE() << "SelezionaSoci.CAP exists";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

// One supplier choice must appear in all sixteen members of every picker that reads the shared
// record.
TEST_F(PartyPicker, SupplierChoiceWritesSixteenMembersThatEveryPickerReads)
{
    // The rows go in out of code order, so the listed order can only come from sorting by code.
    insertParty("fornitori", party("FO00002", "due"));
    insertParty("fornitori", party("FO00001", "uno"));
    const QString name = show("SelezionaFornitori", [](platform::Form& d) {
        EXPECT_EQ(d.windowTitle(), "Seleziona fornitori");
        // Listed by code; the first row is selected and shown.
        EXPECT_EQ(rowTexts(d), (QStringList{"FO00001", "FO00002"}));
        EXPECT_EQ(box(d, "TxtRagioneSociale")->text(), "RagioneSociale uno");
        // A real click on the second row must refill the boxes from that row.
        clickRow(d, 1);
        EXPECT_EQ(box(d, "TxtCodice")->text(), "FO00002");
        EXPECT_EQ(box(d, "TxtRagioneSociale")->text(), "RagioneSociale due");
        EXPECT_EQ(box(d, "TxtNome")->text(), "Nome due");
        EXPECT_EQ(box(d, "TxtCognome")->text(), "Cognome due");
        button(d, "BtnSeleziona")->click();
    });
    // The returned string is the name of the supplier dialog.
    EXPECT_EQ(name, "SFornitori");
    const QStringList chosen = party("FO00002", "due");
    // The same choice is read through the customer picker and, as its first seven, through the
    // member picker.
    EXPECT_EQ(properties("SelezionaFornitori", kSixteen), chosen);
    EXPECT_EQ(properties("SelezionaClienti", kSixteen), chosen);
    EXPECT_EQ(properties("SelezionaSoci", kSeven), chosen.mid(0, 7));

    // The C++ interface of the article window reads the same.
    VaroltoBase::SelezionaFornitori supplier;
    // The typed accessors of a C++ instance return the same values as the calls by name.
    EXPECT_EQ(supplier.Codice(), "FO00002");
    EXPECT_EQ(supplier.Provincia(), "Provincia due"); // the column Numero civico
    EXPECT_EQ(supplier.Web(), "Web due");
}

// In the customer dialog BtnChiudi chooses rather than cancels; in the supplier dialog a
// double-click on a row chooses and closes.
TEST_F(PartyPicker, CustomerChoiceAndDoubleClickOfTheSupplierList)
{
    insertParty("clienti", party("CL00001", "cliente"));
    insertParty("fornitori", party("FO00001", "primo"));
    insertParty("fornitori", party("FO00002", "secondo"));
    EXPECT_EQ(show("SelezionaClienti", [](platform::Form& d) {
                  EXPECT_EQ(d.windowTitle(), "Selezione clienti");
                  // No row is clicked, so the choice is the first row, CL00001.
                  button(d, "BtnChiudi")->click(); // the first row, selected at once
              }),
              "SelClienti");
    EXPECT_EQ(properties("SelezionaClienti", kSixteen), party("CL00001", "cliente"));

    bool closed = false;
    show("SelezionaFornitori", [](platform::Form& d) {
        auto* l = list(d);
        // Double-clicks the centre of the second row, FO00002.
        drive::doubleClick(l->viewport(), l->visualItemRect(l->topLevelItem(1)).center());
    }, &closed);
    EXPECT_TRUE(closed);
    // The customer picker now reads the supplier that was double-clicked.
    EXPECT_EQ(properties("SelezionaClienti", kSixteen), party("FO00002", "secondo"));
}

// Return in the list chooses; Escape closes each dialog without writing anything.
TEST_F(PartyPicker, EnterChoosesAndEscapeCancels)
{
    insertParty("clienti", party("CL00001", "cliente"));
    insertParty("fornitori", party("FO00001", "primo"));
    insertParty("fornitori", party("FO00002", "secondo"));
    bool closed = false;
    show("SelezionaFornitori", [](platform::Form& d) {
        selectRow(d, 1);
        list(d)->setFocus();
        // Return goes to the list, which has focus, with row 1 selected.
        drive::key(list(d), Qt::Key_Return);
    }, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(properties("SelezionaFornitori", {"Codice"}), QStringList{"FO00002"});

    for (const char* cls : {"SelezionaClienti", "SelezionaFornitori", "SelezionaSoci"}) {
        SCOPED_TRACE(cls);
        closed = false;
        show(cls, [](platform::Form& d) {
            selectRow(d, 0);
            drive::key(list(d), Qt::Key_Escape);
        }, &closed);
        EXPECT_TRUE(closed);
        // Supplier Codice stays FO00002 after each Escape, so Escape wrote nothing.
        EXPECT_EQ(properties("SelezionaFornitori", {"Codice"}), QStringList{"FO00002"});
    }
    // Enter in a filter box of the customer picker chooses the selected row
    show("SelezionaClienti", [](platform::Form& d) { drive::key(box(d, "TxtNome"), Qt::Key_Enter, QString(), Qt::KeypadModifier); },
         &closed);
    // Keypad Enter, distinct from the Return key used above, chooses from a filter box of the
    // customer dialog.
    EXPECT_TRUE(closed);
    EXPECT_EQ(properties("SelezionaClienti", {"Codice"}), QStringList{"CL00001"});
}

// The cancel button is FCommand1 for customers and staff and BtnAnnulla for suppliers and members;
// typed text must be dropped as well.
TEST_F(PartyPicker, CancelLeavesTheLastChoice)
{
    insertParty("clienti", party("CL00001", "cliente"));
    insertParty("fornitori", party("FO00001", "fornitore"));
    insertParty("Collaboratori", party("CO00001", "collaboratore"));
    // A supplier choice gives a baseline of sixteen non-empty values to compare against.
    show("SelezionaFornitori", [](platform::Form& d) { button(d, "BtnSeleziona")->click(); });
    const QStringList before = properties("SelezionaClienti", kSixteen);
    ASSERT_EQ(before[0], "FO00001");

    struct Case { QString cls, cancel; };
    for (const auto& c : {Case{"SelezionaClienti", "FCommand1"}, Case{"SelezionaFornitori", "BtnAnnulla"},
                          Case{"SelezionaCollaboratori", "FCommand1"}, Case{"SelezionaSoci", "BtnAnnulla"}}) {
        SCOPED_TRACE(c.cls);
        bool closed = false;
        show(c.cls, [&](platform::Form& d) {
            selectRow(d, 0);
            // Customers and staff have a TxtNome filter; in the other two dialogs the code box is
            // typed over, which for members would otherwise be chosen.
            const bool filter = c.cls == "SelezionaClienti" || c.cls == "SelezionaCollaboratori";
            box(d, filter ? "TxtNome" : "TxtCodice")->setText("digitato");
            button(d, c.cancel)->click();
        }, &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(properties("SelezionaClienti", kSixteen), before);
    }
}

// A member choice overwrites indices 0 to 5, with RagioneSociale written empty, and keeps
// Indirizzo and everything after it from the last party choice.
TEST_F(PartyPicker, MemberChoiceWritesSixAndLeavesTheAddressOfTheLastPartyChoice)
{
    // Before any party choice the address members read "".
    show("SelezionaSoci", [](platform::Form& d) { button(d, "BtnSeleziona")->click(); });
    // With no earlier party choice, the address members stay empty strings.
    EXPECT_EQ(properties("SelezionaClienti", {"Codice", "Nome", "Indirizzo", "Nazione"}),
              (QStringList{"SO00001", "Giulia", "", ""}));

    insertParty("fornitori", party("FO00001", "fornitore"));
    show("SelezionaFornitori", [](platform::Form& d) { button(d, "BtnSeleziona")->click(); });
    const QString name = show("SelezionaSoci", [](platform::Form& d) {
        EXPECT_EQ(d.windowTitle(), "Seleziona soci");
        // The member dialog has no company box.
        EXPECT_EQ(d.findChild<platform::FText*>("TxtRagioneSociale"), nullptr);
        EXPECT_EQ(rowTexts(d), (QStringList{"SO00001", "SO00002", "SO00003"}));
        clickRow(d, 2);
        EXPECT_EQ(box(d, "TxtNome")->text(), "Anna");
        // What the user types over the boxes is what is chosen.
        box(d, "TxtNome")->setText("Annalisa");
        button(d, "BtnSeleziona")->click();
    });
    // The member dialog's name.
    EXPECT_EQ(name, "SSoci");
    // Starts from the supplier row, then replaces indices 0 to 5 with what the member choice
    // writes.
    QStringList expected = party("FO00001", "fornitore");
    expected[0] = "SO00003";
    expected[1] = "Annalisa";
    expected[2] = "Esposito";
    expected[3] = ""; // RagioneSociale
    expected[4] = "01234567890";
    expected[5] = "SPSNNA90D55F839Z";
    EXPECT_EQ(properties("SelezionaClienti", kSixteen), expected);
    EXPECT_EQ(properties("SelezionaSoci", kSeven), expected.mid(0, 7));
    VaroltoBase::SelezionaSoci member;
    // The typed accessor of a new member picker gives the supplier's address.
    EXPECT_EQ(member.Indirizzo(), "Indirizzo fornitore");
}

// A filter text with an apostrophe must be quoted into the SQL and match names in either case.
TEST_F(PartyPicker, CustomerFilterWithAnApostrophe)
{
    insertParty("clienti", party("CL00001", "uno"));
    for (const auto& [code, company] : {std::pair{"CL00002", "D'Angelo Srl"}, std::pair{"CL00003", "Dalla Costa"},
                                         std::pair{"CL00004", "d'angelo bis"}}) {
        QStringList v = party(code, code);
        v[3] = company;
        insertParty("clienti", v);
    }
    // A null surname is never listed by the filter, even with empty boxes.
    execute("INSERT INTO clienti (Codice, [Ragione sociale], Nome) VALUES ('CL00005', 'Senza cognome', 'X')");

    show("SelezionaClienti", [](platform::Form& d) {
        // Before any filter all five customers are listed, including the one whose surname is
        // null.
        EXPECT_EQ(rowTexts(d).size(), 5);
        // FCommand2 applies the boxes. An empty box filters with like '%', which a null surname
        // does not satisfy, so CL00005 drops out.
        button(d, "FCommand2")->click();
        EXPECT_EQ(rowTexts(d), (QStringList{"CL00001", "CL00002", "CL00003", "CL00004"}));

        auto* company = box(d, "TxtRSociale");
        company->SetFocus();
        // Types D'A key by key, as a user would.
        drive::type(company, "D'A");
        button(d, "FCommand2")->click();
        auto& dialog = static_cast<VaroltoBase::PartyDialog&>(d);
        // The typed quote must appear doubled in the statement used to fill the list.
        EXPECT_TRUE(dialog.listStatement().contains("[ragione sociale] like'D''A%'")) << dialog.listStatement();
        // in the order of the company names, as their index lists them
        EXPECT_EQ(rowTexts(d), (QStringList{"CL00004", "CL00002"}));
        // The record set was filtered alike: row 2 is its own record.
        selectRow(d, 1);
        // BtnChiudi chooses list row 1; the expected CL00002 proves the filtered records line up
        // with the list.
        button(d, "BtnChiudi")->click();
    });
    EXPECT_EQ(properties("SelezionaClienti", {"Codice", "RagioneSociale", "Nome"}),
              (QStringList{"CL00002", "D'Angelo Srl", "Nome CL00002"}));
}

// 2100 suppliers and 2100 members, with the seeded members deleted first, test choices beyond row
// 2000.
TEST_F(PartyPicker, ChoicePastRowTwoThousandReturnsThatRow)
{
    const int n = 2100;
    QStringList suppliers, members{"DELETE FROM soci"};
    for (int i = 1; i <= n; ++i) {
        // Pads the code to five digits: i = 2001 gives "02001", so 0-based row 2000 is FO02001.
        const QString code = QString("%1").arg(i, 5, 10, QLatin1Char('0'));
        suppliers << "INSERT INTO fornitori (Codice, [Ragione sociale]) VALUES ('FO" + code + "', 'Ditta " + code + "')";
        members << "INSERT INTO soci (Codice, Nome, [codice fiscale]) VALUES ('SO" + code + "', 'Socio " + code
                       + "', 'CF" + code + "')";
    }
    // One executeAll call writes all 4201 statements.
    executeAll(suppliers + members);

    struct Case { QString cls; int row; QStringList names, expected; };
    const Case cases[] = {
        {"SelezionaFornitori", 2000, {"Codice", "RagioneSociale"}, {"FO02001", "Ditta 02001"}},
        {"SelezionaFornitori", n - 1, {"Codice", "RagioneSociale"}, {"FO02100", "Ditta 02100"}},
        {"SelezionaSoci", 2000, {"Codice", "Nome", "CodiceFiscale"}, {"SO02001", "Socio 02001", "CF02001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls.toStdString() + " " + std::to_string(c.row));
        show(c.cls, [&](platform::Form& d) {
            // only the rows in view are read, every row is within reach
            VaroltoBase::PickerList* rows = static_cast<VaroltoBase::PartyDialog&>(d).rows();
            // The list widget holds fewer than 100 items, while the PickerList behind it counts
            // all 2100 rows.
            EXPECT_LT(list(d)->topLevelItemCount(), 100);
            EXPECT_EQ(rows->count(), n);
            // Moving to a row outside the loaded items must load it and make it current.
            rows->setCurrent(c.row);
            EXPECT_EQ(list(d)->currentItem()->text(0), c.expected[0]);
            button(d, "BtnSeleziona")->click();
        });
        // The chosen values are read after the dialog has closed.
        EXPECT_EQ(properties(c.cls, c.names), c.expected);
    }
}

// Preset values stand in for an earlier choice. With no selected row, the choose button closes the
// dialog and leaves them unchanged.
TEST_F(PartyPicker, NoSelectedRowWritesNothingAndCloses)
{
    insertParty("clienti", party("CL00001", "cliente"));
    insertParty("fornitori", party("FO00001", "fornitore"));
    insertParty("Collaboratori", party("CO00001", "collaboratore"));
    VaroltoBase::PickerSlots().Codice = platform::Variant(QStringLiteral("prima"));
    VaroltoBase::PickerSlots().Nome = platform::Variant(QStringLiteral("Prima"));

    struct Case { QString cls, choose; };
    for (const auto& c : {Case{"SelezionaClienti", "BtnChiudi"}, Case{"SelezionaFornitori", "BtnSeleziona"},
                          Case{"SelezionaCollaboratori", "BtnChiudi"}, Case{"SelezionaSoci", "BtnSeleziona"}}) {
        SCOPED_TRACE(c.cls);
        bool closed = false;
        show(c.cls, [&](platform::Form& d) {
            // Clears both the current item and the selection, so no row counts as selected.
            list(d)->setCurrentItem(nullptr);
            list(d)->clearSelection();
            ASSERT_EQ(list(d)->SelectedItem(), nullptr);
            button(d, c.choose)->click();
        }, &closed);
        EXPECT_TRUE(closed);
        // RagioneSociale is still empty from the reset in SetUp.
        EXPECT_EQ(properties("SelezionaClienti", {"Codice", "Nome", "RagioneSociale"}), (QStringList{"prima", "Prima", ""}));
    }
}

// With no rows, the choose button of every dialog but the member one is disabled.
TEST_F(PartyPicker, EmptyTables)
{
    execute("DELETE FROM soci");
    VaroltoBase::PickerSlots().Codice = platform::Variant(QStringLiteral("prima"));

    // Customers and suppliers disable "Seleziona"; members keep it.
    struct Case { QString cls, choose; bool enabled; };
    for (const auto& c : {Case{"SelezionaClienti", "BtnChiudi", false}, Case{"SelezionaFornitori", "BtnSeleziona", false},
                          Case{"SelezionaCollaboratori", "BtnChiudi", false}, Case{"SelezionaSoci", "BtnSeleziona", true}}) {
        SCOPED_TRACE(c.cls);
        bool closed = false;
        show(c.cls, [&](platform::Form& d) {
            // Only the member dialog keeps its choose button enabled.
            EXPECT_EQ(button(d, c.choose)->isEnabled(), c.enabled);
            if (c.cls == "SelezionaClienti" || c.cls == "SelezionaCollaboratori")
                button(d, c.choose)->click();
            else // the double-click chooses whether the button is enabled or not
                drive::doubleClick(list(d)->viewport(), QPoint(5, 5));
        }, &closed);
        // The customer and staff dialogs stay open after a click on their button. The double-click
        // at (5, 5), on the empty list, closes the supplier and member dialogs.
        EXPECT_EQ(closed, c.cls != "SelezionaClienti" && c.cls != "SelezionaCollaboratori");
        // In every case Codice keeps its preset value.
        EXPECT_EQ(picker(c.cls)->invoke("Codice").toString(), "prima");
    }
}

// Each dialog's size is given in twips and scaled to the screen against a base of 840 by 640. On a
// screen 1680 pixels wide, the width is twice twipsToPixels(7335).
TEST_F(PartyPicker, DialogsScaleToTheScreenWithFlatListsAndColumnShares)
{
    insertParty("clienti", party("CL00001", "cliente"));
    insertParty("fornitori", party("FO00001", "fornitore"));
    insertParty("Collaboratori", party("CO00001", "collaboratore"));
    const QSize screen = platform::screenPixels();
    struct Case { QString cls; double width, height; std::vector<double> shares; };
    const Case cases[] = {
        {"SelezionaClienti", 7335, 5160, {8.5, 2.6, 4.4, 4.4}},
        {"SelezionaCollaboratori", 7335, 5160, {8.5, 2.6, 4.4, 4.4}},
        {"SelezionaFornitori", 8220, 5730, {7, 3, 4, 4}},
        {"SelezionaSoci", 8220, 5730, {7, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        show(c.cls, [&](platform::Form& d) {
            // Allows one pixel of rounding.
            EXPECT_NEAR(d.width(), platform::twipsToPixels(c.width) * screen.width() / 840.0, 1);
            EXPECT_NEAR(d.height(), platform::twipsToPixels(c.height) * screen.height() / 640.0, 1);
            auto* l = list(d);
            // Flat lists have no clickable header buttons.
            EXPECT_FALSE(platform::headerButtons(l));
            ASSERT_EQ(l->columnCount(), int(c.shares.size()));
            // a code of 15 wide capitals fits, its room taken from what the
            // names have beyond their captions; the company name keeps its
            // share (the members' first name gives the rest)
            if (c.shares.size() == 4) {
                // In four-column lists, column 1 is exactly the list width divided by its share:
                // 600 / 2.6 = 230.7 gives 230.
                EXPECT_EQ(l->columnWidth(1), int(l->width() / c.shares[1]));
            }
            // Column 0 must be wide enough for 15 of the widest code characters.
            EXPECT_GE(l->columnWidth(0), platform::cellWidth(l, 0, platform::widestCode(15)));
            int columns = 0;
            for (int i = 0; i < l->columnCount(); ++i) {
                columns += l->columnWidth(i);
                if (i > 1) {
                    // From column 2 on, each width is at most its share: 600 / 4.4 caps it at 136.
                    EXPECT_LE(l->columnWidth(i), int(l->width() / c.shares[size_t(i)])) << i;
                }
            }
            // The column widths must add up to no more than the visible area.
            EXPECT_LE(columns, l->viewport()->width());
            EXPECT_TRUE(l->isVisible());
        });
    }
}

// A company name as a shop writes it shows whole in the customer and staff
// pickers.
TEST_F(PartyPicker, CompanyNamesShowWhole)
{
    // The same company name is stored in a customer row and a staff row.
    QStringList v = party("CL00001", "x");
    v[3] = QStringLiteral("Trattoria Là Giù di Gino");
    insertParty("clienti", v);
    v[0] = QStringLiteral("CO00001");
    insertParty("Collaboratori", v);
    for (const char* cls : {"SelezionaClienti", "SelezionaCollaboratori"}) {
        SCOPED_TRACE(cls);
        show(cls, [](platform::Form& d) {
            auto* l = list(d);
            ASSERT_EQ(l->topLevelItemCount(), 1);
            const QString company = l->topLevelItem(0)->text(1);
            // The width must cover the text's advance plus 8 pixels of margin.
            EXPECT_GE(l->columnWidth(1), l->fontMetrics().horizontalAdvance(company) + 8) << company.toStdString();
            int columns = 0;
            for (int c = 0; c < l->columnCount(); ++c)
                columns += l->columnWidth(c);
            EXPECT_LE(columns, l->viewport()->width()); // no column behind the scroll bar
        });
    }
}

// Staff dialog: a surname filter with a quote, plus the C++ result of ShowSelectDialog.
TEST_F(PartyPicker, StaffFilterWithAnApostropheAndChoiceOfCodeAndNames)
{
    // A customer choice first: the staff dialog leaves its address and tax codes.
    insertParty("clienti", party("CL00001", "cliente"));
    // A customer choice comes first, so the staff choice can be shown to keep fields 4 to 15.
    show("SelezionaClienti", [](platform::Form& d) { button(d, "BtnChiudi")->click(); });
    const QStringList customer = properties("SelezionaClienti", kSixteen);

    const QStringList staff[] = {
        {"CO00001", "", "D'Amico", "Luca"},
        {"CO00002", "Rossi Srl", "Rossi", "Anna"},
        {"CO00003", "", "d'amico", "Pia"},
        {"CO00004", "", "Damico", "Ugo"},
    };
    // Each row is a copy, so doubling its quotes leaves staff unchanged.
    for (QStringList v : staff) {
        for (auto& t : v)
            t.replace("'", "''");
        // Joining with "','" between quoted ends gives one literal per value.
        execute("INSERT INTO Collaboratori (Codice, [Ragione sociale], Cognome, Nome) VALUES ('" + v.join("','") + "')");
    }
    // A null surname is never listed by the filter, even with empty boxes.
    execute("INSERT INTO Collaboratori (Codice, Nome) VALUES ('CO00005', 'Senza cognome')");

    const QString name = show("SelezionaCollaboratori", [](platform::Form& d) {
        EXPECT_EQ(d.windowTitle(), "Selezione collaboratori");
        // The hidden holder of the background picture.
        const QWidget* holder = d.findChild<QWidget*>("Image2");
        // The picture holder must exist and be hidden.
        EXPECT_TRUE(holder && holder->isHidden());
        EXPECT_EQ(rowTexts(d).size(), 5);
        EXPECT_EQ(box(d, "TxtRSociale")->MaxLength(), 15);
        EXPECT_EQ(box(d, "TxtCognome")->MaxLength(), 40);
        // Label4 is the caption of the name box.
        EXPECT_EQ(d.findChild<platform::Label*>("Label4")->text(), "Nome");
        button(d, "FCommand2")->click();
        EXPECT_EQ(rowTexts(d), (QStringList{"CO00001", "CO00002", "CO00003", "CO00004"}));

        auto* surname = box(d, "TxtCognome");
        surname->SetFocus();
        drive::type(surname, "D'Amico");
        button(d, "FCommand2")->click();
        auto& dialog = static_cast<VaroltoBase::PartyDialog&>(d);
        // Empty boxes add like '%' clauses; the surname gets a trailing %, so D'Amico becomes
        // 'D''Amico%', a prefix match.
        EXPECT_TRUE(dialog.listStatement().startsWith("select Codice,[Ragione sociale], Cognome,Nome from Collaboratori "
                                                      "where codice like'%' and [ragione sociale] like'%' and cognome like "
                                                      "'D''Amico%'"))
            << dialog.listStatement();
        // d'amico matches too, so the comparison ignores case; Damico, with no quote, does not.
        EXPECT_EQ(rowTexts(d), (QStringList{"CO00001", "CO00003"}));
        // The record set was filtered alike: row 2 is its own record.
        selectRow(d, 1);
        button(d, "BtnChiudi")->click();
    });
    // The staff dialog's name.
    EXPECT_EQ(name, "SelCollaboratori");
    // The staff choice replaces only indices 0 to 3 of the customer's values.
    QStringList expected = customer;
    expected[0] = "CO00003";
    expected[1] = "Pia";
    expected[2] = "d'amico";
    expected[3] = "";
    EXPECT_EQ(properties("SelezionaCollaboratori", kSixteen), expected);

    // In C++ the caller learns whether a row was chosen.
    VaroltoBase::SelezionaCollaboratori picker;
    {
        // FCommand1 cancels, so ShowSelectDialog returns false.
        test::ModalAnswers cancel([](platform::Form& d) { test::press(d, "FCommand1"); });
        EXPECT_FALSE(picker.ShowSelectDialog());
    }
    {
        // BtnChiudi chooses the first row, CO00001, so the call returns true.
        test::ModalAnswers choose([](platform::Form& d) { test::press(d, "BtnChiudi"); });
        EXPECT_TRUE(picker.ShowSelectDialog());
    }
    EXPECT_EQ(picker.Codice(), "CO00001");
    EXPECT_EQ(picker.Cognome(), "D'Amico");
    // The address still comes from the earlier customer choice.
    EXPECT_EQ(picker.Indirizzo(), customer[6]);
}

} // namespace
