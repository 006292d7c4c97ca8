#include "platform/controls/TextField.h"

#include "platform/forms/Controls.h"
#include "platform/forms/EventGuard.h"
#include "platform/runtime/Characters.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

namespace {

// The layout of a multi-line editor's text that lays out a line only when it
// is shown or asked for. A new width or a new font marks the lines laid out
// before as out of date, each laid out again when next shown: Qt's own clears
// the layout of every line (making one for each line that has none), so a
// resize of a long report would cost as many lines as it holds. A line is
// laid out as Qt's own lays it out.
class ShownLinesLayout : public QPlainTextDocumentLayout {
public:
    explicit ShownLinesLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

    // The width of the editor's viewport, at which the lines wrap.
    void setWidth(qreal width)
    {
        if (width == width_)
            return;
        width_ = width;
        outdate();
    }
    // The text's font, set without Qt's pass over every line.
    void setFont(const QFont& font)
    {
        if (document()->defaultFont() == font)
            return;
        {
            QScopedValueRollback guard(restyling_, true);
            document()->setDefaultFont(font);
        }
        outdate();
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        if (block.isValid() && (block.userState() != generation_ || block.layout()->lineCount() == 0))
            const_cast<ShownLinesLayout*>(this)->layOut(block);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    QSizeF documentSize() const override { return QSizeF(std::max(width_, widest_), document()->lineCount()); }
    QRectF frameBoundingRect(QTextFrame*) const override
    {
        return QRectF(0, 0, std::max(width_, widest_), qreal(INT_MAX));
    }

protected:
    void documentChanged(int from, int removed, int added) override
    {
        if (restyling_)
            return;
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
        // A change within a line has Qt lay that line out at once, at the
        // width it was last told: again at this one.
        const QTextBlock block = document()->findBlock(from);
        if (block.isValid() && block.layout()->lineCount() > 0)
            layOut(block);
    }

private:
    void outdate()
    {
        ++generation_;
        widest_ = 0;
        emit update();
        sizeChanged();
    }
    // As Qt lays out a line of a plain text.
    void layOut(const QTextBlock& block)
    {
        QTextDocument* doc = document();
        const qreal margin = doc->documentMargin();
        QTextLayout* layout = block.layout();
        const QTextOption option = doc->defaultTextOption();
        layout->setTextOption(option);
        int extraMargin = 0;
        if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            extraMargin += QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
        const qreal available = (width_ > 0 ? width_ : qreal(INT_MAX)) - 2 * margin - extraMargin;
        qreal height = 0, widest = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(available);
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
            widest = std::max(widest, line.naturalTextWidth() + 2 * margin);
        }
        layout->endLayout();
        QTextBlock b = block;
        b.setUserState(generation_);
        const int lines = doc->lineCount();
        b.setLineCount(block.isVisible() ? layout->lineCount() : 0);
        if (lines != doc->lineCount() || widest > widest_) {
            widest_ = std::max(widest_, widest);
            sizeChanged();
        }
    }
    // The editor's scroll bars follow, once the work in hand is done: the
    // editor itself lays lines out while it sets them.
    void sizeChanged()
    {
        if (sizePending_)
            return;
        sizePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                sizePending_ = false;
                emit documentSizeChanged(documentSize());
            },
            Qt::QueuedConnection);
    }

    qreal width_ = 0;
    qreal widest_ = 0; // the widest line laid out since the width or the font changed
    int generation_ = 0; // of the width and the font; a line laid out keeps it as its state
    bool restyling_ = false;
    bool sizePending_ = false;
};

// A multi-line editor whose lines are laid out only when shown
// (ShownLinesLayout), so that neither a resize nor a new font costs more with
// a longer text.
class PlainEditor : public QPlainTextEdit {
public:
    explicit PlainEditor(QWidget* parent) : QPlainTextEdit(parent)
    {
        auto* doc = new QTextDocument(this);
        layout_ = new ShownLinesLayout(doc);
        doc->setDocumentLayout(layout_);
        setDocument(doc);
        layout_->setWidth(viewport()->width());
        setShownFont();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        layout_->setWidth(viewport()->width());
        // the scroll bars follow the new size at once
        emit layout_->documentSizeChanged(layout_->documentSize());
    }
    void changeEvent(QEvent* e) override
    {
        if (e->type() != QEvent::FontChange && e->type() != QEvent::ApplicationFontChange) {
            QPlainTextEdit::changeEvent(e);
            return;
        }
        QAbstractScrollArea::changeEvent(e);
        setShownFont();
    }

private:
    void setShownFont()
    {
        // A fixed-pitch text in whole points, as the old text box showed it:
        // a font that the window's scaling changes by a fraction keeps its size.
        QFont shown = font();
        if (QFontInfo(shown).fixedPitch() && shown.pointSizeF() > 0)
            shown.setPointSizeF(std::max(1.0, std::round(shown.pointSizeF())));
        layout_->setFont(shown);
    }

