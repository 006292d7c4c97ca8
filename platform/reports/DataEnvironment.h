#pragma once
#include <QString>
#include <memory>
#include <vector>

namespace platform {

namespace jet {
class Connection;
class Recordset;
} // namespace jet

// The report data environment of the old platform: the connection
// `Connection1` and the commands `Command1` to `Command4`, each reading the
// whole table Tmp into a read-only record set of its own (`rsCommand1` to
// `rsCommand4`). Closing the connection closes the record sets.
class DataEnvironment {
public:
    enum State { adStateClosed = 0, adStateOpen = 1 };

    class Connection {
    public:
        int State() const;
        QString ConnectionString() const { return connectionString_; }
        // Fails (3705) while the connection is open, as the old data layer did.
        void setConnectionString(const QString& cs);
        // An empty connection string uses the one set before; the user name,
        // password and options are taken and not used by the engine.
        void Open(const QString& connectionString = QString(), const QString& userId = QString(),
                  const QString& password = QString(), int options = -1);
        // Fails (3704) when the connection is not open.
        void Close();

    private:
        friend class DataEnvironment;
        explicit Connection(DataEnvironment& owner) : owner_(owner) {}
        DataEnvironment& owner_;
        QString connectionString_ = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;");
        std::shared_ptr<jet::Connection> connection_;
    };

    DataEnvironment();
    ~DataEnvironment();
    DataEnvironment(const DataEnvironment&) = delete;
    DataEnvironment& operator=(const DataEnvironment&) = delete;

    Connection& Connection1() { return connection_; }

    // Runs a command ("Command1" to "Command4", any case) and opens its record
    // set; fails (3704) while the connection is closed, 9 for an unknown name.
    void runCommand(const QString& command);
    void Command1() { runCommand(QStringLiteral("Command1")); }
    void Command2() { runCommand(QStringLiteral("Command2")); }
    void Command3() { runCommand(QStringLiteral("Command3")); }
    void Command4() { runCommand(QStringLiteral("Command4")); }

    // The record set of a command, by the command's name or the set's own
    // ("rsCommand1"); it is closed until its command runs.
    std::shared_ptr<jet::Recordset> recordset(const QString& name) const;
    std::shared_ptr<jet::Recordset> rsCommand1() const { return recordset(QStringLiteral("Command1")); }
    std::shared_ptr<jet::Recordset> rsCommand2() const { return recordset(QStringLiteral("Command2")); }
    std::shared_ptr<jet::Recordset> rsCommand3() const { return recordset(QStringLiteral("Command3")); }
    std::shared_ptr<jet::Recordset> rsCommand4() const { return recordset(QStringLiteral("Command4")); }

private:
    struct Command {
        QString name;
        QString sql;
        std::shared_ptr<jet::Recordset> recordset;
    };
    const Command& command(const QString& name) const;

    Connection connection_;
    std::vector<Command> commands_;
};

} // namespace platform
