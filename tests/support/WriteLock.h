#pragma once
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace test {

// Another program on a database file holding its write lock, as one in the
// middle of a long save: every write of the suite waits for it in vain until
// release() or the end of this object.
class WriteLock {
public:
    explicit WriteLock(const QString& database)
    {
        EXPECT_EQ(sqlite3_open(database.toUtf8().constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    void release()
    {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace test
