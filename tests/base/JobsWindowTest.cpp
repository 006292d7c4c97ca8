/*
 * Drives the jobs registry window through the shared registry-window fixture. Each test opens the
 * window over the Lavori table, clicks buttons and types into fields by control name, then checks
 * control state, shown messages, table rows and printed output. The fixture class adds helpers for
 * the card's intervention date picker, the status buttons, list rows, picker dialogs and list
 * columns. A parameterized subclass reuses the fixture to work through totals. A customer picker
 * class registered by name shares the picker slots with the window, and SetUp clears those slots
 * before each test.
 */
#include "support/RegistryWindow.h"

#include "base/PartyPickers.h"
#include "base/parties/Module1.h"
#include "base/warehouse/FMagazzinoS.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/EditControls.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"

#include <QDate>
#include <functional>
#include <optional>

using VaroltoBase::FMagazzinoS;

namespace {

// A customer picker known only by its name, as another module might offer
// it: ShowSelectDialog answers nothing, and a choice writes PickerSlots.
std::optional<QString> nextCustomer;

// Exposes ShowSelectDialog and four properties. Each property reads PickerSlots at the moment it
// is read, so a value written by ShowSelectDialog is what the window sees right after the call.
class CustomerPickerStandIn : public platform::Component {
public:
    CustomerPickerStandIn()
    {
        // Ignores its arguments and always returns an empty Variant. Only nextCustomer decides
        // whether the slots change. When it is empty, Codice and RagioneSociale keep whatever
        // SetUp or an earlier call left, which is how the window sees a cancelled choice.
        addMethod(QStringLiteral("ShowSelectDialog"), [](std::vector<platform::Variant>&) {
            if (nextCustomer) {
                VaroltoBase::PickerSlots().Codice = platform::Variant(QStringLiteral("CL00009"));
                VaroltoBase::PickerSlots().RagioneSociale = platform::Variant(*nextCustomer);
            }
            return platform::Variant();
        });
        // These are lambdas evaluated on each read, not values copied at construction. Nome and
        // Cognome are never written by this class, so they stay as SetUp reset them.
        addProperty(QStringLiteral("Codice"), [] { return VaroltoBase::PickerSlots().Codice; });
        addProperty(QStringLiteral("RagioneSociale"), [] { return VaroltoBase::PickerSlots().RagioneSociale; });
        addProperty(QStringLiteral("Nome"), [] { return VaroltoBase::PickerSlots().Nome; });
        addProperty(QStringLiteral("Cognome"), [] { return VaroltoBase::PickerSlots().Cognome; });
    }
};

// The base fixture receives the class id the host registers, the table name, the prefix of
// proposed codes (LA00000 in the first test) and a column name.
class JobsWindow : public test::RegistryWindowTest<FMagazzinoS> {
protected:
    JobsWindow()
        : RegistryWindowTest(QStringLiteral("VaroltoBase.MagazzinoS"), QStringLiteral("Lavori"), QStringLiteral("LA"),
                             QStringLiteral("Descrizione"))
    {
    }
    void SetUp() override
    {
        RegistryWindowTest::SetUp();
        // Runs after the base SetUp so a choice written in one test, for example by the picker
        // class above, never reaches the next.
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
    }

