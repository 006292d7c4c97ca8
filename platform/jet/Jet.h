#pragma once
#include "platform/runtime/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The desktop database engine the suite was written for, stood in by SQLite:
// connection strings, connections with transactions, static record sets, the
// database password and the translation of the suite's SQL text. Every failure
// is a RuntimeError(ErrProvider, <the database's message>) unless said.
namespace platform::jet {

// Field type codes as the old data layer numbered them.
enum FieldType {
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adUnsignedTinyInt = 17,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

inline constexpr const char* kProvider = "Microsoft.Jet.OLEDB.4.0";

// The parts of a connection string ("Provider=…;Data Source=…;Jet OLEDB:Database Password=…").
struct ConnectionInfo {
    QString provider;
    QString dataSource; // with "/" separators
    QString password;
};
ConnectionInfo parseConnectionString(const QString& connectionString);
// A connection string as the suite writes them; no password part when `password` is null.
QString connectionStringFor(const QString& path, const QString& password = QString());

class Connection {
public:
    Connection();
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString connectionString() const { return connectionString_; }
    void setConnectionString(const QString& cs);

    // Opens the database named by the connection string. A missing file fails
    // (it is never created); a wrong password fails with "Not a valid password."
    void open();
    void open(const QString& connectionString);
    void close();
    bool isOpen() const;
    QString dataSource() const { return path_; }

    // Runs one or more statements in the suite's SQL dialect.
    void execute(const QString& sql);
    // Rows touched by the last statement.
    qint64 rowsAffected() const;

    // Transactions nest: the outer one takes the write lock at its start, so
    // that a test followed by a write inside it is one step for every reader.
    int beginTrans();
    void commitTrans();
    void rollbackTrans();
    int transactionLevel() const { return level_; }

private:
    friend class Recordset;
    void requireOpen() const;
    void run(const QString& sqliteStatement);

    QString connectionString_;
    QString path_;
    void* db_ = nullptr; // sqlite3*
    int level_ = 0;
};

struct Field {
    QString name;
    int type = adVarWChar;
};

// A static record set: every row is read when it opens, so the count is
// exact and any row can be reached by its position.
class Recordset {
public:
    Recordset() = default;

    void open(const QString& sql, std::shared_ptr<Connection> connection);
    // Opens on the connection of the last open.
    void open(const QString& sql);
    void close();
    bool isOpen() const { return open_; }
    // Runs the same query again and goes back to the first row.
    void requery();

    std::shared_ptr<Connection> activeConnection() const { return connection_; }
    QString source() const { return source_; }

    qint32 recordCount() const;
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // 1 is the first row.
    qint32 absolutePosition() const;
    void setAbsolutePosition(qint32 position);

    int fieldCount() const;
    const Field& field(int index) const;
    // -1 when no field has the name (names match without regard to case).
    int fieldIndex(const QString& name) const;
    // The value of a field of the current row.
    Variant value(int index) const;
    Variant value(const QString& name) const;
    // Every row, for readers that take the whole result.
    const std::vector<std::vector<Variant>>& rows() const;

private:
    void requireOpen() const;
    void requireCurrent() const;
    void load();

    std::shared_ptr<Connection> connection_;
    QString source_;
    bool open_ = false;
    std::vector<Field> fields_;
    std::vector<std::vector<Variant>> rows_;
    qint64 pos_ = 0; // 0-based; -1 before the first row (BOF), size() after the last (EOF)
};

// The suite's SQL text as SQLite runs it: one entry per statement.
struct Translated {
    QString sql;
    QString alteredTable; // a table whose columns the statement changes (its stored forms are refreshed)
};
std::vector<Translated> translate(const QString& jetSql);
// Splits a text of several statements at their semicolons (quotes and
// brackets respected, "--" comments dropped).
QStringList splitStatements(const QString& sql);

// Refuses a text of more than one statement, as the old engine did ("Characters
// found after end of SQL statement."): callers that take one statement use it
// so that text appended to a statement can never run as another.
void requireOneStatement(const QString& sql);

// Changes the password of a closed database file: the old password must be
// the current one ("" for a database without password); an empty new password
// removes it. Fails when the database is open anywhere in this program.
void changePassword(const QString& path, const QString& oldPassword, const QString& newPassword);

// Creates a new database file from a file of statements (fails when the file
// exists); `password` may be empty.
void createDatabase(const QString& path, const QString& password, const QString& sqlFile);
// Adds to an existing database the tables of the file that it lacks, each with
// the statements of the file that fill or index it.
void ensureTables(const QString& path, const QString& password, const QString& sqlFile);

// Text of a date as the database stores it ("yyyy-MM-dd HH:mm:ss").
QString storedDate(const QDateTime& d);

} // namespace platform::jet
