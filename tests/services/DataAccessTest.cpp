/*
 * Tests DataAccess against the SQLite-backed jet layer. Connect reads the connection file again on
 * each call. Execute either opens a result that RetriveData, GetData, HasRecord and RecordCount
 * read page by page from the database as it was at opening, or runs a statement whose refusal is
 * rolled back and shown in a message box. Further cases cover transactions, record locks kept in
 * the ID table, password changes, the conversion of values for typed columns, and the report table
 * Tmp in the scratch database. SyncCounter wraps SQLite's default VFS to show that filling that
 * table never waits for the disk.
 */
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "platform/settings/Settings.h"
#include "services/Application.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "support/SuiteTest.h"

#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace platform;
using VaroltoData::DataAccess;
using VaroltoData::DbRecordset;

namespace {

// gtest builds a new fixture for each test, so every test starts with an unconnected DataAccess
// and an empty list.
class DataAccessTest : public test::DatabaseTest {
protected:
    // `count` articles AR00001… with the description "Articolo n".
    void addArticles(int count)
    {
        // The recursive query yields 1 to count, and substr of '0000' || i from -5 keeps the last
        // five characters, so 7 gives AR00007 and 1200 gives AR01200.
        execute(QStringLiteral("insert into articoli (Codice, Descrizione) "
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                               "select 'AR' || substr('0000' || i, -5), 'Articolo ' || i from n")
                    .arg(count));
    }
    // Collects column c of every top-level item in order, which is the order the rows were added
    // in.
    static QStringList column(const QTreeWidget& list, int c)
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(c);
        return out;
    }
    static QStringList headers(const QTreeWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.columnCount(); ++i)
            out << list.headerItem()->text(i);
        return out;
    }
    // Returns 0 when f does not throw, so a test can tell success from any error number.
    // Exceptions other than RuntimeError propagate.
    template <class F> static int errorOf(F&& f)
    {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    DataAccess da;
    QTreeWidget list;
};

TEST_F(DataAccessTest, ConnectUsesTheDefaultWithoutAConnectionFile)
{
    // Before Connect no connection string is held.
    EXPECT_EQ(da.ConnectionString(), QString());
    da.Connect();
    EXPECT_EQ(da.ConnectionString(), VaroltoData::Application::defaultConnectionString());
    // Connect creates the missing connection file empty, as LoadConnStr does.
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("ConnStr.INI"))).exists());
    EXPECT_EQ(QFileInfo(pathOf(QStringLiteral("ConnStr.INI"))).size(), 0);
    da.Disconnect();
    // A second Disconnect has nothing to close and fails with ErrObjectNotSet.
    EXPECT_EQ(errorOf([&] { da.Disconnect(); }), ErrObjectNotSet);
}

TEST_F(DataAccessTest, EachConnectReadsTheConnectionFileAgain)
{
    // The copy gets one extra row in listini, so the count shows which of the two files the
    // connection opened.
    ASSERT_TRUE(QFile::copy(mainDatabase(), pathOf(QStringLiteral("altro.mdb"))));
    execute(QStringLiteral("insert into listini (codice) values ('LI00001')"), QStringLiteral("altro.mdb"));
    VaroltoData::Application app;
    auto save = [&](const QString& cs) {
        QString scrambled = cs;
        app.CriptPwD(scrambled);
        Variant file(pathOf(QStringLiteral("ConnStr.INI"))), value(scrambled);
        app.SaveConnStr(file, value);
    };
    save(jet::connectionStringFor(pathOf(QStringLiteral("altro.mdb")), QStringLiteral("wqz")));
    da.Connect();
    da.Execute(QStringLiteral("select * from listini"), true);
    EXPECT_EQ(da.RecordsCount(), 1);

    // Connect reads the rewritten file and fails with ErrProvider and the wrong-password message.
    // It still replaces the old connection with the new, unopened one, so a later Disconnect fails
    // rather than closing the copy.
    save(jet::connectionStringFor(mainDatabase(), QStringLiteral("sbagliata")));
    try {
        da.Connect();
        FAIL() << "a wrong password connects";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrProvider);
        EXPECT_EQ(e.description(), platform::jet::detail::wrongPasswordMessage(mainDatabase()));
    }
    // the new, unopened connection stays
    EXPECT_NE(errorOf([&] { da.Disconnect(); }), 0);
}

