/*
 * Exercises the jet layer's connections, record sets, connection strings, password handling and
 * schema upkeep against the database files the DatabaseTest fixture prepares. The main database
 * opens with the password "wqz"; the scratch database has none. Most tests open a connection
 * through connect(), change data with Connection::execute and read it back through a Recordset.
 * failure() turns a RuntimeError into its description so that a provider message can be compared
 * exactly, and query() reads on a connection of its own. Some tests also reach the file directly
 * with sqlite3, or use detail:: helpers, to observe parked handles, stored triggers and stored
 * passwords.
 */
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "platform/runtime/RuntimeError.h"
#include "support/SuiteTest.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <thread>

using namespace platform;
using namespace platform::jet;

namespace {

// Fixture helpers shared by every test below; each test starts from the fixture's freshly created
// databases.
class JetTest : public test::DatabaseTest {
protected:
    // Both file and password default to the main database. The name is resolved through pathOf,
    // and open() runs before the return, so a missing file or a wrong password throws from here
    // rather than at the first statement.
    std::shared_ptr<Connection> connect(const QString& file = QStringLiteral("telvano.mdb"), const QString& password = QStringLiteral("wqz"))
    {
        auto c = std::make_shared<Connection>(connectionStringFor(pathOf(file), password));
        c->open();
        return c;
    }
    // The provider's message of a failing step.
    template <class F> static QString failure(F&& f)
    {
        // Any exception other than RuntimeError propagates and fails the test. A RuntimeError must
        // carry ErrProvider; if it does not, the mismatch is recorded but its description is still
        // returned.
        try {
            f();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), ErrProvider);
            return e.description();
        }
        // Sentinel for a step that completed; tests compare against it to tell success from a
        // message.
        return QStringLiteral("<no failure>");
    }
    // Opens the statement on a new connection from connect(), so the read sees only what has
    // reached the file, not state held by the caller's connection.
    Recordset query(const QString& sql)
    {
        Recordset rs;
        rs.open(sql, connect());
        return rs;
    }
};

TEST_F(JetTest, OpensOnlyAnExistingFileWithItsPassword)
{
    const QString missing = pathOf(QStringLiteral("nessuno.mdb"));
    EXPECT_EQ(failure([&] { Connection(connectionStringFor(missing, QStringLiteral("wqz"))).open(); }),
        detail::missingFileMessage(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // The password is compared case-sensitively: "WQZ" is refused for "wqz".
    EXPECT_EQ(failure([&] { connect(QStringLiteral("telvano.mdb"), QStringLiteral("WQZ")); }), detail::wrongPasswordMessage(mainDatabase()));
    // A connection string with no password part fails on a protected file with the same
    // wrong-password message.
    EXPECT_EQ(failure([&] { Connection(connectionStringFor(mainDatabase())).open(); }), detail::wrongPasswordMessage(mainDatabase()));
    EXPECT_TRUE(connect()->isOpen());

    // the scratch database has no password: any opens it
    EXPECT_TRUE(connect(scratchDatabase(), QStringLiteral("qualsiasi"))->isOpen());
    // A connection string carrying no password part at all also opens the unprotected scratch
    // file.
    Connection plain(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + scratchDatabase() + QStringLiteral(";Persist Security Info=False"));
    plain.open();
    EXPECT_TRUE(plain.isOpen());

    // Only the Jet provider name is accepted; any other provider fails with this fixed message
    // before the file is touched.
    EXPECT_EQ(failure([&] { Connection(QStringLiteral("Provider=SQLOLEDB;Data Source=") + mainDatabase()).open(); }),
        QStringLiteral("Provider cannot be found. It may not be properly installed."));
}

TEST_F(JetTest, ConnectionStringPartsAndBackslashes)
{
    // The password comes from the "Jet OLEDB:Database Password" part; parts the parser does not
    // use, such as Persist Security Info, are ignored.
    const auto info = parseConnectionString(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Telvano\\telvano.mdb;Persist Security Info=False;Jet OLEDB:Database Password=wqz"));
    EXPECT_EQ(info.provider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    // Backslashes in Data Source become forward slashes, so a Windows-style path reaches the file
    // layer with Qt separators.
    EXPECT_EQ(info.dataSource, QStringLiteral("C:/Telvano/telvano.mdb"));
    EXPECT_EQ(info.password, QStringLiteral("wqz"));
}

TEST_F(JetTest, PasswordIsKeptHashedAndChangedOnlyOnAClosedFile)
{
    const QString secret = QStringLiteral("segreto-42");
    // The whole file is then read raw, and the new secret's UTF-8 bytes must not appear anywhere
    // in it.
    changePassword(mainDatabase(), QStringLiteral("wqz"), secret);
    QFile f(mainDatabase());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(secret.toUtf8()));
    f.close();

    // Once changed, the old password no longer opens the file, and it cannot be used to change the
    // password again.
    EXPECT_EQ(failure([&] { connect(QStringLiteral("telvano.mdb"), QStringLiteral("wqz")); }), detail::wrongPasswordMessage(mainDatabase()));
    EXPECT_EQ(failure([&] { changePassword(mainDatabase(), QStringLiteral("wqz"), QStringLiteral("x")); }), detail::wrongPasswordMessage(mainDatabase()));
    {
        // The change is tried while this connection still holds the file open; the scope then
        // closes it.
        auto open = connect(QStringLiteral("telvano.mdb"), secret);
        EXPECT_FALSE(failure([&] { changePassword(mainDatabase(), secret, QStringLiteral("x")); }).isEmpty());
    }
    EXPECT_TRUE(connect(QStringLiteral("telvano.mdb"), secret)->isOpen());

    // a database without password takes the empty old one
    EXPECT_EQ(failure([&] { changePassword(scratchDatabase(), QStringLiteral("x"), QStringLiteral("y")); }), detail::wrongPasswordMessage(scratchDatabase()));
    // Moving from no password to one requires an empty old password. Afterwards the empty password
    // is refused, and setting an empty new password makes the file open with any password again.
    changePassword(scratchDatabase(), QString(), QStringLiteral("nuova"));
    EXPECT_EQ(failure([&] { connect(scratchDatabase(), QString()); }), detail::wrongPasswordMessage(scratchDatabase()));
    changePassword(scratchDatabase(), QStringLiteral("nuova"), QString());
    EXPECT_TRUE(connect(scratchDatabase(), QStringLiteral("anything"))->isOpen());
}

TEST_F(JetTest, DateLiteralsAndDateTextsMeanTheSameDay)
{
    auto c = connect();
    // Rows are cleared first so that each case's expected code list is exact.
    c->execute(QStringLiteral("delete from soci"));
    // a text written into a date column is read in the locale's order
    c->execute(QStringLiteral("insert into soci (Codice, [fino al]) values ('A', '15/03/2024')"));
    // A #...# literal is read month first: #12/31/2024# is 31 December 2024.
    c->execute(QStringLiteral("insert into soci (Codice, [fino al]) values ('B', #12/31/2024#)"));
    c->execute(QStringLiteral("insert into soci (Codice, [fino al]) values ('C', '01/01/2010 08:30')"));
    // The update matches row A only if the text '15/03/2024', read day first, equals the literal
    // #3/15/2024#, read month first. It then moves A to 2 January 2010, so A and C fall a day
    // apart.
    c->execute(QStringLiteral("update soci set [fino al] = '02/01/2010' where Codice = 'A' and [fino al] = #3/15/2024#"));

    struct Case {
        const char* where;
        const char* codes;
    } cases[] = {
        {"[fino al] = #1/2/2010#", "A"},              // month first
        {"[fino al] = #31/12/2024#", "B"},            // 31 cannot be a month: day first
        {"[fino al] >= #01/01/2010 # and [fino al] < #1/2/2010#", "C"}, // blanks inside
        {"[fino al] > #12/31/2023#", "B"},
        {"[fino al] = #1/1/2010 8:30:00 AM#", "C"},
    };
    // Matching codes are joined with commas in date order. For example, row C (1 Jan 2010 08:30)
    // passes the third case because it is at or after #01/01/2010# and before #1/2/2010#.
    for (const auto& cs : cases) {
        Recordset rs;
        rs.open(QStringLiteral("select Codice from soci where %1 order by [fino al]").arg(QLatin1String(cs.where)), c);
        QStringList codes;
        for (const auto& row : rs.rows())
            codes << row[0].text();
        EXPECT_EQ(codes.join(QLatin1Char(',')), QLatin1String(cs.codes)) << cs.where;
    }

    Recordset rs;
    // Ordering by date puts C first. A Date value prints day first and adds the time only when it
    // is not midnight: C shows 08:30:00, while A on the next row shows the date alone.
    rs.open(QStringLiteral("select [fino al], Format([fino al], 'yyyy') as anno from soci order by [fino al]"), c);
    EXPECT_EQ(rs.field(0).type, adDate);
    EXPECT_EQ(rs.value(0).type(), VarType::Date);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("01/01/2010 08:30:00"));
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("2010"));
    rs.moveNext();
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("02/01/2010"));
}

