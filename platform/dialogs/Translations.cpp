/*
 * Sets Italian as the default locale and loads Qt's Italian catalogues "qtbase" and "qt" from Qt's
 * translations folder, installing each one that loads.
 */
#include "platform/dialogs/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool installItalianTranslations()
{
    // This is set only when at least one catalogue loaded, so a call that found none tries again
    // on the next call.
    static bool installed = false;
    if (installed)
        return true;
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* file : {"qtbase", "qt"}) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(italian, QString::fromLatin1(file), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(t);
            any = true;
        } else {
            delete t;
        }
    }
    installed = any;
    return any;
}

} // namespace platform
