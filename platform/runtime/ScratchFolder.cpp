#include "platform/runtime/ScratchFolder.h"

#include "platform/runtime/FileFailure.h"
#include "platform/runtime/RuntimeError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// When a process started, in clock ticks after the boot (the 22nd field of
// /proc/<pid>/stat); 0 when it cannot be read.
quint64 processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // the fields follow the program's name, which may hold blanks and parentheses
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int kStart = 22 - 3; // the state, the 3rd field, comes first
    return fields.size() > kStart ? fields[kStart].toULongLong() : 0;
}

// Whether the process that made a folder still runs: its id is alive and,
// where both starts are known, belongs to the process that started then.
bool stillRuns(qint64 pid, quint64 start)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const quint64 now = processStart(pid);
    return start == 0 || now == 0 || now == start;
}

// When this boot began, in seconds since the epoch (/proc/stat's btime); 0
// when it cannot be read.
qint64 bootTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // read whole: a file of /proc tells no size
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

QString shortHash(const QByteArray& what)
{
    return QString::fromLatin1(QCryptographicHash::hash(what, QCryptographicHash::Sha256).toHex().left(8));
}

// A folder to look in or make folders in: the current folder and "/" never.
bool usableParent(const QString& parent)
{
    return QDir::isAbsolutePath(parent) && QDir::cleanPath(parent) != QLatin1String("/");
}

// Empties the folder open as `fd` through descriptors: a link inside is
// removed, never followed.
bool emptyFolder(int fd)
{
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    std::vector<QByteArray> names;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(dir);
    bool all = true;
    for (const QByteArray& name : names) {
        const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (sub >= 0) {
            const bool emptied = emptyFolder(sub);
            ::close(sub);
            all = emptied && ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 && all;
        } else {
            all = ::unlinkat(fd, name.constData(), 0) == 0 && all;
        }
    }
    return all;
}

// Removes the folder at `path` as removeFolderAt does.
void removeFolder(const QString& path)
{
    const QFileInfo info(path);
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    removeFolderAt(parent, QFile::encodeName(info.fileName()));
    ::close(parent);
}

// The program's folder, removed with the program.
struct OwnFolder {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    ~OwnFolder()
    {
        if (!path.isEmpty() && stillMine())
            removeFolder(path);
    }
    // Still the folder made, as made: a cleaner of the temporary folder may
    // have removed it, and anyone may have put a link or a folder of their
    // own under its name since.
    bool stillMine() const
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid() && st.st_mode == mode && st.st_dev == device && st.st_ino == inode;
    }
    void take(const QString& made)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(made).constData(), &st) != 0)
            raise(ErrFileIO,
                  QStringLiteral("Impossibile preparare la stampa: la cartella di lavoro %1 non è utilizzabile (%2).")
                      .arg(QDir::toNativeSeparators(made), writeFailureCause(errno)));
        path = made;
        device = st.st_dev;
        inode = st.st_ino;
        mode = st.st_mode; // 0700 but for what the umask takes
    }
};

} // namespace

QStringList temporaryFolders()
{
    const QString fallback = QStringLiteral("/tmp");
    // $TMPDIR as the user named it (Qt gives "" for a folder that does not exist)
    const QString user = qEnvironmentVariableIsEmpty("TMPDIR") ? QString() : QDir::tempPath();
    if (usableParent(user) && QFileInfo(user).isDir() && QDir::cleanPath(user) != fallback)
        return {user, fallback};
    return {fallback};
}

QString scratchMark()
{
    static const QString mark = [] {
        char ns[64] = {};
        const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        const QByteArray pidNamespace(ns, n > 0 ? int(n) : 0);
        return shortHash(QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId()) + QLatin1Char('-')
            + shortHash(QSysInfo::bootUniqueId() + '\n' + pidNamespace);
    }();
    return mark;
}

QString makeOwnFolder(const QStringList& parents)
{
    const QString name = QStringLiteral("/brenvik-%1-%2-%3-XXXXXX").arg(scratchMark()).arg(::getpid()).arg(processStart(::getpid()));
    QString first;
    int firstError = ENOENT;
    for (const QString& parent : parents) {
        if (!usableParent(parent))
            continue;
        QByteArray path = QFile::encodeName(parent + name);
        if (::mkdtemp(path.data()))
            return QFile::decodeName(path);
        if (first.isEmpty()) {
            first = parent;
            firstError = errno;
        }
    }
    raise(ErrFileIO,
          QStringLiteral("Impossibile preparare la stampa: non è stato possibile creare una cartella di lavoro nella "
                         "cartella temporanea %1 (%2). Controllare che la cartella esista e che si possa scrivervi.")
              .arg(QDir::toNativeSeparators(first.isEmpty() ? QStringLiteral("/tmp") : first), writeFailureCause(firstError)));
}

QString scratchFolder()
{
    static QMutex mutex;
    static OwnFolder own;
    QMutexLocker lock(&mutex);
    if (!own.path.isEmpty() && own.stillMine())
        return own.path;
    if (own.path.isEmpty())
        removeLeftScratchFolders();
    own.take(makeOwnFolder(temporaryFolders()));
    return own.path;
}

void removeLeftScratchFolders(const QStringList& parents)
{
    static const QRegularExpression named(
        QStringLiteral("^brenvik-([0-9a-f]{8}-[0-9a-f]{8})-([1-9][0-9]{0,9})-([0-9]{1,20})-[A-Za-z0-9]{6}$"));
    const QString mark = scratchMark();
    const QString machine = mark.left(9); // with its "-"
    const qint64 booted = bootTime();
    for (const QString& parentPath : parents) {
        if (!usableParent(parentPath))
            continue;
        const int parent = ::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0)
            continue;
        std::vector<QByteArray> entries;
        if (const int listed = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); listed >= 0) {
            if (DIR* dir = ::fdopendir(listed)) {
                while (const dirent* e = ::readdir(dir))
                    if (std::strncmp(e->d_name, "brenvik-", 8) == 0)
                        entries.emplace_back(e->d_name);
                ::closedir(dir);
            } else {
                ::close(listed);
            }
        }
        for (const QByteArray& entry : entries) {
            const QRegularExpressionMatch m = named.match(QFile::decodeName(entry));
            // not a folder of the kind, nor of an older kind that names no machine
            if (!m.hasMatch() || !m.captured(1).startsWith(machine))
                continue;
            const bool thisBoot = m.captured(1) == mark;
            const qint64 pid = m.captured(2).toLongLong();
            const quint64 start = m.captured(3).toULongLong();
            removeFolderAt(parent, entry, [&](const struct stat& st) {
                // Another boot's programs ended with it; a folder changed since
                // this boot began is of another namespace's program of this one.
                if (!thisBoot)
                    return booted > 0 && st.st_mtim.tv_sec < booted;
                return pid <= std::numeric_limits<pid_t>::max() && !stillRuns(pid, start);
            });
        }
        ::close(parent);
    }
}

bool removeFolderAt(int parent, const QByteArray& name, const std::function<bool(const struct stat&)>& remove)
{
    // opened, never followed: what is judged and emptied is the folder itself
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (remove && !remove(st))) {
        ::close(fd);
        return false;
    }
    const bool emptied = emptyFolder(fd);
    ::close(fd);
    // a link swapped in for it meanwhile is no folder: rmdir leaves it
    return emptied && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

} // namespace platform
