#include "platform/runtime/WholeFile.h"

#include "platform/runtime/FileFailure.h"
#include "platform/runtime/OwnPlace.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Our temporaries: ".brenvik-" and eight letters or digits, a dash, the
// target's name (shortened).
constexpr char kPrefix[] = ".brenvik-";
constexpr int kPrefixSize = sizeof kPrefix - 1;
constexpr int kMarkSize = 8;
constexpr qint64 kChunk = 64 * 1024;
// A temporary untouched for this long, and unlocked, is a killed program's.
constexpr time_t kLeftAfter = 10 * 60;
// A pipe or device that takes nothing for this long is given up.
constexpr int kStallSeconds = 10;

bool isOurTemporary(const char* name)
{
    if (std::strncmp(name, kPrefix, kPrefixSize) != 0)
        return false;
    for (int i = 0; i < kMarkSize; ++i) {
        const char c = name[kPrefixSize + i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return name[kPrefixSize + kMarkSize] == '-';
}

// The temporary's name for `name`: the name cut (between characters) so that
// the whole fits the folder's limit.
QByteArray temporaryName(const QByteArray& name, long nameMax)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(kPrefix);
    for (int i = 0; i < kMarkSize; ++i)
        out += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    out += '-';
    qsizetype keep = std::min<qsizetype>(name.size(), std::max<long>(1, nameMax - out.size()));
    while (keep > 0 && keep < name.size() && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep; // not inside a character
    return out + name.left(keep);
}

void splitPath(const QString& path, QString* folder, QByteArray* name)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    *folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    *name = QFile::encodeName(path.mid(slash + 1));
}

// Writes all or gives the error. A pipe or device (opened not to block) is
// waited for while it takes something within the limit; a reader that went
// away is EPIPE, not a signal that ends the program.
int writeAll(int fd, const char* p, qint64 left, bool inPlace)
{
    sigset_t pipeSignal, before;
    if (inPlace) {
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    }
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            if (inPlace && (error == EAGAIN || error == EWOULDBLOCK)) {
                pollfd waiting{fd, POLLOUT, 0};
                const int ready = ::poll(&waiting, 1, kStallSeconds * 1000);
                error = ready > 0 || (ready < 0 && errno == EINTR) ? 0 : ready == 0 ? ETIMEDOUT : errno;
            }
            continue;
        }
        if (n == 0)
            return ENOSPC;
        p += n;
        left -= n;
    }
    if (inPlace) {
        if (error == EPIPE && !sigismember(&before, SIGPIPE)) {
            const timespec none{0, 0};
            ::sigtimedwait(&pipeSignal, nullptr, &none); // the signal of this write, taken
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    return error;
}

} // namespace

WholeFile::WholeFile(const QString& path) : path_(path) {}

WholeFile::WholeFile(std::function<QString(int)> name) : series_(std::move(name)) {}

WholeFile::~WholeFile()
{
    discard();
}

bool WholeFile::fail(int errorNumber)
{
    if (errorNumber == ETIMEDOUT && inPlace_)
        return refuse(QStringLiteral("la pipe o il dispositivo non ha preso dati per %1 secondi").arg(kStallSeconds));
    if (errorNumber == EPIPE && inPlace_)
        return refuse(QStringLiteral("il programma che leggeva dalla pipe l'ha chiusa"));
    return refuse(writeFailureCause(errorNumber));
}

bool WholeFile::stopped(const PlaceWalk& walk)
{
    return walk.refused().isEmpty() ? fail(walk.error()) : refuse(walk.refused());
}

bool WholeFile::refuse(const QString& cause)
{
    if (!failed_)
        cause_ = cause;
    failed_ = true;
    return false;
}

// The folder the walk reached, opened to be listed and synced.
bool WholeFile::openFolder(const PlaceWalk& walk)
{
    if (dirFd_ >= 0)
        ::close(dirFd_);
    dirSyncable_ = true;
    dirFd_ = ::openat(walk.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0 && errno == EACCES) {
        // a folder one may enter and write but not list: no sync of it
        dirSyncable_ = false;
        dirFd_ = ::fcntl(walk.folder(), F_DUPFD_CLOEXEC, 0);
    }
    return dirFd_ >= 0 || fail(errno);
}

