// The attendance statistic over 100 events, every one selected, with 10,000,
// 100,000 and 1,000,000 member rows added to the whole-table data, run as the
// window runs it until its report and chart are drawn, beside plain SQLite
// counting the same figures with one grouped statement, shown as plain text.
#include "BenchSupport.h"
#include "WholeTableData.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "statistics/FEventi.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEvents = 100;

// The whole-table data of n rows with 100 events and n member rows spread
// over them, two in three present; the events are added once.
class EventTables {
public:
    explicit EventTables(int members) : data_(members)
    {
        auto c = std::make_shared<platform::jet::Connection>(
            platform::jet::connectionStringFor(data_.database(), QStringLiteral("wqz")));
        c->open();
        platform::jet::Recordset rs;
        rs.open(QStringLiteral("select count(*) from calendarioeventi"), c);
        if (rs.value(0).toInt32() > 0)
            return;
        rs.close();
        c->beginTrans();
        const QString numbers = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ");
        c->execute(QStringLiteral("insert into calendarioeventi (Descrizione, Luogo, [Data inizio], [Data fine]) ")
                   + numbers.arg(kEvents)
                   + QStringLiteral("select 'Evento ' || i, 'Sede', date('2024-01-01', '+' || i || ' days'), "
                                    "date('2024-01-01', '+' || i || ' days') from n"));
        c->execute(QStringLiteral("insert into eventisoci (ide, Cognome, Nome, Presente) ") + numbers.arg(members)
                   + QStringLiteral("select (i % %1) + 1, 'Socio ' || i, 'Nome', case when i % 3 = 0 then 0 else -1 end from n")
                         .arg(kEvents));
        c->commitTrans();
    }
    QString database() const { return data_.database(); }

private:
    bench::WholeTables data_;
};

void BM_WholeEventAttendance(benchmark::State& state)
{
    const EventTables data(int(state.range(0)));
    platform::setMsgBoxHook([](const QString&, int, const QString&) { return int(platform::vbOK); });
    auto* w = bench::openWindow<Statistiche::FEventi>(QStringLiteral("Statistiche.PresenzaEventi"));
    w->findChild<platform::FCommand*>(QStringLiteral("FCommand3"))->click();
    auto* run = w->findChild<platform::FCommand*>(QStringLiteral("FCommand1"));
    for (auto _ : state) {
        // emptied untimed: the same report set again would be skipped as no change
        bench::untimed(state, [w] { w->Text1->setText(QString()); });
        run->click();
        benchmark::DoNotOptimize(w->TChart1->picture().width());
    }
    state.counters["points"] = w->TChart1->Series(1).Count();
    delete w;
}

void BM_WholeEventAttendancePlain(benchmark::State& state)
{
    const EventTables data(int(state.range(0)));
    bench::Plain plain(data.database());
    QPlainTextEdit box;
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = plain.prepare("select e.Descrizione, e.[Data inizio], m.n, m.p from calendarioeventi e "
                                         "left join (select ide, count(*) as n, sum(Presente <> 0) as p from eventisoci "
                                         "group by ide) m on m.ide = e.ID order by e.[Data inizio], e.ID");
        QString text;
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < 4; ++i)
                text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + QLatin1Char(' ');
            text += QStringLiteral("\r\n");
        }
        box.setPlainText(text);
        bench::untimed(state, [&box] { box.clear(); }); // as the window's box
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_WholeEventAttendance)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeEventAttendancePlain)->Apply(bench::wholeSizes)->Unit(benchmark::kMillisecond);

// Each size's time, its ratio to plain SQLite and its growth from the size before.
const bool printed = [] {
    bench::ratioTables().push_back([](const std::map<std::string, double>& times) {
        auto time = [&](const std::string& name) {
            auto it = times.find(name);
            return it == times.end() ? 0.0 : it->second;
        };
        std::printf("\n%-26s %10s %10s %10s %10s\n", "event attendance (ms)", "rows", "window", "x plain", "x size before");
        double before = 0;
        for (int n : bench::kWholeSizes) {
            const double t = time("BM_WholeEventAttendance/" + std::to_string(n));
            const double plain = time("BM_WholeEventAttendancePlain/" + std::to_string(n));
            if (t > 0)
                std::printf("%-26s %10d %10.2f %10.2f %10.2f\n", "", n, t, plain > 0 ? t / plain : 0, before > 0 ? t / before : 0);
            before = t;
        }
    });
    return true;
}();

} // namespace
