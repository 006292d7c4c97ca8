/*
 * Tests the service registry window built on APrestazioni through a fixture derived from
 * test::RegistryWindowTest. Each test seeds the Prestazioni, tariffe and tariffeprestazioni tables
 * with SQL, then loads the window with open() or mainHandle(). It then drives buttons, fields and
 * the VAT combo, and compares the shown text and the stored rows. Helpers add services and rates,
 * read the table's column names and rebuild the table in an older shape so the description upgrade
 * can be checked. Message boxes are collected in messages, and answer() sets the reply to the next
 * one.
 */
#include "support/RegistryWindow.h"

#include "base/staff-services/APrestazioni.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/settings/Settings.h"

#include <QRegularExpression>

using VaroltoBase::APrestazioni;

namespace {

class ServiceWindow : public test::RegistryWindowTest<APrestazioni> {
protected:
    ServiceWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.Prestazioni"), QStringLiteral("Prestazioni"),
                             QStringLiteral("PR"), QStringLiteral("Descrizione"))
    {
    }

    // Each price row holds the rate name, the price without VAT and the price with VAT, for
    // example "Ordinaria", "€ 15,00", "€ 18,30" for a cost of 10, a markup of 50 and VAT of 22.
    platform::ListView* prices() const { return list(QStringLiteral("ListView2")); }
    platform::FCombo* vat() const { return control<platform::FCombo>(QStringLiteral("CmbIva")); }
    // Rows are sorted so that comparisons do not depend on the order the window lists the rates
    // in.
    QList<QStringList> priceRows() const
    {
        QList<QStringList> out;
        for (int i = 0; i < prices()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = prices()->topLevelItem(i);
            out << QStringList{item->text(0), item->text(1), item->text(2)};
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Quotes in the code are doubled so codes such as PR'01 can be stored, and the description
    // becomes "Servizio " followed by the code; cost and VAT are stored as the given text, so
    // "abc" is kept as it is.
    void addService(const QString& code, const QString& cost, const QString& rate)
    {
        execute(QStringLiteral("INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('%1', 'Servizio %1', "
                               "'%2', '%3')")
                    .arg(QString(code).replace("'", "''"), cost, rate));
    }
    // A rate that holds a service with a markup and a discount.
    void addRate(const QString& rate, const QString& name, const QString& service, const QString& markup,
                 const QString& discount)
    {
        // Adds both the rate and its link row in one call; only the service code has its quotes
        // doubled.
        executeAll({QStringLiteral("INSERT INTO tariffe (Codice, Descrizione) VALUES ('%1', '%2')").arg(rate, name),
                    QStringLiteral("INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES "
                                   "('%1', '%2', '%3', '%4')")
                        .arg(rate, QString(service).replace("'", "''"), markup, discount)});
    }
    // Opens a separate connection to the main database. The shared_ptr has an empty deleter, so
    // the recordset uses the local connection but never deletes it; rs is declared after c, so it
    // is destroyed first.
    QStringList columns()
    {
        QStringList names;
        platform::jet::Connection c(platform::jet::connectionStringFor(mainDatabase(), mainPassword()));
        c.open();
        platform::jet::Recordset rs;
        rs.open("select * from Prestazioni", std::shared_ptr<platform::jet::Connection>(&c, [](auto*) {}));
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.field(i).name;
        return names;
    }
    // Rebuilds the table with a 50-character description and no Upg column, then adds PR00001 at
    // 30 with VAT 22; a non-empty extraColumn must start with a comma because it follows the note
    // column.
    void makeOldTable(const QString& extraColumn = QString())
    {
        execute("DROP TABLE Prestazioni");
        execute("CREATE TABLE Prestazioni (ID Counter PRIMARY KEY, Codice Text (15), Descrizione Text (50), "
                "Prezzo Text (50), Iva Text (50), note Memo" + extraColumn + ")");
        addService("PR00001", "30", "22");
    }
};

TEST_F(ServiceWindow, EmptyTableThenANewServiceSavedAndListed)
{
    // The window opens on tab 2 with no record: the price shows "0,00" and the VAT combo lists 5
    // entries but stays disabled.
    open();
    EXPECT_EQ(label("Label1")->text(), "Anagrafica prestazioni");
    EXPECT_EQ(window()->findChild<QWidget*>("Command3"), nullptr);
    EXPECT_EQ(platform::GetSetting("Telvano", "Generale", "HelpFile"),
              "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/AFornitori.htm");
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_EQ(text("Prezzo"), "0,00");
    EXPECT_EQ(vat()->ListCount(), 5);
    EXPECT_FALSE(vat()->isEnabled());
    EXPECT_EQ(text("Label30"), "Prezzo medio: ...");
    EXPECT_EQ(text("Label10"), "Prezzo medio: ...");
    // The load names no averages and lists no rate: no service is shown yet.
    EXPECT_EQ(prices()->topLevelItemCount(), 0);

    cmd("BtnNuovo")->click();
    // New proposes the next code after the largest existing one, which is PR00000 on an empty
    // table, and selects the first VAT entry.
    EXPECT_EQ(text("Codice"), "PR00000");
    EXPECT_EQ(vat()->ListIndex(), 0);
    EXPECT_TRUE(vat()->isEnabled());
    EXPECT_FALSE(field("Prezzo")->Locked());
    // A card with no rate shows one placeholder row and no prices.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Prestazione non ancora associata...", "", ""}}));
    setText("Codice", "PR'01");
    setText("Descrizione", QString(200, 'x'));
    setText("Prezzo", "1.500,50");
    vat()->setListIndex(1); // 10
    setText("Note", "riga uno\r\nriga due");
    // The save stores everything as typed: the quote, the full 200 characters, the thousands
    // separator and the CRLF note. It then moves to the list tab and locks the card again.
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select Codice, Descrizione, Prezzo, Iva, note from Prestazioni"),
              (QList<QStringList>{{"PR'01", QString(200, 'x'), "1.500,50", "10", "riga uno\r\nriga due"}}));
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "PR'01");
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
    EXPECT_TRUE(cmd("BtnElimina")->isEnabled());
    EXPECT_TRUE(field("Prezzo")->Locked());
    EXPECT_FALSE(vat()->isEnabled());

