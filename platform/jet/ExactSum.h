#pragma once

typedef struct sqlite3 sqlite3;

namespace platform::jet::detail {

// Registers the exact sums of the statistics, SommaNumeri(x) and
// SommaProdotti(x, y), on a connection; the SQLite result code. One source
// for the engine and the loadable extension, so that the sqlite3 shell sums
// as the suite does.
int registerExactSums(sqlite3* db);

} // namespace platform::jet::detail
