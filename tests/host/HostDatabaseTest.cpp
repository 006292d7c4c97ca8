// The databases the host makes ready at start-up, when the main one is not
// what it should be.
#include "support/SuiteTest.h"

#include "host/Database.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"

#include <QFile>
#include <QFileInfo>

namespace {

class HostDatabase : public test::DatabaseTest {};

// An empty or foreign telvano.mdb (a failed copy or restore) is told once, by
// name, and left as it is; only a missing one is made anew.
TEST_F(HostDatabase, AMainDatabaseThatIsNoDatabaseIsToldOnceAndLeftAsItIs)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("copia interrotta"), QByteArray(8192, '\0')}) {
        SCOPED_TRACE(bytes.size());
        platform::jet::detail::closeParkedHandles(mainDatabase());
        QFile::remove(mainDatabase());
        QFile f(mainDatabase());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QStringList failures = host::prepareDatabases().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n'));
        EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Il file %1 è vuoto o danneggiato: ").arg(mainDatabase())))
            << failures[0];
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
    }
    QFile::remove(mainDatabase());
    EXPECT_EQ(host::prepareDatabases(), QString());
    EXPECT_NE(value(QStringLiteral("select count(*) from aliquoteiva")), QStringLiteral("0"));
    // made with its password
    EXPECT_ANY_THROW(platform::jet::Connection(platform::jet::connectionStringFor(mainDatabase())).open());
}

} // namespace
