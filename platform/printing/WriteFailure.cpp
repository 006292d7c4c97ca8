#include "platform/printing/WriteFailure.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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

QString writeFileWhole(const QString& file, const QByteArray& bytes, bool* made)
{
    bool madeAny = false;
    if (made == nullptr)
        made = &madeAny;
    *made = false;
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
        *made = true;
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
    *made = true;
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

PrintFileFailure PrintFileFailure::notMade(const QString& file, const QString& cause)
{
    return PrintFileFailure(
        QStringLiteral("Impossibile scrivere la stampa nel file %1: %2").arg(QDir::toNativeSeparators(file), cause));
}

PrintFileFailure PrintFileFailure::notSaved(const QString& file, const QString& cause)
{
    return PrintFileFailure(
        QStringLiteral("La stampa non è stata salvata nel file %1: %2").arg(QDir::toNativeSeparators(file), cause));
}

void PrintoutSteps::discard()
{
    try {
        printer().KillDoc();
    } catch (const std::exception&) {
    }
}

void PrintoutSteps::tell(const QString& otherwise, const QString& title) const
{
    if (failed())
        MsgBox(told_.isEmpty() ? otherwise : told_, vbOKOnly | vbCritical, title);
}

} // namespace platform
