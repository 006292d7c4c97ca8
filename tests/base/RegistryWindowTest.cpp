/*
 * Tests of the customer registry window, driven through a fixture built over Form2 with the
 * Clienti program id, the clienti table and the CL prefix. Each test seeds the table with fill or
 * execute before open, since open loads the list and the card. It then clicks commands, switches
 * tabs and checks the list, the card fields, the captured message boxes and the database rows.
 * Loops that need a fresh table call createDatabases first and close at the end of each pass.
 * Hooks stand in for modal dialogs, file and country pickers and URL opening, and are set back to
 * nullptr once used. A last test drives FilterDialog on its own.
 */
#include "support/OtherScripts.h"
#include "support/RegistryWindow.h"

#include "base/parties/FilterDialog.h"
#include "base/parties/Form2.h"
#include "base/parties/RegistryForm.h"
#include "platform/jet/Jet.h"
#include "platform/dialogs/CountryPicker.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/settings/Settings.h"

#include <QImage>
#include <sqlite3.h>
#include <QUrl>

using VaroltoBase::Form2;

namespace {

// Shared fixture for every TEST_F below; it binds the window type to one registry so the helpers
// work on the customer table.
class CustomerWindow : public test::RegistryWindowTest<Form2> {
protected:
    // The three strings are the program id, the table and the code prefix; the tests expect codes
    // of this prefix plus five digits, as CL00001 for the first filled row.
    CustomerWindow() : RegistryWindowTest(QStringLiteral("VaroltoBase.Clienti"), QStringLiteral("clienti"), QStringLiteral("CL")) {}
};

// With no rows nothing is selected, so edit, delete and both paging commands stay off and only
// Nuovo is offered.
TEST_F(CustomerWindow, EmptyTableLoadsWithNothingToEditOrPage)
{
    open();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_EQ(text("Codice"), "");
    EXPECT_TRUE(cmd("BtnNuovo")->isEnabled());
    EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
    // The load opens on the card.
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    // Loading writes the help file setting: a compiled help page under the program folder,
    // pointing at the customer topic.
    EXPECT_EQ(platform::GetSetting("Telvano", "Generale", "HelpFile"),
              "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/AClienti.htm");
}

TEST_F(CustomerWindow, LoadShowsFirstRowLockedAndTheGroups)
{
    // fill(n) writes rows CL00001 to CL0000n named "Ditta 1" to "Ditta n", which the checks below
    // rely on.
    fill(3);
    open();
    EXPECT_EQ(list()->topLevelItemCount(), 3);
    EXPECT_EQ(list()->headerItem()->text(1), "Ragione sociale");
    EXPECT_EQ(text("Codice"), "CL00001");
    EXPECT_EQ(text("RagioneSociale"), "Ditta 1");
    EXPECT_TRUE(field("Codice")->Locked());
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    auto* group = window()->findChild<platform::FCombo*>("TxtGruppo");
    // The group combo holds three fixed entries and stays disabled while browsing.
    ASSERT_EQ(group->ListCount(), 3);
    EXPECT_EQ(group->List(0), "Privati");
    EXPECT_FALSE(group->isEnabled());
}

TEST_F(CustomerWindow, PagesOfFiveHundred)
{
    struct Case { int rows; bool nextAtLoad; };
    // 500 rows fill exactly one page, so Command2 stays off; 501 rows leave one row, CL00501, on a
    // second page, and Command1 leads back to the 500 of the first.
    for (auto c : {Case{500, false}, Case{501, true}}) {
        SCOPED_TRACE(c.rows);
        // Each case needs an empty table, or the second would start with 500 rows already in it.
        createDatabases();
        fill(c.rows);
        open();
        selectTab(1);
        EXPECT_EQ(list()->topLevelItemCount(), std::min(c.rows, 500));
        EXPECT_EQ(cmd("Command2")->isEnabled(), c.nextAtLoad);
        if (c.nextAtLoad) {
            cmd("Command2")->click();
            EXPECT_EQ(list()->topLevelItemCount(), 1);
            EXPECT_EQ(list()->topLevelItem(0)->text(0), code(501));
            EXPECT_FALSE(cmd("Command2")->isEnabled());
            EXPECT_TRUE(cmd("Command1")->isEnabled());
            cmd("Command1")->click();
            EXPECT_EQ(list()->topLevelItemCount(), 500);
            EXPECT_FALSE(cmd("Command1")->isEnabled());
            EXPECT_TRUE(cmd("Command2")->isEnabled());
        }
        close();
    }
}

TEST_F(CustomerWindow, CardAndBackListsTheFirstPageAgain)
{
    // 1200 rows make pages of 500, 500 and 200, so two clicks on Command2 reach the third page
    // with 200 rows.
    fill(1200);
    open();
    selectTab(1);
    cmd("Command2")->click();
    cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItemCount(), 200);
    // Going to the card and back lists from the first page again, with the previous-page command
    // off.
    selectTab(2);
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), code(1));
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_TRUE(cmd("Command2")->isEnabled());
}

