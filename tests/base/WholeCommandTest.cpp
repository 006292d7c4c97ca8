/*
 * Checks that commands of the documents, price-list and article windows stop at a failing database
 * step and say so in one message. Each case describes the data stored first, how to ready the
 * window, the SQL that breaks a table from outside the window (a rename or a trigger) and the SQL
 * that mends it. It also names the button to click, the expected message and the queries whose
 * results must stay unchanged. The single test opens the window by its program id, snapshots those
 * queries, breaks the table and clicks with every question answered yes and every opened form
 * unloaded. It then mends the table and compares message, opened forms and data.
 */
#include "support/Modal.h"
#include "support/SuiteTest.h"

#include "base/company-print/FInv.h"
#include "base/company-print/LabelFrm.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"
#include "platform/runtime/Variant.h"

#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// A command that must be done whole, with one of its steps made to fail
// behind the window: it stops there, leaves the data as they were and says
// in one Italian message what was not done and what failed.
struct WholeCommand {
    // Used as the case's printed name and test name by PrintTo and the name generator at the end,
    // so it must be a valid test-name fragment.
    const char* what;
    const char* progId;
    // Read through *c.kind, so it must never be null. An empty string means TipoDoc is not set.
    const char* kind; // the documents' kind, "" for another window
    QStringList data; // stored before the window opens
    // When empty, open() is followed directly by the snapshot.
    std::function<void(QWidget&)> prepare; // the window made ready for the command
    // Run through behind() just before the click; the mended statements run right after it, before
    // any query is read.
    QStringList broken; // the failure, made behind the window
    QStringList mended;
    const char* command;
    // Compared with startsWith after a UTF-8 decode; the case strings end in "\n", where the
    // failure text follows.
    const char* told;  // how its message starts
    // Compared with contains after a Latin-1 decode. For rename cases this is the error text as
    // the database words it, in the case the command used for the table name.
    const char* named; // what failed, as the message names it
    const char* title;
    // Each query's rows are read after prepare and before the break, then read again after the
    // mend.
    QStringList kept;  // queries whose results the command must not change
    std::function<void(QWidget&)> after; // the window as the command leaves it
};

// Lets googletest print a failing case by its name instead of its raw bytes.
void PrintTo(const WholeCommand& c, std::ostream* os) { *os << c.what; }

// %1 fills the code, name and barcode tail: arg(1) gives code AR00001 and barcode 8000000000001.
const QString kArticle = QStringLiteral(
    "INSERT INTO articoli (Codice, Descrizione, giacenza, cbarre) VALUES ('AR0000%1', 'Vite %1', '10', '800000000000%1')");
const QString kInvoice = QStringLiteral(
    "INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario) VALUES ('Fattura', 1, #3/1/2026#, 'Uno')");
// The detail line uses article AR00001, so every case storing it also stores kArticle.arg(1) or
// nothing that needs the article.
const QString kInvoiceLine = QStringLiteral(
    "INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
    "[tipo documento]) VALUES ('AR00001', 'Vite', 'pz', '2', '10,00', '0', '20,00', '22', '12026', 'Fattura')");

// For example, renamed("fatture") gives "ALTER TABLE fatture RENAME TO fatture_altrove": the table
// disappears under its own name, so the command's next use of it fails with "no such table".
QStringList renamed(const char* table)
{
    return {QStringLiteral("ALTER TABLE %1 RENAME TO %1_altrove").arg(QLatin1String(table))};
}
// Reverses renamed() so the kept queries, which use the original names, can run again.
QStringList namedBack(const char* table)
{
    return {QStringLiteral("ALTER TABLE %1_altrove RENAME TO %1").arg(QLatin1String(table))};
}

// A missing child is recorded as a failure naming it, without stopping the test, and null is
// returned.
template <class T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The documents window's commands and what each must leave as it was.
const QStringList kUnsaved = {"select ndoc, data from fatture", "select codice, ndoc from dettaglifatture",
                              "select [Fattura] from NumerazioneFatture"};
// Stock update must leave the documents' Scaricato value, every article's giacenza and the number
// of MagazzinoC rows unchanged.
const QStringList kStockKept = {"select Scaricato from fatture", "select giacenza from articoli",
                                "select count(*) from MagazzinoC"};

