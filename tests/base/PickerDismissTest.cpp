/*
 * Checks two behaviours of the pickers created as "VaroltoBase." components. First, dismissing a
 * picker's dialog without choosing shows that dialog once and unloads it. It also keeps the
 * earlier pick, except that an item picker empties its code. The dialog can be dismissed by
 * closing its frame, by sending only a close event, or by pressing Escape. Second, an item or
 * service whose cost is not a number gets an Imponibile priced from 0. Each dialog is driven by a
 * test::ModalAnswers callback that runs while ShowSelectDialog is open. Results are then read back
 * through invoke on a freshly created component, so they come from VaroltoBase::PickerSlots(),
 * which is cleared before each test.
 */
#include "support/Modal.h"
#include "support/SuiteTest.h"

#include "base/parties/Module1.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <functional>

namespace {

// The order matters: index 0 must be "Codice", because the dismiss test clears picked[0] for item
// pickers.
const QStringList kItemSlots = {"Codice", "Descrizione", "Costo", "Imponibile", "Iva", "Sconto", "UM", "Listino",
                                "CodiceListino"};
const QStringList kPartySlots = {"Codice", "Nome", "Cognome", "RagioneSociale", "PartitaIva", "CodiceFiscale",
                                 "Indirizzo"};

// picker is the class name after "VaroltoBase.", and dialog is the one name that
// ModalAnswers::shown() must report.
struct PickerCase {
    const char* picker;
    const char* dialog;
    bool items; // an item picker, whose "Annulla" empties the code
};

// Six pickers, two of them item pickers; combined with the three Dismiss values this gives 18 test
// instances.
const PickerCase kPickers[] = {
    {"SelezionaArticoli", "SelArticoli", true},       {"SelezionaPrestazioni", "SelTariffe", true},
    {"SelezionaClienti", "SelClienti", false},        {"SelezionaFornitori", "SFornitori", false},
    {"SelezionaCollaboratori", "SelCollaboratori", false}, {"SelezionaSoci", "SSoci", false},
};

// How the user dismisses the dialog: its frame's close (the close box,
// Alt+F4, a task bar: a close of the window, or its close event alone), or
// Escape.
enum class Dismiss { Frame, CloseEvent, Escape };

// A failing case named by its picker and the way it was dismissed.
void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.picker; }
// Lets gtest print a parameter by name in failure output instead of as raw bytes.
void PrintTo(Dismiss d, std::ostream* os)
{
    *os << (d == Dismiss::Frame ? "Frame" : d == Dismiss::CloseEvent ? "CloseEvent" : "Escape");
}

// "Seleziona", whatever the dialog names it.
void choose(platform::Form& d)
{
    // Looks the command up by its caption, then presses it through its objectName, which
    // test::press needs. ADD_FAILURE is non-fatal, so the callback still returns and the modal
    // loop is left to the caller.
    for (auto* b : d.findChildren<platform::FCommand*>())
        if (b->text() == QLatin1String("Seleziona")) {
            test::press(d, b->objectName());
            return;
        }
    ADD_FAILURE() << "no \"Seleziona\"";
}

void dismiss(platform::Form& d, Dismiss how)
{
    if (how == Dismiss::Frame) {
        // Goes through the form's own close handling, as the close box or Alt+F4 would.
        d.close();
    } else if (how == Dismiss::CloseEvent) {
        // Delivers only the close event, without close(), so the form's event handler alone has to
        // unload it.
        QCloseEvent close;
        QApplication::sendEvent(&d, &close);
    } else {
        // Sends only the key press, with no release, so the dialog must react on the press.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &press);
    }
}

// Gives the suffix for the generated test name, for example "SelezionaSoci" with Dismiss::Escape
// gives "SelezionaSoci_Escape"; gtest names allow only letters, digits and underscores.
std::string dismissName(Dismiss how)
{
    return how == Dismiss::Frame ? "_Frame" : how == Dismiss::CloseEvent ? "_CloseEvent" : "_Escape";
}