TEST_F(JetTest, TextsCompareWithoutCaseAndStayAsWritten)
{
    auto c = connect();
    // The three codes differ only in case, and the cap values look numeric, decimal or quoted, to
    // show that the texts are kept unchanged.
    c->execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale], cap) values ('CL00001', 'beta', '0012')"));
    c->execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale], cap) values ('cl00002', 'Alfa', '1.234,50')"));
    // A double-quoted literal can hold an apostrophe without doubling it.
    c->execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale], cap) values ('CL00003', 'Gamma', \"it's\")"));

    Recordset rs;
    // Lower-case 'cl00001' still matches 'CL00001', because text equality ignores case.
    rs.open(QStringLiteral("select Codice,[Ragione sociale], cap from clienti where codice='cl00001'"), c);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field(0).name, QStringLiteral("Codice"));
    EXPECT_EQ(rs.field(1).name, QStringLiteral("Ragione sociale"));
    // Looking up "CAP" finds the column written "cap". The value stays a String, so the leading
    // zeros of "0012" survive.
    EXPECT_EQ(rs.value(QStringLiteral("CAP")).type(), VarType::String);
    EXPECT_EQ(rs.value(2).toString(), QStringLiteral("0012"));

    rs.close();
    // The record set is reopened without naming a connection, after close(). The order by ignores
    // case, giving Alfa, beta, Gamma.
    rs.open(QStringLiteral("select [Ragione sociale], cap from clienti where codice like 'CL%' order by [ragione sociale]"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("Alfa"));
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("1.234,50"));
    rs.moveLast();
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("it's"));
}

TEST_F(JetTest, AccentedTextsCompareAndSortAsWords)
{
    auto c = connect();
    // Each row gets the same code, so only località tells the rows apart.
    for (const char* name : {"Zeta", "Città di Forlì", "Élite", "citta", "Emme"})
        c->execute(QStringLiteral("insert into clienti (Codice, località) values ('x', '%1')").arg(QString::fromUtf8(name)));
    auto column = [&](const QString& sql) {
        Recordset rs;
        rs.open(sql, c);
        QStringList out;
        for (const auto& row : rs.rows())
            out << row[0].toString();
        return out;
    };
    // Both equality and like ignore case for accented letters too: upper-case À and Ì match à and
    // ì.
    EXPECT_EQ(column(QString::fromUtf8("select località from clienti where località='CITTÀ DI FORLÌ'")),
              QStringList{QString::fromUtf8("Città di Forlì")});
    EXPECT_EQ(column(QString::fromUtf8("select località from clienti where località like 'cITTÀ%'")),
              QStringList{QString::fromUtf8("Città di Forlì")});
    EXPECT_EQ(column(QStringLiteral("select località from clienti where località like '_mme'")), QStringList{"Emme"});
    // Sorting works on words: "citta" is a prefix of "Città di Forlì" and comes first, and Élite
    // sorts before Emme because É ranks with E and l comes before m.
    EXPECT_EQ(column(QStringLiteral("select località from clienti order by località")),
              (QStringList{"citta", QString::fromUtf8("Città di Forlì"), QString::fromUtf8("Élite"), "Emme", "Zeta"}));
}