    platform::DTPicker* picker() const { return control<platform::DTPicker>("TxtDIntervento"); }
    // A new job with the code proposed, typed as a user would.
    void newJob(const QString& date, const QDate& intervention, const QString& description)
    {
        // BtnNuovo fills in a proposed code and today's dates. The date text and the picker
        // therefore have to be set after the click, or the click would overwrite them.
        cmd("BtnNuovo")->click();
        setText("Data", date);
        picker()->setValue(intervention);
        setText("TxtDescrizione", description);
    }
    // The status buttons that stand selected (disabled within their frame).
    QStringList selectedStatus() const
    {
        // isEnabledTo ignores FFrame1's own enabled state. The result is therefore the same
        // whether the card is locked or in edit: in the first test the frame is disabled, yet "Da
        // iniziare" is still reported as selected.
        QStringList on;
        for (const char* name : {"FCommand5", "FCommand3", "FCommand4"})
            if (!cmd(name)->isEnabledTo(control("FFrame1")))
                on << cmd(name)->text();
        return on;
    }
    void clickRow(int row)
    {
        // Selects the row first so the current item is the clicked one, then calls the click
        // handler, which is what loads that job.
        list()->setSelectedItem(list()->topLevelItem(row));
        list()->onItemClick(list()->topLevelItem(row));
    }
    // Shows a picker's dialog and lets `act` close it as the user would.
    void pickWith(const char* button, const std::function<void(platform::Form&)>& act)
    {
        // ModalAnswers passes each modal dialog opened during its lifetime to act and records it.
        // The check below requires the click to open exactly one dialog.
        test::ModalAnswers answers(act);
        cmd(button)->click();
        EXPECT_EQ(answers.shown().size(), 1);
    }
    static void press(platform::Form& dialog, const char* name) { test::press(dialog, QString::fromLatin1(name)); }
    QStringList listColumn(int column) const
    {
        QStringList texts;
        // Reads the given column of every top-level row in display order. Gives an empty list when
        // the list has no rows.
        for (int r = 0; r < list()->topLevelItemCount(); ++r)
            texts << list()->topLevelItem(r)->text(column);
        return texts;
    }
};

// With no rows, the card opens empty and locked, and paging, edit, delete and save are disabled.
// The status still shows "Da iniziare" as selected.
TEST_F(JobsWindow, EmptyTableOpensOnAnEmptyLockedCard)
{
    open();
    EXPECT_EQ(label("Label1")->text(), "Gestione lavori");
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_EQ(text("TxtCodice"), "");
    EXPECT_TRUE(field("TxtCodice")->Locked());
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_FALSE(control("FFrame1")->isEnabled());
    EXPECT_FALSE(cmd("FCommand1")->isEnabled());
    EXPECT_TRUE(cmd("FCommand6")->isEnabled());
    EXPECT_EQ(selectedStatus(), QStringList{"Da iniziare"});
    EXPECT_EQ(label("Label16")->text(), "Stato lavorazione: ...");

    // The first proposed code on an empty table is the prefix followed by five zeros. The card's
    // dates default to today.
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("TxtCodice"), "LA00000");
    EXPECT_EQ(text("Data"), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(picker()->Value(), QDate::currentDate());
    EXPECT_FALSE(field("TxtCodice")->Locked());
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_TRUE(control("FFrame1")->isEnabled());
    EXPECT_TRUE(cmd("FCommand2")->isEnabled());
    EXPECT_TRUE(cmd("BtnCerca")->isEnabled());

    // the host offers it as "Lavori"
    bool listed = false;
    // The |= accumulates over all registrations, so the test passes if any entry matches, in
    // whatever order the host lists them.
    for (const auto& c : platform::registeredClasses())
        listed |= c.progId == "VaroltoBase.MagazzinoS" && c.entry && c.caption == "Lavori";
    EXPECT_TRUE(listed);
}

TEST_F(JobsWindow, CaptionsAsDesigned)
{
    open();
    const std::pair<const char*, const char*> buttons[] = {
        {"BtnNuovo", "&Nuovo..."},   {"BtnModifica", "&Modifica"},         {"BtnSalva", "&Salva"},
        {"BtnAnnulla", "&Annulla"},  {"BtnElimina", "&Elimina"},           {"BtnCerca", "Filtro non attivo"},
        {"FCommand6", "Stampa scheda..."}, {"BtnChiudi", "&Chiudi"},
        {"Command1", "< Precedenti 500 record"}, {"Command2", "Successivi 500 record >"},
        {"FCommand1", "..."},        {"FCommand2", "..."},
        {"FCommand5", "Da iniziare"}, {"FCommand3", "In lavorazione"},     {"FCommand4", "Chiusa"},
    };
    // The stream after each EXPECT names the failing control, so one mismatch doesn't hide the
    // others.
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(cmd(QString::fromLatin1(name))->text(), QString::fromUtf8(caption)) << name;
    QStringList captions;
    for (auto* l : window()->findChildren<platform::Label*>())
        captions << l->text();
    for (const char* c : {"Codice:", "Data:", "Data intervento:", "Descrizione:", "Cliente:", "Collaboratore:",
                          "Stato lavorazione:", "Preventivo:", "Acconto:", "Importo intervento:", "Ricarico %:",
                          "Totale intervento:", "Spese:", "Netto da pagare:", "Note:"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
    const std::pair<const char*, int> limits[] = {
        {"TxtCodice", 15},     {"Data", 15},       {"TxtDescrizione", 50}, {"TxtCliente", 50},
        {"TxtCollaboratore", 50}, {"TxtPreventivo", 10}, {"TxtAcconto", 10}, {"TxtImporto", 10},
        {"TxtRicarico", 10},   {"TxtTotale", 10},  {"TxtSpese", 10},       {"TxtNetto", 10},
    };
    // Compares each field's MaxLength with the limit in the table: 15 for code and date, 50 for
    // text fields, 10 for amounts.
    for (const auto& [name, most] : limits)
        EXPECT_EQ(control(QString::fromLatin1(name))->property("MaxLength").toInt(), most) << name;
    EXPECT_EQ(repeatedNames(), QStringList());
    // invokeMethod returns false when no invokable method with that name and argument types
    // exists. These lines therefore check that each method is reachable through the meta-object
    // with that signature, and they also run it once.
    for (const char* op : {"LockText", "UnLockText", "CalcTot"})
        EXPECT_TRUE(QMetaObject::invokeMethod(window(), op)) << op;
    EXPECT_TRUE(QMetaObject::invokeMethod(window(), "GetRecord", Q_ARG(QString, QString())));
    EXPECT_TRUE(QMetaObject::invokeMethod(window(), "GetList", Q_ARG(qint32, 1), Q_ARG(qint32, 500)));
}

TEST_F(JobsWindow, DatesAreStoredDayFirstAndReadBackAsTyped)
{
    open();
    // Three jobs saved out of order, each with a day-first date and an intervention date that may
    // differ from it.
    newJob("05/03/2024", QDate(2024, 3, 6), "Primo");
    cmd("BtnSalva")->click();
    newJob("28/02/2024", QDate(2024, 2, 28), "Secondo");
    cmd("BtnSalva")->click();
    newJob("04/04/2024", QDate(2024, 4, 1), "Terzo");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());

    // Ordering by data puts 28/02 before 05/03 before 04/04, so the column sorts as a date. Sorted
    // as text, "04/04/2024" would come first.
    EXPECT_EQ(rows("select codice, data, [data intervento] from Lavori order by data"),
              (QList<QStringList>{{"LA00001", "28/02/2024", "28/02/2024"},
                                  {"LA00000", "05/03/2024", "06/03/2024"},
                                  {"LA00002", "04/04/2024", "01/04/2024"}}));
    // The month is 3, so "05/03/2024" was stored as 5 March, not 3 May.
    EXPECT_EQ(value("select month(data) from Lavori where codice='LA00000'"), "3");
    // the list shows the intervention date; the card both as typed
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    // The list stays in code order (LA00000, LA00001, LA00002) and its second column holds each
    // job's intervention date.
    EXPECT_EQ(listColumn(1), (QStringList{"06/03/2024", "28/02/2024", "01/04/2024"}));
    list()->setSelectedItem(list()->topLevelItem(0));
    selectTab(2);
    EXPECT_EQ(text("Data"), "05/03/2024");
    EXPECT_EQ(picker()->Value(), QDate(2024, 3, 6));

    // an edited date is written as the text typed, read day first too
    cmd("BtnModifica")->click();
    setText("Data", "01/02/2024");
    picker()->setValue(QDate(2024, 12, 1));
    cmd("BtnSalva")->click();
    // The edited LA00000 now sorts first with 01/02/2024, and its intervention date reads back as
    // 01/12/2024.
    EXPECT_EQ(rows("select codice, data, [data intervento] from Lavori order by data"),
              (QList<QStringList>{{"LA00000", "01/02/2024", "01/12/2024"},
                                  {"LA00001", "28/02/2024", "28/02/2024"},
                                  {"LA00002", "04/04/2024", "01/04/2024"}}));
}

TEST_F(JobsWindow, AnInvalidDateIsRefusedAndTheCardStays)
{
    open();
    // Covers an impossible day, a word and an empty field. Each loop ends with Annulla so the next
    // newJob starts from a locked card.
    for (const char* bad : {"31/02/2024", "domani", ""}) {
        SCOPED_TRACE(bad);
        newJob(bad, QDate(2024, 1, 1), "Lavoro");
        clearMessages();
        cmd("BtnSalva")->click();
        // One critical message, no row written, and the card stays in edit with the typed
        // description kept.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "La data inserita non è valida.");
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
        EXPECT_EQ(messages[0].title, "Brenvik 2");
        EXPECT_EQ(value("select count(*) from Lavori"), "0");
        EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
        EXPECT_EQ(text("TxtDescrizione"), "Lavoro");
        cmd("BtnAnnulla")->click();
    }
    // and closing while writing is refused
    cmd("BtnNuovo")->click();
    clearMessages();
    // Unload returns false while a new job is unsaved and shows one critical message.
    EXPECT_FALSE(window()->Unload());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "I dati non sono stati salvati.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
}

TEST_F(JobsWindow, CodeChangedInEditUpdatesTheRowAndRefusesATakenCode)
{
    execute("INSERT INTO Lavori (codice, data, Descrizione, Stato) VALUES ('LA00001', '2024-01-01 00:00:00', 'Uno', "
            "'Chiusa'), ('LA00002', '2024-01-02 00:00:00', 'Due', 'Chiusa'), ('LA00003', '2024-01-03 00:00:00', "
            "'Tre', 'Chiusa')");
    open();
    selectTab(1);
    clickRow(1);
    cmd("BtnModifica")->click();
    EXPECT_EQ(text("TxtCodice"), "LA00002");
    // its own code is not tested
    setText("TxtDescrizione", "Due bis");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select Descrizione from Lavori where codice='LA00002'"), "Due bis");

    selectTab(1);
    clickRow(1);
    cmd("BtnModifica")->click();
    // LA00003 belongs to another row. The save is refused with an information message, and the
    // field keeps the typed code so the user can correct it.
    setText("TxtCodice", "LA00003");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_EQ(text("TxtCodice"), "LA00003");

    // Apostrophes in both the code and the description are stored intact. The edited row LA00002
    // becomes LA'09, so the count stays at three. LA'09 sorts first because an apostrophe comes
    // before digits.
    setText("TxtCodice", "LA'09");
    setText("TxtDescrizione", "Dell'idraulico");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select codice, Descrizione from Lavori order by codice"),
              (QList<QStringList>{{"LA'09", "Dell'idraulico"}, {"LA00001", "Uno"}, {"LA00003", "Tre"}}));

    // a new job with a taken code is refused too, with no empty-code test
    cmd("BtnNuovo")->click();
    setText("TxtCodice", "LA00001");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il codice inserito è già presente.");
    // An empty code is accepted and saved as a row whose code is the empty string.
    setText("TxtCodice", "");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select count(*) from Lavori where codice=''"), "1");
}

TEST_F(JobsWindow, ARefusedStatementKeepsTheCardInEdit)
{
    open();
    cmd("BtnNuovo")->click();
    // Twenty characters exceed the column, so the database refuses the insert. The card must stay
    // on tab 2, in edit, with its fields unchanged.
    setText("TxtCodice", QString(20, QLatin1Char('X'))); // longer than its column
    setText("TxtDescrizione", "Lavoro");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    // The message title comes from the data layer, not from this window.
    EXPECT_EQ(messages[0].title, "VaroltoData");
    EXPECT_EQ(value("select count(*) from Lavori"), "0");
    EXPECT_TRUE(cmd("BtnSalva")->isEnabled());
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_EQ(text("TxtDescrizione"), "Lavoro");
}

TEST_F(JobsWindow, CodeProposalPassesOverCodesThatDoNotQualify)
{
    QStringList statements;
    // Creates LA00001 to LA00041, so LA00042 is the code expected as the next proposal.
    for (int i = 1; i <= 41; ++i)
        statements << QStringLiteral("INSERT INTO Lavori (codice) VALUES ('LA%1')").arg(i, 5, 10, QLatin1Char('0'));
    // more than one batch of codes past the one that qualifies
    for (int i = 0; i < 150; ++i)
        statements << QStringLiteral("INSERT INTO Lavori (codice) VALUES ('LA999%1')").arg(i, 3, 10, QLatin1Char('0'));
    // LA123 is shorter and LA99999 is the highest five-digit code. The proposal still has to be
    // LA00042, not a code after LA99999.
    statements << "INSERT INTO Lavori (codice) VALUES ('LA123')"
               << "INSERT INTO Lavori (codice) VALUES ('LA99999')";
    executeAll(statements);
    open();
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("TxtCodice"), "LA00042");
}