// The fields are set through their "text" property, so the helper works whatever control class
// they are.
void newInvoice(QWidget& w)
{
    child<platform::FCommand>(w, "BtnNuovo")->click();
    child<QWidget>(w, "TxtData")->setProperty("text", QStringLiteral("12/03/2026"));
    child<QWidget>(w, "TxtDestinatario")->setProperty("text", QStringLiteral("Cliente"));
}
// Opens numbering and types 5, so that FCommand10 has a value to save.
void setNumbering(QWidget& w)
{
    child<platform::FCommand>(w, "BtnNumerazione")->click();
    child<QWidget>(w, "FText2")->setProperty("text", QStringLiteral("5"));
}
// a refused save keeps the card as written, for another try
void stillWritten(QWidget& w) { EXPECT_TRUE(child<platform::FCommand>(w, "BtnSalva")->isEnabled()); }
// nothing was done: it can be tried again
void stockUpdatable(QWidget& w) { EXPECT_TRUE(child<platform::FCommand>(w, "FCommand12")->isEnabled()); }
// The paid toggle must still read off, and the paid-share field must stay usable.
void paidUnmarked(QWidget& w)
{
    EXPECT_FALSE(child<platform::FCommand>(w, "FCommand8")->Value());
    EXPECT_TRUE(child<QWidget>(w, "QPagata")->isEnabled());
}

// The share is typed and its confirm button enabled by hand, standing in for the user's typing.
void paidShareTyped(QWidget& w)
{
    child<QWidget>(w, "QPagata")->setProperty("text", QStringLiteral("50,00"));
    child<platform::FCommand>(w, "FCommand9")->setEnabled(true);
}
// kept as typed, to be confirmed again
void paidShareUnconfirmed(QWidget& w)
{
    // The typed share survives the refusal, and confirming stays possible.
    EXPECT_EQ(child<QWidget>(w, "QPagata")->property("text").toString(), QStringLiteral("50,00"));
    EXPECT_TRUE(child<platform::FCommand>(w, "FCommand9")->isEnabled());
}

// The list sits on the second tab. The ASSERT returns from this helper before indexing a row the
// list lacks, and the failure is recorded.
void selectRow(QWidget& w, int row)
{
    child<platform::TabStrip>(w, "TabStrip1")->selectTab(1);
    auto* list = child<platform::ListView>(w, "ListView1");
    ASSERT_GT(list->topLevelItemCount(), row);
    list->setSelectedItem(list->topLevelItem(row));
}

// Fixture that owns the window under test and the way of breaking tables behind it.
class WholeCommands : public test::DatabaseTest, public ::testing::WithParamInterface<WholeCommand> {
protected:
    void TearDown() override
    {
        // Commands may open these single-instance windows; deleting whatever instance exists keeps
        // them out of the next case.
        delete platform::SingleWindow<VaroltoBase::FInv>::existing();
        delete platform::SingleWindow<VaroltoBase::LabelFrm>::existing();
        // The QPointer reads null if the window already went away, and deleting null does nothing.
        delete window_.data();
        DatabaseTest::TearDown();
    }

    // The single Variant argument is filled by Main with the window's handle, which
    // windowFromHandle turns into the widget. TipoDoc is set only for a non-empty kind, before
    // Main runs.
    QWidget* open(const WholeCommand& c)
    {
        auto entry = platform::createObject(QString::fromLatin1(c.progId));
        if (*c.kind)
            entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(QString::fromLatin1(c.kind)));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        window_ = platform::windowFromHandle(args[0].toInt32());
        return window_.data();
    }

    // Changes behind the window. A trigger's body holds semicolons, where the
    // suite's own runner would split it: it goes to SQLite as it is.
    void behind(const QStringList& statements)
    {
        // Plain statements go through the suite's runner.
        for (const QString& s : statements) {
            if (!s.contains(QLatin1String("TRIGGER"))) {
                execute(s);
                continue;
            }
            // A trigger is sent whole on its own connection to the main database. The error text
            // is printed on failure, and sqlite3_free accepts the null it holds on success.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
            sqlite3_free(error);
            sqlite3_close(db);
        }
    }

private:
    QPointer<QWidget> window_;
};

