// What the engine does with files that are not what they should be: empty or
// damaged ones, a file held by another program, a read-only folder, and the
// database opened by the stock sqlite3 shell.
#include "platform/components/Component.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"
#include "support/FailureOf.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <limits>
#include <sqlite3.h>
#include <thread>

using namespace platform;
using namespace platform::jet;

namespace {

class JetFiles : public test::DatabaseTest {
protected:
    static std::shared_ptr<Connection> open(const QString& path)
    {
        auto c = std::make_shared<Connection>(connectionStringFor(path, mainPassword()));
        c->open();
        return c;
    }
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The main database alone in its file, as a copy or a backup takes it.
    QByteArray settledMainDatabase()
    {
        detail::closeParkedHandles(mainDatabase());
        EXPECT_FALSE(QFileInfo::exists(mainDatabase() + QStringLiteral("-wal")));
        return contents(mainDatabase());
    }
    // The stock sqlite3 shell on the main database, with the engine's
    // extension loaded or without it: what it writes. Empty: no shell here.
    static QString sqliteShell() { return QStandardPaths::findExecutable(QStringLiteral("sqlite3")); }
    static QString extension() { return platform::binaryFolder() + QStringLiteral("/libjettext"); }
    // The engine's own answer to a script of one statement a line, as the
    // shell writes it: a row's cells joined by "|", nulls left out.
    QStringList byEngine(const QString& script)
    {
        auto c = open(mainDatabase());
        QStringList got;
        for (const QString& statement : script.split(QLatin1Char('\n'))) {
            Recordset rs;
            rs.open(statement, c);
            for (const auto& row : rs.rows()) {
                QStringList cells;
                for (const auto& cell : row)
                    if (!cell.isNull())
                        cells << cell.toString();
                if (!cells.isEmpty())
                    got << cells.join(QLatin1Char('|'));
            }
        }
        return got;
    }
    QString inShell(const QString& script, bool withExtension = true)
    {
        QProcess p;
        QStringList args;
        if (withExtension)
            args << QStringLiteral("-cmd") << QStringLiteral(".load ") + extension();
        args << QStringLiteral("-bail") << mainDatabase();
        p.start(sqliteShell(), args);
        p.write(script.toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }
};

TEST_F(JetFiles, AFileThatIsNoDatabaseIsRefusedByNameAndLeftAsItIs)
{
    QByteArray damaged = settledMainDatabase();
    // the first page's table of the schema overwritten
    damaged.replace(100, 400, QByteArray(400, '\xA5'));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"empty", QByteArray(), "il file è vuoto"},
        {"a text", QByteArray("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=telvano.mdb\r\n"), "non è un database"},
        {"a PDF", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n") + QByteArray(5000, ' '), "non è un database"},
        {"a damaged database", damaged, "il database è danneggiato"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("altro.mdb"));
        write(path, c.bytes);
        const QString told = test::failureOf([&] { open(path); });
        EXPECT_TRUE(told.startsWith(QStringLiteral("Il file %1 è vuoto o danneggiato: ").arg(path))) << told;
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.why))) << told;
        EXPECT_EQ(contents(path), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
        // nor does adding the missing tables make it a database
        EXPECT_NE(test::failureOf([&] { ensureTables(path, mainPassword(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql")); }),
                  QStringLiteral("<no failure>"));
        EXPECT_EQ(contents(path), c.bytes);
    }
}

// Another program's SQLite database where the suite's should be: nothing is
// added to it, it is not switched to the suite's journal, and the refusal says
// what it is, whether it has no table of the suite or one of the same name.
TEST_F(JetFiles, AnotherProgramsDatabaseIsRefusedAndLeftAsItIs)
{
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"no table of the suite", "create table ricette (nome text); insert into ricette values ('tiramisù');"},
        {"a table named as one of the suite's",
         "create table clienti (Codice text, nome text); insert into clienti values ('CL00001', 'Rossi');"},
        {"the engine's password table under another program's id",
         "pragma application_id = 1234; create table MSysPassword (Salt text, Hash text);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("altro.mdb"));
        QFile::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const QByteArray before = contents(path);
        const QStringList folderBefore = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        const QString refused = QStringLiteral("Il file %1 non è un database di Brenvik").arg(path);
        for (const QString& told :
             {test::failureOf([&] { open(path); }),
              test::failureOf([&] { ensureTables(path, mainPassword(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql")); }),
              test::failureOf([&] { changePassword(path, QString(), QStringLiteral("nuova")); })})
            EXPECT_TRUE(told.startsWith(refused)) << told;
        detail::closeParkedHandles(path);
        EXPECT_EQ(contents(path), before);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), folderBefore);
    }

    // a database of the suite that lacks tables still gets them
    open(mainDatabase())->execute(QStringLiteral("DROP TABLE listini"));
    ensureTables(mainDatabase(), mainPassword(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("0"));
}

// A database the suite made before it marked its files is still its own.
TEST_F(JetFiles, ADatabaseMadeBeforeTheMarkIsStillTheSuites)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "pragma application_id = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    detail::closeParkedHandles(mainDatabase());
    open(mainDatabase())->execute(QStringLiteral("insert into listini (codice) values ('LI00001')"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("1"));
}

// While another program keeps a read open the log grows with every save; once
// it ends, the next checkpoint gives the space back.
TEST_F(JetFiles, TheLogGivesItsSpaceBackOnceALongReadEnds)
{
    auto c = open(mainDatabase());
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; select count(*) from MSysPassword;", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString note = QString(3000, QLatin1Char('n'));
    const QString wal = mainDatabase() + QStringLiteral("-wal");
    for (int i = 0; QFileInfo(wal).size() < 3 * detail::kJournalSizeLimit; ++i) {
        ASSERT_LT(i, 20000);
        c->execute(QStringLiteral("insert into clienti (Codice, Note) values ('CL%1', '%2')").arg(i, 5, 10, QLatin1Char('0')).arg(note));
    }
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // the save after the read ends empties the log at its checkpoint; the next one starts it again, small
    c->execute(QStringLiteral("update clienti set Note = 'a' where Codice = 'CL00000'"));
    c->execute(QStringLiteral("update clienti set Note = 'b' where Codice = 'CL00000'"));
    EXPECT_LE(QFileInfo(wal).size(), detail::kJournalSizeLimit);
}

// What a shop meets when the data source is wrong is told in Italian, with its cause.
TEST_F(JetFiles, AMissingFileAWrongPasswordAndAnOverflowAreToldInItalian)
{
    const QString missing = pathOf(QStringLiteral("nessuno.mdb"));
    const struct {
        const char* name;
        std::function<void()> act;
        QString starts;
        QString names;
    } cases[] = {
        {"a missing file", [&] { open(missing); }, QStringLiteral("Impossibile trovare il file "), missing},
        {"no file named", [&] { Connection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")).open(); },
         QStringLiteral("Impossibile trovare il file del database: "), QStringLiteral("origine dei dati")},
        {"a wrong password", [&] { Connection(connectionStringFor(mainDatabase(), QStringLiteral("sbagliata"))).open(); },
         QStringLiteral("Password non valida: "), mainDatabase()},
        {"a wrong old password", [&] { changePassword(mainDatabase(), QStringLiteral("sbagliata"), QStringLiteral("x")); },
         QStringLiteral("Password non valida: "), mainDatabase()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString told = test::failureOf(c.act);
        EXPECT_TRUE(told.startsWith(c.starts)) << told;
        EXPECT_TRUE(told.contains(c.names)) << told;
    }
    const QString overflow = RuntimeError::standardDescription(ErrOverflow);
    EXPECT_TRUE(overflow.startsWith(QStringLiteral("Numero troppo grande"))) << overflow;
}

// The texts a shop owner meets say what happened and what to do, in Italian;
// the database's other messages stay as they are.
TEST_F(JetFiles, EngineFailuresAreToldInItalian)
{
    const struct {
        const char* engine;
        const char* told;
    } cases[] = {
        {"database is locked", "bloccato da un altro programma"},
        {"database or disk is full", "Il disco è pieno"},
        {"attempt to write a readonly database", "di sola lettura"},
        {"database disk image is malformed", "danneggiato"},
        {"no such table: nessuna", "no such table: nessuna"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(detail::engineMessage(QString::fromLatin1(c.engine)).contains(QString::fromUtf8(c.told)))
            << c.engine << " -> " << detail::engineMessage(QString::fromLatin1(c.engine));

    // a real full disk: the file may not grow (left in its transaction, the
    // handle with that limit is not kept for another connection)
    auto c = open(mainDatabase());
    const QString big = QString(200, QLatin1Char('x'));
    c->beginTrans();
    c->execute(QStringLiteral("PRAGMA max_page_count = 1"));
    const QString told = test::failureOf([&] {
        for (int i = 0; i < 2000; ++i)
            c->execute(QStringLiteral("insert into clienti (Codice, Note) values ('CL%1', '%2')").arg(i).arg(big));
    });
    EXPECT_TRUE(told.startsWith(QStringLiteral("Impossibile usare il database %1: disco pieno.").arg(mainDatabase()))) << told;
}

// A database on a disk with (almost) no room left and no program holding it
// open: opening it, and a save that the disk cannot take, are told once with
// the database's file and "disco pieno"; nothing of it is lost.
TEST_F(JetFiles, AFullDiskIsToldWithTheDatabasesFileAndCause)
{
    test::SmallDisk disk(2048);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    open(mainDatabase())->execute(QStringLiteral("insert into listini (codice) values ('LI00001')"));
    settledMainDatabase();
    const QString db = disk.path() + QStringLiteral("/telvano.mdb");
    ASSERT_TRUE(QFile::copy(mainDatabase(), db));
    const QString told = QStringLiteral("Impossibile usare il database %1: disco pieno. L'operazione non è stata eseguita "
                                        "e i dati già salvati restano com'erano. Liberare spazio sul disco e riprovare.")
                             .arg(db);
    const QString big = QString(4000, QLatin1Char('x'));
    const struct {
        const char* name;
        int kilobytes;
        bool openFirst; // opened with room, then the disk filled
    } cases[] = {
        {"opened at 0 KB free", 0, false},
        {"opened at 4 KB free", 4, false},
        {"a save at 0 KB free", 0, true},
        {"a save at 4 KB free", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail::closeParkedHandles(db);
        ASSERT_FALSE(QFileInfo::exists(db + QStringLiteral("-shm")));
        std::shared_ptr<Connection> held;
        if (c.openFirst)
            held = open(db);
        ASSERT_TRUE(disk.leaveFree(c.kilobytes)) << disk.freeKilobytes();
        const QString failure = test::failureOf([&] {
            auto conn = held ? held : open(db);
            for (int i = 0; i < 50; ++i)
                conn->execute(QStringLiteral("insert into clienti (Codice, Note) values ('CL%1', '%2')").arg(i).arg(big));
        });
        EXPECT_EQ(failure.toStdString(), told.toStdString());
        held.reset();
        detail::closeParkedHandles(db);
        ASSERT_TRUE(disk.leaveFree(1024));
        EXPECT_EQ(value(QStringLiteral("select codice from listini"), db), QStringLiteral("LI00001"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from clienti"), db), QStringLiteral("0"));
        detail::closeParkedHandles(db);
    }
}

// Another program holding the write lock: a save waits a little, with the
// wait cursor, then says so; a lock let go within the wait lets it through.
TEST_F(JetFiles, AnotherProgramsLockIsWaitedForBrieflyThenTold)
{
    auto c = open(mainDatabase());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    QElapsedTimer clock;
    clock.start();
    const QString told = test::failureOf([&] { c->execute(QStringLiteral("insert into listini (codice) values ('LI00001')")); });
    const qint64 waited = clock.elapsed();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Il database è bloccato da un altro programma"))) << told;
    EXPECT_GE(waited, detail::kBusyWaitMs - 100);
    EXPECT_LT(waited, detail::kBusyWaitMs + 1500);
    // the wait cursor stays until the program returns to its events
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    c->execute(QStringLiteral("insert into listini (codice) values ('LI00002')"));
    release.join();
    sqlite3_close(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(value(QStringLiteral("select codice from listini")), QStringLiteral("LI00002"));
}

// A database where nothing can be written (a read-only folder, a read-only
// file) opens for reading without the side files of its log; a write says why
// it is refused.
TEST_F(JetFiles, ADatabaseThatCannotBeWrittenIsReadAndRefusesWritesInItalian)
{
    open(mainDatabase())->execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale]) values ('CL00001', 'Alfa')"));
    const QByteArray settled = settledMainDatabase();
    for (const bool wholeFolder : {true, false}) {
        SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
        const QString folder = pathOf(wholeFolder ? QStringLiteral("cartella") : QStringLiteral("file"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/telvano.mdb");
        write(path, settled);
        test::ReadOnlyPath readOnly(wholeFolder ? folder : path);
        if (!readOnly.holds())
            GTEST_SKIP() << "the file system lets this user write anyway";
        auto c = open(path);
        EXPECT_TRUE(c->isReadOnly());
        Recordset rs;
        rs.open(QStringLiteral("select [Ragione sociale] from clienti where Codice = 'cl00001'"), c);
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(0).toString(), QStringLiteral("Alfa"));
        rs.close();
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { c->execute(QStringLiteral("insert into clienti (Codice) values ('CL00002')")); },
                 [&] {
                     c->beginTrans();
                     c->execute(QStringLiteral("update clienti set località = 'Roma'"));
                 },
             }) {
            const QString told = test::failureOf(write);
            EXPECT_TRUE(told.startsWith(QStringLiteral("Il database è di sola lettura"))) << told;
        }
        c->rollbackTrans();
        c->close();
        detail::closeParkedHandles(path);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
        EXPECT_EQ(contents(path), settled);
    }
}

// SQLite's own file system with a fault in the database files from their
// n-th shared lock on: the lock refused, as while another program holds it
// past the wait, or every read failing, as on a failing disk. While it lives
// it is the file system of every connection opened.
class FaultyFiles {
public:
    enum class Fault { Locked, Unreadable };
    FaultyFiles(Fault fault, int fromLock)
    {
        state() = {fault, fromLock, 0};
        real() = sqlite3_vfs_find(nullptr);
        vfs_ = *real();
        vfs_.iVersion = 2;
        vfs_.szOsFile = int(sizeof(File)) + real()->szOsFile;
        vfs_.zName = "brenvik-faulty";
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* n, int s) { return real()->xDelete(real(), n, s); };
        vfs_.xAccess = [](sqlite3_vfs*, const char* n, int f, int* o) { return real()->xAccess(real(), n, f, o); };
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* n, int m, char* o) { return real()->xFullPathname(real(), n, m, o); };
        vfs_.xRandomness = [](sqlite3_vfs*, int n, char* o) { return real()->xRandomness(real(), n, o); };
        vfs_.xSleep = [](sqlite3_vfs*, int us) { return real()->xSleep(real(), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs*, double* t) { return real()->xCurrentTime(real(), t); };
        vfs_.xGetLastError = [](sqlite3_vfs*, int n, char* o) { return real()->xGetLastError(real(), n, o); };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return real()->xCurrentTimeInt64(real(), t); };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyFiles() { sqlite3_vfs_register(real(), 1), sqlite3_vfs_unregister(&vfs_); }
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;
    // The fault from the next shared lock (or read) on.
    void failFromNow() { state().fromLock = state().locks; }

private:
    struct State {
        Fault fault;
        int fromLock;
        int locks;
    };
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool database;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static sqlite3_vfs*& real()
    {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static sqlite3_file* r(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool faulty(sqlite3_file* f)
    {
        return reinterpret_cast<File*>(f)->database && state().locks >= state().fromLock;
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) { return r(f)->pMethods->xClose(r(f)); },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
                if (faulty(f) && state().fault == Fault::Unreadable)
                    return SQLITE_IOERR_READ;
                return r(f)->pMethods->xRead(r(f), b, n, at);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) { return r(f)->pMethods->xWrite(r(f), b, n, at); },
            [](sqlite3_file* f, sqlite3_int64 n) { return r(f)->pMethods->xTruncate(r(f), n); },
            [](sqlite3_file* f, int flags) { return r(f)->pMethods->xSync(r(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* n) { return r(f)->pMethods->xFileSize(r(f), n); },
            [](sqlite3_file* f, int lock) {
                if (lock == SQLITE_LOCK_SHARED && reinterpret_cast<File*>(f)->database) {
                    ++state().locks;
                    if (faulty(f) && state().fault == Fault::Locked)
                        return SQLITE_BUSY;
                }
                return r(f)->pMethods->xLock(r(f), lock);
            },
            [](sqlite3_file* f, int lock) { return r(f)->pMethods->xUnlock(r(f), lock); },
            [](sqlite3_file* f, int* out) { return r(f)->pMethods->xCheckReservedLock(r(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return r(f)->pMethods->xFileControl(r(f), op, arg); },
            [](sqlite3_file* f) { return r(f)->pMethods->xSectorSize(r(f)); },
            [](sqlite3_file* f) { return r(f)->pMethods->xDeviceCharacteristics(r(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return r(f)->pMethods->xShmMap(r(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) { return r(f)->pMethods->xShmLock(r(f), offset, n, flags); },
            [](sqlite3_file* f) { r(f)->pMethods->xShmBarrier(r(f)); },
            [](sqlite3_file* f, int remove) { return r(f)->pMethods->xShmUnmap(r(f), remove); },
            // no memory map: every read goes through xRead
            [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                return SQLITE_OK;
            },
            [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
        };
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->database = flags & SQLITE_OPEN_MAIN_DB;
        const int rc = real()->xOpen(real(), name, file->real, flags, outFlags);
        file->base.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }

    sqlite3_vfs vfs_{};
};

// A file of the suite that cannot be read while a connection checks it,
// read at first and then locked past the wait or failing to be read, is
// told as that failure, never as another program's file, whichever read of
// the check fails; nor does a password that could not be read let a wrong one
// in. From a read after the checks on, the right password opens it.
TEST_F(JetFiles, AFailedReadWhileTheFileIsCheckedIsToldAsWhatItIs)
{
    open(mainDatabase())->execute(QStringLiteral("insert into listini (codice) values ('LI00001')"));
    // a journal of its own, so that each read takes the lock again
    auto ownJournal = [&] {
        detail::closeParkedHandles(mainDatabase());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    auto openFaulty = [&](FaultyFiles::Fault fault, int from, const QString& password) {
        ownJournal();
        const FaultyFiles faulty(fault, from);
        const QString told = test::failureOf([&] { Connection(connectionStringFor(mainDatabase(), password)).open(); });
        detail::closeParkedHandles(mainDatabase());
        return told;
    };
    const QString wrong = QStringLiteral("Password non valida: ");
    const struct {
        const char* name;
        FaultyFiles::Fault fault;
        const char* told;
    } cases[] = {
        {"locked past the wait", FaultyFiles::Fault::Locked, "Il database è bloccato da un altro programma"},
        {"a failing disk", FaultyFiles::Fault::Unreadable, "Errore di lettura o scrittura sul disco"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int from = 1;; ++from) {
            SCOPED_TRACE(from);
            ASSERT_LE(from, 20);
            const QString withWrong = openFaulty(c.fault, from, QStringLiteral("sbagliata"));
            EXPECT_TRUE(withWrong.startsWith(QString::fromUtf8(c.told)) || withWrong.startsWith(wrong)) << withWrong;
            const QString told = openFaulty(c.fault, from, mainPassword());
            if (told == QStringLiteral("<no failure>")) {
                EXPECT_TRUE(withWrong.startsWith(wrong)) << withWrong;
                EXPECT_GT(from, 2); // the check reads twice at least
                break;
            }
            EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.told))) << told;
        }
    }
    EXPECT_EQ(value(QStringLiteral("select codice from listini")), QStringLiteral("LI00001"));
}

// A parked handle whose schema must be read again (a change of it rolled
// back) and cannot be (a failing disk), while the password is checked on its
// reuse: the failure is told, and the password the handle was opened with does not get
// in, nor does it once another program changed the password meanwhile. The
// same holds when the check cannot be prepared for want of memory.
TEST_F(JetFiles, AReusedHandleThatCannotReadThePasswordLetsNoOneIn)
{
    const QString cs = connectionStringFor(mainDatabase(), mainPassword());
    // a handle opened, its schema forgotten, then parked
    auto parkForgetful = [&] {
        detail::closeParkedHandles(mainDatabase());
        Connection c(cs);
        c.open();
        c.beginTrans();
        c.execute(QStringLiteral("create table Dimenticata (Codice text)"));
        c.rollbackTrans();
        c.close();
        ASSERT_EQ(detail::parkedHandles(mainDatabase()), 1);
    };
    // another program changes the password while the handle is parked, and back
    auto changePassword = [&](sqlite3** other) {
        ASSERT_EQ(sqlite3_open_v2(mainDatabase().toUtf8().constData(), other, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(*other, "update MSysPassword set Hash = Hash || '00'", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    auto changeBack = [&](sqlite3* other) {
        EXPECT_EQ(sqlite3_exec(other, "update MSysPassword set Hash = substr(Hash, 1, length(Hash) - 2)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    };
    {
        // without a fault, the reused handle finds the password changed
        sqlite3* other = nullptr;
        parkForgetful();
        changePassword(&other);
        EXPECT_TRUE(test::failureOf([&] { Connection(cs).open(); }).startsWith(QStringLiteral("Password non valida")));
        changeBack(other);
    }
    // (a parked handle keeps its shared lock of the file: a lock refused is
    // not met here, and is told by the same rule)
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "the password changed" : "the same password");
        sqlite3* other = nullptr;
        {
            FaultyFiles faulty(FaultyFiles::Fault::Unreadable, std::numeric_limits<int>::max());
            parkForgetful();
            if (changed)
                changePassword(&other);
            faulty.failFromNow();
            const QString told = test::failureOf([&] { Connection(cs).open(); });
            EXPECT_TRUE(told.startsWith(QStringLiteral("Errore di lettura o scrittura sul disco"))) << told;
            detail::closeParkedHandles(mainDatabase());
        }
        if (other)
            changeBack(other);
    }
    {
        SCOPED_TRACE("no memory");
        parkForgetful();
        const sqlite3_int64 limit = sqlite3_hard_heap_limit64(-1);
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + 1);
        const QString told = test::failureOf([&] { Connection(cs).open(); });
        sqlite3_hard_heap_limit64(limit);
        EXPECT_TRUE(told.startsWith(QStringLiteral("Memoria insufficiente"))) << told;
        detail::closeParkedHandles(mainDatabase());
    }
}

// The stock sqlite3 shell, with the engine's text order loaded, checks, reads
// and writes a database the suite made, in the engine's order.
TEST_F(JetFiles, TheSqliteShellWithTheTextOrderChecksReadsAndWritesTheDatabase)
{
    if (sqliteShell().isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    ASSERT_TRUE(QFileInfo::exists(extension() + QStringLiteral(".so")));
    {
        auto c = open(mainDatabase());
        int n = 0;
        for (const char* name : {"Zeta", "Città di Forlì", "Élite", "citta", "Emme"})
            c->execute(QString::fromUtf8("insert into clienti (Codice, località) values ('cl%1', '%2')").arg(++n).arg(QString::fromUtf8(name)));
    }
    settledMainDatabase();
    auto run = [&](const QString& script, bool withOrder = true) { return inShell(script, withOrder); };
    // without it the shell cannot use the text columns
    EXPECT_TRUE(run(QStringLiteral("PRAGMA integrity_check;"), false).contains(QStringLiteral("no such collation sequence: JETTEXT")));

    EXPECT_EQ(run(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    EXPECT_EQ(run(QString::fromUtf8("select località from clienti where Codice = 'CL2';")), QString::fromUtf8("Città di Forlì"));
    EXPECT_EQ(run(QString::fromUtf8("select località from clienti order by località;")),
              QString::fromUtf8("citta\nCittà di Forlì\nÉlite\nEmme\nZeta"));
    // the lookup by code takes the index, as in the engine
    EXPECT_TRUE(run(QStringLiteral("EXPLAIN QUERY PLAN select * from clienti where Codice = 'CL2';")).contains(QStringLiteral("USING INDEX")));
    EXPECT_EQ(run(QString::fromUtf8("insert into clienti (Codice, località) values ('CL6', 'èrba'); PRAGMA integrity_check;")),
              QStringLiteral("ok"));

    // and the engine reads what the shell wrote, in its place
    auto c = open(mainDatabase());
    Recordset rs;
    rs.open(QString::fromUtf8("select località from clienti where codice='cl6' or località like 'ERB%' order by località"), c);
    ASSERT_EQ(rs.recordCount(), 1);
    rs.close();
    rs.open(QString::fromUtf8("select località from clienti order by località"), c);
    QStringList order;
    for (const auto& row : rs.rows())
        order << row[0].toString();
    EXPECT_EQ(order, (QStringList{"citta", QString::fromUtf8("Città di Forlì"), QString::fromUtf8("Élite"), "Emme",
                                  QString::fromUtf8("èrba"), "Zeta"}));
}

// The statistics' exact sums from the shell, by the same code as the
// engine's: sums of 16 and 17 significant digits to the cent, a text that is
// no number adding nothing, products of quantity and price.
TEST_F(JetFiles, TheSqliteShellWithTheExtensionSumsAsTheStatisticsDo)
{
    if (sqliteShell().isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    {
        auto c = open(mainDatabase());
        for (const char* total : {"716.434.814.232.413,87", "0,01", "nessuno", "-1.000,5"})
            c->execute(QString::fromUtf8("insert into fatture ([Tipo di documento], Totale) values ('Fattura', '%1')")
                           .arg(QString::fromUtf8(total)));
        for (const auto& [quantity, price] : {std::pair{"3", "12.345.678.901.234,57"}, std::pair{"0,5", "0,03"},
                                              std::pair{"2", "prezzo"}})
            c->execute(QString::fromUtf8("insert into MagazzinoC (codice, [quantità], [codice listino]) values "
                                         "('AR00001', '%1', '%2')")
                           .arg(QString::fromUtf8(quantity), QString::fromUtf8(price)));
    }
    const QString sums = QString::fromUtf8("select SommaNumeri(totale) from fatture;\n"
                                           "select SommaNumeri(quantità), SommaProdotti(quantità, [codice listino]) "
                                           "from magazzinoc group by codice;\n"
                                           "select SommaNumeri(totale) from fatture where totale = 'nessuno';");
    const QString expected = QStringLiteral("716434814231413,38\n5,5|37037036703703,725");
    EXPECT_EQ(byEngine(sums).join(QLatin1Char('\n')), expected);
    settledMainDatabase();
    EXPECT_TRUE(inShell(sums, false).contains(QStringLiteral("no such function: SommaNumeri")));
    EXPECT_EQ(inShell(sums), expected);
}

// A figure or a sum past what a Decimal holds fails no statement: its group's
// sum goes on roughly and comes back as a number no Decimal holds, with its
// sign; the other groups stay exact. In the shell too.
TEST_F(JetFiles, SumsPastADecimalCarryOnRoughlyAndTheOthersStayExact)
{
    {
        auto c = open(mainDatabase());
        for (const auto& [group, total] :
             {std::pair{"a", "1e40"}, std::pair{"a", "5"}, std::pair{"b", "-1e40"}, std::pair{"b", "nessuno"},
              std::pair{"c", "99999999999999999999999999999999999999"},
              std::pair{"c", "99999999999999999999999999999999999999"}, std::pair{"d", "716.434.814.232.413,87"},
              std::pair{"d", "0,01"}, std::pair{"e", "nessuno"}, std::pair{"e", "1e40"}, std::pair{"e", "0,5"}})
            c->execute(QString::fromUtf8("insert into fatture (Destinatario, Totale) values ('%1', '%2')")
                           .arg(QString::fromUtf8(group), QString::fromUtf8(total)));
        for (const auto& [quantity, price] : {std::pair{"1e20", "1e20"}, std::pair{"2", "0,5"}})
            c->execute(QString::fromUtf8("insert into MagazzinoC (codice, [quantità], [codice listino]) values "
                                         "('AR00001', '%1', '%2')")
                           .arg(QString::fromUtf8(quantity), QString::fromUtf8(price)));
    }
    const QString sums = QString::fromUtf8(
        "select Destinatario, SommaNumeri(totale) from fatture group by Destinatario order by Destinatario;\n"
        "select SommaNumeri(quantità), SommaProdotti(quantità, [codice listino]) from magazzinoc;");
    {
        const QStringList got = byEngine(sums);
        ASSERT_EQ(got.size(), 6) << got.join(QLatin1Char(' ')).toStdString();
        // the rough ones: read back as numbers, past any Decimal
        const struct {
            int row, column;
            double value;
        } rough[] = {{0, 1, 1e40}, {1, 1, -1e40}, {2, 1, 2e38}, {4, 1, 1e40}, {5, 1, 1e40}};
        for (const auto& r : rough) {
            const QString cell = got[r.row].split(QLatin1Char('|'))[r.column];
            double d = 0;
            platform::Decimal exact;
            EXPECT_TRUE(platform::parseNumber(cell, &d)) << cell.toStdString();
            EXPECT_DOUBLE_EQ(d, r.value) << cell.toStdString();
            EXPECT_FALSE(platform::parseDecimal(cell, &exact)) << cell.toStdString();
        }
        EXPECT_EQ(got[3], QStringLiteral("d|716434814232413,88"));
        EXPECT_EQ(got[5].split(QLatin1Char('|'))[0], QStringLiteral("100000000000000000002"));
    }
    settledMainDatabase();
    if (sqliteShell().isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    EXPECT_EQ(inShell(sums), QStringLiteral("a|1.0e+40\nb|-1.0e+40\nc|2.0e+38\nd|716434814232413,88\ne|1.0e+40\n"
                                            "100000000000000000002|1.0e+40"));
}

} // namespace
