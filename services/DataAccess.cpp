/*
 * Exposes a database component to scripts by name and keeps one connection (conn_) and one result
 * (rs_) between calls. Connect builds both from Application::connectionString; Execute then runs a
 * statement inside a transaction, or opens a query into rs_ that Refresh, RecordCount and
 * HasRecord read. RetriveData and GetData copy a page of rs_ into a tree widget or a DbRecordset,
 * and GetData records only the first failure in copyFailure_ rather than stopping. Disconnect
 * clears both members, so later result calls raise until Connect runs again. LockRecord and
 * UnLockRecord use the ID table as a lock list, and the report methods work on a per-program
 * scratch database.
 */
#include "services/DataAccess.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/runtime/Steps.h"
#include "services/Application.h"
#include "services/DbRecordset.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace VaroltoData {

using platform::Variant;
namespace jet = platform::jet;

namespace {

// The factory builds a new DataAccess on each call, so each object made by this class name has its
// own connection, result and failure state.
platform::ClassRegistration registration(QStringLiteral("VaroltoData.DataAccess"),
                                         [] { return std::make_shared<DataAccess>(); });

const QString kTitle = QStringLiteral("VaroltoData");

// A function-local static shared by every DataAccess; when it holds a callable, Connection calls
// it instead of showing the dialog, and setConnectionPromptHook replaces it.
DataAccess::ConnectionPrompt& promptHook()
{
    static DataAccess::ConnectionPrompt hook;
    return hook;
}

// The data provider's prompt: the database file and its password.
bool promptForDatabase(QString& dataSource, QString& password)
{
    // The widgets made below are parented to the dialog through its layouts, so they go when the
    // dialog leaves scope.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Connessione al database"));
    auto* form = new QFormLayout(&dialog);
    auto* file = new QLineEdit(dataSource);
    file->setObjectName(QStringLiteral("DataSource"));
    auto* browse = new QPushButton(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("Database:"), fileRow);
    auto* pwd = new QLineEdit;
    pwd->setObjectName(QStringLiteral("Password"));
    pwd->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), pwd);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The lambda captures locals by reference; it can only run during exec, while those locals
    // still exist.
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString f = QFileDialog::getOpenFileName(&dialog, QStringLiteral("Database"), file->text(),
            QStringLiteral("Database (*.mdb);;Tutti i file (*)"));
        if (!f.isEmpty())
            file->setText(f);
    });
    // On cancel both arguments keep the values they came in with.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dataSource = file->text();
    password = pwd->text();
    return true;
}

// A RuntimeError with an empty description gets the standard text for its number; any other
// exception uses what() in the local 8-bit encoding.
QString errorText(const std::exception& e)
{
    if (auto* r = dynamic_cast<const platform::RuntimeError*>(&e))
        return r->description().isEmpty() ? platform::RuntimeError::standardDescription(r->number()) : r->description();
    return QString::fromLocal8Bit(e.what());
}

// A field after the first as the lists and record sets show it.
QString cellText(const jet::Field& field, const Variant& v)
{
    // Callers handle the first column themselves; from the second column on, a null shows as empty
    // text and a boolean shows as Sì or No.
    if (v.isNull())
        return QString();
    if (field.type == jet::adBoolean)
        return v.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    return v.toString();
}

// The argument is a window handle number; a handle that maps to no window, or to a window that is
// not a tree widget, raises a type mismatch.
QTreeWidget* listViewArg(const Variant& v)
{
    auto* w = qobject_cast<QTreeWidget*>(platform::windowFromHandle(v.toInt32()));
    if (!w)
        platform::raise(platform::ErrTypeMismatch);
    return w;
}

// An argument that holds no object of type T raises a type mismatch before the method runs.
template <class T> std::shared_ptr<T> objectArg(const Variant& v)
{
    auto o = v.toObjectAs<T>();
    if (!o)
        platform::raise(platform::ErrTypeMismatch);
    return o;
}

} // namespace

