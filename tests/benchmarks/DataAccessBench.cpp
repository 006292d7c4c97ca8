// The registry windows, inserts and the turnover query at 10,000, 100,000 and
// 1,000,000 rows, each beside plain SQLite doing the same reads and writes in
// the same run; the ratios are printed at the end (of the fastest repetitions,
// when the runs are repeated with --benchmark_repetitions).
#include "base/articles/AArticoli.h"
#include "base/parties/Form2.h"
#include "platform/components/Component.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/jet/Jet.h"
#include "platform/runtime/ProcessSignals.h"
#include "platform/runtime/Variant.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "BenchSupport.h"
#include "support/WidgetDriver.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Matches the "limit 500" of the page statements, and the offset given to hasRow to learn whether
// a second page exists: at 10,000 rows there is a row at offset 500, so there is.
constexpr int kPage = 500;
// At most this many documents go into each year. At 1,000,000 rows, i / 100000 runs from 0 to 9,
// so the documents span 2024 down to 2015, and the turnover query still reads only 100,000 of
// them.
constexpr int kDocumentsPerYear = 100000;
// Both the year the turnover query sums and the newest year the documents are dated in.
constexpr int kYear = 2024;
// Every sized benchmark runs once per entry. The first entry is also the base of the "× 10k"
// column in printRatios.
const int kSizes[] = {10000, 100000, 1000000};

// One libraries' folder per size, made when a benchmark first needs it.
struct Folder {
    // The folder is removed when the Folder is destroyed, which happens when main clears
    // folders().
    QTemporaryDir dir;
    QString database() const { return dir.filePath(QStringLiteral("telvano.mdb")); }
};
// Keyed by row count. It is built on first use, so no folder exists until a benchmark of that size
// runs.
std::map<int, std::unique_ptr<Folder>>& folders()
{
    static std::map<int, std::unique_ptr<Folder>> f;
    return f;
}

// Codes of the registry's own form (prefix and five digits) for the first
// 90,000 rows, imported codes of another form after them.
QString fillStatement(const QString& table, const QString& prefix, const QString& columns, const QString& values, int n)
{
    // arg fills the lowest placeholders first: the first call fills %1 and %2, arg(n) fills %3,
    // and the last call fills %4 and %5. Codes for i = 7 and i = 90001 come out as 'AR00007' and
    // 'XA0090001'. Because 'XA' sorts after both prefixes, own-form codes come first in Codice
    // order.
    return QStringLiteral("insert into %1 (Codice, %2) "
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < %3) "
                          "select case when i <= 90000 then '%4' || substr('0000' || i, -5) else 'XA' || substr('000000' || i, -7) end, %5 from n")
        .arg(table, columns)
        .arg(n)
        .arg(prefix, values);
}

