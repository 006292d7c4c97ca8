#include "base/articles/NumericField.h"

#include "platform/controls/FlatControls.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QPointer>

namespace VaroltoBase::NumericField {

namespace {
constexpr int Backspace = 8;
constexpr int Enter = 13;
}

QString pattern(NumericKind kind)
{
    return kind == NumericKind::Quantity ? QStringLiteral("#,0") : QStringLiteral("#,0.00");
}

bool keyPasses(const QString& text, int keyAscii)
{
    // Enter types nothing: it goes on to the window's default button
    if (keyAscii == Backspace || keyAscii == Enter)
        return true;
    return platform::isNumeric(text + QChar(keyAscii));
}

QString leftText(const QString& text, NumericKind kind)
{
    QString t = text;
    if (kind != NumericKind::ComputedMoney && !platform::isNumeric(t))
        t = QStringLiteral("0");
    // format gives a text that is no number back unchanged
    return platform::format(platform::Variant(t), pattern(kind));
}

void attach(platform::FText* field, NumericKind kind, int options)
{
    QPointer<platform::FText> f(field);
    field->onGotFocus = [f] {
        if (!f)
            return;
        f->setSelStart(0);
        f->setSelLength(int(f->text().size()));
    };
    if (kind != NumericKind::ComputedMoney) {
        field->onKeyPress = [f](int& KeyAscii) {
            if (f && !keyPasses(f->text(), KeyAscii))
                KeyAscii = 0;
        };
    }
    field->onValidate = [f, kind](bool&) {
        if (!f)
            return;
        // Two replacements, each a change of its own that the window hears;
        // a failing one is skipped, as the fields never complain.
        platform::runStepsBestEffort({
            [&] {
                if (kind != NumericKind::ComputedMoney && !platform::isNumeric(f->text()))
                    f->setText(QStringLiteral("0"));
            },
            [&] { f->setText(leftText(f->text(), kind)); },
        });
    };
    if (options & RefocusWhenNotNumber) {
        field->onLostFocus = [f] {
            if (f && !platform::isNumeric(f->text()))
                f->SetFocus();
        };
    }
}

} // namespace VaroltoBase::NumericField