TEST_F(CustomerWindow, MoreRowsThanASixteenBitCountOpensAndPages)
{
    // The recursive query yields i from 1 to 33000, above the 32767 a signed 16-bit count can
    // hold; the code keeps the last five characters of '0000' || i, so i = 7 gives CL00007 and i =
    // 33000 gives CL33000.
    execute("insert into clienti (Codice, [Ragione sociale]) with recursive n(i) as (select 1 union all "
            "select i + 1 from n where i < 33000) select 'CL' || substr('0000' || i, -5), 'Ditta ' || i from n");
    open();
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    // 65 clicks move the offset to 65 × 500 = 32500, so the last page holds rows 32,501 to 33,000
    // and no next page remains.
    for (int page = 0; page < 65; ++page)
        cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItemCount(), 500); // rows 32,501 to 33,000
    EXPECT_EQ(list()->topLevelItem(499)->text(0), code(33000));
    EXPECT_FALSE(cmd("Command2")->isEnabled());
}

TEST_F(CustomerWindow, NextCodeProposals)
{
    // Each case pairs the codes in the table with the code Nuovo must propose; an empty table
    // starts from CL00000, and a code of another prefix such as FO00007 plays no part.
    struct Case { QStringList codes; QString proposal; };
    std::vector<Case> cases = {
        {{}, "CL00000"},
        {{"CL00012"}, "CL00013"},
        {{"CL00012", "CL12"}, "CL00013"},
        {{"CL99998", "CL99999"}, "CL99999"},
        {{"CLABCDE"}, "CL00000"},
        {{"FO00007", "CL00003 "}, "CL00004"},
        // codes of other lengths, however many, are passed over
        {{"CL000001", "CL000002", "CL0000003", "CL0004"}, "CL00000"},
        {{"CL00012", "CL000099", "CL9999999"}, "CL00013"},
        // seven characters whose tail is no number, above one that is
        {{"CLZZZZZ", "CLABCDE", "CL0001A", "CL00007"}, "CL00008"},
        // the order of codes is blind to case
        {{"cl00020", "CL00012"}, "CL00021"},
        {{"Cl00030", "cL00031", "CL00029"}, "CL00032"},
        // blanks alone are trimmed: a tab makes a code of eight characters
        {{"CL00012", "CL00020\t"}, "CL00013"},
    };
    // Codes CLA0000 to CLA0249 all have seven characters, but their tails are not numbers, so none
    // of them counts toward the proposal.
    QStringList words; // more than one batch of codes that do not qualify
    for (int i = 0; i < 250; ++i)
        words << QStringLiteral("CLA%1").arg(i, 4, 10, QLatin1Char('0'));
    cases.push_back({words, "CL00000"});
    cases.push_back({words + QStringList{"CL00041", "CL99999"}, "CL00042"});
    for (const auto& c : cases) {
        // Only the first six codes and the count go into the trace, which keeps the 250-code cases
        // readable.
        SCOPED_TRACE(QStringList(c.codes.mid(0, 6)).join(",") + QStringLiteral(" (%1 codes)").arg(c.codes.size()));
        createDatabases();
        QStringList inserts;
        // The codes are spliced into the statement as they stand; none of the cases holds an
        // apostrophe.
        for (const auto& code : c.codes)
            inserts << "INSERT INTO clienti (Codice) VALUES ('" + code + "')";
        executeAll(inserts);
        open();
        cmd("BtnNuovo")->click();
        EXPECT_EQ(text("Codice"), c.proposal);
        // Annulla leaves new mode before close, because the window refuses to unload while a card
        // is being edited.
        cmd("BtnAnnulla")->click();
        close();
    }
}