// Makes the main and tmp databases from their schemas, fills the size's rows, and only then
// registers the folder under n.
void createFolder(int n)
{
    auto f = std::make_unique<Folder>();
    const QString db = f->database();
    platform::jet::createDatabase(db, QStringLiteral("wqz"), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    platform::jet::createDatabase(f->dir.filePath(QStringLiteral("tmp.mdb")), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/tmp.sql"));
    platform::jet::Connection c(platform::jet::connectionStringFor(db, QStringLiteral("wqz")));
    c.open();
    // All fills run inside one transaction, committed before the folder is registered.
    c.beginTrans();
    c.execute(fillStatement(QStringLiteral("articoli"), QStringLiteral("AR"),
        QStringLiteral("CBarre, Descrizione, giacenza, [Costo base], UM, Iva"),
        QStringLiteral("'80' || i, 'Articolo di prova numero ' || i, '1.234', '12,50', 'pz', '22'"), n));
    c.execute(fillStatement(QStringLiteral("clienti"), QStringLiteral("CL"),
        QStringLiteral("[Ragione sociale], Nome, Cognome, Indirizzo"),
        QStringLiteral("'Ditta ' || i, 'Mario', 'Rossi ' || i, 'Via Roma'"), n));
    // documents: a year of at most 100,000, the rest in the years before
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS fatture (ID Counter PRIMARY KEY, data DateTime, "
                             "[Tipo di documento] Text (50), NDOC Long, totale Text (50))"));
    // With n = 10,000, i = 9999 gives year 2024 - 0, month 1 + 9999 * 12 / 10000 = 12, and day 1 +
    // 9999 % 28 = 4, so '2024-12-04 00:00:00'. Every tenth document is a DDT. The totals are text
    // with a comma decimal.
    c.execute(QStringLiteral("insert into fatture (data, [Tipo di documento], NDOC, totale) "
                             "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                             "select (%2 - i / %3) || '-' || substr('0' || (1 + (i % %3) * 12 / %3), -2) || '-' || substr('0' || (1 + i % 28), -2) || ' 00:00:00', "
                             "case when i % 10 = 0 then 'DDT' else 'Fattura' end, i, '1.234,50' from n")
                  .arg(n - 1)
                  .arg(kYear)
                  .arg(qMin(n, kDocumentsPerYear)));
    // Left empty here; prefillInserts fills it the first time an insert benchmark runs at this
    // size.
    c.execute(QStringLiteral("CREATE TABLE inserimenti (ID Counter PRIMARY KEY, Codice Text (15), Descrizione Text (255), "
                             "Quantita Long, Prezzo Double, Giorno DateTime, Fatto YesNo)"));
    c.commitTrans();
    folders()[n] = std::move(f);
}

// Points the libraries' folder at the folder of that size while it lives,
// and back at the shared folder of the other benchmarks after.
class Sized {
public:
    // Saves the current VAROLTO_DIR, normally the shared folder, so the destructor can put it
    // back.
    explicit Sized(int n) : previous_(qgetenv("VAROLTO_DIR"))
    {
        // A folder is created only on the first use of a size. Rows that one benchmark adds stay
        // there for the next benchmark of the same size.
        if (!folders().count(n))
            createFolder(n);
        folder_ = folders()[n].get();
        // Must outlive every window and connection opened under it. In each benchmark, Sized is
        // declared first, so it is destroyed last.
        qputenv("VAROLTO_DIR", folder_->dir.path().toLocal8Bit());
    }
    ~Sized() { qputenv("VAROLTO_DIR", previous_); }
    QString database() const { return folder_->database(); }

private:
    QByteArray previous_;
    const Folder* folder_ = nullptr;
};

// The folder that the other window benchmarks share: 100,000 articles.
QTemporaryDir* shared = nullptr;
// The folder lives until main deletes it. Its VAROLTO_DIR value is the one every Sized restores.
void createSharedFolder()
{
    shared = new QTemporaryDir;
    qputenv("VAROLTO_DIR", shared->path().toLocal8Bit());
    const QString db = shared->filePath(QStringLiteral("telvano.mdb"));
    platform::jet::createDatabase(db, QStringLiteral("wqz"), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    platform::jet::createDatabase(shared->filePath(QStringLiteral("tmp.mdb")), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/tmp.sql"));
    platform::jet::Connection c(platform::jet::connectionStringFor(db, QStringLiteral("wqz")));
    c.open();
    c.execute(QStringLiteral(
        "insert into articoli (Codice, CBarre, Descrizione, giacenza, [Costo base], UM, Iva) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
        "select 'AR' || substr('0000' || i, -5), '80' || i, 'Articolo di prova numero ' || i, '1.234', '12,50', 'pz', '22' from n"));
}

using bench::Plain;
using bench::ShownList;

// What one registry asks of plain SQLite.
struct Registry {
    // The entry class's name, used by Window to create it and call Main.
    const char* progId;
    // Asking for offset kPage answers whether a second page exists without counting the table.
    const char* past;   // ?1 the offset of the row after the page
    const char* page;   // ?1 the offset
    // Every column of one row, as readCard concatenates them.
    const char* card;   // ?1 the code
    // Writes a column onto itself, so the row is the same at the start of each iteration.
    const char* update; // ?1 the code
    // Bounded to the prefix's range, so the imported 'XA' codes are never picked.
    const char* last;   // the last code of the registry's own form
    const char* insert; // ?1 the code
    // Two letters: BM_NewPlain drops the first two characters of the last code before taking its
    // number.
    const char* prefix;
};
const Registry kArticles{
    "VaroltoBase.Articoli",
    "select 1 from articoli order by Codice limit 1 offset ?1",
    "select Codice,Descrizione from articoli order by Codice limit 500 offset ?1",
    "select * from articoli where Codice = ?1",
    "update articoli set Descrizione = Descrizione where Codice = ?1",
    "select codice from articoli where codice >= 'AR' and codice < 'AS' order by codice desc limit 1",
    "insert into articoli (Codice) values (?1)",
    "AR",
};
const Registry kCustomers{
    "VaroltoBase.Clienti",
    "select 1 from clienti order by Codice limit 1 offset ?1",
    "select Codice,[Ragione sociale], Nome, Cognome from clienti order by Codice limit 500 offset ?1",
    "select * from clienti where Codice = ?1",
    "update clienti set [Ragione sociale] = [Ragione sociale] where Codice = ?1",
    "select codice from clienti where codice >= 'CL' and codice < 'CM' order by codice desc limit 1",
    "insert into clienti (Codice) values (?1)",
    "CL",
};

// Returns all columns of the row joined into one string, or an empty string when no row has that
// code; BM_NewPlain relies on the empty case for its duplicate test. SQLITE_TRANSIENT makes SQLite
// copy the local byte array.
QString readCard(Plain& p, const Registry& r, const QString& code)
{
    sqlite3_stmt* st = p.prepare(r.card);
    const QByteArray c = code.toUtf8();
    sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    QString first;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            first += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    sqlite3_reset(st);
    return first;
}

void writeCode(Plain& p, const char* sql, const QString& code)
{
    // IMMEDIATE takes the write lock at the start. If another connection holds it, Plain's
    // 10-second busy timeout applies.
    p.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = p.prepare(sql);
    const QByteArray c = code.toUtf8();
    sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
    p.exec("COMMIT");
}

// ---- the windows ----------------------------------------------------------

struct Window {
    // Opens the window as bench::openWindow does, but keeps it as a plain widget. The hook answers
    // each message box with 1 so clicks never block. The hook stays installed until main clears
    // it.
    explicit Window(const Registry& r)
    {
        auto entry = platform::createObject(QString::fromLatin1(r.progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        form = platform::windowFromHandle(args[0].toInt32());
        platform::setMsgBoxHook([](const QString&, int, const QString&) { return 1; });
    }
    // The Window owns the form and deletes it.
    ~Window() { delete form; }
    void click(const char* name) { drive::click(form->findChild<QPushButton*>(QString::fromLatin1(name))); }
    // Counts the rows the list shows, read from the list view named ListView1.
    int rows() const { return form->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount(); }
    QWidget* form = nullptr;
};

// The second argument from registrySizes: 0 for articles, 1 for customers.
const Registry& registryOf(const benchmark::State& state) { return state.range(1) ? kCustomers : kArticles; }

void BM_Open(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        // The timed part is creating the entry object, calling Main and the first fill of the
        // list. Deletion runs with the clock paused.
        auto* w = new Window(registryOf(state));
        rows = w->rows();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The plain counterpart of opening: the next-page check and the first page. Statements are
// prepared on the first iteration and reused after it, so only that iteration pays for preparing.
void BM_OpenPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    Plain p(sized.database());
    const Registry& r = registryOf(state);
    // Made and shown once. fillList clears it before each page.
    ShownList list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.hasRow(r.past, kPage));
        p.fillList(list, r.page, 0);
    }
    state.counters["rows"] = list.topLevelItemCount();
}

// The window's load alone: its controls are built before the clock runs, as
// the designed controls of a window exist before it loads; the plain side has
// its list view made once as well.
platform::Form* unloadedWindow(const benchmark::State& state)
{
    // The same choice as registryOf: Form2 for customers, AArticoli for articles. The form is
    // returned unbuilt.
    if (state.range(1))
        return new VaroltoBase::Form2;
    return new VaroltoBase::AArticoli;
}

void BM_Load(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    // Installed here because no Window is made to install it.
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return 1; });
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Form* w = unloadedWindow(state);
        // buildForm runs untimed, so the clock covers loadForm alone.
        w->buildForm();
        state.ResumeTiming();
        w->loadForm();
        state.PauseTiming();
        // Reading the row count and deleting the form both run with the clock paused.
        rows = w->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
        delete w;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// On to the second page and back to the first: two page turns.
void BM_PageTurn(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    // Opened once, outside the loop. Each iteration ends back on the first page, so every
    // iteration starts from the same state.
    Window w(registryOf(state));
    for (auto _ : state) {
        w.click("Command2");
        w.click("Command1");
    }
    state.counters["rows"] = w.rows();
}

void BM_PageTurnPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    Plain p(sized.database());
    const Registry& r = registryOf(state);
    ShownList list;
    for (auto _ : state) {
        // On the second page (offset 500), the check looks at offset 1000 to learn whether a third
        // page exists. Back on the first page, it looks at offset 500.
        for (int offset : {kPage, 0}) {
            benchmark::DoNotOptimize(p.hasRow(r.past, offset + kPage));
            p.fillList(list, r.page, offset);
        }
    }
    state.counters["rows"] = list.topLevelItemCount();
}

// "Modifica" then "Salva" on the first row: the card, the update, the list again.
void BM_Save(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    // Each iteration edits and saves the first row, then the list is shown again.
    Window w(registryOf(state));
    for (auto _ : state) {
        w.click("BtnModifica");
        w.click("BtnSalva");
    }
    state.counters["rows"] = w.rows();
}

void BM_SavePlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    Plain p(sized.database());
    const Registry& r = registryOf(state);
    // 'AR00001' or 'CL00001', the first row in Codice order, since the imported codes sort after
    // it.
    const QString code = QString::fromLatin1(r.prefix) + QStringLiteral("00001");
    ShownList list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readCard(p, r, code));
        writeCode(p, r.update, code);
        benchmark::DoNotOptimize(p.hasRow(r.past, kPage));
        p.fillList(list, r.page, 0);
    }
}

