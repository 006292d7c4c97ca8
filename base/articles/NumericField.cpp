#include "base/articles/NumericField.h"

#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace VaroltoBase::NumericField {

namespace {
constexpr int Backspace = 8;
constexpr int Enter = 13;

const QString kLimitName = QStringLiteral("AmountLimit");
// A refused box is taking the focus back.
bool refocusing = false;

// What a box held to the largest amount carries, as its child: its caption
// and the figures it feeds. Found by its name, as it has no meta-object.
class AmountLimit : public QObject {
public:
    AmountLimit(platform::TextField* box, QString caption, std::function<void()> workOut)
        : QObject(box), box_(box), caption_(std::move(caption)), workOut_(std::move(workOut))
    {
        setObjectName(kLimitName);
    }

    // Why the box's number is refused; none when it is taken.
    std::optional<QString> refusal() const
    {
        if (pastLimit(box_->text()))
            return caption_ + QStringLiteral(": il numero inserito ") + pastLimitPhrase() + QStringLiteral(".");
        if (workOut_) {
            try {
                workOut_();
            } catch (const platform::RuntimeError& e) {
                // only a figure too large is the limit's; the rest is the box's own rules'
                if (e.number() == platform::ErrOverflow)
                    return e.description();
            }
        }
        return std::nullopt;
    }

    // Tells a refusal; false when the number is taken.
    bool refuse() const
    {
        const std::optional<QString> why = refusal();
        if (!why)
            return false;
        platform::MsgBox(*why, platform::vbOKOnly | platform::vbCritical, QStringLiteral("Brenvik 2"));
        return true;
    }

    platform::TextField* box() const { return box_; }

private:
    platform::TextField* box_;
    QString caption_;
    std::function<void()> workOut_;
};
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

QString pastLimitPhrase()
{
    return QStringLiteral("supera il massimo di un importo (") + platform::largestAmountText() + QLatin1Char(')');
}

bool pastLimit(const QString& text)
{
    if (!platform::isNumeric(text))
        return false;
    platform::Decimal v;
    return !platform::parseDecimal(text, &v) || !v.isAmount();
}

void limitToAmount(platform::TextField* box, const QString& caption, std::function<void()> workOut)
{
    auto* limit = new AmountLimit(box, caption, std::move(workOut));
    QPointer<AmountLimit> l(limit);
    box->onValidate = [l, own = box->onValidate](bool& Cancel) {
        // The box the focus was going to is left only by the refusal taking
        // it back: it tells nothing of its own.
        if (refocusing)
            return;
        if (l && l->refuse()) {
            Cancel = true;
            const bool was = std::exchange(refocusing, true);
            l->box()->SetFocus();
            refocusing = was;
            return;
        }
        if (own)
            own(Cancel);
    };
}

bool refusedPastLimit(QWidget* scope)
{
    std::vector<AmountLimit*> limits;
    for (QObject* o : scope->findChildren<QObject*>(kLimitName))
        if (auto* limit = dynamic_cast<AmountLimit*>(o))
            limits.push_back(limit);
    // The box being typed in first: the focus leaving it would tell its
    // refusal a second time.
    QWidget* focus = QApplication::focusWidget();
    std::stable_partition(limits.begin(), limits.end(),
                          [focus](AmountLimit* l) { return focus && l->box()->isAncestorOf(focus); });
    for (AmountLimit* limit : limits)
        if (limit->refuse()) {
            limit->box()->SetFocus();
            return true;
        }
    return false;
}

} // namespace VaroltoBase::NumericField
