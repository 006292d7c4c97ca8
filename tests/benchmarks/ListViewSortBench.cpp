// Sorting a list view by a column, as a column click does, against sorting
// the same texts in a plain vector in the database's text order.
#include "platform/forms/ListView.h"
#include "platform/runtime/TextOrder.h"

#include <QTreeWidgetItem>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Each row's first column is "CL" and i padded to seven digits, the second "Ditta " and (i * 7919)
// % n, so the sorted column arrives scrambled: with n = 10,000, row 2 holds "Ditta 5838".
QList<QStringList> names(int n)
{
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows << QStringList{QStringLiteral("CL%1").arg(i, 7, 10, QLatin1Char('0')),
                            QStringLiteral("Ditta %1").arg((i * 7919) % n)};
    return rows;
}

void BM_ListViewColumnSort(benchmark::State& state)
{
    const QList<QStringList> rows = names(int(state.range(0)));
    for (auto _ : state) {
        // The list is built, and after the sort cleared, with the timer paused; each timed span
        // holds the two sort calls and the read of the first row.
        state.PauseTiming();
        platform::ListView list;
        for (const QStringList& r : rows)
            list.addTopLevelItem(new QTreeWidgetItem(r));
        state.ResumeTiming();
        // Column 1, the scrambled names, is set as key before sorting is switched on.
        list.setSortKey(1);
        list.setSorted(true);
        benchmark::DoNotOptimize(list.topLevelItem(0));
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListViewColumnSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainSortSameTexts(benchmark::State& state)
{
    const QList<QStringList> rows = names(int(state.range(0)));
    for (auto _ : state) {
        // The texts are copied afresh inside the timed span, as the sort works in place and would
        // otherwise start sorted.
        std::vector<QString> texts;
        texts.reserve(size_t(rows.size()));
        for (const QStringList& r : rows)
            texts.push_back(r[1]);
        std::stable_sort(texts.begin(), texts.end(),
                         [](const QString& a, const QString& b) { return platform::compareTexts(a, b) < 0; });
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_PlainSortSameTexts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
