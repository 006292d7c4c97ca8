#pragma once
#include "platform/forms/Controls.h"
#include "platform/forms/DrawSurface.h"
#include "platform/forms/Picture.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QEventLoop;

namespace platform {

// The window base of the old forms runtime. A module window is built in code
// at its designed size (twips), loads once (onLoad, which may fail), asks
// before it closes (onQueryUnload may refuse), unloads (onUnload) and hears
// its resizes (onResize, once loaded). Module windows are borderless and
// embeddable: the host shows them in its frame by their handle.
class Form : public QWidget, public DrawSurface {
    Q_OBJECT
    Q_PROPERTY(double ScaleWidth READ ScaleWidth)
    Q_PROPERTY(double ScaleHeight READ ScaleHeight)
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
public:
    explicit Form(QWidget* parent = nullptr, const QString& name = QString());
    ~Form() override;

    // Outer size at design, in twips.
    void setDesignSize(double widthTwips, double heightTwips);
    // A dialog has a title bar and is shown on its own; the default is a
    // borderless window without a task-bar entry, for the host's frame.
    void setDialog(bool dialog);

    // Runs onLoad once; its failure reaches the caller and leaves the window
    // unloaded. Later calls do nothing.
    void loadForm();
    bool isLoaded() const { return loaded_; }
    // Builds the window's designed controls, once; the load does it first
    // when it has not been done.
    void buildForm();
    // Closes the window as "Unload Me" does: onQueryUnload may refuse (the
    // result is then false); otherwise onUnload runs and the window goes: a
    // module's single window is freed, any other stays for its owner. A
    // close request from the frame of a modal window with a cancel command
    // clicks that command instead.
    bool Unload();
    bool isUnloaded() const { return unloaded_; }
    // Asks the close guard without closing: false when the window refuses
    // (it has told the user why), true when it may close.
    bool QueryUnload();

    // Shows the window modally and returns once it is closed or hidden. The
    // window outlives its close until the code that showed it is done with it:
    // a window that its close would free (a module's single window) is freed
    // only after that code has returned to the event loop; any other belongs
    // to that code (a stack object, a ModalWindow). With a modal hook set
    // (tests), the hook acts on the window from inside its modal loop, whose
    // deferred deletions then run as after a user's click; a window the hook
    // left open is hidden, as a modal window closed by its user would be.
    void showModal();
    bool isShownModally() const { return modal_; }

    qint32 handle();

    // The controls in design order, with their type names.
    QList<QWidget*> Controls() { return formControls(this); }

    ScaleMode scaleMode() const { return canvas_.scaleMode; }
    void setScaleMode(ScaleMode mode) { canvas_.scaleMode = mode; }
    double ScaleWidth() const override { return canvas_.toScale(width()); }
    double ScaleHeight() const override { return canvas_.toScale(height()); }
    void Cls() override { canvas_.cls(this); }
    void PSet(double x, double y) override { canvas_.pset(this, x, y, palette().color(QPalette::WindowText)); }
    void PSet(double x, double y, qint32 colour) override { canvas_.pset(this, x, y, colourFromRgbNumber(colour)); }
    double TextWidth(const QString& text) const override { return canvas_.textWidth(this, text); }

    // The button that Enter clicks (unless the focus is on another button)
    // and the one that Escape clicks, as a dialog's default and cancel
    // commands; a disabled or hidden one does nothing.
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button);

    // Background picture of the window, tiled or stretched.
    void setBackdrop(const QPixmap& picture, bool tile);

protected:
    // The designed controls that the derived window adds to its base's.
    virtual void onBuild() {}
    virtual void onLoad() {}
    virtual void onQueryUnload(bool& Cancel) { Q_UNUSED(Cancel); }
    virtual void onUnload() {}
    virtual void onResize() {}

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Canvas canvas_;
    bool built_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    bool unloaded_ = false;
    bool modal_ = false;
    // Unload() is closing the window, not its frame.
    bool unloading_ = false;
    QEventLoop* loop_ = nullptr;
    QPointer<QAbstractButton> default_;
    QPointer<QAbstractButton> cancel_;
};

// Test hook for modal windows, run inside their modal loop; an empty hook
// leaves the loop to the user.
void setModalHook(std::function<void(Form& window)> hook);

// The owner of a window that its maker shows modally (a picker's dialog, an
// editor, a preview): the window lives as long as the owner, whatever closes
// it, so that its result is read after the show; the owner then frees it,
// unless something else (its parent) already has.
template <class T>
class ModalWindow {
public:
    explicit ModalWindow(T* window) : window_(window) {}
    ~ModalWindow() { delete window_.data(); }
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;

    T* get() const { return window_.data(); }
    T* operator->() const { return window_.data(); }
    explicit operator bool() const { return !window_.isNull(); }

    // Loads the window (a failed load raises; the window goes with its owner)
    // and shows it modally; returns once it is closed or hidden.
    void show()
    {
        window_->loadForm();
        window_->showModal();
    }

private:
    QPointer<T> window_;
};

// The single window of an entry class: get() gives the loaded window, loading
// a new one when there is none or the last one was closed; a load that fails
// discards the window and raises to the caller. Made here, on the heap, a
// module window is freed by its close.
template <class T>
class SingleWindow {
public:
    static T* get()
    {
        QPointer<T>& p = slot();
        if (p && !p->isUnloaded())
            return p.data();
        auto* w = new T();
        w->setAttribute(Qt::WA_DeleteOnClose);
        try {
            w->loadForm();
        } catch (...) {
            delete w;
            throw;
        }
        p = w;
        return w;
    }
    // The loaded window, nullptr when there is none.
    static T* existing()
    {
        QPointer<T>& p = slot();
        return p && !p->isUnloaded() ? p.data() : nullptr;
    }

private:
    static QPointer<T>& slot()
    {
        static QPointer<T> p;
        return p;
    }
};

} // namespace platform
