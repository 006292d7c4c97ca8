#include "platform/jet/JetInternal.h"
#include "platform/runtime/FileFailure.h"

#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::jet {

namespace {
// never destroyed, as the open files' counts
struct ThrowawayFiles {
    QMutex mutex;
    QSet<QString> paths;
};
ThrowawayFiles& throwawayFiles()
{
    static ThrowawayFiles* const files = new ThrowawayFiles;
    return *files;
}
bool isThrowaway(const QString& path)
{
    ThrowawayFiles& f = throwawayFiles();
    QMutexLocker l(&f.mutex);
    return !f.paths.isEmpty() && f.paths.contains(QFileInfo(path).absoluteFilePath());
}
} // namespace

namespace detail {

QString engineMessage(const QString& sqliteMessage)
{
    if (sqliteMessage.contains(QLatin1String("CHECK constraint failed: ") + QLatin1String(kFieldSizeCheck)))
        return QStringLiteral("Il testo inserito è più lungo di quanto il campo possa contenere: i dati non sono stati "
                              "salvati. Accorciare il testo e riprovare.");
    // What a shop owner can meet and mend is told in words of the shop.
    static const char* const locked =
        "Il database è bloccato da un altro programma che vi sta scrivendo: l'operazione non è stata eseguita. "
        "Riprovare fra qualche istante; se il messaggio si ripete, chiudere gli altri programmi che usano il database.";
    static const std::pair<const char*, const char*> plain[] = {
        {"database is locked", locked},
        {"database table is locked", locked},
        {"database or disk is full",
         "Il disco è pieno: i dati non sono stati salvati. Liberare spazio sul disco e riprovare."},
        {"attempt to write a readonly database",
         "Il database è di sola lettura: i dati non sono stati salvati. Controllare che il file del database e la "
         "sua cartella non siano protetti da scrittura, quindi riprovare."},
        {"database disk image is malformed",
         "Il database è danneggiato: l'operazione non è stata eseguita. Ripristinare una copia di sicurezza del database."},
        {"out of memory",
         "Memoria insufficiente: l'operazione non è stata eseguita. Chiudere gli altri programmi e riprovare."},
        {"disk I/O error",
         "Errore di lettura o scrittura sul disco: l'operazione non è stata eseguita. Controllare il disco e riprovare."},
    };
    for (const auto& [english, italian] : plain)
        if (sqliteMessage.startsWith(QLatin1String(english)))
            return QString::fromUtf8(italian);
    return sqliteMessage;
}

QString fieldTooSmallMessage(const QString& column, int size)
{
    return QStringLiteral("Il campo \"%1\" può contenere al massimo %2 caratteri: il testo inserito è più lungo e i dati "
                          "non sono stati salvati. Accorciare il testo e riprovare.")
        .arg(column)
        .arg(size);
}

QString foreignFileMessage(const QString& path)
{
    return QStringLiteral("Il file %1 non è un database di Brenvik: forse è il file di un altro programma. Il file è stato "
                          "lasciato com'è; controllare il file indicato come origine dei dati.")
        .arg(path);
}

QString damagedFileMessage(const QString& path, const QString& why)
{
    return QStringLiteral("Il file %1 è vuoto o danneggiato: %2").arg(path, why);
}

QString missingFileMessage(const QString& path)
{
    return QStringLiteral("Impossibile trovare il file %1: il database non esiste in quella cartella, oppure la cartella "
                          "non è raggiungibile. Controllare il file indicato come origine dei dati.")
        .arg(path);
}

QString wrongPasswordMessage(const QString& path)
{
    return QStringLiteral("Password non valida: il database %1 è protetto da una password diversa da quella indicata.")
        .arg(path);
}

QString diskFailureMessage(const QString& path, int code, int systemError)
{
    // SQLite tells a full disk by its code and keeps no error number for it
    const int e = (code & 0xff) == SQLITE_FULL ? ENOSPC : systemError;
    const bool full = e == ENOSPC || e == EDQUOT;
    const QString cause = writeFailureCause(e ? e : EIO);
    // The printouts' scratch: the user's data are not in it.
    if (isThrowaway(path))
        return QStringLiteral("Impossibile preparare la stampa: non è stato possibile %1 nella cartella di lavoro %2 (%3). %4")
            .arg(full ? QStringLiteral("scrivere") : QStringLiteral("leggere o scrivere"),
                 QDir::toNativeSeparators(QFileInfo(path).absolutePath()), cause,
                 full ? QStringLiteral("Liberare spazio nella cartella temporanea e riprovare.")
                      : QStringLiteral("Controllare la cartella temporanea e riprovare."));
    if (full)
        return QStringLiteral("Impossibile usare il database %1: %2. L'operazione non è stata eseguita e i dati già "
                              "salvati restano com'erano. Liberare spazio sul disco e riprovare.")
            .arg(QDir::toNativeSeparators(path), cause);
    if (!e) // no cause known beyond the failure itself
        return QStringLiteral("Errore di lettura o scrittura sul disco nel database %1: l'operazione non è stata "
                              "eseguita. Controllare il disco e riprovare.")
            .arg(QDir::toNativeSeparators(path));
    return QStringLiteral("Errore di lettura o scrittura sul disco nel database %1: %2. L'operazione non è stata "
                          "eseguita. Controllare il disco e riprovare.")
        .arg(QDir::toNativeSeparators(path), cause);
}

QString lastFailureText(sqlite3* db, const QString& path)
{
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_FULL || ((code & 0xff) == SQLITE_IOERR && code != SQLITE_IOERR_NOMEM)) {
        const char* own = sqlite3_db_filename(db, "main");
        const QString file = !path.isEmpty() ? path : QString::fromUtf8(own ? own : "");
        if (!file.isEmpty())
            return diskFailureMessage(file, code, sqlite3_system_errno(db));
    }
    return engineMessage(QString::fromUtf8(sqlite3_errmsg(db)));
}

