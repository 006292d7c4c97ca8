// The stock-level lists window and the inventory window opened at 10,000,
// 100,000 and 1,000,000 articles (each lists its rows whole, with their ids,
// the first row's record and, in the inventory, every value and their
// total), beside plain SQLite reading the same rows into a list view.
#include "BenchSupport.h"
#include "WholeTableData.h"
#include "base/warehouse/AFScorta.h"
#include "base/warehouse/FInventario.h"

#include <QTreeWidget>

namespace {

void BM_WholeStockLevelsOpen(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::openWindow<VaroltoBase::AFScorta>(state, "VaroltoBase.ArticoliFuoriScorta", "ListView1");
}

void BM_WholeInventoryOpen(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::openWindow<VaroltoBase::FInventario>(state, "VaroltoBase.Inventario", "ListView1");
}

// Plain SQLite: the rows of the list statement into a list view made once,
// the ids and the first record read beside them; the last column summed.
void listPlain(benchmark::State& state, const char* list, const char* ids, const char* first, bool total)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::PlainDb plain(data.database());
    bench::ShownTree view;
    for (auto _ : state) {
        bench::untimed(state, [&view] { view.clear(); }); // as the window is deleted untimed
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(plain.db, list, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        QList<QTreeWidgetItem*> items;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList texts;
            texts.reserve(n);
            for (int i = 0; i < n; ++i)
                texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            if (total)
                sum += sqlite3_column_double(st, n - 1);
            items << new QTreeWidgetItem(texts);
        }
        sqlite3_finalize(st);
        view.addTopLevelItems(items);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bench::readAll(plain.db, ids).size());
        benchmark::DoNotOptimize(bench::readAll(plain.db, first).size());
    }
    state.counters["rows"] = view.topLevelItemCount();
}

// The first tab's statements, the Italian texts turned into numbers in SQL.
void BM_WholeStockLevelsOpenPlain(benchmark::State& state)
{
    listPlain(state,
              "select Codice,Descrizione, [Scorta minima], Riordino, [Scorta massima], Giacenza, Fornitore "
              "from articoli where " BENCH_NUM("giacenza") " < " BENCH_NUM("[scorta minima]")
              " order by codice, ID",
              "select ID from articoli where " BENCH_NUM("giacenza") " < " BENCH_NUM("[scorta minima]")
              " order by codice, ID",
              "select * from articoli where " BENCH_NUM("giacenza") " < " BENCH_NUM("[scorta minima]") " and ID=4",
              false);
}

void BM_WholeInventoryOpenPlain(benchmark::State& state)
{
    listPlain(state,
              "select Codice, Descrizione, Giacenza, [Costo base], " BENCH_NUM("giacenza") " * " BENCH_NUM(
                  "[Costo base]") " from articoli order by ID",
              "select ID from articoli order by ID", "select * from articoli where ID=1", true);
}

BENCHMARK(BM_WholeStockLevelsOpen)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStockLevelsOpenPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryOpen)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryOpenPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

} // namespace
