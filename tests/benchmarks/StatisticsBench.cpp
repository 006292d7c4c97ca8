// Turnover by month and sales per customer over a year of 100,000 documents
// and 1,000 customers, run as the windows run them, beside plain SQLite
// working out the same sums in one statement.
#include "BenchSupport.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/EditControls.h"
#include "statistics/FClienti.h"
#include "statistics/FFatturato.h"

namespace {

using bench::database;

constexpr int kDocuments = 100000;
constexpr int kCustomers = 1000;

// The year's documents and the customers, added once to the benchmarks' database.
void createDocuments()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    bench::execute({
        QStringLiteral("insert into clienti (Codice, [Ragione sociale]) "
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "select 'CL' || substr('0000' || i, -5), 'Cliente di prova numero ' || i from n")
            .arg(kCustomers),
        // Eight in ten documents are invoices; totals in the locale's form.
        QStringLiteral(
            "insert into fatture (data, [Tipo di documento], CodCliente, totale, NDOC) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "select date('2024-01-01', '+' || (i % 366) || ' days') || ' 00:00:00', "
            "case when i % 10 < 8 then 'Fattura' else 'DDT' end, "
            "'CL' || substr('0000' || (i % %2 + 1), -5), (i % 2000) || ',' || substr('0' || (i % 100), -2), i from n")
            .arg(kDocuments)
            .arg(kCustomers),
    });
}

// Times the window's Esegui again and again; counts the chart's points.
template <class Window>
void timeRuns(benchmark::State& state, Window* w)
{
    for (auto _ : state) {
        w->Command1->click();
        benchmark::DoNotOptimize(w->Text1->text().size());
    }
    state.counters["points"] = w->TChart1->Series(1).Count();
    delete w;
}

void BM_TurnoverWindowRun(benchmark::State& state)
{
    createDocuments();
    auto* w = bench::openWindow<Statistiche::FFatturato>(QStringLiteral("Statistiche.Fatturato"));
    w->Combo1->setText(QStringLiteral("2024"));
    timeRuns(state, w);
}
BENCHMARK(BM_TurnoverWindowRun)->Unit(benchmark::kMillisecond);

void BM_SalesPerCustomerWindowRun(benchmark::State& state)
{
    createDocuments();
    auto* w = bench::openWindow<Statistiche::FClienti>(QStringLiteral("Statistiche.Clienti"));
    w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker1"))->setValue(QDate(2024, 1, 1));
    w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker2"))->setValue(QDate(2024, 12, 31));
    timeRuns(state, w);
}
BENCHMARK(BM_SalesPerCustomerWindowRun)->Unit(benchmark::kMillisecond);

// Plain SQLite: the same sums in one statement, the totals' locale text read
// as numbers by the statement itself. Texts compare as stored, so the engine's
// own collation is not needed.
const char* kAmount = "cast(replace(replace(totale, '.', ''), ',', '.') as real)";

void runStatement(benchmark::State& state, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray text = sql.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        rows = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            sum += sqlite3_column_double(st, 1);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

void BM_SqliteTurnover(benchmark::State& state)
{
    createDocuments();
    runStatement(state, QStringLiteral("select substr(data, 6, 2), sum(%1) from fatture "
                                       "where [Tipo di documento] = 'Fattura' collate binary "
                                       "and data >= '2024-01-01' and data < '2025-01-01' group by 1 order by 1")
                            .arg(QLatin1String(kAmount)));
}
BENCHMARK(BM_SqliteTurnover)->Unit(benchmark::kMillisecond);

void BM_SqliteSalesPerCustomer(benchmark::State& state)
{
    createDocuments();
    runStatement(state, QStringLiteral("select c.Codice, coalesce(sum(%1), 0), count(f.CodCliente) from clienti c "
                                       "left join fatture f on f.CodCliente = c.Codice collate binary "
                                       "and f.data >= '2024-01-01' and f.data < '2025-01-01' group by c.ID")
                            .arg(QLatin1String(kAmount)));
}
BENCHMARK(BM_SqliteSalesPerCustomer)->Unit(benchmark::kMillisecond);

} // namespace
