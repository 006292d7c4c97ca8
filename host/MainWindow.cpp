#include "host/MainWindow.h"

#include "platform/components/Component.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/settings/Settings.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QShortcut>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStackedWidget>
#include <QStatusBar>

namespace host {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Telvano"));
    resize(1100, 750);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    modules_ = new QListWidget(central);
    modules_->setObjectName(QStringLiteral("Moduli"));
    modules_->setMaximumWidth(220);
    frame_ = new QStackedWidget(central);
    frame_->setObjectName(QStringLiteral("Cornice"));
    auto* side = new QVBoxLayout;
    side->addWidget(modules_, 1);
    auto* members = new QPushButton(QStringLiteral("Soci"), central);
    members->setObjectName(QStringLiteral("Soci"));
    members->setMaximumWidth(220);
    connect(members, &QPushButton::clicked, this, &MainWindow::chooseMember);
    side->addWidget(members);
    layout->addLayout(side);
    layout->addWidget(frame_, 1);
    setCentralWidget(central);

    platform::loadAllLibraries();
    // The documents module opens on one kind of document: one entry per kind.
    static const char* const documentKinds[] = {"Fattura", "DDT", "Preventivo", "Fattura proforma",
                                                "Ricevuta fiscale", "Ordine a fornitore"};
    for (const auto& c : platform::registeredClasses()) {
        if (!c.entry)
            continue;
        if (c.progId == QLatin1String("VaroltoBase.Fatture")) {
            for (const char* kind : documentKinds) {
                auto* item = new QListWidgetItem(QString::fromUtf8(kind), modules_);
                item->setData(Qt::UserRole, c.progId);
                item->setData(Qt::UserRole + 1, QString::fromUtf8(kind));
            }
            continue;
        }
        auto* item = new QListWidgetItem(c.caption.isEmpty() ? c.progId : c.caption, modules_);
        item->setData(Qt::UserRole, c.progId);
    }
    connect(modules_, &QListWidget::itemActivated, this, &MainWindow::openItem);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &MainWindow::showHelp);
    statusBar()->showMessage(QStringLiteral("Scegliere un modulo dall'elenco."));
}

void MainWindow::openItem(QListWidgetItem* item)
{
    openModule(item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString());
}

bool MainWindow::openModule(const QString& progId, const QString& tipoDoc)
{
    try {
        auto obj = platform::createObject(progId);
        if (!tipoDoc.isEmpty())
            obj->setProperty(QStringLiteral("TipoDoc"), tipoDoc);
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        obj->invoke(QStringLiteral("Main"), args);
        objects_.push_back(obj);
        QWidget* w = platform::windowFromHandle(args[0].toInt32());
        if (!w)
            return true; // a modal module that has already closed
        if (frame_->indexOf(w) < 0)
            frame_->addWidget(w);
        frame_->setCurrentWidget(w);
        w->show();
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbCritical, QStringLiteral("Telvano"));
        return false;
    }
}

void MainWindow::chooseMember()
{
    try {
        auto picker = platform::createObject(QStringLiteral("VaroltoBase.SelezionaSoci"));
        picker->invoke(QStringLiteral("ShowSelectDialog"));
        // The picker cannot tell a cancel from a choice: it gives the last choice.
        const QString code = picker->invoke(QStringLiteral("Codice")).toString();
        const QString names = (picker->invoke(QStringLiteral("Nome")).toString() + QLatin1Char(' ')
                               + picker->invoke(QStringLiteral("Cognome")).toString()).trimmed();
        statusBar()->showMessage(code.isEmpty() && names.isEmpty() ? QStringLiteral("Nessun socio scelto.")
                                                                  : QStringLiteral("Socio: ") + code
                                                                        + QStringLiteral(" - ") + names);
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbCritical, QStringLiteral("Telvano"));
    }
}

void MainWindow::showHelp()
{
    const QString page = platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QStringLiteral("HelpFile"));
    const QString file = platform::helpFileOfPage(page);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        platform::MsgBox(QStringLiteral("Il file della guida non è stato trovato: ") + file, platform::vbExclamation,
                         QStringLiteral("Telvano"));
        return;
    }
    // The page's topic has no meaning outside the help viewer; the file opens.
    platform::OpenDocument(file);
}

} // namespace host
