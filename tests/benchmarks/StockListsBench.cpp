// The stock-level lists window and the inventory window opened at 10,000,
// 100,000 and 1,000,000 articles (each lists its rows whole, with their ids,
// the first row's record and, in the inventory, every value and their
// total), beside plain SQLite reading the same rows into a list view; the
// inventory also shown and painted, and the windows maximised.
#include "BenchSupport.h"
#include "WholeTableData.h"
#include "base/warehouse/AFScorta.h"
#include "base/warehouse/FInventario.h"

#include <QApplication>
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

// The size the windows are maximised to: a 1366x768 screen's.
const QSize kMaximised(1366, 768);

void paint(QWidget* w)
{
    QApplication::processEvents();
    w->repaint();
}

// Plain SQLite: the rows of the list statement into a list view made once,
// the ids and the first record read beside them; the last column summed.
void listPlain(benchmark::State& state, const char* list, const char* ids, const char* first, bool total,
               bool painted = false)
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
        if (painted)
            paint(&view);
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

const char* const kInventoryList = "select Codice, Descrizione, Giacenza, [Costo base], " BENCH_NUM(
    "giacenza") " * " BENCH_NUM("[Costo base]") " from articoli order by ID";

void BM_WholeInventoryOpenPlain(benchmark::State& state)
{
    listPlain(state, kInventoryList, "select ID from articoli order by ID", "select * from articoli where ID=1", true);
}

// The same, the list then painted as the window's is.
void BM_WholeInventoryShownPlain(benchmark::State& state)
{
    listPlain(state, kInventoryList, "select ID from articoli order by ID", "select * from articoli where ID=1", true,
              true);
}

// ---- shown and painted, then maximised ------------------------------------

// The inventory opened as the host opens it, shown and painted at its size.
void BM_WholeInventoryShown(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        auto* window = bench::openWindow<VaroltoBase::FInventario>(QStringLiteral("VaroltoBase.Inventario"));
        window->show();
        paint(window);
        rows = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
        bench::untimed(state, [window] { delete window; });
    }
    state.counters["rows"] = rows;
}

// A window shown and painted, maximised and painted again; put back to its
// size untimed.
template <class Window>
void timeMaximise(benchmark::State& state, const char* progId)
{
    const bench::WholeTables data(int(state.range(0)));
    auto* window = bench::openWindow<Window>(QString::fromLatin1(progId));
    window->show();
    paint(window);
    const QSize design = window->size();
    for (auto _ : state) {
        window->resize(kMaximised);
        paint(window);
        bench::untimed(state, [&] {
            window->resize(design);
            paint(window);
        });
    }
    state.counters["rows"] = window->template findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
    delete window;
}

void BM_WholeInventoryMaximised(benchmark::State& state)
{
    timeMaximise<VaroltoBase::FInventario>(state, "VaroltoBase.Inventario");
}

// The first tab lists a quarter of the articles.
void BM_WholeStockLevelsMaximised(benchmark::State& state)
{
    timeMaximise<VaroltoBase::AFScorta>(state, "VaroltoBase.ArticoliFuoriScorta");
}

// Plain SQLite: the inventory's rows in a list view shown at the window's
// list size, maximised and painted; put back untimed.
QList<QTreeWidgetItem*> plainRows(bench::PlainDb& plain)
{
    QList<QTreeWidgetItem*> items;
    for (const QStringList& row : bench::readAll(plain.db, kInventoryList))
        items << new QTreeWidgetItem(row);
    return items;
}

void BM_WholeInventoryMaximisedPlain(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::PlainDb plain(data.database());
    QTreeWidget view;
    view.addTopLevelItems(plainRows(plain));
    view.resize(640, 360);
    view.show();
    paint(&view);
    for (auto _ : state) {
        view.resize(kMaximised);
        paint(&view);
        bench::untimed(state, [&view] {
            view.resize(640, 360);
            paint(&view);
        });
    }
    state.counters["rows"] = view.topLevelItemCount();
}

BENCHMARK(BM_WholeInventoryShown)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryShownPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryMaximised)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryMaximisedPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStockLevelsMaximised)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WholeStockLevelsOpen)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStockLevelsOpenPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryOpen)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryOpenPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

} // namespace
