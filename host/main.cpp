#include "host/Database.h"
#include "host/MainWindow.h"
#include "platform/dialogs/MessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvano"));
    // the modules find their databases in place; a failure is told and the frame still opens
    const QString failures = host::prepareDatabases();
    if (!failures.isEmpty())
        platform::MsgBox(failures, platform::vbCritical, QStringLiteral("Telvano"));
    host::MainWindow w;
    w.show();
    return app.exec();
}
