#include "platform/printing/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString writeFailureCause(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("il disco è pieno");
    case EACCES:
    case EPERM: return QStringLiteral("scrittura non permessa");
    case EROFS: return QStringLiteral("il disco è di sola lettura");
    case ENOENT: return QStringLiteral("la cartella non esiste");
    case ENOTDIR: return QStringLiteral("il percorso non passa per una cartella");
    case EISDIR: return QStringLiteral("il nome è quello di una cartella");
    case ENAMETOOLONG: return QStringLiteral("il nome del file è troppo lungo");
    case EIO: return QStringLiteral("errore del disco");
    case EFBIG: return QStringLiteral("il file è troppo grande");
    default: return QStringLiteral("errore di sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

namespace {

// Every byte written to `fd`, else the error number.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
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

QString writeFileWhole(const QString& file, const QByteArray& bytes)
{
    // a link is followed: the file it names is the one written
    const QFileInfo link(file);
    const QString path = link.isSymLink() ? link.symLinkTarget() : file;
    const QByteArray name = QFile::encodeName(path);
    struct stat existing {};
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return writeFailureCause(EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe stands for the file: written in place, never replaced.
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return writeFailureCause(errno);
        int error = writeAll(fd, bytes);
        if (::close(fd) != 0 && error == 0 && errno != EINVAL)
            error = errno;
        return error ? writeFailureCause(error) : QString();
    }

    // Beside its place, so that the rename that puts it there cannot fail half way.
    const QFileInfo target(path);
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName())
                           + QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        // the folder's own fault is the one to tell
        return writeFailureCause(error == EEXIST ? EACCES : error);
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (error == 0) {
        // a new file gets the usual permissions, one that was there keeps its own
        mode_t mode = 0;
        if (exists) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return writeFailureCause(error);
    }
    return QString();
}

} // namespace platform
