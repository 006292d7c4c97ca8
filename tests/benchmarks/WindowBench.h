#pragma once
#include "platform/components/Component.h"
#include "platform/forms/Form.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <vector>

namespace bench {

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

} // namespace bench
