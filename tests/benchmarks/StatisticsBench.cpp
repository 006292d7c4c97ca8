// The statistics at 10,000, 100,000 and 1,000,000 rows (articles, movements
// of a year, customers, and documents of ten years each), run as the windows run them until their
// report and chart are drawn, beside plain SQLite working out the same
// figures with one grouped statement and showing them as plain text.
#include "BenchSupport.h"
#include "WholeTableData.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/EditControls.h"
#include "platform/printing/Printer.h"
#include "platform/settings/Settings.h"
#include "statistics/FArticoli.h"
#include "statistics/FClienti.h"
#include "statistics/FFatturato.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Times the window's Esegui again and again until its chart is drawn (or,
// with `drawn` false, until its report and the chart's points are set, the
// drawing left untimed: a chart costs the same to draw at any size of the
// tables); counts the chart's points. Between two runs, untimed, the report
// box is emptied and `alternate` sets the other of two periods, so that
// every run shows figures other than the last run's.
template <class Window>
void timeRuns(benchmark::State& state, Window* w, const std::function<void(bool)>& alternate, bool drawn = true)
{
    bool other = false;
    for (auto _ : state) {
        bench::untimed(state, [&] {
            w->Text1->setText(QString());
            alternate(other);
            other = !other;
        });
        w->Command1->click();
        if (drawn)
            benchmark::DoNotOptimize(w->TChart1->picture().width());
        else
            bench::untimed(state, [w] { benchmark::DoNotOptimize(w->TChart1->picture().width()); });
    }
    state.counters["points"] = w->TChart1->Series(1).Count();
    state.counters["lines"] = w->Text1->text().count(QLatin1Char('\n'));
    delete w;
}

// A window of a period statistic, run over the year from its first or its second day.
template <class Window>
void timePeriodRuns(benchmark::State& state, const char* progId)
{
    const bench::WholeTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    auto* w = bench::openWindow<Window>(QString::fromLatin1(progId));
    auto* first = w->template findChild<platform::DTPicker*>(QStringLiteral("DTPicker1"));
    w->template findChild<platform::DTPicker*>(QStringLiteral("DTPicker2"))->setValue(bench::kLastDay);
    timeRuns(state, w, [first](bool other) { first->setValue(bench::kFirstDay.addDays(other ? 1 : 0)); });
}

void turnover(benchmark::State& state, bool drawn)
{
    const bench::WholeTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    auto* w = bench::openWindow<Statistiche::FFatturato>(QStringLiteral("Statistiche.Fatturato"));
    timeRuns(
        state, w, [w](bool other) { w->Combo1->setText(other ? QStringLiteral("2023") : QStringLiteral("2024")); }, drawn);
}

void BM_WholeTurnover(benchmark::State& state) { turnover(state, true); }

// The turnover's twelve figures worked out and set, the chart not drawn.
void BM_WholeTurnoverFigures(benchmark::State& state) { turnover(state, false); }

void BM_WholeSalesPerCustomer(benchmark::State& state)
{
    timePeriodRuns<Statistiche::FClienti>(state, "Statistiche.Clienti");
}

void BM_WholeSalesPerArticle(benchmark::State& state)
{
    timePeriodRuns<Statistiche::FVendite>(state, "Statistiche.Vendite");
}

void BM_WholePurchasesPerArticle(benchmark::State& state)
{
    timePeriodRuns<Statistiche::FAcquisti>(state, "Statistiche.Acquisti");
}

// Plain SQLite: the statement's rows as report lines of code and figures,
// shown in a plain text box; run, as the windows, over two periods in turn:
// the statement as written, then with `from` put for `to` in it.
void runStatement(benchmark::State& state, const std::string& sql, const std::string& from, const std::string& to)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::PlainDb plain(data.database());
    QPlainTextEdit box;
    std::string others = sql;
    for (size_t at = others.find(from); at != std::string::npos; at = others.find(from, at + to.size()))
        others.replace(at, from.size(), to);
    int rows = 0;
    bool other = false;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        const std::string& statement = other ? others : sql;
        other = !other;
        if (sqlite3_prepare_v2(plain.db, statement.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(plain.db));
            break;
        }
        rows = 0;
        QString text;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                text += QLatin1Char(' ');
            }
            text += QStringLiteral("\r\n");
        }
        sqlite3_finalize(st);
        box.setPlainText(text);
        bench::untimed(state, [&box] { box.clear(); }); // as the window's box
    }
    state.counters["rows"] = rows;
}

