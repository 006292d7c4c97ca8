#pragma once
// What the window benchmarks share: the benchmark database, a window opened
// as the host opens it, and plain SQLite reading the same rows.
#include "platform/components/Component.h"
#include "platform/forms/Form.h"
#include "platform/jet/Jet.h"

#include <QDir>
#include <QStringList>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Runs `work` outside the timing, and outside the instructions that callgrind
// counts (whole-table-instructions), so that both measure the same steps.
template <class Work>
void untimed(benchmark::State& state, Work&& work)
{
    state.PauseTiming();
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    state.ResumeTiming();
}

inline QString database() { return platform::libraryFolder() + QStringLiteral("/telvano.mdb"); }

// Where the large benchmark databases are kept between runs, one folder per
// fixture and size: making a million rows takes longer than timing them.
inline QString cacheFolder(const char* fixture, int n)
{
    const QString root = qEnvironmentVariableIsEmpty("BRENVIK_BENCH_CACHE") ? QDir::tempPath() + QStringLiteral("/brenvik-bench")
                                                                           : qEnvironmentVariable("BRENVIK_BENCH_CACHE");
    return QStringLiteral("%1/%2-%3").arg(root, QLatin1String(fixture)).arg(n);
}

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
        untimed(state, [window] { delete window; });
    }
    state.counters["rows"] = rows;
}

template <class Window>
void openWindow(benchmark::State& state, const char* progId, const char* list)
{
    timeOpening<Window>(state, QString::fromLatin1(progId), QString::fromLatin1(list));
}

// ---- plain SQLite, statements kept prepared --------------------------------

// The collation of the engine's text columns, as plain as it can be.
inline int plainCollation(void*, int la, const void* a, int lb, const void* b)
{
    const int r = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), qMin(la, lb));
    return r != 0 ? r : la - lb;
}

struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, plainCollation);
        // the date columns' store trigger: here the value is stored as given
        sqlite3_create_function(db, "jet_store", 2, SQLITE_UTF8, nullptr,
                                [](sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[1]); },
                                nullptr, nullptr);
    }
    ~Plain()
    {
        for (auto& [sql, st] : statements)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        auto& st = statements[sql];
        if (!st)
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_reset(st);
        return st;
    }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    int count(const char* sql)
    {
        sqlite3_stmt* st = prepare(sql);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        return n;
    }
    // Whether a row stands at that offset: the window learns so whether a
    // next page exists, without counting the table.
    bool hasRow(const char* sql, int offset)
    {
        sqlite3_stmt* st = prepare(sql);
        sqlite3_bind_int(st, 1, offset);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_reset(st);
        return found;
    }
    // A page of a list statement into a list view, as the window shows it.
    void fillList(QTreeWidget& list, const char* sql, int offset)
    {
        list.clear();
        sqlite3_stmt* st = prepare(sql);
        sqlite3_bind_int(st, 1, offset);
        const int n = sqlite3_column_count(st);
        QList<QTreeWidgetItem*> items;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList texts;
            for (int i = 0; i < n; ++i)
                texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            items << new QTreeWidgetItem(texts);
        }
        sqlite3_reset(st);
        list.addTopLevelItems(items);
    }
    std::map<std::string, sqlite3_stmt*> statements;
};

// The plain side's list view, shown as the window's is, so that filling it
// costs what it costs in a window.
struct ShownList : QTreeWidget {
    ShownList()
    {
        resize(640, 360);
        show();
    }
};

// Tables of ratios printed after the runs, from each run's time (ms) by name.
using RatioTable = std::function<void(const std::map<std::string, double>& times)>;
inline std::vector<RatioTable>& ratioTables()
{
    static std::vector<RatioTable> tables;
    return tables;
}

} // namespace bench
