#include "platform/printing/WriteFailure.h"

#include "platform/dialogs/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// The error number of a text that qt_error_string gave: Qt's file classes
// keep only the text, in the words of the system's language.
int errorNumberOf(const QString& text)
{
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> out;
        for (int e = 255; e > 0; --e) // the lowest number wins where two share a text
            out.insert(qt_error_string(e), e);
        return out;
    }();
    return numbers.value(text.trimmed(), 0);
}

// What keeps a file from being written at its place, 0 when nothing shows.
int obstacleAt(const QString& file)
{
    const QFileInfo info(file);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    struct statvfs disk {};
    const bool measured = ::statvfs(folder.constData(), &disk) == 0;
    if (measured && (disk.f_flag & ST_RDONLY))
        return EROFS;
    const QByteArray target = info.exists() ? QFile::encodeName(info.absoluteFilePath()) : folder;
    if (::access(target.constData(), W_OK) != 0)
        return errno;
    if (measured && disk.f_bavail == 0)
        return ENOSPC;
    return 0;
}

} // namespace

QString writeFailureCause(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("disco pieno");
    case EDQUOT: return QStringLiteral("spazio su disco concesso all'utente esaurito");
    case EACCES: return QStringLiteral("permesso negato");
    case EPERM: return QStringLiteral("operazione non permessa");
    case EROFS: return QStringLiteral("file system di sola lettura");
    case ENOENT: return QStringLiteral("cartella inesistente");
    case ENOTDIR: return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR: return QStringLiteral("il nome è quello di una cartella");
    case EEXIST: return QStringLiteral("il file esiste già");
    case EIO: return QStringLiteral("errore di lettura o scrittura del disco");
    case EFBIG: return QStringLiteral("file troppo grande");
    case ENAMETOOLONG: return QStringLiteral("nome del file troppo lungo");
    case EMFILE:
    case ENFILE: return QStringLiteral("troppi file aperti");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("file in uso");
    case ELOOP: return QStringLiteral("troppi collegamenti simbolici nel percorso");
    case ENOMEM: return QStringLiteral("memoria insufficiente");
    case ENXIO:
    case ENODEV: return QStringLiteral("dispositivo inesistente");
    case EINVAL: return QStringLiteral("nome del file non valido");
    case EAGAIN: return QStringLiteral("risorsa momentaneamente non disponibile");
    case ESTALE: return QStringLiteral("file di rete non più valido");
    case EINTR: return QStringLiteral("scrittura interrotta");
    default: return QStringLiteral("errore di sistema n. %1").arg(errorNumber);
    }
}

QString writeFailureCause(const QString& file, const QString& systemText)
{
    if (const int e = errorNumberOf(systemText))
        return writeFailureCause(e);
    if (const int e = obstacleAt(file))
        return writeFailureCause(e);
    // Nothing to go by but the system's own words, if it gave any.
    const QString said = systemText.trimmed();
    if (said.isEmpty() || said == QLatin1String("Unknown error"))
        return QStringLiteral("errore di scrittura di causa sconosciuta");
    return QStringLiteral("errore di scrittura (%1)").arg(said);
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

void PrintoutSteps::tell(const QString& otherwise, const QString& title) const
{
    if (failed())
        MsgBox(told_.isEmpty() ? otherwise : told_, vbOKOnly | vbCritical, title);
}

} // namespace platform
