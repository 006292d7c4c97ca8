// The layout manager of the print component: shows the layout folder of a
// kind of document (made when missing) with the layouts it holds.

#include "printing-programs/Pelmora.h"

#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/Translations.h"
#include "platform/runtime/ProcessSignals.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Reads the layout folder and document kind from the first argument, showing the usage and
// returning 1 when they are not valid, then makes the folder if it is missing. It then runs a
// modal dialog that lists the folder's files, with one button that passes the folder to
// platform::OpenFolder and one that closes the dialog. It returns 0 however the dialog is closed.
int main(int argc, char* argv[])
{
    platform::letFileSizeLimitFailWrites();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PelManager"));
    platform::installItalianTranslations();
    const pelmora::Arguments args =
        pelmora::parseArguments(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), false);
    if (!args.valid) {
        platform::MsgBox(QStringLiteral("Uso: PelManager -<cartella del modello>-<tipo di documento>"),
                         platform::vbOKOnly | platform::vbCritical, QStringLiteral("PelManager"));
        return 1;
    }
    // The result is not checked: a folder that cannot be made just gives an empty list below.
    QDir().mkpath(args.layoutFolder);

    QDialog window;
    window.setObjectName(QStringLiteral("PelManager"));
    window.setWindowTitle(QStringLiteral("Gestione stampa - ") + args.kind);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Modelli di stampa di \"") + args.kind + QStringLiteral("\" in:"), &window));
    auto* folder = new QLabel(QDir::toNativeSeparators(args.layoutFolder), &window);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folder);
    auto* files = new QListWidget(&window);
    files->setObjectName(QStringLiteral("Modelli"));
    // Only files, sorted by name, read once: files added while the dialog is open do not appear.
    files->addItems(QDir(args.layoutFolder).entryList(QDir::Files, QDir::Name));
    layout->addWidget(files);
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("Apri cartella"), &window);
    auto* close = new QPushButton(QStringLiteral("Chiudi"), &window);
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The lambda holds args by reference; args lives until main returns, after exec.
    QObject::connect(open, &QPushButton::clicked, &window,
                     [&] { platform::OpenFolder(args.layoutFolder); });
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    window.resize(520, 360);
    window.exec();
    return 0;
}
