/*
 * Tests the collaborators' registry window through the generic registry-window fixture, driving it
 * by the names of its command buttons, fields and tabs. Modal dialogs are answered by ModalAnswers
 * callbacks set up before the click that opens them. Message boxes collect in `messages`, and each
 * case checks what was saved by querying the Collaboratori table directly. A case that hooks
 * report previews must leave the hook for TearDown to clear.
 */
#include "support/NoLauncher.h"
#include "support/RegistryWindow.h"

#include "base/staff-services/ACollaboratori.h"
#include "platform/components/Component.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/reports/Report.h"
#include "platform/settings/Settings.h"

using VaroltoBase::ACollaboratori;

namespace {

// The card's fields in the order of the table's columns.
const QStringList kFields = {"Codice",   "RagioneSociale", "Cognome",   "Nome",     "Indirizzo",     "NumeroCivico",
                             "CAP",      "Localita",       "Nazione",   "Telefono", "Fax",           "Cellulare",
                             "EMail",    "PaginaWeb",      "CodiceFiscale", "PartitaIva", "Immagine", "Note"};
// Same order as kFields, so a row read with these columns compares directly with the list of typed
// values.
const char* const kColumns = "Codice, [Ragione sociale], Cognome, Nome, Indirizzo, [Numero civico], cap, località, "
                             "Nazione, telefono, fax, cellulare, [e-mail], [Pagina web], [Codice fiscale], "
                             "[Partita Iva], immagine, note";

class StaffWindow : public test::RegistryWindowTest<ACollaboratori> {
protected:
    // The last argument is the prefix of the proposed codes, as CO00000 and CO00003 below show.
    StaffWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.Collaboratori"), QStringLiteral("Collaboratori"),
                             QStringLiteral("CO"))
    {
    }
    void TearDown() override
    {
        // The printout case's hook captures a local vector by reference, so it is cleared before
        // that vector is gone and before the base tears the window down.
        platform::setReportPreviewHook(nullptr);
        RegistryWindowTest::TearDown();
    }
    // Switches the filter on with `value` typed into its field number `field`.
    void filterOn(int field, const QString& value)
    {
        // Set up before the click, because the filter dialog is modal and only this callback can
        // fill it and press its search button while it is shown.
        test::ModalAnswers answers([&](platform::Form& dialog) {
            QStringList captions;
            for (int i = 1; i <= 6; ++i)
                captions << dialog.findChild<platform::Label*>(QStringLiteral("Label%1").arg(i))->text();
            // Field numbers follow these labels: Campo1 is the code and Campo3 the surname, as the
            // filter cases below use them.
            EXPECT_EQ(captions, (QStringList{"Codice", "Nome:", "Cognome:", "Codice fiscale:", "Partita iva:", "Note:"}));
            EXPECT_EQ(dialog.findChild<QWidget*>("Campo7"), nullptr);
            dialog.findChild<platform::FText*>(QStringLiteral("Campo%1").arg(field))->setText(value);
            test::press(dialog, "BtnCerca");
        });
        cmd("BtnCerca")->click();
        // Only the filter dialog may appear, so no message box interrupts the search.
        EXPECT_EQ(answers.shown(), QStringList{"FilterDialog"});
    }
    bool editable() const { return cmd("BtnModifica")->isEnabled(); }
    bool deletable() const { return cmd("BtnElimina")->isEnabled(); }
};

TEST_F(StaffWindow, EmptyTableThenANewCollaboratorWithEveryField)
{
    open();
    EXPECT_EQ(label("Label1")->text(), "Anagrafica collaboratori");
    EXPECT_EQ(cmd("Command3")->text(), "Stampa elenco");
    EXPECT_EQ(window()->findChild<QWidget*>("TxtGruppo"), nullptr);
    EXPECT_EQ(platform::GetSetting("Telvano", "Generale", "HelpFile"),
              "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/ACollaboratori.htm");
    EXPECT_FALSE(editable());
    EXPECT_FALSE(deletable());
    // Item 2 is the card and item 1 the list.
    EXPECT_EQ(tabs()->SelectedItem(), 2);

    cmd("BtnNuovo")->click();
    // On an empty table the proposal is the prefix followed by five zeros.
    EXPECT_EQ(text("Codice"), "CO00000");
    EXPECT_TRUE(cmd("BtnSeleziona1")->isEnabled());
    EXPECT_TRUE(cmd("BtnImg")->isEnabled());
    EXPECT_FALSE(tabs()->isEnabled());
    QStringList typed;
    for (const QString& f : kFields) {
        // Every value carries an apostrophe, so a save that did not double quotes in its SQL would
        // fail or store something else.
        typed << (f == "Codice" ? "CO'01" : f + " d'esempio");
        setText(f, typed.back());
    }
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows(QStringLiteral("select %1 from Collaboratori").arg(kColumns)), QList<QStringList>{typed});
    // A successful save moves to the list tab, where the new row is selected for edit and delete.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "CO'01");
    EXPECT_TRUE(editable());
    EXPECT_TRUE(deletable());

    selectTab(2);
    for (int i = 0; i < kFields.size(); ++i)
        EXPECT_EQ(text(kFields[i]), typed[i]) << kFields[i];
    EXPECT_TRUE(field("Nome")->Locked());

    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("Codice"), "CO00000"); // the saved code is no proposal of the prefix's form
    cmd("BtnAnnulla")->click();
}