// "Nuovo..." (the next code) then "Salva": the duplicate test, the insert, the list again.
void BM_New(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    // Each iteration adds a row, so the table grows by one per iteration for as long as the
    // benchmark runs.
    Window w(registryOf(state));
    for (auto _ : state) {
        w.click("BtnNuovo");
        w.click("BtnSalva");
    }
    state.counters["rows"] = w.rows();
}

void BM_NewPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    Plain p(sized.database());
    const Registry& r = registryOf(state);
    ShownList list;
    for (auto _ : state) {
        // Finds the highest own-form code. At 10,000 rows that is 'AR10000', which gives
        // 'AR10001'. At 100,000 rows it is 'AR90000', which gives 'AR90001'. The number goes up
        // with each iteration after that.
        sqlite3_stmt* st = p.prepare(r.last);
        sqlite3_step(st);
        const QString last = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
        const QString code = QString::fromLatin1(r.prefix) + QStringLiteral("%1").arg(last.mid(2).toInt() + 1, 5, 10, QLatin1Char('0'));
        // The duplicate test. A new code finds no row, so this returns an empty string.
        benchmark::DoNotOptimize(readCard(p, r, code));
        writeCode(p, r.insert, code);
        benchmark::DoNotOptimize(p.hasRow(r.past, kPage));
        p.fillList(list, r.page, 0);
    }
}

