#include "platform/runtime/WholeFile.h"

#include "platform/runtime/FileFailure.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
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
constexpr int kMostLinks = 40; // as the system follows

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

int writeAll(int fd, const char* p, qint64 left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        p += n;
        left -= n;
    }
    return 0;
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
    return refuse(writeFailureCause(errorNumber));
}

bool WholeFile::refuse(const QString& cause)
{
    if (!failed_)
        cause_ = cause;
    failed_ = true;
    return false;
}

bool WholeFile::openFolder(const QString& folder)
{
    if (dirFd_ >= 0)
        ::close(dirFd_);
    folder_ = folder;
    const QByteArray name = QFile::encodeName(folder);
    dirSyncable_ = true;
    dirFd_ = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0 && errno == EACCES) {
        // a folder one may enter and write but not list: no sync of it
        dirSyncable_ = false;
        dirFd_ = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return dirFd_ >= 0 || fail(errno);
}

// Follows the name's links, each checked, to the entry to replace.
bool WholeFile::resolve()
{
    QString current = QDir::isAbsolutePath(path_) ? path_ : QDir::current().absoluteFilePath(path_);
    for (int hops = 0;; ++hops) {
        QString folder;
        splitPath(current, &folder, &name_);
        if (!openFolder(folder))
            return false;
        if (name_.isEmpty() || name_ == "." || name_ == "..")
            return fail(EISDIR);
        struct stat st {};
        if (::fstatat(dirFd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || fail(errno); // a new file, else the cause
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            inPlace_ = true;
            return true;
        }
        if (S_ISREG(st.st_mode)) {
            existed_ = true;
            mode_ = st.st_mode & 0777;
            uid_ = st.st_uid;
            gid_ = st.st_gid;
            return true;
        }
        if (!S_ISLNK(st.st_mode))
            return refuse(QStringLiteral("non è un file normale"));
        if (hops >= kMostLinks)
            return fail(ELOOP);
        // Someone else's link, or one that others could put there, may lead to
        // a file of the user's that was never meant to be written.
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return refuse(QStringLiteral("il nome è un collegamento simbolico di un altro utente"));
        struct stat dir {};
        if (::fstat(dirFd_, &dir) != 0)
            return fail(errno);
        if ((dir.st_mode & (S_IWGRP | S_IWOTH)) && !(dir.st_mode & S_ISVTX))
            return refuse(QStringLiteral("il nome è un collegamento simbolico in una cartella in cui scrivono anche "
                                         "altri utenti"));
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlinkat(dirFd_, name_.constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return fail(errno);
        // the link read must be the one looked at
        struct stat again {};
        if (::fstatat(dirFd_, name_.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0 || again.st_ino != st.st_ino
            || again.st_dev != st.st_dev)
            continue;
        const QString to = QFile::decodeName(target.left(size));
        current = QDir::isAbsolutePath(to) ? to : folder + QLatin1Char('/') + to;
    }
}

bool WholeFile::open()
{
    if (fd_ >= 0 || failed_)
        return false;
    if (series_) {
        // The first name that no entry holds, a link to nowhere included.
        for (n_ = 1;; ++n_) {
            path_ = series_(n_);
            struct stat st {};
            if (::lstat(QFile::encodeName(path_).constData(), &st) == 0) {
                if (n_ < 1000000)
                    continue;
                return fail(EEXIST);
            }
            if (errno != ENOENT)
                return fail(errno);
            QString folder;
            splitPath(path_, &folder, &name_);
            if (!openFolder(folder))
                return false;
            break;
        }
    } else if (!resolve()) {
        return false;
    }

    buffer_.reserve(kChunk);
    if (inPlace_) {
        fd_ = ::openat(dirFd_, name_.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno == ENXIO)
                return refuse(QStringLiteral("nessun programma legge dalla pipe"));
            return fail(errno);
        }
        // not opened blocking only so as not to wait for a pipe's reader
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        made_ = true;
        return true;
    }
    removeLeftovers();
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
    // Held while it is written, so that no other program takes it for a killed one's.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    made_ = true;
    return true;
}

bool WholeFile::flush()
{
    if (failed_)
        return false;
    if (const int error = writeAll(fd_, buffer_.constData(), buffer_.size()))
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
    if (const int error = writeAll(fd_, data, size))
        return fail(error);
    written_ += size;
    return true;
}

// Gives the temporary the target's name: over the earlier file, or, in a
// series, under the first name still free.
bool WholeFile::place()
{
    if (!series_)
        return ::renameat(dirFd_, temporary_.constData(), dirFd_, name_.constData()) == 0 || fail(errno);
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
                return fail(error);
            }
            error = errno;
        }
        if (error != EEXIST || n_ > 1000000)
            return fail(error);
        path_ = series_(++n_);
        QString folder;
        splitPath(path_, &folder, &name_);
    }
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
    int error = ::fsync(fd_) == 0 || errno == EINVAL ? 0 : errno;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error != 0 || !place()) {
        if (error != 0)
            fail(error);
        discard();
        return false;
    }
    temporary_.clear();
    if (dirSyncable_ && ::fsync(dirFd_) != 0 && errno != EINVAL)
        fail(errno);
    discard();
    return !failed_;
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

// Temporaries of the user's own that a killed program left: old and unlocked.
void WholeFile::removeLeftovers()
{
    const int listed = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporary(entry->d_name))
            continue;
        struct stat st {};
        if (::fstatat(dirFd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || now - st.st_mtime < kLeftAfter)
            continue;
        const int fd = ::openat(dirFd_, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd_, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

QString writeFileWhole(const QString& path, const QByteArray& bytes, bool* made)
{
    WholeFile file(path);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (made != nullptr)
        *made = file.made();
    return written ? QString() : file.cause();
}

} // namespace platform