// Every registry seeks its seven-character codes in an index, so that a table
// of a million longer codes costs the proposal no more than an empty one.
TEST_F(CustomerWindow, NextCodeSeeksTheSevenCharacterCodesInEveryRegistry)
{
    // Each registry's program id and the index its seven-character codes are expected to be sought
    // in; the MagazzinoS registry keeps its codes in the Lavori table's index.
    struct Case { const char* progId; const char* index; };
    const Case cases[] = {
        {"VaroltoBase.Clienti", "ClientiCodiceSette"},         {"VaroltoBase.Fornitori", "FornitoriCodiceSette"},
        {"VaroltoBase.Articoli", "ArticoliCodiceSette"},       {"VaroltoBase.Listini", "ListiniCodiceSette"},
        {"VaroltoBase.Tariffe", "TariffeCodiceSette"},         {"VaroltoBase.Collaboratori", "CollaboratoriCodiceSette"},
        {"VaroltoBase.Prestazioni", "PrestazioniCodiceSette"}, {"VaroltoBase.MagazzinoS", "LavoriCodiceSette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        auto entry = platform::createObject(QString::fromLatin1(c.progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        // Main is called by name as an outside caller would call it, and hands back the window
        // handle in its one Int32 argument.
        entry->invoke(QStringLiteral("Main"), args);
        QPointer<QWidget> w = platform::windowFromHandle(args[0].toInt32());
        auto* form = qobject_cast<VaroltoBase::RegistryForm*>(w.data());
        ASSERT_NE(form, nullptr);
        // Two queries per registry are checked: one with no lower bound, and one bounded by the
        // prefix plus 00500.
        for (const QString& below : {QString(), form->setup().prefix + QStringLiteral("00500")}) {
            // The form's query is in the Jet dialect; translate turns it into SQLite statements,
            // and the first of them is the one planned.
            const QString sql = platform::jet::translate(form->nextCodeQuery(below)).front().sql;
            QStringList plan;
            // The last column of each EXPLAIN QUERY PLAN row is its text, for example a SEARCH or
            // SCAN line.
            for (const auto& row : rows("EXPLAIN QUERY PLAN " + sql))
                plan << row.back();
            // one seek, in the order of the index: no sort, no scan
            ASSERT_EQ(plan.size(), 1) << plan.join("; ").toStdString();
            // An equality on the indexed expression followed by a second condition means the seek
            // lands straight on the seven-character codes of this table.
            EXPECT_TRUE(plan[0].startsWith(QStringLiteral("SEARCH %1 USING COVERING INDEX %2 (<expr>=? AND ")
                                               .arg(form->setup().codeTable, QLatin1String(c.index))))
                << plan[0].toStdString();
        }
        // The window came from Main rather than the fixture, so the test deletes it itself before
        // the next registry is created.
        delete w.data();
    }
}

TEST_F(CustomerWindow, NewCustomerIsSavedWithEveryFieldAndListed)
{
    fill(1);
    open();
    selectTab(1);
    // Nuovo from the list moves to the card and disables the tabs, so the new record cannot be
    // left half typed; the proposal after CL00001 is CL00002.
    cmd("BtnNuovo")->click();
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    EXPECT_FALSE(cmd("BtnCerca")->isEnabled());
    EXPECT_TRUE(cmd("BtnSeleziona1")->isEnabled());
    EXPECT_FALSE(field("Codice")->Locked());
    EXPECT_EQ(text("Codice"), "CL00002");
    type("RagioneSociale", "L'Antica Bottega");
    type("Nome", "Anna");
    type("Localita", "Forlì");
    type("EMail", "anna@example.it");
    // The note keeps its carriage return and line feed, and the row check below expects them
    // stored unchanged.
    setText("Note", "riga uno\r\nriga due");
    window()->findChild<platform::FCombo*>("TxtGruppo")->setText("Aziende");
    cmd("BtnSalva")->click();

    EXPECT_TRUE(messages.empty());
    // Column names differ from the control names (località for Localita, e-mail for EMail), so
    // this checks that each field reaches its own column.
    EXPECT_EQ(rows("select [Ragione sociale], Nome, località, [e-mail], note, gruppo from clienti where codice='CL00002'"),
              (QList<QStringList>{{"L'Antica Bottega", "Anna", "Forlì", "anna@example.it", "riga uno\r\nriga due", "Aziende"}}));
    // Back to browse on the list, which holds the new row.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_TRUE(tabs()->isEnabled());
    EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
    // After the save the list is reloaded, and it now holds the filled row and the new one.
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_TRUE(field("Codice")->Locked());
}

TEST_F(CustomerWindow, ANewCardsClearedGroupStartsFromTheFirstEntry)
{
    open();
    auto* group = window()->findChild<platform::FCombo*>("TxtGruppo");
    ASSERT_EQ(group->List(2), "Enti pubblici");
    cmd("BtnNuovo")->click();
    type("RagioneSociale", "Comune di Forlì");
    // From the saved group's empty start, three Down keys step through the list to index 2, "Enti
    // pubblici".
    for (int i = 0; i < 3; ++i)
        drive::key(group, Qt::Key_Down);
    ASSERT_EQ(group->text(), "Enti pubblici");
    cmd("BtnSalva")->click();
    ASSERT_TRUE(messages.empty());

    // the card of the saved record shows its group; a new card clears it
    selectTab(2);
    EXPECT_EQ(group->text(), "Enti pubblici");
    // A new card clears the group, and the first Down key lands on entry 0, "Privati", not on the
    // entry after the last one shown.
    cmd("BtnNuovo")->click();
    EXPECT_EQ(group->text(), "");
    drive::key(group, Qt::Key_Down);
    EXPECT_EQ(group->text(), "Privati");
    drive::key(group, Qt::Key_Down);
    EXPECT_EQ(group->text(), "Aziende");
}

TEST_F(CustomerWindow, SaveRefusesEmptyAndTakenCodes)
{
    fill(2);
    open();
    cmd("BtnNuovo")->click();
    // An empty code is refused with a critical box titled "Brenvik 2" before any statement runs.
    setText("Codice", "");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Inserire un codice.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(messages[0].title, "Brenvik 2");

    setText("Codice", "cl00001"); // the database compares codes without regard to case
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].prompt, "Il codice inserito è già presente.");
    EXPECT_EQ(messages[1].buttons, platform::vbOKOnly | platform::vbInformation);
    // After a refusal the window stays in new mode and the table still holds only the two filled
    // rows.
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled()); // still in new
    EXPECT_EQ(value("select count(*) from clienti"), "2");
}