void failDb(sqlite3* db, const QString& path) { raise(ErrProvider, lastFailureText(db, path)); }

void exec(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        failDb(db);
}

namespace {
// The wait cursor while a statement waits for another program's lock; it goes
// when the program next returns to its events (the message that ends the wait).
void showWaitCursor()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QTimer::singleShot(0, app, [] { QGuiApplication::restoreOverrideCursor(); });
}

// Called by SQLite while another connection holds the lock: short naps,
// the wait cursor from the first one, and a failure once kBusyWaitMs passed.
int waitForLock(void*, int attempt)
{
    // another program's save is over in milliseconds: the first naps are short
    static constexpr int naps[] = {1, 2, 5, 10, 15, 20, 25, 25, 50, 50, 100};
    constexpr int last = int(std::size(naps)) - 1;
    int waited = 0;
    for (int i = 0; i < attempt; ++i)
        waited += naps[qMin(i, last)];
    const int nap = naps[qMin(attempt, last)];
    if (waited + nap > kBusyWaitMs)
        return 0;
    if (attempt == 0)
        showWaitCursor();
    sqlite3_sleep(nap);
    return 1;
}

// Why a file cannot be a database, before SQLite opens it: only an empty one,
// told by its size. The file is never opened here: POSIX locks belong to the
// process, and closing any descriptor of the file drops them all, SQLite's
// own included, while SQLite goes on as if it held them. What is not a
// database is told by SQLite's own first read.
QString emptyFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_size != 0)
        return QString();
    return QStringLiteral("il file è vuoto (0 byte), forse una copia o un ripristino non riusciti. "
                          "Ripristinare una copia di sicurezza del database.");
}

// A database that cannot be written where it stands (a read-only file or
// folder) is read as it is: without the side files of the write-ahead log,
// which could not be made there.
bool writable(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

// A read of the file that failed, told as what it is: a file that is no
// database, a damaged one, or the failure itself (a lock held past the wait,
// a disk that cannot be read).
[[noreturn]] void readFailed(sqlite3* db, sqlite3_stmt* st, const QString& path)
{
    const int code = sqlite3_errcode(db);
    const QString m = lastFailureText(db, path);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (code == SQLITE_NOTADB)
        raise(ErrProvider, damagedFileMessage(path, QStringLiteral("non è un database. Controllare il file indicato come "
                                                                   "origine dei dati o ripristinare una copia di "
                                                                   "sicurezza del database.")));
    if (code == SQLITE_CORRUPT)
        raise(ErrProvider, damagedFileMessage(path, QStringLiteral("il database è danneggiato. "
                                                                   "Ripristinare una copia di sicurezza del database.")));
    raise(ErrProvider, m);
}

// The first value of the query's first row; a read that fails closes the
// file and is told.
int firstInt(sqlite3* db, const QString& path, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int v = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            v = sqlite3_column_int(st, 0);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK)
        readFailed(db, st, path);
    sqlite3_finalize(st);
    return v;
}

// The suite's files carry its application id; those made before it was
// written all hold the engine's password table, which no other program makes.
// Only a file that was read says so; a failed read is told.
bool isSuiteFile(sqlite3* db, const QString& path)
{
    const int id = firstInt(db, path, "PRAGMA application_id");
    if (id == kApplicationId)
        return true;
    return id == 0
        && firstInt(db, path, "select count(*) from pragma_table_info('MSysPassword') where name in ('Salt', 'Hash')") == 2;
}
} // namespace

void waitForLocks(sqlite3* db, bool wait)
{
    if (wait)
        sqlite3_busy_handler(db, waitForLock, nullptr);
    else
        sqlite3_busy_timeout(db, 0);
}

sqlite3* openFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail(missingFileMessage(path));
    if (const QString why = emptyFile(path); !why.isEmpty())
        raise(ErrProvider, damagedFileMessage(path, why));
    sqlite3* db = nullptr;
    const bool readOnly = !writable(path);
    QByteArray name = path.toUtf8();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (readOnly) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
        // a log left beside it holds changes that must be read with it
        const QFileInfo log(path + QStringLiteral("-wal"));
        const bool pendingLog = log.exists() && log.size() > 0;
        name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()
            + (pendingLog ? QByteArray() : QByteArray("?immutable=1"));
    }
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        fail(QStringLiteral("Could not use '%1'; file already in use.").arg(path));
    }
    // two windows' connections to one file wait for each other
    waitForLocks(db, true);
    firstInt(db, path, "select count(*) from sqlite_master");
    // read before anything is written, the journal mode included
    if (!isSuiteFile(db, path)) {
        sqlite3_close(db);
        raise(ErrProvider, foreignFileMessage(path));
    }
    registerFunctions(db);
    return db;
}

