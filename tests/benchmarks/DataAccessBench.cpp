// The first page of the article list as a window lists it (Connect, Execute,
// RetriveData) beside the same page read with the plain SQLite API.
#include "WindowBench.h"
#include "platform/jet/Jet.h"
#include "base/articles/AArticoli.h"
#include "platform/components/Component.h"
#include "services/DataAccess.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kArticles = 100000;
constexpr int kPage = 500;
const char* kList = "select Codice,Descrizione from articoli";

QTemporaryDir* folder = nullptr;

QString database() { return folder->filePath(QStringLiteral("telvano.mdb")); }

void createArticles()
{
    folder = new QTemporaryDir;
    qputenv("VAROLTO_DIR", folder->path().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->filePath(QStringLiteral("settings")));
    platform::jet::createDatabase(database(), QStringLiteral("wqz"), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    platform::jet::createDatabase(folder->filePath(QStringLiteral("tmp.mdb")), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/tmp.sql"));
    platform::jet::Connection c(platform::jet::connectionStringFor(database(), QStringLiteral("wqz")));
    c.open();
    c.execute(QStringLiteral(
        "insert into articoli (Codice, CBarre, Descrizione, giacenza, [Costo base], UM, Iva) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        "select 'AR' || substr('0000' || i, -5), '80' || i, 'Articolo di prova numero ' || i, '1.234', '12,50', 'pz', '22' from n")
                  .arg(kArticles));
}

void BM_DataAccessConnectAndFirstPage(benchmark::State& state)
{
    QTreeWidget list;
    for (auto _ : state) {
        VaroltoData::DataAccess da;
        da.Connect();
        da.Execute(QString::fromLatin1(kList), true);
        da.RetriveData(&list, platform::Variant(1), platform::Variant(kPage));
        benchmark::DoNotOptimize(list.topLevelItemCount());
        da.Disconnect();
    }
    state.counters["rows"] = list.topLevelItemCount();
}
BENCHMARK(BM_DataAccessConnectAndFirstPage)->Unit(benchmark::kMillisecond);

void BM_DataAccessFirstPage(benchmark::State& state)
{
    QTreeWidget list;
    VaroltoData::DataAccess da;
    da.Connect();
    for (auto _ : state) {
        da.Execute(QString::fromLatin1(kList), true);
        const qint32 count = da.RecordCount();
        da.RetriveData(&list, platform::Variant(1), platform::Variant(kPage));
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = list.topLevelItemCount();
}
BENCHMARK(BM_DataAccessFirstPage)->Unit(benchmark::kMillisecond);

// The first page of the list statement, read forward only.
void readPage(sqlite3* db, std::vector<std::pair<QString, QString>>& rows)
{
    rows.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kList, -1, &st, nullptr);
    while (int(rows.size()) < kPage && sqlite3_step(st) == SQLITE_ROW)
        rows.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
}

// The page alone, as a forward-only read would give it.
void BM_SqliteFirstPage(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::pair<QString, QString>> rows;
    for (auto _ : state) {
        readPage(db, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_SqliteFirstPage)->Unit(benchmark::kMillisecond);

// The page and the row count that the paging buttons need.
void BM_SqliteCountAndFirstPage(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::pair<QString, QString>> rows;
    for (auto _ : state) {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from articoli", -1, &count, nullptr);
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
        sqlite3_finalize(count);
        readPage(db, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_SqliteCountAndFirstPage)->Unit(benchmark::kMillisecond);

// The article window opened as the host opens it: load, first page listed,
// card of the first article filled.
void BM_ArticleWindowOpen(benchmark::State& state)
{
    bench::timeOpening<VaroltoBase::AArticoli>(state, QStringLiteral("VaroltoBase.Articoli"), QStringLiteral("ListView1"));
}
BENCHMARK(BM_ArticleWindowOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    createArticles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete folder;
    return 0;
}
