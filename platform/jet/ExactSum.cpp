// Built into the engine and, with BRENVIK_SQLITE_EXTENSION, into the loadable
// extension, where SQLite's routines come through the table the loading
// program hands over.
#include "platform/jet/ExactSum.h"

#include "platform/runtime/Decimal.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"

#ifdef BRENVIK_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace platform::jet::detail {

namespace {

// SommaNumeri(x) and SommaProdotti(x, y): the sum of the texts read as
// Numero reads them (or of the products of each row's two), worked exactly,
// where sum(Numero(x)) adds doubles of 15 significant digits and loses the
// cents of the largest amounts. A row whose text is no number adds nothing;
// null when no row adds. The sum comes back as its plain text.
// A figure or a sum past what a Decimal holds (10^38) fails no statement:
// from there the sum goes on in a double and comes back as that number,
// which its reader knows for one no Decimal holds.
// The database's memory for it is aligned for 8 bytes only, less than a
// Decimal needs: the sum is copied in and out.
struct ExactSum {
    bool started;
    bool rough; // past a Decimal: `approximate` holds the sum
    double approximate;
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

std::optional<double> roughNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        double d = 0;
        return parseNumber(text, &d) ? std::optional<double>(d) : std::nullopt;
    }
    }
}

// A row's term: its one figure, or the product of its two; none where one is no number.
template <class T>
std::optional<T> termOf(int argc, sqlite3_value** argv, std::optional<T> (*number)(sqlite3_value*))
{
    std::optional<T> term = number(argv[0]);
    for (int i = 1; i < argc && term; ++i) {
        const std::optional<T> factor = number(argv[i]);
        term = factor ? std::optional<T>(*term * *factor) : std::nullopt;
    }
    return term;
}

void exactSumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!acc) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!acc->rough) {
        try {
            const std::optional<Decimal> term = termOf(argc, argv, exactNumber);
            if (!term)
                return;
            acc->set(acc->started ? acc->get() + *term : *term);
            acc->started = true;
            return;
        } catch (const RuntimeError&) {
            // the row's figure or the sum is past a Decimal: carried on below
        }
    }
    const std::optional<double> term = termOf(argc, argv, roughNumber);
    if (!term)
        return; // a row that adds nothing leaves an exact sum exact
    if (!acc->rough) {
        acc->approximate = acc->started ? acc->get().toDouble() : 0;
        acc->rough = true;
    }
    acc->approximate += *term;
    acc->started = true;
}

void exactSumFinal(sqlite3_context* ctx)
{
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->started) {
        sqlite3_result_null(ctx);
        return;
    }
    if (acc->rough) {
        // an infinity keeps its sign as the largest double, still past any Decimal
        const double most = std::numeric_limits<double>::max();
        sqlite3_result_double(ctx, std::isinf(acc->approximate) ? std::copysign(most, acc->approximate)
                                                                : acc->approximate);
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