DataAccess::DataAccess()
{
    // Each script name maps to a lambda. arg returns a reference into the argument vector, so the
    // non-const overloads are picked and values converted inside a method are written back to the
    // script's variables.
    addMethod(QStringLiteral("Connection"), [this](std::vector<Variant>&) {
        Connection();
        return Variant();
    });
    // The list view arrives by name as its handle number.
    addMethod(QStringLiteral("RetriveData"), [this](std::vector<Variant>& a) {
        RetriveData(listViewArg(arg(a, 0)), arg(a, 1), arg(a, 2));
        return Variant();
    });
    addMethod(QStringLiteral("Execute"), [this](std::vector<Variant>& a) {
        Execute(arg(a, 0).toString(), arg(a, 1).toBool());
        return Variant();
    });
    addMethod(QStringLiteral("Refresh"), [this](std::vector<Variant>&) {
        Refresh();
        return Variant();
    });
    addProperty(QStringLiteral("ConnectionString"), [this] { return Variant(ConnectionString()); });
    addMethod(QStringLiteral("Connect"), [this](std::vector<Variant>&) {
        Connect();
        return Variant();
    });
    addMethod(QStringLiteral("Disconnect"), [this](std::vector<Variant>&) {
        Disconnect();
        return Variant();
    });
    addMethod(QStringLiteral("GetData"), [this](std::vector<Variant>& a) {
        GetData(*objectArg<DbRecordset>(arg(a, 0)), arg(a, 1), arg(a, 2));
        return Variant();
    });
    addMethod(QStringLiteral("LockRecord"), [this](std::vector<Variant>& a) {
        return Variant(LockRecord(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)));
    });
    addMethod(QStringLiteral("UnLockRecord"), [this](std::vector<Variant>& a) {
        UnLockRecord(arg(a, 0), arg(a, 1));
        return Variant();
    });
    addMethod(QStringLiteral("CreateReportTable"), [this](std::vector<Variant>& a) {
        CreateReportTable(*objectArg<DbRecordset>(arg(a, 0)));
        return Variant();
    });
    addMethod(QStringLiteral("ClearReportTable"), [this](std::vector<Variant>&) {
        ClearReportTable();
        return Variant();
    });
    // Both names read the same count: RecordsCount is the 16-bit form and raises an overflow above
    // 32767.
    addProperty(QStringLiteral("RecordsCount"), [this] { return Variant::fromInt16(RecordsCount()); });
    addProperty(QStringLiteral("RecordCount"), [this] { return Variant(RecordCount()); });
    addMethod(QStringLiteral("HasRecord"), [this](std::vector<Variant>& a) { return Variant(HasRecord(arg(a, 0).toInt32())); });
    addMethod(QStringLiteral("SetDBPassword"), [this](std::vector<Variant>& a) {
        SetDBPassword(arg(a, 0), arg(a, 1), arg(a, 2));
        return Variant();
    });
    // The text is doubled in place, because the non-const ToSql overload binds to text. The
    // caller's variable and the return value therefore both hold the doubled text, for example
    // O'Neil becomes O''Neil. An argument that cannot become text returns "" and leaves the
    // variable unchanged.
    addMethod(QStringLiteral("ToSql"), [this](std::vector<Variant>& a) {
        Variant& v = arg(a, 0);
        QString text;
        if (!platform::bestEffort([&] { text = v.toString(); }))
            return Variant(QString());
        const QString doubled = ToSql(text);
        v = Variant(text);
        return Variant(doubled);
    });
    addMethod(QStringLiteral("BeginTrans"), [this](std::vector<Variant>&) {
        return Variant(BeginTrans());
    });
    addMethod(QStringLiteral("CommitTrans"), [this](std::vector<Variant>&) { return Variant(CommitTrans()); });
    addMethod(QStringLiteral("RollbackTrans"), [this](std::vector<Variant>&) {
        RollbackTrans();
        return Variant();
    });
}

DataAccess::~DataAccess() = default;

void DataAccess::setConnectionPromptHook(ConnectionPrompt hook) { promptHook() = std::move(hook); }

