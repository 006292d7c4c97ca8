#pragma once
#include "platform/jet/JetInternal.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <sqlite3.h>

namespace test {

// A read that fails part-way, as over a disk or a network share that fails
// for a moment: after failNext(times), the next `times` queries whose text
// names `table` fail once they have handed over `rows` rows (the engine
// tells it as "interrupted"); the reads after them go through. Only
// connections to `database` opened while it lives are watched (those left
// parked are closed first): it is made before the window or the connection
// under test.
class FailingRead {
public:
    FailingRead(const QString& database, const QString& table, qint64 rows)
    {
        platform::jet::detail::closeParkedHandles(database);
        Plan& p = plan();
        p.table = table.toLower().toUtf8();
        p.rows = rows;
        p.times = p.cut = 0;
        p.armed = nullptr;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
    }
    ~FailingRead()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch));
        plan().times = 0;
        plan().armed = nullptr;
    }
    FailingRead(const FailingRead&) = delete;
    FailingRead& operator=(const FailingRead&) = delete;

    // The reads cut so far.
    int cut() const { return plan().cut; }
    void failNext(int times = 1) { plan().times = times; }

private:
    struct Plan {
        QByteArray table;
        qint64 rows = 0;
        int times = 0;
        int cut = 0;
        // the rows each statement handed over in its run
        std::map<sqlite3_stmt*, qint64> handed;
        // the statement whose step fails, when no other one of its
        // connection is part-way through
        sqlite3_stmt* armed = nullptr;
    };
    // One plan for the process: connections left parked outlive the object.
    static Plan& plan()
    {
        static Plan p;
        return p;
    }

    static int watch(sqlite3* db, const char**, const void*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &traced, nullptr);
        sqlite3_progress_handler(db, 1, &progress, db);
        return SQLITE_OK;
    }

    static int traced(unsigned event, void*, void* statement, void*)
    {
        Plan& p = plan();
        auto* st = static_cast<sqlite3_stmt*>(statement);
        switch (event) {
        case SQLITE_TRACE_STMT: // a run begins
            p.handed[st] = 0;
            if (p.armed == st)
                p.armed = nullptr;
            break;
        case SQLITE_TRACE_ROW: // row rows + 1 is being handed: its step fails
            if (++p.handed[st] == p.rows + 1 && p.times > 0 && sqlite3_stmt_readonly(st)
                && QByteArray(sqlite3_sql(st)).toLower().contains(p.table))
                p.armed = st;
            break;
        case SQLITE_TRACE_PROFILE: // a run ends
            p.handed.erase(st);
            if (p.armed == st)
                p.armed = nullptr;
            break;
        default:
            break;
        }
        return 0;
    }

    // Stops the armed statement before its step returns, not another one of
    // the connection that runs meanwhile (a count of the same result). The
    // statements are compared, never read, but those the connection holds.
    static int progress(void* connection)
    {
        Plan& p = plan();
        if (!p.armed)
            return 0;
        auto* db = static_cast<sqlite3*>(connection);
        bool held = false;
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
            if (st == p.armed)
                held = true;
            else if (sqlite3_stmt_busy(st))
                return 0;
        }
        if (!held)
            return 0;
        p.armed = nullptr;
        --p.times;
        ++p.cut;
        return 1;
    }
};

} // namespace test