TEST_F(CustomerWindow, EditKeepsOrChangesTheCode)
{
    fill(2);
    open();
    cmd("BtnModifica")->click();
    setText("RagioneSociale", "Nuovo nome");
    // When the code is unchanged the duplicate test is skipped, so the row's own code is not taken
    // for a duplicate.
    cmd("BtnSalva")->click(); // same code: no duplicate test
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select [Ragione sociale] from clienti where codice='CL00001'"), "Nuovo nome");

    selectTab(2);
    cmd("BtnModifica")->click();
    // Changing the code to one held by another row is refused; a free code, CL00009, renames the
    // row, so CL00001 no longer exists.
    setText("Codice", "CL00002");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    setText("Codice", "CL00009");
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select count(*) from clienti where codice='CL00001'"), "0");
    EXPECT_EQ(value("select [Ragione sociale] from clienti where codice='CL00009'"), "Nuovo nome");
}

TEST_F(CustomerWindow, CodeWithApostropheIsSavedShownAndDeleted)
{
    open();
    cmd("BtnNuovo")->click();
    // The apostrophe must survive insert, list, card, code change and delete; the check below
    // doubles it in its own SQL.
    setText("Codice", "CL'01");
    setText("RagioneSociale", "D'Angelo & C.");
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select [Ragione sociale] from clienti where codice='CL''01'"), "D'Angelo & C.");
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "CL'01");
    selectTab(2);
    EXPECT_EQ(text("RagioneSociale"), "D'Angelo & C.");
    cmd("BtnModifica")->click();
    setText("Codice", "CL'02");
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select codice from clienti"), "CL'02");
    // The answer is queued before the click, because the delete confirmation is modal and would
    // otherwise wait for a user.
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from clienti"), "0");
}

TEST_F(CustomerWindow, RefusedStatementKeepsTheCardAsTyped)
{
    fill(1);
    // With the gruppo column gone the insert fails in the database, which shows the refusal path
    // rather than a check in the window.
    execute("ALTER TABLE clienti DROP COLUMN gruppo");
    open();
    cmd("BtnNuovo")->click();
    setText("RagioneSociale", "Da non perdere");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    // Database refusals come under the title VaroltoData with a plain OK button, and the card
    // stays in new mode with the typed text on tab 2.
    EXPECT_EQ(messages[0].title, "VaroltoData");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly);
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_EQ(text("RagioneSociale"), "Da non perdere");
    EXPECT_EQ(tabs()->SelectedItem(), 2);
}