QString DataAccess::reportDatabase()
{
    // Each running program fills and reads a table of its own, whatever other
    // programs on the data folder print meanwhile; the folder goes at exit.
    const QString path = platform::scratchFolder() + QStringLiteral("/tmp.mdb");
    // a throwaway file of this program alone: it needs no sync to the disk
    jet::setThrowaway(path);
    // Made on first use, and again should a cleaner of the temporary folder take it.
    if (!QFileInfo::exists(path)) {
        // a log left of the file taken must not be read into the new one
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        jet::createDatabase(path, QString(), platform::schemaFolder() + QStringLiteral("/tmp.sql"));
    }
    return path;
}

// Each call runs reportDatabase again, so the scratch file is re-created whenever it has gone
// missing.
QString DataAccess::reportConnectionString()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + reportDatabase()
        + QStringLiteral(";Persist Security Info=False");
}

// A connection or result object from earlier is dropped even when the open below fails. connStr_
// is set before the open, so it holds the new string after a failed open too.
void DataAccess::Connect()
{
    // the earlier connection and result are released, not reused
    conn_ = std::make_shared<jet::Connection>();
    rs_ = std::make_shared<jet::Recordset>();
    connectFailure_.reset();
    try {
        const QString cs = Application::connectionString();
        conn_->setConnectionString(cs);
        connStr_ = cs;
        conn_->open();
    } catch (const platform::RuntimeError& e) {
        // Only a RuntimeError is stored; other exceptions propagate and leave connectFailure_
        // empty, so requireConnected has nothing to rethrow.
        connectFailure_ = e;
        throw;
    }
}

void DataAccess::Disconnect()
{
    // The connection must exist and be open. Afterwards both members are null, so any method that
    // needs a result raises ErrObjectNotSet until Connect runs again.
    requireConnection();
    if (!conn_->isOpen())
        platform::raise(platform::ErrProvider, QStringLiteral("Operation is not allowed when the object is closed."));
    conn_->close();
    conn_.reset();
    rs_.reset();
}

// Prompts for a database and test-opens it only to check the connection and store its string in
// connStr_. Both members end up null, so Connect must still run before any query.
void DataAccess::Connection()
{
    conn_ = std::make_shared<jet::Connection>();
    QString dataSource = platform::libraryFolder() + QStringLiteral("/telvano.mdb");
    QString password;
    // An empty hook falls back to the dialog, which starts on telvano.mdb in the libraries'
    // folder.
    const bool given = promptHook() ? promptHook()(dataSource, password) : promptForDatabase(dataSource, password);
    if (!given) {
        rs_.reset();
        platform::raise(platform::ErrProvider, QStringLiteral("Operation was canceled."));
    }
    const QString built = jet::connectionStringFor(dataSource, password.isEmpty() ? QString() : password);
    try {
        conn_->open(built);
    } catch (...) {
        rs_.reset();
        throw;
    }
    connStr_ = built;
    conn_->close();
    conn_.reset();
    rs_.reset();
}

// The result object is kept and can be reopened; only an open cursor is closed.
void DataAccess::closeResult()
{
    requireResult();
    if (rs_->isOpen())
        rs_->close();
}

void DataAccess::requireResult() const
{
    if (!rs_)
        platform::raise(platform::ErrObjectNotSet);
}

void DataAccess::requireConnection() const
{
    if (!conn_)
        platform::raise(platform::ErrObjectNotSet);
}

// Rethrows the stored Connect failure only while a connection exists and is not open; otherwise it
// does nothing and the provider reports its own error.
void DataAccess::requireConnected() const
{
    if (conn_ && connectFailure_ && !conn_->isOpen())
        throw *connectFailure_;
}

bool DataAccess::refused(const std::exception& e)
{
    platform::MsgBox(errorText(rolledBack(e)), platform::vbOKOnly, kTitle);
    return false;
}

// The rollback runs only on an open connection inside a transaction, and a failure of the rollback
// itself is ignored, so the caller sees the first error.
platform::RuntimeError DataAccess::rolledBack(const std::exception& e)
{
    if (conn_->isOpen() && conn_->transactionLevel() > 0)
        platform::bestEffort([&] { conn_->rollbackTrans(); });
    return refusal(e);
}