bool isReadOnly(sqlite3* db) { return sqlite3_db_readonly(db, "main") == 1; }

void closeFile(sqlite3* db) { sqlite3_close_v2(db); }

const char* const kPasswordRead = "select Salt, Hash from MSysPassword";

sqlite3_stmt* preparePasswordRead(sqlite3* db, unsigned flags)
{
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db, kPasswordRead, -1, flags, &st, nullptr);
    if (rc == SQLITE_OK)
        return st;
    sqlite3_finalize(st);
    // Only a schema that was read and holds no such table says there is no
    // password; a schema that could not be read (a lock held past the wait,
    // a failing disk, no memory) lets no one in.
    if (rc == SQLITE_ERROR && QByteArray(sqlite3_errmsg(db)).startsWith("no such table: "))
        return nullptr;
    failDb(db);
}

namespace {
const char* kPasswordTable = "MSysPassword";

QByteArray hashOf(const QByteArray& salt, const QString& password)
{
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

// A read that fails (a lock held past the wait, a disk that cannot be read)
// is told: it is no database without a password.
bool readPasswordWith(sqlite3_stmt* st, QByteArray* salt, QByteArray* hash)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString m = lastFailureText(sqlite3_db_handle(st));
        sqlite3_reset(st);
        raise(ErrProvider, m);
    }
    if (rc == SQLITE_ROW) {
        *salt = QByteArray::fromHex(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        *hash = QByteArray::fromHex(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_reset(st);
    return rc == SQLITE_ROW;
}

bool readPassword(sqlite3* db, QByteArray* salt, QByteArray* hash)
{
    sqlite3_stmt* st = preparePasswordRead(db, 0);
    if (!st)
        return false; // the database has no password
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(st, sqlite3_finalize);
    return readPasswordWith(st, salt, hash);
}

bool hashMatches(const QByteArray& salt, const QByteArray& hash, const QString& password)
{
    const QByteArray h = hashOf(salt, password);
    // the same time whatever the first wrong byte
    unsigned char diff = h.size() == hash.size() ? 0 : 1;
    for (int i = 0; i < qMin(h.size(), hash.size()); ++i)
        diff |= static_cast<unsigned char>(h[i] ^ hash[i]);
    return diff == 0;
}
} // namespace

bool hasPassword(sqlite3* db)
{
    QByteArray salt, hash;
    return readPassword(db, &salt, &hash);
}

bool passwordMatches(sqlite3* db, const QString& password)
{
    QByteArray salt, hash;
    // a database without password opens with any
    return !readPassword(db, &salt, &hash) || hashMatches(salt, hash, password);
}

bool passwordMatches(sqlite3_stmt* read, const QString& password)
{
    QByteArray salt, hash;
    return !readPasswordWith(read, &salt, &hash) || hashMatches(salt, hash, password);
}

void storePassword(sqlite3* db, const QString& password)
{
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Salt TEXT, Hash TEXT); DELETE FROM %1;").arg(QLatin1String(kPasswordTable)));
    if (password.isEmpty())
        return;
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    exec(db, QStringLiteral("INSERT INTO %1 (Salt, Hash) VALUES ('%2', '%3')")
                 .arg(QLatin1String(kPasswordTable), QString::fromLatin1(salt.toHex()),
                     QString::fromLatin1(hashOf(salt, password).toHex())));
}

namespace {
// What the engine keeps for the whole process is never destroyed: a
// connection held by a static object closes at exit, after or before the
// process's other static objects went, in whatever order they go.
struct OpenFiles {
    QMutex mutex;
    QHash<QString, int> counts;
    // Resolving a path asks the disk for each of its folders: a file keeps the
    // key it first had, which also keeps it once the file is gone.
    QMutex keysMutex;
    QHash<QString, QString> keys;
};
OpenFiles& openFiles()
{
    static OpenFiles* const files = new OpenFiles;
    return *files;
}
QString keyOf(const QString& path)
{
    OpenFiles& f = openFiles();
    {
        QMutexLocker l(&f.keysMutex);
        if (auto it = f.keys.constFind(path); it != f.keys.constEnd())
            return *it;
    }
    const QString c = QFileInfo(path).canonicalFilePath();
    if (c.isEmpty())
        return QFileInfo(path).absoluteFilePath();
    QMutexLocker l(&f.keysMutex);
    f.keys.insert(path, c);
    return c;
}
} // namespace

void registerOpen(const QString& path)
{
    const QString k = keyOf(path);
    OpenFiles& f = openFiles();
    QMutexLocker l(&f.mutex);
    ++f.counts[k];
}

void registerClose(const QString& path)
{
    const QString k = keyOf(path);
    OpenFiles& f = openFiles();
    QMutexLocker l(&f.mutex);
    if (--f.counts[k] <= 0)
        f.counts.remove(k);
}

bool isOpenHere(const QString& path)
{
    const QString k = keyOf(path);
    OpenFiles& f = openFiles();
    QMutexLocker l(&f.mutex);
    return f.counts.value(k) > 0;
}

} // namespace detail