// Another program holding the write lock past the wait: "Salva" tells the
// cause as every refusal of the database is told, and keeps the card as typed.
TEST_F(CustomerWindow, ASaveThatWaitsInVainForTheLockIsToldAsARefusal)
{
    open();
    sqlite3* other = nullptr;
    // A second connection to the same file; BEGIN IMMEDIATE takes the write lock, so the window's
    // insert has to wait and then gives up.
    ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    cmd("BtnNuovo")->click();
    setText("RagioneSociale", "In attesa");
    cmd("BtnSalva")->click();
    // The lock is released before any ASSERT, so a failing check cannot leave the file locked for
    // the tests that follow.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith(QStringLiteral("Il database è bloccato da un altro programma"))) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly);
    EXPECT_EQ(messages[0].title, "VaroltoData");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_EQ(text("RagioneSociale"), "In attesa");

    clearMessages();
    // With the lock gone the same card saves without a message, so nothing from the refused
    // attempt is left behind.
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value(QStringLiteral("select [Ragione sociale] from clienti")), QStringLiteral("In attesa"));
}

TEST_F(CustomerWindow, AFailingCommandIsShownAndTheWindowStaysAsItWas)
{
    fill(501);
    open();
    // Renaming the table after open makes every later statement fail while the list loaded at open
    // is still on screen.
    execute("ALTER TABLE clienti RENAME TO clienti_altrove");

    // The failed page load shows a run-time error box and leaves the first page's 500 rows as they
    // were.
    cmd("Command2")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Errore di run-time")) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_FALSE(window()->isUnloaded());
    EXPECT_EQ(list()->topLevelItemCount(), 500);

    clearMessages();
    cmd("BtnNuovo")->click();
    setText("RagioneSociale", "Da non perdere");
    cmd("BtnSalva")->click(); // the duplicate test finds no table
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Errore di run-time")) << messages[0].prompt;
    EXPECT_FALSE(window()->isUnloaded());
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_EQ(text("RagioneSociale"), "Da non perdere");

    // once the table is back, the same card saves
    execute("ALTER TABLE clienti_altrove RENAME TO clienti");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select count(*) from clienti where [Ragione sociale] = 'Da non perdere'"), "1");
}

TEST_F(CustomerWindow, CloseIsRefusedWhileEditing)
{
    fill(1);
    open();
    // While in new or edit mode Unload returns false and says the data is unsaved; messages are
    // cleared first so each pass checks only its own box.
    for (const char* command : {"BtnNuovo", "BtnModifica"}) {
        SCOPED_TRACE(command);
        clearMessages();
        cmd(command)->click();
        EXPECT_FALSE(window()->Unload());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "I dati non sono stati salvati.");
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
        EXPECT_FALSE(window()->isUnloaded());
        cmd("BtnAnnulla")->click();
    }
    // Once Annulla has ended editing, the window unloads.
    EXPECT_TRUE(window()->Unload());
}

TEST_F(CustomerWindow, CancelReloadsTheSelectedRow)
{
    fill(2);
    open();
    cmd("BtnModifica")->click();
    setText("RagioneSociale", "cambiato");
    // Annulla reads the selected row back from the table, so the typed name gives way to "Ditta 1"
    // and the fields lock again.
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("RagioneSociale"), "Ditta 1");
    EXPECT_TRUE(field("RagioneSociale")->Locked());
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    EXPECT_TRUE(tabs()->isEnabled());
    EXPECT_EQ(tabs()->SelectedItem(), 2);
}

TEST_F(CustomerWindow, FilterToggleSetsAndDropsTheClause)
{
    fill(5);
    // Row CL00004 gets an apostrophe in its name, so the filter must double it when it builds the
    // clause.
    execute("UPDATE clienti SET [Ragione sociale]='Bar dell''Angolo' WHERE codice='CL00004'");
    open();
    // The hook fills the company name field of the modal filter dialog and presses its search
    // button in place of a user.
    platform::setModalHook([](platform::Form& dialog) {
        auto* value = dialog.findChild<platform::FText*>("Campo2"); // "Ragione sociale:"
        value->setText("dell'Ang");
        dialog.findChild<platform::CommandButton*>("BtnCerca")->click();
    });
    cmd("BtnCerca")->click();
    // The hook is removed at once, so later modal dialogs are not answered by it.
    platform::setModalHook(nullptr);
    // dell'Ang becomes '%dell''Ang%': the quote is doubled and the text is wrapped for a contains
    // match.
    EXPECT_EQ(window()->listClause(), " where [Ragione sociale] like '%dell''Ang%' order by Codice");
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro attivo");
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "CL00004");

    // A second click drops the filter, returns to the plain order clause and lists all five rows.
    cmd("BtnCerca")->click();
    EXPECT_EQ(window()->listClause(), " order by codice");
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro non attivo");
    EXPECT_EQ(list()->topLevelItemCount(), 5);
}