// The error number is kept; an empty description is filled from errorText.
platform::RuntimeError DataAccess::refusal(const std::exception& e)
{
    const platform::RuntimeError r = platform::asRuntimeError(e);
    return r.description().isEmpty() ? platform::RuntimeError(r.number(), errorText(e)) : r;
}

// closeResult needs rs_, so this raises ErrObjectNotSet after Disconnect or Connection. A query's
// errors propagate, while a statement's refusal is shown in a message box and gives false.
bool DataAccess::Execute(const QString& SQL, bool Query)
{
    closeResult();
    if (Query) {
        requireConnected();
        rs_->open(SQL, conn_);
        return true;
    }
    if (const auto r = statement(SQL)) {
        platform::MsgBox(errorText(*r), platform::vbOKOnly, kTitle);
        return false;
    }
    return true;
}

// Same path as a non-query Execute, but the refusal is thrown instead of shown.
void DataAccess::ExecuteOrRaise(const QString& SQL)
{
    closeResult();
    if (const auto r = statement(SQL))
        throw *r;
}

// Returns the refusal instead of throwing it; only a missing connection raises. Outside a caller's
// transaction the statement gets its own begin and commit, and any failure there is rolled back.
std::optional<platform::RuntimeError> DataAccess::statement(const QString& SQL)
{
    requireConnection();
    if (conn_->transactionLevel() > 0) {
        // Inside the caller's transaction no savepoint is needed: a refused
        // statement is undone whole and the transaction goes on.
        try {
            conn_->executeOne(SQL);
        } catch (const std::exception& e) {
            conn_->forgetEndedTransaction();
            return refusal(e);
        }
        return std::nullopt;
    }
    try {
        requireConnected();
        conn_->beginTrans();
        conn_->executeOne(SQL);
    } catch (const std::exception& e) {
        return rolledBack(e);
    }
    // a commit that fails is as refused as the statement
    try {
        conn_->commitTrans();
    } catch (const std::exception& e) {
        return rolledBack(e);
    }
    return std::nullopt;
}

qint64 DataAccess::RowsAffected() const
{
    requireConnection();
    return conn_->rowsAffected();
}

// Only provider errors become a message and false; an error with any other number propagates.
bool DataAccess::BeginTrans()
{
    requireConnection();
    requireConnected();
    try {
        conn_->beginTrans();
    } catch (const platform::RuntimeError& e) {
        if (e.number() != platform::ErrProvider)
            throw;
        // nothing was begun: a transaction of the caller's stays as it is
        platform::MsgBox(errorText(e), platform::vbOKOnly, kTitle);
        return false;
    }
    return true;
}

// A failed commit is rolled back when a transaction is still open, and the error is shown as a
// message.
bool DataAccess::CommitTrans()
{
    requireConnection();
    try {
        conn_->commitTrans();
    } catch (const std::exception& e) {
        return refused(e);
    }
    return true;
}

// Errors from the rollback propagate to the caller unchanged.
void DataAccess::RollbackTrans()
{
    requireConnection();
    conn_->rollbackTrans();
}

void DataAccess::Refresh()
{
    requireResult();
    rs_->requery();
}

// Example: 40000 records raise ErrOverflow, while 32767 is returned as it is.
qint16 DataAccess::RecordsCount() const
{
    const qint32 n = RecordCount();
    if (n > 32767)
        platform::raise(platform::ErrOverflow);
    return qint16(n);
}

qint32 DataAccess::RecordCount() const
{
    requireResult();
    return rs_->recordCount();
}

// Positions start at 1: position 1 asks for row 0, and 0 or a negative position gives false
// without reading the cursor.
bool DataAccess::HasRecord(qint32 Position) const
{
    requireResult();
    return Position >= 1 && rs_->hasRow(qint64(Position) - 1);
}

// Both arguments are written back as doubles. first is a 0-based row, and last is the last offset
// from first. Example: Start 2.5 rounds half-even to 2, so first is 1; Length 10 gives last 9,
// which is ten rows; Length 0 gives last -1, which is no rows.
DataAccess::Page DataAccess::page(Variant& Start, Variant& Length)
{
    const double start = Start.toDouble();
    const double length = Length.toDouble();
    Start = Variant(start);
    Length = Variant(length);
    Page p;
    // A position the cursor refuses leaves it on the first row; the page
    // stops at the last row, so the count is never needed.
    const double position = platform::roundHalfEven(start);
    p.first = position >= 1 ? qint32(qMin(position, 2147483647.0)) - 1 : 0;
    p.last = length - 1 < 0 ? -1 : qint32(qMin(length - 1, 2147483646.0));
    return p;
}