TEST_F(StaffWindow, DuplicateEmptyAndRefusedSavesStayWithTheCardAsTyped)
{
    fill(2);
    open();
    cmd("BtnNuovo")->click();
    // With CO00001 and CO00002 saved, the proposal is the next number.
    EXPECT_EQ(text("Codice"), "CO00003");
    // The lower-case form of an existing code is still refused, so the duplicate check ignores
    // letter case.
    setText("Codice", "co00002");
    setText("Cognome", "Bianchi");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    setText("Codice", "");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].prompt, "Inserire un codice.");

    // Dropping a column the save writes makes the insert fail at the database, whose error is
    // titled VaroltoData; the card keeps its typed values and Save stays enabled.
    execute("ALTER TABLE Collaboratori DROP COLUMN immagine");
    setText("Codice", "CO00003");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].title, "VaroltoData");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_EQ(text("Cognome"), "Bianchi");
    EXPECT_EQ(value("select count(*) from Collaboratori"), "2");

    // Changing only the letter case of an edited code finds the record itself.
    cmd("BtnAnnulla")->click();
    cmd("BtnModifica")->click();
    // The record's own code in lower case, which the duplicate check still reports as present.
    setText("Codice", "co00001");
    cmd("BtnSalva")->click();
    EXPECT_EQ(messages.back().prompt, "Il codice inserito è già presente.");
}

TEST_F(StaffWindow, CancelEnablesEditUnlessTheKeptCodeReadsAsFalse)
{
    // "0" sorts before CO00001, so the window opens on the record with code "0".
    executeAll({"INSERT INTO Collaboratori (Codice, Cognome) VALUES ('0', 'Zero')",
                "INSERT INTO Collaboratori (Codice, Cognome) VALUES ('CO00001', 'Uno')"});
    open();
    cmd("BtnModifica")->click();
    setText("Cognome", "cambiato");
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("Cognome"), "Zero");
    EXPECT_FALSE(editable()); // "0" reads as false
    EXPECT_TRUE(deletable());

    selectTab(1);
    // Row 1 is CO00001, after the row with code "0".
    list()->setSelectedItem(list()->topLevelItem(1));
    selectTab(2);
    cmd("BtnNuovo")->click();
    cmd("BtnAnnulla")->click();
    EXPECT_FALSE(editable()); // the kept code is still "0"
    EXPECT_EQ(text("Cognome"), "Uno");

    // A save keeps the highest record number instead.
    cmd("BtnNuovo")->click();
    // Saving the proposed code makes it the kept code, which does not read as false.
    cmd("BtnSalva")->click();
    cmd("BtnNuovo")->click();
    cmd("BtnAnnulla")->click();
    EXPECT_TRUE(editable());
}

TEST_F(StaffWindow, FilterThatFindsNothingDisablesTheRecordCommandsUntilCancelOrSave)
{
    fill(3);
    // The surname holds an apostrophe, to check that the filter doubles it inside the like
    // pattern.
    execute("UPDATE Collaboratori SET Cognome='D''Amico' WHERE codice='CO00002'");
    open();
    filterOn(3, "D'Am");
    EXPECT_EQ(window()->listClause(), " where Cognome like '%D''Am%' order by Codice");
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro attivo");
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "CO00002");
    // A click while the filter is active switches it off, which restores the plain order clause.
    cmd("BtnCerca")->click();

    filterOn(1, "nessuno");
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(editable());
    EXPECT_FALSE(deletable());
    cmd("BtnCerca")->click();
    EXPECT_EQ(window()->listClause(), " order by codice");
    EXPECT_EQ(list()->topLevelItemCount(), 3);
    // After the empty filter is switched off, the card shows the first row, but the commands stay
    // disabled until a New is cancelled.
    selectTab(2); // the card shows the row but enables nothing
    EXPECT_EQ(text("Codice"), "CO00001");
    EXPECT_FALSE(editable());
    EXPECT_FALSE(deletable());
    cmd("BtnNuovo")->click();
    cmd("BtnAnnulla")->click();
    EXPECT_TRUE(editable());
    EXPECT_TRUE(deletable());
}

