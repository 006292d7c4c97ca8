// Every picker by keyboard, through its real modal loop: typing a filter
// leaves the rows it matches with the first highlighted, Enter chooses the
// highlighted row; and every row of a long table is reached by scrolling.
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "base/articles/ItemPicker.h"
#include "base/parties/Module1.h"
#include "base/parties/PartyDialog.h"
#include "base/parties/PickerList.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/dialogs/CountryPicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

using Keys = std::function<void(QWidget& dialog)>;

class PickerKeyboard : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
    }

    // Shows the picker's dialog in its own modal loop while `keys` types into
    // it, as a user does once the dialog is up; returns the chosen code.
    static QString pickByKeys(const char* cls, const Keys& keys)
    {
        auto picker = platform::createObject(QStringLiteral("VaroltoBase.") + QString::fromLatin1(cls));
        bool typed = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            keys(*dialog);
            typed = true;
        });
        picker->invoke(QStringLiteral("ShowSelectDialog"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(typed) << cls;
        return picker->invoke(QStringLiteral("Codice")).toString();
    }
    static platform::ListView* list(QWidget& d) { return d.findChild<platform::ListView*>(QStringLiteral("ListView1")); }
    static QWidget* editor(QWidget& d, const char* box)
    {
        auto* f = d.findChild<platform::FText*>(QString::fromLatin1(box));
        return f ? f->editor() : nullptr;
    }
};

TEST_F(PickerKeyboard, TypedFilterHighlightsTheFirstRowLeftAndEnterChoosesIt)
{
    executeAll({
        // every filtered column holds a value: an empty filter box leaves out a row without one
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) VALUES ('AR00001', '1', 'Vite', 'F')",
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) VALUES ('AR00002', '2', 'Colla', 'C')",
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) VALUES ('AR00003', '3', 'Colla forte', 'C')",
        "INSERT INTO Prestazioni (Codice, Descrizione) VALUES ('PR00001', 'Montaggio')",
        "INSERT INTO Prestazioni (Codice, Descrizione) VALUES ('PR00002', 'Collaudo')",
        "INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CL00001', 'Alfa', 'Rossi', 'Mario')",
        "INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CL00002', 'Beta', 'Verdi', 'Anna')",
        "INSERT INTO Collaboratori (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CO00001', 'x', 'Neri', 'Luca')",
        "INSERT INTO Collaboratori (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CO00002', 'y', 'Bruni', 'Sara')",
    });
    struct Case { const char* cls; const char* box; const char* typed; const char* chosen; };
    const Case cases[] = {
        {"SelezionaArticoli", "DescrizioneEstesa", "coll", "AR00002"}, // two left: the first
        {"SelezionaArticoli", "Codice", "AR00003", "AR00003"},
        {"SelezionaPrestazioni", "DescrizioneEstesa", "Coll", "PR00002"},
        {"SelezionaClienti", "TxtCognome", "ver", "CL00002"},
        {"SelezionaCollaboratori", "TxtNome", "Sa", "CO00002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.typed);
        const QString chosen = pickByKeys(c.cls, [&](QWidget& d) {
            QWidget* box = editor(d, c.box);
            box->setFocus();
            drive::type(box, QString::fromLatin1(c.typed));
            QCoreApplication::processEvents();
            QTreeWidgetItem* current = list(d)->currentItem();
            EXPECT_EQ(current ? current->text(0) : QString(), QString::fromLatin1(c.chosen));
            drive::key(box, Qt::Key_Return, QStringLiteral("\r"));
            if (QApplication::activeModalWidget() == &d) // not chosen: cancelled, so the loop ends
                drive::key(box, Qt::Key_Escape);
        });
        EXPECT_EQ(chosen, QString::fromLatin1(c.chosen));
    }
    // A filter that leaves nothing: Enter chooses nothing, the article picker empties the code.
    EXPECT_EQ(pickByKeys("SelezionaArticoli", [&](QWidget& d) {
                  QWidget* box = editor(d, "Codice");
                  box->setFocus();
                  drive::type(box, QStringLiteral("ZZ"));
                  EXPECT_EQ(list(d)->topLevelItemCount(), 0);
                  drive::key(box, Qt::Key_Return, QStringLiteral("\r"));
                  if (QApplication::activeModalWidget() == &d) // "Seleziona" may be disabled: Escape cancels
                      drive::key(box, Qt::Key_Escape);
              }),
              QString());
}