// Holds the text typed into amount, markup and expenses, and the total expected afterwards. name
// labels the case.
struct TotalCase {
    const char* name;
    const char* importo;
    const char* ricarico;
    const char* spese;
    const char* totale;
};
// Makes a failing case print only its name instead of the raw bytes of the struct.
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

class JobTotal : public JobsWindow, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(JobTotal, WorkedOutFromAmountMarkupAndExpenses)
{
    const TotalCase& c = GetParam();
    open();
    cmd("BtnNuovo")->click();
    // The sentinel totals show whether a case recomputes. The net field must never change,
    // whatever is typed.
    setText("TxtTotale", "7,00"); // typed by hand, kept until all three are numbers
    setText("TxtNetto", "3,00");
    setText("TxtImporto", c.importo);
    setText("TxtRicarico", c.ricarico);
    setText("TxtSpese", c.spese);
    EXPECT_EQ(text("TxtTotale"), c.totale);
    EXPECT_EQ(text("TxtNetto"), "3,00");
}

// The expected totals follow amount × (1 + markup/100) + expenses, rounded to two decimals. For
// example, 99,99 × 1,125 = 112,48875, plus 0,01 is 112,49875, shown as 112,50. 1.000,00 × 1,10 +
// 50,00 = 1.150,00. When any of the three fields is empty or not a number, the typed 7,00 stays.
INSTANTIATE_TEST_SUITE_P(Cases, JobTotal,
                         ::testing::Values(TotalCase{"Thousands", "1.000,00", "10", "50,00", "1.150,00"},
                                           TotalCase{"NoMarkup", "200", "0", "0", "200,00"},
                                           TotalCase{"Decimals", "99,99", "12,5", "0,01", "112,50"},
                                           TotalCase{"Discount", "100", "-20", "5", "85,00"},
                                           TotalCase{"MarkupEmpty", "1.000,00", "", "50,00", "7,00"},
                                           TotalCase{"AmountNotANumber", "abc", "10", "50", "7,00"},
                                           TotalCase{"ExpensesEmpty", "100", "10", "", "7,00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobsWindow, MoneyFieldsTakeNumbersAndFormatOnLeaving)
{
    open();
    // Qt sends focus changes, and so the focus-out formatting checked below, only to an active
    // window.
    drive::activate(window());
    cmd("BtnNuovo")->click();
    // The letter is dropped as it is typed, so only digits and the comma reach the field.
    type("TxtAcconto", "12a,5");
    EXPECT_EQ(text("TxtAcconto"), "12,5");
    drive::key(field("TxtAcconto"), Qt::Key_Backspace, "\b");
    EXPECT_EQ(text("TxtAcconto"), "12,");
    field("TxtRicarico")->SetFocus();
    // Leaving the deposit field formats "12," to two decimals.
    EXPECT_EQ(text("TxtAcconto"), "12,00");
    setText("TxtRicarico", "dieci");
    field("TxtPreventivo")->SetFocus();
    EXPECT_EQ(text("TxtRicarico"), "dieci"); // the markup is never formatted
    setText("TxtPreventivo", "xyz");
    field("TxtNetto")->SetFocus();
    // A money field that doesn't hold a number becomes 0,00 when focus leaves it.
    EXPECT_EQ(text("TxtPreventivo"), "0,00");
}

TEST_F(JobsWindow, LoadingAJobShowsTheWorkedOutTotal)
{
    execute("INSERT INTO Lavori (codice, [importo intervento], ricarico, spese, [totale intervento], Stato) VALUES "
            "('LA00001', '100,00', '10', '5,00', '999,00', 'In lavorazione'), "
            "('LA00002', '100,00', '', '5,00', '999,00', 'In lavorazione')");
    open();
    // On opening, LA00001 is loaded and its total is recomputed from 100,00, 10 and 5,00 as
    // 115,00, ignoring the stored 999,00.
    EXPECT_EQ(text("TxtTotale"), "115,00");
    selectTab(1);
    clickRow(1);
    selectTab(2);
    // LA00002 has an empty markup, so nothing is recomputed and the stored total is shown.
    EXPECT_EQ(text("TxtTotale"), "999,00");
}

TEST_F(JobsWindow, PagesAfterSwitchingTabsStartAtTheFirst)
{
    // 1234 rows give pages of 500, 500 and 234, starting at LA00001, LA00501 and LA01001. That
    // makes the offset of the third page 1000.
    fill(1234);
    open();
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "LA00501");
    EXPECT_TRUE(cmd("Command1")->isEnabled());
    cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItemCount(), 234);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "LA01001");
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_EQ(window()->pageOffset(), 1000);

    // the card and back: the first page, its paging reset
    selectTab(2);
    // The card shows the first job of the page last listed.
    EXPECT_EQ(text("TxtCodice"), "LA01001");
    selectTab(1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "LA00001");
    EXPECT_EQ(window()->pageOffset(), 0);
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    cmd("Command2")->click();
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "LA00501");
    cmd("Command1")->click();
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "LA00001");
    EXPECT_FALSE(cmd("Command1")->isEnabled());

    // a delete acts on the page shown
    cmd("Command2")->click();
    clickRow(0);
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(messages.back().prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(value("select count(*) from Lavori where codice='LA00501'"), "0");
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "LA00502");

    // the columns follow the list's width; the status stays unseen
    window()->show();
    window()->resize(window()->size() * 1.5);
    QApplication::processEvents();
    const double w = list()->width();
    // Each column width is the list width divided by 7, 10 and 1.5, rounded half to even. For a
    // width of 700 this gives 100, 70 and 467. The fourth column holds the status and stays at
    // width 0.
    const double divisors[] = {7, 10, 1.5};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list()->columnWidth(c), int(platform::roundHalfEven(w / divisors[c]))) << c;
    EXPECT_EQ(list()->columnWidth(3), 0);
}