class PickerDismissed : public test::DatabaseTest,
                        public ::testing::WithParamInterface<std::tuple<PickerCase, Dismiss>> {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Clears the shared record, so a pick left by an earlier test cannot pass as this test's
        // earlier pick.
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
        // Every table gets two rows, so topLevelItem(1) exists when the test highlights the second
        // row.
        executeAll({
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) VALUES "
            "('AR00001', 'Vite', '80', '20', '22', 'pz')",
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) VALUES "
            "('AR00002', 'Colla', '5', '0', '10', 'kg')",
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00001', 'Consulenza', '200', '22')",
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00002', 'Montaggio', '50', '10')",
            "INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
            "INSERT INTO tariffe (codice, Descrizione) VALUES ('LI00001', 'Ordinaria')",
        });
        // Customers, suppliers and collaborators all get codes X1 and X2 with a company name and a
        // first name.
        for (const char* table : {"clienti", "fornitori", "Collaboratori"})
            for (int i = 1; i <= 2; ++i)
                execute(QStringLiteral("INSERT INTO %1 (Codice, [Ragione sociale], Nome) VALUES ('X%2', 'Ditta %2', "
                                       "'Nome %2')")
                            .arg(QString::fromLatin1(table))
                            .arg(i));
        // Soci is filled with Nome and Cognome instead.
        for (int i = 1; i <= 2; ++i)
            execute(QStringLiteral("INSERT INTO soci (Codice, Nome, Cognome) VALUES ('X%1', 'Nome %1', 'Cognome %1')")
                        .arg(i));
    }
    void TearDown() override
    {
        // Clears any modal hook still installed, so a callback from this test cannot answer a
        // dialog in the next one.
        platform::setModalHook(nullptr);
        DatabaseTest::TearDown();
    }
    const PickerCase& c() const { return std::get<0>(GetParam()); }

    // Creates a new component on each call; the values it returns reflect the shared picker
    // record, not this object.
    std::shared_ptr<platform::Component> picker() const
    {
        return platform::createObject(QStringLiteral("VaroltoBase.") + QString::fromLatin1(c().picker));
    }
    // Returns one string per slot, in list order: 9 for item pickers and 7 for party pickers.
    QStringList slotValues() const
    {
        auto p = picker();
        QStringList values;
        for (const QString& n : c().items ? kItemSlots : kPartySlots)
            values << p->invoke(n).toString();
        return values;
    }
    // Shows the picker through its public method, as its callers do.
    QStringList show(const std::function<void(platform::Form&)>& act)
    {
        // The answers object runs act on each modal form shown while it lives, and records the
        // form names.
        test::ModalAnswers answers(act);
        picker()->invoke(QStringLiteral("ShowSelectDialog"));
        // Gives the names of the dialogs shown during this call, in the order they appeared.
        return answers.shown();
    }
};

TEST_P(PickerDismissed, ADismissedPickerChoosesNothingAndKeepsTheEarlierPick)
{
    // Makes a real first pick of row 0 through "Seleziona", so the later dismissal has something
    // to leave unchanged.
    show([](platform::Form& d) {
        auto* rows = d.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        rows->setSelectedItem(rows->topLevelItem(0));
        choose(d);
    });
    QStringList picked = slotValues();
    // Without a stored code, the final comparison could pass even if the dismissal erased
    // everything.
    ASSERT_FALSE(picked.value(0).isEmpty());

    bool closed = false;
    const QStringList shown = show([&](platform::Form& d) {
        // another row highlighted, then the dialog dismissed
        auto* rows = d.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        rows->setSelectedItem(rows->topLevelItem(1));
        dismiss(d, std::get<1>(GetParam()));
        // Lets a close or unload that was posted rather than done at once finish before
        // isUnloaded() is read.
        QApplication::processEvents();
        closed = d.isUnloaded();
    });
    // Exactly one dialog shown, so a dismissal must not reopen it or open another.
    EXPECT_EQ(shown, QStringList{QString::fromLatin1(c().dialog)});
    EXPECT_TRUE(closed);
    // Nothing chosen: an item picker's code is emptied as by "Annulla", and
    // nothing else of the earlier pick changes.
    if (c().items)
        picked[0].clear();
    // Slots are read through a new component, after the dialog has gone.
    EXPECT_EQ(slotValues(), picked);
}

