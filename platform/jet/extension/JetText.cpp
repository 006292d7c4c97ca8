// The engine's text order as a loadable SQLite extension, so that the sqlite3
// shell and other SQLite programs can read, check and change the suite's
// databases, whose text columns and indexes are ordered by it, and run the
// statistics' statements with their exact sums:
//     sqlite3 -cmd ".load build/bin/libjettext" telvano.mdb
#include "platform/jet/ExactSum.h"
#include "platform/jet/JetInternal.h"
#include "platform/runtime/TextOrder.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {
int compareText(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return platform::compareUtf8Texts(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}
} // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_jettext_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc =
        sqlite3_create_collation_v2(db, platform::jet::detail::kTextCollation, SQLITE_UTF8, nullptr, compareText, nullptr);
    return rc != SQLITE_OK ? rc : platform::jet::detail::registerExactSums(db);
}