TEST_F(JobsWindow, DeleteFromTheListOrTheCard)
{
    fill(3);
    open();
    selectTab(1);
    clickRow(1);
    // Answering No leaves all three rows. Answering Yes on the same selection deletes LA00002.
    answer(platform::vbNo);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from Lavori"), "3");
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(listColumn(0), (QStringList{"LA00001", "LA00003"}));
    // the card shows the page's first job after a delete
    EXPECT_EQ(text("TxtCodice"), "LA00001");

    // clickRow(1) now selects LA00003, which is then deleted from the card, leaving LA00001. The
    // second Yes removes that last row.
    clickRow(1);
    selectTab(2);
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select codice from Lavori"), "LA00001");
    answer(platform::vbYes);
    cmd("BtnElimina")->click();
    EXPECT_EQ(value("select count(*) from Lavori"), "0");
    // With no rows left, edit and delete are disabled, while the card keeps the last values it
    // loaded.
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("BtnElimina")->isEnabled());
    // the card still shows the deleted job
    EXPECT_EQ(text("TxtCodice"), "LA00001");
}

TEST_F(JobsWindow, PickersFillCustomerAndStaffAndACancelKeepsThem)
{
    execute("INSERT INTO clienti (Codice, [Ragione sociale], Nome, Cognome) VALUES ('CL00001', 'Idraulica Rossi', "
            "'Mario', 'Rossi')");
    execute("INSERT INTO Collaboratori (Codice, [Ragione sociale], Nome, Cognome) VALUES ('CO00001', '', 'Anna', "
            "'Bianchi')");
    open();
    cmd("BtnNuovo")->click();
    // Inside the picker, BtnChiudi takes the selected record. The customer is shown as
    // "(Cod.<code>) <ragione sociale>".
    pickWith("FCommand1", [](platform::Form& d) { press(d, "BtnChiudi"); });
    EXPECT_EQ(text("TxtCliente"), "(Cod.CL00001) Idraulica Rossi");
    pickWith("FCommand2", [](platform::Form& d) { press(d, "BtnChiudi"); });
    // The staff member's ragione sociale is empty, so the field shows first name and surname after
    // the code.
    EXPECT_EQ(text("TxtCollaboratore"), "(Cod.CO00001) Anna Bianchi");

    // cancelled: the fields stay as they were, typed text too
    setText("TxtCliente", "Cliente di passaggio");
    // Inside the picker, FCommand1 cancels. Both fields keep their text, including text the user
    // typed by hand.
    pickWith("FCommand1", [](platform::Form& d) { press(d, "FCommand1"); });
    pickWith("FCommand2", [](platform::Form& d) { press(d, "FCommand1"); });
    EXPECT_EQ(text("TxtCliente"), "Cliente di passaggio");
    EXPECT_EQ(text("TxtCollaboratore"), "(Cod.CO00001) Anna Bianchi");
}

