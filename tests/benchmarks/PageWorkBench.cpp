// Page-sized work at 10,000, 100,000 and 1,000,000 rows: the documents window
// (with ten lines to a document), the movements and jobs windows and every
// picker, each step beside plain SQLite doing the same reads in the same run.
// The databases are made once and kept between runs in a cache folder
// (BRENVIK_BENCH_CACHE, else the temporary folder).
#include "BenchSupport.h"
#include "base/articles/PriceListForm.h"
#include "base/parties/Module1.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"
#include "platform/jet/Jet.h"
#include "platform/runtime/Variant.h"
#include "support/WidgetDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// The three table sizes, in this order: the printed table reads index 0 as 10k and index 2 as 1M,
// and each sized benchmark gets its size as range(0).
const int kSizes[] = {10000, 100000, 1000000};
// Used both when the lines are generated and when the plain save deletes a document's old lines,
// so the two must stay equal.
constexpr int kLinesPerDocument = 10;
// Matches the "limit 500" in the page queries; the second page starts at this offset and the look
// past a page probes offset + kPage.
constexpr int kPage = 500;
// Bumped whenever the made data or the schema change, so that an old cache is not reused.
const char* const kFixture = "pagework-5";

// Each fixture and size has its own cache folder, so the documents data and the price-list data
// never share a database.
QString folderOf(int n, const char* fixture = kFixture) { return bench::cacheFolder(fixture, n); }

// n rows of a registry: codes of its own form, names that sort as they count.
QString partyRows(const char* table, const char* prefix, int n)
{
    // Codes are the prefix and i padded to seven digits: with prefix CL, i = 42 gives CL0000042.
    // Surnames are "Rossi " and i, which the customer filter below relies on.
    return QStringLiteral("insert into %1 (Codice, [Ragione sociale], Cognome, Nome, Indirizzo) "
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < %2) "
                          "select '%3' || substr('000000' || i, -7), 'Ditta ' || i, 'Rossi ' || i, 'Mario', 'Via Roma' from n")
        .arg(QLatin1String(table))
        .arg(n)
        .arg(QLatin1String(prefix));
}

