#pragma once
#include <QString>

namespace platform {

// The database engine's order of texts: without regard to case, accented
// letters beside their plain ones ("Città" = "CITTÀ", "Èlite" before "Zeta").
// Texts equal but for their case compare equal; texts the order holds equal
// that differ in more than case stay apart, in a stable order of their own.
int compareTexts(const QString& a, const QString& b);

} // namespace platform
