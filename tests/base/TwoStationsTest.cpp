// Two stations on one data folder making new cards at once, each saving the
// code its window proposed: no code is stored twice, and every card that was
// not stored was told.
#include "support/Station.h"
#include "support/SuiteTest.h"

#include <QHash>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

class TwoStations : public test::DatabaseTest {
protected:
    struct Outcome {
        QHash<QString, QString> saved; // name -> code
        int told = 0;
    };

    // Both stations make `cards` cards in the window at once.
    std::vector<Outcome> race(const QString& progId, const QString& nameField, int cards)
    {
        std::vector<std::unique_ptr<test::Station>> stations;
        for (const char* tag : {"A", "B"}) {
            stations.push_back(std::make_unique<test::Station>(
                QStringList{QStringLiteral("window"), progId, nameField, QString::fromLatin1(tag), QString::number(cards)}));
            EXPECT_EQ(stations.back()->untilReady(), QStringList());
        }
        for (auto& s : stations)
            s->send(QStringLiteral("go"));
        // A third program writes now and then, briefly: a save that waits for
        // it must not have looked for its code before the wait.
        std::atomic<bool> done {false};
        std::thread writer([&] {
            sqlite3* db = nullptr;
            sqlite3_open(mainDatabase().toUtf8().constData(), &db);
            sqlite3_busy_timeout(db, 2000);
            while (!done) {
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            sqlite3_close(db);
        });
        std::vector<Outcome> outcomes;
        int n = 0;
        for (auto& s : stations) {
            const QString tag = QString::fromLatin1(n++ == 0 ? "A" : "B");
            const QStringList lines = s->finish();
            EXPECT_EQ(lines.size(), cards);
            Outcome o;
            for (const QString& line : lines) {
                const QStringList parts = line.split(QLatin1Char(' '));
                if (parts.size() < 3) {
                    ADD_FAILURE() << line;
                    continue;
                }
                if (parts[2] == QLatin1String("saved"))
                    o.saved.insert(tag + QLatin1Char('-') + parts[0], parts[1]);
                else if (parts[2] == QLatin1String("told"))
                    ++o.told;
                else
                    ADD_FAILURE() << line;
            }
            outcomes.push_back(o);
        }
        done = true;
        writer.join();
        return outcomes;
    }

    void expectEachCodeOnce(const QString& table, const QString& nameColumn, const std::vector<Outcome>& outcomes)
    {
        EXPECT_EQ(rows(QStringLiteral("select codice from %1 group by codice having count(*) > 1").arg(table)),
                  QList<QStringList>());
        // every card the window said it saved is there with its code, and nothing else is
        QHash<QString, QString> stored;
        for (const QStringList& row : rows(QStringLiteral("select %1, codice from %2").arg(nameColumn, table)))
            stored.insert(row[0], row[1]);
        QHash<QString, QString> saved;
        for (const Outcome& o : outcomes)
            saved.insert(o.saved);
        EXPECT_EQ(stored, saved);
    }
};

// Each window that refuses a taken code: its entry class, the card's name
// field, and the table and column where the name is stored.
TEST_F(TwoStations, CardsSavedAtOnceKeepOneCodeEachAndEveryRefusalIsTold)
{
    const struct {
        const char* progId;
        const char* nameField;
        const char* table;
        const char* nameColumn;
        int cards;
    } windows[] = {
        {"VaroltoBase.Clienti", "RagioneSociale", "clienti", "[Ragione sociale]", 120},
        {"VaroltoBase.Listini", "Descrizione", "listini", "descrizione", 100},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.progId);
        const auto outcomes = race(QString::fromLatin1(w.progId), QString::fromLatin1(w.nameField), w.cards);
        for (const Outcome& o : outcomes)
            EXPECT_EQ(o.saved.size() + o.told, w.cards);
        expectEachCodeOnce(QString::fromLatin1(w.table), QString::fromLatin1(w.nameColumn), outcomes);
    }
}

} // namespace