// The period statistics' first day, and the day after it for every other run.
const char* const kPlainFirstDay = "'2024-01-01'";
const char* const kPlainSecondDay = "'2024-01-02'";

void BM_WholeTurnoverPlain(benchmark::State& state)
{
    runStatement(state,
                 "select substr(data, 6, 2), sum(" BENCH_NUM("totale") ") from fatture "
                 "where [Tipo di documento] = 'Fattura' "
                 "and data >= '2024-01-01' and data < '2025-01-01' group by 1 order by 1",
                 "'2024-01-01' and data < '2025", "'2023-01-01' and data < '2024");
}

void BM_WholeSalesPerCustomerPlain(benchmark::State& state)
{
    runStatement(state, "select c.Codice, c.[Ragione sociale], d.n, d.t from clienti c left join "
                        "(select CodCliente, count(*) as n, sum(" BENCH_NUM("totale") ") as t from fatture "
                        "where data >= '2024-01-01' and data < '2025-01-01' group by CodCliente) d "
                        "on d.CodCliente = c.Codice order by c.ID",
                 kPlainFirstDay, kPlainSecondDay);
}

#define PER_ARTICLE(reason, value)                                                                                 \
    "select a.Codice, a.Descrizione, m.q, m.v from articoli a left join "                                         \
    "(select codice, sum(" BENCH_NUM("[quantità]") ") as q, sum(" BENCH_NUM("[quantità]") " * " BENCH_NUM(value) \
    ") as v from MagazzinoC where causale like '" reason "%' and data >= '2024-01-01' and data < '2025-01-01' "    \
    "group by codice) m on m.codice = a.Codice order by a.ID"

void BM_WholeSalesPerArticlePlain(benchmark::State& state)
{
    runStatement(state, PER_ARTICLE("(Scarico)", "[codice listino]"), kPlainFirstDay, kPlainSecondDay);
}

void BM_WholePurchasesPerArticlePlain(benchmark::State& state)
{
    runStatement(state, PER_ARTICLE("(Carico)", "imponibile"), kPlainFirstDay, kPlainSecondDay);
}
#undef PER_ARTICLE

// Resizing a statistics window whose report holds 10,000 to 1,000,000 lines
// that fit the box: the same cost at any length.
void BM_ReportResize(benchmark::State& state)
{
    const bench::WholeTables data(10000);
    auto* w = bench::openWindow<Statistiche::FClienti>(QStringLiteral("Statistiche.Clienti"));
    QStringList lines;
    for (int i = 0; i < int(state.range(0)); ++i)
        lines << QString::number(i).leftJustified(40) + QStringLiteral("1.234,56");
    w->Text1->setText(lines.join(QStringLiteral("\r\n")));
    w->show();
    QCoreApplication::processEvents();
    const QSize size = w->size();
    bool wider = false;
    for (auto _ : state) {
        wider = !wider;
        w->resize(size + QSize(wider ? 150 : 0, wider ? 10 : 0));
        QCoreApplication::processEvents();
    }
    delete w;
}

// The report windows as the user resizes them after "Esegui": the report
// of every customer or article (10,000 to 1,000,000 lines) run at the design
// size, then the window maximised (the report's font grows with it) and
// restored. Step 0 times the first maximise after "Esegui", step 1 the restore
// after it (each run after an "Esegui" of its own, untimed), step 2 a maximise
// and a restore again and again with no "Esegui" between them.
struct ResizedReport {
    const char* progId;
    const char* label;
};
const ResizedReport kResizedReports[] = {
    {"Statistiche.Clienti", "Vendite per cliente"},
    {"Statistiche.Vendite", "Vendite per articolo"},
};
// The room a maximised window takes on a screen of 1600 x 900.
const QSize kMaximised(1600, 860);

