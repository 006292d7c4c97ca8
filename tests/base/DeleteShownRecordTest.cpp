/*
 * Checks each registry window from both its card tab and its list tab. Every test seeds the
 * window's table and opens the window through its entry's Main. It then makes a save, a page turn
 * or a filter, and presses "Elimina" with "Sì" already queued. Finally it checks that the table
 * lost only the code the front tab showed. The helpers find the tab strip, the list and the card's
 * code box by object name, and TearDown drops the modal hook before deleting the window.
 */
#include "support/Modal.h"
#include "support/SuiteTest.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"

#include <QSet>
#include <QTreeWidgetItem>
#include <functional>

// "Elimina" deletes what the tab in front shows, whatever went before it:
// a save, a page turned, a filter.

namespace {

// One registry window: its entry, its table, the prefix of its codes and the fields that the seed
// and the card use.
struct RegistryCase {
    const char* name;
    const char* progId;
    const char* table;
    const char* prefix;
    const char* nameColumn; // filled with "Nome n" by the seed
    const char* codeField;  // the card's code
    // What a new record needs besides its proposed code to be saved.
    std::function<void(platform::Form&)> fillNew;
    // False for Listini and Tariffe, whose filter test is skipped.
    bool filter;
};

void setText(platform::Form& w, const char* name, const QString& text)
{
    auto* c = w.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(c, nullptr) << name;
    c->setProperty("text", text);
}

const RegistryCase kWindows[] = {
    {"Clienti", "VaroltoBase.Clienti", "clienti", "CL", "[Ragione sociale]", "Codice", {}, true},
    {"Fornitori", "VaroltoBase.Fornitori", "fornitori", "FO", "[Ragione sociale]", "Codice", {}, true},
    {"Collaboratori", "VaroltoBase.Collaboratori", "Collaboratori", "CO", "[Ragione sociale]", "Codice", {}, true},
    {"Articoli", "VaroltoBase.Articoli", "articoli", "AR", "Descrizione", "Codice", {}, true},
    {"Prestazioni", "VaroltoBase.Prestazioni", "Prestazioni", "PR", "Descrizione", "Codice", {}, true},
    {"Lavori", "VaroltoBase.MagazzinoS", "Lavori", "LA", "Descrizione", "TxtCodice",
     [](platform::Form& w) { setText(w, "Data", QStringLiteral("05/03/2024")); }, true},
    {"Listini", "VaroltoBase.Listini", "listini", "LI", "Descrizione", "Codice",
     [](platform::Form& w) { setText(w, "Descrizione", QStringLiteral("Nuovo")); }, false},
    {"Tariffe", "VaroltoBase.Tariffe", "tariffe", "LI", "Descrizione", "Codice",
     [](platform::Form& w) { setText(w, "Descrizione", QStringLiteral("Nuova")); }, false},
};

enum class Front { Card, List };

// A failing case named by its window and front, not by the bytes of its case.
void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Front f, std::ostream* os) { *os << (f == Front::Card ? "Scheda" : "Elenco"); }

