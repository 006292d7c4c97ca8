/*
 * Reads the rows of a single query from SQLite a block of kBlock rows at a time and offers them
 * through a cursor position: pos_ is -1 before the first row, and eof/bof test whether a row
 * exists there. open and requery call load, which translates the text, runs any action statement
 * on the spot, or checks out a prepared statement as cursor_, registers this object as a reader of
 * the connection, works out field types and reads block 0. row() maps an index to a block and
 * reads that block by stepping cursor_, restarting the cursor when it has passed the block. Block
 * 0 always stays cached, along with at most kKeptBlocks other blocks. count_ stays -1 until the
 * end is reached or counted, and release hands the statement back once every row is read.
 */
#include "platform/jet/JetInternal.h"

namespace platform::jet {

using namespace detail;

namespace {
// Raised wherever an operation needs a row at pos_ and none exists; being noreturn, it can end a
// branch with no value after it.
[[noreturn]] void noCurrentRecord()
{
    raise(ErrProvider, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
}
} // namespace

namespace {
// Rows read at a time: a page of the windows' lists is one block.
constexpr qint64 kBlock = 500;
// Blocks kept besides the first.
constexpr size_t kKeptBlocks = 8;
} // namespace

// Releasing here hands a live statement back to the connection (or finalizes it) and removes this
// address from the connection's readers.
Recordset::~Recordset() { release(); }

// The connection tracks readers by address, so a live cursor's registration moves from the source
// to this object. The source then loses its cursor and open flag, so its destructor releases
// nothing.
Recordset::Recordset(Recordset&& o) noexcept
    : connection_(o.connection_), source_(std::move(o.source_)), sql_(std::move(o.sql_)), params_(std::move(o.params_)),
      open_(o.open_), fields_(std::move(o.fields_)), declared_(std::move(o.declared_)), pos_(o.pos_),
      cursor_(o.cursor_), stepped_(o.stepped_), count_(o.count_), blocks_(std::move(o.blocks_)),
      spare_(std::move(o.spare_)), all_(std::move(o.all_)),
      allRead_(o.allRead_)
{
    if (cursor_ && connection_) {
        connection_->removeReader(&o);
        connection_->addReader(this);
    }
    o.cursor_ = nullptr;
    o.open_ = false;
}

// A null connection keeps the one set before, so open(sql) reopens on the same connection. open_
// is set only after load succeeds, so a failed load leaves the recordset closed.
void Recordset::open(const QString& sql, std::shared_ptr<Connection> connection)
{
    if (open_)
        fail(QStringLiteral("Operation is not allowed when the object is open."));
    if (connection)
        connection_ = std::move(connection);
    if (!connection_)
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    // The connection is checked before anything is translated or run.
    connection_->requireOpen();
    source_ = sql;
    load();
    open_ = true;
}

void Recordset::open(const QString& sql) { open(sql, nullptr); }

// reset releases the cursor and drops every cached row, but connection_ stays, so a later
// open(sql) can reuse it.
void Recordset::close()
{
    if (!open_)
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    open_ = false;
    reset();
}

// load starts with reset, so cached blocks, the count and pos_ go back to their initial state and
// the source text is run again.
void Recordset::requery()
{
    requireOpen();
    if (!connection_ || !connection_->isOpen())
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    load();
}

// count_ = -1 means the row count is not yet known; peekedAt_ = -1 means no look-ahead row is
// held.
void Recordset::reset()
{
    release();
    fields_.clear();
    declared_.clear();
    blocks_.clear();
    spare_.clear();
    all_.clear();
    allRead_ = false;
    count_ = -1;
    stepped_ = 0;
    pos_ = 0;
    peekedAt_ = -1;
}

// cursor_ is cleared before the statement is handed on, so a second call while that happens finds
// nothing to release. Without a connection, the statement is finalized directly.
void Recordset::release() const
{
    if (!cursor_)
        return;
    void* c = cursor_;
    cursor_ = nullptr;
    if (connection_) {
        connection_->removeReader(const_cast<Recordset*>(this));
        connection_->checkin(c, sql_);
    } else {
        sqlite3_finalize(static_cast<sqlite3_stmt*>(c));
    }
}

// Example: "select 1; select 2" gives count 2 and fails. Text that translates to several
// statements (an ALTER COLUMN becomes four) or to one that alters a table is run at once and
// leaves no cursor, with count_ set to 0.
void Recordset::load()
{
    reset();
    int count = 0;
    const auto statements = connection_->translateHere(source_, &count);
    // text appended to a query can never run as another statement
    if (count > 1)
        fail(QStringLiteral("Characters found after end of SQL statement."));
    // an action statement opened as a query runs and gives no rows
    if (statements.size() != 1 || !statements.front().alteredTable.isEmpty()) {
        connection_->runStatements(statements);
        count_ = 0;
        return;
    }
    sql_ = statements.front().sql;
    params_ = statements.front().params;
    auto* st = static_cast<sqlite3_stmt*>(connection_->checkout(sql_, params_));
    cursor_ = st;
    connection_->addReader(this);
    // Field names come from the prepared statement, so they exist even when the query returns no
    // rows.
    const int n = sqlite3_column_count(st);
    declared_.resize(n);
    fields_.resize(n);
    for (int i = 0; i < n; ++i) {
        fields_[i].name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* d = sqlite3_column_decltype(st, i);
        // A column with no declared type (an expression) gets 0 here and is typed below from its
        // values.
        declared_[i] = d ? typeOfDeclared(QString::fromUtf8(d)) : 0;
        fields_[i].type = declared_[i];
    }
    // A failure while reading the first block would leave a checked-out cursor and half-filled
    // fields, so everything is reset before rethrowing. open then leaves open_ false.
    try {
        readBlock(0);
    } catch (...) {
        reset();
        throw;
    }
    // an expression has no declared type: its first value tells
    static const std::vector<std::vector<Variant>> none;
    // With no stored block, the loop below sees no rows, and every undeclared column stays text.
    const auto& first = blocks_.empty() ? none : blocks_.front().second;
    for (int i = 0; i < n; ++i) {
        if (declared_[i])
            continue;
        // The first non-null value in block 0 decides the type. For example, a count(*) column
        // whose first value is a Long becomes adInteger, and a column that is null in every row of
        // the block stays adVarWChar.
        int type = adVarWChar;
        for (const auto& row : first) {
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

// The look-ahead row belongs to the old cursor, so it is dropped. stepped_ returns to 0 because
// the new statement stands before its first row.
void Recordset::restart() const
{
    // the new cursor starts while the old one still holds the snapshot
    void* fresh = connection_->checkout(sql_, params_);
    release();
    cursor_ = fresh;
    connection_->addReader(const_cast<Recordset*>(this));
    stepped_ = 0;
    peekedAt_ = -1;
}

// stepped_ counts the rows the cursor has passed, so reaching the end gives the exact count.
bool Recordset::skipRow() const
{
    auto* st = static_cast<sqlite3_stmt*>(cursor_);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        ++stepped_;
        return true;
    }
    if (rc == SQLITE_DONE) {
        count_ = stepped_;
        release(); // every row is read: the snapshot is no longer needed
        return false;
    }
    // The failure text is read before release, while the statement still belongs to this reader.
    const QString m = lastFailureText(sqlite3_db_handle(st));
    release();
    raise(ErrProvider, m);
}

// out is cleared but keeps its capacity, so a reused row vector allocates nothing. Each value is
// converted by its column's declared kind.
void Recordset::readRow(std::vector<Variant>& out) const
{
    auto* st = static_cast<sqlite3_stmt*>(cursor_);
    const int n = int(declared_.size());
    out.clear();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.push_back(readValue(sqlite3_column_value(st, i), declared_[i]));
}

// On a cache hit, the block moves to the back, so the front holds the least recently used block.
// Block 0 is never moved. Example: block 3 starts at row 1500, and when count_ is known to be
// 1400, nothing is read and no block is stored.
void Recordset::readBlock(qint64 block) const
{
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (blocks_[i].first == block) {
            if (block != 0 && i + 1 != blocks_.size())
                std::rotate(blocks_.begin() + qint64(i), blocks_.begin() + qint64(i) + 1, blocks_.end());
            return;
        }
    const qint64 from = block * kBlock;
    if (count_ >= 0 && from >= count_)
        return;
    if (!connection_ || !connection_->isOpen())
        fail(QStringLiteral("Operation is not allowed when the object is closed."));
    // The rows of the block last dropped are read into again: a reader that
    // goes through every row then allocates no row of its own.
    std::vector<std::vector<Variant>> rows = std::move(spare_);
    spare_.clear();
    rows.reserve(size_t(kBlock));
    size_t filled = 0;
    // Slots left in rows from a dropped block are filled in place; a new slot is added only past
    // their number.
    auto next = [&]() -> std::vector<Variant>& {
        if (filled == rows.size())
            rows.emplace_back();
        return rows[filled++];
    };
    if (cursor_ && peekedAt_ == from && stepped_ == from + 1) {
        // the block starts at the row a look-ahead already read, in the same snapshot
        next() = std::move(peeked_);
        peekedAt_ = -1;
    } else {
        // Restarting is needed when the cursor is gone (released at the end) or already past the
        // block. For example, reading block 0 after block 2 finds stepped_ at 1500, which is
        // greater than 0.
        if (!cursor_ || stepped_ > from)
            restart();
        // If the result ends before the block's first row, the buffers return to spare_ and no
        // block is stored.
        while (stepped_ < from)
            if (!skipRow()) {
                spare_ = std::move(rows);
                return;
            }
    }
    // A block shorter than kBlock means skipRow reached the end, which has already set count_ and
    // released the cursor.
    while (qint64(filled) < kBlock && skipRow())
        readRow(next());
    // Slots inherited from the spare beyond the rows read are dropped, so the block's size is its
    // row count.
    rows.resize(filled);
    blocks_.emplace_back(block, std::move(rows));
    // the first block stays; the oldest of the others goes
    size_t others = 0;
    for (const auto& b : blocks_)
        others += b.first != 0;
    // Example: once a ninth block other than block 0 is stored, the first non-zero block from the
    // front (the least recently used) is dropped, and its rows become the next spare.
    if (others > kKeptBlocks)
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->first != 0) {
                spare_ = std::move(it->second);
                blocks_.erase(it);
                break;
            }
}

// The pointer goes into the cache, so it stays valid only until a later read drops or reuses that
// block. The search runs from the back because a block just read or touched sits last.
const std::vector<Variant>* Recordset::row(qint64 index) const
{
    requireOpen();
    if (index < 0 || (count_ >= 0 && index >= count_))
        return nullptr;
    // Example: index 1234 is offset 234 in block 2.
    const qint64 block = index / kBlock;
    readBlock(block);
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
        if (it->first == block)
            return index % kBlock < qint64(it->second.size()) ? &it->second[size_t(index % kBlock)] : nullptr;
    return nullptr;
}

// Answers from what is already known whenever it can, so the check itself avoids reading a block.
bool Recordset::hasRow(qint64 index) const
{
    requireOpen();
    if (index < 0 || (count_ >= 0 && index >= count_))
        return false;
    const qint64 block = index / kBlock;
    for (const auto& b : blocks_)
        if (b.first == block)
            return index % kBlock < qint64(b.second.size());
    // A known count bounds the index at the first test, and a look-ahead row standing exactly at
    // index proves that the row exists.
    if (count_ >= 0 || (cursor_ && peekedAt_ == index && stepped_ == index + 1))
        return true;
    // "Is there a page after this one": the first row of the next block, right
    // where the cursor stands, is read alone and kept for that block. Any other
    // row is read with its block, so that no row of the snapshot is passed unread.
    if (!cursor_ || index % kBlock != 0 || stepped_ != index)
        return row(index) != nullptr;
    if (!skipRow())
        return false;
    readRow(peeked_);
    peekedAt_ = index;
    return true;
}

void Recordset::requireOpen() const
{
    if (!open_)
        raise(ErrProvider, QStringLiteral("Operation is not allowed when the object is closed."));
}

// row(pos_) may read a block, so the current row is loaded as a side effect.
void Recordset::requireCurrent() const
{
    requireOpen();
    if (!row(pos_))
        noCurrentRecord();
}

// The count is taken once and then cached in count_. If the count(*) wrapper cannot be prepared or
// fails, its RuntimeError is swallowed, and the cursor is stepped to the end instead, which sets
// count_ in skipRow.
qint32 Recordset::recordCount() const
{
    requireOpen();
    if (count_ < 0) {
        // counted in the snapshot that the cursor holds, so that it agrees with the rows
        if (!cursor_)
            restart();
        bool counted = false;
        try {
            const QString sql = QStringLiteral("SELECT count(*) FROM (") + sql_ + QLatin1Char(')');
            auto* st = static_cast<sqlite3_stmt*>(connection_->checkout(sql, params_));
            if (sqlite3_step(st) == SQLITE_ROW) {
                count_ = sqlite3_column_int64(st, 0);
                counted = true;
            }
            connection_->checkin(st, sql);
        } catch (const RuntimeError&) {
        }
        if (!counted) { // a statement that cannot be counted apart is read to its end
            while (skipRow()) {
            }
        }
    }
    // count_ is 64-bit and is narrowed here to the 32-bit count the interface returns.
    return qint32(count_);
}

// Position -1 (before the first row) is not EOF. Any position with no row, including 0 in an empty
// result, is EOF.
bool Recordset::eof() const
{
    requireOpen();
    return pos_ >= 0 && !row(pos_);
}

// An empty result makes BOF true at every position, so BOF and EOF are both true.
bool Recordset::bof() const
{
    requireOpen();
    return !row(0) || pos_ < 0;
}

void Recordset::moveFirst()
{
    requireOpen();
    pos_ = 0;
}

// recordCount forces the count. An empty result puts pos_ at 0, where both BOF and EOF hold.
void Recordset::moveLast()
{
    requireOpen();
    const qint32 n = recordCount();
    pos_ = n == 0 ? 0 : qint64(n) - 1;
}

// Moving from -1 to 0 is allowed. Moving from a position with no row (past the end) raises an
// error.
void Recordset::moveNext()
{
    requireOpen();
    if (pos_ >= 0 && !row(pos_))
        noCurrentRecord();
    ++pos_;
}

// Moving from 0 reaches -1 (BOF). Moving from -1 raises an error.
void Recordset::movePrevious()
{
    requireOpen();
    if (pos_ < 0)
        noCurrentRecord();
    --pos_;
}

// Positions are 1-based: pos_ 0 reports 1.
qint32 Recordset::absolutePosition() const
{
    requireOpen();
    if (pos_ < 0)
        return -2; // before the first row
    if (!row(pos_))
        return -3; // after the last row
    return qint32(pos_ + 1);
}

// The 1-based position is checked by reading its row, so an out-of-range value fails before pos_
// changes.
void Recordset::setAbsolutePosition(qint32 position)
{
    requireOpen();
    if (position < 1 || !row(position - 1))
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

// Names are compared without regard to case, and the first match wins; -1 means none.
int Recordset::fieldIndex(const QString& name) const
{
    requireOpen();
    for (int i = 0; i < int(fields_.size()); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Calling field first means a bad ordinal reports the collection error before any current-record
// error.
Variant Recordset::value(int index) const
{
    field(index);
    requireCurrent();
    return (*row(pos_))[size_t(index)];
}

Variant Recordset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        raise(ErrProvider, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return value(i);
}

// The whole result is read once into all_ through a fresh cursor, apart from the block cache.
// Reading to the end sets count_ and releases the cursor. An action statement (sql_ empty, count_
// 0) gives an empty list without touching SQLite.
const std::vector<std::vector<Variant>>& Recordset::rows() const
{
    requireOpen();
    if (!allRead_) {
        all_.clear();
        if (count_ != 0 && !sql_.isEmpty()) {
            restart();
            while (skipRow()) {
                all_.emplace_back();
                readRow(all_.back());
            }
        }
        allRead_ = true;
    }
    return all_;
}

} // namespace platform::jet