// The const overloads work on copies, so the caller's Start and Length stay unchanged.
void DataAccess::RetriveData(QTreeWidget* ListView, const Variant& Start, const Variant& Length)
{
    Variant s = Start, l = Length;
    RetriveData(ListView, s, l);
}

void DataAccess::RetriveData(QTreeWidget* ListView, const Variant& Start, const Variant& Length, const RowMaker& make)
{
    Variant s = Start, l = Length;
    fillList(ListView, s, l, make);
}

void DataAccess::RetriveData(QTreeWidget* ListView, Variant& Start, Variant& Length)
{
    fillList(ListView, Start, Length, {});
}

// A null widget is ignored. Each step is best effort, so a failed step lets the next one run, and
// the widget is always shown again at the end.
void DataAccess::fillList(QTreeWidget* ListView, Variant& Start, Variant& Length, const RowMaker& make)
{
    if (!ListView)
        return;
    copyFailure_.reset();
    // The room for the new rows is taken before the old rows go, so that
    // their memory serves the new rows instead of being merged away.
    QList<QTreeWidgetItem*> items;
    platform::bestEffort([&] { items.reserve(qBound(0, int(Length.toDouble()), 4096)); });
    ListView->setVisible(false);
    platform::bestEffort([&] {
        ListView->clear();
        ListView->setColumnCount(0);
    });
    Page p;
    bool paged = false;
    platform::bestEffort([&] {
        requireResult();
        QStringList names;
        for (int i = 0; i < rs_->fieldCount(); ++i)
            names << rs_->field(i).name;
        ListView->setColumnCount(int(names.size()));
        ListView->setHeaderLabels(names);
    });
    platform::bestEffort([&] {
        requireResult();
        p = page(Start, Length);
        paged = true;
    });
    // paged is false when there is no result or the page cannot be computed, and then no rows are
    // added.
    if (paged) {
        platform::bestEffort([&] {
            const int n = rs_->fieldCount();
            std::vector<jet::Field> fields;
            for (int i = 0; i < n; ++i)
                fields.push_back(rs_->field(i));
            // The rows before one that cannot be read are listed.
            eachPageRow(p, [&](qint32, const std::vector<Variant>& row) {
                QStringList texts;
                texts.reserve(n + 1); // room for a text of the maker's
                QString first;
                platform::bestEffort([&] { first = row[0].toString(); }); // a null value shows ""
                texts << first;
                for (int f = 1; f < n; ++f) {
                    QString t;
                    platform::bestEffort([&] { t = cellText(fields[f], row[f]); });
                    texts << t;
                }
                // The row maker can build its own item type from the texts, and it gets room for
                // one more text.
                items << (make ? make(texts) : new QTreeWidgetItem(texts));
            });
        });
        platform::bestEffort([&] { ListView->addTopLevelItems(items); });
    }
    ListView->setVisible(true);
}

void DataAccess::GetData(DbRecordset& db, const Variant& Start, const Variant& Length)
{
    Variant s = Start, l = Length;
    GetData(db, s, l);
}