TEST_F(DataAccessTest, PagesOfAResultOf1200Rows)
{
    addArticles(1200);
    da.Connect();
    da.Execute(QStringLiteral("select Codice,Descrizione from articoli order by codice"), true);
    // Start is 1-based, and a page stops at the end of the result. For example, 1001 with 500 over
    // 1200 rows gives 200 rows, from AR01001 to AR01200; a start past the end or a length of 0
    // gives no rows.
    struct Case {
        int start, length, rows;
        const char* first;
        const char* last;
    } cases[] = {
        {1, 500, 500, "AR00001", "AR00500"},
        {501, 500, 500, "AR00501", "AR01000"},
        {1001, 500, 200, "AR01001", "AR01200"},
        {1200, 500, 1, "AR01200", "AR01200"},
        {1201, 500, 0, "", ""},
        {1, 0, 0, "", ""},
        {1, 1, 1, "AR00001", "AR00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Each call replaces the list's items and headers and makes the list visible, even for a
        // page with no rows.
        da.RetriveData(&list, Variant(qint32(c.start)), Variant(qint32(c.length)));
        const QStringList codes = column(list, 0);
        ASSERT_EQ(codes.size(), c.rows);
        EXPECT_EQ(headers(list), (QStringList{"Codice", "Descrizione"}));
        EXPECT_FALSE(list.isHidden());
        if (c.rows) {
            EXPECT_EQ(codes.front(), QLatin1String(c.first));
            EXPECT_EQ(codes.back(), QLatin1String(c.last));
        }

        DbRecordset db;
        // The recordset already holds a field and a record, so the field count of 2 shows that
        // GetData replaces its content rather than adding to it.
        db.AddFieldName(QStringLiteral("vecchio"));
        db.AddNewRecord();
        da.GetData(db, Variant(qint32(c.start)), Variant(qint32(c.length)));
        ASSERT_EQ(db.RecordsCount(), c.rows);
        ASSERT_EQ(db.FieldsCount(), 2);
        EXPECT_EQ(db.GetFieldName(0), QStringLiteral("Codice"));
        if (c.rows) {
            EXPECT_EQ(db.GetFieldValue(0, 0), QLatin1String(c.first));
            // Field names are looked up without letter case. The expected text comes from the last
            // code: "AR00500" without its first two characters is 500, which gives "Articolo 500".
            EXPECT_EQ(db.GetFieldValue(c.rows - 1, QStringLiteral("descrizione")),
                QStringLiteral("Articolo %1").arg(QString::fromLatin1(c.last).mid(2).toInt()));
        }
    }
}

// The rows are read as they are asked for, but all from the database as it
// was when the result was opened: a window's count and pages agree.
TEST_F(DataAccessTest, CountAndPagesComeFromTheResultAsOpened)
{
    addArticles(1200);
    da.Connect();
    da.Execute(QStringLiteral("select Codice from articoli order by Codice"), true);
    // These changes come after the result was opened, so the count and the pages below still show
    // the 1200 original rows.
    execute(QStringLiteral("delete from articoli where Codice = 'AR00001'; insert into articoli (Codice) values ('AR09999')"));
    // HasRecord counts from 1: positions 1 to 1200 exist, while 0 and 1201 do not.
    EXPECT_TRUE(da.HasRecord(1200));
    EXPECT_FALSE(da.HasRecord(1201));
    EXPECT_FALSE(da.HasRecord(0));
    EXPECT_EQ(da.RecordCount(), 1200);
    da.RetriveData(&list, Variant(1001), Variant(500));
    EXPECT_EQ(list.topLevelItemCount(), 200);
    EXPECT_EQ(list.topLevelItem(199)->text(0), QStringLiteral("AR01200"));
    da.RetriveData(&list, Variant(1), Variant(1));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("AR00001"));

    // a new query sees the change
    da.Execute(QStringLiteral("select Codice from articoli order by Codice"), true);
    // The new query sees one row removed and one added, so the count is still 1200, and AR09999 is
    // now the last row.
    EXPECT_EQ(da.RecordCount(), 1200);
    da.RetriveData(&list, Variant(1200), Variant(1));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("AR09999"));

    // a result that holds its snapshot never stands in the way of a write
    da.Execute(QStringLiteral("select Codice from articoli order by Codice"), true);
    // Both the outside insert and the transaction's own commit succeed with no message while the
    // last result is still open.
    execute(QStringLiteral("insert into articoli (Codice) values ('AR09998')"));
    da.BeginTrans();
    EXPECT_TRUE(da.Execute(QStringLiteral("insert into articoli (Codice) values ('AR09997')"), false));
    EXPECT_TRUE(da.CommitTrans());
    EXPECT_TRUE(messages.empty());
}

TEST_F(DataAccessTest, LookingPastAPageKeepsTheNextPageInTheSameResult)
{
    addArticles(1200);
    da.Connect();
    da.Execute(QStringLiteral("select Codice from articoli order by Codice"), true);
    da.RetriveData(&list, Variant(1), Variant(500));
    EXPECT_TRUE(da.HasRecord(501));
    // The rows of the next page are deleted after the first page was read; the second page comes
    // from the same result and still shows them.
    execute(QStringLiteral("delete from articoli where Codice in ('AR00501', 'AR00502')"));
    da.RetriveData(&list, Variant(501), Variant(500));
    ASSERT_EQ(list.topLevelItemCount(), 500);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("AR00501"));
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("AR00502"));
    EXPECT_EQ(list.topLevelItem(499)->text(0), QStringLiteral("AR01000"));
    EXPECT_TRUE(da.HasRecord(1001));
    EXPECT_EQ(da.RecordCount(), 1200);
}

