#pragma once
#include "platform/forms/Form.h"
#include "platform/runtime/Variant.h"

#include <QString>
#include <vector>

namespace platform {
class FCombo;
class FText;
}

namespace VaroltoBase {

// A searchable field of a registry: its caption, its column (bracketed when it
// holds a blank) and its choices: empty for free text, else the fixed values.
struct FilterField {
    QString caption;
    QString column;
    QStringList choices;
};

// The fixed values of an add-field call: the number 0 for free text, or a text
// that begins with a comma and lists the values ",Da iniziare,Chiusa".
QStringList filterChoices(const platform::Variant& choices);

// The search of the registry windows' filter toggle. Set up with the key
// field, a reset and one AddField per searchable field; shown modally; its
// Result is the text that the window appends to its list statement: empty,
// or beginning with a blank, with the condition and the order. Every value
// the user types reaches the text through ToSql.
class FilterDialog : public platform::Form {
    Q_OBJECT
public:
    FilterDialog();

    void KeyField(const QString& column);
    void Reset();
    void AddField(const QString& caption, const QString& column, const platform::Variant& choices);
    void AddField(const FilterField& field);
    // Shows the dialog modally; returns when it is closed.
    void Show();
    // " where … order by …" after "Cerca"; "" after "Annulla" or a close.
    QString Result() const { return result_; }

    // What the dialog would return for the values now on it.
    QString buildResult() const;

private:
    void rebuild();
    void confirm();

    QString keyColumn_;
    std::vector<FilterField> fields_;
    std::vector<QWidget*> editors_;
    platform::FCombo* order_ = nullptr;
    QString result_;
};

} // namespace VaroltoBase