// ---- inserts --------------------------------------------------------------

// 10,000 typed rows into a table that holds the size's count already.
constexpr int kInserts = 10000;

// Fills the table to n rows once. Each benchmark iteration later deletes the rows with ID above n,
// so every run starts from the same n rows.
void prefillInserts(int n)
{
    const Sized sized(n);
    Plain p(sized.database());
    // The count is already at least n when an earlier run at this size has filled the table, so
    // nothing is added.
    if (p.count("select count(*) from inserimenti") >= n)
        return;
    p.exec(QStringLiteral("insert into inserimenti (Codice, Descrizione, Quantita, Prezzo, Giorno, Fatto) "
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "select 'MV' || i, 'Riga ' || i, i % 50, 1.5, '2024-03-15 00:00:00', -1 from n")
               .arg(n)
               .toUtf8()
               .constData());
}

void BM_Inserts(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The prefill opens and closes its own Sized and Plain before the timed connection is made.
    prefillInserts(n);
    const Sized sized(n);
    VaroltoData::DataAccess da;
    da.Connect();
    for (auto _ : state) {
        // One transaction for all 10,000 statements. Each statement is built as text, with the
        // values in their text forms ('12,50', '15/03/2024').
        da.BeginTrans();
        for (int i = 0; i < kInserts; ++i)
            da.Execute(QStringLiteral("INSERT INTO inserimenti (Codice, Descrizione, Quantita, Prezzo, Giorno, Fatto) "
                                      "VALUES ('MV%1', 'Movimento numero %1', '%2', '12,50', '15/03/2024', '1')")
                           .arg(i)
                           .arg(i % 50),
                false);
        da.CommitTrans();
        state.PauseTiming();
        // Removes this iteration's rows untimed, leaving the prefilled rows.
        da.Execute(QStringLiteral("delete from inserimenti where ID > %1").arg(n), false);
        state.ResumeTiming();
    }
    // Reports rows per second beside the time.
    state.SetItemsProcessed(state.iterations() * kInserts);
}