// A like on a column with a plain beginning is served by the column's index:
// it finds what the like alone finds, whatever the texts around the range.
TEST_F(JetTest, ALikeWithAPlainBeginningFindsWhatTheLikeFinds)
{
    auto c = connect();
    c->beginTrans();
    // The 24 codes plus the null row make 25 rows, all inserted in one transaction. Each code is
    // written into both Codice and giacenza, so the same like can be run on both columns; the null
    // row gets giacenza '12', which none of the patterns match.
    for (const char* code : {"AR00001", "ar00002", "Ar", "AR", "ARZ", "ÀR001", "AS", "AQ9", "A R", "AR-1", "AR ", "AZZ",
             "AZ", "B", "z1", "Z", "ZZ9", "A9", "A9z", "AA", "9AR", "", "AR9", "ARA"})
        c->execute(QStringLiteral("insert into articoli (Codice, giacenza) values ('%1', '%1')").arg(QString::fromUtf8(code)));
    c->execute(QStringLiteral("insert into articoli (Codice, giacenza) values (null, '12')"));
    c->commitTrans();
    auto codes = [&](const QString& where) {
        Recordset rs;
        rs.open(QStringLiteral("select Codice from articoli where ") + where + QStringLiteral(" order by ID"), c);
        QStringList out;
        for (const auto& row : rs.rows())
            out << row[0].text();
        return out;
    };
    for (const char* pattern : {"AR%", "ar%", "AR_", "A%", "AZ%", "Z%", "z%", "A9%", "ARZ%", "ar0%1", "B%", "9%", "A R%", "a r%", "AR %", "A %",
                                "A  %"}) {
        const QString p = QString::fromLatin1(pattern);
        // Concatenating '' turns the column into an expression, so this like cannot use the
        // column's index; its result is the reference that the indexed forms must reproduce.
        const QStringList plain = codes(QStringLiteral("Codice || '' like '%1'").arg(p));
        EXPECT_EQ(codes(QStringLiteral("Codice like '%1'").arg(p)), plain) << pattern;
        // A null code is in neither the like set nor the not-like set, hence 25 rows minus the
        // matches minus one.
        EXPECT_EQ(codes(QStringLiteral("ID > 0 and not Codice like '%1'").arg(p)).size(), 25 - plain.size() - 1) << pattern;
        EXPECT_EQ(codes(QStringLiteral("giacenza like '%1'").arg(p)), plain) << pattern;
    }
    // Results follow insertion order (order by ID). Like ignores case (ar00002, Ar), but ÀR001 and
    // "A R" are left out: an accented letter or a blank is not the plain letter.
    EXPECT_EQ(codes(QStringLiteral("Codice like 'AR%'")), (QStringList{"AR00001", "ar00002", "Ar", "AR", "ARZ", "AR-1", "AR ", "AR9", "ARA"}));
}

// Plain texts take a short road through the comparison; it orders them as
// the collator orders every text.
TEST_F(JetTest, PlainTextsSortAsTheCollatorSortsThem)
{
    auto c = connect();
    QStringList texts;
    // The alphabet mixes cases, digits and a blank, so the texts exercise the plain-text path of
    // the comparison.
    const QString alphabet = QStringLiteral("aAbZz09 5");
    // Fixed seed: the same 300 texts are produced on every run.
    quint32 seed = 7;
    for (int i = 0; i < 300; ++i) {
        QString t;
        // A linear congruential step. The top 16 bits give 0 to 65535, so % 5 yields lengths 0 to
        // 4, empty texts included.
        seed = seed * 1103515245 + 12345;
        const int n = int(seed >> 16) % 5;
        for (int k = 0; k < n; ++k) {
            seed = seed * 1103515245 + 12345;
            t += alphabet[int(seed >> 16) % alphabet.size()];
        }
        texts << t;
    }
    // Two texts that are not plain, one accented and one with a hyphen, so the collator path is
    // mixed in with the short one.
    texts << QString::fromUtf8("àb") << QStringLiteral("a-b");
    c->beginTrans();
    for (const QString& t : texts)
        c->execute(QStringLiteral("insert into clienti (Codice, località) values ('x', '%1')").arg(t));
    c->commitTrans();
    Recordset rs;
    // ID breaks ties among equal texts, so the order is fixed; only adjacent pairs need checking
    // for the whole list to be ordered.
    rs.open(QStringLiteral("select località from clienti order by località, ID"), c);
    QStringList sorted;
    for (const auto& row : rs.rows())
        sorted << row[0].text();
    // Italian collation without case is the reference order that the database's sort must agree
    // with.
    QCollator collator(QLocale(QLocale::Italian, QLocale::Italy));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int i = 1; i < sorted.size(); ++i)
        EXPECT_LE(collator.compare(sorted[i - 1], sorted[i]), 0) << sorted[i - 1] << " / " << sorted[i];
}

TEST_F(JetTest, RecordNumbersAreNeverGivenAgain)
{
    auto c = connect();
    // A and B get 1 and 2; B is deleted, and C must get 3, not the freed 2.
    c->execute(QStringLiteral("insert into clienti (Codice) values ('A')"));
    c->execute(QStringLiteral("insert into clienti (Codice) values ('B')"));
    c->execute(QStringLiteral("delete from clienti where Codice='B'"));
    c->execute(QStringLiteral("insert into clienti (Codice) values ('C')"));
    Recordset rs;
    rs.open(QStringLiteral("select ID from clienti where Codice='C'"), c);
    EXPECT_EQ(rs.value(0).toInt32(), 3);
}

TEST_F(JetTest, IdentityIsTheConnectionsLastInsert)
{
    auto c = connect();
    c->execute(QStringLiteral("insert into clienti (Codice) values ('A')"));
    c->execute(QStringLiteral("insert into clienti (Codice) values ('B')"));
    // an update, and another connection's insert, leave it as it was
    c->execute(QStringLiteral("update clienti set Codice='b' where Codice='B'"));
    // This insert runs on another connection, which is opened and dropped within the statement.
    connect()->execute(QStringLiteral("insert into clienti (Codice) values ('C')"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT @@IDENTITY"), c);
    // c's last insert was B, ID 2. Neither c's update nor the other connection's insert of ID 3
    // changes it.
    EXPECT_EQ(rs.value(0).toInt32(), 2);
}

TEST_F(JetTest, NullIsKeptApartFromTheEmptyText)
{
    auto c = connect();
    // Nome receives '', and Cognome is left unset.
    c->execute(QStringLiteral("insert into clienti (Codice, Nome) values ('CL1', '')"));
    Recordset rs;
    rs.open(QStringLiteral("select Nome, Cognome from clienti"), c);
    EXPECT_TRUE(rs.value(0).isString());
    EXPECT_TRUE(rs.value(1).isNull());
}

TEST_F(JetTest, YesNoColumnsAndJetTypes)
{
    auto c = connect();
    c->execute(QStringLiteral("CREATE TABLE prova (ID Counter, Nome Text (50), Attivo YesNo, Peso Double, Pezzi Long, "
                              "Prezzo Currency, Nota Memo, Giorno DateTime)"));
    // '1,5' and '12' are texts converted into the Double and Long columns, with the comma read as
    // the decimal separator.
    c->execute(QStringLiteral("insert into prova (Nome, Attivo, Peso, Pezzi) values ('a', True, '1,5', '12')"));
    c->execute(QStringLiteral("insert into prova (Nome, Attivo) values ('b', False)"));
    c->execute(QStringLiteral("insert into prova (Nome) values ('c')"));
    Recordset rs;
    // The where clause admits true, false and null, so all three rows come back in ID order.
    rs.open(QStringLiteral("select * from prova where Attivo = True or Attivo = False or Attivo is null order by ID"), c);
    ASSERT_EQ(rs.recordCount(), 3);
    const int types[] = {adInteger, adVarWChar, adBoolean, adDouble, adInteger, adCurrency, adLongVarWChar, adDate};
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_EQ(rs.field(i).type, types[i]) << rs.field(i).name.toStdString();
    EXPECT_EQ(rs.value(QStringLiteral("Attivo")), Variant(true));
    EXPECT_EQ(rs.value(QStringLiteral("Peso")).toDouble(), 1.5);
    EXPECT_EQ(rs.value(QStringLiteral("Pezzi")).toInt32(), 12);
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toInt32(), 1);
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("Attivo")), Variant(false));
    rs.moveNext();
    EXPECT_TRUE(rs.value(QStringLiteral("Attivo")).isNull());
}