using namespace detail;

// The handles of closed connections, kept a while for the next open with the
// same connection string: a fresh handle reads the whole schema before its
// first statement, which is most of what opening costs.
namespace {

constexpr size_t kParkedHandles = 4;
constexpr auto kParkedFor = std::chrono::seconds(30);

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    bool sameFile(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(path.toUtf8().constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

} // namespace

struct ParkedHandle {
    QString connectionString;
    QString path;
    QString key; // the file as registerOpen knows it
    FileIdentity identity;
    sqlite3* db = nullptr;
    std::vector<Connection::Cached> statements;
    QHash<QString, TableColumns> columns;
    QHash<QString, Translated> shapes;
    int schemaVersion = -1;
    std::chrono::steady_clock::time_point since;

    // Keeps the handle of a closing connection; false when it is not clean.
    static bool park(Connection& c, sqlite3* db);
    // The parked handle of the connection's string, its caches given back to
    // the connection; nullptr when there is none still good.
    static sqlite3* take(Connection& c, const QString& path);
    void close();
};

namespace {

std::atomic<bool> poolGone {false};

struct Pool {
    std::mutex mutex;
    std::vector<ParkedHandle> handles; // oldest first
    ~Pool()
    {
        poolGone = true;
        for (auto& h : handles)
            h.close();
    }
    // Moves into `out` the handles that `drop` selects.
    template <class F> void takeOut(std::vector<ParkedHandle>& out, F&& drop)
    {
        for (auto it = handles.begin(); it != handles.end();) {
            if (drop(*it)) {
                out.push_back(std::move(*it));
                it = handles.erase(it);
            } else {
                ++it;
            }
        }
    }
    void expire(std::vector<ParkedHandle>& out)
    {
        const auto limit = std::chrono::steady_clock::now() - kParkedFor;
        takeOut(out, [&](const ParkedHandle& h) { return h.since < limit; });
    }
};

Pool& pool()
{
    static Pool p;
    return p;
}

void closeAll(std::vector<ParkedHandle>& handles)
{
    for (auto& h : handles)
        h.close();
}

} // namespace

void ParkedHandle::close()
{
    for (auto& c : statements)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(c.statement));
    statements.clear();
    // Another file at the path has journal files of its own: closing must
    // neither fold them into this one nor remove them.
    const auto now = identityOf(path);
    if (now && !now->sameFile(identity))
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeFile(db);
    db = nullptr;
}

bool ParkedHandle::park(Connection& c, sqlite3* db)
{
    if (poolGone || !sqlite3_get_autocommit(db))
        return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return false;
    if (!isOpenHere(c.path_)) {
        // The last connection to the file folds the journal into it, as
        // closing would: the file alone holds every change. An empty journal
        // has nothing to fold (a run of reads leaves it so).
        struct stat wal {};
        const char* file = sqlite3_db_filename(db, "main");
        const char* walName = file && *file ? sqlite3_filename_wal(file) : nullptr;
        const bool journalled = !walName || ::stat(walName, &wal) != 0 || wal.st_size > 0;
        if (journalled && !isReadOnly(db)) {
            waitForLocks(db, false);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            waitForLocks(db, true);
        }
    }
    const auto identity = identityOf(c.path_);
    if (!identity)
        return false;
    // the next user starts as on a fresh handle
    sqlite3_set_last_insert_rowid(db, 0);
    ParkedHandle h;
    h.connectionString = c.connectionString_;
    h.path = c.path_;
    h.key = keyOf(c.path_);
    h.identity = *identity;
    h.db = db;
    h.statements = std::move(c.idle_);
    h.columns = std::move(c.columns_);
    h.shapes = std::move(c.shapes_);
    h.schemaVersion = c.schemaVersion_;
    h.since = std::chrono::steady_clock::now();
    c.idle_.clear();
    c.columns_.clear();
    c.shapes_.clear();
    c.schemaVersion_ = -1;
    std::vector<ParkedHandle> closing;
    {
        Pool& p = pool();
        std::lock_guard l(p.mutex);
        p.expire(closing);
        p.handles.push_back(std::move(h));
        while (p.handles.size() > kParkedHandles) {
            closing.push_back(std::move(p.handles.front()));
            p.handles.erase(p.handles.begin());
        }
    }
    closeAll(closing);
    return true;
}

sqlite3* ParkedHandle::take(Connection& c, const QString& path)
{
    if (poolGone)
        return nullptr;
    std::vector<ParkedHandle> closing;
    std::optional<ParkedHandle> found;
    {
        Pool& p = pool();
        std::lock_guard l(p.mutex);
        p.expire(closing);
        for (auto it = p.handles.rbegin(); it != p.handles.rend(); ++it) {
            if (it->connectionString == c.connectionString_) {
                found = std::move(*it);
                p.handles.erase(std::next(it).base());
                break;
            }
        }
        if (found) {
            // Handles of what the path named before are no use, and closing
            // them all lets the file start afresh without their journal.
            const auto now = identityOf(path);
            const QString key = keyOf(path);
            p.takeOut(closing, [&](const ParkedHandle& h) { return (h.path == path || h.key == key) && !(now && *now == h.identity); });
            if (!now || !(*now == found->identity)) {
                closing.push_back(std::move(*found));
                found.reset();
            }
        }
    }
    closeAll(closing);
    if (!found)
        return nullptr;
    c.idle_ = std::move(found->statements);
    c.columns_ = std::move(found->columns);
    c.shapes_ = std::move(found->shapes);
    c.schemaVersion_ = found->schemaVersion;
    return found->db;
}

namespace detail {

void closeParkedHandles(const QString& path)
{
    if (poolGone)
        return;
    const QString key = keyOf(path);
    std::vector<ParkedHandle> closing;
    {
        Pool& p = pool();
        std::lock_guard l(p.mutex);
        p.takeOut(closing, [&](const ParkedHandle& h) { return h.path == path || h.key == key; });
    }
    closeAll(closing);
}

int parkedHandles(const QString& path)
{
    if (poolGone)
        return 0;
    const QString key = keyOf(path);
    Pool& p = pool();
    std::lock_guard l(p.mutex);
    return int(std::count_if(p.handles.begin(), p.handles.end(), [&](const ParkedHandle& h) { return h.key == key; }));
}

} // namespace detail

namespace {

// The parts "key=value" of a connection string; a value in double or single
// quotes may hold ";" and its own quote doubled.
std::vector<std::pair<QString, QString>> connectionParts(const QString& cs)
{
    std::vector<std::pair<QString, QString>> parts;
    const qsizetype n = cs.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), i);
        const qsizetype semi = cs.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a part without "=" says nothing
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = cs.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && cs[j].isSpace() && cs[j] != QLatin1Char(';'))
            ++j;
        QString value;
        if (j < n && (cs[j] == QLatin1Char('"') || cs[j] == QLatin1Char('\''))) {
            const QChar quote = cs[j];
            qsizetype k = j + 1;
            bool closed = false;
            while (k < n) {
                if (cs[k] == quote) {
                    if (k + 1 < n && cs[k + 1] == quote) {
                        value += quote;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                value += cs[k++];
            }
            if (!closed) { // an opening quote alone is part of the value
                const qsizetype end = cs.indexOf(QLatin1Char(';'), j);
                value = cs.mid(j, end < 0 ? -1 : end - j).trimmed();
                k = end < 0 ? n : end;
            }
            const qsizetype end = cs.indexOf(QLatin1Char(';'), k);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = cs.indexOf(QLatin1Char(';'), j);
            value = cs.mid(j, end < 0 ? -1 : end - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        parts.emplace_back(key, value);
    }
    return parts;
}

// A value as a connection string carries it: in double quotes when it holds
// a separator, a quote or blanks at its ends.
QString connectionValue(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) && !value.startsWith(QLatin1Char('\''))
        && value.trimmed() == value)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

ConnectionInfo parseConnectionString(const QString& connectionString)
{
    ConnectionInfo info;
    for (const auto& [key, value] : connectionParts(connectionString)) {
        if (key == QLatin1String("provider"))
            info.provider = value;
        else if (key == QLatin1String("data source") || key == QLatin1String("dbq"))
            info.dataSource = QString(value).replace(QLatin1Char('\\'), QLatin1Char('/'));
        else if (key == QLatin1String("jet oledb:database password") || key == QLatin1String("pwd")
            || key == QLatin1String("password"))
            info.password = value;
    }
    return info;
}

QString connectionStringFor(const QString& path, const QString& password)
{
    QString cs = QStringLiteral("Provider=%1;Data Source=%2;Persist Security Info=False").arg(QLatin1String(kProvider), connectionValue(path));
    if (!password.isNull())
        cs += QStringLiteral(";Jet OLEDB:Database Password=") + connectionValue(password);
    return cs;
}

Connection::Connection() = default;
Connection::Connection(const QString& connectionString) : connectionString_(connectionString) {}
Connection::~Connection() { close(); }

void Connection::setConnectionString(const QString& cs)
{
    if (isOpen())
        fail(QStringLiteral("Operation is not allowed when the object is open."));
    connectionString_ = cs;
}

void Connection::open(const QString& cs)
{
    setConnectionString(cs);
    open();
}

void Connection::open()
{
    if (isOpen())
        fail(QStringLiteral("Operation is not allowed when the object is open."));
    try {
        openNow();
        openFailure_.clear();
    } catch (const RuntimeError& e) {
        openFailure_ = e.description();
        throw;
    }
}

void setThrowaway(const QString& path)
{
    const QFileInfo file(path);
    // also as SQLite names it, its folder's links resolved
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    ThrowawayFiles& f = throwawayFiles();
    QMutexLocker l(&f.mutex);
    f.paths.insert(file.absoluteFilePath());
    if (!folder.isEmpty())
        f.paths.insert(folder + QLatin1Char('/') + file.fileName());
}

void Connection::openNow()
{
    const ConnectionInfo info = parseConnectionString(connectionString_);
    if (!info.provider.isEmpty() && !info.provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        && !info.provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive))
        fail(QStringLiteral("Provider cannot be found. It may not be properly installed."));
    if (info.dataSource.isEmpty())
        fail(QStringLiteral("Impossibile trovare il file del database: la stringa di connessione non indica nessun file "
                            "come origine dei dati."));
    sqlite3* db = ParkedHandle::take(*this, info.dataSource);
    const bool reused = db != nullptr;
    if (!reused) {
        columns_.clear();
        shapes_.clear();
        schemaVersion_ = -1;
        db = openFile(info.dataSource);
    }
    // the password may have changed while the handle was parked
    db_ = db;
    auto letGo = [&] {
        clearStatements();
        db_ = nullptr;
        closeFile(db);
    };
    bool holds = false;
    try {
        holds = reused ? passwordHolds(info.password) : passwordMatches(db, info.password);
    } catch (const RuntimeError&) {
        letGo(); // a password that could not be read lets no one in
        throw;
    }
    if (!holds) {
        letGo();
        fail(wrongPasswordMessage(info.dataSource));
    }
    if (!reused && !detail::isReadOnly(db)) {
        // Readers keep their snapshot without holding up writers on other connections.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // a log that a long reader made grow gives its space back at the next checkpoint
        sqlite3_exec(db, QByteArray("PRAGMA journal_size_limit=" + QByteArray::number(kJournalSizeLimit)).constData(),
                     nullptr, nullptr, nullptr);
        // typed values are converted as they are written: the triggers that did it go
        dropOldStoreTriggers(db);
    }
    if (isThrowaway(info.dataSource))
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    path_ = info.dataSource;
    level_ = 0;
    schemaHeld_ = false;
    registerOpen(path_);
}

