/*
 * Tests the supplier registry window through the shared registry-window fixture, checking only
 * where it departs from the customer window. Each test seeds the database, opens the window and
 * drives it by object name through the fixture's helpers. It then checks field text, locking and
 * button state against the dialog prompts recorded in messages and against SQL queries on the
 * table. Tests that need a clean table call createDatabases or fill before open.
 */
#include "support/RegistryWindow.h"
#include "platform/forms/ListView.h"

#include "base/parties/Form2.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Controls.h"
#include "platform/settings/Settings.h"

using VaroltoBase::AFornitori;

namespace {

// Only where the supplier window departs from the customer window.
class SupplierWindow : public test::RegistryWindowTest<AFornitori> {
protected:
    // The fixture receives the class name, the table name that the SQL below queries, and the
    // prefix that the proposed new codes start with.
    SupplierWindow() : RegistryWindowTest(QStringLiteral("VaroltoBase.Fornitori"), QStringLiteral("fornitori"), QStringLiteral("FO")) {}
};

TEST_F(SupplierWindow, CancelOfNewOnAnEmptyListEnablesDeleteWhichDeletesNothing)
{
    open();
    cmd("BtnNuovo")->click();
    type("RagioneSociale", "Non salvata");
    // Annulla on a New card with no stored supplier leaves an empty, locked card, yet Elimina
    // stays enabled while Modifica and Salva do not.
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("Codice"), "");
    EXPECT_EQ(text("RagioneSociale"), "");
    EXPECT_TRUE(field("Codice")->Locked());
    EXPECT_TRUE(field("RagioneSociale")->Locked());
    EXPECT_TRUE(cmd("BtnElimina")->isEnabled());
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_TRUE(cmd("BtnNuovo")->isEnabled());
    EXPECT_FALSE(cmd("BtnSalva")->isEnabled());

    // A supplier with an empty code, written behind the window's back, stays:
    // an empty card deletes nothing.
    execute("INSERT INTO fornitori (Codice, [Ragione sociale]) VALUES ('', 'Senza codice')");
    // The answer is queued before the click, so the confirmation prompt that Elimina raises gets
    // "Yes".
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    // Exactly one message shows that only the confirmation appeared and no error followed it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(value("select count(*) from fornitori"), "1");
}

TEST_F(SupplierWindow, CancelOfEditShowsTheSupplierAgain)
{
    // fill(2) seeds two suppliers, and the window opens on FO00001, "Ditta 1", whose street number
    // is blank.
    fill(2);
    open();
    cmd("BtnModifica")->click();
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    setText("RagioneSociale", "cambiato");
    setText("NumeroCivico", "XX");
    // Annulla reloads the stored row, so both typed values are dropped and the card is locked
    // again with Modifica and Elimina re-enabled.
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("Codice"), "FO00001");
    EXPECT_EQ(text("RagioneSociale"), "Ditta 1");
    EXPECT_EQ(text("NumeroCivico"), "");
    EXPECT_TRUE(field("RagioneSociale")->Locked());
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    EXPECT_TRUE(cmd("BtnElimina")->isEnabled());
    // The row itself was never written by the cancelled edit.
    EXPECT_EQ(value("select [Ragione sociale] from fornitori where codice='FO00001'"), "Ditta 1");
}