TEST_F(JetTest, TheDescriptionUpgradeRunsAsWritten)
{
    auto c = connect();
    c->execute(QStringLiteral("insert into articoli (Codice, Descrizione) values ('AR00001', 'Vite 4x40')"));
    // Upg is dropped first so that the final step of the upgrade adds it again instead of failing
    // on a column that already exists.
    c->execute(QStringLiteral("ALTER TABLE Articoli drop column Upg"));
    EXPECT_FALSE(failure([&] { Recordset().open(QStringLiteral("select Upg from articoli;"), c); }).isEmpty());
    // Widens Descrizione from 50 to 255 through a temporary column. The drop step keeps a trailing
    // type word, which must be accepted as written.
    const char* steps[] = {
        "ALTER TABLE Articoli Add column DescrizioneTmp Text (50)",
        "update Articoli set descrizionetmp=descrizione",
        "ALTER TABLE Articoli drop column Descrizione",
        "ALTER TABLE Articoli Add column Descrizione Text (255)",
        "update Articoli set descrizione=descrizionetmp",
        "ALTER TABLE Articoli drop column DescrizioneTmp Text",
        "ALTER TABLE Articoli Add column Upg Text (50)",
    };
    for (const char* s : steps)
        c->execute(QLatin1String(s));
    Recordset rs;
    rs.open(QStringLiteral("select Upg, Descrizione from articoli where codice='ar00001'"), c);
    ASSERT_EQ(rs.recordCount(), 1);
    // The re-added Upg is null, and the description survived the round trip through the temporary
    // column. Widening keeps the type adVarWChar, and DescrizioneTmp is gone.
    EXPECT_TRUE(rs.value(0).isNull());
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Vite 4x40"));
    EXPECT_EQ(rs.field(1).type, adVarWChar);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("DescrizioneTmp")), -1);
}

TEST_F(JetTest, AlterColumnKeepsTheValuesUnderTheNewType)
{
    auto c = connect();
    c->execute(QStringLiteral("create table t (Codice Text (10), Quando Text (20))"));
    c->execute(QStringLiteral("insert into t values ('a', '15/03/2024')"));
    // Changing the column's type converts the text '15/03/2024' already stored into a date, so
    // both rows compare as dates afterwards.
    c->execute(QStringLiteral("alter table t alter column Quando DateTime"));
    c->execute(QStringLiteral("insert into t values ('b', '16/03/2024')"));
    Recordset rs;
    // Only 16 March is after 15 March, so one row.
    rs.open(QStringLiteral("select Quando from t where Quando > #3/15/2024#"), c);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("16/03/2024"));
}

// Typed values take their stored form as they are written, whatever writes
// them: a value, an expression, the rows of a query.
TEST_F(JetTest, TypedValuesAreStoredAsTheyAreWritten)
{
    auto c = connect();
    c->execute(QStringLiteral("create table t (ID Counter, Quando DateTime, Pezzi Long, Fatto YesNo, Nota Text (20))"));
    // Into a Long, '2,7' is stored rounded to 3; Fatto 1 becomes yes. Nota is Text and keeps
    // '15/03/2024' as a text.
    c->execute(QStringLiteral("insert into t (Quando, Pezzi, Fatto, Nota) values ('15/03/2024', '2,7', 1, '15/03/2024')"));
    // Copies row 1: Quando takes the date text from Nota, Pezzi becomes 3 + 0.6, stored as 4, and
    // Fatto takes Pezzi, where 3 is yes.
    c->execute(QStringLiteral("insert into t (Quando, Pezzi, Fatto, Nota) select Nota, Pezzi + 0.6, Pezzi, 'x' from t"));
    // Multi-row values with explicit IDs 10 and 11: 'Sì' becomes yes, '5' becomes 5, and 0 becomes
    // no.
    c->execute(QStringLiteral("insert into t values (10, '16/03/2024', 4, 'Sì', 'y'), (11, #3/17/2024#, '5', 0, 'z')"));
    // Row 1: Pezzi 3 × 1.5 = 4.5 is stored as 4, so a half goes to the even number, as 2,7 → 3
    // shows that rounding is not truncation.
    c->execute(QStringLiteral("update t set Quando = Nota, Pezzi = Pezzi * 1.5 where ID = 1"));
    // Texts that are neither yes/no nor a date are refused, whether they come from an update or
    // from a select.
    EXPECT_THROW(c->execute(QStringLiteral("update t set Fatto = 'forse'")), RuntimeError);
    EXPECT_THROW(c->execute(QStringLiteral("insert into t (Quando) select 'domani'")), RuntimeError);
    Recordset rs;
    // Multiplying by 1 shows the stored numbers: a yes reads as -1 and a no as 0.
    rs.open(QStringLiteral("select ID, Quando, Pezzi * 1, Fatto * 1, Nota from t order by ID"), c);
    QStringList got;
    for (const auto& row : rs.rows()) {
        QStringList r;
        for (const auto& v : row)
            r << v.text();
        got << r.join(QLatin1Char('|'));
    }
    EXPECT_EQ(got, (QStringList{"1|15/03/2024|4|-1|15/03/2024", "2|15/03/2024|4|-1|x", "10|16/03/2024|4|-1|y",
                        "11|17/03/2024|5|0|z"}));

    // the literals of a select list keep naming its columns
    Recordset names;
    // Columns without an alias are named by their expression text, quotes and blanks included.
    names.open(QStringLiteral("select 'a', 2 + 3, Nota from t where Nota = 'x'"), c);
    EXPECT_EQ(names.field(0).name, QStringLiteral("'a'"));
    EXPECT_EQ(names.field(1).name, QStringLiteral("2 + 3"));
    EXPECT_EQ(names.recordCount(), 1);
}