TEST_F(JobsWindow, APickerKnownByNameFillsTheFieldOnAChoiceOnly)
{
    // Later lookups of this class name now create the picker class defined above. The real class
    // is registered again at the end of the test so later tests get the usual picker; the EXPECTs
    // in between don't stop the test.
    platform::registerClass(QStringLiteral("VaroltoBase.SelezionaClienti"),
                            [] { return std::make_shared<CustomerPickerStandIn>(); });
    open();
    cmd("BtnNuovo")->click();
    nextCustomer = QStringLiteral("Ditta Verdi");
    cmd("FCommand1")->click();
    // The window builds the text from the Codice and RagioneSociale properties that
    // ShowSelectDialog has just written.
    EXPECT_EQ(text("TxtCliente"), "(Cod.CL00009) Ditta Verdi");
    setText("TxtCliente", "Scritto a mano");
    // With nextCustomer empty, ShowSelectDialog writes nothing, and the field keeps the hand-typed
    // text.
    nextCustomer.reset();
    cmd("FCommand1")->click();
    EXPECT_EQ(text("TxtCliente"), "Scritto a mano");
    platform::registerClass(QStringLiteral("VaroltoBase.SelezionaClienti"),
                            [] { return std::make_shared<VaroltoBase::SelezionaClienti>(); });
}