// Every table the windows of this file read, n rows each; the documents have
// ten lines each, a year holding at most 100,000 of them.
// An empty database in the folder, open in a transaction.
QString emptyDatabase(const QString& folder)
{
    // The folder is emptied first, so a build that stopped halfway is never mixed with a new one.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString db = folder + QStringLiteral("/telvano.mdb");
    platform::jet::createDatabase(db, QStringLiteral("wqz"), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    platform::jet::createDatabase(folder + QStringLiteral("/tmp.mdb"), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/tmp.sql"));
    return db;
}

QString numbersTo(int n)
{
    // A recursive CTE yielding i = 1..n, placed before an "insert ... select ... from n" to make n
    // rows in one statement.
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(n);
}

void madeIn(const QString& folder, int n, const QElapsedTimer& clock)
{
    // The empty "made" file marks a finished build; Sized rebuilds any folder that lacks it, so it
    // is written only after the commit.
    QFile done(folder + QStringLiteral("/made"));
    done.open(QIODevice::WriteOnly);
    std::fprintf(stderr, "made the %d-row database in %.1f s\n", n, clock.elapsed() / 1000.0);
}

void makeDatabase(int n)
{
    const QString folder = folderOf(n);
    const QString db = emptyDatabase(folder);
    QElapsedTimer clock;
    clock.start();
    platform::jet::Connection c(platform::jet::connectionStringFor(db, QStringLiteral("wqz")));
    c.open();
    // The whole build is one transaction, committed once at the end.
    c.beginTrans();
    const QString numbers = numbersTo(n);
    // Articles get codes AR0000001..ARnnnnnnn, nine characters, and fall into 100 groups through
    // "Descrizione estesa".
    c.execute(QStringLiteral("insert into articoli (Codice, CBarre, Descrizione, [Descrizione estesa], giacenza, [Costo base], UM, Iva) ")
              + numbers
              + QStringLiteral("select 'AR' || substr('000000' || i, -7), '80' || i, 'Articolo ' || i, 'Gruppo ' || (i % 100), "
                               "'1.234', '12,50', 'pz', '22' from n"));
    c.execute(QStringLiteral("insert into Prestazioni (Codice, Descrizione, Prezzo, Iva) ") + numbers
              + QStringLiteral("select 'PR' || substr('000000' || i, -7), 'Prestazione ' || i, '30,00', '22' from n"));
    c.execute(partyRows("clienti", "CL", n));
    c.execute(partyRows("fornitori", "FO", n));
    c.execute(partyRows("Collaboratori", "CO", n));
    c.execute(QStringLiteral("insert into soci (Codice, Nome, Cognome, [codice fiscale]) ") + numbers
              + QStringLiteral("select 'SO' || substr('000000' || i, -7), 'Socio', 'Bianchi ' || i, 'CF' || i from n"));
    c.execute(QStringLiteral("insert into listini (codice, Descrizione) values ('LI00001', 'Ingrosso')"));
    c.execute(QStringLiteral("insert into tariffe (codice, Descrizione) values ('TA00001', 'Ordinaria')"));
    // Movement i gets the article of i % 1000 + 1, so at every size only the first 1,000 articles
    // have movements: i = 1 gives AR0000002, i = 1000 gives AR0000001.
    c.execute(QStringLiteral("insert into MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], "
                             "imponibile, iva, [codice listino]) ")
              + numbers
              + QStringLiteral("select '2026-01-02 00:00:00', '(Carico) Acquisto da fornitore', "
                               "'AR' || substr('000000' || (i % 1000 + 1), -7), 'Articolo', '3', '12,50', '18,30', '22', '15,00' from n"));
    c.execute(QStringLiteral("insert into Lavori (codice, data, Descrizione, cliente, Stato) ") + numbers
              + QStringLiteral("select 'LA' || substr('000000' || i, -7), '2026-01-02 00:00:00', 'Lavoro ' || i, 'Ditta ' || i, "
                               "'In lavorazione' from n"));
    // documents: numbered within their kind and year, dated across the year
    const int perYear = qMin(n, 100000);
    c.execute(QStringLiteral("insert into fatture (data, [Tipo di documento], NDOC, Destinatario, totale, CodCliente) ") + numbers
              + QStringLiteral("select (2026 - (i - 1) / %1) || '-' || substr('0' || (1 + ((i - 1) % %1) * 12 / %1), -2) || '-' "
                               "|| substr('0' || (1 + i % 28), -2) || ' 00:00:00', "
                               "case when i % 10 = 0 then 'DDT' else 'Fattura' end, (i - 1) % %1 + 1, 'Ditta ' || i, '1.234,50', "
                               "'CL' || substr('000000' || i, -7) from n")
                  .arg(perYear));
    // the lines after the documents, their index made once they are all in
    c.execute(QStringLiteral("DROP INDEX DettagliFattureNdoc"));
    // Each document is crossed with k = 1..10; the line key ndoc is the document's NDOC followed
    // by its year, so document 7 of 2026 has lines keyed "72026". Ordering by document ID, then j,
    // gives each document's lines consecutive IDs.
    c.execute(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
                             "[tipo documento]) "
                             "with recursive k(j) as (select 1 union all select j + 1 from k where j < %1) "
                             "select 'AR' || substr('000000' || j, -7), 'Riga ' || j, 'pz', '2', '10,00', '0', '20,00', '22', "
                             "NDOC || substr(data, 1, 4), [Tipo di documento] from fatture, k order by fatture.ID, j")
                  .arg(kLinesPerDocument));
    c.execute(QStringLiteral("CREATE INDEX DettagliFattureNdoc ON dettaglifatture (ndoc, [tipo documento])"));
    c.commitTrans();
    c.close();
    madeIn(folder, n, clock);
}

// The price-list and rates windows' own database: n articles and services,
// n price lists and rates, and n rows of them spread over the first thousand
// lists. The first 90,000 lists have the codes "Nuovo..." makes, the others
// codes of another prefix, so that the proposal reads as at any size; the
// articles' codes have nine characters, so that none qualifies.
const char* const kPriceListFixture = "pricelists-2";

void makePriceListDatabase(int n)
{
    const QString folder = folderOf(n, kPriceListFixture);
    const QString db = emptyDatabase(folder);
    QElapsedTimer clock;
    clock.start();
    platform::jet::Connection c(platform::jet::connectionStringFor(db, QStringLiteral("wqz")));
    c.open();
    c.beginTrans();
    const QString numbers = numbersTo(n);
    c.execute(QStringLiteral("insert into articoli (Codice, Descrizione, [costo base], [costo altri elementi], Iva) ") + numbers
              + QStringLiteral("select 'AR' || substr('000000' || i, -7), 'Articolo ' || i, '12,50', '1,00', '22' from n"));
    c.execute(QStringLiteral("insert into Prestazioni (Codice, Descrizione, Prezzo, Iva) ") + numbers
              + QStringLiteral("select 'PR' || substr('000000' || i, -7), 'Prestazione ' || i, '30,00', '22' from n"));
    // Codes 1..90,000 get "LI" and five digits (7 gives LI00007); above that "LX" and seven digits
    // (90,001 gives LX0090001), outside the LI range the "codes" queries read.
    auto listCode = [](const char* i) {
        return QStringLiteral("case when %1 <= 90000 then 'LI' || substr('0000' || %1, -5) "
                              "else 'LX' || substr('000000' || %1, -7) end")
            .arg(QLatin1String(i));
    };
    // Price lists and rates get the same n codes and descriptions.
    for (const char* table : {"listini", "tariffe"})
        c.execute(QStringLiteral("insert into %1 (codice, Descrizione) ").arg(QLatin1String(table)) + numbers
                  + QStringLiteral("select %1, 'Elenco ' || i from n").arg(listCode("i")));
    // Row i goes to list (i - 1) % 1000 + 1, so each of the first 1,000 lists holds n / 1000 rows:
    // 10 at 10,000, 1,000 at 1,000,000.
    const QString rowList = listCode("((i - 1) % 1000 + 1)");
    // Both item tables share the column names, codicearticolo included; rows point at articles
    // (AR) or services (PR) by nine-character codes.
    for (const auto& [table, item] : {std::pair{"listiniarticoli", "AR"}, std::pair{"tariffeprestazioni", "PR"}})
        c.execute(QStringLiteral("insert into %1 (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) ")
                      .arg(QLatin1String(table))
                  + numbers
                  + QStringLiteral("select %1, '%2' || substr('000000' || i, -7), '10', '5', '13,00', '15,86' from n")
                        .arg(rowList, QLatin1String(item)));
    c.commitTrans();
    c.close();
    madeIn(folder, n, clock);
}

// Points the libraries' folder at the database of that size while it lives.
class Sized {
public:
    explicit Sized(int n, const char* fixture = kFixture, void (*make)(int) = makeDatabase)
        : previous_(qgetenv("VAROLTO_DIR")), folder_(folderOf(n, fixture))
    {
        // Checked once per folder and process; the "made" marker decides whether the database is
        // built.
        static QSet<QString> checked;
        if (!checked.contains(folder_)) {
            if (!QFile::exists(folder_ + QStringLiteral("/made")))
                make(n);
            checked.insert(folder_);
        }
        // Set after the build, so the libraries read this size's folder for as long as the object
        // lives; the destructor puts back the earlier value.
        qputenv("VAROLTO_DIR", folder_.toLocal8Bit());
        // Every message box answers OK at once; the hook stays set after the object goes.
        platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    }
    ~Sized() { qputenv("VAROLTO_DIR", previous_); }
    // The same telvano.mdb that emptyDatabase creates in the folder.
    QString database() const { return folder_ + QStringLiteral("/telvano.mdb"); }

private:
    // The earlier VAROLTO_DIR, put back by the destructor; an unset variable comes back as empty.
    QByteArray previous_;
    QString folder_;
};

// A window opened as the host opens it (a document window on "Fattura").
struct Window {
    explicit Window(const char* progId)
    {
        // The document window is told its kind, "Fattura", before Main runs; every other progId is
        // opened with nothing set.
        auto entry = platform::createObject(QString::fromLatin1(progId));
        if (QLatin1String(progId) == QLatin1String("VaroltoBase.Fatture"))
            entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(QStringLiteral("Fattura")));
        // Main gets a zero in args[0] and leaves there the handle of the window it opened, which
        // is then turned into the widget.
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        form = platform::windowFromHandle(args[0].toInt32());
        // A fixed size, shown and its events run, so the first page is listed and painted before
        // the constructor returns.
        form->resize(1024, 700);
        form->show();
        QCoreApplication::processEvents();
    }
    // The Window owns the form and deletes it.
    ~Window() { delete form; }
    void click(const char* name) { drive::click(form->findChild<QPushButton*>(QString::fromLatin1(name))); }
    QTreeWidget* list() const { return form->findChild<QTreeWidget*>(QStringLiteral("ListView1")); }
    // The rows now in the list, counted afresh each call.
    int rows() const { return list()->topLevelItemCount(); }
    // Painted, as the user sees it.
    void paint() { QCoreApplication::processEvents(); }
    QWidget* form = nullptr;
};