void BM_InsertsPlain(benchmark::State& state)
{
    const int n = int(state.range(0));
    prefillInserts(n);
    const Sized sized(n);
    Plain p(sized.database());
    for (auto _ : state) {
        p.exec("BEGIN IMMEDIATE");
        // Plain caches this statement on the first iteration, and every row after that reuses it.
        sqlite3_stmt* st = p.prepare("INSERT INTO inserimenti (Codice, Descrizione, Quantita, Prezzo, Giorno, Fatto) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (int i = 0; i < kInserts; ++i) {
            const QByteArray code = QStringLiteral("MV%1").arg(i).toUtf8();
            const QByteArray text = QStringLiteral("Movimento numero %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, i % 50);
            // A typed value where the engine side writes the text '12,50'.
            sqlite3_bind_double(st, 4, 12.5);
            sqlite3_bind_text(st, 5, "2024-03-15 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 6, -1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        p.exec("COMMIT");
        state.PauseTiming();
        p.exec(QStringLiteral("delete from inserimenti where ID > %1").arg(n).toUtf8().constData());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInserts);
}

// ---- turnover by month -----------------------------------------------------

int lastDay(int month) { return QDate(kYear, month, 1).daysInMonth(); }

// As the statistic reads it: a query per month, its rows copied into a record
// set and summed with the locale's conversion.
void BM_Turnover(benchmark::State& state)
{
    // Connect and Disconnect sit inside the loop, so connecting is part of the timed work.
    const Sized sized(int(state.range(0)));
    VaroltoData::DataAccess da;
    VaroltoData::DbRecordset rs;
    double year = 0;
    for (auto _ : state) {
        da.Connect();
        year = 0;
        for (int m = 1; m <= 12; ++m) {
            // February 2024 gives #2/1/2024# to #2/29/2024#. The stored dates are at midnight, so
            // "<=" on the last day still takes that whole day.
            da.Execute(QStringLiteral("select totale from fatture where [tipo di documento]='Fattura' and data >=#%1/1/%3# and data <=#%1/%2/%3#")
                           .arg(m)
                           .arg(lastDay(m))
                           .arg(kYear),
                true);
            // Each month holds about 8,334 of the year's documents, nine in ten of them invoices.
            // This count stays within qint16's range.
            const qint16 n = da.RecordsCount();
            // Copies records 1 through n of the result into rs.
            da.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(n)));
            for (qint32 r = 0; r < rs.RecordsCount(); ++r) {
                double v = 0;
                // Totals that fail to parse are left out. The total counter lets both sides be
                // checked against each other.
                if (platform::parseNumber(rs.GetFieldValue(r, 0), &v))
                    year += v;
            }
        }
        da.Disconnect();
    }
    state.counters["total"] = year;
}

void BM_TurnoverPlain(benchmark::State& state)
{
    const Sized sized(int(state.range(0)));
    Plain p(sized.database());
    double year = 0;
    for (auto _ : state) {
        year = 0;
        for (int m = 1; m <= 12; ++m) {
            sqlite3_stmt* st = p.prepare("select totale from fatture where [tipo di documento]='Fattura' and data >= ?1 and data <= ?2");
            // Dates are bound as text in their stored form, so comparing them as text orders them.
            // For m = 2 this gives '2024-02-01 00:00:00' to '2024-02-29 00:00:00'.
            const QByteArray from = QStringLiteral("%1-%2-01 00:00:00").arg(kYear).arg(m, 2, 10, QLatin1Char('0')).toUtf8();
            const QByteArray to = QStringLiteral("%1-%2-%3 00:00:00").arg(kYear).arg(m, 2, 10, QLatin1Char('0')).arg(lastDay(m)).toUtf8();
            sqlite3_bind_text(st, 1, from.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, to.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                double v = 0;
                if (platform::parseNumber(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), &v))
                    year += v;
            }
            sqlite3_reset(st);
        }
    }
    state.counters["total"] = year;
}

// One run per size, for benchmarks that take only a row count.
void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : kSizes)
        b->Args({n});
}
// Argument order is {n, registry}, so the names read like "BM_Open/10000/0". printRatios rebuilds
// names in that same form.
void registrySizes(benchmark::internal::Benchmark* b)
{
    for (int registry : {0, 1})
        for (int n : kSizes)
            b->Args({n, registry});
}

