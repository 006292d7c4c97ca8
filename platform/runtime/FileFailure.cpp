#include "platform/runtime/FileFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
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

} // namespace platform
