#pragma once
#include <QString>

namespace platform {

// Why a file or folder could not be made or written, in Italian, as the user
// is told it: the printouts, the scratch folder and the new database take
// their cause from here.

// The cause of the C library's error number: "disco pieno", "permesso
// negato", "file system di sola lettura", "cartella inesistente" ...
QString writeFailureCause(int errorNumber);
// The cause of a failed write of `file` from the text that Qt's file classes
// gave for it (the system's own words for an error number). A text that
// tells nothing ("Unknown error", none) is made good by what stands in the
// way at the file's place: a missing folder, one that cannot be written, a
// file system mounted read-only, a full disk.
QString writeFailureCause(const QString& file, const QString& systemText);

} // namespace platform
