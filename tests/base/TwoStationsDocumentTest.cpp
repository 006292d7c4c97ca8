// Two counters on one data folder working on the same invoice, each in its own
// documents window: the stock of the invoice moves once, and what one counter
// did a moment ago is never undone by the other's stale window.
#include "support/Station.h"
#include "support/SuiteTest.h"

#include "platform/jet/Jet.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

const QString kQuestion = QStringLiteral("Questa operazione renderà definitivo ed immodificabile il documento "
                                         "selezionato. Aggiornare lo stato del magazzino?");
const QString kAlreadyUpdated = QStringLiteral("Il magazzino di questo documento è già stato aggiornato.");
const QString kChangedStock = QStringLiteral("Un'altra postazione ha cambiato o eliminato questo documento: il "
                                             "magazzino non è stato aggiornato.");
const QString kChangedEdit = QStringLiteral("Un'altra postazione ha cambiato o eliminato questo documento: le "
                                            "modifiche non sono state salvate.");
const QString kChangedPrint = QStringLiteral("Un'altra postazione ha cambiato o eliminato questo documento: il "
                                             "documento non è stato passato alla stampa.");
const QString kReport = QStringLiteral("Pelmora/PELDATA.MDB");

// What a counter printed for one command.
struct Said {
    QStringList told;
    QString state; // "editing" or "browsing"
    QStringList rest;
};

class TwoStationsDocument : public test::DatabaseTest {
protected:
    void TearDown() override
    {
        stopCounters();
        DatabaseTest::TearDown();
    }

    // A fresh data folder's database with one invoice of one article line,
    // 3 on a stock of 10, listed at both counters as the clerks see it.
    void openCounters()
    {
        stopCounters();
        createDatabases();
        executeAll({
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM, giacenza) "
            "VALUES ('AR00001', 'Vite', '8,00', '2,00', '22', 'pz', '10')",
            "INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, Pagato) VALUES ('Fattura', 1, "
            "#3/1/2026#, 'Rossi', '0')",
            "INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
            "[tipo documento]) VALUES ('AR00001', 'Vite', 'pz', '3', '12,00', '0', '36,00', '22', '12026', 'Fattura')",
        });
        for (auto* s : {&a, &b}) {
            *s = std::make_unique<test::Station>(QStringList{QStringLiteral("counter"), QStringLiteral("Fattura")});
            ASSERT_EQ((*s)->untilReady(), QStringList());
        }
    }
    void stopCounters()
    {
        for (auto* s : {&a, &b})
            if (*s) {
                (*s)->finish();
                s->reset();
            }
    }
    static Said run(test::Station& s, const QString& command)
    {
        s.send(command);
        Said said;
        for (const QString& line : s.untilReady()) {
            if (line.startsWith(QLatin1String("told ")))
                said.told << line.mid(5);
            else if (line.startsWith(QLatin1String("state ")))
                said.state = line.section(QLatin1Char(' '), 1, 1);
            else
                said.rest << line;
        }
        return said;
    }
    static void runAll(test::Station& s, const QStringList& commands)
    {
        for (const QString& c : commands) {
            const Said said = run(s, c);
            EXPECT_EQ(said.rest, QStringList()) << c;
        }
    }
    int count(const QString& sql) { return value(sql).toInt(); }

    std::unique_ptr<test::Station> a, b;
};