// ---- the documents window ---------------------------------------------------

const char* const kDocPage = "select Data,Destinatario, Percentuale, Totale from fatture where [tipo di documento]='Fattura' "
                             "order by data,destinatario,ID limit 500 offset ?1";
// The same order as the page, so the ids line up with the listed rows.
const char* const kDocIds = "select id from fatture where [tipo di documento]='Fattura' order by data,destinatario,ID "
                            "limit 500 offset ?1";
// One row at an offset: whether anything lies past the page.
const char* const kDocPast = "select 1 from fatture where [tipo di documento]='Fattura' order by data,destinatario,ID "
                             "limit 1 offset ?1";
const char* const kDocFirstId = "select id, NDOC, substr(data, 1, 4) from fatture where [tipo di documento]='Fattura' "
                                "order by data,destinatario,ID limit 1";
// The header of the clicked document, by its ID.
const char* const kDocRecord = "select * from fatture where id=?1";
// The lines by the text key NDOC and year, as made above.
const char* const kDocLines = "select * from DettagliFatture where ndoc=?1 and [Tipo documento]='Fattura' order by ID";

// Left at zero ID and empty key when no "Fattura" row exists.
struct FirstDocument {
    qint64 id = 0;
    qint64 number = 0;
    QByteArray key; // number and year
};

FirstDocument firstDocument(bench::Plain& p)
{
    sqlite3_stmt* st = p.prepare(kDocFirstId);
    FirstDocument d;
    // With no row the empty FirstDocument is returned; with one, the key is the number plus the
    // year's four characters: NDOC 1 dated 2026-01-02 gives "12026".
    if (sqlite3_step(st) == SQLITE_ROW) {
        d.id = sqlite3_column_int64(st, 0);
        d.number = sqlite3_column_int64(st, 1);
        d.key = QByteArray::number(d.number) + reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    }
    // Reset so the same statement can be stepped again on the next call.
    sqlite3_reset(st);
    return d;
}

// Every value of every row of a statement, as text.
int readRows(sqlite3_stmt* st)
{
    // Every column is turned into a QString, paying the text conversion a list pays.
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        ++rows;
    }
    // Reset, not finalized: the statement stays usable for the next call, and its bindings stay as
    // they were.
    sqlite3_reset(st);
    return rows;
}

// A document's header and lines, as a row click shows them.
void plainDocument(bench::Plain& p, const FirstDocument& d)
{
    // SQLITE_TRANSIENT makes SQLite copy the key, so the QByteArray need not outlive the bind.
    sqlite3_stmt* st = p.prepare(kDocRecord);
    sqlite3_bind_int64(st, 1, d.id);
    readRows(st);
    st = p.prepare(kDocLines);
    sqlite3_bind_text(st, 1, d.key.constData(), int(d.key.size()), SQLITE_TRANSIENT);
    readRows(st);
}

// A page of the documents with their ids and the look past it.
void plainDocumentPage(bench::Plain& p, QTreeWidget& list, int offset)
{
    // The page at offset, its ids at the same offset, then the look at offset + kPage: at offset 0
    // that is the 501st row.
    p.fillList(list, kDocPage, offset);
    sqlite3_stmt* st = p.prepare(kDocIds);
    sqlite3_bind_int(st, 1, offset);
    readRows(st);
    benchmark::DoNotOptimize(p.hasRow(kDocPast, offset + kPage));
}

// A list window opened to its first page; closing it is not timed.
void opens(benchmark::State& state, const char* progId)
{
    // The Sized object keeps this size's folder in force for the whole run.
    const Sized sized(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        // Each pass opens a new window, so construction, first listing and first paint are all
        // timed.
        auto* w = new Window(progId);
        // Rows of the last window opened, reported as the counter.
        rows = w->rows();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_DocumentsOpen(benchmark::State& state)
{
    opens(state, "VaroltoBase.Fatture");
}

void BM_DocumentsOpenPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        // Page, ids, look past, first document, then one round of events for the paint.
        plainDocumentPage(p, list, 0);
        plainDocument(p, firstDocument(p));
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = list.topLevelItemCount();
}

// On to the second page and back in a list window: two page turns, each painted.
void pageTurns(benchmark::State& state, const char* progId)
{
    const Sized sized(int(state.range(0)));
    // Opened once, before the loop, so only the page turns are timed.
    Window w(progId);
    for (auto _ : state) {
        // Command2 then Command1, as the comment above puts it: forward a page, then back, each
        // painted.
        w.click("Command2");
        w.paint();
        w.click("Command1");
        w.paint();
    }
    state.counters["rows"] = w.rows();
}

// Each page turn shows the page's first document.
void BM_DocumentsPageTurn(benchmark::State& state)
{
    pageTurns(state, "VaroltoBase.Fatture");
}

void BM_DocumentsPageTurnPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    bench::Plain p(sized.database());
    bench::ShownList list;
    // The first document is read once: the plain turn shows the same document after each page.
    const FirstDocument d = firstDocument(p);
    for (auto _ : state) {
        // Offset 500 first, then back to 0: the two turns of the window.
        for (int offset : {kPage, 0}) {
            plainDocumentPage(p, list, offset);
            plainDocument(p, d);
            QCoreApplication::processEvents();
        }
    }
    state.counters["rows"] = list.topLevelItemCount();
}

