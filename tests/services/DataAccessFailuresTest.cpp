// What a window's database access tells when the database cannot serve it:
// a connection-string file naming no database, another program's lock.
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "support/FailingRead.h"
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
#include <QTreeWidget>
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

// A read that fails at row 501 of 1,200 (a disk or a share that fails for a
// moment): the copies for a list keep the rows before it and the cause; the
// whole copy raises it and keeps no part; the next read takes every row.
TEST_F(DataAccessFailures, ARowThatCannotBeReadIsNeverLeftOutInSilence)
{
    QStringList inserts;
    for (int i = 1; i <= 1200; ++i)
        inserts << QStringLiteral("INSERT INTO clienti (Codice) VALUES ('CL%1')").arg(i, 5, 10, QLatin1Char('0'));
    executeAll(inserts);
    test::FailingRead failing(mainDatabase(), QStringLiteral("clienti"), 500);
    da.Connect();
    const QString query = QStringLiteral("select Codice from clienti order by Codice");
    struct Page {
        int start, length, before; // the rows a list gets before the failing one
    };
    for (const Page& p : {Page{1, 1200, 500}, Page{501, 500, 0}, Page{1, 600, 500}, Page{1001, 200, 0}}) {
        SCOPED_TRACE(QStringLiteral("%1 + %2").arg(p.start).arg(p.length).toStdString());
        VaroltoData::DbRecordset db;
        failing.failNext();
        da.Execute(query, true);
        da.GetData(db, Variant(qint32(p.start)), Variant(qint32(p.length)));
        EXPECT_EQ(db.RecordsCount(), p.before);
        ASSERT_TRUE(da.CopyFailure());
        EXPECT_EQ(da.CopyFailure()->description(), QStringLiteral("interrupted"));

        failing.failNext();
        da.Execute(query, true);
        QTreeWidget list;
        da.RetriveData(&list, Variant(qint32(p.start)), Variant(qint32(p.length)));
        EXPECT_EQ(list.topLevelItemCount(), p.before);
        EXPECT_EQ(list.columnCount(), 1);
        EXPECT_TRUE(da.CopyFailure());

        failing.failNext();
        da.Execute(query, true);
        EXPECT_EQ(test::failureOf([&] { da.GetWholeData(db, Variant(qint32(p.start)), Variant(qint32(p.length))); }),
                  QStringLiteral("interrupted"));
        EXPECT_EQ(db.RecordsCount(), 0);
        EXPECT_EQ(db.FieldsCount(), 1);

        da.Execute(query, true);
        da.GetWholeData(db, Variant(qint32(p.start)), Variant(qint32(p.length)));
        EXPECT_FALSE(da.CopyFailure());
        ASSERT_EQ(db.RecordsCount(), p.length);
        EXPECT_EQ(db.GetFieldValue(0, 0), QStringLiteral("CL%1").arg(p.start, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(db.GetFieldValue(p.length - 1, 0),
                  QStringLiteral("CL%1").arg(p.start + p.length - 1, 5, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(failing.cut(), 12);
}

} // namespace
