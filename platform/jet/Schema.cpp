// New databases from the statements of the schema files.
#include "platform/jet/JetInternal.h"
#include "platform/runtime/FileFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::jet {

using namespace detail;

namespace {

QStringList readStatements(const QString& sqlFile)
{
    QFile f(sqlFile);
    if (!f.open(QIODevice::ReadOnly))
        raise(ErrFileNotFound, QStringLiteral("File not found: %1").arg(sqlFile));
    return splitStatements(QString::fromUtf8(f.readAll()));
}

QString unbracket(const QString& name)
{
    if (name.size() >= 2 && ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
                                || (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))))
        return name.mid(1, name.size() - 2);
    return name;
}

// The table a statement creates, fills or indexes ("" for none).
QString tableOf(const QString& statement, bool* creates)
{
    static const QString name = QStringLiteral("(\\[[^\\]]+\\]|\"[^\"]+\"|[^\\s(]+)");
    static const QRegularExpression create(QStringLiteral("^create\\s+table\\s+(?:if\\s+not\\s+exists\\s+)?") + name,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression other(QStringLiteral("^(?:insert\\s+into|update|create\\s+(?:unique\\s+)?index\\s+\\S+\\s+on)\\s+") + name,
        QRegularExpression::CaseInsensitiveOption);
    if (auto m = create.match(statement); m.hasMatch()) {
        *creates = true;
        return unbracket(m.captured(1)).toLower();
    }
    *creates = false;
    if (auto m = other.match(statement); m.hasMatch())
        return unbracket(m.captured(1)).toLower();
    return QString();
}

QSet<QString> existingNames(Connection& c, const char* type)
{
    Recordset rs;
    rs.open(QStringLiteral("select name from sqlite_master where type='%1'").arg(QLatin1String(type)),
        std::shared_ptr<Connection>(&c, [](Connection*) {}));
    QSet<QString> names;
    for (const auto& row : rs.rows())
        names.insert(row[0].text().toLower());
    return names;
}

// The name of the index a statement creates ("" for none).
QString indexNamed(const QString& statement)
{
    static const QRegularExpression index(QStringLiteral("^create\\s+(?:unique\\s+)?index\\s+(?:if\\s+not\\s+exists\\s+)?(\\[[^\\]]+\\]|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = index.match(statement);
    return m.hasMatch() ? unbracket(m.captured(1)).toLower() : QString();
}

// The column definitions of a CREATE TABLE statement, each with its name
// (table constraints and the key column left out: they cannot be added).
QList<QPair<QString, QString>> columnsOf(const QString& statement)
{
    QList<QPair<QString, QString>> columns;
    const qsizetype open = statement.indexOf(QLatin1Char('('));
    const qsizetype close = statement.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return columns;
    QStringList parts;
    QString part;
    int depth = 0;
    for (QChar ch : statement.mid(open + 1, close - open - 1)) {
        if (ch == QLatin1Char('(') || ch == QLatin1Char('['))
            ++depth;
        else if (ch == QLatin1Char(')') || ch == QLatin1Char(']'))
            --depth;
        if (ch == QLatin1Char(',') && depth == 0) {
            parts << part.trimmed();
            part.clear();
        } else {
            part += ch;
        }
    }
    parts << part.trimmed();
    static const QRegularExpression name(QStringLiteral("^(\\[[^\\]]+\\]|\\S+)"));
    static const QRegularExpression constraint(QStringLiteral("^(primary|unique|constraint|foreign|check)\\b|primary\\s+key"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& def : parts) {
        const auto m = name.match(def);
        if (def.isEmpty() || !m.hasMatch() || constraint.match(def).hasMatch())
            continue;
        columns.append({unbracket(m.captured(1)), def});
    }
    return columns;
}

// Adds to a table the columns that the schema names and the table lacks. The
// marker of a widened description is left to the windows, which add it once
// they have widened the column.
void addMissingColumns(Connection& c, const QString& table, const QString& statement)
{
    Recordset rs;
    rs.open(QStringLiteral("select * from [%1] where 1=0").arg(table), std::shared_ptr<Connection>(&c, [](Connection*) {}));
    for (const auto& [column, def] : columnsOf(statement)) {
        if (column.compare(QLatin1String("Upg"), Qt::CaseInsensitive) == 0 || rs.fieldIndex(column) >= 0)
            continue;
        c.execute(QStringLiteral("ALTER TABLE [%1] ADD COLUMN %2").arg(table, def));
    }
}

} // namespace

void createDatabase(const QString& path, const QString& password, const QString& sqlFile)
{
    const QStringList statements = readStatements(sqlFile);
    if (QFileInfo::exists(path))
        fail(QStringLiteral("Database '%1' already exists.").arg(path));
    // handles of a file once at this path would pair their journal with the new one
    closeParkedHandles(path);
    // Made with the mode the user's umask gives, as every other file of the
    // folder (SQLite would give it 0644 whatever the umask); its journal files
    // take the same mode.
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            fail(QStringLiteral("Impossibile creare il file %1: %2").arg(path, writeFailureCause(errno)));
        ::close(fd);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString m = lastFailureText(db, path);
        sqlite3_close(db);
        QFile::remove(path);
        raise(ErrProvider, m);
    }
    try {
        exec(db, QStringLiteral("BEGIN"));
        exec(db, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        storePassword(db, password);
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
    try {
        Connection c(connectionStringFor(path, password));
        c.open();
        c.beginTrans();
        for (const QString& s : statements)
            c.execute(s);
        c.commitTrans();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

void ensureTables(const QString& path, const QString& password, const QString& sqlFile)
{
    const QStringList statements = readStatements(sqlFile);
    // another program's database is refused by the connection, unchanged
    Connection c(connectionStringFor(path, password));
    c.open();
    // a database that cannot be written is read as it stands
    if (c.isReadOnly())
        return;
    const QSet<QString> existing = existingNames(c, "table");
    const QSet<QString> indexes = existingNames(c, "index");
    QSet<QString> added;
    c.beginTrans();
    try {
        for (const QString& s : statements) {
            bool creates = false;
            const QString table = tableOf(s, &creates);
            if (creates && !existing.contains(table))
                added.insert(table);
            else if (creates)
                addMissingColumns(c, table, s);
            // an older database gets the indexes that later lists and lookups rely on
            if (!table.isEmpty() && (added.contains(table) || (!creates && !indexNamed(s).isEmpty() && !indexes.contains(indexNamed(s)))))
                c.execute(s);
        }
        c.commitTrans();
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
}

} // namespace platform::jet