TEST_F(PickerKeyboard, ArrowsAndEnterInTheListsWithoutFilter)
{
    executeAll({
        "INSERT INTO fornitori (Codice, [Ragione sociale]) VALUES ('FO00001', 'Uno')",
        "INSERT INTO fornitori (Codice, [Ragione sociale]) VALUES ('FO00002', 'Due')",
        "INSERT INTO soci (Codice, Nome) VALUES ('SO00001', 'Uno')",
        "INSERT INTO soci (Codice, Nome) VALUES ('SO00002', 'Due')",
    });
    for (const char* cls : {"SelezionaFornitori", "SelezionaSoci"}) {
        SCOPED_TRACE(cls);
        const QString chosen = pickByKeys(cls, [](QWidget& d) {
            // the first row is highlighted from the start
            EXPECT_EQ(list(d)->indexOfTopLevelItem(list(d)->currentItem()), 0);
            list(d)->setFocus();
            drive::key(list(d), Qt::Key_Down);
            drive::key(list(d), Qt::Key_Return, QStringLiteral("\r"));
        });
        EXPECT_EQ(chosen.right(5), QStringLiteral("00002"));
    }
}

// Down and Up in a filter box move the highlighted row while the box keeps
// the focus, and Enter chooses the row so reached.
TEST_F(PickerKeyboard, ArrowsInTheFilterBoxMoveTheHighlightedRow)
{
    executeAll({
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) VALUES ('AR00001', '1', 'Colla', 'C')",
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) VALUES ('AR00002', '2', 'Colla forte', 'C')",
        "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) VALUES ('AR00003', '3', 'Colla rapida', 'C')",
        "INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CL00001', 'Alfa', 'Verdi', 'Mario')",
        "INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CL00002', 'Beta', 'Verdi', 'Anna')",
        "INSERT INTO Collaboratori (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CO00001', 'x', 'Neri', 'Sara')",
        "INSERT INTO Collaboratori (Codice, [Ragione sociale], Cognome, Nome) VALUES ('CO00002', 'y', 'Bruni', 'Savio')",
    });
    struct Case { const char* cls; const char* box; const char* typed; const char* second; };
    const Case cases[] = {
        {"SelezionaArticoli", "DescrizioneEstesa", "coll", "AR00002"},
        {"SelezionaClienti", "TxtCognome", "ver", "CL00002"},
        {"SelezionaCollaboratori", "TxtNome", "Sa", "CO00002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const QString chosen = pickByKeys(c.cls, [&](QWidget& d) {
            QWidget* box = editor(d, c.box);
            box->setFocus();
            drive::type(box, QString::fromLatin1(c.typed));
            auto highlighted = [&] { return list(d)->currentItem() ? list(d)->currentItem()->text(0) : QString(); };
            const QString first = highlighted();
            drive::key(box, Qt::Key_Down);
            EXPECT_EQ(highlighted(), QString::fromLatin1(c.second));
            drive::key(box, Qt::Key_Up);
            EXPECT_EQ(highlighted(), first);
            drive::key(box, Qt::Key_Down);
            drive::key(box, Qt::Key_Return, QStringLiteral("\r"));
            if (QApplication::activeModalWidget() == &d)
                drive::key(box, Qt::Key_Escape);
        });
        EXPECT_EQ(chosen, QString::fromLatin1(c.second));
    }
}