TEST_F(JobsWindow, StatusButtonsSelectStoreAndMatchWithoutCase)
{
    // The stored statuses are lowercase "chiusa", a status with no button ("Sospesa"), and "In
    // lavorazione".
    execute("INSERT INTO Lavori (codice, data, Stato) VALUES ('LA00001', '2024-01-01 00:00:00', 'chiusa'), "
            "('LA00002', '2024-01-01 00:00:00', 'Sospesa'), ('LA00003', '2024-01-01 00:00:00', 'In lavorazione')");
    open();
    // The first row's lowercase "chiusa" selects the Chiusa button, so the comparison ignores
    // case.
    EXPECT_EQ(selectedStatus(), QStringList{"Chiusa"});
    selectTab(1);
    EXPECT_EQ(list()->columnWidth(3), 0); // the status is not seen in the list
    clickRow(1);
    // A list click shows the stored status in the label. Switching to the card resets the label to
    // "...".
    EXPECT_EQ(label("Label16")->text(), "Stato lavorazione: Sospesa");
    selectTab(2);
    EXPECT_EQ(label("Label16")->text(), "Stato lavorazione: ...");
    // no button stands for it, and "Salva" keeps it
    EXPECT_EQ(selectedStatus(), QStringList{});
    cmd("BtnModifica")->click();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    // Saving with no button selected keeps the stored "Sospesa".
    EXPECT_EQ(value("select Stato from Lavori where codice='LA00002'"), "Sospesa");

    clickRow(1);
    selectTab(2);
    cmd("BtnModifica")->click();
    // Each button selects only itself, and the value saved is the caption of the button last
    // pressed.
    cmd("FCommand3")->click();
    EXPECT_EQ(selectedStatus(), QStringList{"In lavorazione"});
    cmd("FCommand4")->click();
    EXPECT_EQ(selectedStatus(), QStringList{"Chiusa"});
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select Stato from Lavori where codice='LA00002'"), "Chiusa");
    EXPECT_FALSE(control("FFrame1")->isEnabled());

    cmd("BtnNuovo")->click();
    EXPECT_EQ(selectedStatus(), QStringList{"Da iniziare"});
    cmd("BtnSalva")->click();
    // A new job defaults to "Da iniziare" and takes the next code after LA00003.
    EXPECT_EQ(value("select Stato from Lavori where codice='LA00004'"), "Da iniziare");
}