TEST_P(WholeCommands, AFailedStepStopsTheCommandAndIsToldOnce)
{
    const WholeCommand& c = GetParam();
    // Stored before the window opens, so the window loads them.
    executeAll(c.data);
    QWidget* w = open(c);
    ASSERT_NE(w, nullptr);
    if (c.prepare)
        c.prepare(*w);
    // The snapshot follows prepare, so only the command's own effects are compared.
    QList<QList<QStringList>> before;
    for (const QString& q : c.kept)
        before << rows(q);

    // Broken after the window was opened and readied from intact tables, so only the command meets
    // the failure.
    behind(c.broken);
    // Earlier messages are dropped, so only the command's messages are counted.
    clearMessages();
    // any window the command opens is recorded and closed at once
    auto answers = std::make_unique<test::ModalAnswers>([](platform::Form& shown) { shown.Unload(); });
    // One yes is queued for any confirmation the command asks before it starts.
    answer(platform::vbYes); // a question first, if the command asks one
    child<platform::FCommand>(*w, c.command)->click();
    // The shown forms are read before the recorder is released.
    const QStringList opened = answers->shown();
    answers.reset();
    // Mended before the kept queries run again, since they name the original tables.
    behind(c.mended);

    std::vector<test::ShownMessage> told;
    // Messages whose icon bits equal vbQuestion are the confirmations answered above. Every other
    // message counts as telling the user.
    for (const auto& m : messages)
        if ((m.buttons & 0x70) != platform::vbQuestion)
            told.push_back(m);
    // Every prompt, questions included, is joined to explain a failure.
    QStringList all;
    for (const auto& m : messages)
        all << m.prompt;
    // Exactly one message may be told: none means the failure went unreported, and two means it
    // was reported more than once.
    ASSERT_EQ(told.size(), 1u) << all.join(QStringLiteral(" | "));
    EXPECT_TRUE(told[0].prompt.startsWith(QString::fromUtf8(c.told))) << all.join(QStringLiteral(" | "));
    EXPECT_TRUE(told[0].prompt.contains(QString::fromLatin1(c.named))) << told[0].prompt;
    EXPECT_EQ(told[0].title, QString::fromLatin1(c.title));
    // A command that stops must open no other window, such as a print preview.
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < c.kept.size(); ++i)
        EXPECT_EQ(rows(c.kept[i]), before[i]) << c.kept[i];
    if (c.after)
        c.after(*w);
}

