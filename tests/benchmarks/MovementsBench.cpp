// The movements window on 100,000 movements: opened as the host opens it,
// and one movement saved; beside plain SQLite doing the same reads and writes.
#include "BenchSupport.h"
#include "platform/jet/Jet.h"
#include "base/warehouse/FMagazzinoC.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"

#include <QCollator>
#include <QDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kMovements = 100000;

// telvano.mdb in the folder VAROLTO_DIR names, the folder the windows read.
QString database() { return QDir(qEnvironmentVariable("VAROLTO_DIR")).filePath(QStringLiteral("telvano.mdb")); }

// The movements, a thousand articles' worth, and two price lists for the
// article that the save moves; made once, into the benchmarks' database.
void ensureMovements()
{
    // Once per process: the flag is set before the inserts, so a later call adds nothing.
    static bool made = false;
    if (made)
        return;
    made = true;
    platform::jet::Connection c(platform::jet::connectionStringFor(database(), QStringLiteral("wqz")));
    c.open();
    // Movement i gets 'AR' and i % 1000 + 1 padded to five digits, so 1,000 codes share the
    // 100,000 rows, 100 each: i = 1 gives AR00002, i = 1000 gives AR00001. Quantities and prices
    // are texts with a decimal comma.
    c.execute(QStringLiteral(
        "insert into MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], imponibile, iva, "
        "[codice listino]) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        "select '2026-01-02 00:00:00', '(Carico) Acquisto da fornitore', 'AR' || substr('0000' || (i % 1000 + 1), -5), "
        "'Articolo di prova', '3', '12,50', '18,30', '22', '15,00' from n")
                  .arg(kMovements));
    c.execute(QStringLiteral("insert into listini (codice, Descrizione) values ('LI00001', 'Ingrosso')"));
    c.execute(QStringLiteral("insert into listini (codice, Descrizione) values ('LI00002', 'Dettaglio')"));
    // Both price lists get a row for AR00001, the article the save picks.
    c.execute(QStringLiteral("insert into listiniarticoli (codice, codicearticolo, ricarico, sconto) values "
                             "('LI00001', 'AR00001', '20', '5')"));
    c.execute(QStringLiteral("insert into listiniarticoli (codice, codicearticolo, ricarico, sconto) values "
                             "('LI00002', 'AR00001', '10', '0')"));
    // the picker's dialog answered at once with the article AR00001
    platform::setModalHook([](platform::Form& d) {
        auto* rows = d.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        // Only a row whose first column reads AR00001 becomes current; with none, the dialog
        // closes on whatever row was current.
        for (int r = 0; r < rows->topLevelItemCount(); ++r)
            if (rows->topLevelItem(r)->text(0) == QLatin1String("AR00001"))
                rows->setCurrentItem(rows->topLevelItem(r));
        d.findChild<platform::FCommand*>(QStringLiteral("BtnChiudi"))->click();
    });
    // Every message box returns OK at once, so no prompt stops a timed run.
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
}

void BM_MovementsWindowOpen(benchmark::State& state)
{
    ensureMovements();
    bench::timeOpening<VaroltoBase::FMagazzinoC>(state, QStringLiteral("VaroltoBase.MagazzinoC"), QStringLiteral("ListView1"));
}
BENCHMARK(BM_MovementsWindowOpen)->Unit(benchmark::kMillisecond);

void BM_MovementsWindowSave(benchmark::State& state)
{
    ensureMovements();
    // Opened once, outside the loop: only the saves are timed.
    auto* window = bench::openWindow<VaroltoBase::FMagazzinoC>(QStringLiteral("VaroltoBase.MagazzinoC"));
    auto button = [&](const char* name) { return window->findChild<platform::FCommand*>(QString::fromLatin1(name)); };
    for (auto _ : state) {
        // The new movement, the picker (answered by the modal hook) and the quantity are set up
        // untimed, leaving "Salva" as the timed step.
        state.PauseTiming();
        button("BtnNuovo")->click();
        button("Command5")->click();
        window->findChild<platform::FText*>(QStringLiteral("Quantita"))->setText(QStringLiteral("2"));
        state.ResumeTiming();
        button("BtnSalva")->click();
        benchmark::DoNotOptimize(window->currentMovementId());
    }
    // the id of the last movement stored: above the first 100,000 when saves went through
    state.counters["lastId"] = window->currentMovementId();
    delete window;
}
BENCHMARK(BM_MovementsWindowSave)->Unit(benchmark::kMillisecond);