// Only codes that begin with "FO" count. "F000009" has a zero where the O should be and "XFO00004"
// has a leading X, so both cases propose FO00000, while FO00041 leads to FO00042.
TEST_F(SupplierWindow, NewProposesFO00000WithoutSupplierCodes)
{
    struct Case { QStringList codes; QString proposal; };
    const Case cases[] = {
        {{}, "FO00000"},
        {{"CL00007", "F000009", "XFO00004"}, "FO00000"},
        {{"CL00007", "FO00041"}, "FO00042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.join(","));
        // The databases are recreated for each case, so one case's codes never leak into the next.
        createDatabases();
        for (const auto& code : c.codes)
            execute("INSERT INTO fornitori (Codice) VALUES ('" + code + "')");
        open();
        cmd("BtnNuovo")->click();
        EXPECT_EQ(text("Codice"), c.proposal);
        // Cancelling before close leaves no pending new card when the next case reopens the
        // window.
        cmd("BtnAnnulla")->click();
        close();
    }
}

TEST_F(SupplierWindow, FieldLimits)
{
    fill(1);
    open();
    cmd("BtnModifica")->click();
    struct Case { const char* field; int limit; };
    // Each field gets one character more than its limit and keeps exactly the limit: for CAP,
    // eleven sevens become ten.
    for (auto c : {Case{"CAP", 10}, Case{"Immagine", 240}, Case{"NumeroCivico", 5}}) {
        SCOPED_TRACE(c.field);
        // Clearing first means the existing content cannot use up the limit before typing.
        setText(c.field, "");
        type(c.field, QString(c.limit + 1, QLatin1Char('7')));
        EXPECT_EQ(text(c.field), QString(c.limit, QLatin1Char('7')));
    }
    cmd("BtnSalva")->click();
    // The saved row holds the truncated values, for example "77777" for the street number.
    EXPECT_EQ(rows("select cap, [Numero civico], immagine from fornitori"),
              (QList<QStringList>{{"7777777777", "77777", QString(240, QLatin1Char('7'))}}));
}

TEST_F(SupplierWindow, UpdateSavesGroupAndNotes)
{
    fill(1);
    open();
    cmd("BtnModifica")->click();
    // The group is a combo found directly by findChild, and its text is set on the combo itself.
    window()->findChild<platform::FCombo*>("TxtGruppo")->setText("Servizi");
    // Notes that look like the group's piece of the statement stay notes.
    setText("Note", "prima riga\r\n', gruppo='falso");
    setText("Cellulare", "333 1234567");
    cmd("BtnSalva")->click();
    // An empty message list means the save raised no dialog.
    EXPECT_TRUE(messages.empty());
    // The CR/LF and the single quote in the notes come back unchanged, and the untouched company
    // name keeps its stored value.
    EXPECT_EQ(rows("select gruppo, note, cellulare, [Ragione sociale] from fornitori where codice='FO00001'"),
              (QList<QStringList>{{"Servizi", "prima riga\r\n', gruppo='falso", "333 1234567", "Ditta 1"}}));
}

TEST_F(SupplierWindow, GroupsHelpPageAndToolBar)
{
    open();
    auto* group = window()->findChild<platform::FCombo*>("TxtGruppo");
    ASSERT_NE(group, nullptr);
    // The group combo offers exactly two groups, in this order.
    ASSERT_EQ(group->ListCount(), 2);
    EXPECT_EQ(group->List(0), "Materie prime");
    EXPECT_EQ(group->List(1), "Servizi");
    // Opening the window points the help setting at the supplier page inside the data folder's CHM
    // file.
    EXPECT_EQ(platform::GetSetting("Telvano", "Generale", "HelpFile"),
              "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/AFornitori.htm");
    EXPECT_EQ(label("Label1")->text(), "Anagrafica fornitori");

    // Every tool-bar button where the customer window has it, but "Elimina";
    // "Stampa etichette" below "Chiudi".
    auto* toolBar = control("Picture1");
    auto buttons = VaroltoBase::standardToolButtons();
    buttons.push_back({"Command4", "Stampa etichette", 6600});
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const QLatin1String name(b.name);
        // BtnElimina is expected at 3480 twips instead of its standard top, and every other button
        // sits at the top given by standardToolButtons.
        const int top = name == QLatin1String("BtnElimina") ? 3480 : b.top;
        EXPECT_EQ(cmd(b.name)->parentWidget(), toolBar);
        // Twips are converted with the same function the window uses, so the pixel positions
        // compare exactly.
        EXPECT_EQ(cmd(b.name)->y(), platform::twipsToPixels(top));
        EXPECT_EQ(cmd(b.name)->text(), QString::fromUtf8(b.caption));
    }
}

