#pragma once
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QContextMenuEvent;
class QDropEvent;
class QLineEdit;
class QPlainTextEdit;
class QValidator;

namespace platform {

// The text box of the old forms runtime, single- or multi-line, which FText and
// TextBox build on. The editor inside does the typing; this frame carries the
// runtime's events and properties, and forwards the key events that are sent
// to it, so a test may type into the control itself.
//
// Events (run at once, on the caller's stack):
// - onChange: every change of the text, typed or set from code, nested when a
//   handler changes the text again; none when the text is set to what it is.
// - onKeyPress(KeyAscii): every key with a character code (Backspace 8, Enter
//   13, Escape 27, control characters); setting KeyAscii to 0 drops the key,
//   another code types that character instead. Keys without one (arrows,
//   Delete, Tab) do not come here. The editing commands (select all, copy,
//   cut, paste, undo, redo) come with their control code (Ctrl+A 1) but run
//   whatever the handler sets. A pasted or dropped text then comes here
//   character by character as if typed, and gives what typing it would: a
//   key that the handler drops is left out and the rest goes on, and the
//   length keeps the first characters that pass.
// - onValidate(Cancel) when the focus moves to another control of the window,
//   then onLostFocus; Cancel keeps the focus in the field and skips
//   onLostFocus. A change of active window or a popup validates nothing, nor
//   does the focus going to a control that causes no validation (see
//   setCausesValidation): onLostFocus alone runs.
// - onGotFocus. A selection that it makes stays through the click that
//   brought the focus.
// A text set from code shows its beginning.
// Whether the focus coming to `control` validates the field it leaves. A
// command that drops what the fields hold (cancel, close) causes none, so
// that its first click does what it says instead of a refusal of a text it is
// about to throw away. Every control causes validation until told otherwise.
void setCausesValidation(QWidget* control, bool causes);
bool causesValidation(const QWidget* control);

class TextField : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE setMultiLine)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)
public:
    explicit TextField(QWidget* parent = nullptr, const QString& name = QString(), bool multiLine = false);
    ~TextField() override;

    // A multi-line field hands back exactly the text set from code (CR LF
    // kept); once typed into, its lines end with CR LF as the old runtime's.
    QString text() const;
    void setText(const QString& text);

    // Read-only, yet focusable and selectable.
    bool Locked() const { return locked_; }
    void setLocked(bool locked);

    // Most characters that typing or pasting may bring, an emoji counting as
    // one; a paste keeps the first characters that fit. 0 is no limit. Text
    // set from code is never cut. A line break pasted into a one-line field
    // becomes a blank, and one that ends the text goes.
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int n);

    bool MultiLine() const { return plain_ != nullptr; }
    void setMultiLine(bool multiLine);

    int SelStart() const;
    void setSelStart(int start); // moves the caret, nothing selected
    int SelLength() const;
    void setSelLength(int length); // selects from SelStart
    QString SelText() const;

    void setAlignment(Qt::Alignment alignment);
    void setVerticalScrollBar(bool on);
    void SetFocus();

    // The Qt editor inside (a QLineEdit or a QPlainTextEdit).
    QWidget* editor() const;

    std::function<void()> onChange;
    std::function<void(int& KeyAscii)> onKeyPress;
    std::function<void(bool& Cancel)> onValidate;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;

signals:
    void Change();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void makeEditor(bool multiLine);
    void detach(QWidget* editor);
    void editorTextChanged();
    void noteChange();
    bool keyPress(QKeyEvent* e);
    bool editingCommand(QKeyEvent* e);
    bool insertAsTyped(QString text);
    void contextMenu(QContextMenuEvent* e);
    bool dropAt(QDropEvent* e);
    void placeCaret(const QPoint& at);
    bool pasteHandled(QObject* watched, QEvent* e);
    bool clickKeepsSelection(QEvent* e);
    // Characters that the length limit leaves for the selection to be typed over.
    qsizetype room() const;
    bool exceedsLimit() const;
    QValidator* lengthLimit(QObject* parent);

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    QString raw_;          // multi-line text as set from code
    // While a pasted text is checked key by key: the editor's text as the
    // keys so far would have left it, which text() then gives.
    std::optional<QString> trial_;
    bool typed_ = false;   // multi-line text typed into since it was set
    QString last_;         // text at the last change notification
    bool setting_ = false;
    bool forwarding_ = false;
    bool substituting_ = false;
    bool restoring_ = false;
    bool locked_ = false;
    // The focus came by a click whose press is still to arrive, and the
    // focus handling selected the text: that press must not place the caret.
    bool keepSelection_ = false;
    bool swallowingClick_ = false;
    qint64 focusClickAt_ = 0;
    int maxLength_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool vScroll_ = false;
};

// The character code of a key press as the old runtime gave it, or -1 for a
// key without one.
int keyAscii(const QKeyEvent* e);

// A text put into one line: the line breaks (CR LF, LF or CR) that end it go,
// as a copied cell ends with one; each other one becomes a blank.
QString asOneLine(QString text);

} // namespace platform