TEST_F(PickerKeyboard, CountryPickerFilterBoxSteersTheList)
{
    QString chosen;
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto* box = dialog->findChild<QLineEdit*>();
        box->setFocus();
        drive::type(box, QStringLiteral("guin")); // Guinea, Guinea-Bissau, ...
        drive::key(box, Qt::Key_Down);
        drive::key(box, Qt::Key_Return, QStringLiteral("\r"));
        if (QApplication::activeModalWidget() == dialog)
            drive::key(box, Qt::Key_Escape);
    });
    chosen = platform::PickCountry(QString());
    EXPECT_EQ(chosen, QStringLiteral("Guinea-Bissau"));
}

// A table of many rows: the scroll bar spans them all from the start while
// the list holds only the rows in view; End, Ctrl+End and the scroll bar
// dragged to its bottom reach the last row at once, which is chosen with
// its own record; Home goes back to the first.
TEST_F(PickerKeyboard, TheLastRowIsReachedAtOnce)
{
    const int n = 1234;
    execute(QStringLiteral("INSERT INTO fornitori (Codice, [Ragione sociale]) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 'FO' || substr('0000' || i, -5), 'Ditta ' || i FROM n")
                .arg(n));
    execute(QStringLiteral("INSERT INTO articoli (Codice, Descrizione) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 'AR' || substr('0000' || i, -5), 'Articolo ' || i FROM n")
                .arg(n));
    using Reach = std::function<void(QWidget& d)>;
    const std::pair<const char*, Reach> ways[] = {
        {"End", [](QWidget& d) { drive::key(list(d), Qt::Key_End); }},
        {"Ctrl+End", [](QWidget& d) { drive::key(list(d), Qt::Key_End, QString(), Qt::ControlModifier); }},
        {"drag",
         [](QWidget& d) {
             auto* bar = d.findChild<QScrollBar*>(QStringLiteral("PickerScroll"));
             bar->setSliderDown(true);
             bar->setSliderPosition(bar->maximum());
             bar->setSliderDown(false);
             QCoreApplication::processEvents();
             // the last row is in view: a click on it highlights it
             QTreeWidgetItem* last = list(d)->topLevelItem(list(d)->topLevelItemCount() - 1);
             list(d)->setFocus();
             list(d)->setCurrentItem(last);
         }},
    };
    for (const char* cls : {"SelezionaFornitori", "SelezionaArticoli"}) {
        for (const auto& [way, reach] : ways) {
            SCOPED_TRACE(std::string(cls) + " " + way);
            const QString chosen = pickByKeys(cls, [&, reach = reach](QWidget& d) {
                auto* bar = d.findChild<QScrollBar*>(QStringLiteral("PickerScroll"));
                ASSERT_TRUE(bar);
                EXPECT_TRUE(bar->isVisible());
                // the whole table from the start: the last position shows the last rows
                EXPECT_EQ(bar->maximum() + bar->pageStep(), n);
                EXPECT_LT(list(d)->topLevelItemCount(), 100); // only the rows in view are read
                list(d)->setFocus();
                reach(d);
                QCoreApplication::processEvents();
                EXPECT_EQ(bar->value(), bar->maximum());
                QTreeWidgetItem* current = list(d)->currentItem();
                EXPECT_EQ(current ? current->text(0).right(5) : QString(), QStringLiteral("01234"));
                drive::key(list(d), Qt::Key_Home);
                EXPECT_EQ(bar->value(), 0);
                EXPECT_EQ(list(d)->currentItem() ? list(d)->currentItem()->text(0).right(5) : QString(),
                          QStringLiteral("00001"));
                reach(d);
                drive::key(list(d), Qt::Key_Up);
                drive::key(list(d), Qt::Key_Down);
                drive::key(list(d), Qt::Key_Return, QStringLiteral("\r"));
            });
            EXPECT_EQ(chosen.right(5), QStringLiteral("01234"));
        }
    }
    EXPECT_EQ(platform::createObject(QStringLiteral("VaroltoBase.SelezionaFornitori"))
                  ->invoke(QStringLiteral("RagioneSociale"))
                  .toString(),
              QStringLiteral("Ditta 1234"));
}

