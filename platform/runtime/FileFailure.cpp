/*
 * Turns the errno value of a failed write into a short Italian phrase naming its cause. It also
 * wraps such a cause into the clause telling the user that the file was written but its folder was
 * not synced to disk. Each phrase is a fragment without a capital letter or a full stop.
 */
#include "platform/runtime/FileFailure.h"

#include <cerrno>

namespace platform {

QString writeFailureCause(int errorNumber)
{
    // Each case value must be distinct on the build's system. Where two names share a number, as
    // EAGAIN and EWOULDBLOCK or EOPNOTSUPP and ENOTSUP do on Linux, only one of them may be
    // listed. Several codes of one kind share a phrase.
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
    case EXDEV: return QStringLiteral("il file temporaneo e il nome sono su file system diversi");
    case EBADF: return QStringLiteral("file non aperto per la scrittura");
    case EFAULT: return QStringLiteral("indirizzo di memoria non valido");
    case EMLINK: return QStringLiteral("troppi collegamenti al file");
    case ENOTEMPTY: return QStringLiteral("il nome è quello di una cartella non vuota");
    case ETIMEDOUT: return QStringLiteral("il disco di rete non ha risposto in tempo");
    case EPIPE: return QStringLiteral("il programma che leggeva ha chiuso la pipe");
    case ENOLCK: return QStringLiteral("nessun blocco disponibile per il file");
    case ENOSYS:
    case EOPNOTSUPP: return QStringLiteral("operazione non supportata dal file system");
    case EOVERFLOW: return QStringLiteral("file troppo grande per questo programma");
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    // A lost link to a network share reads as one cause, whichever of these codes reports it.
    case ENETUNREACH: return QStringLiteral("collegamento con il disco di rete interrotto");
    case ENOMEDIUM: return QStringLiteral("nessun supporto nell'unità");
    case EREMOTEIO: return QStringLiteral("errore del disco di rete");
    case EUCLEAN: return QStringLiteral("file system danneggiato");
    case ECANCELED: return QStringLiteral("operazione annullata");
    case EKEYEXPIRED:
    case ENOKEY: return QStringLiteral("credenziali del disco di rete scadute o assenti");
    // Any other code is shown by its number, so the phrase is never empty.
    default: return QStringLiteral("errore di sistema n. %1").arg(errorNumber);
    }
}

QString unsyncedMeaning(const QString& cause)
{
    // The text opens with "ma" (but) and ends with a full stop, so it completes a sentence begun
    // before it. The cause sits in parentheses.
    return QStringLiteral("ma la cartella non è stata registrata sul disco (%1): dopo un'interruzione di corrente "
                          "potrebbe tornare il file precedente.")
        .arg(cause);
}

} // namespace platform