TEST_F(CustomerWindow, CancelledFilterKeepsTheListStatementValid)
{
    fill(2);
    open();
    platform::setModalHook([](platform::Form& dialog) {
        // Cancelling the dialog gives no clause, and the list still loads both rows with the empty
        // statement.
        dialog.findChild<platform::CommandButton*>("BtnAnnulla")->click();
    });
    cmd("BtnCerca")->click();
    platform::setModalHook(nullptr);
    EXPECT_EQ(window()->listClause(), "");
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro attivo");
}

TEST_F(CustomerWindow, DoubleClickOpensTheCardUnlessTheListIsEmpty)
{
    open();
    selectTab(1);
    // A double click on an empty list has no row to open and stays on the list tab.
    doubleClickList();
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    close();
    fill(3);
    open();
    selectTab(1);
    // Selecting the third item and double-clicking opens its card, CL00003.
    list()->setSelectedItem(list()->topLevelItem(2));
    doubleClickList();
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_EQ(text("Codice"), "CL00003");
}

// Names in scripts that no font holds, or with letters the font lacks, are
// drawn on screen under a font configuration of DejaVu alone without ending
// the program, and kept as typed: in the list, on the card, and typed into
// a new card and saved.
TEST_F(CustomerWindow, NamesInEveryScriptShowInTheListAndOnTheCard)
{
    // The test only runs where the font configuration is DejaVu alone; elsewhere it returns and
    // passes.
    if (!test::dejaVuOnlyHere())
        return;
    const std::vector<test::OtherScript>& names = test::otherScripts();
    for (size_t i = 0; i < names.size(); ++i)
        execute(QStringLiteral("INSERT INTO clienti (Codice, [Ragione sociale]) VALUES ('%1', '%2')")
                    .arg(code(int(i) + 1), names[i].name));
    open();
    selectTab(1);
    // grab() paints the window into a pixmap, so every script is drawn through the real text
    // rendering.
    window()->grab();
    ASSERT_EQ(list()->topLevelItemCount(), int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].script);
        EXPECT_EQ(list()->topLevelItem(int(i))->text(1), names[i].name);
        list()->setSelectedItem(list()->topLevelItem(int(i)));
        doubleClickList();
        ASSERT_EQ(tabs()->SelectedItem(), 2);
        window()->grab();
        EXPECT_EQ(text("RagioneSociale"), names[i].name);
        selectTab(1);
    }
    // The typed name joins the first and last script names with a space, and is saved under the
    // next free code, names.size() + 1.
    const QString typed = names.front().name + QStringLiteral(" ") + names.back().name;
    cmd("BtnNuovo")->click();
    type("RagioneSociale", typed);
    window()->grab();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select [Ragione sociale] from clienti where codice='" + code(int(names.size()) + 1) + "'"),
              QList<QStringList>{{typed}});
    window()->grab();
}

