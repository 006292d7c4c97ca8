#pragma once
// The whole-table benchmarks' databases: one libraries' folder per size with
// that many articles, movements, customers, documents and price-list rows,
// made when a benchmark first needs it and kept; plain SQLite beside them.
#include "BenchSupport.h"
#include "platform/jet/Jet.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace bench {

inline const int kWholeSizes[] = {10000, 100000, 1000000};

// BRENVIK_BENCH_ITERATIONS fixes the runs of each size, for counting
// instructions (whole-table-instructions) rather than timing; 0 when unset.
inline int fixedRuns()
{
    return qEnvironmentVariableIntValue("BRENVIK_BENCH_ITERATIONS");
}

inline void wholeSizes(benchmark::internal::Benchmark* b)
{
    for (int n : kWholeSizes)
        b->Arg(n);
    if (fixedRuns() > 0)
        b->Iterations(fixedRuns());
}

// The sizes timed for at least `seconds` each, unless the runs are fixed: the
// library refuses (aborts on) a benchmark given both.
template <int seconds>
void wholeSizesFor(benchmark::internal::Benchmark* b)
{
    wholeSizes(b);
    if (fixedRuns() <= 0)
        b->MinTime(seconds);
}

// The year of the documents and movements, each with a time of day.
inline const QDate kFirstDay(2024, 1, 1);
inline const QDate kLastDay(2024, 12, 31);

class WholeTables {
public:
    // Points the libraries' folder at the data of n rows while it lives; the
    // data are made once and kept in the benchmarks' cache folder.
    explicit WholeTables(int n) : previous_(qgetenv("VAROLTO_DIR")), folder_(cacheFolder(kFixture, n))
    {
        if (!QFileInfo::exists(folder_ + QStringLiteral("/made")))
            make(folder_, n);
        qputenv("VAROLTO_DIR", folder_.toLocal8Bit());
    }
    ~WholeTables() { qputenv("VAROLTO_DIR", previous_); }
    QString database() const { return folder_ + QStringLiteral("/telvano.mdb"); }

private:
    // Bumped whenever the made data or the schema change, so that an old cache is not reused.
    static constexpr const char* kFixture = "whole-2";

    static void make(const QString& folder, int n)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString db = folder + QStringLiteral("/telvano.mdb");
        platform::jet::createDatabase(db, QStringLiteral("wqz"), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
        platform::jet::createDatabase(folder + QStringLiteral("/tmp.mdb"), QString(),
                                      QStringLiteral(BRENVIK_SCHEMA_DIR "/tmp.sql"));
        platform::jet::Connection c(platform::jet::connectionStringFor(db, QStringLiteral("wqz")));
        c.open();
        c.beginTrans();
        const QString rows = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
                                 .arg(n);
        // Articles with their levels as the article window writes them, a
        // quarter in each stock-level list.
        c.execute(QStringLiteral("insert into articoli (Codice, CBarre, Descrizione, giacenza, [Costo base], UM, Iva, "
                                 "[Scorta minima], riordino, [Scorta massima], fornitore) ")
                  + rows
                  + QStringLiteral(
                      "select 'AR' || substr('0000000' || i, -7), '80' || i, 'Articolo di prova numero ' || i, "
                      "'1.234', (i % 90) || ',50', 'pz', '22', "
                      "case i % 4 when 0 then '2.000' when 1 then '1.000' else '10' end, "
                      "case i % 4 when 0 then '3.000' when 1 then '1.500' else '20' end, "
                      "case i % 4 when 2 then '999' else '10.000' end, 'Fornitore ' || (i % 50) from n"));
        // Movements over the year, loads and unloads, one per article on average.
        c.execute(QStringLiteral("insert into MagazzinoC (data, causale, codice, [quantità], imponibile, "
                                 "[codice listino]) ")
                  + rows
                  + QStringLiteral(
                      "select date('2024-01-01', '+' || (i % 366) || ' days') || ' ' || "
                      "substr('0' || (i % 24), -2) || ':30:00', "
                      "case when i % 2 = 0 then '(Carico) Acquisto' else '(Scarico) Vendita' end, "
                      "'AR' || substr('0000000' || ((i * 7) % %1 + 1), -7), (i % 5 + 1) || '', "
                      "(i % 30) || ',25', (i % 40) || ',10' from n")
                        .arg(n));
        c.execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale]) ") + rows
                  + QStringLiteral("select 'CL' || substr('0000000' || i, -7), 'Cliente di prova numero ' || i from n"));
        // Documents over the ten years to the benchmarks' one: eight in ten
        // invoices, totals in the locale's form.
        c.execute(QStringLiteral("insert into fatture (data, [Tipo di documento], CodCliente, totale, NDOC) ") + rows
                  + QStringLiteral(
                      "select date('2015-01-01', '+' || (i % 3653) || ' days') || ' ' || "
                      "substr('0' || (i % 24), -2) || ':15:00', "
                      "case when i % 10 < 8 then 'Fattura' else 'DDT' end, "
                      "'CL' || substr('0000000' || ((i * 3) % %1 + 1), -7), "
                      "(i % 2000) || ',' || substr('0' || (i % 100), -2), i from n")
                        .arg(n));
        c.execute(QStringLiteral("insert into listini (codice, Descrizione) values ('LI00001', 'Ingrosso')"));
        c.execute(QStringLiteral("insert into listiniarticoli (codice, codicearticolo, ricarico, sconto, imponibile, "
                                 "prezzofinale) select 'LI00001', Codice, '10', '5', '0', '0' from articoli"));
        c.commitTrans();
        QFile(folder + QStringLiteral("/made")).open(QIODevice::WriteOnly);
    }

    QByteArray previous_;
    QString folder_;
};

// Plain SQLite on a size's database: the engine's text collation as plainly
// as it can be, the locale's number texts read by the statement itself.
struct PlainDb {
    explicit PlainDb(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr,
                                 [](void*, int la, const void* a, int lb, const void* b) {
                                     const int r = sqlite3_strnicmp(static_cast<const char*>(a),
                                                                    static_cast<const char*>(b), la < lb ? la : lb);
                                     return r != 0 ? r : la - lb;
                                 });
    }
    ~PlainDb() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// The plain side's list view, shown as a window's is, so that filling it
// costs what it costs in a window; emptied at every run.
struct ShownTree : QTreeWidget {
    ShownTree()
    {
        resize(640, 360);
        show();
    }
};

#define BENCH_NUM(x) "cast(replace(replace(" x ", '.', ''), ',', '.') as real)"

} // namespace bench