BENCHMARK(BM_Open)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_OpenPlain)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Load)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PageTurn)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PageTurnPlain)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Save)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_SavePlain)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_New)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_NewPlain)->Apply(registrySizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// A fixed three iterations, since each one writes 10,000 rows and then deletes them.
BENCHMARK(BM_Inserts)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertsPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Turnover)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TurnoverPlain)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// A run's name without its run settings ("/min_time:0.500").
std::string plainName(std::string name)
{
    // Cuts from the setting to the end of the name: "BM_Open/10000/0/min_time:0.500" becomes
    // "BM_Open/10000/0".
    for (const char* setting : {"/min_time:", "/iterations:"})
        if (auto at = name.find(setting); at != std::string::npos)
            name.erase(at);
    return name;
}

// Keeps each run's time per iteration, to print the ratios after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the fastest repetition counts, on both
        // sides: on a shared machine the noise only ever adds time, and a slow
        // spell can cover most repetitions of one run.
        for (const auto& r : runs) {
            // Skips failed runs and aggregates such as means, keeping only measured iterations.
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            const std::string name = plainName(r.benchmark_name());
            // Time per iteration, in the benchmark's own unit, which is milliseconds for every
            // benchmark here.
            const double t = r.GetAdjustedRealTime();
            // Repetition 0 replaces any stored time; later repetitions replace it only when they
            // are faster.
            if (auto it = times.find(name); it == times.end() || r.repetition_index == 0 || t < it->second)
                times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        // A missing name reads as 0, which suppresses its line or its ratio below.
        auto time = [&](const std::string& name) {
            auto it = times.find(name);
            return it == times.end() ? 0.0 : it->second;
        };
        std::printf("\n%-22s %10s %12s %12s %10s %10s\n", "measure", "rows", "engine ms", "plain ms", "× plain", "× 10k");
        const char* measures[] = {"Open", "Load", "PageTurn", "Save", "New"};
        for (int registry : {0, 1})
            for (const char* m : measures)
                for (int n : kSizes) {
                    const std::string args = "/" + std::to_string(n) + "/" + std::to_string(registry);
                    const double e = time(std::string("BM_") + m + args);
                    // the load reads and shows what opening does
                    const std::string plainOf = std::string(m) == "Load" ? "Open" : m;
                    const double p = time(std::string("BM_") + plainOf + "Plain" + args);
                    // The same measure and registry at the smallest size, the divisor of the "×
                    // 10k" column.
                    const double base = time(std::string("BM_") + m + "/" + std::to_string(kSizes[0]) + "/" + std::to_string(registry));
                    const std::string label = std::string(registry ? "customers " : "articles ") + m;
                    // A line is printed only when the engine side ran, so filtered benchmarks
                    // leave no empty lines.
                    if (e > 0)
                        std::printf("%-22s %10d %12.3f %12.3f %10.2f %10.2f\n", label.c_str(), n, e, p, p > 0 ? e / p : 0, base > 0 ? e / base : 0);
                }
        // These take no registry argument, so their names end at the size.
        for (const char* m : {"Inserts", "Turnover"})
            for (int n : kSizes) {
                const std::string args = "/" + std::to_string(n);
                const double e = time(std::string("BM_") + m + args);
                const double p = time(std::string("BM_") + m + "Plain" + args);
                const double base = time(std::string("BM_") + m + "/" + std::to_string(kSizes[0]));
                if (e > 0)
                    std::printf("%-22s %10d %12.3f %12.3f %10.2f %10.2f\n", m, n, e, p, p > 0 ? e / p : 0, base > 0 ? e / base : 0);
            }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    platform::letFileSizeLimitFailWrites();
    // Lets the windows be shown with no display present, unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // User settings are written as INI files under this folder, which lives until main returns.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // Must come before any benchmark runs: it sets the VAROLTO_DIR that each Sized later restores.
    createSharedFolder();
    // QApplication, made above, has already removed its own options from argv, so the benchmark
    // library parses only what is left.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // Tables registered by the other benchmark files read the same times that printRatios used.
    for (const auto& table : bench::ratioTables())
        table(reporter.times);
    benchmark::Shutdown();
    // Clears the hook the windows installed, then removes the sized folders and the shared one.
    platform::setMsgBoxHook(nullptr);
    folders().clear();
    delete shared;
    return 0;
}
