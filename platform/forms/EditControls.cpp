/*
 * Provides the masked edit and date picker controls. qtInputMask translates an old mask into Qt's
 * input mask syntax one character at a time. When MaskEdBox has a display format, plain_ holds the
 * typed text, and display() shows either that text or its formatted form depending on focus.
 * Signals are blocked while display() shows a text, so showing it is not taken as an edit. Both
 * controls report their changes through runEvent on onChange.
 */
#include "platform/forms/EditControls.h"

#include "platform/forms/EventGuard.h"

#include "platform/forms/Controls.h"
#include "platform/runtime/Variant.h"

#include <QSignalBlocker>

namespace platform {

QString qtInputMask(const QString& oldMask)
{
    // Characters that Qt reads as mask codes stand escaped when literal.
    static const QString qtCodes = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    QString out;
    for (int i = 0; i < oldMask.size(); ++i) {
        const QChar c = oldMask.at(i);
        switch (c.unicode()) {
        case '#':
        case '9': out += QLatin1Char('0'); break; // a digit, may stay blank
        case '?': out += QLatin1Char('a'); break;
        case 'A':
        case 'a': out += QLatin1Char('n'); break;
        case '&':
        case 'C': out += QLatin1Char('x'); break;
        // Case shifts mean the same in both syntaxes and pass through unchanged.
        case '>':
        case '<': out += c; break;
        case '\\':
            // A trailing backslash with nothing after it is dropped.
            if (i + 1 < oldMask.size()) {
                const QChar lit = oldMask.at(++i);
                // Old "\9" stays "\9" because 9 is a Qt code, while "\-" becomes just "-".
                if (qtCodes.contains(lit))
                    out += QLatin1Char('\\');
                out += lit;
            }
            break;
        default:
            // Unmapped characters that Qt would read as codes, such as "0" or "N", are escaped so
            // they stay literal; "(" or "/" pass as they are.
            if (qtCodes.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

MaskEdBox::MaskEdBox(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    nameControl(this, name, "MaskEdBox");
    connect(this, &QLineEdit::textChanged, this, [this](const QString& typed) {
        // Only user typing reaches here in formatted mode, since display() blocks signals and so
        // keeps the formatted text out of plain_.
        if (!format_.isEmpty())
            plain_ = typed;
        runEvent(onChange);
    });
}

void MaskEdBox::setFormat(const QString& pattern)
{
    // Until a format is set plain_ is not kept up to date, so the current line text is captured
    // first.
    if (format_.isEmpty())
        plain_ = QLineEdit::text();
    format_ = pattern;
    display(plain_);
}

QString MaskEdBox::Text() const { return format_.isEmpty() ? QLineEdit::text() : plain_; }

void MaskEdBox::display(const QString& text)
{
    // What is shown is not a change of the text.
    const QSignalBlocker quiet(this);
    QLineEdit::setText(format_.isEmpty() || hasFocus() ? text : format(Variant(text), format_));
}

void MaskEdBox::setText(const QString& text)
{
    if (format_.isEmpty()) {
        QLineEdit::setText(text);
        return;
    }
    // Because display() blocks textChanged, onChange for a formatted field must be raised here,
    // and an unchanged text skips it.
    if (text == plain_)
        return;
    plain_ = text;
    display(text);
    runEvent(onChange);
}

void MaskEdBox::focusInEvent(QFocusEvent* e)
{
    if (!format_.isEmpty())
        display(plain_);
    QLineEdit::focusInEvent(e);
}

void MaskEdBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // This runs after the base handler, when the field no longer has focus, so display() shows the
    // formatted text.
    if (!format_.isEmpty())
        display(plain_);
}

void MaskEdBox::setMask(const QString& mask)
{
    mask_ = mask;
    // ";_" makes '_' the blank shown in unfilled positions; an empty mask clears Qt's mask
    // entirely.
    setInputMask(mask.isEmpty() ? QString() : qtInputMask(mask) + QStringLiteral(";_"));
}

DTPicker::DTPicker(QWidget* parent, const QString& name) : QDateEdit(QDate::currentDate(), parent)
{
    nameControl(this, name, "DTPicker");
    setCalendarPopup(true);
    // This is the same pattern that text() uses to format the date.
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate&) {
        runEvent(onChange);
    });
}

} // namespace platform
