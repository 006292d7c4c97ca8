#pragma once
#include "platform/runtime/Variant.h"

#include <QString>
#include <QHash>
#include <QStringList>
#include <functional>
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

// The suite's SQL text as SQLite runs it: one entry per statement.
struct Translated {
    QString sql;
    QString alteredTable; // a table whose columns the statement changes (its stored forms are refreshed)
    std::vector<Variant> params; // the values bound to the statement's parameters, in order
    // Where each bound value comes from: the number of a literal of the text
    // (-1 a constant), and the kind of column it is written into.
    std::vector<int> sources;
    std::vector<char> stores;
    bool reusable = false; // the same text with other literals binds them in their places
    int literalCount = 0;
    QStringList literals; // the literals of the text, in order (a statement recognised by its shape has none)
};
// The columns of a table and the kind of value each stores: 'd' date, 'b'
// yes/no, 'i' whole number, 'n' other number, 0 text and the rest.
struct TableColumns {
    QStringList names;
    std::vector<char> kinds;
    char kindOf(const QString& column) const;
};
using SchemaLookup = std::function<const TableColumns*(const QString& table)>;
// With a lookup, values written into typed columns are converted to their
// stored form (a text that is no value of the type refuses the statement);
// literals of queries and statements become bound values. `statementCount`
// receives the number of statements of the text.
class Recordset;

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
    // (it is never created); a wrong password fails, told in Italian.
    // Until the next open, using the connection fails with the same cause.
    void open();
    void open(const QString& connectionString);
    void close();
    bool isOpen() const;
    // Opened for reading only: the file or its folder cannot be written.
    bool isReadOnly() const;
    QString dataSource() const { return path_; }

    // Runs one or more statements in the suite's SQL dialect.
    void execute(const QString& sql);
    // Runs one statement; a text of more refuses them all, before any runs.
    void executeOne(const QString& sql);
    // The suite's SQL as this database runs it.
    std::vector<Translated> translateHere(const QString& sql, int* statementCount = nullptr);
    // Rows touched by the last statement.
    qint64 rowsAffected() const;

    // Transactions nest: the outer one takes the write lock at its start, so
    // that a test followed by a write inside it is one step for every reader.
    int beginTrans();
    void commitTrans();
    void rollbackTrans();
    int transactionLevel() const { return level_; }
    // After a failed statement: a transaction that SQLite ended whole (a full
    // disk, an I/O error) is no longer counted as open.
    void forgetEndedTransaction();

private:
    friend class Recordset;
    friend struct ParkedHandle;
    void requireOpen() const;
    void openNow();
    bool passwordHolds(const QString& password);
    void run(const QString& sqliteStatement, const std::vector<Variant>& params);
    // After a statement refused for a text longer than its column: which
    // column, told with its size ("" when it cannot be found).
    QString oversizedField(const QString& sqliteStatement, const std::vector<Variant>& params);
    // Prepared statements by their text, kept for the next use; a statement
    // in use is taken out, so two users never share one.
    void* checkout(const QString& sqliteStatement, const std::vector<Variant>& params);
    // The kept statement of that text, taken out; nullptr when none is kept.
    void* takeIdle(const QString& sqliteStatement);
    void checkin(void* statement, const QString& sqliteStatement);
    void clearStatements();
    // Record sets that hold a cursor, released when the connection closes.
    void addReader(Recordset* rs);
    void removeReader(Recordset* rs);

    QString connectionString_;
    QString path_;
    QString openFailure_; // why the last open failed
    void* db_ = nullptr; // sqlite3*
    int level_ = 0;
    struct Cached {
        QString sql;
        void* statement;
    };
    std::vector<Cached> idle_; // most recently used last
    std::vector<Recordset*> readers_;
    // Column kinds of the tables, good while the schema's version stays.
    const TableColumns* columnsOf(const QString& table);
    void runStatements(const std::vector<Translated>& statements);
    void releaseReaders();
    QHash<QString, TableColumns> columns_;
    int schemaVersion_ = -1;
    // The version was read inside the transaction now open: it holds the
    // write lock, so only this connection's own statements can change it.
    bool schemaHeld_ = false;
    // Translations by the text with its literals left out.
    QHash<QString, Translated> shapes_;
    void checkSchemaVersion();
};

struct Field {
    QString name;
    int type = adVarWChar;
};

// A static record set over one snapshot of the database: the count is exact
// and any row can be reached by its position, but rows are read in blocks as
// callers ask for them, and the count only when it is asked for.
class Recordset {
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    Recordset(Recordset&& other) noexcept;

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
    // The row at a 0-based position, nullptr past the last; read on demand.
    const std::vector<Variant>* row(qint64 index) const;
    // Whether a row stands at a 0-based position, stepping the cursor to it
    // without reading the block that holds it.
    bool hasRow(qint64 index) const;
    // Every row, for readers that take the whole result.
    const std::vector<std::vector<Variant>>& rows() const;

private:
    friend class Connection;
    void requireOpen() const;
    void requireCurrent() const;
    void load();
    void reset();
    // Gives the statement back, ending this set's hold on its snapshot.
    void release() const;
    // Reads the block of rows that holds `index`.
    void readBlock(qint64 block) const;
    // A fresh cursor at the first row, taken while the old one still holds the snapshot.
    void restart() const;
    // Steps the cursor past one row without reading it; false at the end.
    bool skipRow() const;
    void readRow(std::vector<Variant>& out) const;

    std::shared_ptr<Connection> connection_;
    QString source_;
    QString sql_;                // as SQLite runs it
    std::vector<Variant> params_; // values bound to it
    bool open_ = false;
    std::vector<Field> fields_;
    std::vector<int> declared_;
    qint64 pos_ = 0; // 0-based; -1 before the first row (BOF), the count after the last (EOF)

    mutable void* cursor_ = nullptr; // sqlite3_stmt*, holding the snapshot while rows remain unread
    mutable qint64 stepped_ = 0;     // rows the cursor has passed
    mutable qint64 count_ = -1;      // -1 until known
    mutable std::vector<std::pair<qint64, std::vector<std::vector<Variant>>>> blocks_; // most recent last
    mutable std::vector<std::vector<Variant>> spare_; // the rows of the block last dropped, read into again
    mutable std::vector<std::vector<Variant>> all_;
    mutable bool allRead_ = false;
    // The row that hasRow stepped onto, kept for the block that starts there.
    mutable std::vector<Variant> peeked_;
    mutable qint64 peekedAt_ = -1;
};

std::vector<Translated> translate(const QString& jetSql, const SchemaLookup& lookup = {}, int* statementCount = nullptr);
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

// A database file that the program throws away at exit, such as the
// reports' scratch database: its connections commit without waiting for the
// disk, since nothing in it need outlive a crash. Never for shared data.
void setThrowaway(const QString& path);

// Creates a new database file from a file of statements (fails when the file
// exists); `password` may be empty.
void createDatabase(const QString& path, const QString& password, const QString& sqlFile);
// Adds to an existing database the tables of the file that it lacks, each with
// the statements of the file that fill or index it. A database that holds
// none of the file's tables is another program's: it is refused, unchanged.
void ensureTables(const QString& path, const QString& password, const QString& sqlFile);

} // namespace platform::jet
