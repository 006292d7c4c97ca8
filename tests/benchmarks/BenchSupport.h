#pragma once
// What the window benchmarks share: the benchmark database, a window opened
// as the host opens it, and plain SQLite reading the same rows.
#include "platform/components/Component.h"
#include "platform/forms/Form.h"
#include "platform/jet/Jet.h"

#include <QStringList>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace bench {

inline QString database() { return platform::libraryFolder() + QStringLiteral("/telvano.mdb"); }

// Runs statements on the benchmark database.
inline void execute(const QStringList& statements)
{
    platform::jet::Connection c(platform::jet::connectionStringFor(database(), QStringLiteral("wqz")));
    c.open();
    for (const QString& sql : statements)
        c.execute(sql);
}

// Every row of a query, each value read as text.
inline std::vector<QStringList> readAll(sqlite3* db, const char* sql)
{
    std::vector<QStringList> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// Plain SQLite reading every row of the queries; the rows of the first are counted.
inline void sqliteRead(benchmark::State& state, std::initializer_list<const char*> queries)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        bool first = true;
        for (const char* q : queries) {
            auto read = readAll(db, q);
            if (first)
                rows = read.size();
            first = false;
            benchmark::DoNotOptimize(read.data());
        }
    }
    sqlite3_close(db);
    state.counters["rows"] = double(rows);
}

// The window of an entry class, opened as the host opens it (Main by name).
template <class Window>
Window* openWindow(const QString& progId)
{
    auto entry = platform::createObject(progId);
    std::vector<platform::Variant> args{platform::Variant(qint32(0))};
    entry->invoke(QStringLiteral("Main"), args);
    return dynamic_cast<Window*>(platform::windowFromHandle(args[0].toInt32()));
}

// Times opening the window again and again, each closed untimed; counts the
// rows that its list `list` shows.
template <class Window>
void timeOpening(benchmark::State& state, const QString& progId, const QString& list)
{
    int rows = 0;
    for (auto _ : state) {
        Window* window = openWindow<Window>(progId);
        rows = window->template findChild<QTreeWidget*>(list)->topLevelItemCount();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

template <class Window>
void openWindow(benchmark::State& state, const char* progId, const char* list)
{
    timeOpening<Window>(state, QString::fromLatin1(progId), QString::fromLatin1(list));
}

} // namespace bench