// A long result shows its first rows without waiting for its count: the bar
// grows to the whole result while the list is idle, and End reaches the true
// last row whether the count is done or not; a typed filter counts afresh.
TEST_F(PickerKeyboard, ALongResultIsCountedWhileTheListIsIdle)
{
    const int n = 30000;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    execute(QStringLiteral("INSERT INTO fornitori (Codice, [Ragione sociale]) ") + numbers
            + QStringLiteral("SELECT 'FO' || substr('0000' || i, -5), 'Ditta ' || i FROM n"));
    // every filtered column holds a value, as a filter lists only such rows
    execute(QStringLiteral("INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa]) ") + numbers
            + QStringLiteral("SELECT 'AR' || substr('0000' || i, -5), i, 'Articolo ' || i, 'E' FROM n"));
    auto rowsOf = [](QWidget& d) {
        auto* party = qobject_cast<VaroltoBase::PartyDialog*>(&d);
        return party ? party->rows() : static_cast<VaroltoBase::ItemPicker&>(d).rows();
    };
    const struct {
        const char* cls;
        const char* typed; // into "Codice", or nothing
        bool waits;        // for the count before End
        bool idleAtEnd;    // the count done while the last rows are shown
        bool drags;        // the scroll bar to its bottom and a click on the last row, for End
    } cases[] = {
        {"SelezionaFornitori", nullptr, false, false, false},
        {"SelezionaFornitori", nullptr, true, false, false},
        {"SelezionaFornitori", nullptr, false, true, false},
        {"SelezionaFornitori", nullptr, false, false, true},
        {"SelezionaArticoli", "AR", false, false, false},
        {"SelezionaArticoli", "AR", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.waits ? " waiting" : c.idleAtEnd ? " counted at the end" : " at once")
                     + (c.drags ? " dragged" : ""));
        const QString chosen = pickByKeys(c.cls, [&](QWidget& d) {
            if (c.typed) {
                QWidget* box = editor(d, "Codice");
                box->setFocus();
                drive::type(box, QString::fromLatin1(c.typed));
            }
            VaroltoBase::PickerList* rows = rowsOf(d);
            auto* bar = d.findChild<QScrollBar*>(QStringLiteral("PickerScroll"));
            ASSERT_TRUE(bar);
            ASSERT_GT(list(d)->topLevelItemCount(), 0);
            EXPECT_EQ(list(d)->topLevelItem(0)->text(0).right(5), QStringLiteral("00001"));
            EXPECT_FALSE(rows->counted());
            EXPECT_LT(bar->maximum() + bar->pageStep(), n);
            if (c.waits) {
                for (int turn = 0; turn < 10000 && !rows->counted(); ++turn)
                    QCoreApplication::processEvents();
                EXPECT_TRUE(rows->counted());
                EXPECT_EQ(bar->maximum() + bar->pageStep(), n);
                EXPECT_EQ(list(d)->topLevelItem(0)->text(0).right(5), QStringLiteral("00001"));
            }
            list(d)->setFocus();
            auto highlighted = [&] { return list(d)->currentItem() ? list(d)->currentItem()->text(0).right(5) : QString(); };
            if (c.drags) {
                // a row highlighted before is not taken for one of the last rows
                rows->setCurrent(3995);
                const QString earlier = rows->currentText(0);
                EXPECT_EQ(earlier.right(5), QStringLiteral("03996"));
                bar->setSliderDown(true);
                bar->setSliderPosition(bar->maximum());
                bar->setSliderDown(false);
                EXPECT_EQ(list(d)->currentItem(), nullptr);
                EXPECT_EQ(rows->currentText(0), earlier);
                list(d)->setCurrentItem(list(d)->topLevelItem(list(d)->topLevelItemCount() - 1));
            } else {
                drive::key(list(d), Qt::Key_End);
            }
            EXPECT_EQ(rows->counted(), c.waits); // the end is read without waiting for the count
            EXPECT_EQ(highlighted(), QStringLiteral("30000"));
            EXPECT_EQ(bar->value(), bar->maximum());
            if (c.idleAtEnd) {
                for (int turn = 0; turn < 10000 && !rows->counted(); ++turn)
                    QCoreApplication::processEvents();
                ASSERT_TRUE(rows->counted());
                EXPECT_EQ(rows->count(), n);
                EXPECT_EQ(rows->current(), n - 1);
                EXPECT_EQ(highlighted(), QStringLiteral("30000"));
                EXPECT_EQ(bar->value(), bar->maximum());
                EXPECT_EQ(bar->maximum() + bar->pageStep(), n);
            }
            // within the rows in view, and then past them, before the count is done
            drive::key(list(d), Qt::Key_Up);
            EXPECT_EQ(highlighted(), QStringLiteral("29999"));
            EXPECT_EQ(rows->counted(), c.waits || c.idleAtEnd);
            drive::key(list(d), Qt::Key_PageUp);
            drive::key(list(d), Qt::Key_PageUp);
            EXPECT_TRUE(rows->counted());
            EXPECT_EQ(rows->current(), n - 2 - 2 * (bar->pageStep()));
            EXPECT_EQ(highlighted(), QString::number(n - 1 - 2 * bar->pageStep()).rightJustified(5, QLatin1Char('0')));
            drive::key(list(d), Qt::Key_End);
            EXPECT_EQ(rows->count(), n);
            EXPECT_EQ(rows->current(), n - 1);
            EXPECT_EQ(bar->value(), bar->maximum());
            drive::key(list(d), Qt::Key_Return, QStringLiteral("\r"));
            if (QApplication::activeModalWidget() == &d)
                drive::key(list(d), Qt::Key_Escape);
        });
        EXPECT_EQ(chosen.right(5), QStringLiteral("30000"));
    }
}