bool Connection::passwordHolds(const QString& password)
{
    // a reused handle keeps the check's statement with its others
    static const QString sql = QLatin1String(kPasswordRead);
    auto* st = static_cast<sqlite3_stmt*>(takeIdle(sql));
    if (!st)
        st = preparePasswordRead(static_cast<sqlite3*>(db_), SQLITE_PREPARE_PERSISTENT);
    if (!st)
        return true; // the database has no password
    bool holds = false;
    try {
        holds = passwordMatches(st, password);
    } catch (const RuntimeError&) {
        checkin(st, sql);
        throw;
    }
    checkin(st, sql);
    return holds;
}

void Connection::close()
{
    if (!db_)
        return;
    auto* db = static_cast<sqlite3*>(db_);
    releaseReaders();
    const bool inTransaction = level_ > 0;
    if (inTransaction)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    db_ = nullptr;
    level_ = 0;
    registerClose(path_);
    // a handle that was left in a transaction is not handed on
    if (inTransaction || !ParkedHandle::park(*this, db)) {
        clearStatements();
        closeFile(db);
    }
}

bool Connection::isOpen() const { return db_ != nullptr; }

bool Connection::isReadOnly() const { return db_ && detail::isReadOnly(static_cast<sqlite3*>(db_)); }

void Connection::requireOpen() const
{
    // a connection whose opening failed tells that cause rather than that it is closed
    if (!db_)
        fail(openFailure_.isEmpty() ? QStringLiteral("Operation is not allowed when the object is closed.") : openFailure_);
}

