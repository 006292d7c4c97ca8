#include "support/RegistryWindow.h"

#include "base/parties/Form2.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Controls.h"
#include "platform/settings/Settings.h"

using VaroltoBase::AFornitori;

namespace {

// Only where the supplier window departs from the customer window.
class SupplierWindow : public test::RegistryWindowTest<AFornitori> {
protected:
    SupplierWindow() : RegistryWindowTest(QStringLiteral("VaroltoBase.Fornitori"), QStringLiteral("fornitori"), QStringLiteral("FO")) {}
};

TEST_F(SupplierWindow, CancelOfNewOnAnEmptyListEnablesDeleteWhichDeletesNothing)
{
    open();
    cmd("BtnNuovo")->click();
    type("RagioneSociale", "Non salvata");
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
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(value("select count(*) from fornitori"), "1");
}

TEST_F(SupplierWindow, CancelOfEditShowsTheSupplierAgain)
{
    fill(2);
    open();
    cmd("BtnModifica")->click();
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    setText("RagioneSociale", "cambiato");
    setText("NumeroCivico", "XX");
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("Codice"), "FO00001");
    EXPECT_EQ(text("RagioneSociale"), "Ditta 1");
    EXPECT_EQ(text("NumeroCivico"), "");
    EXPECT_TRUE(field("RagioneSociale")->Locked());
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    EXPECT_TRUE(cmd("BtnElimina")->isEnabled());
    EXPECT_EQ(value("select [Ragione sociale] from fornitori where codice='FO00001'"), "Ditta 1");
}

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
        createDatabases();
        for (const auto& code : c.codes)
            execute("INSERT INTO fornitori (Codice) VALUES ('" + code + "')");
        open();
        cmd("BtnNuovo")->click();
        EXPECT_EQ(text("Codice"), c.proposal);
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
    for (auto c : {Case{"CAP", 10}, Case{"Immagine", 240}, Case{"NumeroCivico", 5}}) {
        SCOPED_TRACE(c.field);
        setText(c.field, "");
        type(c.field, QString(c.limit + 1, QLatin1Char('7')));
        EXPECT_EQ(text(c.field), QString(c.limit, QLatin1Char('7')));
    }
    cmd("BtnSalva")->click();
    EXPECT_EQ(rows("select cap, [Numero civico], immagine from fornitori"),
              (QList<QStringList>{{"7777777777", "77777", QString(240, QLatin1Char('7'))}}));
}

TEST_F(SupplierWindow, UpdateSavesGroupAndNotes)
{
    fill(1);
    open();
    cmd("BtnModifica")->click();
    window()->findChild<platform::FCombo*>("TxtGruppo")->setText("Servizi");
    // Notes that look like the group's piece of the statement stay notes.
    setText("Note", "prima riga\r\n', gruppo='falso");
    setText("Cellulare", "333 1234567");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select gruppo, note, cellulare, [Ragione sociale] from fornitori where codice='FO00001'"),
              (QList<QStringList>{{"Servizi", "prima riga\r\n', gruppo='falso", "333 1234567", "Ditta 1"}}));
}

TEST_F(SupplierWindow, GroupsHelpPageAndToolBar)
{
    open();
    auto* group = window()->findChild<platform::FCombo*>("TxtGruppo");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->ListCount(), 2);
    EXPECT_EQ(group->List(0), "Materie prime");
    EXPECT_EQ(group->List(1), "Servizi");
    EXPECT_EQ(platform::GetSetting("Telvano", "Generale", "HelpFile"),
              "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/AFornitori.htm");
    EXPECT_EQ(label("Label1")->text(), "Anagrafica fornitori");

    // Every tool-bar button where the customer window has it, but "Elimina".
    auto* toolBar = control("Picture1");
    for (const auto& b : VaroltoBase::standardToolButtons()) {
        SCOPED_TRACE(b.name);
        const int top = QLatin1String(b.name) == QLatin1String("BtnElimina") ? 3480 : b.top;
        EXPECT_EQ(cmd(b.name)->parentWidget(), toolBar);
        EXPECT_EQ(cmd(b.name)->y(), platform::twipsToPixels(top));
    }
}

} // namespace
