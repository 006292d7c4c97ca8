#pragma once
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <ostream>

// Texts in test messages and failed comparisons.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace test {

struct ShownMessage {
    QString prompt;
    int buttons = 0;
    QString title;
};

// The lines of text that the recording printer has printed so far, in order.
QStringList printedLines();
// The same texts as the printed lines they stand on: the texts of one page
// and height, left to right.
QList<QStringList> printedRows();

// Base fixture: a fresh libraries' folder (VAROLTO_DIR), a settings store of
// its own and a message-box hook that records every box and answers it from
// a queue (the first button when the queue is empty).
class SuiteTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return dir_.path(); }
    // A name of the folder's, or a whole path as it is.
    QString pathOf(const QString& name) const { return QDir::isAbsolutePath(name) ? name : dir_.filePath(name); }

    void answer(int result) { answers_.push_back(result); }
    // Runs `act` with the real message box: the first one that comes up runs
    // its own modal loop, `whileUp` looks at the program while it is shown,
    // and its first button is clicked, as the user does. Gives its text; the
    // recording hook is back afterwards.
    QString answerRealMessageBox(const std::function<void()>& act, const std::function<void()>& whileUp = {});
    std::vector<ShownMessage> messages;
    void clearMessages() { messages.clear(); }

private:
    // Routes every message box to `messages`, answered from the queue.
    void recordMessages();

    QTemporaryDir dir_;
    QTemporaryDir settingsDir_;
    std::deque<int> answers_;
};

// A libraries' folder with a fresh telvano.mdb (the default password) made
// from schema/, a fresh scratch database of the program's own, and helpers to
// read and change the main database behind the windows' backs.
class DatabaseTest : public SuiteTest {
protected:
    void SetUp() override;

    // Makes telvano.mdb and the scratch database again, from the schema files.
    void createDatabases();
    QString mainDatabase() const { return pathOf(QStringLiteral("telvano.mdb")); }
    // The report scratch database of this program (not in the folder).
    static QString scratchDatabase();
    // The default password setting's value.
    static QString mainPassword();

    // Runs statements on the main database (or on another file, of the folder
    // when the name is not a whole path).
    void execute(const QString& sql, const QString& database = QString());
    // The rows of a query, every value as its text ("" for null).
    QList<QStringList> rows(const QString& sql, const QString& database = QString());
    // Runs many statements on the main database as one transaction (fast fills).
    void executeAll(const QStringList& statements);
    // The first value of a query's first row ("" when there is none).
    QString value(const QString& sql, const QString& database = QString());
    // Writes "ConnStr.INI" so that every Connect opens that file with the default password.
    void useDataSource(const QString& path);
};

} // namespace test