TEST_F(DataAccessTest, StartAndLengthComeBackAsNumbers)
{
    addArticles(3);
    da.Connect();
    da.Execute(QStringLiteral("select Codice from articoli"), true);
    // Start and length given as strings are converted, and the caller's variables are written back
    // as Double. Start 2 over 3 rows gives the last two codes.
    Variant start(QStringLiteral("2")), length(QStringLiteral("5"));
    da.RetriveData(&list, start, length);
    EXPECT_EQ(start.type(), VarType::Double);
    EXPECT_EQ(start.toDouble(), 2);
    EXPECT_EQ(length.type(), VarType::Double);
    EXPECT_EQ(column(list, 0), (QStringList{"AR00002", "AR00003"}));
}

TEST_F(DataAccessTest, ValuesAsTheListsShowThem)
{
    // The table uses the jet dialect's types, which the layer maps onto the database.
    execute(QStringLiteral("create table prova (ID Counter, Codice Text (10), Attivo YesNo, Nota Text (10), Numero Double, Giorno DateTime)"));
    execute(QStringLiteral("insert into prova (Codice, Attivo, Nota, Numero, Giorno) values ('a', True, '', 0, #3/15/2024#)"));
    execute(QStringLiteral("insert into prova (Codice, Attivo, Numero, Giorno) values ('b', False, 1.5, '15/03/2024 10:30')"));
    execute(QStringLiteral("insert into prova (Attivo, Nota) values (null, 'x')"));
    da.Connect();
    da.Execute(QStringLiteral("select Codice, Attivo, Nota, Numero, Giorno from prova order by ID"), true);
    da.RetriveData(&list, Variant(1), Variant(500));
    EXPECT_EQ(headers(list), (QStringList{"Codice", "Attivo", "Nota", "Numero", "Giorno"}));
    // Yes/no values show as Sì or No, and numbers use a decimal comma. A date at midnight shows
    // the day alone, while any other time adds hours, minutes and seconds. Nulls show as empty
    // text. The literal #3/15/2024# is read month first and shown as 15/03/2024.
    const QList<QStringList> expected = {
        {"a", "Sì", "", "0", "15/03/2024"},
        {"b", "No", "", "1,5", "15/03/2024 10:30:00"},
        {"", "", "x", "", ""}, // a null yes/no leaves the next columns under their headers
    };
    ASSERT_EQ(list.topLevelItemCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(list.topLevelItem(r)->text(c), expected[r][c]) << r << "," << c;

    // GetData stores the same texts the list shows.
    DbRecordset db;
    da.GetData(db, Variant(1), Variant(500));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(db.GetFieldValue(r, c), expected[r][c]) << r << "," << c;
}

// A list that shows more than the result's fields makes each row whole from
// the texts of its cells before it joins the list.
TEST_F(DataAccessTest, AListMakesItsRowsFromTheTextsOfTheirCells)
{
    addArticles(3);
    da.Connect();
    da.Execute(QStringLiteral("select Codice, Descrizione from articoli order by Codice"), true);
    QList<QTreeWidgetItem*> made;
    // The builder gets the texts of a row's cells, may add to them, and returns the item that
    // joins the list. Here a third cell joins the first two, while the headers stay those of the
    // result.
    da.RetriveData(&list, Variant(2), Variant(500), [&](QStringList& texts) {
        texts << texts.at(0) + QLatin1Char('/') + texts.at(1);
        made << new QTreeWidgetItem(texts);
        return made.back();
    });
    EXPECT_EQ(headers(list), (QStringList{"Codice", "Descrizione"}));
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(made, (QList<QTreeWidgetItem*>{list.topLevelItem(0), list.topLevelItem(1)}));
    EXPECT_EQ(column(list, 2), (QStringList{"AR00002/Articolo 2", "AR00003/Articolo 3"}));
    EXPECT_FALSE(list.isHidden());

    // the plain filling after it makes plain rows again
    da.RetriveData(&list, Variant(1), Variant(1));
    // Without the builder, the items hold only the result's columns, so the third cell is empty
    // again.
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(2), QString());
}

TEST_F(DataAccessTest, AnEmptyResultGivesHeadersAndNoRows)
{
    da.Connect();
    da.Execute(QStringLiteral("select Codice,[Ragione sociale], Nome, Cognome from clienti"), true);
    // An empty result still gives its column names, bracketed names included, to the list headers
    // and the recordset fields.
    EXPECT_EQ(da.RecordsCount(), 0);
    da.RetriveData(&list, Variant(1), Variant(500));
    EXPECT_EQ(headers(list), (QStringList{"Codice", "Ragione sociale", "Nome", "Cognome"}));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    DbRecordset db;
    da.GetData(db, Variant(1), Variant(500));
    EXPECT_EQ(db.FieldsCount(), 4);
    EXPECT_EQ(db.RecordsCount(), 0);
}

TEST_F(DataAccessTest, TheOldCountOverflowsPast32767Rows)
{
    // RecordsCount cannot hold 32768 and fails with ErrOverflow, while RecordCount gives the full
    // count. At 32767 rows the first one works.
    execute(QStringLiteral("insert into listini (codice) with recursive n(i) as (select 1 union all select i + 1 from n where i < 32768) "
                           "select 'LI' || i from n"));
    da.Connect();
    da.Execute(QStringLiteral("select codice from listini"), true);
    EXPECT_EQ(errorOf([&] { da.RecordsCount(); }), ErrOverflow);
    EXPECT_EQ(da.RecordCount(), 32768);
    da.Execute(QStringLiteral("select codice from listini where ID <= 32767"), true);
    EXPECT_EQ(da.RecordsCount(), 32767);
}