TEST_F(JobsWindow, PrintsTheCardAsItStands)
{
    execute("INSERT INTO Lavori (codice, data, [data intervento], Descrizione, cliente, collaboratore, preventivo, "
            "acconto, [importo intervento], ricarico, [totale intervento], spese, [netto da pagare], note, Stato) "
            "VALUES ('LA00007', '2024-03-05 00:00:00', '2024-03-28 00:00:00', 'Caldaia', '(Cod.CL00001) Rossi', "
            "'(Cod.CO00002) Anna Bianchi', '500,00', '100,00', '400,00', '10', '0,00', '20,00', '360,00', "
            "'non stampate', 'In lavorazione')");
    open();
    // The card loaded LA00007 on opening, and FCommand6 prints it even from the list tab.
    selectTab(1); // printed from the list: the job the card last loaded
    platform::printer().clearRecorded();
    cmd("FCommand6")->click();
    QStringList lines;
    for (const auto& r : platform::printer().recorded(platform::PrintRecord::Kind::Text)) {
        lines << r.text;
        EXPECT_EQ(r.fontName, "Arial");
        EXPECT_EQ(r.fontSize, 10);
        // Every text line uses the same font, size and left margin.
        EXPECT_DOUBLE_EQ(r.x, platform::TextPrintout::Margin); // a margin that a printer can print
    }
    // The printed total is 460,00, computed as 400 × 1,10 + 20, not the stored 0,00. The note is
    // not printed.
    EXPECT_EQ(lines, (QStringList{"Codice: LA00007", "Data: 05/03/2024", "Data di consegna: 28/03/2024",
                                  "Descrizione: Caldaia", "Cliente: (Cod.CL00001) Rossi",
                                  "Collaboratore: (Cod.CO00002) Anna Bianchi", "Stato lavorazione: In lavorazione",
                                  "Preventivo:500,00", "Importo intervento: 400,00", "Ricarico %: 10",
                                  "Spese: 20,00", "Acconto: 100,00", "Totale intervento: 460,00",
                                  "Netto da pagare: 360,00"}));
    // The printout ends the document exactly once.
    EXPECT_EQ(platform::printer().recorded(platform::PrintRecord::Kind::EndDoc).size(), 1u);
}