// A click on the second row: its document and lines.
void BM_DocumentsSelect(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    Window w("VaroltoBase.Fatture");
    QTreeWidget* list = w.list();
    int row = 1;
    for (auto _ : state) {
        // The click lands at the centre of the row's rectangle in the viewport's coordinates, as a
        // mouse click would.
        drive::click(list->viewport(), list->visualItemRect(list->topLevelItem(row)).center());
        w.paint();
        // Row alternates 1, 2, 1, ... (3 - 1 = 2, 3 - 2 = 1), so every click moves the selection
        // to a row not already current.
        row = 3 - row;
    }
}

void BM_DocumentsSelectPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    bench::Plain p(sized.database());
    const FirstDocument d = firstDocument(p);
    for (auto _ : state)
        plainDocument(p, d);
}

// Two commands of the documents window, one after the other, then its paint.
void documentsCommands(benchmark::State& state, const char* first, const char* second)
{
    const Sized sized(int(state.range(0)));
    // One window for the whole run; both commands and the paint are timed on each pass.
    Window w("VaroltoBase.Fatture");
    for (auto _ : state) {
        w.click(first);
        w.click(second);
        w.paint();
    }
    state.counters["rows"] = w.rows();
}

// "Modifica" then "Salva" on the first document: the duplicate test, the
// header and its ten lines written again, the list and the document shown.
void BM_DocumentsSave(benchmark::State& state)
{
    documentsCommands(state, "BtnModifica", "BtnSalva");
}

void BM_DocumentsSavePlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        // Read again each pass: the save below gives the header a new ID, so last pass's ID no
        // longer exists.
        const FirstDocument d = firstDocument(p);
        p.exec("BEGIN IMMEDIATE");
        // Another "Fattura" with the same number dated in 2026, the document itself left out by
        // its ID.
        sqlite3_stmt* st = p.prepare("select 1 from fatture where [Tipo di documento]='Fattura' and ndoc=?1 and "
                                     "data>='2026-01-01 00:00:00' and data<='2026-12-31 00:00:00' and ID<>?2");
        sqlite3_bind_int64(st, 1, d.number);
        sqlite3_bind_int64(st, 2, d.id);
        readRows(st);
        // the header read back and written as a new row, the lines likewise
        st = p.prepare("insert into fatture select null, data, [Partita Iva], [Codice fiscale], [Tipo di documento], "
                       "Destinatario, [Luogo di destinazione], NDOC, [Condizioni di pagamento], Abi, CAB, BIC, IBAN, Banca, "
                       "CC, sconti, [spese bancarie], trasporto, importo, Totale, CodCliente, Annotazione, "
                       "AnnotazioneEstesa, AspettoEBeni, PesoLordo, Colli, Porto, TrasportoACuraDi, DataInizio, OraInizio, "
                       "Vettore, Causale, Ritenuta, Emesso, Annullato, Pagato, Percentuale, Scaricato from fatture where ID=?1");
        sqlite3_bind_int64(st, 1, d.id);
        sqlite3_step(st);
        sqlite3_reset(st);
        st = p.prepare("delete from fatture where ID=?1");
        sqlite3_bind_int64(st, 1, d.id);
        sqlite3_step(st);
        sqlite3_reset(st);
        // The lines are copied first, taking new, higher IDs, and the ten lowest IDs are deleted
        // after; the order keeps the document at ten lines, now the copies.
        st = p.prepare("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
                       "[tipo documento]) select Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
                       "[tipo documento] from dettaglifatture where ndoc=?1 and [tipo documento]='Fattura' order by ID");
        sqlite3_bind_text(st, 1, d.key.constData(), int(d.key.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
        st = p.prepare("delete from dettaglifatture where ID in (select ID from dettaglifatture where ndoc=?1 and "
                       "[tipo documento]='Fattura' order by ID limit ?2)");
        sqlite3_bind_text(st, 1, d.key.constData(), int(d.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, kLinesPerDocument);
        sqlite3_step(st);
        sqlite3_reset(st);
        p.exec("COMMIT");
        // After the commit, the list and its first document as the window shows them.
        plainDocumentPage(p, list, 0);
        plainDocument(p, firstDocument(p));
        QCoreApplication::processEvents();
    }
}

// "Nuovo..." (the next number proposed) then "Annulla" (the list and its first document again).
void BM_DocumentsNew(benchmark::State& state)
{
    documentsCommands(state, "BtnNuovo", "BtnAnnulla");
}

void BM_DocumentsNewPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        // The numbering table's Fattura value, from which the next number is proposed.
        readRows(p.prepare("select Fattura from NumerazioneFatture"));
        plainDocumentPage(p, list, 0);
        plainDocument(p, firstDocument(p));
        QCoreApplication::processEvents();
    }
}

// ---- the pickers --------------------------------------------------------------

struct Picker {
    // progId opens the picker; chooseButton is the button that closes it with the selected row.
    const char* progId;
    const char* chooseButton;
    const char* page;   // the first page of the list
    const char* record; // ?1 the chosen row's code
};
// Indexed by range(1); the order matches the labels the table prints: article, service, customer,
// supplier, staff, member.
const Picker kPickers[] = {
    {"VaroltoBase.SelezionaArticoli", "BtnChiudi", "select Codice,Cbarre,[Descrizione estesa],Descrizione from articoli order by ID limit 500",
     "select * from articoli where codice=?1 order by ID"},
    {"VaroltoBase.SelezionaPrestazioni", "BtnChiudi", "select Codice,Descrizione from prestazioni order by ID limit 500",
     "select * from prestazioni where codice=?1 order by ID"},
    {"VaroltoBase.SelezionaClienti", "BtnChiudi", "select Codice,[Ragione sociale], Cognome,Nome from Clienti limit 500",
     "select * from Clienti where codice=?1"},
    {"VaroltoBase.SelezionaFornitori", "BtnSeleziona",
     "Select Codice,[Ragione sociale],Nome,Cognome from Fornitori order by codice limit 500",
     "select * from Fornitori where codice=?1"},
    {"VaroltoBase.SelezionaCollaboratori", "BtnChiudi",
     "select Codice,[Ragione sociale], Cognome,Nome from Collaboratori limit 500", "select * from Collaboratori where codice=?1"},
    {"VaroltoBase.SelezionaSoci", "BtnSeleziona", "Select Codice,Nome,Cognome from Soci order by codice limit 500",
     "select * from Soci where codice=?1"},
};

