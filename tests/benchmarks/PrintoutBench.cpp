// The printouts at 10,000, 100,000 and 1,000,000 rows: a registry's "Stampa
// elenco" (its first 500 rows through the scratch database into the report),
// timed by the clock beside the processor; and the inventory's "Stampa
// elenco" printed to a PDF file, beside plain SQLite laying out the same rows
// as text, with the memory that printing takes above the open window.
#include "BenchSupport.h"
#include "WholeTableData.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/reports/Report.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

namespace {

double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double clockSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Starts the peak of the resident memory afresh at what is resident now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void click(QWidget* window, const char* button)
{
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// ---- a registry's list ------------------------------------------------------

// The customers' "Stampa elenco", the report laid out and handed to the
// preview hook in place of the preview window. The counter is the clock's
// time over the processor's: a wait on the disk shows above 1.
void BM_RegistryListPrint(benchmark::State& state)
{
    const bench::WholeTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return 1; });
    size_t pages = 0;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { pages = r.pages.size(); });
    auto* window = bench::openWindow<QWidget>(QStringLiteral("VaroltoBase.Clienti"));
    double clock = 0, cpu = 0;
    for (auto _ : state) {
        const double c0 = clockSeconds(), p0 = processSeconds();
        click(window, "Command3");
        clock += clockSeconds() - c0;
        cpu += processSeconds() - p0;
    }
    delete window;
    platform::setReportPreviewHook(nullptr);
    platform::setMsgBoxHook(nullptr);
    state.counters["pages"] = double(pages);
    state.counters["clock/cpu"] = cpu > 0 ? clock / cpu : 0;
}

// ---- the inventory ------------------------------------------------------------

// A window opened untimed, its list printed to a PDF file again and again
// ("Stampa elenco"). "printMB" is the most memory that a print took above
// what the open window holds.
void timePrintout(benchmark::State& state, const char* progId)
{
    const bench::WholeTables data(int(state.range(0)));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("elenco.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    platform::setPrintFileNoticeHook([](const QString&) {});
    platform::printer().setRecording(false);
    auto* window = bench::openWindow<QWidget>(QString::fromLatin1(progId));
    double printMb = 0, pdfMb = 0;
    for (auto _ : state) {
        bench::untimed(state, [] { resetPeak(); });
        const double before = statusMb("VmRSS");
        click(window, "Command1");
        bench::untimed(state, [&] {
            printMb = std::max(printMb, statusMb("VmHWM") - before);
            pdfMb = double(QFileInfo(file).size()) / (1024 * 1024);
            // kept where BRENVIK_BENCH_PDF says, to be read back and compared
            if (const QString keep = qEnvironmentVariable("BRENVIK_BENCH_PDF"); !keep.isEmpty()) {
                QFile::remove(keep);
                QFile::rename(file, keep);
            }
            QFile::remove(file);
        });
    }
    delete window;
    platform::setPrintFileNoticeHook(nullptr);
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), QString());
    state.counters["printMB"] = printMb;
    state.counters["pdfMB"] = pdfMb;
}

void BM_WholeInventoryPrint(benchmark::State& state) { timePrintout(state, "VaroltoBase.Inventario"); }

// The first tab: a quarter of the articles, read again from the database.
void BM_WholeStockLevelsPrint(benchmark::State& state) { timePrintout(state, "VaroltoBase.ArticoliFuoriScorta"); }

// Plain SQLite: the rows of a statement read and laid out as lines of text
// in columns of those widths (the last one as it comes), a page of them at a
// time written to a file.
void printPlain(benchmark::State& state, const char* sql, std::initializer_list<int> widths)
{
    const bench::WholeTables data(int(state.range(0)));
    bench::PlainDb plain(data.database());
    QTemporaryDir out;
    QFile file(out.filePath(QStringLiteral("elenco.txt")));
    constexpr int kLinesPerPage = 60;
    const int columns = int(widths.size()) + 1;
    int lines = 0;
    for (auto _ : state) {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(plain.db, sql, -1, &st, nullptr);
        QString page;
        lines = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                page += c + 1 < columns ? text.left(widths.begin()[c] - 1).leftJustified(widths.begin()[c]) : text;
            }
            page += QLatin1Char('\n');
            if (++lines % kLinesPerPage == 0) {
                file.write(page.toUtf8());
                page.clear();
            }
        }
        sqlite3_finalize(st);
        file.write(page.toUtf8());
        file.close();
    }
    state.counters["rows"] = lines;
}

void BM_WholeInventoryPrintPlain(benchmark::State& state)
{
    printPlain(state,
               "select Codice, Descrizione, Giacenza, [Costo base], printf('%.2f', " BENCH_NUM(
                   "giacenza") " * " BENCH_NUM("[Costo base]") ") from articoli order by ID",
               {16, 70, 15, 15});
}

void BM_WholeStockLevelsPrintPlain(benchmark::State& state)
{
    printPlain(state,
               "select Codice, Descrizione, [Scorta minima], Riordino, [Scorta massima], Giacenza, Fornitore "
               "from articoli where " BENCH_NUM("giacenza") " < " BENCH_NUM("[scorta minima]") " order by codice, ID",
               {10, 30, 20, 15, 20, 15});
}

BENCHMARK(BM_RegistryListPrint)->Apply(bench::wholeSizesFor<1>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryPrint)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeInventoryPrintPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStockLevelsPrint)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStockLevelsPrintPlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

const bool printed = [] {
    bench::ratioTables().push_back([](const std::map<std::string, double>& times) {
        auto time = [&](const std::string& name) {
            auto it = times.find(name);
            return it == times.end() ? 0.0 : it->second;
        };
        std::printf("\n%-26s %10s %12s %12s %10s\n", "printout to PDF", "articles", "print ms", "plain ms", "x plain");
        for (const char* which : {"Inventory", "StockLevels"})
            for (int n : bench::kWholeSizes) {
                const std::string name = std::string("BM_Whole") + which + "Print";
                const double t = time(name + "/" + std::to_string(n));
                const double p = time(name + "Plain/" + std::to_string(n));
                if (t > 0)
                    std::printf("%-26s %10d %12.1f %12.1f %10.2f\n", which, n, t, p, p > 0 ? t / p : 0);
            }
    });
    return true;
}();

} // namespace
