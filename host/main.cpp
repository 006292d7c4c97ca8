#include "host/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvano"));
    host::MainWindow w;
    w.show();
    return app.exec();
}
