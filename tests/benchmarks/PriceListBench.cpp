// The price-list card (every article in its grid with the stored rows of the
// list) and the article picker (every article listed), on the benchmark
// database of 100,000 articles, beside plain SQLite reading the same rows.
#include "BenchSupport.h"
#include "WholeTableData.h"
#include "base/ItemPickers.h"
#include "base/articles/PriceListForm.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/TabStrip.h"
#include "platform/jet/Jet.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// One price list holding every article, made once.
void ensurePriceList()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    bench::execute({QStringLiteral("insert into listini (codice, Descrizione) values ('LI00001', 'Ingrosso')"),
                    QStringLiteral("insert into listiniarticoli (codice, codicearticolo, ricarico, sconto, imponibile, "
                                   "prezzofinale) select 'LI00001', Codice, '10', '5', '0', '0' from articoli")});
}

// The price-list window opened as the host opens it: the list of price lists
// and the card of the first, its grid filled with every article.
void BM_PriceListCardOpen(benchmark::State& state)
{
    ensurePriceList();
    bench::openWindow<VaroltoBase::FListini>(state, "VaroltoBase.Listini", "ListView2");
}
BENCHMARK(BM_PriceListCardOpen)->Unit(benchmark::kMillisecond);

void sqliteRead(benchmark::State& state, std::initializer_list<const char*> queries)
{
    ensurePriceList();
    bench::sqliteRead(state, queries);
}

// The same rows with the plain SQLite API: every article and the list's rows.
void BM_SqlitePriceListRows(benchmark::State& state)
{
    sqliteRead(state, {"select Codice, Descrizione from articoli order by codice collate nocase, ID",
                       "select codicearticolo, ricarico, sconto, imponibile, prezzofinale from listiniarticoli "
                       "where codice='LI00001' order by ID"});
}
BENCHMARK(BM_SqlitePriceListRows)->Unit(benchmark::kMillisecond);

// The article picker shown and cancelled: its load lists every article.
void BM_ArticlePickerOpen(benchmark::State& state)
{
    ensurePriceList();
    int rows = 0;
    platform::setModalHook([&](platform::Form& dialog) {
        rows = dialog.findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
        dialog.findChild<platform::FCommand*>(QStringLiteral("FCommand1"))->click();
    });
    for (auto _ : state) {
        VaroltoBase::SelezionaArticoli picker;
        picker.ShowSelectDialog();
        benchmark::DoNotOptimize(rows);
    }
    platform::setModalHook(nullptr);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ArticlePickerOpen)->Unit(benchmark::kMillisecond);

void BM_SqliteArticlePickerRows(benchmark::State& state)
{
    sqliteRead(state, {"select Codice,Cbarre,[Descrizione estesa],Descrizione from articoli order by ID",
                       "select codice, descrizione from listini"});
}
BENCHMARK(BM_SqliteArticlePickerRows)->Unit(benchmark::kMillisecond);

// The card's grid at 10,000, 100,000 and 1,000,000 articles: the window
// opened on the price list that holds them all, beside plain SQLite reading
// the grid's first page into a list view and the list's rows of its articles.
void BM_WholePriceListGrid(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::openWindow<VaroltoBase::FListini>(state, "VaroltoBase.Listini", "ListView2");
}
BENCHMARK(BM_WholePriceListGrid)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

void BM_WholePriceListGridPlain(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::PlainDb plain(data.database());
    bench::ShownTree view;
    for (auto _ : state) {
        bench::untimed(state, [&view] { view.clear(); }); // as the window is deleted untimed
        QList<QTreeWidgetItem*> items;
        QStringList codes;
        for (const QStringList& row :
             bench::readAll(plain.db, "select Codice, Descrizione from articoli order by codice, ID limit 500")) {
            items << new QTreeWidgetItem(row);
            codes << QLatin1Char('\'') + row.at(0) + QLatin1Char('\'');
        }
        view.addTopLevelItems(items);
        const QByteArray rates = "select codicearticolo, ricarico, sconto, imponibile, prezzofinale from listiniarticoli "
                                 "where +codice='LI00001' and codicearticolo in ("
                                 + codes.join(QLatin1Char(',')).toUtf8() + ") order by ID";
        QHash<QString, QStringList> stored;
        for (const QStringList& row : bench::readAll(plain.db, rates.constData()))
            stored.insert(row.at(0), row);
        int found = 0;
        for (QTreeWidgetItem* item : items)
            found += stored.contains(item->text(0));
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = view.topLevelItemCount();
}
BENCHMARK(BM_WholePriceListGridPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

// ---- "Nuovo..." and the list tab, on the card of the list of every article ----

// The price-list window opened, shown and painted on the card of the list
// that holds every article; `step` timed and painted, `back` untimed.
void timeOnTheCard(benchmark::State& state, const std::function<void(platform::Form&)>& step,
                   const std::function<void(platform::Form&)>& back)
{
    const bench::WholeTables data(int(state.range(0)));
    auto* window = bench::openWindow<VaroltoBase::FListini>(QStringLiteral("VaroltoBase.Listini"));
    window->show();
    QApplication::processEvents();
    auto* grid = window->findChild<QTreeWidget*>(QStringLiteral("ListView2"));
    int rows = 0;
    for (auto _ : state) {
        step(*window);
        QApplication::processEvents();
        window->repaint();
        rows = grid->topLevelItemCount();
        bench::untimed(state, [&] {
            back(*window);
            QApplication::processEvents();
        });
    }
    state.counters["rows"] = rows;
    delete window;
}

void press(platform::Form& window, const char* button)
{
    window.findChild<platform::FCommand*>(QString::fromLatin1(button))->click();
}

void selectTab(platform::Form& window, int tab)
{
    window.findChild<platform::TabStrip*>(QStringLiteral("TabStrip1"))->selectTab(tab);
}

// "Nuovo..." as the user clicks it: the code proposed and the new list's
// grid shown; "Annulla" untimed.
void BM_WholePriceListNew(benchmark::State& state)
{
    timeOnTheCard(state, [](platform::Form& w) { press(w, "BtnNuovo"); }, [](platform::Form& w) { press(w, "BtnAnnulla"); });
}

// The list tab clicked from the card; the card again untimed.
void BM_WholePriceListListTab(benchmark::State& state)
{
    timeOnTheCard(state, [](platform::Form& w) { selectTab(w, 1); }, [](platform::Form& w) { selectTab(w, 2); });
}

BENCHMARK(BM_WholePriceListNew)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePriceListListTab)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

} // namespace
