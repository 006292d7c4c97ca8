#include "platform/runtime/ScratchFolder.h"

#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString causeOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("scrittura non permessa");
    case EROFS: return QStringLiteral("il disco è di sola lettura");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("il disco è pieno");
    case ENOENT: return QStringLiteral("la cartella non esiste");
    case ENOTDIR: return QStringLiteral("il percorso non è una cartella");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The program's folder, removed with the program.
struct OwnFolder {
    QString path;
    ~OwnFolder()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};

} // namespace

QStringList temporaryFolders()
{
    QStringList folders{QDir::tempPath()};
    const QString fallback = QStringLiteral("/tmp");
    if (QDir::cleanPath(folders.front()) != fallback)
        folders << fallback;
    return folders;
}

QString makeOwnFolder(const QStringList& parents)
{
    const QString name = QStringLiteral("/brenvik-%1-%2-XXXXXX").arg(::getpid()).arg(processStart(::getpid()));
    int firstError = ENOENT;
    for (qsizetype i = 0; i < parents.size(); ++i) {
        QByteArray path = QFile::encodeName(parents[i] + name);
        if (::mkdtemp(path.data()))
            return QFile::decodeName(path);
        if (i == 0)
            firstError = errno;
    }
    raise(ErrFileIO,
          QStringLiteral("Impossibile preparare la stampa: non è stato possibile creare una cartella di lavoro nella "
                         "cartella temporanea %1 (%2). Controllare che la cartella esista e che si possa scrivervi.")
              .arg(QDir::toNativeSeparators(parents.value(0)), causeOf(firstError)));
}

QString scratchFolder()
{
    static QMutex mutex;
    static OwnFolder own;
    QMutexLocker lock(&mutex);
    if (!own.path.isEmpty() && QFileInfo(own.path).isDir())
        return own.path;
    if (own.path.isEmpty())
        removeLeftScratchFolders();
    own.path = makeOwnFolder(temporaryFolders());
    return own.path;
}

void removeLeftScratchFolders(const QStringList& parents)
{
    static const QRegularExpression named(QStringLiteral("^brenvik-([1-9][0-9]{0,9})-([0-9]{1,20})-[A-Za-z0-9]{6}$"));
    const uid_t me = ::geteuid();
    for (const QString& parent : parents) {
        const QDir folder(parent);
        for (const QString& entry : folder.entryList({QStringLiteral("brenvik-*")}, QDir::Dirs | QDir::NoDotAndDotDot
                                                                                         | QDir::Hidden | QDir::System)) {
            const QRegularExpressionMatch m = named.match(entry);
            if (!m.hasMatch())
                continue; // not a folder of the kind, nor of an older kind without its process
            const QString path = folder.filePath(entry);
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me)
                continue;
            const qint64 pid = m.captured(1).toLongLong();
            if (pid <= std::numeric_limits<pid_t>::max() && !stillRuns(pid, m.captured(2).toULongLong()))
                QDir(path).removeRecursively();
        }
    }
}

} // namespace platform