// Walks to the entry to replace, every link on the way held to the rule.
bool WholeFile::resolve()
{
    const QString absolute = QDir::isAbsolutePath(path_) ? path_ : QDir::current().absoluteFilePath(path_);
    PlaceWalk walk;
    if (!walk.toFolderOf(QFile::encodeName(absolute), &name_))
        return stopped(walk);
    for (;;) {
        if (name_.isEmpty() || name_ == "..")
            return fail(EISDIR);
        struct stat st {};
        if (::fstatat(walk.folder(), name_.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return fail(errno);
            break; // a new file
        }
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            // Written in place: one that someone else could have put there
            // may be theirs to read, or to hold open without reading.
            if (st.st_uid != ::geteuid() && st.st_uid != 0)
                return refuse(QStringLiteral("il nome è una pipe o un dispositivo di un altro utente"));
            if (!walk.kept())
                return refuse(QStringLiteral("il nome è una pipe o un dispositivo in una cartella in cui scrivono "
                                             "anche altri utenti"));
            inPlace_ = true;
            device_ = st.st_ino;
            break;
        }
        if (S_ISREG(st.st_mode)) {
            existed_ = true;
            mode_ = st.st_mode & 0777;
            uid_ = st.st_uid;
            gid_ = st.st_gid;
            break;
        }
        if (!S_ISLNK(st.st_mode))
            return refuse(QStringLiteral("non è un file normale"));
        if (!walk.followLink(&name_))
            return stopped(walk);
    }
    return openFolder(walk);
}

bool WholeFile::open()
{
    if (fd_ >= 0 || failed_)
        return false;
    if (series_) {
        const QString first = series_(1);
        PlaceWalk walk;
        if (!walk.toFolderOf(QFile::encodeName(QDir::isAbsolutePath(first) ? first : QDir::current().absoluteFilePath(first)),
                             &name_)
            || !openFolder(walk))
            return walk.refused().isEmpty() && walk.error() == 0 ? false : stopped(walk);
        // The first name that no entry holds, a link to nowhere included.
        for (n_ = 1;; ++n_) {
            path_ = series_(n_);
            name_ = QFile::encodeName(path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1));
            struct stat st {};
            if (::fstatat(dirFd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (n_ < 1000000)
                    continue;
                return fail(EEXIST);
            }
            if (errno != ENOENT)
                return fail(errno);
            break;
        }
    } else if (!resolve()) {
        return false;
    }

    buffer_.reserve(kChunk);
    if (inPlace_) {
        // Opened not to block: neither for a pipe's reader nor, later, on a full pipe.
        fd_ = ::openat(dirFd_, name_.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno == ENXIO)
                return refuse(QStringLiteral("nessun programma legge dalla pipe"));
            return fail(errno);
        }
        struct stat opened {};
        if (::fstat(fd_, &opened) != 0 || opened.st_ino != device_) {
            ::close(fd_);
            fd_ = -1;
            return refuse(QStringLiteral("il nome è stato cambiato da un altro programma durante l'apertura"));
        }
        made_ = true;
        return true;
    }
    long nameMax = ::fpathconf(dirFd_, _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    for (int tries = 0; fd_ < 0; ++tries) {
        temporary_ = temporaryName(name_, nameMax);
        // a new file gets the usual permissions (the umask's), one that was there its own
        fd_ = ::openat(dirFd_, temporary_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       existed_ ? 0600 : 0666);
        if (fd_ >= 0)
            break;
        const int error = errno;
        temporary_.clear();
        if (error == EEXIST && tries < 16)
            continue;
        // A folder that is there (procfs, say) but makes no file.
        struct stat dir {};
        if (error == ENOENT && ::fstat(dirFd_, &dir) == 0 && dir.st_nlink > 0)
            return refuse(QStringLiteral("la cartella non accetta file nuovi"));
        return fail(error);
    }
    // Held until the file has its name and the folder is synced, so that no
    // other program takes it for a killed one's.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    made_ = true;
    removeLeftovers();
    return true;
}

bool WholeFile::flush()
{
    if (failed_)
        return false;
    if (const int error = writeAll(fd_, buffer_.constData(), buffer_.size(), inPlace_))
        return fail(error);
    written_ += buffer_.size();
    buffer_.resize(0);
    return true;
}

