#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// The cause of a failed write of a file, in Italian, from the system's error
// number ("il disco è pieno", "scrittura non permessa", ...).
QString writeFailureCause(int error);

// Writes `bytes` as the whole content of `path`, or fails leaving no part of
// it: a regular file is written beside its place and put there only once it
// is whole (a file already there stays as it was until then); a device named
// as the file (/dev/full) is written in place and never removed. On failure
// it gives the cause in Italian, else an empty text.
QString writeFileWhole(const QString& path, const QByteArray& bytes);

} // namespace platform
