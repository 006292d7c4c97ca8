// A registry window on a database in a folder that cannot be written: it
// lists, and a save says in Italian why it is refused.
#include "support/ReadOnlyPath.h"
#include "support/RegistryWindow.h"
#include "support/Station.h"

#include "base/parties/Form2.h"
#include "platform/jet/JetInternal.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

namespace {

class ReadOnlyDatabase : public test::RegistryWindowTest<VaroltoBase::Form2> {
protected:
    ReadOnlyDatabase() : RegistryWindowTest(QStringLiteral("VaroltoBase.Clienti"), QStringLiteral("clienti"), QStringLiteral("CL")) {}
};

TEST_F(ReadOnlyDatabase, TheCustomersAreListedAndASaveIsRefusedInItalian)
{
    fill(2);
    platform::jet::detail::closeParkedHandles(mainDatabase());
    const QString folder = pathOf(QStringLiteral("archivio"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(mainDatabase(), folder + QStringLiteral("/telvano.mdb")));
    useDataSource(folder + QStringLiteral("/telvano.mdb"));
    test::ReadOnlyPath readOnly(folder);
    if (!readOnly.holds())
        GTEST_SKIP() << "the file system lets this user write anyway";

    open();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(text("RagioneSociale"), QStringLiteral("Ditta 1"));

    cmd("BtnNuovo")->click();
    type("RagioneSociale", "Nuova Ditta");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith(QStringLiteral("Il database è di sola lettura"))) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, 0);
    EXPECT_EQ(messages[0].title, QStringLiteral("VaroltoData"));
    close();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"telvano.mdb"});
}

// A data folder that cannot be written, without "ConnStr.INI": the file that
// cannot be made stands for the default, which opens the database for reading.
TEST_F(ReadOnlyDatabase, AFolderWithoutTheConnectionFileOpensTheDefaultDatabaseForReading)
{
    fill(2);
    platform::jet::detail::closeParkedHandles(mainDatabase());
    QFile::remove(pathOf(QStringLiteral("ConnStr.INI")));
    const QStringList files = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    test::ReadOnlyPath readOnly(folder());
    if (!readOnly.holds())
        GTEST_SKIP() << "the file system lets this user write anyway";

    open();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    close();
    platform::jet::detail::closeParkedHandles(mainDatabase());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), files);
}

// A data folder that one user made and another opens, as two stations logged
// in as different users do: the second one reads what the first one wrote.
// The other user runs a copy of the station, wherever the build lies.
TEST_F(ReadOnlyDatabase, AFolderMadeByOneUserOpensForAnother)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a station as another user";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "no setpriv to run a station as another user";
    const test::StationCopy station;
    ASSERT_FALSE(station.program().isEmpty());
    for (const QString& needed : {station.program(), folder()})
        if (!test::openToEveryone(QFileInfo(needed).absolutePath()))
            GTEST_SKIP() << "another user cannot reach " << needed.toStdString() << " (the temporary folder is private)";
    fill(2);
    useDataSource(mainDatabase()); // the connection string the first station saved
    platform::jet::detail::closeParkedHandles(mainDatabase());
    // a folder that every station reaches
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
    test::Station other({QStringLiteral("window"), QStringLiteral("VaroltoBase.Clienti"), QStringLiteral("RagioneSociale"),
                         QStringLiteral("B"), QStringLiteral("0")},
                        {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                         QStringLiteral("--")},
                        station.program());
    EXPECT_EQ(other.untilReady(), QStringList());
    other.finish(QStringLiteral("go"));
}

} // namespace