// Failures are collected through kept rather than thrown: only the first is stored in
// copyFailure_, and the copy goes on wherever it can.
void DataAccess::GetData(DbRecordset& db, Variant& Start, Variant& Length)
{
    copyFailure_.reset();
    platform::bestEffort([&] {
        const double start = Start.toDouble(), length = Length.toDouble();
        Start = Variant(start);
        Length = Variant(length);
    });
    // Records and fields are cleared before copying, so a failed copy leaves a set that holds only
    // what was copied.
    platform::bestEffort([&] { db.ClearRecords(); });
    platform::bestEffort([&] { db.ClearFields(); });
    kept(platform::failureOf([&] {
        requireResult();
        for (int i = 0; i < rs_->fieldCount(); ++i)
            kept(platform::failureOf([&] { db.AddFieldName(rs_->field(i).name); }));
    }));
    Page p;
    if (!kept(platform::failureOf([&] {
            requireResult();
            p = page(Start, Length);
        })))
        return;
    const int n = rs_->fieldCount();
    eachPageRow(p, [&](qint32 i, const std::vector<Variant>& row) {
        kept(platform::failureOf([&] { db.AddNewRecord(); }));
        // a null first value is refused by the record set and the cell stays empty
        if (!row[0].isNull())
            platform::bestEffort([&] { db.SetFieldValue(i, 0, row[0]); });
        for (int f = 1; f < n; ++f)
            platform::bestEffort([&] { db.SetFieldValue(i, f, Variant(cellText(rs_->field(f), row[f]))); });
    });
}

// Reads rows first..first+last and stops at the first row that fails or is absent. When it stops
// early without an earlier failure, requireResultEnd checks whether rows went missing.
void DataAccess::eachPageRow(const Page& p, const std::function<void(qint32, const std::vector<Variant>&)>& take)
{
    qint32 i = 0;
    for (; i <= p.last; ++i) {
        const std::vector<Variant>* at = nullptr;
        if (!kept(platform::failureOf([&] { at = rs_->row(qint64(p.first) + i); })) || !at)
            break;
        take(i, *at);
    }
    if (i <= p.last && !copyFailure_)
        requireResultEnd(qint64(p.first) + i);
}

// Like GetData, but after any failure the records are cleared and the first failure is thrown. The
// field names stay.
void DataAccess::GetWholeData(DbRecordset& db, const Variant& Start, const Variant& Length)
{
    GetData(db, Start, Length);
    if (!copyFailure_)
        return;
    platform::bestEffort([&] { db.ClearRecords(); });
    throw *copyFailure_;
}

// Keeps the first failure only; later ones are dropped. Returns true when there was no failure.
bool DataAccess::kept(std::optional<platform::RuntimeError> failure)
{
    if (!failure)
        return true;
    if (!copyFailure_)
        copyFailure_ = std::move(failure);
    return false;
}

void DataAccess::requireResultEnd(qint64 end)
{
    // The count is known once the cursor has met the end; a cursor begun
    // again after a failure reads a newer snapshot, which may hold fewer rows.
    qint32 count = 0;
    // Example: with first 5, the read stops at offset 3, so end is 8. A count of 8 means the page
    // just ran past the last row; a count of 20 means rows vanished and is recorded.
    if (!kept(platform::failureOf([&] { count = rs_->recordCount(); })) || end >= count)
        return;
    kept(platform::RuntimeError(
        platform::ErrProvider,
        QStringLiteral("Il risultato è cambiato durante la lettura: lette %1 righe di %2.").arg(end).arg(count)));
}

// Doubles each single quote in place and returns the result. Example: it's becomes it''s.
QString DataAccess::ToSql(QString& SqlStr) const
{
    SqlStr.replace(QLatin1Char('\''), QLatin1String("''"));
    return SqlStr;
}

QString DataAccess::ToSql(const QString& SqlStr) const
{
    QString s = SqlStr;
    return ToSql(s);
}