// A filtered customer list goes along the index of the column its filter
// names, then by ID among equal values (with no filter that an index serves,
// by ID): the same order whichever page is read, and End lands on its last row.
TEST_F(PickerKeyboard, AFilteredListKeepsOneOrderAcrossPages)
{
    const int n = 240;
    // surnames that repeat, out of the IDs' order; a few that the filter leaves out
    execute(QStringLiteral("INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 'CL' || substr('0000' || i, -5), 'Ditta', "
                           "CASE WHEN i % 40 = 0 THEN 'Verdi' ELSE 'Rossi ' || (i * 7 % 30) END, 'Mario' FROM n")
                .arg(n));
    struct Row { QString surname; int id; };
    std::vector<Row> matches;
    for (int i = 1; i <= n; ++i)
        if (i % 40 != 0)
            matches.push_back({QStringLiteral("Rossi %1").arg(i * 7 % 30), i});
    auto codes = [](const std::vector<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << QStringLiteral("CL%1").arg(r.id, 5, 10, QLatin1Char('0'));
        return out;
    };
    const QStringList byId = codes(matches);
    std::vector<Row> sorted = matches;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.surname < b.surname; });
    const QStringList bySurname = codes(sorted);
    ASSERT_NE(byId, bySurname);
    const struct {
        const char* typed; // into "TxtCognome"
        const QStringList& order;
    } cases[] = {{"Rossi", bySurname}, {"ross", bySurname}, {"%ossi", byId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        pickByKeys("SelezionaClienti", [&](QWidget& d) {
            QWidget* box = editor(d, "TxtCognome");
            box->setFocus();
            drive::type(box, QString::fromLatin1(c.typed));
            QCoreApplication::processEvents();
            ASSERT_LT(list(d)->topLevelItemCount(), int(matches.size())); // pages, not the whole result
            list(d)->setFocus();
            drive::key(list(d), Qt::Key_Home);
            QStringList walked;
            for (int k = 0; k < int(matches.size()); ++k) {
                QTreeWidgetItem* current = list(d)->currentItem();
                walked << (current ? current->text(0) : QString());
                drive::key(list(d), Qt::Key_Down);
            }
            EXPECT_EQ(walked, c.order);
            drive::key(list(d), Qt::Key_Home);
            drive::key(list(d), Qt::Key_End);
            EXPECT_EQ(list(d)->currentItem() ? list(d)->currentItem()->text(0) : QString(), c.order.back());
            drive::key(list(d), Qt::Key_Escape);
        });
    }
}

} // namespace