// A statement seen before with other values is not read again; what its
// values decide (a like's range, the rows of a top, the stored forms of the
// columns as they are now) still follows them.
TEST_F(JetTest, AStatementSeenBeforeTakesItsNewValues)
{
    auto c = connect();
    c->execute(QStringLiteral("create table t (ID Counter, Quando DateTime, Pezzi Long, Nota Text (20))"));
    for (int i = 1; i <= 4; ++i)
        c->execute(QStringLiteral("insert into t (Quando, Pezzi, Nota) values ('%1/03/2024', '%1,5', 'n%1')").arg(i));
    // A refused run of the same shape must leave the statement usable for the lines below.
    EXPECT_THROW(c->execute(QStringLiteral("insert into t (Quando, Pezzi, Nota) values ('domani', '1', 'x')")), RuntimeError);
    auto texts = [&](const QString& sql) {
        Recordset rs;
        rs.open(sql, c);
        QStringList out;
        for (const auto& row : rs.rows())
            out << row[0].text() + QLatin1Char('|') + row[1].text();
        return out;
    };
    EXPECT_EQ(texts(QStringLiteral("select Quando, Pezzi from t where Nota = 'n1'")), QStringList{"01/03/2024|2"});
    EXPECT_EQ(texts(QStringLiteral("select Quando, Pezzi from t where Nota = 'n3'")), QStringList{"03/03/2024|4"});
    // Two likes of identical shape must each take their own range: n2% finds only row 2, and n4%
    // only row 4.
    EXPECT_EQ(texts(QStringLiteral("select Nota, ID from t where Nota like 'n2%'")), QStringList{"n2|2"});
    EXPECT_EQ(texts(QStringLiteral("select Nota, ID from t where Nota like 'n4%'")), QStringList{"n4|4"});
    // The top count is a value too: top 1 and top 3 return 1 and 3 rows.
    EXPECT_EQ(texts(QStringLiteral("select top 1 Nota, ID from t order by ID")).size(), 1);
    EXPECT_EQ(texts(QStringLiteral("select top 3 Nota, ID from t order by ID")).size(), 3);
    // After the type change the same insert shape stores 5,5 as a Double, not rounded as a Long.
    c->execute(QStringLiteral("alter table t alter column Pezzi Double"));
    c->execute(QStringLiteral("insert into t (Quando, Pezzi, Nota) values ('5/03/2024', '5,5', 'n5')"));
    EXPECT_EQ(texts(QStringLiteral("select Quando, Pezzi from t where Nota = 'n5'")), QStringList{"05/03/2024|5,5"});
}

// A database written by an older build kept the stored forms with triggers;
// it opens without them, and its typed columns keep their forms.
TEST_F(JetTest, OlderDatabasesLoseTheirStoreTriggers)
{
    connect()->execute(QStringLiteral("create table t (ID Counter, Quando DateTime)"));
    sqlite3* db = nullptr;
    // The trigger is written with sqlite3 directly, outside the engine, as an older build's file
    // would carry it. Had it survived, every insert would set Quando to 'x'.
    ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "create trigger jet_store_ins_t after insert on t begin update t set Quando = 'x' where rowid = NEW.rowid; end",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto c = connect();
    // Counted on another connection after c has opened the file: no trigger remains.
    EXPECT_EQ(query(QStringLiteral("select count(*) from sqlite_master where type = 'trigger'")).value(0).toInt32(), 0);
    c->execute(QStringLiteral("insert into t (Quando) values ('15/03/2024')"));
    EXPECT_EQ(query(QStringLiteral("select Quando from t")).value(0).toString(), QStringLiteral("15/03/2024"));
}

TEST_F(JetTest, TheSuitesFunctions)
{
    auto c = connect();
    struct Case {
        const char* expr;
        const char* text;
    } cases[] = {
        {"Val('1.234,50')", "1,234"},
        {"Val(' 12 abc')", "12"},
        {"UCase('località')", "LOCALITÀ"},
        {"Left('Ferramenta', 4) & Right('Ferramenta', 2) & Mid('Ferramenta', 5, 3)", "Ferrtaame"},
        {"IIf(1 > 2, 'sì', 'no')", "no"},
        {"Format(#3/15/2024#, 'dd/mm/yyyy')", "15/03/2024"},
        {"Format(1234.5, '#,0.00')", "1.234,50"},
        {"Year(#3/15/2024#) + Month(#3/15/2024#)", "2027"},
        {"Nz(null, 'vuoto')", "vuoto"},
        {"IsNull(null)", "-1"},
        {"Len('abc')", "3"},
        {"CDbl('2,5') * 2", "5"},
        {"InStr(1, 'abcabc', 'c')", "3"},
        {"10 mod 3", "1"},
        // amounts kept as shown compare as numbers; a text that is none is null
        {"Numero('1.234,5')", "1234,5"},
        {"IIf(Numero('10') > Numero('9') and Numero('1.234') > Numero('5'), 'sì', 'no')", "sì"},
        {"Nz(Numero('abc'), 'nessuno') & Nz(Numero(''), 'nessuno')", "nessunonessuno"},
        {"Numero(12)", "12"},
    };
    // Each expression is wrapped as "select ... as x", and its first value is compared as a
    // string.
    for (const auto& cs : cases) {
        Recordset rs;
        rs.open(QStringLiteral("select %1 as x").arg(QString::fromUtf8(cs.expr)), c);
        EXPECT_EQ(rs.value(0).toString(), QString::fromUtf8(cs.text)) << cs.expr;
    }
    Recordset rs;
    rs.open(QStringLiteral("select Now(), Date()"), c);
    EXPECT_EQ(rs.value(0).type(), VarType::Date);
    EXPECT_EQ(rs.value(1).toDate().date(), QDate::currentDate());
}

TEST_F(JetTest, StaticRecordSetMovesAnywhere)
{
    auto c = connect();
    c->beginTrans();
    // Codes LI00001 to LI00012, zero-padded to five digits so that text order matches number
    // order.
    for (int i = 1; i <= 12; ++i)
        c->execute(QStringLiteral("insert into listini (codice) values ('LI%1')").arg(i, 5, 10, QLatin1Char('0')));
    c->commitTrans();
    Recordset rs;
    rs.open(QStringLiteral("select codice from listini order by codice"), c);
    EXPECT_EQ(rs.recordCount(), 12);
    EXPECT_FALSE(rs.bof());
    // Positions are 1-based: 12 is the last row, and one moveNext past it gives eof.
    rs.setAbsolutePosition(12);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("LI00012"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Reading at eof throws, and so does a position past the row count.
    EXPECT_THROW(rs.value(0), RuntimeError);
    EXPECT_THROW(rs.setAbsolutePosition(13), RuntimeError);
    rs.moveFirst();
    EXPECT_EQ(rs.absolutePosition(), 1);

    // Removes LI00011 and LI00012. The record set keeps its 12 rows until requery, which reads 10
    // and returns to position 1.
    c->execute(QStringLiteral("delete from listini where codice > 'LI00010'"));
    EXPECT_EQ(rs.recordCount(), 12); // static: the rows read at open
    rs.setAbsolutePosition(5);
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 10);
    EXPECT_EQ(rs.absolutePosition(), 1);

    Recordset empty;
    // With no rows, eof and bof are both true, yet the three columns of listini are still
    // described.
    empty.open(QStringLiteral("select * from listini where codice = 'nessuno'"), c);
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.fieldCount(), 3);
}

