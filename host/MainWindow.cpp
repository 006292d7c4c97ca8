#include "host/MainWindow.h"

#include "platform/components/Component.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/settings/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace host {

namespace {

const QString kHost = QStringLiteral("Telvano");
constexpr int kSideWidth = 200;

// The caption with "&" before its first letter that no other entry of the
// menu took (the first letter of the caption when every one is taken).
QString withMnemonic(const QString& caption, QSet<QChar>& taken)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i).toLower();
        if (!c.isLetter() || taken.contains(c))
            continue;
        taken.insert(c);
        return caption.left(i) + QLatin1Char('&') + caption.mid(i);
    }
    return caption;
}

// The letter after the caption's "&" (lower case), or none.
QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2)) {
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
    }
    return QChar();
}

// The Alt letters that a module window's own controls take.
QSet<QChar> altLettersOf(const QWidget* w)
{
    QSet<QChar> out;
    if (!w)
        return out;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        QString caption;
        if (auto* b = qobject_cast<const QAbstractButton*>(c))
            caption = b->text();
        else if (auto* l = qobject_cast<const QLabel*>(c); l && l->buddy())
            caption = l->text();
        if (const QChar letter = mnemonicOf(caption); !letter.isNull())
            out.insert(letter);
    }
    return out;
}

} // namespace

QString titleFor(const QString& caption)
{
    return caption.isEmpty() ? kHost : kHost + QStringLiteral(" - ") + caption;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Telvano"));
    modules_ = offeredModules();

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    buildSideList();
    layout->addWidget(list_);

    frame_ = new QStackedWidget;
    frame_->setObjectName(QStringLiteral("Cornice"));
    area_ = new QScrollArea(central);
    area_->setObjectName(QStringLiteral("AreaModulo"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(true); // the module fills the frame, never below its design size
    area_->setWidget(frame_);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    buildMenus();

    connect(frame_, &QStackedWidget::currentChanged, this, &MainWindow::updateFront);
    connect(frame_, &QStackedWidget::widgetRemoved, this, &MainWindow::updateFront);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &MainWindow::showHelp);
    // the menus by keyboard when a module's own Alt keys hide their letters
    auto* menus = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menus, &QShortcut::activated, this, [this] {
        for (QAction* a : menuBar()->actions()) {
            if (a->isVisible() && a->isEnabled()) {
                menuBar()->setActiveAction(a);
                return;
            }
        }
    });
    updateFront();

    // Room for the side list and a registry window at its design size, within
    // the screen less its panels.
    QSize size(kSideWidth + 800 + 40, 640);
    if (QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 40));
    resize(size);
}

void MainWindow::buildSideList()
{
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("Moduli"));
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setMaximumWidth(kSideWidth);
    list_->setMinimumWidth(kSideWidth * 3 / 4);
    QTreeWidgetItem* area = nullptr;
    for (const Module& m : modules_) {
        if (!area || area->text(0) != m.area) {
            area = new QTreeWidgetItem(list_, QStringList{m.area});
            area->setFlags(Qt::ItemIsEnabled);
            QFont bold = area->font(0);
            bold.setBold(true);
            area->setFont(0, bold);
        }
        auto* item = new QTreeWidgetItem(area, QStringList{m.caption});
        item->setData(0, Qt::UserRole, int(&m - modules_.data()));
    }
    list_->expandAll();
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QVariant i = item->data(0, Qt::UserRole);
        if (i.isValid())
            openModule(modules_[size_t(i.toInt())]);
    });
}

void MainWindow::buildMenus()
{
    // every area takes its letter, present or not, so that each keeps the same one
    QSet<QChar> areaLetters;
    for (const QString& area : areas()) {
        const QString title = withMnemonic(area, areaLetters);
        QMenu* menu = nullptr;
        auto ensureMenu = [&] {
            if (menu)
                return false;
            menu = menuBar()->addMenu(title);
            menu->menuAction()->setProperty("hostTitle", title);
            menu->setObjectName(QStringLiteral("Menu") + QString(area).remove(QLatin1Char(' ')));
            return true;
        };
        QSet<QChar> taken;
        for (const Module& m : modules_) {
            if (m.area != area)
                continue;
            ensureMenu();
            QAction* act = menu->addAction(withMnemonic(m.caption, taken));
            const size_t i = size_t(&m - modules_.data());
            connect(act, &QAction::triggered, this, [this, i] { openModule(modules_[i]); });
        }
        if (area == QLatin1String("Strumenti")) {
            if (!ensureMenu())
                menu->addSeparator();
            QAction* quit = menu->addAction(withMnemonic(QStringLiteral("Esci"), taken));
            quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            connect(quit, &QAction::triggered, this, &QWidget::close);
        }
    }
}

bool MainWindow::openModule(const Module& module)
{
    if (module.picker) {
        chooseMember();
        return true;
    }
    return openModule(module.progId, module.tipoDoc);
}

bool MainWindow::openModule(const QString& progId, const QString& tipoDoc)
{
    QString caption = tipoDoc;
    for (const Module& m : modules_)
        if (caption.isEmpty() && m.progId.compare(progId, Qt::CaseInsensitive) == 0)
            caption = m.caption;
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
        showWindow(w, progId, caption.isEmpty() ? progId : caption);
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbCritical, kHost);
    } catch (const std::exception& e) {
        platform::MsgBox(QString::fromLocal8Bit(e.what()), platform::vbCritical, kHost);
    }
    return false;
}