INSTANTIATE_TEST_SUITE_P(Pickers, PickerDismissed,
                         ::testing::Combine(::testing::ValuesIn(kPickers),
                                            ::testing::Values(Dismiss::Frame, Dismiss::CloseEvent, Dismiss::Escape)),
                         [](const auto& info) {
                             // For example, SelezionaClienti with Dismiss::Frame is named
                             // "SelezionaClienti_Frame".
                             return std::string(std::get<0>(info.param).picker) + dismissName(std::get<1>(info.param));
                         });

// A cost that is no number is priced from 0, as the item's card shows it,
// never from what an earlier pick left.
class NonNumericCost : public test::DatabaseTest {
protected:
    // Every service and article has a 10 % markup in list LI00001, so a numeric cost of 200 gives
    // 220.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
        executeAll({
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00001', 'Consulenza', '200', '22')",
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00002', 'Vuota', '', '22')",
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00003', 'Da definire', 'n.d.', '22')",
            "INSERT INTO tariffe (codice, Descrizione) VALUES ('LI00001', 'Ordinaria')",
            "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'PR00001', "
            "'10', '0')",
            "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'PR00002', "
            "'10', '0')",
            "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'PR00003', "
            "'10', '0')",
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) VALUES "
            "('AR00001', 'Vite', '200', '0', '22', 'pz')",
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) VALUES "
            "('AR00002', 'Senza costo', 'n.d.', '', '22', 'pz')",
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM) VALUES "
            "('AR00003', 'Solo base', '40', '', '22', 'pz')",
            "INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00001', "
            "'10', '0')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00002', "
            "'10', '0')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00003', "
            "'10', '0')",
        });
    }
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        DatabaseTest::TearDown();
    }
    // Picks the item of that code at the first list; returns Imponibile.
    static QString pick(const char* picker, const QString& code)
    {
        auto p = platform::createObject(QStringLiteral("VaroltoBase.") + QString::fromLatin1(picker));
        test::ModalAnswers answers([&](platform::Form& d) {
            auto* rows = d.findChild<platform::ListView*>(QStringLiteral("ListView1"));
            for (int r = 0; r < rows->topLevelItemCount(); ++r)
                if (rows->topLevelItem(r)->text(0) == code)
                    rows->setSelectedItem(rows->topLevelItem(r));
            // BtnChiudi confirms the highlighted row here, as the check that Codice equals code
            // requires.
            test::press(d, QStringLiteral("BtnChiudi"));
        });
        p->invoke(QStringLiteral("ShowSelectDialog"));
        EXPECT_EQ(p->invoke(QStringLiteral("Codice")).toString(), code);
        // Imponibile is read as text, so "44" and "0" are compared exactly.
        return p->invoke(QStringLiteral("Imponibile")).toString();
    }
};

TEST_F(NonNumericCost, ServicesAndArticlesArePricedFromZero)
{
    struct Case {
        const char* picker;
        const char* code;
        const char* imponibile;
    };
    // Each after a pick at 200 with +10 %, which gives 220.
    const Case cases[] = {
        {"SelezionaPrestazioni", "PR00002", "0"}, {"SelezionaPrestazioni", "PR00003", "0"},
        {"SelezionaArticoli", "AR00002", "0"},    {"SelezionaArticoli", "AR00003", "44"},
    };
    for (const Case& k : cases) {
        // AR00001 costs 200 plus 0 and PR00001 costs 200; both give 220 after the +10 %.
        const char* earlier = QByteArray(k.picker) == "SelezionaArticoli" ? "AR00001" : "PR00001";
        // The first pick leaves a nonzero price behind, so a non-numeric cost that reused it would
        // show 220 instead of 0.
        EXPECT_EQ(pick(k.picker, QString::fromLatin1(earlier)), "220") << k.picker;
        // PR00002 with an empty price, and PR00003 and AR00002 with "n.d.", give 0. AR00003 has a
        // base of 40 and an empty "costo altri elementi", so 40 × 1.10 = 44.
        EXPECT_EQ(pick(k.picker, QString::fromLatin1(k.code)), QString::fromLatin1(k.imponibile)) << k.code;
        // and again: nothing compounds
        EXPECT_EQ(pick(k.picker, QString::fromLatin1(k.code)), QString::fromLatin1(k.imponibile)) << k.code;
    }
}

} // namespace
