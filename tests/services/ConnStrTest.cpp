/*
 * Tests the connection-string file of Application. LoadConnStr reads a single text record and,
 * when the file is missing, creates it empty with the mode the umask gives. A missing file, an
 * empty file or an empty text all give the scrambled default. SaveConnStr replaces the whole file,
 * and CriptPwD scrambles a text in place with a key from the settings, so two calls give the text
 * back. A connection opens with the loaded text after CriptPwD, and a malformed or unreadable file
 * fails with its own error number instead of falling back to the default.
 */
#include "ErrorOf.h"
#include "support/SuiteTest.h"

#include "platform/components/Component.h"
#include "platform/jet/Jet.h"
#include "platform/settings/Settings.h"
#include "services/Application.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

using platform::Variant;
using test::errorOf;
using VaroltoData::Application;

namespace {

// The helpers wrap the Variant interface that LoadConnStr and SaveConnStr use, and they read the
// raw bytes and the permission bits of the file.
class ConnStr : public test::SuiteTest {
protected:
    QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives empty bytes, so a comparison fails instead of the
        // test stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeBytes(const QString& path, const QByteArray& b)
    {
        QFile f(path);
        // A fatal assertion in a void helper returns only from the helper, so the test goes on
        // after a failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QString load(const QString& path)
    {
        Variant file(path), value;
        app.LoadConnStr(file, value);
        EXPECT_TRUE(value.isString());
        return value.toString();
    }
    void save(const QString& path, const QString& text)
    {
        Variant file(path), value(text);
        app.SaveConnStr(file, value);
    }
    // The mode a new file of the user gets.
    static int umaskMode()
    {
        // The umask can only be read by setting it, so it is set to 0 and put back at once. For
        // example, a mask of 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return int(0666 & ~mask);
    }
    static int modeOf(const QString& path)
    {
        struct stat st {};
        // Masking with 07777 keeps the permission and special bits and drops the file type bits; a
        // failed stat gives -1, which never equals a mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    QString scrambled(QString s)
    {
        // CriptPwD changes its argument in place, so the changed copy is what comes back.
        app.CriptPwD(s);
        return s;
    }

    Application app;
};

TEST_F(ConnStr, MissingFileGivesTheScrambledDefaultAndLeavesAnEmptyFile)
{
    const QString file = Application::connStrFile();
    EXPECT_EQ(file, folder() + "/ConnStr.INI");
    ASSERT_FALSE(QFile::exists(file));

    // Loading gives the default in its scrambled form, and scrambling it again gives the plain
    // string.
    EXPECT_EQ(scrambled(load(file)),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder()
                  + "/telvano.mdb;Persist Security Info=False;Jet OLEDB:Database Password=wqz");
    ASSERT_TRUE(QFile::exists(file));
    // The created file holds nothing, not the default text.
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(modeOf(file), umaskMode());

    // An empty file and a record of the empty text stand for the default as well.
    EXPECT_EQ(scrambled(load(file)), Application::defaultConnectionString());
    // The header announces a text record of zero characters, which counts as empty.
    writeBytes(file, QByteArray("\x08\x00\x00\x00", 4));
    EXPECT_EQ(scrambled(load(file)), Application::defaultConnectionString());
}

TEST_F(ConnStr, PasswordAndKeyAreSettings)
{
    platform::SaveSetting("Telvano", "Database", "Password", "segreta");
    EXPECT_TRUE(Application::defaultConnectionString().endsWith(";Jet OLEDB:Database Password=segreta"));

    // Four characters take key characters 1, 2, 3 and 1 again.
    platform::SaveSetting("Telvano", "Database", "Chiave", "abc");
    // Each character is combined with the key character at its position, and the key repeats after
    // its last character. A text equal to the repeated key gives code 0 throughout, and upper-case
    // letters, 0x20 away from their lower-case key letters, give 0x20.
    EXPECT_EQ(scrambled("abca"), QString(4, QChar(0)));
    EXPECT_EQ(scrambled("ABCA"), QString(4, QChar(0x20)));
}

TEST_F(ConnStr, TheConnectionStringIsTheLoadedTextUnscrambled)
{
    // what a connection opens with: LoadConnStr then CriptPwD, whatever the settings
    const QString file = Application::connStrFile();
    auto loadedPlain = [&] {
        QString text = load(file);
        app.CriptPwD(text);
        return text;
    };
    // With no file and no settings, the connection string is the default.
    EXPECT_EQ(Application::connectionString(), Application::defaultConnectionString());
    platform::SaveSetting("Telvano", "Database", "Password", "segreta");
    platform::SaveSetting("Telvano", "Database", "Chiave", "xyz");
    EXPECT_EQ(Application::connectionString(), loadedPlain());
    EXPECT_TRUE(Application::connectionString().endsWith("Password=segreta"));
    // A saved file takes precedence over the settings, and it holds the scrambled text, so load
    // followed by CriptPwD gives the plain string.
    save(file, scrambled("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/altro.mdb"));
    EXPECT_EQ(Application::connectionString(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/altro.mdb");
    EXPECT_EQ(Application::connectionString(), loadedPlain());
    // The key changes again after the save, and connectionString still equals load plus CriptPwD
    // with the current key, so both take the same path.
    platform::SaveSetting("Telvano", "Database", "Chiave", "");
    EXPECT_EQ(Application::connectionString(), loadedPlain());
}

TEST_F(ConnStr, ScramblingTwiceGivesTheTextBack)
{
    // The samples cover the empty text, one character, characters outside Latin-1 and the longest
    // accepted length of 32767.
    for (const QString& text : {QString(), QStringLiteral("x"), QStringLiteral("Password=wqz;"),
                                QString::fromUtf8("€ àèìòù Ÿ‰ ÿ"), QString::fromUtf8("Data Source=/srv/Łódź/telvano.mdb"),
                                QString(32767, QChar('k'))}) {
        const QString once = scrambled(text);
        EXPECT_EQ(once.size(), text.size());
        if (!text.isEmpty()) {
            EXPECT_NE(once, text);
        }
        EXPECT_EQ(scrambled(once), text);
    }
    // One character past 32767 is refused with ErrOverflow, and the text is not scrambled.
    QString tooLong(32768, QChar('k'));
    EXPECT_EQ(errorOf([&] { app.CriptPwD(tooLong); }), platform::ErrOverflow);

    // The key itself comes out of three characters of code 0.
    const QString key = scrambled(QString(3, QChar(0)));
    EXPECT_EQ(key.size(), 3);
    EXPECT_EQ(scrambled(key + key.left(1)), QString(4, QChar(0)));
}

TEST_F(ConnStr, FileHoldsOneTextRecordInTheEightBitCodePage)
{
    const QString file = Application::connStrFile();
    // The prefix has 23 characters, and 77 more make exactly 100.
    const QString text = QStringLiteral("Provider=x;Data Source=") + QString(77, QChar('a'));
    ASSERT_EQ(text.size(), 100);
    save(file, text);
    const QByteArray b = bytesOf(file);
    // Four header bytes and one byte per character give 104. The last two header bytes hold the
    // count, low byte first: 100 is 0x64.
    ASSERT_EQ(b.size(), 104);
    EXPECT_EQ(b.left(4), QByteArray("\x08\x00\x64\x00", 4));
    EXPECT_EQ(b.mid(4), text.toLatin1());
    EXPECT_EQ(modeOf(file), umaskMode());

    // The euro sign, a-grave and capital Y with diaeresis have single bytes in the eight-bit code
    // page. U+0101 has none and is written as '?', and loading gives the '?' back, so that
    // character is lost for good.
    save(file, QString::fromUtf8("€àŸ") + QChar(0x0101));
    EXPECT_EQ(bytesOf(file), QByteArray("\x08\x00\x04\x00\x80\xE0\x9F?", 8));
    EXPECT_EQ(load(file), QString::fromUtf8("€àŸ?"));
}

TEST_F(ConnStr, SaveThenLoadGivesTheScrambledTextBack)
{
    const QString file = Application::connStrFile();
    const QString plain = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/ditta.mdb");
    save(file, scrambled(plain));
    EXPECT_EQ(load(file), scrambled(plain));
    EXPECT_EQ(scrambled(load(file)), plain);
}

TEST_F(ConnStr, SavingOverALongerFileLeavesNoTraceOfIt)
{
    const QString file = Application::connStrFile();
    QFile::remove(file);
    // The old file is 300 bytes with mode 0604. After the save only the 9 new bytes remain, the
    // mode is the umask's, and no other file is left in the folder.
    writeBytes(file, QByteArray(300, 'z'));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    save(file, "breve");
    EXPECT_EQ(bytesOf(file), QByteArray("\x08\x00\x05\x00" "breve", 9));
    EXPECT_EQ(modeOf(file), umaskMode());
    // no temporary file left beside it
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"ConnStr.INI"});
}

TEST_F(ConnStr, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    // The folder "manca" does not exist, so the save cannot create its file and reports ErrFileIO.
    EXPECT_EQ(errorOf([&] { save(folder() + "/manca/ConnStr.INI", "x"); }), platform::ErrFileIO);
    // a file that cannot be made stands for the default, as a missing one does
    EXPECT_EQ(scrambled(load(folder() + "/manca/ConnStr.INI")), Application::defaultConnectionString());

    // Root ignores permission bits, so the read-only-folder part cannot fail there and is skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    const QString file = Application::connStrFile();
    save(file, "vecchia");
    // The folder becomes 0500, so the save cannot write into it. Its permissions are restored
    // before the load, which then reads the earlier text.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(errorOf([&] { save(file, "nuova"); }), platform::ErrFileIO);
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(load(file), "vecchia");
}

// Every station that shares the data folder reads the connection string: the
// file, as the databases, takes the mode the user's umask gives.
TEST_F(ConnStr, TheFilesOfTheDataFolderTakeTheModeOfTheUmask)
{
    // A mask of 002 gives 0664 and 027 gives 0640, for the loaded, saved, saved-again and newly
    // made database files alike.
    for (const mode_t mask : {mode_t(002), mode_t(027)}) {
        SCOPED_TRACE(mask);
        // The old mask comes back before any check runs, so a failed expectation cannot leave the
        // process with the test's mask.
        const mode_t old = ::umask(mask);
        const QString file = Application::connStrFile();
        QFile::remove(file);
        load(file);
        const int loaded = modeOf(file);
        QFile::remove(file);
        save(file, "nuova");
        const int saved = modeOf(file);
        save(file, "ancora");
        const int savedAgain = modeOf(file);
        const QString database = folder() + "/nuovo.mdb";
        QFile::remove(database);
        // The database created through the jet layer is measured as well, since the data folder
        // holds both kinds of file.
        platform::jet::createDatabase(database, QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/tmp.sql"));
        const int made = modeOf(database);
        ::umask(old);
        const int expected = int(0666 & ~mask);
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(saved, expected);
        EXPECT_EQ(savedAgain, expected);
        EXPECT_EQ(made, expected);
    }
}

// A file that is there but cannot be read is told with its name and the cause.
TEST_F(ConnStr, AFileThatCannotBeReadIsToldWithItsCause)
{
    const QString file = Application::connStrFile();
    auto told = [&] {
        try {
            load(file);
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), platform::ErrFileIO);
            return e.description();
        }
        return QStringLiteral("<no failure>");
    };
    // A folder with the file's name makes the open fail with the message that it is a folder.
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_EQ(told(), QStringLiteral("Impossibile aprire il file %1: è una cartella, non un file.").arg(file));
    QDir().rmdir(file);

    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop the superuser";
    writeBytes(file, QByteArray());
    // The file is left with write permission only, so it exists but cannot be read.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    EXPECT_EQ(told(), QStringLiteral("Impossibile aprire il file %1: l'utente non ha il permesso di leggerlo.").arg(file));
}

TEST_F(ConnStr, MalformedFilesFailInsteadOfFallingBackToTheDefault)
{
    const QString file = Application::connStrFile();
    // The header announces 10 characters but only 3 follow; the load fails with number 62 instead
    // of giving the default.
    writeBytes(file, QByteArray("\x08\x00\x0A\x00" "abc", 7)); // cut short
    EXPECT_EQ(errorOf([&] { load(file); }), 62);
    writeBytes(file, QByteArray("\x03\x00\x01\x00\x00\x00", 6)); // a whole number, not a text
    EXPECT_EQ(errorOf([&] { load(file); }), platform::ErrTypeMismatch);
}

TEST_F(ConnStr, ByNameTheTextArgumentsComeBackChanged)
{
    // When called by name, the changed arguments are written back into the vector, as CriptPwD
    // changes its argument when called directly.
    auto obj = platform::createObject("VaroltoData.Application");
    std::vector<Variant> pwd{Variant("Password=wqz")};
    obj->invoke("CriptPwD", pwd);
    EXPECT_EQ(pwd[0], Variant(scrambled("Password=wqz")));

    std::vector<Variant> args{Variant(Application::connStrFile()), Variant(pwd[0])};
    obj->invoke("SaveConnStr", args);
    std::vector<Variant> loaded{Variant(Application::connStrFile()), Variant()};
    // Called by name, LoadConnStr returns an empty value; the text comes back in its second
    // argument, equal to the saved scrambled text.
    EXPECT_TRUE(obj->invoke("LoadConnStr", loaded).isEmpty());
    EXPECT_EQ(loaded[1], pwd[0]);
}

} // namespace
