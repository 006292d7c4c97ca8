#include "platform/forms/Form.h"

#include "platform/forms/EventGuard.h"
#include "platform/forms/TabOrder.h"

#include "platform/components/Component.h"
#include "platform/settings/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QEventLoop>
#include <QPainter>
#include <QScopedValueRollback>

namespace platform {

namespace {
std::function<void(Form&)>& modalHook()
{
    static std::function<void(Form&)> h;
    return h;
}
} // namespace

void setModalHook(std::function<void(Form&)> hook) { modalHook() = std::move(hook); }

namespace {
// The window whose close from the frame is asking its cancel command, and
// whether that command unloaded it (user-interface thread only).
Form* frameClosing = nullptr;
bool frameCloseUnloads = false;
} // namespace

// The windows were designed in MS Sans Serif; a font of Arial's metrics (which
// the set-up installs) stands in for it, so captions fit as designed.
static const QString& windowFontFamily()
{
    static const QString family = [] {
        const QString name = QStringLiteral("MS Sans Serif");
        QFont::insertSubstitutions(name, {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                          QStringLiteral("Arimo"), QStringLiteral("Helvetica")});
        return name;
    }();
    return family;
}

Form::Form(QWidget* parent, const QString& name) : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    QFont f = font();
    f.setFamily(windowFontFamily());
    setFont(f);
    // Not freed by its close: a window may live on the stack or be read by
    // its owner after the close; SingleWindow frees the module windows.
    if (!parent)
        setDialog(false);
}

Form::~Form()
{
    if (loop_)
        loop_->quit();
}

void Form::setDesignSize(double widthTwips, double heightTwips)
{
    resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void Form::setDialog(bool dialog)
{
    if (parentWidget())
        return;
    if (dialog)
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void Form::loadForm()
{
    if (loaded_ || loading_)
        return;
    QScopedValueRollback guard(loading_, true);
    // the events that the load raises pass their failures to it
    CodeRunning running;
    // a load reads and stores several settings
    const SettingsSession settings;
    buildForm();
    onLoad();
    loaded_ = true;
}

void Form::buildForm()
{
    if (built_)
        return;
    built_ = true;
    onBuild();
    orderTabChain(this);
    // the designed controls take their style as they are made, not when a
    // page of them is first shown during the load
    ensurePolished();
}

qint32 Form::handle() { return handleForWindow(this); }

bool Form::Unload()
{
    if (unloaded_)
        return true;
    // The cancel command of a close from the frame: that close goes on (a
    // close within a close would be dropped) and may still be refused.
    if (frameClosing == this) {
        frameCloseUnloads = true;
        return true;
    }
    QScopedValueRollback unloading(unloading_, true);
    close();
    return unloaded_;
}

void Form::closeEvent(QCloseEvent* e)
{
    if (unloaded_) {
        e->accept();
        return;
    }
    // A modal dialog closed from its frame (the close box, Alt+F4, a task
    // bar) is dismissed by its cancel command, which decides what the
    // dismissal leaves behind; while that command is disabled, or when it
    // keeps the dialog, the dialog stays open.
    if (modal_ && !unloading_ && cancel_) {
        QScopedValueRollback frame(frameClosing, this);
        QScopedValueRollback unloads(frameCloseUnloads, false);
        if (cancel_->isEnabled())
            cancel_->click();
        if (!frameCloseUnloads) {
            e->ignore();
            return;
        }
    }
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    runEvent([this] { onUnload(); });
    unloaded_ = true;
    e->accept();
    if (loop_)
        loop_->quit();
}

bool Form::QueryUnload()
{
    if (unloaded_)
        return true;
    bool cancel = false;
    // a query that fails keeps the window
    return runEvent([&] { onQueryUnload(cancel); }) && !cancel;
}

void Form::setDefaultButton(QAbstractButton* button) { default_ = button; }

void Form::setCancelButton(QAbstractButton* button) { cancel_ = button; }

void Form::keyPressEvent(QKeyEvent* e)
{
    auto usable = [](QAbstractButton* b) { return b && b->isEnabled() && b->isVisible(); };
    QAbstractButton* target = nullptr;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        target = usable(focused) ? focused : default_.data();
    } else if (e->key() == Qt::Key_Escape) {
        target = cancel_.data();
    }
    if (usable(target) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        target->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::showEvent(QShowEvent* e)
{
    // again for the controls that the load added or moved
    if (!e->spontaneous())
        orderTabChain(this);
    QWidget::showEvent(e);
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Hiding a modal window ends its modal show, as closing it does.
    if (loop_)
        loop_->quit();
}

void Form::showModal()
{
    QPointer<Form> self(this);
    // Its close must not free the window while the code that showed it waits
    // for the show to return and then reads it.
    const bool freedByClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    modal_ = true;
    if (!parentWidget())
        setWindowModality(Qt::ApplicationModal);
    const QPointer<QWidget> before = QApplication::activeWindow();
    {
        UserEvents users;
        show();
        QEventLoop loop;
        if (isVisible()) {
            loop_ = &loop;
            if (modalHook()) {
                // Posted to the loop, not to the window, which the hook may free.
                QMetaObject::invokeMethod(
                    &loop,
                    [self, hook = modalHook()] {
                        if (!self)
                            return;
                        hook(*self);
                        // What the hook's clicks left to the loop (a close's
                        // deferred deletion) runs now, as after a user's click.
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        if (self && !self->unloaded_ && self->isVisible())
                            self->hide();
                    },
                    Qt::QueuedConnection);
            }
            loop.exec(QEventLoop::DialogExec);
            if (self)
                loop_ = nullptr;
        }
    }
    // The window that was active is again, as a window manager would make it
    // (the offscreen platform has none).
    if (before && before != this && before->isVisible() && QApplication::activeWindow() != before) {
        QApplication::setActiveWindow(before);
        before->activateWindow();
    }
    // Freed meanwhile by another hand (its parent): nothing more to touch.
    if (!self)
        return;
    modal_ = false;
    if (freedByClose) {
        setAttribute(Qt::WA_DeleteOnClose);
        // once the code that showed it is back in the event loop
        if (unloaded_)
            deleteLater();
    }
}

void Form::setBackdrop(const QPixmap& picture, bool tile)
{
    canvas_.setBackdrop(picture, tile);
    update();
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (loaded_ && !unloaded_)
        runEvent([this] { onResize(); });
}

void Form::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    canvas_.paint(this, p);
}

} // namespace platform
