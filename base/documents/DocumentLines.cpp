/*
 * Manages the line list of the invoice form, ListView2. Lines come from the item and service
 * pickers or from the FattLinee editor, can be edited and deleted, and are checked and written to
 * dettaglifatture. Before a picked or edited line goes into the list, lineFits runs the document
 * figures on a copy, with the line placed where it would stand, and refuses the line on a runtime
 * error. After each change, the TxtQT and TxtSC boxes reflect the selected line's quantity and
 * discount, and CalcIva recomputes the totals.
 */
#include "base/documents/FFatture.h"

#include "base/ItemPickers.h"
#include "base/articles/NumericField.h"
#include "base/documents/DocumentFigures.h"
#include "base/documents/FattLinee.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <memory>

namespace VaroltoBase {

namespace {
QString money(const QString& number)
{
    // Formats with thousands separators and two decimals; the formatting can raise an overflow
    // error, which addPickedLine reports.
    return platform::format(platform::Variant(number), QStringLiteral("#,0.00"));
}

// Whether a text is a number that an amount holds, read to its last digit.
bool amountText(const QString& text)
{
    platform::Decimal v;
    // Parsing alone is not enough, because a value that parses but is larger than an amount can
    // hold is refused too.
    return platform::parseDecimal(text, &v) && v.isAmount();
}
} // namespace

void FFatture::connectLineCommands()
{
    // A click reloads the quantity and discount boxes from the clicked line.
    ListView2->onItemClick = [this](QTreeWidgetItem*) { onLineSelected(); };
    cmd("FCommand2")->onClick = [this] {
        SelezionaArticoli picker;
        addPickedLine(picker, false);
    };
    cmd("FCommand11")->onClick = [this] {
        SelezionaPrestazioni picker;
        // The flag marks a service, which gets the unit "Ore" and a discount of "0" instead of the
        // picked unit and an empty discount.
        addPickedLine(picker, true);
    };
    cmd("FCommand3")->onClick = [this] { addFreeLine(); };
    cmd("FCommand15")->onClick = [this] { editLine(); };
    cmd("FCommand4")->onClick = [this] { deleteLine(); };
}

QTreeWidgetItem* FFatture::appendLine(const QStringList& columns)
{
    // Column 0 is the item text and columns 1 to 7 are sub-items; QStringList::value gives an
    // empty text for any column the list lacks.
    QTreeWidgetItem* item = ListView2->addListItem(columns.value(0));
    for (int j = 1; j < 8; ++j)
        platform::ListView::setSubItems(item, j, columns.value(j));
    return item;
}

void FFatture::setLineBox(const char* name, const QString& value)
{
    // The change handling runs also when the box holds the text already, so
    // that every new line is checked against the stock.
    if (text(name) == value) {
        // The box or its handler may be missing, so both are checked before calling.
        if (auto* box = txt(name); box && box->onChange)
            box->onChange();
    } else {
        setText(name, value);
    }
}

void FFatture::endLineCommand()
{
    // An empty discount becomes 0 so the totals see a number.
    if (text("TxtSconto").isEmpty())
        setText("TxtSconto", QStringLiteral("0"));
    CalcIva(); // the change handling of TxtSconto
}

void FFatture::addPickedLine(ItemPickerClass& picker, bool service)
{
    // A cancelled dialog or an empty code adds nothing.
    if (!picker.ShowSelectDialog() || picker.Codice().isEmpty())
        return;
    // A line that the editor would refuse is refused picked too, before it
    // reaches the list.
    QString price;
    try {
        price = money(picker.Imponibile());
    } catch (const platform::RuntimeError& e) {
        // Only an overflow is reported to the user; any other runtime error propagates.
        if (e.number() != platform::ErrOverflow)
            throw;
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
        return;
    }
    // Column order is code, description, unit, quantity, price, discount, amount, VAT. For
    // example, a net price of 12.5 gives "12.50" in both price and amount with quantity 1.
    const QStringList columns{picker.Codice(), picker.Descrizione(), service ? QStringLiteral("Ore") : picker.UM(),
                              QStringLiteral("1"),   price, service ? QStringLiteral("0") : QString(),
                              price,                 picker.Iva()};
    // Passing nullptr tests the line as one appended at the end.
    if (!lineFits(columns, nullptr))
        return;
    QTreeWidgetItem* line = appendLine(columns);
    ListView2->setSelectedItem(line);
    setLineBox("TxtQT", QStringLiteral("1"));
    setLineBox("TxtSC", QStringLiteral("0"));
    endLineCommand();
    CalcIva();
    UnLockText();
}

void FFatture::addFreeLine()
{
    // Edit is a static flag on FattLinee; false opens the editor for a new line.
    FattLinee::Edit = false;
    platform::ModalWindow<FattLinee> editor(new FattLinee(this));
    platform::bestEffort([&] { editor->loadForm(); });
    editor->showModal();
    endLineCommand();
    UnLockText();
}

void FFatture::editLine()
{
    QTreeWidgetItem* line = ListView2->SelectedItem();
    if (!line)
        return;
    platform::ModalWindow<FattLinee> editor(new FattLinee(this));
    // Each pair maps an editor field to the list column it is copied from.
    const std::pair<const char*, int> copies[] = {{"Codice", 0}, {"Descrizione", 1}, {"Prezzo", 4}, {"Iva", 7},
                                                  {"UM", 2},     {"Sconto", 5},      {"Quantita", 3}};
    for (const auto& [field, column] : copies)
        platform::bestEffort([&, field = field, column = column] { editor->setField(field, line->text(column)); });
    // Set after the fields are copied and reset after the editor closes, so a later free line
    // opens as new.
    FattLinee::Edit = true;
    editor->showModal();
    CalcIva();
    FattLinee::Edit = false;
}

bool FFatture::editorLineFits(const QStringList& columns, QTreeWidgetItem* replaced)
{
    // The price is checked on its own first, so a non-numeric price gets its own message rather
    // than an error from the figures.
    if (!amountText(columns.value(DocumentFigures::Prezzo))) {
        message(QStringLiteral("Il prezzo inserito non è un numero o ") + NumericField::pastLimitPhrase()
                    + QStringLiteral("."),
                platform::vbOKOnly | platform::vbCritical);
        return false;
    }
    return lineFits(columns, replaced);
}

bool FFatture::lineFits(const QStringList& columns, QTreeWidgetItem* replaced)
{
    // The document worked out with the line in it, as the list would then
    // stand: an amount or total past the largest is refused, as the boxes
    // of the figures refuse it.
    DocumentFigures f = figures();
    QStringList line = columns;
    // Padded or cut to the full column count so the figures see a complete row.
    line.resize(DocumentFigures::Columns);
    if (replaced) {
        // The replaced item is assumed to be a top-level item of ListView2 whose index matches
        // f.lines.
        f.selected = ListView2->indexOfTopLevelItem(replaced);
        f.lines[size_t(f.selected)] = line;
    } else {
        f.lines.push_back(line);
        f.selected = int(f.lines.size()) - 1;
    }
    // Without this step, the figures would take the quantity and discount from the boxes of the
    // selected line instead of from this line.
    f.quantity = columns.value(DocumentFigures::Quantita);
    f.lineDiscount = columns.value(DocumentFigures::Sconto);
    try {
        // Works on the copy f, so a refused line leaves the list and the totals unchanged.
        calcIva(f);
    } catch (const platform::RuntimeError& e) {
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
        return false;
    }
    return true;
}

bool FFatture::takeEditorLine(const QStringList& columns, bool edit)
{
    QTreeWidgetItem* line = nullptr;
    if (edit) {
        line = ListView2->SelectedItem();
        // With nothing selected there is nothing to refuse, and the editor may close.
        if (!line)
            return true;
        if (!editorLineFits(columns, line))
            return false;
        for (int c = 0; c < 8; ++c)
            line->setText(c, columns.value(c));
    } else {
        if (!editorLineFits(columns, nullptr))
            return false;
        QStringList appended = columns;
        // The list receives quantity 1, while TxtQT below receives the typed quantity and runs its
        // change handling.
        appended[3] = QStringLiteral("1");
        line = appendLine(appended);
        ListView2->setSelectedItem(line);
    }
    setLineBox("TxtQT", columns.value(3));
    setLineBox("TxtSC", columns.value(5));
    return true;
}

void FFatture::takeEditorNote(const QString& description, bool edit)
{
    if (edit) {
        QTreeWidgetItem* line = ListView2->SelectedItem();
        if (!line)
            return;
        // A priced line made a note keeps its rate.
        for (int c = 0; c < 7; ++c)
            line->setText(c, c == 1 ? description : QString());
    } else {
        // A new note has an empty code and only a description.
        ListView2->setSelectedItem(appendLine({QString(), description}));
    }
    // Both boxes are emptied, and their change handling still runs when they are already empty.
    setLineBox("TxtQT", QString());
    setLineBox("TxtSC", QString());
}

void FFatture::deleteLine()
{
    QTreeWidgetItem* line = ListView2->SelectedItem();
    if (ListView2->topLevelItemCount() == 0 || !line)
        return;
    delete line;
    // If the deletion left nothing selected, the current item is selected so the boxes show a
    // line.
    if (ListView2->topLevelItemCount() > 0 && !ListView2->SelectedItem())
        ListView2->setSelectedItem(ListView2->currentItem());
    onLineSelected();
    CalcIva();
    UnLockText();
}

void FFatture::onLineSelected()
{
    // The guard is raised only while the boxes are filled from the list.
    LineLoadGuard = true;
    QTreeWidgetItem* line = ListView2->SelectedItem();
    // Without a selected line both boxes are emptied.
    setText("TxtQT", line ? line->text(3) : QString());
    setText("TxtSC", line ? line->text(5) : QString());
    LineLoadGuard = false;
}

bool FFatture::linesAreNumbers()
{
    // An empty text is no number; one past what an amount holds is one too many.
    const auto past = NumericField::pastLimit;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = ListView2->topLevelItem(i);
        // Columns 3 to 6 hold quantity, price, discount and amount.
        const QString quantity = line->text(3), price = line->text(4), discount = line->text(5), amount = line->text(6);
        // A note carries neither quantity nor price; an empty discount is none.
        if (quantity.isEmpty() && price.isEmpty() && discount.isEmpty())
            continue;
        QString fault;
        // Quantity and price must both be numeric, while an empty discount is accepted.
        if (!platform::isNumeric(quantity) || !platform::isNumeric(price)
            || !(discount.isEmpty() || platform::isNumeric(discount)))
            fault = QStringLiteral("La riga %1 ha una quantità, un prezzo o uno sconto che non è un numero.");
        else if (past(quantity) || past(price) || past(discount) || past(amount))
            fault = QStringLiteral("La riga %1 ha un numero che ") + NumericField::pastLimitPhrase()
                    + QStringLiteral(".");
        if (fault.isEmpty())
            continue;
        // The faulty line is selected and its boxes loaded before the message, which counts lines
        // from 1.
        ListView2->setSelectedItem(line);
        onLineSelected();
        message(fault.arg(i + 1), platform::vbOKOnly | platform::vbCritical);
        return false;
    }
    return true;
}

void FFatture::writeLines(const QString& lineKey)
{
    // The closing part is shared by every row and carries the line key and the document kind;
    // every value is passed through da_.ToSql and quoted.
    const QString tail = QStringLiteral("','") + da_.ToSql(lineKey) + QStringLiteral("','") + da_.ToSql(kind())
                         + QStringLiteral("');");
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = ListView2->topLevelItem(i);
        QStringList values;
        for (int c = 0; c < 8; ++c)
            values << da_.ToSql(line->text(c));
        // One INSERT per list line, in list order.
        da_.ExecuteOrRaise(QStringLiteral("INSERT into dettaglifatture (Codice,Descrizione,UM,quantita,prezzo,sconto,"
                                          "importo,iva,ndoc,[tipo documento])VALUES ('")
                           + values.join(QStringLiteral("','")) + tail);
    }
}

} // namespace VaroltoBase