bool WholeFile::write(const char* data, qint64 size)
{
    if (fd_ < 0 || failed_)
        return false;
    if (buffer_.size() + size < kChunk) {
        buffer_.append(data, size);
        return true;
    }
    if (!flush())
        return false;
    if (size < kChunk) {
        buffer_.append(data, size);
        return true;
    }
    if (const int error = writeAll(fd_, data, size, inPlace_))
        return fail(error);
    written_ += size;
    return true;
}

// Gives the temporary the target's name: over the earlier file, or, in a
// series, under the first name still free.
bool WholeFile::place()
{
    if (!series_)
        return ::renameat(dirFd_, temporary_.constData(), dirFd_, name_.constData()) == 0 || notPlaced(errno);
    for (bool reserve = false;;) {
        int error = 0;
        if (!reserve) {
            if (::renameat2(dirFd_, temporary_.constData(), dirFd_, name_.constData(), RENAME_NOREPLACE) == 0)
                return true;
            error = errno;
            // A file system without an exclusive rename: the name is reserved by
            // an empty file first, replaced at once.
            reserve = error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
        }
        if (reserve) {
            const int held = ::openat(dirFd_, name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (held >= 0) {
                ::close(held);
                if (::renameat(dirFd_, temporary_.constData(), dirFd_, name_.constData()) == 0)
                    return true;
                error = errno;
                ::unlinkat(dirFd_, name_.constData(), 0);
                return notPlaced(error);
            }
            error = errno;
        }
        if (error != EEXIST || n_ > 1000000)
            return notPlaced(error);
        path_ = series_(++n_);
        QString folder;
        splitPath(path_, &folder, &name_);
    }
}

// A rename that failed: a temporary or a folder gone is told as such.
bool WholeFile::notPlaced(int error)
{
    if (error != ENOENT)
        return fail(error);
    struct stat st {};
    if (::fstat(dirFd_, &st) == 0 && st.st_nlink == 0)
        return refuse(QStringLiteral("la cartella è stata rimossa durante la scrittura"));
    return refuse(QStringLiteral("il file temporaneo della stampa è stato rimosso da un altro programma"));
}

bool WholeFile::commit()
{
    if (fd_ < 0)
        return failed_ ? false : fail(EBADF);
    if (!flush()) {
        discard();
        return false;
    }
    if (inPlace_) {
        const int error = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        discard();
        return error == 0 || fail(error);
    }
    if (existed_) {
        ::fchmod(fd_, mode_);
        if (::geteuid() == 0)
            ::fchown(fd_, uid_, gid_);
    }
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno);
        discard();
        return false;
    }
    if (!place()) {
        discard();
        return false;
    }
    temporary_.clear();
    // The file is whole under its name: a failure from here on only leaves
    // the rename unsure to outlast a power cut. The lock goes last.
    int error = dirSyncable_ && ::fsync(dirFd_) != 0 && errno != EINVAL ? errno : 0;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error != 0)
        unsynced_ = writeFailureCause(error);
    discard();
    return true;
}

void WholeFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty() && dirFd_ >= 0)
        ::unlinkat(dirFd_, temporary_.constData(), 0);
    temporary_.clear();
    if (dirFd_ >= 0)
        ::close(dirFd_);
    dirFd_ = -1;
}

// Temporaries of the user's own that a killed program left: old and
// unlocked. Their age is told by the folder's clock (that of a share's
// server may not be this computer's): against the time of the temporary
// just made.
void WholeFile::removeLeftovers()
{
    struct stat made {};
    if (::fstat(fd_, &made) != 0)
        return;
    const int listed = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const time_t now = made.st_mtime;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporary(entry->d_name) || temporary_ == entry->d_name)
            continue;
        struct stat st {};
        if (::fstatat(dirFd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || now - st.st_mtime < kLeftAfter)
            continue;
        const int fd = ::openat(dirFd_, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {}, still {};
        // locked, and still under that name: a program that finished meanwhile has renamed it
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd_, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 && still.st_ino == st.st_ino)
            ::unlinkat(dirFd_, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

QString writeFileWhole(const QString& path, const QByteArray& bytes, bool* made, QString* unsynced)
{
    WholeFile file(path);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (made != nullptr)
        *made = file.made();
    if (unsynced != nullptr)
        *unsynced = file.unsynced();
    return written ? QString() : file.cause();
}

} // namespace platform