// Counter A acts on the invoice; then counter B, whose list still shows it
// as not updated, presses "Aggiorna magazzino" and answers "Sì".
TEST_F(TwoStationsDocument, TheStockOfAnInvoiceMovesOnceWhateverTheOtherCounterDid)
{
    const struct {
        const char* what;
        QStringList byA;
        QStringList toldB; // after the question
        QString stock;
        int movements;
        QList<QStringList> invoices; // Annotazione, Scaricato
        bool updatableAgain;
    } cases[] = {
        {"A updated the stock", {"stock"}, {kAlreadyUpdated}, "7", 1, {{"", "1"}}, false},
        {"A saved the invoice anew",
         {"edit Annotazione Nota di A", "save"},
         {kChangedStock},
         "10",
         0,
         {{"Nota di A", ""}},
         true},
        {"A deleted the invoice", {"delete"}, {kChangedStock}, "10", 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openCounters();
        runAll(*a, c.byA);
        const Said said = run(*b, "stock");
        EXPECT_EQ(said.told, QStringList{kQuestion} + c.toldB);
        EXPECT_EQ(value("select giacenza from articoli"), c.stock);
        EXPECT_EQ(count("select count(*) from MagazzinoC"), c.movements);
        EXPECT_EQ(rows("select Annotazione, Scaricato from fatture"), c.invoices);
        // B now shows the invoice as it is stored: closed when its stock moved.
        EXPECT_EQ(said.state, "browsing");
        const Said again = run(*b, "stock");
        if (c.updatableAgain) {
            EXPECT_EQ(again.told, QStringList{kQuestion});
            EXPECT_EQ(value("select giacenza from articoli"), "7");
            EXPECT_EQ(rows("select Annotazione, Scaricato from fatture"), (QList<QStringList>{{"Nota di A", "1"}}));
        } else {
            EXPECT_EQ(again.told, QStringList()) << "the command stays off for a stored mark";
            EXPECT_EQ(value("select giacenza from articoli"), c.stock);
        }
        EXPECT_EQ(count("select count(*) from MagazzinoC"), c.movements + (c.updatableAgain ? 1 : 0));
    }
}

// Counter B opens the invoice in "Modifica" and types a note; counter A acts
// on the invoice; then B presses "Salva".
TEST_F(TwoStationsDocument, AStaleEditNeverUndoesWhatTheOtherCounterDid)
{
    const struct {
        const char* what;
        QStringList byA;
        QStringList toldB;
        const char* stateB;
        QList<QStringList> invoices; // Annotazione, Pagato, Scaricato
    } cases[] = {
        {"A updated the stock", {"stock"}, {kChangedEdit}, "editing", {{"", "0", "1"}}},
        {"A marked it paid", {"paid"}, {}, "browsing", {{"Nota di B", "1", ""}}},
        {"A saved its own edit first",
         {"edit Annotazione Nota di A", "save"},
         {kChangedEdit},
         "editing",
         {{"Nota di A", "0", ""}}},
        {"A deleted it", {"delete"}, {kChangedEdit}, "editing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openCounters();
        runAll(*b, {"edit Annotazione Nota di B"});
        runAll(*a, c.byA);
        const Said said = run(*b, "save");
        EXPECT_EQ(said.told, c.toldB);
        EXPECT_EQ(said.state, c.stateB);
        EXPECT_EQ(rows("select Annotazione, Pagato, Scaricato from fatture"), c.invoices);
        EXPECT_EQ(value("select giacenza from articoli"), c.byA == QStringList{"stock"} ? "7" : "10");
        // A refused save keeps what was typed.
        if (QString::fromLatin1(c.stateB) == "editing") {
            EXPECT_EQ(run(*b, "show Annotazione").rest, QStringList{"shown Nota di B"});
        }
    }
}

// Counter A lists the invoice (Rossi, 3 at 12,00); then it is changed
// behind A's back, by another program on the data folder or by counter B;
// then A presses "Stampa documento".
TEST_F(TwoStationsDocument, APrintoutHandsOverTheInvoiceAsStoredNow)
{
    const QStringList inPlace = {"UPDATE fatture SET Destinatario='Bianchi Spa'",
                                 "UPDATE dettaglifatture SET prezzo='15,00', importo='45,00'"};
    const struct {
        const char* what;
        QStringList byA;      // before the change
        QStringList elsewhere; // statements of another program
        QStringList byB;
        QStringList told;
        // The hand-off (none when empty): recipient, total; line price, amount.
        QStringList header, line;
        QString shown; // A's recipient afterwards
        const char* state;
    } cases[] = {
        {"another program changed recipient and price",
         {},
         inPlace,
         {},
         {},
         {"Bianchi Spa", "54,90"},
         {"15,00", "45,00"},
         "Bianchi Spa",
         "browsing"},
        {"B saved it anew", {}, {}, {"edit TxtDestinatario Verdi", "save"}, {kChangedPrint}, {}, {}, "Verdi", "browsing"},
        {"B deleted it", {}, {}, {"delete"}, {kChangedPrint}, {}, {}, "", "browsing"},
        // A card being edited prints as typed.
        {"A is editing it",
         {"edit TxtDestinatario Neri"},
         inPlace,
         {},
         {},
         {"Neri", "43,92"},
         {"12,00", "36,00"},
         "Neri",
         "editing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openCounters();
        if (!QFileInfo::exists(pathOf(kReport))) {
            QDir().mkpath(pathOf("Pelmora"));
            platform::jet::createDatabase(pathOf(kReport), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/peldata.sql"));
        }
        const int headersBefore = value("select count(*) from [Fattura-Intestazione]", kReport).toInt();
        runAll(*a, c.byA);
        executeAll(c.elsewhere);
        runAll(*b, c.byB);

        const Said said = run(*a, "print");
        EXPECT_EQ(said.told, c.told);
        EXPECT_EQ(said.state, c.state);
        if (c.header.isEmpty()) {
            EXPECT_EQ(said.rest, QStringList()) << "nothing is handed over";
            EXPECT_EQ(value("select count(*) from [Fattura-Intestazione]", kReport).toInt(), headersBefore);
        } else {
            ASSERT_EQ(said.rest.size(), 1) << said.rest.join('\n').toStdString();
            const QStringList started = said.rest[0].split('\t');
            ASSERT_EQ(started.size(), 3) << said.rest[0].toStdString();
            const QString header = started[1].section('=', 1);
            const QString lines = started[2].section('=', 1);
            EXPECT_EQ(rows("select Destinatario, Totale from [Fattura-Intestazione] where ID=" + header, kReport),
                      QList<QStringList>{c.header});
            EXPECT_EQ(rows("select [Prezzo unitario], Importo from [Fattura-Dettagli] where ID between "
                               + lines.section('-', 0, 0) + " and " + lines.section('-', 1, 1),
                           kReport),
                      QList<QStringList>{c.line});
        }
        // A now shows what it handed over, or what is stored.
        EXPECT_EQ(run(*a, "show TxtDestinatario").rest, QStringList{("shown " + c.shown).trimmed()});
    }
}

} // namespace