void BM_StatisticsResize(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    auto* w = bench::openWindow<Statistiche::StatisticsForm>(QString::fromLatin1(kResizedReports[state.range(1)].progId));
    auto* first = w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker1"));
    w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker2"))->setValue(bench::kLastDay);
    w->show();
    QCoreApplication::processEvents();
    const QSize design = w->size();
    auto resize = [w](QSize size) {
        w->resize(size);
        QCoreApplication::processEvents();
    };
    bool other = false;
    auto run = [&] {
        first->setValue(bench::kFirstDay.addDays(other ? 1 : 0));
        other = !other;
        w->Command1->click();
        QCoreApplication::processEvents();
    };
    const int step = int(state.range(2));
    if (step == 2)
        run();
    for (auto _ : state) {
        if (step == 2) {
            resize(kMaximised);
            resize(design);
            continue;
        }
        bench::untimed(state, run);
        if (step == 0) {
            resize(kMaximised);
            bench::untimed(state, [&] { resize(design); });
        } else {
            bench::untimed(state, [&] { resize(kMaximised); });
            resize(design);
        }
    }
    state.counters["lines"] = w->Text1->text().count(QLatin1Char('\n'));
    delete w;
}

void resizedReports(benchmark::internal::Benchmark* b)
{
    for (int step = 0; step < 3; ++step)
        for (int k = 0; k < int(std::size(kResizedReports)); ++k)
            for (int n : bench::kWholeSizes)
                b->Args({n, k, step});
    // a run of its own after each "Esegui", which takes seconds at a million lines
    b->Iterations(bench::fixedRuns() > 0 ? bench::fixedRuns() : 5);
}

// The report of every customer (10,000 to 1,000,000 lines) printed to a PDF
// file ("Stampa" of the text) after an untimed "Esegui", beside plain
// writing the same lines to a text file a page at a time.
void BM_StatisticsPrint(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("report.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    platform::setPrintFileNoticeHook([](const QString&) {});
    platform::printer().setRecording(false);
    auto* w = bench::openWindow<Statistiche::StatisticsForm>(QStringLiteral("Statistiche.Clienti"));
    w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker2"))->setValue(bench::kLastDay);
    w->Command1->click();
    auto* print = w->findChild<platform::FCommand*>(QStringLiteral("FCommand2"));
    for (auto _ : state) {
        print->onClick();
        bench::untimed(state, [&] { QFile::remove(file); });
    }
    state.counters["lines"] = w->Text1->text().count(QLatin1Char('\n'));
    delete w;
    platform::setPrintFileNoticeHook(nullptr);
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString());
}

void BM_StatisticsPrintPlain(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    auto* w = bench::openWindow<Statistiche::StatisticsForm>(QStringLiteral("Statistiche.Clienti"));
    w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker2"))->setValue(bench::kLastDay);
    w->Command1->click();
    QTemporaryDir out;
    QFile file(out.filePath(QStringLiteral("report.txt")));
    for (auto _ : state) {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QStringList lines = w->Text1->text().split(QLatin1Char('\n'));
        QString page;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            page += lines[i] + QLatin1Char('\n');
            if ((i + 1) % 60 == 0) {
                file.write(page.toUtf8());
                page.clear();
            }
        }
        file.write(page.toUtf8());
        file.close();
    }
    delete w;
}

// Each resize at each size and its growth from 10,000 lines.
const bool printed = [] {
    bench::ratioTables().push_back([](const std::map<std::string, double>& times) {
        auto time = [&](const std::string& name) {
            auto it = times.find(name);
            return it == times.end() ? 0.0 : it->second;
        };
        const char* steps[] = {"first maximise", "restore after it", "maximise + restore"};
        std::printf("\n%-44s %10s %10s %10s %10s\n", "report resize (ms)", "10k", "100k", "1M", "1M/10k");
        for (int step = 0; step < 3; ++step)
            for (int k = 0; k < int(std::size(kResizedReports)); ++k) {
                double t[3];
                for (int i = 0; i < 3; ++i)
                    t[i] = time("BM_StatisticsResize/" + std::to_string(bench::kWholeSizes[i]) + "/" + std::to_string(k)
                                + "/" + std::to_string(step));
                if (t[0] <= 0)
                    continue;
                const std::string label = std::string(kResizedReports[k].label) + ", " + steps[step];
                std::printf("%-44s %10.2f %10.2f %10.2f %10.2f\n", label.c_str(), t[0], t[1], t[2], t[2] / t[0]);
            }
    });
    return true;
}();

BENCHMARK(BM_ReportResize)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsResize)->Apply(resizedReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsPrint)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsPrintPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeTurnover)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeTurnoverPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeTurnoverFigures)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSalesPerCustomer)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSalesPerCustomerPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSalesPerArticle)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSalesPerArticlePlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePurchasesPerArticle)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePurchasesPerArticlePlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

} // namespace