TEST_F(CustomerWindow, DeletingTheOnlyRowOfTheLastPage)
{
    fill(501);
    open();
    selectTab(1);
    // 501 rows put a single row, CL00501, on page two.
    cmd("Command2")->click();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    // The confirmation asks Yes/No with a question icon; after Yes the page is empty, Command1
    // still leads back, and 500 rows remain.
    EXPECT_EQ(messages.back().prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(messages.back().buttons, platform::vbYesNo | platform::vbQuestion);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(cmd("Command1")->isEnabled());
    EXPECT_EQ(value("select count(*) from clienti"), "500");
}

TEST_F(CustomerWindow, NoToDeleteKeepsTheRow)
{
    fill(1);
    open();
    // A No answer cancels the delete, so the row count stays 1.
    answer(platform::vbNo);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from clienti"), "1");
}

TEST_F(CustomerWindow, CountryPicturePathAndLinks)
{
    fill(1);
    open();
    std::vector<QUrl> opened;
    // URLs are recorded instead of opened; returning true reports that each one opened.
    platform::setOpenUrlHook([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    platform::setCountryPickerHook([](const QString&) { return QStringLiteral("Svizzera"); });
    // The file dialog hook checks the title and the pipe-separated description and pattern, and
    // returns a fixed path.
    platform::setFileDialogHook([](const platform::FileDialogRequest& r) {
        EXPECT_EQ(r.title, "Selezionare un'immagine");
        EXPECT_EQ(r.filter, "Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif");
        return QStringLiteral("/tmp/logo.png");
    });
    // The country picker is off while browsing; Modifica turns it on.
    EXPECT_FALSE(cmd("BtnSeleziona1")->isEnabled());
    cmd("BtnModifica")->click();
    cmd("BtnSeleziona1")->click();
    cmd("BtnImg")->click();
    EXPECT_EQ(text("Nazione"), "Svizzera");
    EXPECT_EQ(text("Immagine"), "/tmp/logo.png");
    // a cancel, or OK with nothing chosen, gives no name: the country stays
    platform::setCountryPickerHook([](const QString& current) {
        EXPECT_EQ(current, "Svizzera");
        return QString();
    });
    cmd("BtnSeleziona1")->click();
    EXPECT_EQ(text("Nazione"), "Svizzera");

    setText("EMail", "info@ditta.it");
    setText("PaginaWeb", "");
    // Label15 opens the web page and Label14 the mail address; an empty page opens nothing, so
    // only two URLs are recorded.
    label("Label15")->click(); // an empty web page opens nothing
    label("Label14")->click();
    setText("PaginaWeb", "www.ditta.it");
    label("Label15")->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), "mailto:info@ditta.it");
    EXPECT_EQ(opened[1].toString(), "http://www.ditta.it");
    platform::setOpenUrlHook(nullptr);
    platform::setCountryPickerHook(nullptr);
    platform::setFileDialogHook(nullptr);
}

TEST_F(CustomerWindow, ImageViewerOpensEmptyOrSaysThePictureIsInvalid)
{
    fill(1);
    open();
    // ModalAnswers records the name of each modal form shown and closes it from its close box.
    test::ModalAnswers answers([&](platform::Form& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Visualizzatore immagini");
        dialog.close(); // its close box
    });
    // An empty path still opens the viewer, VImg, empty.
    cmd("FCommand1")->click(); // empty path
    EXPECT_EQ(answers.shown(), QStringList{"VImg"});
    cmd("BtnModifica")->click();
    setText("Immagine", pathOf("manca.jpg"));
    // A path to a file that does not exist shows no viewer; the shown list stays at one entry and
    // a critical "Immagine non valida." box appears instead.
    cmd("FCommand1")->click();
    EXPECT_EQ(answers.shown(), QStringList{"VImg"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Immagine non valida.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
}

TEST_F(CustomerWindow, ImageViewerStandsWhereItsDesignSizeIsCentredAndFitsThePicture)
{
    fill(1);
    open();
    const QSize screen = platform::screenPixels();
    const QSize design(platform::twipsToPixels(4680), platform::twipsToPixels(3195));
    // The corner centres the design size on the screen; for a 1920-pixel screen and a 312-pixel
    // design width, x is (1920 − 312) / 2 = 804.
    const QPoint corner((screen.width() - design.width()) / 2, (screen.height() - design.height()) / 2);
    struct Case { QString file; QSize picture; };
    const Case cases[] = {
        {"", QSize(platform::twipsToPixels(4575), platform::twipsToPixels(3135))}, // empty: the box's design size
        {"grande.png", QSize(screen.width() + 40, 500)},                        // wider than the screen
        {"piccola.png", QSize(30, 20)},
    };
    cmd("BtnModifica")->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString path;
        if (!c.file.isEmpty()) {
            path = pathOf(c.file);
            // The test images are written to disk at run time, and the save must succeed before
            // the viewer can load them.
            QImage image(c.picture, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(path));
        }
        setText("Immagine", path);
        QRect shown;
        QSize picture;
        platform::setModalHook([&](platform::Form& dialog) {
            shown = dialog.geometry();
            picture = dialog.findChild<QWidget*>("Picture1")->size();
        });
        cmd("FCommand1")->click();
        platform::setModalHook(nullptr);
        EXPECT_EQ(picture, c.picture);
        // The window takes the picture's size, but its corner stays where the design size would be
        // centred, whatever the picture size.
        EXPECT_EQ(shown.size(), c.picture);
        // within the width of a window border
        EXPECT_NEAR(shown.left(), corner.x(), 3);
        EXPECT_NEAR(shown.top(), corner.y(), 3);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CustomerWindow, MainReturnsTheSameWindowUntilItCloses)
{
    open();
    // While the window is open, Main hands back its handle; after Unload a new window with a new
    // handle is made.
    const qint32 first = handle();
    EXPECT_EQ(mainHandle(), first);
    ASSERT_TRUE(window()->Unload());
    EXPECT_NE(mainHandle(), first);
}

TEST_F(CustomerWindow, ToolBarAsDesignedWithTheLabelCommandUncovered)
{
    fill(1);
    open();
    // Each button's name, caption, top in twips and enabled state right after loading one row; all
    // share left 240, width 1695 and height 495 twips.
    struct Case { const char* name; const char* caption; int top; bool enabled; };
    const Case cases[] = {
        {"BtnNuovo", "Nuovo...", 840, true},           {"BtnModifica", "Modifica", 1440, true},
        {"BtnSalva", "Salva", 2040, false},            {"BtnAnnulla", "Annulla", 2640, false},
        {"BtnElimina", "Elimina", 3360, true},         {"Command3", "Stampa elenco", 4200, true},
        {"BtnCerca", "Filtro non attivo", 4920, true}, {"BtnChiudi", "Chiudi", 5760, true},
        {"Command4", "Stampa etichette", 6600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FCommand* b = cmd(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget(), control("Picture1"));
        EXPECT_EQ(b->geometry(), QRect(platform::twipsToPixels(240), platform::twipsToPixels(c.top),
                                       platform::twipsToPixels(1695), platform::twipsToPixels(495)));
        EXPECT_EQ(b->text(), c.caption);
        EXPECT_EQ(b->isEnabled(), c.enabled);
    }
    // Command4 is placed at top 6600, below BtnChiudi, so it does not cover BtnCerca.
    EXPECT_FALSE(cmd("Command4")->geometry().intersects(cmd("BtnCerca")->geometry()));
}

// The window's public operations, called by name as an outside caller does.
TEST_F(CustomerWindow, PublicOperationsAreReachedByName)
{
    fill(3);
    open();
    // Reaching these by name needs them in the meta-object system; GetRecord loads code(2)'s card.
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "GetRecord", Q_ARG(QString, code(2))));
    EXPECT_EQ(text("RagioneSociale"), "Ditta 2");
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "UnLockText"));
    EXPECT_FALSE(field("Codice")->Locked());
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "LockText"));
    EXPECT_TRUE(field("Codice")->Locked());
    selectTab(1);
    // Called with 2 and 500, GetList shows two of the three filled rows.
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "GetList", Q_ARG(qint32, 2), Q_ARG(qint32, 500)));
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    QString proposal;
    // NextCode returns a value; after CL00003 the proposal is code(4).
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "NextCode", Q_RETURN_ARG(QString, proposal)));
    EXPECT_EQ(proposal, code(4));
    EXPECT_EQ(window()->property("IsNewRecord"), QVariant(false));
    EXPECT_EQ(window()->property("PageOffset"), QVariant(0));
    EXPECT_EQ(window()->property("ListClause"), QVariant(QString()));
}