TEST_F(SupplierWindow, CardLayoutInTwips)
{
    open();
    // Each card control where the card's design puts it (twips; inside a frame
    // relative to the frame), its caption and the label that stands level
    // with its top: 240 twips from the card's edge, 120 from a frame's.
    struct Case {
        const char* control;
        const char* parent;
        // A width of -1 marks a control whose width is checked by content instead of by a fixed
        // size.
        int left, top, width, height;
        int maxLength; // -1: not a text field
        const char* label;
        const char* caption;
    };
    const Case cases[] = {
        {"Codice", "Cont1", 1560, 120, -1, 285, 15, "Label2", "Codice:"}, // as wide as the widest code
        {"RagioneSociale", "Cont1", 1560, 480, 3255, 285, 45, "Label3", "Ragione sociale:"},
        {"Cognome", "Cont1", 1560, 840, 3255, 285, 45, "Label4", "Cognome:"},
        {"Nome", "Cont1", 1560, 1200, 3255, 285, 45, "Label5", "Nome:"},
        {"TxtGruppo", "Cont1", 1560, 1560, 3255, 375, -1, "Label18", "Gruppo:"},
        {"Frame1", "Cont1", 120, 1920, 4815, 2535, -1, nullptr, "Indirizzo"},
        {"Indirizzo", "Frame1", 1440, 240, 3255, 285, 45, "Label6", "Indirizzo:"},
        {"CAP", "Frame1", 1440, 720, 1455, 285, 10, "Label8", "C.A.P."},
        {"Localita", "Frame1", 1440, 1200, 3255, 285, 45, "Label9", "Località:"},
        {"NumeroCivico", "Frame1", 1440, 1680, 735, 285, 5, "Label7", "Provincia:"},
        {"Nazione", "Frame1", 1440, 2160, 2895, 285, 45, "Label10", "Nazione:"},
        {"BtnSeleziona1", "Frame1", 4440, 2160, 255, 255, -1, nullptr, "..."},
        {"Frame2", "Cont1", 5040, 120, 4335, 2535, -1, nullptr, "Altri dati"},
        {"Telefono", "Frame2", 1440, 240, 2775, 285, 45, "Label11", "Telefono:"},
        {"Fax", "Frame2", 1440, 720, 2775, 285, 45, "Label12", "Fax:"},
        {"Cellulare", "Frame2", 1440, 1200, 2775, 285, 45, "Label13", "Cellulare:"},
        {"EMail", "Frame2", 1440, 1680, 2775, 285, 45, "Label14", "E-mail:"},
        {"PaginaWeb", "Frame2", 1440, 2160, 2775, 285, 45, "Label15", "Pagina Web:"},
        {"Frame3", "Cont1", 5040, 2760, 4335, 1095, -1, nullptr, "Dati fiscali"},
        {"CodiceFiscale", "Frame3", 1440, 240, 2775, 285, 18, "Label16", "Codice fiscale:"},
        {"PartitaIva", "Frame3", 1440, 720, 2775, 285, 13, "Label17", "Partita Iva:"},
        {"FCommand1", "Cont1", 5160, 4200, 1215, 255, -1, nullptr, "Immagine:"},
        {"Immagine", "Cont1", 6480, 4200, 2610, 285, 240, nullptr, ""},
        {"BtnImg", "Cont1", 9120, 4200, 255, 285, -1, nullptr, "..."},
    };
    const auto px = [](int twips) { return platform::twipsToPixels(twips); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* w = control(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), c.parent);
        // A control with no fixed width must be wider than 1695 twips and fit the widest
        // 15-character code with 4 pixels to spare.
        if (c.width < 0) {
            EXPECT_EQ(w->pos(), QPoint(px(c.left), px(c.top)));
            EXPECT_EQ(w->height(), px(c.height));
            EXPECT_GT(w->width(), px(1695));
            EXPECT_LE(w->fontMetrics().horizontalAdvance(platform::widestCode(15)), w->contentsRect().width() - 4);
        } else {
            EXPECT_EQ(w->geometry(), QRect(px(c.left), px(c.top), px(c.width), px(c.height)));
        }
        if (c.maxLength >= 0) {
            EXPECT_EQ(field(c.control)->MaxLength(), c.maxLength);
        }
        if (c.label) {
            platform::Label* l = label(c.label);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->text(), QString::fromUtf8(c.caption));
            EXPECT_EQ(l->parentWidget(), w->parentWidget());
            // Labels stand 240 twips from Cont1's edge or 120 from a frame's edge, at the same y
            // as their control.
            EXPECT_EQ(l->pos(), QPoint(px(QLatin1String(c.parent) == QLatin1String("Cont1") ? 240 : 120), w->y()));
        } else if (*c.caption) {
            EXPECT_EQ(w->property(QLatin1String(c.control).startsWith(QLatin1String("Frame")) ? "text" : "Caption")
                          .toString(),
                      QString::fromUtf8(c.caption));
        }
    }
    // The notes, captioned from above, keep their place; their size follows the card.
    EXPECT_EQ(label("Label19")->pos(), QPoint(px(120), px(4560)));
    // Only Note's position is checked, because its size depends on the card.
    EXPECT_EQ(control("Note")->pos(), QPoint(px(120), px(4800)));
}

} // namespace