// All four arguments are written back as text. The key joins table and id, so table Clienti with
// id 12 gives Clienti12. Returns "0" when the lock is taken, otherwise a message naming the user
// who holds it.
QString DataAccess::LockRecord(Variant& UserName, Variant& TableName, Variant& ID, Variant& DateTime)
{
    const QString user = UserName.toString();
    UserName = Variant(user);
    const QString table = TableName.toString();
    TableName = Variant(table);
    const QString id = ID.toString();
    ID = Variant(id);
    const QString when = DateTime.toString();
    DateTime = Variant(when);

    // This needs rs_, since the lookup is read through it.
    closeResult();
    requireConnection();
    const QString key = ToSql(table + id);
    // the test and the insert are one step for every other caller
    conn_->beginTrans();
    try {
        rs_->open(QStringLiteral("select * from ID where lock='") + key + QStringLiteral("';"), conn_);
        // The transaction is committed on this path too, so nothing is left open when another user
        // holds the lock.
        if (rs_->recordCount() > 0) {
            const QString holder = rs_->value(QStringLiteral("UserName")).text();
            conn_->commitTrans();
            return QStringLiteral("Il record selezionato è bloccato dall'utente ") + holder;
        }
        conn_->execute(QStringLiteral("INSERT INTO ID (Lock,UserName,[Date]) VALUES ('") + key + QStringLiteral("','")
            + ToSql(user) + QStringLiteral("','") + ToSql(when) + QStringLiteral("');"));
        conn_->commitTrans();
    } catch (...) {
        if (conn_->isOpen() && conn_->transactionLevel() > 0)
            platform::bestEffort([&] { conn_->rollbackTrans(); });
        throw;
    }
    return QStringLiteral("0");
}

void DataAccess::UnLockRecord(Variant& TableName, Variant& ID)
{
    // The same key as LockRecord; a key with no row deletes nothing and raises nothing here.
    const QString key = ToSql(TableName.toString() + ID.toString());
    requireConnection();
    conn_->execute(QStringLiteral("DELETE FROM ID WHERE Lock='") + key + QStringLiteral("';"));
}

void DataAccess::SetDBPassword(Variant& OldPassword, Variant& NewPassword, Variant& DBName)
{
    // Works on the named file directly and needs no open connection of this object.
    jet::changePassword(DBName.toString(), OldPassword.toString(), NewPassword.toString());
}

void DataAccess::ClearReportTable()
{
    // Each call opens its own connection to the scratch database and does not use conn_.
    jet::Connection c(reportConnectionString());
    c.open();
    // a table that stays (a full scratch folder) is told, not printed again
    c.execute(QStringLiteral("drop table if exists tmp"));
}

// Copies every field and row of the set into a new table Tmp where every column is varchar(255).
// Example: fields A and B give "[A] varchar (255),[B] varchar (255) ".
void DataAccess::CreateReportTable(DbRecordset& Recordset)
{
    jet::Connection c(reportConnectionString());
    auto listOf = [&](auto item) {
        QString s;
        for (qint32 i = 0; i < Recordset.FieldsCount(); ++i)
            s += item(i);
        // a set without fields has no last comma to replace
        if (s.isEmpty())
            platform::raise(platform::ErrInvalidArgument);
        // The trailing comma becomes a space, so the list can be closed with ")".
        s[s.size() - 1] = QLatin1Char(' ');
        return s;
    };
    constexpr int columnSize = 255;
    const QString definitions = listOf([&](qint32 i) {
        return QLatin1Char('[') + Recordset.GetFieldName(i) + QStringLiteral("] varchar (%1),").arg(columnSize);
    });
    // A set with no fields has already raised in listOf, before the connection is opened.
    c.open();
    const QString create = QStringLiteral("CREATE TABLE Tmp (") + definitions + QStringLiteral(");");
    jet::requireOneStatement(create); // a field name cannot smuggle in a statement
    // One commit for the whole copy rather than one for each row.
    c.beginTrans();
    try {
        c.execute(create);
        const QString columns = listOf([&](qint32 i) { return QLatin1Char('[') + Recordset.GetFieldName(i) + QStringLiteral("],"); });
        for (qint32 r = 0; r < Recordset.RecordsCount(); ++r) {
            const QString values = listOf([&](qint32 f) {
                // a longer value is printed cut rather than ending the copy there
                return QLatin1Char('\'') + ToSql(Recordset.GetFieldValue(r, f).left(columnSize)) + QStringLiteral("',");
            });
            c.execute(QStringLiteral("INSERT INTO Tmp (") + columns + QStringLiteral(") VALUES (") + values + QStringLiteral(");"));
        }
    } catch (...) {
        // the table and the rows copied before a failure stay, as they were
        // when each row was its own commit
        c.forgetEndedTransaction();
        if (c.transactionLevel() > 0)
            platform::bestEffort([&] { c.commitTrans(); });
        throw;
    }
    c.commitTrans();
}

} // namespace VaroltoData
