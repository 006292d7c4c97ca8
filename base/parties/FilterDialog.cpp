/*
 * Runs a modal filter dialog whose rows are rebuilt from fields_ each time a field is added or
 * Reset is called. Each row is a text box, or a combo when choices were given, and an order combo
 * lists every field. Cerca turns the rows into a where and order-by clause in result_, while
 * Annulla clears it. KeyField does not rebuild, so it should be set before AddField for the order
 * combo to start on the key.
 */
#include "base/parties/FilterDialog.h"

#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Display.h"
#include "services/DataAccess.h"

namespace VaroltoBase {

namespace {
constexpr int kRowHeight = 400;
constexpr int kTop = 240;
}

// Only a string starting with a comma gives choices: ",A,B" gives A and B, while "A,B" or a
// non-string gives none, which makes a text box.
QStringList filterChoices(const platform::Variant& choices)
{
    if (!choices.isString())
        return {};
    const QString text = choices.toString();
    if (!text.startsWith(QLatin1Char(',')))
        return {};
    return text.mid(1).split(QLatin1Char(','));
}

FilterDialog::FilterDialog() : platform::Form(nullptr, QStringLiteral("FilterDialog"))
{
    setDialog(true);
    setWindowTitle(QStringLiteral("Filtro"));
    rebuild();
}

void FilterDialog::KeyField(const QString& column) { keyColumn_ = column; }

void FilterDialog::Reset()
{
    fields_.clear();
    rebuild();
}

void FilterDialog::AddField(const QString& caption, const QString& column, const platform::Variant& choices)
{
    AddField(FilterField{caption, column, filterChoices(choices)});
}

void FilterDialog::AddField(const FilterField& field)
{
    fields_.push_back(field);
    rebuild();
}

void FilterDialog::rebuild()
{
    // A copy: each delete takes the child out of the list being walked.
    const QObjectList kids = children();
    for (QObject* c : kids) {
        if (c->isWidgetType())
            delete c;
    }
    editors_.clear();
    int top = kTop;
    int i = 0;
    for (const auto& f : fields_) {
        auto* label = new platform::Label(this, QStringLiteral("Label%1").arg(i + 1), f.caption);
        platform::moveTwips(label, 240, top + 30, 1800, 285);
        QWidget* editor;
        if (f.choices.isEmpty()) {
            editor = new platform::FText(this, QStringLiteral("Campo%1").arg(i + 1));
        } else {
            auto* combo = new platform::FCombo(this, QStringLiteral("Campo%1").arg(i + 1), true);
            combo->AddItem(QString()); // no condition
            for (const auto& c : f.choices)
                combo->AddItem(c);
            combo->setListIndex(0);
            editor = combo;
        }
        // Rows step 400 twips from 240; editors_[i] always matches fields_[i], which buildResult
        // relies on.
        platform::moveTwips(editor, 2160, top, 3255, 315);
        editors_.push_back(editor);
        top += kRowHeight;
        ++i;
    }
    auto* orderLabel = new platform::Label(this, QStringLiteral("LabelOrdine"), QStringLiteral("Ordina per:"));
    platform::moveTwips(orderLabel, 240, top + 150, 1800, 285);
    order_ = new platform::FCombo(this, QStringLiteral("Ordine"), true);
    for (const auto& f : fields_)
        order_->AddItem(f.caption);
    int key = 0;
    // The last field whose column matches the key column, ignoring case, is preselected. With no
    // match the first field is chosen, and with no fields none is.
    for (size_t k = 0; k < fields_.size(); ++k)
        if (fields_[k].column.compare(keyColumn_, Qt::CaseInsensitive) == 0)
            key = int(k);
    order_->setListIndex(fields_.empty() ? -1 : key);
    platform::moveTwips(order_, 2160, top + 120, 3255, 315);
    top += kRowHeight + 240;

    auto* ok = new platform::CommandButton(this, QStringLiteral("BtnCerca"), QStringLiteral("Cerca"));
    platform::moveTwips(ok, 2160, top, 1500, 375);
    ok->onClick = [this] { confirm(); };
    auto* cancel = new platform::CommandButton(this, QStringLiteral("BtnAnnulla"), QStringLiteral("Annulla"));
    platform::moveTwips(cancel, 3915, top, 1500, 375);
    cancel->onClick = [this] {
        result_.clear();
        Unload();
    };
    setDefaultButton(ok);
    setCancelButton(cancel);
    // Two fields, for example, end their loop at 1040, put the buttons at 1680 and give a design
    // height of 1680 + 975 = 2655.
    setDesignSize(5760, top + 375 + 600);
}

QString FilterDialog::buildResult() const
{
    VaroltoData::DataAccess da;
    QStringList conditions;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto& f = fields_[i];
        if (auto* text = qobject_cast<platform::FText*>(editors_[i])) {
            const QString v = text->text().trimmed();
            // A text box adds a condition using like with % on both sides of its trimmed text; a
            // blank box adds nothing.
            if (!v.isEmpty())
                conditions << f.column + QStringLiteral(" like '%") + da.ToSql(v) + QStringLiteral("%'");
        } else if (auto* combo = qobject_cast<platform::FCombo*>(editors_[i])) {
            const QString v = combo->text();
            // The blank first item of a combo means no condition.
            if (!v.isEmpty())
                conditions << f.column + QStringLiteral(" = '") + da.ToSql(v) + QStringLiteral("'");
        }
    }
    QString out;
    if (!conditions.isEmpty())
        out = QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    QString orderColumn = keyColumn_;
    // The chosen field's column orders the result, otherwise the key column. If both are empty, no
    // order by is added.
    if (order_ && order_->ListIndex() >= 0 && order_->ListIndex() < int(fields_.size()))
        orderColumn = fields_[order_->ListIndex()].column;
    if (!orderColumn.isEmpty())
        out += QStringLiteral(" order by ") + orderColumn;
    return out;
}

void FilterDialog::confirm()
{
    result_ = buildResult();
    Unload();
}

void FilterDialog::Show()
{
    // Cleared first, so closing the dialog without Cerca leaves an empty result.
    result_.clear();
    loadForm();
    showModal();
}

} // namespace VaroltoBase
