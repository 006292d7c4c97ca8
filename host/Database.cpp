#include "host/Database.h"

#include "platform/components/Component.h"
#include "platform/jet/Jet.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace host {

QString prepareDatabases()
{
    const QString folder = platform::libraryFolder();
    const QString schema = platform::schemaFolder();
    // the built-in password of the old installations stays the default
    const QString password = platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Database"),
        QStringLiteral("Password"), QStringLiteral("wqz"));
    QStringList failures;
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
            return true;
        } catch (const platform::RuntimeError& e) {
            failures << e.description();
        }
        return false;
    };
    QDir().mkpath(folder);
    const QString main = folder + QStringLiteral("/telvano.mdb");
    // A database that cannot be opened is told once, not again by each later use of it.
    const bool mainReady = step([&] {
        if (QFileInfo::exists(main))
            platform::jet::ensureTables(main, password, schema + QStringLiteral("/main.sql"));
        else
            platform::jet::createDatabase(main, password, schema + QStringLiteral("/main.sql"));
    });
    // The company window only updates the one row of Azienda: the host provides it.
    step([&] {
        if (!mainReady)
            return;
        auto c = std::make_shared<platform::jet::Connection>(platform::jet::connectionStringFor(main, password));
        c->open();
        platform::jet::Recordset rs;
        rs.open(QStringLiteral("select ID from Azienda"), c);
        if (rs.recordCount() == 0)
            c->execute(QStringLiteral("INSERT INTO Azienda ([Ragione sociale]) VALUES ('')"));
        rs.close();
        c->close();
    });
    // The report database of the print programs, without password.
    step([&] {
        const QString pelmora = folder + QStringLiteral("/Pelmora");
        QDir().mkpath(pelmora);
        const QString report = pelmora + QStringLiteral("/PELDATA.MDB");
        if (!QFileInfo::exists(report))
            platform::jet::createDatabase(report, QString(), schema + QStringLiteral("/peldata.sql"));
    });
    return failures.join(QLatin1Char('\n'));
}

} // namespace host