TEST_F(JobsWindow, FilterListsWhatTheDialogReturns)
{
    execute("INSERT INTO Lavori (codice, Descrizione, Stato) VALUES ('LA00002', 'Due', 'Chiusa'), "
            "('LA00001', 'Uno', 'Da iniziare'), ('LA00003', 'Tre', 'Chiusa')");
    open();
    // The hook answers the filter dialog: it checks the six label captions and that the status
    // combo has four entries, then picks index 3 and runs the search. That choice lists the two
    // Chiusa jobs.
    platform::setModalHook([](platform::Form& dialog) {
        QStringList captions;
        for (int i = 1; i <= 6; ++i)
            captions << dialog.findChild<platform::Label*>(QStringLiteral("Label%1").arg(i))->text();
        EXPECT_EQ(captions, (QStringList{"Codice", "Descrizione", "Cliente:", "Collaboratore:", "Stato lavorazione",
                                         "Note:"}));
        auto* status = dialog.findChild<platform::FCombo*>("Campo5");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->ListCount(), 4);
        status->setListIndex(3);
        dialog.findChild<platform::CommandButton*>("BtnCerca")->click();
    });
    cmd("BtnCerca")->click();
    // Clears the hook so later dialogs in this process aren't answered by it.
    platform::setModalHook(nullptr);
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro attivo");
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_EQ(listColumn(0), (QStringList{"LA00002", "LA00003"}));
    // A second click on BtnCerca while the filter is on clears it and lists every job again.
    cmd("BtnCerca")->click();
    EXPECT_EQ(cmd("BtnCerca")->text(), "Filtro non attivo");
    EXPECT_EQ(listColumn(0), (QStringList{"LA00001", "LA00002", "LA00003"}));
}

} // namespace