// Rows are kept a few blocks at a time, each dropped block's rows read into
// again: every row read once, in order or back and forth, holds its own
// values, also in a last block shorter than the one it reuses.
TEST_F(JetTest, ARecordSetReadsEveryRowOfAResultLargerThanItKeeps)
{
    auto c = connect();
    // At 500 rows a block: ten full blocks plus 250 rows.
    const int n = 5250; // eleven blocks, the last half full
    // Generates the rows in SQL. substr(..., -5) keeps the last five digits, so i=7 gives LI00007;
    // every third description is null.
    c->execute(QStringLiteral("insert into listini (codice, descrizione) with recursive n(i) as "
                              "(select 1 union all select i + 1 from n where i < %1) "
                              "select 'LI' || substr('0000' || i, -5), case when i % 3 = 0 then null else 'Listino ' || i end "
                              "from n")
                   .arg(n));
    Recordset rs;
    rs.open(QStringLiteral("select codice, descrizione from listini order by codice"), c);
    auto expectRow = [&](int i) {
        // row() is 0-based and returns null past the end; row i holds the code LI(i+1).
        const std::vector<Variant>* row = rs.row(i);
        ASSERT_NE(row, nullptr) << i;
        ASSERT_EQ(row->size(), 2u) << i;
        EXPECT_EQ((*row)[0].toString(), QStringLiteral("LI%1").arg(i + 1, 5, 10, QLatin1Char('0'))) << i;
        if ((i + 1) % 3 == 0)
            EXPECT_TRUE((*row)[1].isNull()) << i;
        else
            EXPECT_EQ((*row)[1].toString(), QStringLiteral("Listino %1").arg(i + 1)) << i;
    };
    for (int i = 0; i < n; ++i)
        expectRow(i);
    EXPECT_EQ(rs.row(n), nullptr);
    // a block dropped long ago, the first one kept, the last ones, a block dropped again
    for (int i : {700, 0, 499, 5249, 4999, 1500, 5249, 2750})
        expectRow(i);
    // the look-ahead's row becomes the first row of a block read into reused rows
    Recordset paged;
    paged.open(QStringLiteral("select codice, descrizione from listini order by codice"), c);
    // Reads each block fully, then asks for the first row of the next one. That row exists for
    // blocks 0 to 9, while 5500 lies past the 5250 rows.
    for (int block = 0; block < 11; ++block) {
        for (int i = block * 500; i < std::min(n, block * 500 + 500); ++i)
            ASSERT_NE(paged.row(i), nullptr) << i;
        EXPECT_EQ(paged.hasRow((block + 1) * 500), block < 10) << block;
    }
    for (int i : {500, 5000, 5249})
        EXPECT_EQ(paged.row(i)->at(0).toString(), QStringLiteral("LI%1").arg(i + 1, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(paged.recordCount(), n);
}

TEST_F(JetTest, AnActionStatementOpenedAsAQueryRuns)
{
    auto c = connect();
    Recordset rs;
    // An insert opened as a query runs and yields no fields and no rows; the count on another
    // connection shows the row was written.
    rs.open(QStringLiteral("insert into listini (codice) values ('LI00001')"), c);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.fieldCount(), 0);
    EXPECT_EQ(query(QStringLiteral("select count(*) from listini")).value(0).toInt32(), 1);
}

TEST_F(JetTest, RefusedStatementsRaiseTheDatabasesMessage)
{
    auto c = connect();
    // The database's own messages are passed on unchanged as the provider's description.
    EXPECT_EQ(failure([&] { c->execute(QStringLiteral("insert into nessuna (a) values ('x')")); }), QStringLiteral("no such table: nessuna"));
    EXPECT_EQ(failure([&] { Recordset().open(QStringLiteral("selct * from clienti"), c); }), QStringLiteral("near \"selct\": syntax error"));
}

TEST_F(JetTest, TextColumnsHoldTheirDeclaredSize)
{
    auto c = connect();
    c->execute(QStringLiteral("CREATE TABLE Corta (Sigla Text (5), Lunga varchar (255), Nota Memo)"));
    c->execute(QStringLiteral("ALTER TABLE Corta Add column Extra Text (3)"));
    // Sigla holds five accented letters: the size counts characters, not UTF-8 bytes. Lunga takes
    // exactly 255, and the Memo column takes 5000.
    c->execute(QStringLiteral("INSERT INTO Corta (Sigla, Lunga, Nota, Extra) VALUES ('àèìòù', '%1', '%2', 'abc')")
                   .arg(QString(255, QLatin1Char('x')), QString(5000, QLatin1Char('y'))));
    // told in Italian with the column's name and size
    const struct {
        QString sql;
        const char* column;
        int size;
    } cases[] = {
        {QStringLiteral("INSERT INTO Corta (Sigla) VALUES ('abcdef')"), "Sigla", 5},
        {QStringLiteral("UPDATE Corta SET Extra='abcd'"), "Extra", 3},
        {QStringLiteral("INSERT INTO Corta (Sigla, Lunga) VALUES ('abc', '%1')").arg(QString(256, QLatin1Char('z'))), "Lunga", 255},
        {QStringLiteral("UPDATE [Corta] SET Sigla='a', Lunga='%1' WHERE Sigla='àèìòù'").arg(QString(300, QLatin1Char('z'))), "Lunga", 255},
    };
    // Each case must fail with the Italian message naming the column and its declared size, for an
    // insert or an update, and with a bracketed table name.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql.left(60).toStdString());
        const QString told = failure([&] { c->execute(k.sql); });
        EXPECT_TRUE(told.startsWith(QStringLiteral("Il campo \"%1\" può contenere al massimo %2 caratteri")
                                        .arg(QLatin1String(k.column))
                                        .arg(k.size)))
            << told;
    }
    // inside a transaction the refusal leaves the rest of it as it was
    c->beginTrans();
    // Inside the transaction, the refused insert must not undo the accepted 'ok' row, so the
    // commit leaves 2 rows.
    c->execute(QStringLiteral("INSERT INTO Corta (Sigla) VALUES ('ok')"));
    EXPECT_NE(failure([&] { c->execute(QStringLiteral("INSERT INTO Corta (Sigla) VALUES ('troppo')")); }), QStringLiteral("<no failure>"));
    c->commitTrans();
    EXPECT_EQ(query(QStringLiteral("select count(*) from Corta")).value(0).toString(), QStringLiteral("2"));
    // The refused update left the 255-character value as it was.
    EXPECT_EQ(query(QStringLiteral("select Lunga from Corta where Sigla='àèìòù'")).value(0).toString(), QString(255, QLatin1Char('x')));
}

