#pragma once
#include <QString>

namespace platform {
class FText;
}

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

} // namespace NumericField

} // namespace VaroltoBase
