// The documents window, whatever its kind, tells the host why it cannot reach
// the database, as the registry windows do.
#include "support/SuiteTest.h"

#include "base/documents/FFatture.h"
#include "platform/components/Component.h"
#include "platform/forms/Form.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFile>

namespace {

class DocumentConnection : public test::DatabaseTest {
protected:
    void TearDown() override
    {
        delete platform::SingleWindow<VaroltoBase::FFatture>::existing();
        DatabaseTest::TearDown();
    }
    // What Main of the class tells the host (its description), "" when it opens a window.
    static QString mainFailure(const QString& progId, const QString& kind = QString())
    {
        auto entry = platform::createObject(progId);
        if (!kind.isEmpty())
            entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(kind));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        try {
            entry->invoke(QStringLiteral("Main"), args);
        } catch (const platform::RuntimeError& e) {
            return e.description();
        }
        delete platform::windowFromHandle(args[0].toInt32());
        return QString();
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        platform::jet::detail::closeParkedHandles(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void saveConnectionFile(const QByteArray& bytes) { writeFile(pathOf(QStringLiteral("ConnStr.INI")), bytes); }
};

TEST_F(DocumentConnection, EveryKindTellsTheCauseAsTheRegistryWindowsDo)
{
    const QStringList kinds = {"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale", "Ordine a fornitore"};
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"an empty database", [&] { writeFile(mainDatabase(), QByteArray()); }},
        {"a damaged database", [&] { writeFile(mainDatabase(), QByteArray("non un database")); }},
        {"a connection file naming a missing file", [&] { useDataSource(pathOf(QStringLiteral("nessuno.mdb"))); }},
        {"a connection file cut short", [&] { saveConnectionFile(QByteArray("\x08\x00\x0A\x00" "abc", 7)); }},
    };
    for (const auto& [name, breakIt] : cases) {
        SCOPED_TRACE(name);
        createDatabases();
        QFile::remove(pathOf(QStringLiteral("ConnStr.INI")));
        breakIt();
        const QString cause = mainFailure(QStringLiteral("VaroltoBase.Clienti"));
        ASSERT_FALSE(cause.isEmpty());
        for (const QString& kind : kinds) {
            SCOPED_TRACE(kind.toStdString());
            EXPECT_EQ(mainFailure(QStringLiteral("VaroltoBase.Fatture"), kind), cause);
            EXPECT_EQ(platform::SingleWindow<VaroltoBase::FFatture>::existing(), nullptr);
        }
    }
    // mended, the next Main opens the window
    createDatabases();
    QFile::remove(pathOf(QStringLiteral("ConnStr.INI")));
    EXPECT_EQ(mainFailure(QStringLiteral("VaroltoBase.Fatture"), QStringLiteral("DDT")), QString());
}

// A connection file that cannot be read: the cause is what the shop is told,
// once, by the host; no message of a closed connection comes before it.
TEST_F(DocumentConnection, AnUnreadableConnectionFileIsToldByItsCauseAlone)
{
    const QString file = pathOf(QStringLiteral("ConnStr.INI"));
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkdir(file)); // no program reads a folder as a file, also root
    const QString cause = mainFailure(QStringLiteral("VaroltoBase.Clienti"));
    EXPECT_TRUE(cause.startsWith(QStringLiteral("Impossibile aprire il file"))) << cause;
    clearMessages();
    EXPECT_EQ(mainFailure(QStringLiteral("VaroltoBase.Fatture"), QStringLiteral("Fattura")), cause);
    for (const auto& m : messages)
        ADD_FAILURE() << "told before the cause: " << m.prompt;
    QDir().rmdir(file);
}

} // namespace