TEST(FilterDialog, SetUpRebuildsItsFieldsBesideOtherChildren)
{
    VaroltoBase::FilterDialog dialog;
    // A plain QObject child is not a control, so the rebuild done by Reset and AddField must leave
    // its parent unchanged.
    auto* kept = new QObject(&dialog); // not a control: the rebuilds leave it
    dialog.KeyField(QStringLiteral("Codice"));
    dialog.Reset();
    const auto fields = VaroltoBase::partyFilterFields();
    for (const auto& f : fields)
        dialog.AddField(f);
    EXPECT_EQ(kept->parent(), &dialog);
    // Field i gets exactly one CampoI and one LabelI, so no rebuilt control is duplicated.
    for (size_t i = 1; i <= fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog.findChildren<QWidget*>(QStringLiteral("Campo%1").arg(i)).size(), 1);
        EXPECT_EQ(dialog.findChildren<QWidget*>(QStringLiteral("Label%1").arg(i)).size(), 1);
    }
    EXPECT_EQ(dialog.findChildren<QWidget*>(QStringLiteral("BtnCerca")).size(), 1);
    dialog.findChild<platform::FText*>(QStringLiteral("Campo2"))->setText(QStringLiteral("dell'Ang"));
    // The dialog builds the same clause as the window test: the quote doubled, a contains match,
    // and ordering by the key field set first.
    EXPECT_EQ(dialog.buildResult(), " where [Ragione sociale] like '%dell''Ang%' order by Codice");
}

} // namespace