    ShownLinesLayout* layout_;
};

// Limits what the user types or pastes. Text from code passes whole and must
// count as valid, or QLineEdit stops refusing edits altogether; a text longer
// than the limit may still be shortened.
class LengthLimit : public QValidator {
public:
    LengthLimit(std::function<bool(const QString&)> refuse, QObject* parent)
        : QValidator(parent), refuse_(std::move(refuse))
    {
    }
    State validate(QString& input, int&) const override { return refuse_(input) ? Invalid : Acceptable; }

private:
    std::function<bool(const QString&)> refuse_;
};

// One pass: QString::replace of CR LF by a shorter text moves the rest of a
// long text again and again, which grew with the square of its lines.
QString shownLines(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString shown(text.size(), Qt::Uninitialized);
    QChar* out = shown.data();
    const QChar* const end = text.constData() + text.size();
    for (const QChar* c = text.constData(); c != end; ++c) {
        if (*c != QLatin1Char('\r'))
            *out++ = *c;
        else if (c + 1 != end && c[1] == QLatin1Char('\n'))
            *out++ = QLatin1Char('\n'), ++c;
        else
            *out++ = QLatin1Char('\n');
    }
    shown.truncate(out - shown.constData());
    return shown;
}

} // namespace

int keyAscii(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return -1;
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty() || t.at(0) == QChar(0x7f))
        return -1;
    return t.at(0).unicode();
}

QString asOneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // the lines stand side by side
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

namespace {
const char* const kCausesValidation = "CausesValidation";
}

void setCausesValidation(QWidget* control, bool causes)
{
    control->setProperty(kCausesValidation, causes);
}

bool causesValidation(const QWidget* control)
{
    if (!control)
        return true;
    const QVariant causes = control->property(kCausesValidation);
    return !causes.isValid() || causes.toBool();
}

TextField::TextField(QWidget* parent, const QString& name, bool multiLine) : QFrame(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    makeEditor(multiLine);
    keepTextReadable(this);
}

// The editor goes after this frame's own members (with the frame's children):
// the focus it loses then must reach neither the field nor its length check.
TextField::~TextField()
{
    if (QWidget* ed = editor())
        detach(ed);
}

// Cuts an editor off from the field: its events, signals and checks no longer
// reach it.
void TextField::detach(QWidget* ed)
{
    ed->removeEventFilter(this);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ed))
        plain->viewport()->removeEventFilter(this);
    if (auto* line = qobject_cast<QLineEdit*>(ed))
        line->setValidator(nullptr);
    disconnect(ed, nullptr, this, nullptr);
}

