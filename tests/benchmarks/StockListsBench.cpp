// The stock-level lists window and the inventory window opened on the
// benchmark database of 100,000 articles (each lists its rows whole, with
// their ids and the first row's record), beside plain SQLite running the
// same statements.
#include "BenchSupport.h"
#include "base/warehouse/AFScorta.h"
#include "base/warehouse/FInventario.h"

namespace {

// Levels as the article window writes them, a quarter of the articles in
// each list (the stock is "1.234" throughout), made once.
void ensureLevels()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    bench::execute({QStringLiteral(
        "update articoli set [Scorta minima] = IIf(ID mod 4 = 0, '2.000', IIf(ID mod 4 = 1, '1.000', '10')), "
        "riordino = IIf(ID mod 4 = 0, '3.000', IIf(ID mod 4 = 1, '1.500', '20')), "
        "[Scorta massima] = IIf(ID mod 4 = 2, '999', '10.000')")});
}

// The levels made, plain SQLite reading every row of the statements.
void sqliteRun(benchmark::State& state, std::initializer_list<const char*> statements)
{
    ensureLevels();
    bench::sqliteRead(state, statements);
}

void BM_StockLevelsWindowOpen(benchmark::State& state)
{
    ensureLevels();
    bench::openWindow<VaroltoBase::AFScorta>(state, "VaroltoBase.ArticoliFuoriScorta", "ListView1");
}
BENCHMARK(BM_StockLevelsWindowOpen)->Unit(benchmark::kMillisecond);

// The first tab's statements, the Italian texts turned into numbers in SQL.
#define NUM(x) "cast(replace(replace(" x ", '.', ''), ',', '.') as real)"
void BM_SqliteStockLevelsRows(benchmark::State& state)
{
    sqliteRun(state, {"select Codice,Descrizione, [Scorta minima], Riordino, [Scorta massima], Giacenza, Fornitore "
                      "from articoli where " NUM("giacenza") " < " NUM("[scorta minima]")
                      " order by codice collate nocase, ID",
                      "select ID from articoli where " NUM("giacenza") " < " NUM("[scorta minima]")
                      " order by codice collate nocase, ID",
                      "select * from articoli where " NUM("giacenza") " < " NUM("[scorta minima]") " and ID=4"});
}
BENCHMARK(BM_SqliteStockLevelsRows)->Unit(benchmark::kMillisecond);
#undef NUM

void BM_InventoryWindowOpen(benchmark::State& state)
{
    ensureLevels();
    bench::openWindow<VaroltoBase::FInventario>(state, "VaroltoBase.Inventario", "ListView1");
}
BENCHMARK(BM_InventoryWindowOpen)->Unit(benchmark::kMillisecond);

void BM_SqliteInventoryRows(benchmark::State& state)
{
    sqliteRun(state, {"select Codice,Descrizione, Giacenza,[Costo base] from articoli order by ID",
                      "select ID from articoli order by ID", "select * from articoli where ID=1"});
}
BENCHMARK(BM_SqliteInventoryRows)->Unit(benchmark::kMillisecond);

} // namespace