TEST_F(DataAccessTest, ARefusedStatementIsRolledBackAndShown)
{
    execute(QStringLiteral("create table chiavi (Codice Text (10) primary key)"));
    da.Connect();
    EXPECT_TRUE(da.Execute(QStringLiteral("insert into chiavi values ('A')"), false));
    EXPECT_TRUE(messages.empty());
    // 'a' is refused after 'A' because the key comparison ignores letter case. The message is the
    // engine's text with buttons 0, and the table keeps one row.
    EXPECT_FALSE(da.Execute(QStringLiteral("insert into chiavi values ('a')"), false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, QStringLiteral("UNIQUE constraint failed: chiavi.Codice"));
    EXPECT_EQ(messages[0].buttons, 0);
    EXPECT_EQ(messages[0].title, QStringLiteral("VaroltoData"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from chiavi")), QStringLiteral("1"));

    // a query that fails reaches the caller, and the result stays closed
    EXPECT_EQ(errorOf([&] { da.Execute(QStringLiteral("select * fro clienti"), true); }), ErrProvider);
    // A failed query throws ErrProvider to the caller instead of showing a message. Afterwards no
    // result is open, so RecordsCount fails.
    EXPECT_NE(errorOf([&] { da.RecordsCount(); }), 0);
}

TEST_F(DataAccessTest, TextAfterTheEndOfAStatementIsRefused)
{
    execute(QStringLiteral("INSERT INTO clienti (Codice) VALUES ('CL00001')"));
    da.Connect();
    const QString appended = QStringLiteral("; DELETE FROM clienti");
    // A statement followed by a second one is refused whole: a message is shown, no row is
    // deleted, and Nome keeps its value. As a query it throws ErrProvider.
    EXPECT_FALSE(da.Execute(QStringLiteral("UPDATE clienti SET Nome='x' WHERE Codice='CL00001'") + appended, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, QStringLiteral("Characters found after end of SQL statement."));
    EXPECT_EQ(errorOf([&] { da.Execute(QStringLiteral("select * from clienti where Codice='x'") + appended, true); }),
              ErrProvider);
    EXPECT_EQ(rows(QStringLiteral("select Codice, Nome from clienti")), (QList<QStringList>{{"CL00001", ""}}));
    // a closing semicolon is no second statement
    EXPECT_TRUE(da.Execute(QStringLiteral("UPDATE clienti SET Nome='y';"), false));

    DbRecordset db;
    // The field name carries a closing bracket, parentheses and a second statement.
    // CreateReportTable fails with ErrProvider, and no table named intruso appears in the scratch
    // database.
    db.AddFieldName(QStringLiteral("a] varchar (1)); create table intruso (x text); --"));
    EXPECT_EQ(errorOf([&] { da.CreateReportTable(db); }), ErrProvider);
    EXPECT_EQ(value(QStringLiteral("select count(*) from sqlite_master where name='intruso'"), scratchDatabase()),
              QStringLiteral("0"));
}

TEST_F(DataAccessTest, NothingRunsBeforeConnect)
{
    EXPECT_EQ(errorOf([&] { da.Execute(QStringLiteral("select * from clienti"), true); }), ErrObjectNotSet);
    EXPECT_EQ(errorOf([&] { da.Execute(QStringLiteral("delete from clienti"), false); }), ErrObjectNotSet);
    EXPECT_EQ(errorOf([&] { da.Disconnect(); }), ErrObjectNotSet);
    EXPECT_TRUE(messages.empty());
    // RetriveData shows no message and throws nothing without a connection; it leaves the list
    // empty.
    da.RetriveData(&list, Variant(1), Variant(500)); // never fails
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(DataAccessTest, ATransactionLandsWholeOrNotAtAll)
{
    da.Connect();
    da.BeginTrans();
    EXPECT_TRUE(da.Execute(QStringLiteral("insert into listini (codice) values ('LI00001')"), false));
    // A failed statement does not end the transaction: the next insert works, and the rollback
    // removes both inserts.
    EXPECT_FALSE(da.Execute(QStringLiteral("insert into nessuna values ('x')"), false));
    EXPECT_TRUE(da.Execute(QStringLiteral("insert into listini (codice) values ('LI00002')"), false));
    da.RollbackTrans();
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("0"));

    da.BeginTrans();
    da.Execute(QStringLiteral("insert into listini (codice) values ('LI00001')"), false);
    da.Execute(QStringLiteral("insert into listini (codice) values ('LI00002')"), false);
    EXPECT_TRUE(da.CommitTrans());
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("2"));
}

TEST_F(DataAccessTest, ToSqlDoublesApostrophesInTheCallersVariable)
{
    // Every apostrophe is doubled, so "''" becomes four, and the empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"l'uomo", "l''uomo"}, {"''", "''''"}, {"senza", "senza"}, {"", ""}, {"'a'b'", "''a''b''"}};
    auto obj = createObject(QStringLiteral("VaroltoData.DataAccess"));
    for (const auto& [in, out] : cases) {
        QString text = QString::fromUtf8(in);
        // ToSql returns the doubled text and also writes it into its argument, both directly and
        // by name.
        EXPECT_EQ(da.ToSql(text), QString::fromUtf8(out));
        EXPECT_EQ(text, QString::fromUtf8(out));
        std::vector<Variant> args{Variant(QString::fromUtf8(in))};
        EXPECT_EQ(obj->invoke(QStringLiteral("ToSql"), args).toString(), QString::fromUtf8(out));
        EXPECT_EQ(args[0].toString(), QString::fromUtf8(out));
    }
    // A null argument by name gives an empty string.
    std::vector<Variant> nullArg{Variant::null()};
    EXPECT_EQ(obj->invoke(QStringLiteral("ToSql"), nullArg).toString(), QString());
}

TEST_F(DataAccessTest, RecordLocks)
{
    da.Connect();
    Variant user(QStringLiteral("mario")), table(QStringLiteral("clienti")), id(qint32(12)), when(QStringLiteral("15/03/2024 10:00"));
    // "0" means the lock was taken. The id is turned into the string "12" in the caller's
    // variable, and the lock key is the table name followed by the id, "clienti12".
    EXPECT_EQ(da.LockRecord(user, table, id, when), QStringLiteral("0"));
    EXPECT_EQ(id.type(), VarType::String);
    EXPECT_EQ(id.toString(), QStringLiteral("12"));
    EXPECT_EQ(rows(QStringLiteral("select Lock, UserName, [Date] from ID")),
        (QList<QStringList>{{"clienti12", "mario", "15/03/2024 10:00"}}));

    DataAccess other;
    other.Connect();
    Variant luigi(QStringLiteral("l'amico"));
    // A second user gets a message naming the holder of the lock, and the lock rows found become
    // that object's current result.
    EXPECT_EQ(other.LockRecord(luigi, table, id, when), QStringLiteral("Il record selezionato è bloccato dall'utente mario"));
    EXPECT_EQ(other.RecordsCount(), 1); // the lock rows found are the current result
    EXPECT_EQ(value(QStringLiteral("select count(*) from ID")), QStringLiteral("1"));

    other.UnLockRecord(table, id);
    // Unlocking a key that is already free does not fail.
    other.UnLockRecord(table, id); // a free key is no failure
    EXPECT_EQ(other.LockRecord(luigi, table, id, when), QStringLiteral("0"));
    EXPECT_EQ(other.RecordsCount(), 0);
    // The apostrophe in the user name is stored as given.
    EXPECT_EQ(value(QStringLiteral("select UserName from ID")), QStringLiteral("l'amico"));

    Variant nothing = Variant::null();
    // A null user is refused with ErrInvalidNull before anything is written.
    EXPECT_EQ(errorOf([&] { da.LockRecord(nothing, table, id, when); }), ErrInvalidNull);
}

TEST_F(DataAccessTest, PasswordChangeNeedsTheOldPasswordAndAClosedFile)
{
    da.Connect();
    Variant oldPwd(QStringLiteral("wqz")), newPwd(QStringLiteral("nuova")), file(mainDatabase());
    // The change is refused while this object holds the file open, and again with a wrong old
    // password. After a real change, Connect with the password the connection file gives fails.
    EXPECT_EQ(errorOf([&] { da.SetDBPassword(oldPwd, newPwd, file); }), ErrProvider);
    da.Disconnect();
    Variant wrong(QStringLiteral("sbagliata"));
    EXPECT_EQ(errorOf([&] { da.SetDBPassword(wrong, newPwd, file); }), ErrProvider);
    da.SetDBPassword(oldPwd, newPwd, file);
    EXPECT_EQ(errorOf([&] { da.Connect(); }), ErrProvider);

    Variant none{QString()}, scratch{scratchDatabase()};
    // A database without a password takes an empty old password.
    da.SetDBPassword(none, newPwd, scratch);
}

// Counts, while it lives, the syncs that SQLite asks of the files opened
// meanwhile: a commit that waits for the disk asks one or more.
class SyncCounter {
public:
    // Copies the default VFS under a new name, routes xOpen through open, and registers the copy
    // as the default, so every file opened while the counter lives is counted.
    SyncCounter()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "counting-syncs";
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;
        syncs_ = 0;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Unregisters the copy and makes the saved VFS the default again.
    ~SyncCounter()
    {
        // handles opened meanwhile may stay parked: the counting goes on harmlessly
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    int syncs() const { return syncs_; }

private:
    struct Methods {
        const sqlite3_io_methods* real;
        sqlite3_io_methods counting;
    };
    // Opens through the real VFS, then swaps the file's method table for a counting copy. There is
    // one copy for each distinct real table, shared by every file that uses it, and a failed open
    // or a file without methods is left as the real VFS set it.
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = real_->xOpen(real_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods)
            return rc;
        auto it = std::find_if(methods().begin(), methods().end(),
                               [&](const auto& m) { return m->real == file->pMethods; });
        if (it == methods().end()) {
            auto m = std::make_unique<Methods>(Methods{file->pMethods, *file->pMethods});
            m->counting.xSync = sync;
            it = methods().insert(methods().end(), std::move(m));
        }
        file->pMethods = &(*it)->counting;
        return rc;
    }
    // Counts the call and forwards it to the xSync of the real table the file's counting copy was
    // made from. A file whose table is not found gets SQLITE_IOERR_FSYNC.
    static int sync(sqlite3_file* file, int flags)
    {
        ++syncs_;
        for (const auto& m : methods())
            if (file->pMethods == &m->counting)
                return m->real->xSync(file, flags);
        return SQLITE_IOERR_FSYNC;
    }
    // kept for the process, past its static objects: parked handles go on
    // using them until the last of those closes them at exit
    static std::vector<std::unique_ptr<Methods>>& methods()
    {
        // Allocated and never freed, so the tables outlive static destruction for the handles that
        // close only at exit.
        static auto* m = new std::vector<std::unique_ptr<Methods>>;
        return *m;
    }
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_ {};
    // Atomic, so syncs from any thread that SQLite runs them on are counted without a data race.
    static inline std::atomic<int> syncs_ {0};
};

// The scratch database is the program's own and goes at exit: copying a
// list into it waits for no disk, however many its rows; the shared data's
// commits still do.
TEST_F(DataAccessTest, TheReportTableIsFilledWithoutWaitingForTheDisk)
{
    DbRecordset db;
    db.AddFieldName(QStringLiteral("Codice"));
    db.AddFieldName(QStringLiteral("Ragione sociale"));
    for (qint32 r = 0; r < 300; ++r) {
        db.AddNewRecord();
        db.SetFieldValue(r, 0, Variant(QStringLiteral("CL%1").arg(r, 5, 10, QLatin1Char('0'))));
        db.SetFieldValue(r, 1, Variant(QStringLiteral("Ditta dell'Angolo %1").arg(r)));
    }
    // Handles opened earlier would bypass the counting VFS, so they are closed first and the files
    // are opened again while the counter lives.
    jet::detail::closeParkedHandles(scratchDatabase());
    jet::detail::closeParkedHandles(mainDatabase());
    {
        SyncCounter counter;
        da.ClearReportTable();
        da.CreateReportTable(db);
        da.ClearReportTable();
        da.CreateReportTable(db);
        // Closing the last handle folds the log into the file, and this happens while the counter
        // lives, so any sync it made would be counted.
        jet::detail::closeParkedHandles(scratchDatabase()); // the log folded in at the last close
        EXPECT_EQ(counter.syncs(), 0);

        da.Connect();
        EXPECT_TRUE(da.Execute(QStringLiteral("insert into listini (codice) values ('LI00001')"), false));
        // A commit to the main database syncs at least once, which shows the counter sees syncs at
        // all.
        EXPECT_GT(counter.syncs(), 0);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from Tmp"), scratchDatabase()), QStringLiteral("300"));
    EXPECT_EQ(rows(QStringLiteral("select Codice, [Ragione sociale] from Tmp where Codice='CL00299'"), scratchDatabase()),
              (QList<QStringList>{{"CL00299", "Ditta dell'Angolo 299"}}));
}

TEST_F(DataAccessTest, TheReportTableHoldsTheSetAsTexts)
{
    DbRecordset db;
    db.AddFieldName(QStringLiteral("Codice"));
    db.AddFieldName(QStringLiteral("Ragione sociale"));
    db.AddNewRecord();
    db.SetFieldValue(0, 0, Variant(QStringLiteral("CL00001")));
    db.SetFieldValue(0, 1, Variant(QStringLiteral("Ferramenta dell'Angolo")));
    db.AddNewRecord();
    // The text "0012" keeps its zeros, and 1.5 is stored as the text "1,5"; typeof shows that
    // every value is stored as text.
    db.SetFieldValue(1, 0, Variant(QStringLiteral("0012")));
    db.SetFieldValue(1, 1, Variant(1.5));

    da.ClearReportTable(); // no table yet: no trace
    da.CreateReportTable(db);
    EXPECT_EQ(rows(QStringLiteral("select Codice, [Ragione sociale], typeof(Codice) from Tmp"), scratchDatabase()),
        (QList<QStringList>{{"CL00001", "Ferramenta dell'Angolo", "text"}, {"0012", "1,5", "text"}}));

    // a second create without a clear fails and keeps the first table
    DbRecordset other;
    other.AddFieldName(QStringLiteral("X"));
    // Without a clear, the second create fails with ErrProvider, and the first table keeps its 2
    // rows.
    EXPECT_EQ(errorOf([&] { da.CreateReportTable(other); }), ErrProvider);
    EXPECT_EQ(value(QStringLiteral("select count(*) from Tmp"), scratchDatabase()), QStringLiteral("2"));

    da.ClearReportTable();
    da.CreateReportTable(other);
    EXPECT_EQ(value(QStringLiteral("select count(*) from Tmp"), scratchDatabase()), QStringLiteral("0"));

    da.ClearReportTable();
    DbRecordset empty;
    // A recordset with no fields is refused with ErrInvalidArgument, and no Tmp table is left from
    // the clear before it.
    EXPECT_EQ(errorOf([&] { da.CreateReportTable(empty); }), ErrInvalidArgument);
    EXPECT_NE(errorOf([&] { value(QStringLiteral("select * from Tmp"), scratchDatabase()); }), 0);

    // taken by a cleaner of the temporary folder: made again, empty
    QFile::remove(scratchDatabase());
    // After the file was removed, clear and create make it again, holding only the new rows.
    da.ClearReportTable();
    da.CreateReportTable(db);
    EXPECT_EQ(value(QStringLiteral("select count(*) from Tmp"), scratchDatabase()), QStringLiteral("2"));

    // a file that is no database stays as it is, nothing is written and it is told
    QFile::remove(scratchDatabase());
    // A file that is not a database makes both calls fail with ErrProvider, and its bytes stay
    // unchanged.
    QFile broken(scratchDatabase());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a database");
    broken.close();
    EXPECT_EQ(errorOf([&] { da.ClearReportTable(); }), ErrProvider);
    EXPECT_EQ(errorOf([&] { da.CreateReportTable(db); }), ErrProvider);
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray("not a database"));
}

TEST_F(DataAccessTest, MembersByName)
{
    addArticles(3);
    auto obj = createObject(QStringLiteral("VaroltoData.DataAccess"));
    obj->invoke(QStringLiteral("Connect"));
    std::vector<Variant> exec{Variant(QStringLiteral("select Codice from articoli")), Variant(true)};
    EXPECT_TRUE(obj->invoke(QStringLiteral("Execute"), exec).isEmpty());
    // RecordsCount by name returns a 16-bit integer.
    EXPECT_EQ(obj->invoke(QStringLiteral("RecordsCount")), Variant::fromInt16(3));

    // The list is passed by its window handle, and the start given as "2" comes back as 2.0.
    std::vector<Variant> fill{Variant(handleForWindow(&list)), Variant(QStringLiteral("2")), Variant(500)};
    obj->invoke(QStringLiteral("RetriveData"), fill);
    EXPECT_EQ(column(list, 0), (QStringList{"AR00002", "AR00003"}));
    EXPECT_EQ(fill[1], Variant(2.0));

    auto db = std::make_shared<DbRecordset>();
    // The recordset travels as a Component pointer, and GetData fills the same object the test
    // holds.
    std::vector<Variant> copy{Variant(std::static_pointer_cast<Component>(db)), Variant(1), Variant(1)};
    obj->invoke(QStringLiteral("GetData"), copy);
    EXPECT_EQ(db->RecordsCount(), 1);
    EXPECT_EQ(db->GetFieldValue(0, 0), QStringLiteral("AR00001"));

    // a refused statement by name returns nothing and says nothing to its caller
    std::vector<Variant> bad{Variant(QStringLiteral("delete from nessuna")), Variant(0)};
    // By name, a refused statement returns an empty value and still shows its one message.
    EXPECT_TRUE(obj->invoke(QStringLiteral("Execute"), bad).isEmpty());
    EXPECT_EQ(messages.size(), 1u);
    obj->invoke(QStringLiteral("Disconnect"));
}

TEST_F(DataAccessTest, TypedColumnsTakeOnlyValuesOfTheirType)
{
    execute(QStringLiteral("CREATE TABLE tipi (ID Counter, Giorno DateTime, Quanto Double, Pezzi Long, Poco Integer, "
                           "Byte1 Byte, Si YesNo)"));
    da.Connect();
    // An empty stored text marks a value the column must refuse.
    struct Case {
        const char* column;
        const char* value; // as the statement writes it
        const char* stored; // "" refused
    } cases[] = {
        {"Giorno", "'15/03/2024'", "15/03/2024"},
        {"Giorno", "#3/15/2024#", "15/03/2024"},
        {"Giorno", "'31/02/2024'", ""},
        {"Giorno", "'domani'", ""},
        {"Quanto", "'1.234,5'", "1234,5"},
        {"Quanto", "'abc'", ""},
        {"Pezzi", "'2,7'", "3"},
        {"Pezzi", "2.7", "3"},
        {"Pezzi", "'2,5'", "2"}, // a half goes to the even neighbour
        {"Poco", "3.5", "4"},
        {"Byte1", "'12,4'", "12"},
        {"Pezzi", "'abc'", ""},
        {"Si", "1", "-1"},
        {"Si", "7", "-1"},
        {"Si", "True", "-1"},
        {"Si", "'Sì'", "-1"},
        {"Si", "0", "0"},
        {"Si", "'forse'", ""},
    };
    for (const auto& c : cases) {
        clearMessages();
        execute(QStringLiteral("delete from tipi"));
        const QString column = QString::fromLatin1(c.column);
        const bool ok = da.Execute(QStringLiteral("insert into tipi (%1) values (%2)").arg(column, QString::fromUtf8(c.value)), false);
        // Examples of accepted values: '1.234,5' reads the dot as thousands and gives 1234,5, and
        // '2,7' and 2.7 both round to 3 in a Long. A half goes to the even neighbour, so '2,5'
        // gives 2 and 3.5 gives 4. Any nonzero yes/no value, 'Sì' included, is stored as -1, while
        // '31/02/2024' is not a date and is refused.
        const bool refused = !*c.stored;
        EXPECT_EQ(ok, !refused) << c.column << " " << c.value;
        if (refused) {
            ASSERT_EQ(messages.size(), 1u) << c.value;
            EXPECT_EQ(messages[0].prompt, QStringLiteral("Data type mismatch in criteria expression."));
            EXPECT_EQ(messages[0].title, QStringLiteral("VaroltoData"));
            EXPECT_EQ(value(QStringLiteral("select count(*) from tipi")), QStringLiteral("0")) << c.value;
        } else {
            EXPECT_TRUE(messages.empty()) << c.value;
            // the number behind a yes/no value, which the column would show as a word
            const QString read = column == QLatin1String("Si") ? QStringLiteral("Si * 1") : column;
            // A refused value leaves the table empty, while an accepted one reads back in the
            // listed form.
            EXPECT_EQ(value(QStringLiteral("select %1 from tipi").arg(read)), QString::fromUtf8(c.stored)) << c.value;
        }
    }

    // an update is held to the type as an insert is
    execute(QStringLiteral("delete from tipi; insert into tipi (Si, Giorno) values (0, #1/2/2024#)"));
    // One bad column refuses the whole update, so Si stays 0 until the second update.
    EXPECT_FALSE(da.Execute(QStringLiteral("update tipi set Giorno = 'domani', Si = 1"), false));
    EXPECT_TRUE(da.Execute(QStringLiteral("update tipi set Si = 1"), false));
    // True and -1 match the same stored yes/no value, and #1/2/2024#, read month first, shows as
    // 02/01/2024.
    for (const char* where : {"Si = True", "Si = -1"}) {
        da.Execute(QStringLiteral("select Giorno from tipi where ") + QLatin1String(where), true);
        EXPECT_EQ(da.RecordCount(), 1) << where;
        da.RetriveData(&list, Variant(1), Variant(1));
        EXPECT_EQ(column(list, 0), QStringList{QStringLiteral("02/01/2024")});
    }
}

TEST_F(DataAccessTest, APasswordWithASemicolonStillConnects)
{
    // The password holds the two characters that delimit and quote values in a connection string.
    const QString secret = QStringLiteral("pa;ss\"word");
    Variant oldPwd(mainPassword()), newPwd(secret), file(mainDatabase());
    da.SetDBPassword(oldPwd, newPwd, file);

    // through the connection-string file, as the host saves it
    const QString cs = jet::connectionStringFor(mainDatabase(), secret);
    // connectionStringFor quotes the password so that parsing gives it back whole.
    EXPECT_EQ(jet::parseConnectionString(cs).password, secret);
    VaroltoData::Application app;
    QString scrambled = cs;
    app.CriptPwD(scrambled);
    Variant name(VaroltoData::Application::connStrFile()), text(scrambled);
    app.SaveConnStr(name, text);
    da.Connect();
    da.Disconnect();

    // and through the password setting of the default connection string
    QFile::remove(VaroltoData::Application::connStrFile());
    // With no file left, Connect builds the default from the password setting, and the password
    // survives the round trip.
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Database"), QStringLiteral("Password"), secret);
    da.Connect();
    EXPECT_EQ(jet::parseConnectionString(da.ConnectionString()).password, secret);
}

TEST_F(DataAccessTest, TheConnectionPromptBuildsAConnectionString)
{
    // The hook supplies the source and password the prompt returns. Connection only builds the
    // connection string and opens nothing, so Execute still fails with ErrObjectNotSet.
    DataAccess::setConnectionPromptHook([&](QString& source, QString& password) {
        source = mainDatabase();
        password = QStringLiteral("wqz");
        return true;
    });
    da.Connection();
    EXPECT_EQ(jet::parseConnectionString(da.ConnectionString()).dataSource, mainDatabase());
    EXPECT_EQ(errorOf([&] { da.Execute(QStringLiteral("select * from clienti"), true); }), ErrObjectNotSet);

    const QString built = da.ConnectionString();
    // A cancelled prompt and a wrong password both fail with ErrProvider, and the string built
    // before stays.
    DataAccess::setConnectionPromptHook([](QString&, QString&) { return false; });
    EXPECT_EQ(errorOf([&] { da.Connection(); }), ErrProvider);
    DataAccess::setConnectionPromptHook([&](QString& source, QString& password) {
        source = mainDatabase();
        password = QStringLiteral("sbagliata");
        return true;
    });
    EXPECT_EQ(errorOf([&] { da.Connection(); }), ErrProvider);
    EXPECT_EQ(da.ConnectionString(), built);
    // The hook is static and would outlive this test, so it is cleared.
    DataAccess::setConnectionPromptHook(nullptr);
}

} // namespace
