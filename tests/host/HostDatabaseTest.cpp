// The databases the host makes ready at start-up, when the main one is not
// what it should be.
#include "support/SmallDisk.h"
#include "support/SuiteTest.h"

#include "host/Database.h"
#include "host/Modules.h"
#include "host/WindowTour.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

class HostDatabase : public test::DatabaseTest {};

// An empty or foreign telvano.mdb (a failed copy or restore) is told once, by
// name, and left as it is; only a missing one is made anew.
TEST_F(HostDatabase, AMainDatabaseThatIsNoDatabaseIsToldOnceAndLeftAsItIs)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("copia interrotta"), QByteArray(8192, '\0')}) {
        SCOPED_TRACE(bytes.size());
        platform::jet::detail::closeParkedHandles(mainDatabase());
        QFile::remove(mainDatabase());
        QFile f(mainDatabase());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QStringList failures = host::prepareDatabases().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n'));
        EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Il file %1 è vuoto o danneggiato: ").arg(mainDatabase())))
            << failures[0];
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
    }
    QFile::remove(mainDatabase());
    EXPECT_EQ(host::prepareDatabases(), QString());
    EXPECT_NE(value(QStringLiteral("select count(*) from aliquoteiva")), QStringLiteral("0"));
    // made with its password
    EXPECT_ANY_THROW(platform::jet::Connection(platform::jet::connectionStringFor(mainDatabase())).open());
}

// Another program's SQLite file named as the suite's database, with no table
// of the suite or with one of the same name: the start-up and every window
// refuse it in Italian, and it stays byte for byte as it was, nothing beside it.
TEST_F(HostDatabase, AnotherProgramsDatabaseIsRefusedByEveryWindowAndLeftAsItIs)
{
    for (const char* sql : {"create table ricette (nome text); insert into ricette values ('tiramisù');",
                            "create table clienti (Codice text, nome text); insert into clienti values ('CL00001', 'Rossi');"}) {
        SCOPED_TRACE(sql);
        platform::jet::detail::closeParkedHandles(mainDatabase());
        QFile::remove(mainDatabase());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QFile f(mainDatabase());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        const QString refused = QStringLiteral("Il file %1 non è un database di Brenvik").arg(mainDatabase());

        const QString atStart = host::prepareDatabases();
        EXPECT_TRUE(atStart.startsWith(refused)) << atStart;
        useDataSource(mainDatabase());
        const QStringList files = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        clearMessages();
        // a window that reads the database at its load refuses to open; one
        // that reads it only on a command (statistics, letterhead) opens empty
        const QStringList failed = host::tourWindows([](const host::WindowView&) {});
        QStringList refusing;
        for (const QString& line : failed) {
            EXPECT_TRUE(line.contains(refused)) << line;
            refusing << line.section(QLatin1Char(':'), 0, 0);
        }
        for (const char* window : {"Clienti", "Fornitori", "Articoli", "Fattura", "DDT", "Movimenti di magazzino"})
            EXPECT_TRUE(refusing.contains(QString::fromUtf8(window))) << window << ": " << failed.join(QLatin1Char('\n'));
        for (const auto& m : messages)
            EXPECT_TRUE(m.prompt.contains(refused)) << m.prompt;

        platform::jet::detail::closeParkedHandles(mainDatabase());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), files);
    }
}

// The data folder on a disk with (almost) no room left, no program holding
// the database open: the start-up and every window say so once each, naming
// the database's file and "disco pieno"; nothing of the data is lost.
TEST_F(HostDatabase, ADataFolderOnAFullDiskIsToldWithTheDatabasesFileOnce)
{
    test::SmallDisk disk(4096);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QByteArray saved = qgetenv("VAROLTO_DIR");
    qputenv("VAROLTO_DIR", QFile::encodeName(disk.path()));
    const QString main = disk.path() + QStringLiteral("/telvano.mdb");
    ASSERT_EQ(host::prepareDatabases(), QString());
    execute(QStringLiteral("insert into clienti (Codice) values ('CL00001')"), main);
    const QString told = QStringLiteral("Impossibile usare il database %1: disco pieno. L'operazione non è stata eseguita "
                                        "e i dati già salvati restano com'erano. Liberare spazio sul disco e riprovare.")
                             .arg(main);
    for (const int kilobytes : {0, 4}) {
        SCOPED_TRACE(kilobytes);
        platform::jet::detail::closeParkedHandles(main);
        ASSERT_FALSE(QFileInfo::exists(main + QStringLiteral("-shm")));
        ASSERT_TRUE(disk.leaveFree(kilobytes));
        EXPECT_EQ(host::prepareDatabases(), told);
        clearMessages();
        const QStringList failed = host::tourWindows([](const host::WindowView&) {});
        EXPECT_FALSE(failed.isEmpty());
        for (const QString& line : failed)
            EXPECT_EQ(line.section(QStringLiteral(": "), 1).toStdString(), told.toStdString()) << line;
        for (const auto& m : messages)
            EXPECT_EQ(m.prompt.toStdString(), told.toStdString());
        platform::jet::detail::closeParkedHandles(main);
        ASSERT_TRUE(disk.leaveFree(1024));
        EXPECT_EQ(value(QStringLiteral("select Codice from clienti"), main), QStringLiteral("CL00001"));
    }
    platform::jet::detail::closeParkedHandles(main);
    qputenv("VAROLTO_DIR", saved);
}

} // namespace
