#pragma once
#include "platform/components/Component.h"
#include "platform/runtime/RuntimeError.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace platform::jet {
class Connection;
class Recordset;
} // namespace platform::jet

namespace VaroltoData {

class DbRecordset;

// The windows' only road to the main database: one connection, one static
// result and the connection string in use. Every window owns its own.
class DataAccess : public platform::Component {
public:
    DataAccess();
    ~DataAccess() override;

    // Builds a connection string through a prompt for the database file and
    // its password; leaves the object without connection and result.
    void Connection();
    // Rebuilds the list's columns from the result's fields and fills it with
    // the rows Start to Start + Length - 1 (from 1). Never fails.
    void RetriveData(QTreeWidget* ListView, platform::Variant& Start, platform::Variant& Length);
    void RetriveData(QTreeWidget* ListView, const platform::Variant& Start, const platform::Variant& Length);
    // The same, each list row made by `make` from the texts of its cells,
    // which it may add to; a list that shows more than the result's fields
    // makes its rows whole before they join the list, where a change to a
    // row costs a search for it.
    using RowMaker = std::function<QTreeWidgetItem*(QStringList& texts)>;
    void RetriveData(QTreeWidget* ListView, const platform::Variant& Start, const platform::Variant& Length,
                     const RowMaker& make);
    // Query true: opens SQL as the current result (a failure is raised).
    // Query false: runs SQL in a transaction of its own; a refused statement
    // is rolled back and shown in a message box. Returns whether it went through.
    bool Execute(const QString& SQL, bool Query);
    // A statement as Execute with Query false runs it, but a refusal is
    // raised, not shown: the caller tells it with what was not done.
    void ExecuteOrRaise(const QString& SQL);
    // The rows that the last statement run with Query false changed.
    qint64 RowsAffected() const;
    void Refresh();
    QString ConnectionString() const { return connStr_; }
    // Opens the database of the connection-string file (read at every call).
    void Connect();
    void Disconnect();
    // Empties db, gives it the result's field names and copies the same rows
    // as RetriveData, numbered from 0. Never fails.
    void GetData(DbRecordset& db, platform::Variant& Start, platform::Variant& Length);
    void GetData(DbRecordset& db, const platform::Variant& Start, const platform::Variant& Length);
    // The same copy for a caller that takes the rows for the whole of the
    // page (a document shown, handed over, saved back or deleted by; a
    // printout): a row that cannot be read, a record the set refuses or a
    // page shorter than the result's count is raised, and db is left
    // without records rather than with a part of them.
    void GetWholeData(DbRecordset& db, const platform::Variant& Start, const platform::Variant& Length);
    // Why the last RetriveData or GetData left rows of its page out (a row
    // that could not be read, a record refused); none when it copied them all.
    const std::optional<platform::RuntimeError>& CopyFailure() const { return copyFailure_; }
    // "0" when the lock was taken, else who holds it.
    QString LockRecord(platform::Variant& UserName, platform::Variant& TableName, platform::Variant& ID, platform::Variant& DateTime);
    void UnLockRecord(platform::Variant& TableName, platform::Variant& ID);
    // The report table Tmp of tmp.mdb, made again from a record set.
    void CreateReportTable(DbRecordset& Recordset);
    // Drops Tmp where there is one; a scratch database that cannot be
    // written or read is told.
    void ClearReportTable();
    // The result's row count as the old 16-bit property (overflow above 32,767).
    qint16 RecordsCount() const;
    // The same count without the limit, for the windows.
    qint32 RecordCount() const;
    // Whether the result has a row at Position (from 1), reading no further
    // than that row: a list asks it in place of a count of every row.
    bool HasRecord(qint32 Position) const;
    void SetDBPassword(platform::Variant& OldPassword, platform::Variant& NewPassword, platform::Variant& DBName);
    // Doubles the apostrophes; the caller's variable gets the doubled text too.
    QString ToSql(QString& SqlStr) const;
    QString ToSql(const QString& SqlStr) const;

    // Several statements that must land whole: Execute's own transactions
    // nest inside, and a refused one is reported as usual. A start that the
    // database refuses (another program's write lock held past the wait) is
    // reported the same way and gives false.
    bool BeginTrans();
    // A failed commit is rolled back and reported like a refused statement.
    bool CommitTrans();
    void RollbackTrans();

    // The prompt of Connection; tests answer it. Returns false when cancelled.
    using ConnectionPrompt = std::function<bool(QString& dataSource, QString& password)>;
    static void setConnectionPromptHook(ConnectionPrompt hook);

    // The scratch database of the reports, "tmp.mdb", private to the running
    // program: in a folder of its own in the user's temporary folder, made
    // from the schema when missing. Raises, telling why, when it cannot be made.
    static QString reportDatabase();
    static QString reportConnectionString();

private:
    struct Page {
        qint32 first = 0; // 0-based row of the page's first row
        qint32 last = -1; // index of the page's last row, counted from 0
    };
    Page page(platform::Variant& Start, platform::Variant& Length);
    void fillList(QTreeWidget* ListView, platform::Variant& Start, platform::Variant& Length, const RowMaker& make);
    void requireResult() const;
    void requireConnection() const;
    // A connection that Connect could not open tells why, not only that it is closed.
    void requireConnected() const;
    // Rolls back what the refused step began and shows the database's message.
    bool refused(const std::exception& e);
    // The same rollback; the refusal handed back with the database's words.
    platform::RuntimeError rolledBack(const std::exception& e);
    static platform::RuntimeError refusal(const std::exception& e);
    // Runs a statement as Execute with Query false; its refusal, if any.
    std::optional<platform::RuntimeError> statement(const QString& SQL);
    void closeResult();
    // Keeps the first failure of a copy; returns whether the step went through.
    bool kept(std::optional<platform::RuntimeError> failure);
    // Hands each row of the page to `take`, numbered from 0; a row that cannot
    // be read ends the page, its failure (or a page short of the result) kept.
    void eachPageRow(const Page& p, const std::function<void(qint32, const std::vector<platform::Variant>&)>& take);
    // A page that ended at `end` (0-based, exclusive) before its last row
    // must end where the result does, counted in the same snapshot.
    void requireResultEnd(qint64 end);

    std::shared_ptr<platform::jet::Connection> conn_;
    std::shared_ptr<platform::jet::Recordset> rs_;
    QString connStr_;
    std::optional<platform::RuntimeError> connectFailure_;
    std::optional<platform::RuntimeError> copyFailure_;
};

} // namespace VaroltoData
