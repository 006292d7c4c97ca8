#include "host/Database.h"
#include "host/MainWindow.h"
#include "host/WindowTour.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/Translations.h"
#include "platform/runtime/ProcessSignals.h"
#include "platform/runtime/ScratchFolder.h"

#include <QApplication>
#include <QTextStream>

namespace {

// The controls' events run inside the platform's guard; whatever else fails
// inside the event loop is told here rather than ending the program.
class HostApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override
    {
        try {
            return QApplication::notify(receiver, e);
        } catch (const std::exception& failure) {
            platform::MsgBox(QString::fromLocal8Bit(failure.what()), platform::vbOKOnly | platform::vbCritical,
                             applicationName());
        }
        return false;
    }
};

// "--screenshots FOLDER": every window the host offers, to PNG files.
int screenshots(const QString& folder)
{
    QTextStream err(stderr);
    platform::setMsgBoxHook([&](const QString& prompt, int, const QString& title) {
        err << title << ": " << prompt << '\n';
        return int(platform::vbOK);
    });
    QStringList failures;
    const QStringList files = host::saveScreenshots(folder, &failures);
    for (const QString& f : failures)
        err << f << '\n';
    QTextStream(stdout) << files.size() << " immagini in " << folder << '\n';
    return files.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::letFileSizeLimitFailWrites();
    HostApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvano"));
    platform::installItalianTranslations();
    // what killed programs left in the temporary folder goes
    platform::removeLeftScratchFolders();
    // the modules find their databases in place; a failure is told and the frame still opens
    const QString failures = host::prepareDatabases();
    const QStringList args = QApplication::arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--screenshots")); i >= 0)
        return screenshots(i + 1 < args.size() ? args[i + 1] : QStringLiteral("screenshots"));
    if (!failures.isEmpty())
        platform::MsgBox(failures, platform::vbCritical, QStringLiteral("Telvano"));
    host::MainWindow w;
    w.show();
    return app.exec();
}