// Each case is named after its first field. The rename cases cover each table a command touches,
// and the trigger cases make the database refuse an update in its own words.
INSTANTIATE_TEST_SUITE_P(
    Commands, WholeCommands,
    ::testing::Values(
        WholeCommand{"PriceListDelete",
                     "VaroltoBase.Listini",
                     "",
                     {kArticle.arg(1), "INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
                      "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', "
                      "'AR00001', '20', '5')"},
                     [](QWidget& w) { selectRow(w, 0); },
                     renamed("listini"),
                     namedBack("listini"),
                     "BtnElimina",
                     "Impossibile eliminare il record selezionato:\n",
                     "listini",
                     "Brenvik 2",
                     {"select codice, codicearticolo, ricarico from listiniarticoli", "select codice from listini"},
                     {}},
        // the card still shows the first article: its barcode must not go on the second's labels
        WholeCommand{"ArticleLabels",
                     "VaroltoBase.Articoli",
                     "",
                     {kArticle.arg(1), kArticle.arg(2)},
                     [](QWidget& w) { selectRow(w, 1); },
                     renamed("articoli"),
                     namedBack("articoli"),
                     "Command4",
                     "Impossibile stampare le etichette:\n",
                     "articoli",
                     "Brenvik 2",
                     {},
                     {}},
        WholeCommand{"DocumentDelete",
                     "VaroltoBase.Fatture",
                     "Fattura",
                     {kArticle.arg(1), kInvoice, kInvoiceLine},
                     {},
                     renamed("fatture"),
                     namedBack("fatture"),
                     "BtnElimina",
                     "Impossibile eliminare il documento:\n",
                     "fatture",
                     "Brenvik 2",
                     {"select ndoc from fatture", "select codice, ndoc from dettaglifatture"},
                     {}},
        WholeCommand{"StockUpdate",
                     "VaroltoBase.Fatture",
                     "Fattura",
                     {kArticle.arg(1), kInvoice, kInvoiceLine},
                     {},
                     renamed("articoli"),
                     namedBack("articoli"),
                     "FCommand12",
                     "Impossibile aggiornare il magazzino:\n",
                     "articoli",
                     "Brenvik 2",
                     kStockKept,
                     stockUpdatable},
        // the database refuses the mark in its own words; the toggle shows the document as stored
        WholeCommand{"PaidMark",
                     "VaroltoBase.Fatture",
                     "Fattura",
                     {kInvoice},
                     {},
                     {"CREATE TRIGGER guasto BEFORE UPDATE ON fatture BEGIN SELECT RAISE(ABORT, 'documento bloccato "
                      "dall''amministratore'); END"},
                     {"DROP TRIGGER guasto"},
                     "FCommand8",
                     "Impossibile salvare lo stato del documento:\n",
                     "documento bloccato dall'amministratore",
                     "Brenvik 2",
                     {"select Pagato from fatture"},
                     paidUnmarked},
        WholeCommand{"PaidShare", "VaroltoBase.Fatture", "Fattura", {kInvoice}, paidShareTyped,
                     {"CREATE TRIGGER guasto BEFORE UPDATE ON fatture BEGIN SELECT RAISE(ABORT, 'documento bloccato "
                      "dall''amministratore'); END"},
                     {"DROP TRIGGER guasto"}, "FCommand9", "Impossibile salvare la quota pagata:\n",
                     "documento bloccato dall'amministratore", "Brenvik 2", {"select Percentuale from fatture"},
                     paidShareUnconfirmed},
        // A table of a damaged or half-upgraded database missing mid-command.
        WholeCommand{"PaidMarkWithoutHeaders", "VaroltoBase.Fatture", "Fattura", {kInvoice}, {}, renamed("fatture"),
                     namedBack("fatture"), "FCommand8", "Impossibile salvare lo stato del documento:\n",
                     "no such table: Fatture", "Brenvik 2", {"select Pagato from fatture"}, paidUnmarked},
        WholeCommand{"PaidShareWithoutHeaders", "VaroltoBase.Fatture", "Fattura", {kInvoice}, paidShareTyped,
                     renamed("fatture"), namedBack("fatture"), "FCommand9", "Impossibile salvare la quota pagata:\n",
                     "no such table: Fatture", "Brenvik 2", {"select Percentuale from fatture"}, paidShareUnconfirmed},
        WholeCommand{"SaveWithoutLines", "VaroltoBase.Fatture", "Fattura", {}, newInvoice, renamed("dettaglifatture"),
                     namedBack("dettaglifatture"), "BtnSalva", "Impossibile salvare il documento:\n",
                     "no such table: dettaglifatture", "Brenvik 2", kUnsaved, stillWritten},
        WholeCommand{"SaveWithoutCounter", "VaroltoBase.Fatture", "Fattura", {}, newInvoice,
                     renamed("NumerazioneFatture"), namedBack("NumerazioneFatture"), "BtnSalva",
                     "Impossibile salvare il documento:\n", "no such table: NumerazioneFatture", "Brenvik 2", kUnsaved,
                     stillWritten},
        WholeCommand{"SaveWithoutHeaders", "VaroltoBase.Fatture", "Fattura", {}, newInvoice, renamed("fatture"),
                     namedBack("fatture"), "BtnSalva", "Impossibile salvare il documento:\n", "no such table: fatture",
                     "Brenvik 2", kUnsaved, stillWritten},
        WholeCommand{"NewWithoutCounter", "VaroltoBase.Fatture", "Fattura", {}, {}, renamed("NumerazioneFatture"),
                     namedBack("NumerazioneFatture"), "BtnNuovo", "Impossibile creare un nuovo documento:\n",
                     "no such table: numerazionefatture", "Brenvik 2", {}, {}},
        WholeCommand{"NumberingWithoutCounter", "VaroltoBase.Fatture", "Fattura", {}, setNumbering,
                     renamed("NumerazioneFatture"), namedBack("NumerazioneFatture"), "FCommand10",
                     "Impossibile salvare la numerazione dei documenti:\n", "no such table: NumerazioneFatture",
                     "Brenvik 2", {"select [Fattura] from NumerazioneFatture"}, {}},
        WholeCommand{"DocumentDeleteWithoutLines", "VaroltoBase.Fatture", "Fattura", {kInvoice, kInvoiceLine}, {},
                     renamed("dettaglifatture"), namedBack("dettaglifatture"), "BtnElimina",
                     "Impossibile eliminare il documento:\n", "no such table: dettaglifatture", "Brenvik 2",
                     {"select ndoc from fatture", "select codice, ndoc from dettaglifatture"}, {}},
        WholeCommand{"StockUpdateWithoutMovements", "VaroltoBase.Fatture", "Fattura",
                     {kArticle.arg(1), kInvoice, kInvoiceLine}, {}, renamed("MagazzinoC"), namedBack("MagazzinoC"),
                     "FCommand12", "Impossibile aggiornare il magazzino:\n", "no such table: MagazzinoC", "Brenvik 2",
                     kStockKept, stockUpdatable},
        WholeCommand{"StockUpdateWithoutLines", "VaroltoBase.Fatture", "Fattura",
                     {kArticle.arg(1), kInvoice, kInvoiceLine}, {}, renamed("dettaglifatture"),
                     namedBack("dettaglifatture"), "FCommand12", "Impossibile aggiornare il magazzino:\n",
                     "no such table: DettagliFatture", "Brenvik 2", kStockKept, stockUpdatable},
        WholeCommand{"StockUpdateWithoutHeaders", "VaroltoBase.Fatture", "Fattura",
                     {kArticle.arg(1), kInvoice, kInvoiceLine}, {}, renamed("fatture"), namedBack("fatture"),
                     "FCommand12", "Impossibile aggiornare il magazzino:\n", "no such table: fatture", "Brenvik 2",
                     kStockKept, stockUpdatable}),
    [](const ::testing::TestParamInfo<WholeCommand>& info) { return std::string(info.param.what); });

} // namespace