// A pick after a filter typed into one box: the article picker by a code
// prefix (a hundred rows at every size), the customer picker by a surname
// prefix.
struct Filter {
    // Index into kPickers, not a picker of its own.
    int picker;       // in kPickers
    const char* box;
    const char* typed;
    const char* page; // the rows it leaves, as plain SQLite reads them
};
// Codes at or above AR00001 and below AR00002 are AR0000100..AR0000199, a hundred rows at every
// size. Surnames from "Rossi 1" below "Rossi 2" are "Rossi 1", "Rossi 10".."Rossi 19", "Rossi
// 100".., 1,111 of them at 10,000 rows.
const Filter kFilters[] = {
    {0, "Codice", "AR00001",
     "select Codice,Cbarre,[Descrizione estesa],Descrizione from articoli where codice >= 'AR00001' and codice < 'AR00002' "
     "order by ID limit 500"},
    // more than a page's worth at every size, so that every size lists a full page
    {2, "TxtCognome", "Rossi 1",
     "select Codice,[Ragione sociale], Cognome,Nome from Clienti where cognome >= 'Rossi 1' and cognome < 'Rossi 2' limit 500"},
};

// The picker shown, the filter typed where there is one, its second row
// chosen: a pick as the windows make one.
void pick(benchmark::State& state, const Picker& picker, const Filter* filter = nullptr)
{
    int rows = 0;
    // The hook runs while the dialog is modal: it types the filter and presses FCommand2, counts
    // the list's rows, paints, selects the second row and closes with the choose button.
    platform::setModalHook([&](platform::Form& dialog) {
        if (filter) {
            dialog.findChild<platform::FText*>(QString::fromLatin1(filter->box))->setText(QString::fromLatin1(filter->typed));
            dialog.findChild<QPushButton*>(QStringLiteral("FCommand2"))->click();
        }
        auto* list = dialog.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        rows = list->topLevelItemCount();
        QCoreApplication::processEvents();
        // Index 1, the second row, as the plain read takes list.topLevelItem(1).
        list->setSelectedItem(list->topLevelItem(1));
        dialog.findChild<QPushButton*>(QString::fromLatin1(picker.chooseButton))->click();
    });
    auto entry = platform::createObject(QString::fromLatin1(picker.progId));
    // The picker object is made once; each pass shows the dialog and makes one pick.
    for (auto _ : state)
        entry->invoke(QStringLiteral("ShowSelectDialog"));
    // Cleared before returning, as the hook refers to locals of this function by reference.
    platform::setModalHook(nullptr);
    state.counters["rows"] = rows;
    // The code of the last pick, shown as the label.
    state.SetLabel(entry->invoke(QStringLiteral("Codice")).toString().toStdString());
}

// range(1) picks the picker; range(0) is the size, already set by the caller's Sized.
void pick(benchmark::State& state) { pick(state, kPickers[state.range(1)]); }

void BM_Pick(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    pick(state);
}

// The same as plain SQLite does it: the page the dialog opens on, the
// filtered one where there is a filter, the chosen row's record.
void pickPlain(benchmark::State& state, const Sized& sized, const Picker& picker, const Filter* filter = nullptr)
{
    // A connection for this call only, to the database that sized names.
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        p.fillList(list, picker.page, 0);
        if (filter)
            p.fillList(list, filter->page, 0);
        QCoreApplication::processEvents();
        // The second row's code, read from the first column, keys the record read.
        const QByteArray code = list.topLevelItem(1)->text(0).toUtf8();
        sqlite3_stmt* st = p.prepare(picker.record);
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        readRows(st);
    }
    state.counters["rows"] = list.topLevelItemCount();
}

void pickPlain(benchmark::State& state, const Sized& sized) { pickPlain(state, sized, kPickers[state.range(1)]); }

// The temporary Sized lives until the end of this full expression, so the folder stays set through
// the whole run.
void BM_PickPlain(benchmark::State& state) { pickPlain(state, Sized(int(state.range(0)))); }

void BM_PickFiltered(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    // range(1) indexes kFilters, and the filter names its picker.
    const Filter& f = kFilters[state.range(1)];
    pick(state, kPickers[f.picker], &f);
}

void BM_PickFilteredPlain(benchmark::State& state)
{
    const Filter& f = kFilters[state.range(1)];
    pickPlain(state, Sized(int(state.range(0))), kPickers[f.picker], &f);
}

// The picker shown, its list taken to the last row by End, as the user
// reaches the end of the table, and that row chosen.
struct PickerEnd {
    int picker;          // in kPickers
    // Limited to 4,000 rows, so the count costs the same at every size above that.
    const char* count;   // the rows counted before the end is shown (the rest are counted while idle)
    const char* last;    // the rows in view at the end, as plain SQLite reads them
};
// Entries point at pickers 0 (articles) and 3 (suppliers); the last rows are read in reverse of
// each picker's page order.
const PickerEnd kPickerEnds[] = {
    {0, "select count(*) from (select 1 from articoli limit 4000)",
     "select Codice,Cbarre,[Descrizione estesa],Descrizione, ID from articoli order by ID desc limit 30"},
    {3, "select count(*) from (select 1 from Fornitori limit 4000)",
     "select Codice,[Ragione sociale],Nome,Cognome, ID from Fornitori order by codice desc, ID desc limit 30"},
};