namespace {
constexpr size_t kCachedStatements = 24;
}

void* Connection::takeIdle(const QString& statement)
{
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->sql == statement) {
            void* st = it->statement;
            idle_.erase(std::next(it).base());
            return st;
        }
    }
    return nullptr;
}

void* Connection::checkout(const QString& statement, const std::vector<Variant>& params)
{
    auto* db = static_cast<sqlite3*>(db_);
    auto* st = static_cast<sqlite3_stmt*>(takeIdle(statement));
    if (!st) {
        const QByteArray sql = statement.toUtf8();
        if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            failDb(db, path_);
        }
    }
    for (size_t i = 0; i < params.size(); ++i)
        bindVariant(st, int(i + 1), params[i]);
    return st;
}

void Connection::checkin(void* statement, const QString& sqliteStatement)
{
    auto* st = static_cast<sqlite3_stmt*>(statement);
    if (!st)
        return;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!db_) {
        sqlite3_finalize(st);
        return;
    }
    idle_.push_back({sqliteStatement, st});
    if (idle_.size() > kCachedStatements) {
        sqlite3_finalize(static_cast<sqlite3_stmt*>(idle_.front().statement));
        idle_.erase(idle_.begin());
    }
}

void Connection::clearStatements()
{
    for (auto& c : idle_)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(c.statement));
    idle_.clear();
}

void Connection::addReader(Recordset* rs)
{
    if (std::find(readers_.begin(), readers_.end(), rs) == readers_.end())
        readers_.push_back(rs);
}

void Connection::removeReader(Recordset* rs) { std::erase(readers_, rs); }

