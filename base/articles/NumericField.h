#pragma once
#include <QString>
#include <functional>

namespace platform {
class FText;
class TextField;
}

class QWidget;

namespace VaroltoBase {

// What a numeric entry field holds, which decides its format on leaving it.
enum class NumericKind {
    Money,         // "#,0.00"
    Quantity,      // "#,0"
    ComputedMoney, // "#,0.00", only formatted: a text that is no number stays
};

// The entry rules of the numeric fields shared by the article card and the
// warehouse windows: select all on focus, keys that keep the text a number,
// a number formatted on leaving. The change handling stays the caller's.
namespace NumericField {

enum Option {
    None = 0,
    // Takes the focus back when the text is still not a number once left.
    RefocusWhenNotNumber = 1,
};

// Sets the field's focus, key-press, validation and focus-loss handling.
void attach(platform::FText* field, NumericKind kind, int options = None);

// Whether a key typed into a field holding `text` passes: Backspace and
// Enter always, any other only when the whole text followed by the key's character is a
// number, wherever the caret or the selection stands.
bool keyPasses(const QString& text, int keyAscii);

// The text the field takes on leaving it: "0" for what is not a number, then
// the kind's format. A computed field only formats.
QString leftText(const QString& text, NumericKind kind);

// "#,0.00" or "#,0".
QString pattern(NumericKind kind);

// How every refusal of a number past the largest amount ends: "supera il
// massimo di un importo (922.337.203.685.477,58)".
QString pastLimitPhrase();

// Whether a text is a number past what an amount holds; a text that is no
// number is not, the box's own rules deal with it.
bool pastLimit(const QString& text);

// Holds a box of an amount, a markup or a rate to the largest amount, as the
// document lines are held: leaving it with a number past the limit is refused
// and told with the limit under `caption`, and the focus stays in the box.
// `workOut`, when given, works out what the box feeds (a sum, a price) and
// raises the error of an amount too large when that passes the limit: a
// number that makes it so is refused too, with that error's text. Wraps the
// box's validation; set it after the box's own.
void limitToAmount(platform::TextField* box, const QString& caption, std::function<void()> workOut = {});

// For a command that stores the boxes: the first box held to the limit under
// `scope` (the box itself, or a window) whose number is refused is told and
// takes the focus; false when every one passes.
bool refusedPastLimit(QWidget* scope);

} // namespace NumericField

} // namespace VaroltoBase