void BM_PickLast(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    const Picker& picker = kPickers[kPickerEnds[state.range(1)].picker];
    QString reached;
    platform::setModalHook([&](platform::Form& dialog) {
        auto* list = dialog.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        QCoreApplication::processEvents();
        // Focus first, so the End key goes to the list.
        list->setFocus();
        drive::key(list, Qt::Key_End);
        QCoreApplication::processEvents(); // painted at its end
        // The first column of the row reached, or empty if End left no current row.
        reached = list->currentItem() ? list->currentItem()->text(0) : QString();
        dialog.findChild<QPushButton*>(QString::fromLatin1(picker.chooseButton))->click();
    });
    auto entry = platform::createObject(QString::fromLatin1(picker.progId));
    for (auto _ : state)
        entry->invoke(QStringLiteral("ShowSelectDialog"));
    platform::setModalHook(nullptr);
    state.SetLabel(reached.toStdString());
}

// The same as plain SQLite does it: the first count, the first rows, the
// last rows in view and the last row's record.
void BM_PickLastPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    const PickerEnd& end = kPickerEnds[state.range(1)];
    const Picker& picker = kPickers[end.picker];
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.count(end.count));
        p.fillList(list, picker.page, 0);
        QCoreApplication::processEvents();
        // The 30 last rows, read newest first, so row 0 is the table's last row; its code keys the
        // record read.
        p.fillList(list, end.last, 0);
        QCoreApplication::processEvents();
        const QByteArray code = list.topLevelItem(0)->text(0).toUtf8();
        sqlite3_stmt* st = p.prepare(picker.record);
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        readRows(st);
    }
}

// ---- movements and jobs ------------------------------------------------------

const char* const kMovementsPage = "select data, causale, codice, \"quantità\", \"codice listino\" from MagazzinoC "
                                   "order by codice, ID limit 500";
const char* const kMovementsIds = "select ID, codice, codice is null from MagazzinoC order by codice, ID limit 500";
// One row more than kPage.
const char* const kJobsPage = "select Codice,[Data intervento],Descrizione,stato from lavori order by codice limit 501";

struct ListWindow {
    const char* progId;
    const char* page;
    // Null for the jobs window, which has no ids read.
    const char* ids; // may be null
};
// Index 0 is movements and 1 jobs: BM_ListSave and BM_ListSavePlain test range(1) == 0, and the
// table labels them in this order.
const ListWindow kListWindows[] = {
    {"VaroltoBase.MagazzinoC", kMovementsPage, kMovementsIds},
    {"VaroltoBase.MagazzinoS", kJobsPage, nullptr},
};

void BM_ListOpen(benchmark::State& state)
{
    opens(state, kListWindows[state.range(1)].progId);
}

void BM_ListOpenPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    const ListWindow& lw = kListWindows[state.range(1)];
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        p.fillList(list, lw.page, 0);
        if (lw.ids)
            readRows(p.prepare(lw.ids));
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = list.topLevelItemCount();
}

void BM_ListPageTurn(benchmark::State& state)
{
    pageTurns(state, kListWindows[state.range(1)].progId);
}

void BM_ListPageTurnPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    const ListWindow& lw = kListWindows[state.range(1)];
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state)
        for (int turn = 0; turn < 2; ++turn) {
            p.fillList(list, lw.page, 0);
            if (lw.ids)
                readRows(p.prepare(lw.ids));
            QCoreApplication::processEvents();
        }
    state.counters["rows"] = list.topLevelItemCount();
}

// Movements: "Nuovo...", an article from the picker, a quantity, "Salva".
// Jobs: "Modifica", "Salva" on the first job. Each then lists its first page again.
void BM_ListSave(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    const bool movements = state.range(1) == 0;
    Window w(kListWindows[state.range(1)].progId);
    // The picker opened by Command5 takes its first row and closes with BtnChiudi.
    platform::setModalHook([](platform::Form& dialog) {
        auto* list = dialog.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        list->setSelectedItem(list->topLevelItem(0));
        dialog.findChild<QPushButton*>(QStringLiteral("BtnChiudi"))->click();
    });
    // Unlike the movements benchmark with its untimed setup, every step of the save is timed here.
    for (auto _ : state) {
        if (movements) {
            w.click("BtnNuovo");
            w.click("Command5");
            w.form->findChild<platform::FText*>(QStringLiteral("Quantita"))->setText(QStringLiteral("2"));
        } else {
            w.click("BtnModifica");
        }
        w.click("BtnSalva");
        w.paint();
    }
    platform::setModalHook(nullptr);
    state.counters["rows"] = w.rows();
}

void BM_ListSavePlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    const ListWindow& lw = kListWindows[state.range(1)];
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state) {
        p.exec("BEGIN IMMEDIATE");
        if (state.range(1) == 0) {
            p.fillList(list, "select Codice,Cbarre,[Descrizione estesa],Descrizione from articoli order by ID limit 500", 0);
            // AR0000001, the first article by ID, the row the window's picker hands back.
            readRows(p.prepare("select * from articoli where codice='AR0000001' order by ID"));
            p.exec("insert into MagazzinoC (data, causale, codice, descrizione, \"quantità\", \"costo di acquisto\", "
                   "imponibile, iva, \"codice listino\") values ('2026-12-12 00:00:00', '(Carico) Acquisto da fornitore', "
                   "'AR0000001', 'Articolo', '2', '12,50', '18,30', '22', '15,00')");
            readRows(p.prepare("select giacenza from articoli where codice='AR0000001'"));
            p.exec("update articoli set giacenza='1236' where codice='AR0000001'");
        } else {
            readRows(p.prepare("select * from lavori where codice='LA0000001'"));
            // The job's description written back unchanged: a write with no change in content.
            p.exec("update lavori set Descrizione=Descrizione where codice='LA0000001'");
        }
        p.exec("COMMIT");
        p.fillList(list, lw.page, 0);
        if (lw.ids)
            readRows(p.prepare(lw.ids));
        QCoreApplication::processEvents();
    }
}

// ---- the price-list and rates windows ---------------------------------------
// Their list of lists pages like a registry; the card's grid of every item is
// whole-table work, measured with the price-list grid.