namespace {
bool changesSchema(const QString& sql)
{
    const QStringView s = QStringView(sql).trimmed();
    for (const char* word : {"CREATE", "DROP", "ALTER"})
        if (s.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

void Connection::run(const QString& statement, const std::vector<Variant>& params)
{
    auto* db = static_cast<sqlite3*>(db_);
    if (schemaHeld_ && changesSchema(statement))
        schemaHeld_ = false;
    auto* st = static_cast<sqlite3_stmt*>(checkout(statement, params));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString m = QString::fromUtf8(sqlite3_errmsg(db));
        const QString told = lastFailureText(db, path_);
        checkin(st, statement);
        if (m.contains(QLatin1String("CHECK constraint failed: ") + QLatin1String(kFieldSizeCheck)))
            if (const QString column = oversizedField(statement, params); !column.isEmpty())
                raise(ErrProvider, column);
        raise(ErrProvider, told);
    }
    checkin(st, statement);
}

QString Connection::oversizedField(const QString& statement, const std::vector<Variant>& params)
{
    // The check names no column: the statement runs again without the checks,
    // inside a savepoint that is rolled back, and returns the lengths of the
    // table's sized columns as it would have written them.
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:insert(?:\\s+or\\s+\\w+)?\\s+into|update(?:\\s+or\\s+\\w+)?)\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = target.match(statement);
    auto* db = static_cast<sqlite3*>(db_);
    if (!m.hasMatch() || !db)
        return QString();
    // turning the checks off makes every prepared statement prepare again: not
    // while one of them is half read
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return QString();
    QString table = m.captured(1);
    if (table.startsWith(QLatin1Char('[')) || table.startsWith(QLatin1Char('"')))
        table = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    static const QRegularExpression sized(QStringLiteral("^(?:TEXT|VARCHAR)\\s*\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    auto quoted = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); };
    QStringList names, lengths;
    std::vector<int> sizes;
    sqlite3_stmt* info = nullptr;
    const QByteArray infoSql = QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(db, infoSql.constData(), -1, &info, nullptr) == SQLITE_OK) {
        while (sqlite3_step(info) == SQLITE_ROW) {
            const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
            const auto s = sized.match(QString::fromUtf8(decl ? decl : ""));
            if (!s.hasMatch())
                continue;
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
            sizes.push_back(s.captured(1).toInt());
            lengths << QStringLiteral("length(%1)").arg(quoted(names.back()));
        }
    }
    sqlite3_finalize(info);
    if (names.isEmpty())
        return QString();
    QString found;
    if (sqlite3_exec(db, "SAVEPOINT jet_size", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA ignore_check_constraints=1", nullptr, nullptr, nullptr);
        QString probe = statement.trimmed();
        while (probe.endsWith(QLatin1Char(';')))
            probe.chop(1);
        const QByteArray sql = (probe + QStringLiteral(" RETURNING ") + lengths.join(QLatin1Char(','))).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
            for (size_t i = 0; i < params.size(); ++i)
                bindVariant(st, int(i + 1), params[i]);
            while (found.isEmpty() && sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < int(sizes.size()) && found.isEmpty(); ++c)
                    if (sqlite3_column_int(st, c) > sizes[size_t(c)])
                        found = fieldTooSmallMessage(names[c], sizes[size_t(c)]);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "PRAGMA ignore_check_constraints=0", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "ROLLBACK TO jet_size; RELEASE jet_size", nullptr, nullptr, nullptr);
    }
    return found;
}

namespace {
constexpr int kShapes = 64;

bool sameTexts(const QStringList& a, const std::vector<QStringView>& b)
{
    if (size_t(a.size()) != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[qsizetype(i)] != b[i])
            return false;
    return true;
}
} // namespace

std::vector<Translated> Connection::translateHere(const QString& sql, int* statementCount)
{
    requireOpen();
    // A text seen before with other literals is not read again: its literals
    // are bound in their places.
    QString key;
    std::vector<QStringView> literals;
    literals.reserve(16);
    const bool shaped = literalShape(sql, &key, &literals);
    if (shaped) {
        checkSchemaVersion();
        if (auto it = shapes_.constFind(key); it != shapes_.constEnd() && it->literalCount == int(literals.size())) {
            // the kept statement with this text's values; where they came
            // from stays with the kept one
            const Translated& kept = it.value();
            Translated t;
            t.sql = kept.sql;
            t.reusable = true;
            t.literalCount = kept.literalCount;
            t.params.reserve(kept.params.size());
            for (size_t i = 0; i < kept.params.size(); ++i)
                t.params.push_back(kept.sources[i] >= 0
                                       ? storedValue(kept.stores[i], literalFromText(literals[kept.sources[i]]))
                                       : kept.params[i]);
            if (statementCount)
                *statementCount = 1;
            std::vector<Translated> out;
            out.push_back(std::move(t));
            return out;
        }
    }
    auto out = translate(sql, [this](const QString& table) { return columnsOf(table); }, statementCount);
    if (shaped && out.size() == 1 && out.front().reusable && out.front().alteredTable.isEmpty()
        && sameTexts(out.front().literals, literals) && (!statementCount || *statementCount == 1)) {
        if (shapes_.size() >= kShapes)
            shapes_.clear();
        shapes_.insert(key, out.front());
    }
    return out;
}

void Connection::checkSchemaVersion()
{
    auto* db = static_cast<sqlite3*>(db_);
    if (schemaHeld_ && level_ > 0 && !sqlite3_get_autocommit(db))
        return;
    schemaHeld_ = false;
    static const QString version = QStringLiteral("PRAGMA schema_version");
    auto* st = static_cast<sqlite3_stmt*>(checkout(version, {}));
    const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    checkin(st, version);
    if (v != schemaVersion_) {
        // the stored forms follow the columns' types
        columns_.clear();
        shapes_.clear();
        // A statement prepared on the schema this handle last read tells its
        // old columns until it runs: the kept ones go, and the schema is read
        // again before the next is prepared.
        clearStatements();
        sqlite3_exec(static_cast<sqlite3*>(db_), "select 1 from sqlite_master limit 0", nullptr, nullptr, nullptr);
        schemaVersion_ = v;
    }
    schemaHeld_ = level_ > 0 && !sqlite3_get_autocommit(db);
}

const TableColumns* Connection::columnsOf(const QString& table)
{
    auto* db = static_cast<sqlite3*>(db_);
    checkSchemaVersion();
    const QString key = table.toLower();
    auto it = columns_.find(key);
    if (it == columns_.end()) {
        TableColumns c;
        sqlite3_stmt* info = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""))).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &info, nullptr) == SQLITE_OK) {
            while (sqlite3_step(info) == SQLITE_ROW) {
                c.names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
                const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
                c.kinds.push_back(kindOfDeclared(QString::fromUtf8(decl ? decl : ""), sqlite3_column_int(info, 5) != 0));
            }
        }
        sqlite3_finalize(info);
        it = columns_.insert(key, c);
    }
    return &it.value();
}