class DeleteShownRecord : public test::DatabaseTest,
                          public ::testing::WithParamInterface<std::tuple<RegistryCase, Front>> {
protected:
    const RegistryCase& c() const { return std::get<0>(GetParam()); }
    Front front() const { return std::get<1>(GetParam()); }

    // The QPointer is null once the window is gone, so the delete does nothing when the window was
    // never opened or has already closed.
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        delete window_.data();
        DatabaseTest::TearDown();
    }

    // Prefix plus n padded to five digits, e.g. prefix "CL" and n = 2 give "CL00002".
    QString code(int n) const { return QString::fromLatin1(c().prefix) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

    // n rows with the codes prefix00001 …, in the order of their codes.
    void seed(int n)
    {
        // The recursive CTE yields 1 to n, and substr('0000' || i, -5) keeps the last five
        // characters: i = 12 gives "000012" and then "00012", the same code that code(12) builds.
        execute(QStringLiteral("insert into %1 (Codice, %2) with recursive n(i) as (select 1 union all select i + 1 "
                               "from n where i < %3) select '%4' || substr('0000' || i, -5), 'Nome ' || i from n")
                    .arg(QString::fromLatin1(c().table), QString::fromLatin1(c().nameColumn))
                    .arg(n)
                    .arg(QString::fromLatin1(c().prefix)));
    }
    // A set, so the comparisons ignore the order of the rows.
    QSet<QString> codes()
    {
        QSet<QString> out;
        for (const QStringList& r : rows(QStringLiteral("select Codice from %1").arg(QString::fromLatin1(c().table))))
            out.insert(r.value(0));
        return out;
    }

    void open()
    {
        auto entry = platform::createObject(QString::fromLatin1(c().progId));
        // Main gets one Int32 by reference and writes the window's handle into it, which is read
        // back from args[0] after the call.
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        window_ = qobject_cast<platform::Form*>(platform::windowFromHandle(args[0].toInt32()));
        ASSERT_TRUE(window_);
        // Messages shown while the window opens are not counted against the test.
        clearMessages();
    }
    platform::Form& w() const { return *window_; }
    platform::FCommand* cmd(const char* name) const
    {
        auto* b = w().findChild<platform::FCommand*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    platform::TabStrip* tabs() const { return w().findChild<platform::TabStrip*>(QStringLiteral("TabStrip1")); }
    platform::ListView* list() const { return w().findChild<platform::ListView*>(QStringLiteral("ListView1")); }
    // Empty when the list has no selection.
    QString highlighted() const
    {
        QTreeWidgetItem* item = list()->SelectedItem();
        return item ? item->text(0) : QString();
    }
    QString cardCode() const
    {
        return w().findChild<QWidget*>(QString::fromLatin1(c().codeField))->property("text").toString();
    }

    // Brings the tab under test to the front, notes what it shows, answers
    // "Sì" to "Elimina" and checks that exactly that record is gone.
    void deleteAndCheck(const QSet<QString>& before)
    {
        // Tab 2 is the card and tab 1 the list; a tab already in front is not selected again.
        const int tab = front() == Front::Card ? 2 : 1;
        if (tabs()->SelectedItem() != tab)
            tabs()->selectTab(tab);
        // Read before the click, because the deletion changes what the tab shows.
        const QString shown = front() == Front::Card ? cardCode() : highlighted();
        clearMessages();
        answer(platform::vbYes);
        // A disabled "Elimina" is not pressed; the expectation then holds only if the front tab
        // showed nothing.
        if (cmd("BtnElimina")->isEnabled())
            cmd("BtnElimina")->click();
        // Set difference: the codes present before and missing after.
        QSet<QString> lost = before - codes();
        // Exactly the shown record is gone, or nothing when the tab showed no code.
        EXPECT_EQ(lost, shown.isEmpty() ? QSet<QString>() : QSet<QString>{shown});
    }

    QPointer<platform::Form> window_;
};

TEST_P(DeleteShownRecord, AfterASaveTheSavedRecordIsTheOneShownAndDeleted)
{
    // One seeded row, so the new record's proposed code is code(2).
    seed(1);
    open();
    cmd("BtnNuovo")->click();
    if (c().fillNew)
        c().fillNew(w());
    cmd("BtnSalva")->click();
    ASSERT_TRUE(messages.empty()) << messages[0].prompt;
    ASSERT_EQ(codes(), (QSet<QString>{code(1), code(2)}));
    // After the save the list tab is in front, with the saved record highlighted.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_EQ(highlighted(), code(2));
    if (front() == Front::Card) {
        tabs()->selectTab(2);
        EXPECT_EQ(cardCode(), code(2));
    }
    deleteAndCheck(codes());
    EXPECT_EQ(codes(), QSet<QString>{code(1)});
}

TEST_P(DeleteShownRecord, AfterTheNextPageTheRecordShownIsDeleted)
{
    // With 501 rows, the next page holds exactly one, as the assertion after the click checks.
    seed(501);
    open();
    tabs()->selectTab(1);
    ASSERT_TRUE(cmd("Command2")->isEnabled());
    cmd("Command2")->click();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    deleteAndCheck(codes());
}

TEST_P(DeleteShownRecord, AfterAFilterTheRecordShownIsDeleted)
{
    if (!c().filter)
        GTEST_SKIP() << "no filter";
    seed(5);
    open();
    // Answers the filter dialog by typing code(3) and pressing its own "BtnCerca".
    test::ModalAnswers filter([this](platform::Form& dialog) {
        dialog.findChild<platform::FText*>(QStringLiteral("Campo1"))->setText(code(3));
        test::press(dialog, QStringLiteral("BtnCerca"));
    });
    cmd("BtnCerca")->click();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    deleteAndCheck(codes());
    // The filtered record is the one shown, so it is the one deleted.
    EXPECT_FALSE(codes().contains(code(3)));
}

// Test names join the window and the front, e.g. "Clienti_Scheda".
INSTANTIATE_TEST_SUITE_P(Windows, DeleteShownRecord,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::Values(Front::Card, Front::List)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) == Front::Card ? "_Scheda" : "_Elenco");
                         });

} // namespace