TEST_F(StaffWindow, ListPrintoutOfTheFirst500RowsTitledElencoCollaboratori)
{
    fill(502);
    open();
    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    // The printout still holds 500 rows from CO00001 on, although the filter keeps only one row in
    // the list.
    filterOn(1, "CO00502"); // the printout ignores the filter
    cmd("Command3")->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].texts("Label39"), QStringList{"Elenco Collaboratori"});
    const QStringList codes = shown[0].texts("txtCodice");
    ASSERT_EQ(codes.size(), 500);
    EXPECT_EQ(codes.first(), "CO00001");
    EXPECT_EQ(codes.last(), "CO00500");
    EXPECT_TRUE(messages.empty());
}

TEST_F(StaffWindow, DeleteFromTheListOrTheCard)
{
    fill(3);
    open();
    // The confirmation is answered Yes before the click, because the question box appears inside
    // it.
    answer(platform::vbYes);
    cmd("BtnElimina")->click(); // the card of CO00001
    EXPECT_EQ(value("select count(*) from Collaboratori where codice='CO00001'"), "0");
    EXPECT_EQ(text("Codice"), "CO00002");
    selectTab(1);
    // After CO00001 is gone, row 1 is CO00003, leaving only CO00002.
    list()->setSelectedItem(list()->topLevelItem(1));
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(rows("select codice from Collaboratori"), (QList<QStringList>{{"CO00002"}}));
    EXPECT_EQ(tabs()->SelectedItem(), 1);
}

// The card's links on a desktop with nothing to open them with say so, and
// the picture chooser starts in the data folder, not in the folder the
// program was started from.
TEST_F(StaffWindow, LinksSayWhyTheyOpenNothingAndThePictureChooserStartsInTheDataFolder)
{
    fill(1);
    open();
    setText("EMail", "info@ditta.it");
    setText("PaginaWeb", "www.ditta.it");
    {
        // Within this scope the desktop has no launcher, so both clicks must fail with a message
        // that explains why.
        test::NoLauncher desktop;
        // Cleared so the count below covers only the two link clicks.
        clearMessages();
        label("Label14")->click();
        label("Label15")->click();
    }
    ASSERT_EQ(messages.size(), 2u);
    const QString why = "sul computer manca il programma che apre file e collegamenti con l'applicazione scelta "
                        "(xdg-open, del pacchetto xdg-utils).";
    EXPECT_EQ(messages[0].prompt, "Impossibile aprire il collegamento \"mailto:info@ditta.it\": " + why);
    EXPECT_EQ(messages[1].prompt, "Impossibile aprire la pagina web \"http://www.ditta.it\": " + why);

    QDir(folder()).mkpath("Immagini");
    QStringList startedIn;
    platform::setFileDialogHook([&](const platform::FileDialogRequest& r) {
        startedIn << r.folder;
        // The first call chooses a picture; the second returns an empty string, as a cancelled
        // chooser would.
        return startedIn.size() == 1 ? pathOf("Immagini/logo.bmp") : QString();
    });
    const QDir before = QDir::current();
    // A current directory different from the data folder shows that the chooser does not start
    // from where the program was started.
    QDir::setCurrent(QDir::tempPath());
    cmd("BtnModifica")->click();
    cmd("BtnImg")->click();
    cmd("BtnImg")->click();
    QDir::setCurrent(before.path());
    platform::setFileDialogHook(nullptr);
    // The first call starts in the library folder and the second in the folder of the picture
    // chosen before.
    EXPECT_EQ(startedIn, (QStringList{platform::libraryFolder(), pathOf("Immagini")}));
    // The cancelled second call leaves the first choice in the field.
    EXPECT_EQ(text("Immagine"), pathOf("Immagini/logo.bmp"));
}

} // namespace
