/*
 * Keeps one connection and four commands that share it. Each command's record set exists from
 * construction and is opened only by running the command over the open connection. Open and
 * setConnectionString refuse an open connection. Close refuses a closed one, and first closes each
 * open record set of the owner so that no set outlives the connection it was read through. Names
 * are matched ignoring case.
 */
#include "platform/reports/DataEnvironment.h"

#include "platform/jet/Jet.h"
#include "platform/runtime/RuntimeError.h"

namespace platform {

namespace {
constexpr int ErrObjectClosed = 3704;
constexpr int ErrObjectOpen = 3705;
} // namespace

int DataEnvironment::Connection::State() const
{
    return connection_ && connection_->isOpen() ? adStateOpen : adStateClosed;
}

void DataEnvironment::Connection::setConnectionString(const QString& cs)
{
    if (State() == adStateOpen)
        raise(ErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    connectionString_ = cs;
}

void DataEnvironment::Connection::Open(const QString& connectionString, const QString&, const QString&, int)
{
    if (State() == adStateOpen)
        raise(ErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    if (!connectionString.isEmpty())
        connectionString_ = connectionString;
    // The engine connection is stored only after open returns, so an open that throws leaves State
    // closed and the earlier connection string in place.
    auto c = std::make_shared<jet::Connection>(connectionString_);
    c->open();
    connection_ = std::move(c);
}

void DataEnvironment::Connection::Close()
{
    if (State() != adStateOpen)
        raise(ErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    for (auto& c : owner_.commands_) {
        if (c.recordset->isOpen())
            c.recordset->close();
    }
    connection_->close();
    connection_.reset();
}

DataEnvironment::DataEnvironment() : connection_(*this)
{
    for (int i = 1; i <= 4; ++i)
        commands_.push_back({QStringLiteral("Command%1").arg(i), QStringLiteral("select * from Tmp"),
                             std::make_shared<jet::Recordset>()});
}

DataEnvironment::~DataEnvironment() = default;

const DataEnvironment::Command& DataEnvironment::command(const QString& name) const
{
    // A set's own name is accepted by dropping its "rs" prefix: "rsCommand2" looks up "Command2",
    // and "RSCOMMAND2" does too.
    QString n = name;
    if (n.startsWith(QLatin1String("rs"), Qt::CaseInsensitive))
        n = n.mid(2);
    for (const auto& c : commands_) {
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return c;
    }
    raise(ErrSubscript);
}

void DataEnvironment::runCommand(const QString& name)
{
    const Command& c = command(name);
    if (connection_.State() != adStateOpen)
        raise(ErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    // A command that runs again rereads the table: its set is closed and then opened anew over the
    // current connection.
    if (c.recordset->isOpen())
        c.recordset->close();
    c.recordset->open(c.sql, connection_.connection_);
}

std::shared_ptr<jet::Recordset> DataEnvironment::recordset(const QString& name) const
{
    return command(name).recordset;
}

} // namespace platform
