// A registry window on a database in a folder that cannot be written: it
// lists, and a save says in Italian why it is refused.
#include "support/ReadOnlyPath.h"
#include "support/RegistryWindow.h"

#include "base/parties/Form2.h"
#include "platform/jet/JetInternal.h"

#include <QDir>
#include <QFile>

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

} // namespace