    selectTab(2);
    EXPECT_EQ(text("Prezzo"), "1.500,50");
    EXPECT_EQ(vat()->text(), "Iva 10%");
}

TEST_F(ServiceWindow, UpgradeWidensTheDescriptionOfAnOldTableOnce)
{
    makeOldTable();
    // mainHandle() runs the load that performs the upgrade; its messages are checked before
    // open(), which clears them.
    mainHandle();
    EXPECT_TRUE(messages.empty());
    open();
    EXPECT_TRUE(columns().contains("Upg"));
    EXPECT_FALSE(columns().contains("DescrizioneTmp"));
    EXPECT_EQ(text("Descrizione"), "Servizio PR00001");
    // A 255-character text would not fit the old Text (50) column, so a successful update shows
    // the column was widened.
    execute("UPDATE Prestazioni SET Descrizione='" + QString(255, 'y') + "'");
    EXPECT_EQ(value("select Descrizione from Prestazioni"), QString(255, 'y'));
    close();

    // A second open must find the Upg marker and leave every column as it was.
    const QStringList before = columns();
    open();
    EXPECT_EQ(columns(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ServiceWindow, NoUpgradeWhenTheMarkerExists)
{
    // With the table as the fixture creates it, opening changes no column and shows no message.
    const QStringList before = columns();
    open();
    EXPECT_EQ(columns(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ServiceWindow, AnUpgradeLeftHalfDoneIsFinishedSilentlyKeepingEveryDescription)
{
    // What an interrupted upgrade can leave: the copy column added, filled,
    // the description dropped, added again empty, filled again.
    struct State {
        const char* after;
        const char* columns;
        // Values follow the column order given in columns, one per description column.
        const char* values; // Codice, then the description columns in that order
    };
    const State states[] = {
        {"the copy column added", "Descrizione Text (50), DescrizioneTmp Text (10)", "'Servizio PR00001', NULL"},
        {"the copy filled", "Descrizione Text (50), DescrizioneTmp Text (255)", "'Servizio PR00001', 'Servizio PR00001'"},
        {"the description dropped", "DescrizioneTmp Text (255)", "'Servizio PR00001'"},
        {"the description added again", "DescrizioneTmp Text (255), Descrizione Text (255)", "'Servizio PR00001', NULL"},
        {"the description filled again", "DescrizioneTmp Text (255), Descrizione Text (255)",
         "'Servizio PR00001', 'Servizio PR00001'"},
    };
    for (const State& st : states) {
        SCOPED_TRACE(st.after);
        execute("DROP TABLE Prestazioni");
        execute(QStringLiteral("CREATE TABLE Prestazioni (ID Counter PRIMARY KEY, Codice Text (15), Prezzo Text (50), "
                               "Iva Text (50), note Memo, %1)")
                    .arg(QString::fromLatin1(st.columns)));
        // Removing the type turns, for example, "Descrizione Text (50), DescrizioneTmp Text (10)"
        // into "Descrizione, DescrizioneTmp" for the INSERT column list.
        QString names = QString::fromLatin1(st.columns);
        names.replace(QRegularExpression(QStringLiteral(" Text \\(\\d+\\)")), QString());
        execute(QStringLiteral("INSERT INTO Prestazioni (Codice, Prezzo, Iva, %1) VALUES ('PR00001', '30', '22', %2)")
                    .arg(names, QString::fromLatin1(st.values)));
        clearMessages();
        mainHandle(); // the load, whose messages open() would clear
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].prompt.toStdString());
        open();
        EXPECT_TRUE(columns().contains("Upg"));
        EXPECT_FALSE(columns().contains("DescrizioneTmp"));
        // The description must survive whichever column held it when the upgrade stopped.
        EXPECT_EQ(value("select Descrizione from Prestazioni"), "Servizio PR00001");
        EXPECT_EQ(text("Descrizione"), "Servizio PR00001");
        // the card's 255 characters are kept whole
        execute("UPDATE Prestazioni SET Descrizione='" + QString(255, 'y') + "'");
        EXPECT_EQ(value("select Descrizione from Prestazioni"), QString(255, 'y'));
        close();
        // and the next load finds nothing more to do
        const QStringList upgraded = columns();
        // A second load on the finished table must change no column and show no message.
        mainHandle();
        EXPECT_EQ(columns(), upgraded);
        EXPECT_TRUE(messages.empty());
        close();
    }
}

TEST_F(ServiceWindow, HourlyCostTurnsWhatIsNoNumberIntoZeroAndIsFormattedOnLeaving)
{
    // The cost "abc" is stored as no number and is therefore shown as zero.
    addService("PR00001", "abc", "22");
    open();
    EXPECT_EQ(text("Prezzo"), "0,00"); // stored as no number
    drive::activate(window());
    cmd("BtnModifica")->click();
    // typed is entered with the field focused, shown is the text while it keeps focus, and left is
    // the text after focus moves away.
    struct Case { const char* typed; const char* shown; const char* left; };
    const Case cases[] = {
        {"12", "12", "12,00"},
        {"12a", "0,00", "0,00"},  // a letter turns the whole text into zero at once
        {"-", "0,00", "0,00"},
        {"1234,5", "1234,5", "1.234,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing the field shows "0,00", so all of it is selected before typing so the typed
        // text replaces it.
        setText("Prezzo", "");
        EXPECT_EQ(text("Prezzo"), "0,00");
        field("Prezzo")->SetFocus();
        field("Prezzo")->setSelStart(0);
        field("Prezzo")->setSelLength(int(text("Prezzo").size()));
        drive::type(field("Prezzo"), c.typed);
        EXPECT_EQ(text("Prezzo"), c.shown);
        field("Descrizione")->SetFocus();
        EXPECT_EQ(text("Prezzo"), c.left);
    }
}

TEST_F(ServiceWindow, PricesInTwoRatesThenNone)
{
    addService("PR'01", "0", "22");     // held by no rate, listed first
    addService("PR'02", "1.000,00", "0"); // held by two
    addService("PR00003", "30", "22");  // the one-rate example
    addRate("LI00001", "Ordinaria", "PR'02", "50", "0");
    addRate("LI00002", "Urgente", "PR'02", "100", "10");
    addRate("LI00003", "Festiva", "PR00003", "50", "10");
    open();
    // The first service has no rate, so the list shows only the placeholder row, which spans all
    // columns, and both averages are zero.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Prestazione non ancora associata...", "", ""}}));
    // across the columns, whole
    EXPECT_TRUE(prices()->topLevelItem(0)->isFirstColumnSpanned());
    EXPECT_FALSE(prices()->isEnabled());
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 0,00");
    EXPECT_EQ(text("Label10"), "Prezzo media (iva inclusa): € 0,00");
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());

    window()->GetRecord("PR'02");
    // Each price is cost × (1 + markup/100 − discount/100). Ordinaria gives 1000 × 1.5 = 1500, and
    // Urgente gives 1000 × (1 + 1 − 0.1) = 1900. With VAT 0 both columns match, and the average is
    // (1500 + 1900) / 2 = 1700.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Ordinaria", "€ 1.500,00", "€ 1.500,00"},
                                               {"Urgente", "€ 1.900,00", "€ 1.900,00"}}));
    // The averages carry no thousands separator.
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 1700,00");
    EXPECT_EQ(text("Label10"), "Prezzo media (iva inclusa): € 1700,00");
    EXPECT_FALSE(prices()->isEnabled()); // nothing enables it again

    window()->GetRecord("PR00003");
    // 30 × (1 + 0.5 − 0.1) = 42, and with VAT 22 this gives 42 × 1.22 = 51.24.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Festiva", "€ 42,00", "€ 51,24"}}));
    EXPECT_EQ(text("Label30"), "Prezzo medio (iva esclusa): € 42,00");
    EXPECT_EQ(text("Label10"), "Prezzo media (iva inclusa): € 51,24");
}

