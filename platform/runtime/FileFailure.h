#pragma once
#include <QString>

namespace platform {

// Why a file or folder could not be made or written, in Italian, as the user
// is told it: the printouts, the scratch folder and the new database take
// their cause from here, from the error number of the call that failed (kept
// from that call: never guessed afterwards from a text or the disk's state).

// The cause of the C library's error number: "disco pieno", "permesso
// negato", "file system di sola lettura", "cartella inesistente" ...
QString writeFailureCause(int errorNumber);

// What a file that has its name, but whose folder could not be synced
// after (`cause`), means: "ma la cartella non è stata registrata sul disco
// (<cause>): dopo un'interruzione di corrente potrebbe tornare il file
// precedente."
QString unsyncedMeaning(const QString& cause);

} // namespace platform