void MainWindow::showWindow(QWidget* w, const QString& progId, const QString& caption)
{
    if (frame_->indexOf(w) < 0) {
        // its design size is the least it gets: the frame scrolls below that
        w->setMinimumSize(w->size());
        w->installEventFilter(this);
        w->setProperty("hostFitPending", true);
        frame_->addWidget(w);
    }
    w->setProperty("hostProgId", progId);
    w->setProperty("hostCaption", caption);
    frame_->setCurrentWidget(w);
    w->show();
    updateFront();
}

void MainWindow::updateFront()
{
    QWidget* w = frame_ ? frame_->currentWidget() : nullptr;
    const QString caption = w ? w->property("hostCaption").toString() : QString();
    setWindowTitle(titleFor(caption));
    frontStatus_ = w ? caption : QStringLiteral("Scegliere un modulo dal menu o dall'elenco.");
    statusBar()->showMessage(frontStatus_);
    // The module's own buttons keep their Alt keys: a menu whose letter one
    // of them takes gives it up while that module is in front.
    const QSet<QChar> taken = altLettersOf(w);
    for (QAction* a : menuBar()->actions()) {
        const QString title = a->property("hostTitle").toString();
        if (!title.isEmpty())
            a->setText(taken.contains(mnemonicOf(title)) ? QString(title).remove(QLatin1Char('&')) : title);
    }
    if (!list_)
        return;
    // The side list marks the module in front: by its class, and among the
    // entries of one class (the document kinds) by its caption.
    QTreeWidgetItem* front = nullptr;
    const QString progId = w ? w->property("hostProgId").toString() : QString();
    for (QTreeWidgetItemIterator it(list_); *it && !progId.isEmpty(); ++it) {
        const QVariant i = (*it)->data(0, Qt::UserRole);
        if (!i.isValid())
            continue;
        const Module& m = modules_[size_t(i.toInt())];
        if (m.progId.compare(progId, Qt::CaseInsensitive) != 0)
            continue;
        if (!front)
            front = *it;
        if (m.caption == caption) {
            front = *it;
            break;
        }
    }
    list_->setCurrentItem(front);
    if (!front)
        list_->clearSelection();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The host's own fitting of a module it has just embedded, once the
    // module has had its first resize in the frame: a resize to the size it
    // already has. Windows that skip the second resize after their load skip
    // this one, which changes nothing, and rescale on every real one, such as
    // a maximise, however many resizes the window system sends before it.
    if (e->type() == QEvent::Show && watched->property("hostFitPending").toBool()) {
        auto* w = static_cast<QWidget*>(watched);
        w->setProperty("hostFitPending", QVariant());
        QResizeEvent fit(w->size(), w->size());
        QApplication::sendEvent(w, &fit);
    }
    if (e->type() == QEvent::Hide) {
        auto* f = qobject_cast<platform::Form*>(watched);
        if (f && f->isUnloaded() && frame_->indexOf(f) >= 0) {
            frame_->removeWidget(f);
            updateFront();
        }
    }
    // A module window that renames itself (the documents window when it
    // converts to another kind) is titled by its new caption.
    if (e->type() == QEvent::WindowTitleChange) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && frame_->indexOf(w) >= 0 && !w->windowTitle().isEmpty()) {
            w->setProperty("hostCaption", w->windowTitle());
            updateFront();
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

QList<platform::Form*> MainWindow::openWindows() const
{
    QList<platform::Form*> out;
    for (int i = 0; i < frame_->count(); ++i)
        if (auto* f = qobject_cast<platform::Form*>(frame_->widget(i)); f && !f->isUnloaded())
            out << f;
    return out;
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    QList<platform::Form*> windows = openWindows();
    // The module in front is asked first. Another one comes to the front
    // before its guard speaks, and what it says names it: the user sees the
    // window that holds unsaved data and can save or cancel there.
    if (auto* front = qobject_cast<platform::Form*>(frame_->currentWidget()); front && windows.removeOne(front))
        windows.prepend(front);
    for (platform::Form* w : windows) {
        if (isMinimized())
            showNormal();
        frame_->setCurrentWidget(w);
        const platform::MsgBoxSubject subject(w->property("hostCaption").toString());
        if (!w->QueryUnload()) {
            e->ignore();
            return;
        }
    }
    for (platform::Form* w : windows) {
        if (!w->Unload()) {
            frame_->setCurrentWidget(w);
            e->ignore();
            return;
        }
    }
    e->accept();
}

bool MainWindow::event(QEvent* e)
{
    // A menu passed over (Alt+letter, F10, the mouse) sends the empty tips of
    // its entries, which would blank the status line: it names the module in
    // front again.
    if (e->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(e)->tip().isEmpty()) {
        statusBar()->showMessage(frontStatus_);
        return true;
    }
    return QMainWindow::event(e);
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
        platform::MsgBox(e.description(), platform::vbCritical, kHost);
    }
}

void MainWindow::showHelp()
{
    const QString page = platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QStringLiteral("HelpFile"));
    const QString file = platform::helpFileOfPage(page);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        platform::MsgBox(QStringLiteral("Il file della guida non è stato trovato: ") + file, platform::vbExclamation,
                         kHost);
        return;
    }
    // The page's topic has no meaning outside the help viewer; the file opens,
    // or the user is told why it does not.
    platform::OpenDocument(file, QStringLiteral("la guida"));
}

} // namespace host