TEST_F(ServiceWindow, SavingShowsThePricesOfTheCardAsSaved)
{
    addService("PR00001", "10", "22");
    addRate("LI00001", "Ordinaria", "PR00001", "50", "0");
    open();
    // The cost of 10 with a markup of 50 gives 15, and with VAT 22 it gives 18.30.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Ordinaria", "€ 15,00", "€ 18,30"}}));
    cmd("BtnModifica")->click();
    setText("Prezzo", "20");
    vat()->setListIndex(4); // 0
    cmd("BtnSalva")->click();
    // After saving, the rows are worked out from the saved cost of 20 and VAT 0: 20 × 1.5 = 30 in
    // both columns.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Ordinaria", "€ 30,00", "€ 30,00"}}));
    EXPECT_EQ(value("select Prezzo & '/' & Iva from Prestazioni"), "20/0");
}

// VAT 21 is not one of the combo's entries, so no entry is selected, and a save that does not
// touch the combo keeps the stored 21.
TEST_F(ServiceWindow, StoredRateOutsideTheTableSelectsNoneAndIsKept)
{
    addService("PR00001", "10", "10");
    addService("PR00002", "10", "21");
    open();
    EXPECT_EQ(vat()->text(), "Iva 10%");
    selectTab(1);
    // The second list item is PR00002, as the check on Codice below confirms.
    list()->setSelectedItem(list()->topLevelItem(1));
    cmd("BtnModifica")->click();
    EXPECT_EQ(text("Codice"), "PR00002");
    EXPECT_EQ(vat()->ListIndex(), -1);
    setText("Descrizione", "cambiata");
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select Iva from Prestazioni where codice='PR00002'"), "21");
}