TEST_F(JetTest, NestedTransactionsRollBackTheirOwnPart)
{
    auto c = connect();
    c->beginTrans();
    c->execute(QStringLiteral("insert into listini (codice) values ('LI00001')"));
    // The inner rollback undoes only LI00002; the outer commit keeps LI00001, so the count is 1.
    c->beginTrans();
    c->execute(QStringLiteral("insert into listini (codice) values ('LI00002')"));
    c->rollbackTrans();
    c->commitTrans();
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("1"));

    // A rollback of a delete restores the row.
    c->beginTrans();
    c->execute(QStringLiteral("delete from listini"));
    c->rollbackTrans();
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("1"));
}

TEST_F(JetTest, TwoConnectionsWaitForEachOther)
{
    auto first = connect();
    first->beginTrans();
    first->execute(QStringLiteral("insert into listini (codice) values ('LI00001')"));
    // The second connection's insert has to wait while first holds an open write transaction; it
    // goes through after the commit 300 ms later, so both rows exist.
    std::thread other([&] {
        auto second = connect();
        second->execute(QStringLiteral("insert into listini (codice) values ('LI00002')"));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first->commitTrans();
    other.join();
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("2"));
}

// A closed connection leaves its handle for the next open with the same
// connection string; a fresh connection's state is all the next user sees.
TEST_F(JetTest, AClosedConnectionsHandleServesTheNextOpenOfItsString)
{
    const QString file = mainDatabase();
    const QString cs = connectionStringFor(file, QStringLiteral("wqz"));
    {
        auto c = connect();
        // Opening took no parked handle, and the insert left data in the WAL journal beside the
        // file.
        EXPECT_EQ(detail::parkedHandles(file), 0);
        c->execute(QStringLiteral("insert into clienti (Codice) values ('A')"));
        EXPECT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    }
    EXPECT_EQ(detail::parkedHandles(file), 1);
    // parked as the last one, it folded the change into the file
    EXPECT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    {
        // The parked handle is taken again, but @@IDENTITY starts at 0, as on a fresh connection,
        // not at the insert done before parking.
        auto c = connect();
        EXPECT_EQ(detail::parkedHandles(file), 0);
        Recordset rs;
        rs.open(QStringLiteral("SELECT @@IDENTITY"), c);
        EXPECT_EQ(rs.value(0).toInt32(), 0);
        EXPECT_EQ(value(QStringLiteral("select Codice from clienti")), QStringLiteral("A"));
    }

    // at most four wait, the longest waiting going first
    std::vector<std::unique_ptr<Connection>> open;
    // Five connection strings that differ only by a Mode part, so each one parks separately.
    for (int i = 1; i <= 5; ++i) {
        open.push_back(std::make_unique<Connection>(cs + QStringLiteral(";Mode=%1").arg(i)));
        open.back()->open();
    }
    open.clear();
    // Closing all five leaves four parked. Mode=1 finds no parked handle to take, so the count
    // stays at 4, while Mode=5 takes its own, leaving 3.
    EXPECT_EQ(detail::parkedHandles(file), 4);
    Connection first(cs + QStringLiteral(";Mode=1"));
    first.open();
    EXPECT_EQ(detail::parkedHandles(file), 4);
    Connection last(cs + QStringLiteral(";Mode=5"));
    last.open();
    EXPECT_EQ(detail::parkedHandles(file), 3);
}

// A parked handle serves only the file it was opened on, and never a
// connection string whose password no longer opens the file.
TEST_F(JetTest, AParkedHandleServesOnlyItsOwnFileAndPassword)
{
    const QString file = mainDatabase();
    const QString other = pathOf(QStringLiteral("altro.mdb"));
    // Builds a second file with codes B000 to B299. Closing its parked handles folds its journal
    // into the file, so copying or renaming the file alone carries all its data.
    auto makeOther = [&] {
        QFile::remove(other);
        createDatabase(other, QStringLiteral("wqz"), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
        Connection c(connectionStringFor(other, QStringLiteral("wqz")));
        c.open();
        for (int i = 0; i < 300; ++i)
            c.execute(QStringLiteral("insert into clienti (Codice) values ('B%1')").arg(i, 3, 10, QLatin1Char('0')));
        c.close();
        detail::closeParkedHandles(other); // its journal folded in: the file stands alone
    };
    // seen is the first code, or the failure message, that the old connection string gets after
    // the change; parkedAfter is the file's parked count after that read.
    struct Case {
        const char* name;
        std::function<void()> change;
        QString seen;    // the first code the old connection string reads after the change, or its failure
        int parkedAfter; // the file's parked handles after that
    };
    const Case cases[] = {
        {"another file renamed onto the path", [&] {
             makeOther();
             QFile::remove(file);
             QFile::rename(other, file);
         }, QStringLiteral("B000"), 1},
        {"the file written over in place", [&] {
             makeOther();
             QFile from(other), to(file);
             ASSERT_TRUE(from.open(QIODevice::ReadOnly));
             ASSERT_TRUE(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
             to.write(from.readAll());
         }, QStringLiteral("B000"), 1},
        {"the file deleted", [&] { QFile::remove(file); }, detail::missingFileMessage(file), 0},
        {"the password changed here", [&] { changePassword(file, QStringLiteral("wqz"), QStringLiteral("nuova")); },
            detail::wrongPasswordMessage(file), 0},
        {"the password changed by another program", [&] {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
             detail::storePassword(db, QStringLiteral("nuova"));
             sqlite3_close(db);
         }, detail::wrongPasswordMessage(file), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from newly created databases, so one case's change does not leak into
        // the next.
        createDatabases();
        connect()->execute(QStringLiteral("insert into clienti (Codice) values ('A')"));
        // another string's handle of the same file
        Connection(connectionStringFor(file, QStringLiteral("wqz")) + QStringLiteral(";Mode=1")).open();
        ASSERT_EQ(detail::parkedHandles(file), 2);
        c.change();
        QString seen;
        // Reads through the default string. Either the first code or the failure message ends up
        // compared against the case's seen.
        const QString failed = failure([&] { seen = query(QStringLiteral("select Codice from clienti order by Codice")).value(0).toString(); });
        EXPECT_EQ(failed == QStringLiteral("<no failure>") ? seen : failed, c.seen);
        EXPECT_EQ(detail::parkedHandles(file), c.parkedAfter);
        // Where the password changed, the new password opens the file.
        if (c.seen == detail::wrongPasswordMessage(file)) {
            EXPECT_TRUE(connect(QStringLiteral("telvano.mdb"), QStringLiteral("nuova"))->isOpen());
        }
    }
}

TEST_F(JetTest, AConnectionClosedInATransactionLosesItsChangesAndItsHandle)
{
    {
        auto c = connect();
        c->beginTrans();
        c->execute(QStringLiteral("insert into listini (codice) values ('LI00001')"));
        c->beginTrans();
        // The scope ends with two transactions still open.
        c->execute(QStringLiteral("insert into listini (codice) values ('LI00002')"));
    }
    // The uncommitted handle is not parked, and neither insert reached the file.
    EXPECT_EQ(detail::parkedHandles(mainDatabase()), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from listini")), QStringLiteral("0"));
}

// A table made again with other columns by another connection: a statement
// kept from before reads the new columns.
TEST_F(JetTest, AKeptQueryReadsATableMadeAgain)
{
    auto c = connect();
    c->execute(QStringLiteral("create table Tmp (A varchar (10))"));
    c->execute(QStringLiteral("insert into Tmp (A) values ('a')"));
    auto names = [&] {
        Recordset rs;
        rs.open(QStringLiteral("select * from Tmp"), c);
        QStringList n;
        for (int i = 0; i < rs.fieldCount(); ++i)
            n << rs.field(i).name + QLatin1Char('=') + rs.value(i).toString();
        return n;
    };
    EXPECT_EQ(names(), QStringList{"A=a"});
    {
        // Another connection string drops and re-creates Tmp with two other columns, then closes.
        Connection other(connectionStringFor(mainDatabase(), QStringLiteral("wqz")) + QStringLiteral(";Mode=1"));
        other.open();
        other.execute(QStringLiteral("drop table Tmp"));
        other.execute(QStringLiteral("create table Tmp (B varchar (10), C varchar (10))"));
        other.execute(QStringLiteral("insert into Tmp (B, C) values ('b', 'c')"));
    }
    // The same "select *" on c now returns the new columns B and C.
    EXPECT_EQ(names(), (QStringList{"B=b", "C=c"}));
}

TEST_F(JetTest, ATransactionSeesTheColumnsItsOwnStatementsMake)
{
    // within a transaction the columns are read once, until the transaction
    // itself changes them: a value written after is stored by the new column's type
    auto c = connect();
    c->execute(QStringLiteral("create table Tmp (A varchar (10))"));
    c->execute(QStringLiteral("insert into Tmp (A) values ('uno')"));
    c->beginTrans();
    c->execute(QStringLiteral("insert into Tmp (A) values ('due')"));
    c->execute(QStringLiteral("alter table Tmp add column N Double"));
    // Within the open transaction, '12,5' is stored as a Double 12.5, because the column just
    // added by this transaction is seen.
    c->execute(QStringLiteral("insert into Tmp (A, N) values ('tre', '12,5')"));
    c->commitTrans();
    Recordset rs;
    rs.open(QStringLiteral("select N from Tmp where A = 'tre'"), c);
    EXPECT_EQ(rs.value(0).type(), VarType::Double);
    EXPECT_EQ(rs.value(0).toDouble(), 12.5);
}

TEST_F(JetTest, EnsureTablesAddsOnlyMissingTablesWithTheirRows)
{
    // Removes one table and empties another, so that only a missing table gets refilled.
    execute(QStringLiteral("drop table aliquoteiva"));
    execute(QStringLiteral("delete from [categorie soci]"));
    ensureTables(mainDatabase(), mainPassword(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    // The dropped table returns with its five reference rows, in ID order.
    EXPECT_EQ(rows(QStringLiteral("select Descrizione, Iva from aliquoteiva order by ID")),
        (QList<QStringList>{{"Iva 22%", "22"}, {"Iva 10%", "10"}, {"Iva 5%", "5"}, {"Iva 4%", "4"}, {"Esente art. 10", "0"}}));
    // An existing but empty table is not refilled.
    EXPECT_EQ(value(QStringLiteral("select count(*) from [categorie soci]")), QStringLiteral("0"));
    EXPECT_FALSE(failure([&] { createDatabase(mainDatabase(), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql")); }).isEmpty());
}

TEST_F(JetTest, EnsureTablesAddsTheColumnsAnOlderTableLacks)
{
    execute(QStringLiteral("drop table listiniarticoli"));
    // Re-creates listiniarticoli in an older shape, without imponibile and prezzofinale, keeping
    // one row.
    execute(QStringLiteral("CREATE TABLE listiniarticoli (ID Counter PRIMARY KEY, codice Text (15), codicearticolo Text (15), "
                           "ricarico Text (50), sconto Text (50))"));
    execute(QStringLiteral("insert into listiniarticoli (codice, codicearticolo) values ('LI00001', 'AR00001')"));
    execute(QStringLiteral("ALTER TABLE articoli DROP COLUMN Upg"));
    ensureTables(mainDatabase(), mainPassword(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    // This update works only if ensureTables added the two missing columns, and the old row
    // survived.
    execute(QStringLiteral("update listiniarticoli set imponibile='10,00', prezzofinale='12,20'"));
    EXPECT_EQ(rows(QStringLiteral("select codice, imponibile, prezzofinale from listiniarticoli")),
        (QList<QStringList>{{"LI00001", "10,00", "12,20"}}));
    // the marker of a widened description stays for the article window to add
    EXPECT_FALSE(failure([&] { value(QStringLiteral("select Upg from articoli")); }).isEmpty());
}

TEST_F(JetTest, EnsureTablesAddsTheIndexesAnOlderDatabaseLacks)
{
    // Drops three indexes, including one on an expression, with a row already present in clienti.
    execute(QStringLiteral("drop index ClientiCognome"));
    execute(QStringLiteral("drop index FattureTipoNumero"));
    execute(QStringLiteral("drop index ClientiCodiceSette")); // an index on an expression
    execute(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL00001', 'Rossi')"));
    ensureTables(mainDatabase(), mainPassword(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql"));
    // All three indexes are back; the existing row stays, and aliquoteiva still has 5 rows, not
    // 10.
    EXPECT_EQ(value(QStringLiteral("select count(*) from sqlite_master where type='index' and name in ('ClientiCognome', "
                                   "'FattureTipoNumero', 'ClientiCodiceSette')")),
        QStringLiteral("3"));
    // the rows stay, and no row of the reference data is added twice
    EXPECT_EQ(value(QStringLiteral("select count(*) from clienti")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from aliquoteiva")), QStringLiteral("5"));
}

TEST_F(JetTest, SchemaReferenceData)
{
    // A new database carries reference rows in categorie soci, while the listed data tables start
    // empty.
    EXPECT_EQ(value(QStringLiteral("select Descrizione from [categorie soci] where ClienteFornitore='Clienti'")), QStringLiteral("Privati"));
    for (const char* table : {"ID", "clienti", "fornitori", "soci", "articoli", "listini", "listiniarticoli"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), QStringLiteral("0")) << table;
}

} // namespace