// The text order that the database's text columns and indexes are built on:
// Italian words, case aside.
int jetText(void*, int na, const void* a, int nb, const void* b)
{
    // Built once, on first use, and shared by every connection opened here.
    static const QCollator words = [] {
        QCollator c(QLocale(QLocale::Italian, QLocale::Italy));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // SQLite passes byte spans with lengths, not terminated strings, so the texts are read with
    // their lengths; the result keeps the collator's sign.
    return words.compare(QString::fromUtf8(static_cast<const char*>(a), na),
                         QString::fromUtf8(static_cast<const char*>(b), nb));
}

sqlite3* openPlain(int flags)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().toUtf8().constData(), &db, flags, nullptr);
    // Registered on each plain connection because the schema names JETTEXT and jet_store; SQLite
    // refuses statements that use a collation or function it does not know.
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, jetText);
    // the date column's store trigger: here the value is stored as given
    sqlite3_create_function(db, "jet_store", 2, SQLITE_UTF8, nullptr,
                            [](sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[1]); },
                            nullptr, nullptr);
    return db;
}

// Plain SQLite: each statement stepped through its rows, texts taken.
int readAll(sqlite3* db, const char* sql, int limit = 1 << 30)
{
    // Each call prepares and finalizes its own statement, so preparation is timed too; a statement
    // that fails to prepare throws with its SQL and SQLite's message.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
    int n = 0;
    // limit caps the rows read (default 2^30, in effect all); each column of each row becomes a
    // QString, so text conversion is paid as the window pays it.
    while (n < limit && sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

// The first page as the window lists it: the count, the page, its ids.
int firstPage(sqlite3* db)
{
    // Three reads like the window's listing; the count returned is the page's, 500 when the table
    // has at least that many rows.
    readAll(db, "select count(*) from MagazzinoC");
    const int rows = readAll(db, "select data, causale, codice, \"quantità\", \"codice listino\" from MagazzinoC "
                                 "order by codice, ID limit 500");
    readAll(db, "select ID, codice, codice is null from MagazzinoC order by codice, ID limit 500");
    return rows;
}

void BM_SqliteMovementsOpen(benchmark::State& state)
{
    ensureMovements();
    // Read-only: the open benchmark writes nothing.
    sqlite3* db = openPlain(SQLITE_OPEN_READONLY);
    int rows = 0;
    for (auto _ : state) {
        rows = firstPage(db);
        readAll(db, "select CaricoScarico, Descrizione from CausaliDiMagazzino");
        // The first generated movement, i = 1, carries AR00002, hence the article and price-list
        // reads for AR00002.
        readAll(db, "select * from MagazzinoC where ID=1");
        readAll(db, "select * from articoli where Codice='AR00002'");
        readAll(db, "select Descrizione, ricarico, sconto from listini inner join listiniarticoli on "
                    "listini.codice = listiniarticoli.codice where codicearticolo='AR00002'");
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SqliteMovementsOpen)->Unit(benchmark::kMillisecond);

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite's error text is copied into the message before it is freed, then thrown with the
        // statement.
        const std::string message = std::string(sql) + ": " + (error ? error : "");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void BM_SqliteMovementSave(benchmark::State& state)
{
    ensureMovements();
    sqlite3* db = openPlain(SQLITE_OPEN_READWRITE);
    for (auto _ : state) {
        // "begin immediate" takes the write lock up front; insert, stock read and stock update
        // commit as one unit.
        exec(db, "begin immediate");
        exec(db,
                     "insert into MagazzinoC (data, causale, codice, descrizione, \"quantità\", \"costo di acquisto\", "
                     "imponibile, iva, \"codice listino\") values ('2026-12-12 00:00:00', '(Carico) Acquisto da "
                     "fornitore', 'AR00001', 'Articolo di prova', '2', '12,50', '18,30', '22', '15,00')");
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
        readAll(db, "select giacenza from articoli where codice='AR00001'");
        exec(db, "update articoli set giacenza='1236' where codice='AR00001'");
        exec(db, "commit");
        // The first page read again, as the window lists after a save.
        benchmark::DoNotOptimize(firstPage(db));
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteMovementSave)->Unit(benchmark::kMillisecond);

} // namespace