TEST_F(ServiceWindow, DuplicateAndRefusedSavesStayWithTheCardAsTyped)
{
    addService("PR00001", "10", "22");
    addService("PR00002", "10", "22");
    open();
    cmd("BtnModifica")->click();
    // The duplicate check ignores case, so "pr00002" matches the stored PR00002.
    setText("Codice", "pr00002");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
    EXPECT_EQ(messages[0].title, "Brenvik 2");

    // Dropping the note column makes the next save fail in the database. The error comes with its
    // own title, and the card stays in edit mode with the typed text and the tabs disabled.
    execute("ALTER TABLE Prestazioni DROP COLUMN note");
    setText("Codice", "PR00009");
    setText("Descrizione", "da non perdere");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "VaroltoData");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_EQ(text("Descrizione"), "da non perdere");
}

TEST_F(ServiceWindow, DeletingLeavesTheRatesWhichASameCodeFindsAgain)
{
    addService("PR00001", "10", "0");
    addRate("LI00001", "Ordinaria", "PR00001", "50", "0");
    open();
    // The deletion asks for confirmation, which is answered Yes.
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from Prestazioni"), "0");
    // The rate link stays behind after the service is deleted.
    EXPECT_EQ(value("select count(*) from tariffeprestazioni"), "1");
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());

    cmd("BtnNuovo")->click();
    setText("Codice", "PR00001");
    setText("Prezzo", "10");
    vat()->setListIndex(4);
    cmd("BtnSalva")->click();
    selectTab(2);
    // The new service with the same code finds the leftover rate again: 10 × 1.5 = 15, and with
    // VAT 0 both columns show 15.
    EXPECT_EQ(priceRows(), (QList<QStringList>{{"Ordinaria", "€ 15,00", "€ 15,00"}}));

    // "Annulla" enables "Elimina" again after a listing that found nothing.
    platform::setModalHook([](platform::Form& dialog) {
        dialog.findChild<platform::FText*>("Campo1")->setText("nessuno");
        dialog.findChild<platform::CommandButton*>("BtnCerca")->click();
    });
    cmd("BtnCerca")->click();
    platform::setModalHook(nullptr);
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    cmd("BtnCerca")->click();
    cmd("BtnNuovo")->click();
    cmd("BtnAnnulla")->click();
    EXPECT_TRUE(cmd("BtnElimina")->isEnabled());
}

} // namespace