struct PriceListWindow {
    const char* progId;
    // Page, ids and past queries take their offset as ?1.
    const char* page;     // ?1 the offset
    const char* ids;      // ?1 the offset
    const char* past;     // ?1 the offset: a row past the page
    const char* codes;    // the codes "Nuovo..." proposes after, by their prefix's range
};
// The codes queries read only the LI range, descending, 100 codes at most; at 1,000,000 rows the
// 910,000 LX codes lie outside it.
const PriceListWindow kPriceListWindows[] = {
    {"VaroltoBase.Listini", "select Codice,Descrizione from listini order by codice, ID limit 500 offset ?1",
     "select ID from listini order by codice, ID limit 500 offset ?1",
     "select 1 from listini order by codice, ID limit 1 offset ?1",
     "select codice from listini where codice >= 'LI' and codice < 'LJ' order by codice desc limit 100"},
    {"VaroltoBase.Tariffe", "select Codice,Descrizione from tariffe order by codice, ID limit 500 offset ?1",
     "select ID from tariffe order by codice, ID limit 500 offset ?1",
     "select 1 from tariffe order by codice, ID limit 1 offset ?1",
     "select codice from tariffe where codice >= 'LI' and codice < 'LJ' order by codice desc limit 100"},
};

// The window opened untimed on its list tab, as the user reaches it.
struct PriceListSteps {
    explicit PriceListSteps(benchmark::State& state)
        : sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase), w(kPriceListWindows[state.range(1)].progId)
    {
        // The list tab, selected and painted before any timing starts.
        form()->findChild<platform::TabStrip*>(QStringLiteral("TabStrip1"))->selectTab(1);
        w.paint();
    }
    VaroltoBase::PriceListForm* form() const { return static_cast<VaroltoBase::PriceListForm*>(w.form); }
    // Declared before w, so the folder is set before the window opens and put back only after it
    // closes.
    Sized sized;
    Window w;
};

// The article and service pickers over n price lists and rates: the pick as
// in the other windows.
void BM_PickOverLists(benchmark::State& state)
{
    const Sized sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase);
    pick(state);
}

void BM_PickOverListsPlain(benchmark::State& state)
{
    pickPlain(state, Sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase));
}

void plainListPage(bench::Plain& p, QTreeWidget& list, const PriceListWindow& lw, int offset)
{
    p.fillList(list, lw.page, offset);
    sqlite3_stmt* st = p.prepare(lw.ids);
    sqlite3_bind_int(st, 1, offset);
    readRows(st);
    // As the documents page: ids at the same offset, then the look at offset + kPage.
    benchmark::DoNotOptimize(p.hasRow(lw.past, offset + kPage));
}

// The list tab listing its first page again.
void BM_PriceListsList(benchmark::State& state)
{
    PriceListSteps s(state);
    for (auto _ : state) {
        // The first page of kPage rows listed again, then painted.
        s.form()->GetList(1, kPage);
        s.w.paint();
    }
    state.counters["rows"] = s.w.rows();
}

// Plain SQLite listing the pages at those offsets, each painted.
void plainListPages(benchmark::State& state, std::initializer_list<int> offsets)
{
    // Offsets are turned in the order given on each pass: {kPage, 0} is forward then back.
    const Sized sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase);
    bench::Plain p(sized.database());
    bench::ShownList list;
    for (auto _ : state)
        for (int offset : offsets) {
            plainListPage(p, list, kPriceListWindows[state.range(1)], offset);
            QCoreApplication::processEvents();
        }
    state.counters["rows"] = list.topLevelItemCount();
}

void BM_PriceListsListPlain(benchmark::State& state) { plainListPages(state, {0}); }

void BM_PriceListsPageTurn(benchmark::State& state)
{
    PriceListSteps s(state);
    for (auto _ : state) {
        s.w.click("Command2");
        s.w.paint();
        s.w.click("Command1");
        s.w.paint();
    }
    state.counters["rows"] = s.w.rows();
}

void BM_PriceListsPageTurnPlain(benchmark::State& state) { plainListPages(state, {kPage, 0}); }

// A click on a list in the list tab makes it the current list.
void BM_PriceListsSelect(benchmark::State& state)
{
    PriceListSteps s(state);
    auto* list = s.w.form->findChild<platform::ListView*>(QStringLiteral("ListView1"));
    int row = 0;
    for (auto _ : state) {
        // Row goes 1, 0, 1, ..., so every click changes the current list.
        row = 1 - row;
        list->setSelectedItem(list->topLevelItem(row));
        // The item is selected first, then the click handler runs on it.
        list->onItemClick(list->topLevelItem(row));
        s.w.paint();
    }
    state.SetLabel(s.form()->currentListId().toStdString());
}

void BM_PriceListsSelectPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase);
    bench::ShownList list;
    // Two rows, no database read: the plain step is the current-row change and its paint.
    list.addTopLevelItems({new QTreeWidgetItem(QStringList{QStringLiteral("a")}), new QTreeWidgetItem(QStringList{QStringLiteral("b")})});
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        list.setCurrentItem(list.topLevelItem(row));
        QCoreApplication::processEvents();
    }
}

// The code "Nuovo..." proposes.
void BM_PriceListsNew(benchmark::State& state)
{
    PriceListSteps s(state);
    QString code;
    // The proposal is asked for on each pass and the last one shown as the label.
    for (auto _ : state)
        code = s.form()->NextCode();
    state.SetLabel(code.toStdString());
}

void BM_PriceListsNewPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase);
    bench::Plain p(sized.database());
    for (auto _ : state)
        readRows(p.prepare(kPriceListWindows[state.range(1)].codes));
}

// "Nuovo..." in the article window over the n articles of the price-list
// data, whose codes all have nine characters: no code qualifies, so the
// proposal looks at every code of seven characters there is.
void BM_NewOverLongCodes(benchmark::State& state)
{
    const Sized sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase);
    // The articles window over the price-list data, whose article codes all have nine characters.
    Window w("VaroltoBase.Articoli");
    auto* form = static_cast<VaroltoBase::RegistryForm*>(w.form);
    QString code;
    for (auto _ : state)
        code = form->NextCode();
    state.SetLabel(code.toStdString());
}

