#include "printing-programs/Pelmora.h"

#include "platform/components/Component.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace pelmora {

Arguments parseArguments(const QString& argument, bool withHandle)
{
    Arguments a;
    if (!argument.startsWith(QLatin1Char('-')))
        return a;
    QString rest = argument.mid(1);
    if (withHandle) {
        const int dash = rest.indexOf(QLatin1Char('-'));
        if (dash < 0)
            return a;
        a.handle = rest.left(dash);
        rest = rest.mid(dash + 1);
    }
    const int last = rest.lastIndexOf(QLatin1Char('-'));
    if (last <= 0)
        return a;
    a.layoutFolder = rest.left(last);
    a.kind = rest.mid(last + 1);
    // The kind names the report database's tables: only the six it holds.
    static const QStringList kinds = {QStringLiteral("Fattura"), QStringLiteral("DDT"), QStringLiteral("Preventivo"),
                                      QStringLiteral("Fattura proforma"), QStringLiteral("Ricevuta fiscale"),
                                      QStringLiteral("Ordine a fornitore")};
    a.valid = kinds.contains(a.kind);
    return a;
}

QString componentFolder(const QString& layoutFolder)
{
    const QString database = QStringLiteral("PELDATA.MDB");
    // The layout folder that the documents window names lies in the data
    // folder's component folder, wherever the program itself is installed.
    QDir named(QDir::cleanPath(layoutFolder));
    if (named.cdUp() && named.cdUp() && QFileInfo::exists(named.filePath(database)))
        return named.path();
    // Started the old way, from inside the component folder.
    if (QFileInfo::exists(QDir::current().filePath(database)))
        return QDir::currentPath();
    return platform::libraryFolder() + QStringLiteral("/Pelmora");
}

} // namespace pelmora