void TextField::makeEditor(bool multiLine)
{
    const QString keep = text();
    QWidget* old = editor();
    line_ = nullptr;
    plain_ = nullptr;
    QWidget* ed = nullptr;
    if (multiLine) {
        plain_ = new PlainEditor(this);
        plain_->setTabChangesFocus(true);
        plain_->setVerticalScrollBarPolicy(vScroll_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        plain_->setReadOnly(locked_);
        connect(plain_, &QPlainTextEdit::textChanged, this, &TextField::editorTextChanged);
        ed = plain_;
    } else {
        line_ = new QLineEdit(this);
        line_->setReadOnly(locked_);
        line_->setAlignment(alignment_);
        if (maxLength_ > 0)
            line_->setValidator(lengthLimit(line_));
        connect(line_, &QLineEdit::textChanged, this, &TextField::editorTextChanged);
        ed = line_;
    }
    ed->installEventFilter(this);
    if (plain_)
        plain_->viewport()->installEventFilter(this);
    layout()->addWidget(ed);
    setFocusProxy(ed);
    setFocusPolicy(ed->focusPolicy());
    if (old) {
        detach(old);
        old->deleteLater();
        old->hide();
        QScopedValueRollback guard(setting_, true);
        raw_ = keep;
        typed_ = false;
        if (line_)
            line_->setText(keep);
        else
            plain_->setPlainText(shownLines(keep));
    }
    setAlignment(alignment_);
}

QWidget* TextField::editor() const { return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(plain_); }

QString TextField::text() const
{
    if (trial_)
        return line_ ? *trial_ : QString(*trial_).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (line_)
        return line_->text();
    if (!plain_)
        return QString();
    if (!typed_)
        return raw_;
    return plain_->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void TextField::setText(const QString& t)
{
    if (t == text())
        return;
    {
        QScopedValueRollback guard(setting_, true);
        // the text is read from its beginning, as the old text box showed it
        if (line_) {
            line_->setText(t);
            line_->setCursorPosition(0);
        } else {
            raw_ = t;
            typed_ = false;
            plain_->setPlainText(shownLines(t));
            plain_->moveCursor(QTextCursor::Start);
        }
    }
    noteChange();
}

void TextField::editorTextChanged()
{
    if (setting_)
        return;
    if (plain_)
        typed_ = true;
    noteChange();
}

void TextField::noteChange()
{
    const QString now = text();
    if (now == last_)
        return;
    last_ = now;
    emit Change();
    runEvent(onChange);
}

void TextField::setLocked(bool locked)
{
    locked_ = locked;
    if (line_)
        line_->setReadOnly(locked);
    if (plain_)
        plain_->setReadOnly(locked);
}

void TextField::setMaxLength(int n)
{
    maxLength_ = qMax(0, n);
    if (line_) {
        delete line_->validator();
        line_->setValidator(maxLength_ > 0 ? lengthLimit(line_) : nullptr);
    }
}

QValidator* TextField::lengthLimit(QObject* parent)
{
    // last_ is the text before the edit being checked.
    return new LengthLimit(
        [this](const QString& input) {
            if (setting_ || maxLength_ <= 0)
                return false;
            const qsizetype n = characterCount(input);
            return n > maxLength_ && n > characterCount(last_);
        },
        parent);
}

void TextField::setMultiLine(bool multiLine)
{
    if (multiLine != MultiLine())
        makeEditor(multiLine);
}

int TextField::SelStart() const
{
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return plain_->textCursor().selectionStart();
}

void TextField::setSelStart(int start)
{
    const int n = qBound(0, start, int(line_ ? line_->text().size() : plain_->document()->characterCount() - 1));
    if (line_) {
        line_->deselect();
        line_->setCursorPosition(n);
    } else {
        QTextCursor c = plain_->textCursor();
        c.setPosition(n);
        plain_->setTextCursor(c);
    }
}

int TextField::SelLength() const
{
    if (line_)
        return int(line_->selectedText().size());
    const QTextCursor c = plain_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextField::setSelLength(int length)
{
    const int start = SelStart();
    if (line_) {
        const int n = qBound(0, length, int(line_->text().size()) - start);
        line_->setSelection(start, n);
    } else {
        QTextCursor c = plain_->textCursor();
        const int end = qMin(start + qMax(0, length), plain_->document()->characterCount() - 1);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        plain_->setTextCursor(c);
    }
}

QString TextField::SelText() const
{
    if (line_)
        return line_->selectedText();
    return plain_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

void TextField::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    if (line_) {
        line_->setAlignment(alignment);
    } else if (plain_) {
        QTextOption o = plain_->document()->defaultTextOption();
        o.setAlignment(alignment & Qt::AlignHorizontal_Mask);
        plain_->document()->setDefaultTextOption(o);
    }
}

void TextField::setVerticalScrollBar(bool on)
{
    vScroll_ = on;
    if (plain_)
        plain_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextField::SetFocus() { editor()->setFocus(Qt::OtherFocusReason); }

qsizetype TextField::room() const
{
    // a line break counts once, as the editor holds it
    const QString now = line_ ? line_->text() : plain_->toPlainText();
    return maxLength_ - characterCount(now) + characterCount(QStringView(now).mid(SelStart(), SelLength()));
}

bool TextField::exceedsLimit() const { return maxLength_ > 0 && room() < 1; }

bool TextField::editingCommand(QKeyEvent* e)
{
    for (auto command : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                         QKeySequence::Undo, QKeySequence::Redo}) {
        if (e->matches(command))
            return true;
    }
    return false;
}

bool TextField::insertAsTyped(QString t)
{
    if (locked_ || !isEnabled() || t.isEmpty())
        return false;
    if (line_) {
        t = asOneLine(t);
    } else {
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    // The keys replace [start, end) of the text with `typed`; until one lands
    // the selection stays, as a refused key leaves it when typing.
    const QString before = line_ ? line_->text() : plain_->toPlainText();
    int start = SelStart();
    const int end = start + SelLength();
    bool landed = false;
    QString typed;
    auto now = [&] { return landed ? before.left(start) + typed + before.mid(end) : before; };
    auto roomLeft = [&] {
        return maxLength_ - characterCount(QStringView(before).left(start)) - characterCount(QStringView(before).mid(end))
               - characterCount(typed);
    };
    // A key turned into Backspace erases what typing it would.
    auto erase = [&] {
        auto unitsBefore = [](const QString& s, qsizetype at) {
            return at > 1 && s[at - 1].isLowSurrogate() && s[at - 2].isHighSurrogate() ? 2 : 1;
        };
        if (!typed.isEmpty())
            typed.chop(unitsBefore(typed, typed.size()));
        else if ((landed || start == end) && start > 0) // else the selection goes
            start -= unitsBefore(before, start);
        landed = true;
    };
    QTextBoundaryFinder signs(QTextBoundaryFinder::Grapheme, t);
    for (qsizetype at = 0, next = signs.toNextBoundary(); next > 0; at = next, next = signs.toNextBoundary()) {
        const QString sign = t.mid(at, next - at);
        // what fits goes in, as in any desktop field: a sign that the room
        // left cannot hold stays out whole, and so does the rest
        if (maxLength_ > 0 && characterCount(sign) > roomLeft())
            break;
        for (qsizetype i = 0; i < sign.size();) {
            const qsizetype units = sign[i].isHighSurrogate() && i + 1 < sign.size() && sign[i + 1].isLowSurrogate() ? 2 : 1;
            const QString character = sign.mid(i, units);
            i += units;
            // a key hears the first unit of its character, as when typed
            int code = character == QLatin1String("\n") ? 13 : int(character[0].unicode());
            const int heard = code;
            // each key sees the text that the keys before it left, the first
            // one the text with its selection still there, as when typing
            trial_ = now();
            const bool ran = runEvent(onKeyPress, code);
            trial_.reset();
            // a key the handler drops is left out, and the rest goes on
            if (!ran || code == 0)
                continue;
            if (code == 8) {
                erase();
                continue;
            }
            QString put = character;
            if (code != heard)
                put = code == 13 ? QString(QLatin1Char(line_ ? ' ' : '\n')) : QString(QChar(code));
            if (maxLength_ > 0 && characterCount(put) > roomLeft())
                continue;
            typed += put;
            landed = true;
        }
    }
    if (!landed || (typed.isEmpty() && start == end))
        return false;
    if (line_) {
        line_->setSelection(start, end - start);
        line_->insert(typed);
    } else {
        QTextCursor c = plain_->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.beginEditBlock();
        c.removeSelectedText();
        c.insertText(typed);
        c.endEditBlock();
        plain_->setTextCursor(c);
    }
    return true;
}

void TextField::placeCaret(const QPoint& at)
{
    if (line_)
        line_->setCursorPosition(line_->cursorPositionAt(at));
    else
        plain_->setTextCursor(plain_->cursorForPosition(at));
}

void TextField::contextMenu(QContextMenuEvent* e)
{
    // the menu belongs to the editor, which a handler may take away meanwhile
    QPointer<QMenu> menu(line_ ? line_->createStandardContextMenu() : plain_->createStandardContextMenu(e->pos()));
    // the line editor's actions have no names: its paste is known by its text
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste") || (line_ && a->text().startsWith(pasteText))) {
            a->disconnect();
            connect(a, &QAction::triggered, this, [this] { insertAsTyped(QGuiApplication::clipboard()->text()); });
        }
    }
    menu->exec(e->globalPos());
    delete menu.data();
}

bool TextField::dropAt(QDropEvent* e)
{
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return true;
    }
    placeCaret(e->position().toPoint());
    if (insertAsTyped(e->mimeData()->text())) {
        // a text dragged out of the field itself stays where it was
        e->setDropAction(Qt::CopyAction);
        e->accept();
        editor()->setFocus(Qt::MouseFocusReason);
    } else {
        e->ignore();
    }
    return true;
}

// Every road by which a text is pasted or dropped: each keeps the field's
// length and lines and passes its key check.
bool TextField::pasteHandled(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ContextMenu:
        if (watched != editor())
            return false;
        contextMenu(static_cast<QContextMenuEvent*>(e));
        return true;
    case QEvent::Drop: return dropAt(static_cast<QDropEvent*>(e));
    case QEvent::MouseButtonRelease: {
        // the middle button pastes the X11 selection
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        placeCaret(m->position().toPoint());
        insertAsTyped(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    default: return false;
    }
}

bool TextField::keyPress(QKeyEvent* e)
{
    if (editingCommand(e)) {
        // Heard with the control code the old runtime gave (Ctrl+C 3), yet the
        // editor does it whatever the handler answers: a key filter must not
        // eat select all, copy, cut, paste or undo.
        int heard = e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z ? e->key() - Qt::Key_A + 1 : -1;
        if (heard > 0)
            runEvent(onKeyPress, heard);
        if (e->matches(QKeySequence::Paste)) {
            insertAsTyped(QGuiApplication::clipboard()->text());
            return true;
        }
        return false;
    }
    int code = keyAscii(e);
    if (code < 0)
        return false;
    const int typed = code;
    // a failing handler drops the key
    if (!runEvent(onKeyPress, code) || code == 0)
        return true;
    if (plain_ && code >= 32 && exceedsLimit())
        return true;
    if (code != typed) {
        // The handler asked for another character: type that one instead.
        QScopedValueRollback guard(substituting_, true);
        QScopedValueRollback alsoHere(forwarding_, true);
        const bool back = code == 8;
        const int key = back ? int(Qt::Key_Backspace) : code < 128 ? int(QChar(code).toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent other(QEvent::KeyPress, key, Qt::NoModifier, back ? QString() : QString(QChar(code)));
        QCoreApplication::sendEvent(editor(), &other);
        return true;
    }
    return false;
}

bool TextField::clickKeepsSelection(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // only the press of the click that brought the focus, at once
        swallowingClick_ = keepSelection_ && QDateTime::currentMSecsSinceEpoch() - focusClickAt_ < 1000;
        keepSelection_ = false;
        return swallowingClick_;
    case QEvent::MouseMove: return swallowingClick_;
    case QEvent::MouseButtonRelease: {
        const bool swallow = swallowingClick_;
        swallowingClick_ = false;
        return swallow;
    }
    default: return false;
    }
}

bool TextField::eventFilter(QObject* watched, QEvent* e)
{
    const bool onEditor = watched == editor() || (plain_ && watched == plain_->viewport());
    if (!onEditor)
        return QFrame::eventFilter(watched, e);
    if (clickKeepsSelection(e))
        return true;
    if (pasteHandled(watched, e))
        return true;
    if (watched != editor())
        return QFrame::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress:
        if (substituting_)
            return false;
        return keyPress(static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
        if (!restoring_)
            runEvent(onGotFocus);
        keepSelection_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason && SelLength() > 0;
        focusClickAt_ = QDateTime::currentMSecsSinceEpoch();
        break;
    case QEvent::FocusOut: {
        keepSelection_ = false;
        if (restoring_)
            break;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason || why == Qt::MenuBarFocusReason)
            break;
        bool cancel = false;
        // the focus widget is already the one the focus goes to
        if (causesValidation(QApplication::focusWidget()))
            runEvent(onValidate, cancel);
        if (cancel) {
            QScopedValueRollback guard(restoring_, true);
            editor()->setFocus(Qt::OtherFocusReason);
            break;
        }
        runEvent(onLostFocus);
        break;
    }
    default: break;
    }
    return QFrame::eventFilter(watched, e);
}

bool TextField::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        if (!forwarding_) {
            // Keys sent to the frame itself go to the editor (tests type here),
            // through the same key handling; a key the editor leaves goes on up
            // from this frame as usual.
            QScopedValueRollback guard(forwarding_, true);
            QObject* ed = editor();
            if (eventFilter(ed, e))
                return true;
            return ed->event(e);
        }
        break;
    default: break;
    }
    return QFrame::event(e);
}

} // namespace platform