// Plain SQLite seeking the codes of seven characters, as its best lookup.
void BM_NewOverLongCodesPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)), kPriceListFixture, makePriceListDatabase);
    bench::Plain p(sized.database());
    // Codes of seven characters after trailing blanks are trimmed, within the AR range, newest
    // first.
    for (auto _ : state)
        readRows(p.prepare("select codice from articoli where length(rtrim(codice)) = 7 and codice >= 'AR' "
                           "and codice < 'AS' order by codice desc limit 100"));
}

void sizes(benchmark::internal::Benchmark* b)
{
    // One size argument per run, named as BM_x/10000 and so on.
    for (int n : kSizes)
        b->Args({n});
}
void pickerSizes(benchmark::internal::Benchmark* b)
{
    // Arguments are {size, index}, so runs are named BM_x/size/index; the table builds its names
    // in that form.
    for (int k = 0; k < int(std::size(kPickers)); ++k)
        for (int n : kSizes)
            b->Args({n, k});
}
void filterSizes(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < int(std::size(kFilters)); ++k)
        for (int n : kSizes)
            b->Args({n, k});
}
void pickerEndSizes(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < int(std::size(kPickerEnds)); ++k)
        for (int n : kSizes)
            b->Args({n, k});
}
void listSizes(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < int(std::size(kListWindows)); ++k)
        for (int n : kSizes)
            b->Args({n, k});
}
void priceListSizes(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < int(std::size(kPriceListWindows)); ++k)
        for (int n : kSizes)
            b->Args({n, k});
}

// Each runs at least half a second per size.
BENCHMARK(BM_DocumentsOpen)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsOpenPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsPageTurn)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsPageTurnPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsSelect)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsSelectPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsSave)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsSavePlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsNew)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DocumentsNewPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Pick)->Apply(pickerSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickPlain)->Apply(pickerSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickFiltered)->Apply(filterSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickFilteredPlain)->Apply(filterSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickLast)->Apply(pickerEndSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickLastPlain)->Apply(pickerEndSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ListOpen)->Apply(listSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ListOpenPlain)->Apply(listSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ListPageTurn)->Apply(listSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ListPageTurnPlain)->Apply(listSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ListSave)->Apply(listSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ListSavePlain)->Apply(listSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickOverLists)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PickOverListsPlain)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsList)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsListPlain)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsPageTurn)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsPageTurnPlain)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsSelect)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsSelectPlain)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsNew)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PriceListsNewPlain)->Apply(priceListSizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_NewOverLongCodes)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_NewOverLongCodesPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The table: each step at each size, its ratio to plain SQLite and to 10k.
const bool printed = [] {
    // Registered during static start-up; printed only forces the lambda to run, and the ratio
    // tables print once the times are known.
    bench::ratioTables().push_back([](const std::map<std::string, double>& times) {
        auto time = [&](const std::string& name) {
            auto it = times.find(name);
            // A run that did not take place reads as 0.
            return it == times.end() ? 0.0 : it->second;
        };
        // label is printed, name builds BM_name/size plus args and BM_namePlain/size plus args.
        struct Step { std::string label, name, args; };
        std::vector<Step> steps;
        for (const char* m : {"Open", "PageTurn", "Select", "Save", "New"})
            steps.push_back({std::string("documents ") + m, std::string("Documents") + m, ""});
        const char* pickers[] = {"pick article", "pick service", "pick customer", "pick supplier", "pick staff", "pick member"};
        // Pick labels follow the order of kPickers.
        for (int k = 0; k < int(std::size(kPickers)); ++k)
            steps.push_back({pickers[k], "Pick", "/" + std::to_string(k)});
        const char* filters[] = {"pick article by code", "pick customer by surname"};
        for (int k = 0; k < int(std::size(kFilters)); ++k)
            steps.push_back({filters[k], "PickFiltered", "/" + std::to_string(k)});
        const char* lists[] = {"movements", "jobs"};
        for (int k = 0; k < int(std::size(kListWindows)); ++k)
            for (const char* m : {"Open", "PageTurn", "Save"})
                steps.push_back({std::string(lists[k]) + " " + m, std::string("List") + m, "/" + std::to_string(k)});
        const char* priceLists[] = {"price lists", "rates"};
        for (int k = 0; k < int(std::size(kPriceListWindows)); ++k)
            for (const char* m : {"List", "PageTurn", "Select", "New"})
                steps.push_back({std::string(priceLists[k]) + " " + m, std::string("PriceLists") + m, "/" + std::to_string(k)});
        steps.push_back({"articles New, long codes", "NewOverLongCodes", ""});
        const char* overLists[] = {"pick article, n lists", "pick service, n rates"};
        for (int k = 0; k < int(std::size(kPriceListWindows)); ++k)
            steps.push_back({overLists[k], "PickOverLists", "/" + std::to_string(k)});
        // Times in ms at each size, 1M over 10k, and 1M over plain at 1M.
        std::printf("\n%-26s %10s %10s %10s %10s %10s\n", "page-sized step (ms)", "10k", "100k", "1M", "1M/10k", "x plain");
        for (const Step& s : steps) {
            double t[3];
            for (int i = 0; i < 3; ++i)
                t[i] = time("BM_" + s.name + "/" + std::to_string(kSizes[i]) + s.args);
            const double plain = time("BM_" + s.name + "Plain/" + std::to_string(kSizes[2]) + s.args);
            // A step with no 10k time is left out.
            if (t[0] <= 0)
                continue;
            // Growth is t[2] / t[0]: 12 ms at 1M against 4 ms at 10k prints 3.00; a missing plain
            // time prints 0.
            std::printf("%-26s %10.2f %10.2f %10.2f %10.2f %10.2f\n", s.label.c_str(), t[0], t[1], t[2], t[2] / t[0],
                        plain > 0 ? t[2] / plain : 0);
        }
    });
    return true;
}();

} // namespace