void Connection::execute(const QString& sql)
{
    requireOpen();
    runStatements(translateHere(sql));
}

void Connection::executeOne(const QString& sql)
{
    requireOpen();
    int count = 0;
    const auto statements = translateHere(sql, &count);
    if (count > 1)
        fail(QStringLiteral("Characters found after end of SQL statement."));
    runStatements(statements);
}

void Connection::releaseReaders()
{
    // A write starts from the database as it is now: a cursor that holds an
    // older snapshot would refuse it. The record sets read on from a new one.
    for (Recordset* rs : std::vector<Recordset*>(readers_))
        rs->release();
}

void Connection::runStatements(const std::vector<Translated>& statements)
{
    auto* db = static_cast<sqlite3*>(db_);
    if (level_ == 0)
        releaseReaders();
    // a statement that becomes several, or changes a table's columns, lands whole or not at all
    const bool several = statements.size() > 1
        || std::any_of(statements.begin(), statements.end(), [](const Translated& t) { return !t.alteredTable.isEmpty(); });
    if (several)
        run(QStringLiteral("SAVEPOINT jet_statement"), {});
    try {
        for (const auto& s : statements)
            run(s.sql, s.params);
    } catch (...) {
        if (several)
            sqlite3_exec(db, "ROLLBACK TO jet_statement; RELEASE jet_statement", nullptr, nullptr, nullptr);
        throw;
    }
    if (several)
        run(QStringLiteral("RELEASE jet_statement"), {});
}

qint64 Connection::rowsAffected() const
{
    requireOpen();
    return sqlite3_changes64(static_cast<sqlite3*>(db_));
}

int Connection::beginTrans()
{
    requireOpen();
    if (level_ == 0) {
        releaseReaders();
        schemaHeld_ = false;
    }
    run(level_ == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT jet_level_%1").arg(level_ + 1), {});
    return ++level_;
}

void Connection::commitTrans()
{
    requireOpen();
    if (level_ == 0)
        fail(QStringLiteral("No transaction is active."));
    auto* db = static_cast<sqlite3*>(db_);
    if (sqlite3_get_autocommit(db)) {
        // the database already ended the whole transaction (a full disk, an I/O error)
        level_ = 0;
        fail(QStringLiteral("No transaction is active."));
    }
    run(level_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE jet_level_%1").arg(level_), {});
    --level_;
}

void Connection::forgetEndedTransaction()
{
    if (db_ && level_ > 0 && sqlite3_get_autocommit(static_cast<sqlite3*>(db_)))
        level_ = 0;
}

void Connection::rollbackTrans()
{
    requireOpen();
    if (level_ == 0)
        fail(QStringLiteral("No transaction is active."));
    auto* db = static_cast<sqlite3*>(db_);
    if (sqlite3_get_autocommit(db)) {
        // a failure may already have ended the whole transaction
        level_ = 0;
        return;
    }
    if (level_ == 1) {
        exec(db, QStringLiteral("ROLLBACK"));
    } else {
        exec(db, QStringLiteral("ROLLBACK TO jet_level_%1; RELEASE jet_level_%1").arg(level_));
    }
    --level_;
}

void changePassword(const QString& path, const QString& oldPassword, const QString& newPassword)
{
    const QString file = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(file).isFile())
        fail(missingFileMessage(file));
    if (isOpenHere(file))
        fail(QStringLiteral("Could not use '%1'; file already in use.").arg(file));
    closeParkedHandles(file);
    sqlite3* db = openFile(file);
    waitForLocks(db, false);
    try {
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("Could not use '%1'; file already in use.").arg(file));
        // the old password must be the current one, the empty one when there is none
        if (hasPassword(db) ? !passwordMatches(db, oldPassword) : !oldPassword.isEmpty()) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            fail(wrongPasswordMessage(file));
        }
        storePassword(db, newPassword);
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        closeFile(db);
        throw;
    }
    closeFile(db);
}

} // namespace platform::jet
