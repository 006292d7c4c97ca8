/*
 * Gives the fixtures their shared machinery: reading back what the recording printer printed,
 * routing message boxes to a recorded list answered from a queue, and making and querying the
 * databases. SuiteTest::SetUp points VAROLTO_DIR and the settings store at fresh temporary folders
 * and turns printer recording on before a test runs; TearDown removes the hook and the variable
 * again. DatabaseTest::SetUp runs the base SetUp first, so the main database is made in that
 * folder. answerRealMessageBox takes the recording hook away for one real box and puts it back
 * afterwards.
 */
#include "support/SuiteTest.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/jet/Jet.h"
#include "platform/settings/Settings.h"
#include "services/Application.h"
#include "services/DataAccess.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QSettings>

namespace test {

QStringList printedLines()
{
    QStringList lines;
    for (const auto& r : platform::printer().recorded(platform::PrintRecord::Kind::Text))
        lines << r.text;
    return lines;
}

// A new row starts whenever a record's page or y differs from the one before. Records on page 1 at
// y 10, 10 and 20 give two rows: one with two texts and one with one. Starting with an empty list
// makes the first record open a row.
QList<QStringList> printedRows()
{
    QList<QStringList> rows;
    int page = 0;
    double y = -1;
    for (const auto& r : platform::printer().recorded(platform::PrintRecord::Kind::Text)) {
        if (rows.isEmpty() || r.page != page || r.y != y)
            rows.append(QStringList());
        page = r.page;
        y = r.y;
        rows.last() << r.text;
    }
    return rows;
}

void SuiteTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    qputenv("VAROLTO_DIR", dir_.path().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    platform::printer().setRecording(true);
    recordMessages();
}

void SuiteTest::recordMessages()
{
    platform::setMsgBoxHook([this](const QString& prompt, int buttons, const QString& title) {
        messages.push_back({prompt, buttons, title});
        if (!answers_.empty()) {
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        // With the queue empty, the low three bits of `buttons` pick the answer: Yes for yes-no
        // and yes-no-cancel boxes, OK for any other.
        switch (buttons & 0x7) {
        case platform::vbYesNo:
        case platform::vbYesNoCancel: return int(platform::vbYes);
        default: return int(platform::vbOK);
        }
    });
}

QString SuiteTest::answerRealMessageBox(const std::function<void()>& act, const std::function<void()>& whileUp)
{
    // With no hook, the program shows a real QMessageBox, which runs its own modal loop.
    platform::setMsgBoxHook(nullptr);
    QString told;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(10);
    // The timer keeps firing inside that modal loop, every 10 ms. After 500 ticks with no box
    // (about five seconds), it stops and fails. Clicking the first button ends the box's loop, so
    // `act` can return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && ++ticks < 500)
            return;
        poll.stop();
        if (!box) {
            ADD_FAILURE() << "no message box came up";
            return;
        }
        told = box->text();
        if (whileUp)
            whileUp();
        box->buttons().first()->click();
    });
    poll.start();
    act();
    // what follows the click runs as in a running program
    QApplication::processEvents();
    // The recording hook goes back only after the events that follow the click have run.
    recordMessages();
    return told;
}

void SuiteTest::TearDown()
{
    platform::setMsgBoxHook(nullptr);
    qunsetenv("VAROLTO_DIR");
}

void DatabaseTest::SetUp()
{
    SuiteTest::SetUp();
    createDatabases();
}

QString DatabaseTest::mainPassword()
{
    return platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Database"), QStringLiteral("Password"),
        QStringLiteral("wqz"));
}

void DatabaseTest::createDatabases()
{
    const QString schema = QStringLiteral(BRENVIK_SCHEMA_DIR);
    QFile::remove(mainDatabase());
    platform::jet::createDatabase(mainDatabase(), mainPassword(), schema + QStringLiteral("/main.sql"));
    // an empty one, as a program that has printed nothing yet has
    QFile::remove(scratchDatabase());
    scratchDatabase();
}

QString DatabaseTest::scratchDatabase() { return VaroltoData::DataAccess::reportDatabase(); }

namespace {
std::shared_ptr<platform::jet::Connection> openDatabase(const QString& path)
{
    // the scratch database has no password, and any opens it
    auto c = std::make_shared<platform::jet::Connection>(platform::jet::connectionStringFor(path,
        platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("wqz"))));
    c->open();
    return c;
}
} // namespace

void DatabaseTest::execute(const QString& sql, const QString& database)
{
    openDatabase(database.isEmpty() ? mainDatabase() : pathOf(database))->execute(sql);
}

void DatabaseTest::executeAll(const QStringList& statements)
{
    auto c = openDatabase(mainDatabase());
    c->beginTrans();
    for (const auto& s : statements)
        c->execute(s);
    c->commitTrans();
}

QList<QStringList> DatabaseTest::rows(const QString& sql, const QString& database)
{
    platform::jet::Recordset rs;
    rs.open(sql, openDatabase(database.isEmpty() ? mainDatabase() : pathOf(database)));
    QList<QStringList> out;
    for (const auto& row : rs.rows()) {
        QStringList r;
        for (const auto& v : row)
            r << v.text();
        out << r;
    }
    return out;
}

QString DatabaseTest::value(const QString& sql, const QString& database)
{
    const auto r = rows(sql, database);
    // With no row, or an empty first row, this gives a null QString.
    return r.isEmpty() || r.front().isEmpty() ? QString() : r.front().front();
}

void DatabaseTest::useDataSource(const QString& path)
{
    VaroltoData::Application app;
    QString scrambled = platform::jet::connectionStringFor(path, mainPassword());
    // CriptPwD scrambles the connection string in place before SaveConnStr writes it to
    // ConnStr.INI in the folder.
    app.CriptPwD(scrambled);
    platform::Variant file(pathOf(QStringLiteral("ConnStr.INI"))), value(scrambled);
    app.SaveConnStr(file, value);
}

} // namespace test
