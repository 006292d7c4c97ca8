// What a window's database access tells when the database cannot serve it:
// a connection-string file naming no database, another program's lock.
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "services/DataAccess.h"
#include "support/FailureOf.h"
#include "support/SuiteTest.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <sqlite3.h>

using namespace platform;
using VaroltoData::DataAccess;

namespace {

class DataAccessFailures : public test::DatabaseTest {
protected:
    DataAccess da;
};

// A data source that is no database is refused at Connect, left as it is, and
// every later use of the object tells that cause, not that it is closed.
TEST_F(DataAccessFailures, ADataSourceThatIsNoDatabaseIsToldAtEveryUse)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("Nome;Cognome\r\nMario;Rossi\r\n")}) {
        SCOPED_TRACE(bytes.isEmpty() ? "empty file" : "a list of names");
        const QString path = pathOf(QStringLiteral("clienti.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        useDataSource(path);
        const QString cause = test::failureOf([&] { da.Connect(); });
        EXPECT_TRUE(cause.startsWith(QStringLiteral("Il file %1 è vuoto o danneggiato: ").arg(path))) << cause;
        EXPECT_EQ(test::failureOf([&] { da.Execute(QStringLiteral("select * from clienti"), true); }), cause);
        clearMessages();
        da.Execute(QStringLiteral("insert into clienti (Codice) values ('CL00001')"), false);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, cause);
        EXPECT_EQ(messages[0].title, QStringLiteral("VaroltoData"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
    }
}

// A save while another program holds the write lock waits briefly with the
// wait cursor; the wait ends with the message, in the real message box.
TEST_F(DataAccessFailures, ASaveWhileAnotherProgramWritesEndsWithAnItalianMessage)
{
    da.Connect();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    bool cursorAtMessage = false;
    setMsgBoxHook([&](const QString& prompt, int buttons, const QString& title) {
        messages.push_back({prompt, buttons, title});
        cursorAtMessage = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return int(vbOK);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(da.Execute(QStringLiteral("insert into listini (codice) values ('LI00001')"), false));
    EXPECT_LT(clock.elapsed(), jet::detail::kBusyWaitMs + 1500);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith(QStringLiteral("Il database è bloccato da un altro programma"))) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, int(vbOKOnly));
    EXPECT_EQ(messages[0].title, QStringLiteral("VaroltoData"));
    EXPECT_TRUE(cursorAtMessage);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // the same through the real message box and its event loop
    setMsgBoxHook(nullptr);
    QString shown, titled;
    bool cursorInBox = true;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        titled = box->windowTitle();
        cursorInBox = QGuiApplication::overrideCursor() != nullptr;
        QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 1);
        buttons[0]->click();
    });
    EXPECT_FALSE(da.Execute(QStringLiteral("insert into listini (codice) values ('LI00002')"), false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Il database è bloccato da un altro programma"))) << shown;
    EXPECT_EQ(titled, QStringLiteral("VaroltoData"));
    EXPECT_FALSE(cursorInBox);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(da.Execute(QStringLiteral("insert into listini (codice) values ('LI00003')"), false));
    EXPECT_EQ(value(QStringLiteral("select codice from listini")), QStringLiteral("LI00003"));
}

} // namespace
