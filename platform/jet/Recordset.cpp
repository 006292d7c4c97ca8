#include "platform/jet/JetInternal.h"

namespace platform::jet {

using namespace detail;

namespace {
[[noreturn]] void noCurrentRecord()
{
    raise(ErrProvider, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
}
} // namespace

void Recordset::open(const QString& sql, std::shared_ptr<Connection> connection)
{
    if (open_)
        fail(QStringLiteral("Operation is not allowed when the object is open."));
    if (connection)
        connection_ = std::move(connection);
    if (!connection_ || !connection_->isOpen())
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    requireOneStatement(sql);
    source_ = sql;
    load();
    open_ = true;
}

void Recordset::open(const QString& sql) { open(sql, nullptr); }

void Recordset::close()
{
    if (!open_)
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    open_ = false;
    fields_.clear();
    rows_.clear();
    pos_ = 0;
}

void Recordset::requery()
{
    requireOpen();
    if (!connection_ || !connection_->isOpen())
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    load();
}

void Recordset::load()
{
    fields_.clear();
    rows_.clear();
    pos_ = 0;
    const auto statements = translate(source_);
    // an action statement opened as a query runs and gives no rows
    if (statements.size() != 1 || !statements.front().alteredTable.isEmpty()) {
        connection_->execute(source_);
        return;
    }
    auto* db = static_cast<sqlite3*>(connection_->db_);
    const QByteArray sql = statements.front().sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        failDb(db);
    const int n = sqlite3_column_count(st);
    std::vector<int> declared(n);
    fields_.resize(n);
    for (int i = 0; i < n; ++i) {
        fields_[i].name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* d = sqlite3_column_decltype(st, i);
        declared[i] = d ? typeOfDeclared(QString::fromUtf8(d)) : 0;
        fields_[i].type = declared[i];
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(readValue(sqlite3_column_value(st, i), declared[i]));
        rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const QString m = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        rows_.clear();
        fields_.clear();
        fail(m);
    }
    sqlite3_finalize(st);
    // an expression has no declared type: its first value tells
    for (int i = 0; i < n; ++i) {
        if (declared[i])
            continue;
        int type = adVarWChar;
        for (const auto& row : rows_) {
            const Variant& v = row[i];
            if (v.isNull())
                continue;
            switch (v.type()) {
            case VarType::Long: type = adInteger; break;
            case VarType::Double: type = adDouble; break;
            case VarType::Date: type = adDate; break;
            case VarType::Boolean: type = adBoolean; break;
            default: type = adVarWChar;
            }
            break;
        }
        fields_[i].type = type;
    }
}

void Recordset::requireOpen() const
{
    if (!open_)
        raise(ErrProvider, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (pos_ < 0 || pos_ >= qint64(rows_.size()))
        noCurrentRecord();
}

qint32 Recordset::recordCount() const
{
    requireOpen();
    return qint32(rows_.size());
}

bool Recordset::eof() const
{
    requireOpen();
    return pos_ >= qint64(rows_.size());
}

bool Recordset::bof() const
{
    requireOpen();
    return rows_.empty() || pos_ < 0;
}

void Recordset::moveFirst()
{
    requireOpen();
    pos_ = 0;
}

void Recordset::moveLast()
{
    requireOpen();
    pos_ = rows_.empty() ? 0 : qint64(rows_.size()) - 1;
}

void Recordset::moveNext()
{
    requireOpen();
    if (pos_ >= qint64(rows_.size()))
        noCurrentRecord();
    ++pos_;
}

void Recordset::movePrevious()
{
    requireOpen();
    if (pos_ < 0)
        noCurrentRecord();
    --pos_;
}

qint32 Recordset::absolutePosition() const
{
    requireOpen();
    if (pos_ < 0)
        return -2; // before the first row
    if (pos_ >= qint64(rows_.size()))
        return -3; // after the last row
    return qint32(pos_ + 1);
}

void Recordset::setAbsolutePosition(qint32 position)
{
    requireOpen();
    if (position < 1 || position > qint64(rows_.size()))
        raise(ErrProvider, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    pos_ = position - 1;
}

int Recordset::fieldCount() const
{
    requireOpen();
    return int(fields_.size());
}

const Field& Recordset::field(int index) const
{
    requireOpen();
    if (index < 0 || index >= int(fields_.size()))
        raise(ErrProvider, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return fields_[index];
}

int Recordset::fieldIndex(const QString& name) const
{
    requireOpen();
    for (int i = 0; i < int(fields_.size()); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Variant Recordset::value(int index) const
{
    field(index);
    requireCurrent();
    return rows_[pos_][index];
}

Variant Recordset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        raise(ErrProvider, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return value(i);
}

const std::vector<std::vector<Variant>>& Recordset::rows() const
{
    requireOpen();
    return rows_;
}

} // namespace platform::jet
