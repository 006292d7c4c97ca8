// Built into the engine and, with BRENVIK_SQLITE_EXTENSION, into the loadable
// extension, where SQLite's routines come through the table the loading
// program hands over.
#include "platform/jet/ExactSum.h"

#include "platform/runtime/Decimal.h"
#include "platform/runtime/RuntimeError.h"

#ifdef BRENVIK_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <QByteArray>
#include <QString>
#include <cstring>
#include <optional>

namespace platform::jet::detail {

namespace {

// SommaNumeri(x) and SommaProdotti(x, y): the sum of the texts read as
// Numero reads them (or of the products of each row's two), worked exactly,
// where sum(Numero(x)) adds doubles of 15 significant digits and loses the
// cents of the largest amounts. A row whose text is no number adds nothing;
// null when no row adds. The sum comes back as its plain text.
// The database's memory for it is aligned for 8 bytes only, less than a
// Decimal needs: the sum is copied in and out.
struct ExactSum {
    bool started;
    unsigned char sum[sizeof(Decimal)];

    Decimal get() const
    {
        Decimal d;
        std::memcpy(static_cast<void*>(&d), sum, sizeof d);
        return d;
    }
    void set(const Decimal& d) { std::memcpy(sum, static_cast<const void*>(&d), sizeof d); }
};

std::optional<Decimal> exactNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return Decimal::fromUnits(sqlite3_value_int64(v), 0);
    case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(v));
    default:
        return decimalOf(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

void exactSumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!acc) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        std::optional<Decimal> term = exactNumber(argv[0]);
        for (int i = 1; i < argc && term; ++i) {
            const std::optional<Decimal> factor = exactNumber(argv[i]);
            term = factor ? std::optional<Decimal>(*term * *factor) : std::nullopt;
        }
        if (!term)
            return;
        acc->set(acc->started ? acc->get() + *term : *term);
        acc->started = true;
    } catch (const RuntimeError& e) {
        const QByteArray m = e.description().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    }
}

void exactSumFinal(sqlite3_context* ctx)
{
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->started) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray s = acc->get().toText().toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

} // namespace

int registerExactSums(sqlite3* db)
{
    const struct {
        const char* name;
        int args;
    } sums[] = {{"SommaNumeri", 1}, {"SommaProdotti", 2}};
    for (const auto& s : sums)
        if (const int rc = sqlite3_create_function_v2(db, s.name, s.args, SQLITE_UTF8, nullptr, nullptr, exactSumStep,
                                                      exactSumFinal, nullptr);
            rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

} // namespace platform::jet::detail
