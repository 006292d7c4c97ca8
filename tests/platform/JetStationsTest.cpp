// Other programs on the same database file while the engine works on it: the
// sqlite3 shell run from the README, a second station that quits. Whatever
// the engine acknowledged is there after it ends without closing, as a killed
// program does.
#include "platform/components/Component.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "support/Station.h"
#include "support/SuiteTest.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <sqlite3.h>

#include <memory>

using namespace platform::jet;

namespace {

// The station program working on the test's main database through the engine;
// the codes it saved, as it acknowledged them.
class EngineStation {
public:
    EngineStation(const QString& database, const QString& password, const QString& prefix, int connections)
        : station_({QStringLiteral("engine"), database, password, prefix, QString::number(connections)})
    {
        take(station_.untilReady());
    }
    void save(int n)
    {
        station_.send(QStringLiteral("save %1").arg(n));
        take(station_.untilReady());
    }
    // Exits at once, closing nothing.
    void die() { take(station_.finish(QStringLiteral("die"))); }
    void quit() { take(station_.finish(QStringLiteral("quit"))); }
    const QStringList& acknowledged() const { return saved_; }

private:
    void take(const QStringList& lines)
    {
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("saved ")))
                saved_ << line.mid(6);
            else
                ADD_FAILURE() << line.toStdString();
        }
    }
    test::Station station_;
    QStringList saved_;
};

class JetStations : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // the test itself holds nothing on the file: it is only the outside program
        detail::closeParkedHandles(mainDatabase());
    }
    // Another program opens the file, reads it and closes it: the README's
    // sqlite3 command where the shell is installed, else a SQLite handle of
    // this process.
    void anotherProgramOpensAndCloses()
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (!shell.isEmpty()) {
            QProcess p;
            p.start(shell, {QStringLiteral("-cmd"), QStringLiteral(".load ") + platform::binaryFolder() + QStringLiteral("/libjettext"),
                            mainDatabase(), QStringLiteral("PRAGMA integrity_check")});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("ok")) << p.readAllStandardError().toStdString();
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Every acknowledged code is in the file once, and the file is whole.
    void expectStored(const QStringList& acknowledged)
    {
        ASSERT_FALSE(acknowledged.isEmpty());
        auto c = std::make_shared<Connection>(connectionStringFor(mainDatabase(), mainPassword()));
        c->open();
        Recordset rs;
        rs.open(QStringLiteral("PRAGMA integrity_check"), c);
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(0).toString(), QStringLiteral("ok"));
        rs.close();
        rs.open(QStringLiteral("select Codice from clienti"), c);
        QSet<QString> stored;
        for (const auto& row : rs.rows())
            stored.insert(row[0].toString());
        rs.close();
        int lost = 0;
        for (const QString& code : acknowledged)
            lost += !stored.contains(code);
        EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged saves";
    }
};

TEST_F(JetStations, AnotherProgramOpeningTheFileLosesNoAcknowledgedSave)
{
    EngineStation station(mainDatabase(), mainPassword(), QStringLiteral("ST"), 3);
    station.save(40);
    anotherProgramOpensAndCloses();
    station.save(40);
    anotherProgramOpensAndCloses();
    station.save(40);
    station.die();
    expectStored(station.acknowledged());
}

TEST_F(JetStations, ASecondStationThatQuitsLosesNothingOfTheOther)
{
    EngineStation first(mainDatabase(), mainPassword(), QStringLiteral("PA"), 2);
    EngineStation second(mainDatabase(), mainPassword(), QStringLiteral("SE"), 2);
    first.save(30);
    second.save(30);
    second.quit();
    first.save(60);
    first.die();
    expectStored(first.acknowledged() + second.acknowledged());
}

} // namespace
