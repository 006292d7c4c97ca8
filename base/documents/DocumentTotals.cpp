/*
 * Moves a document's totals between the window and a DocumentFigures value, and works them out
 * again when a total box, the line boxes or the withholding toggle change. figures() reads the
 * lines, the selected line, the boxes in kBoxes and the two list boxes into one value. A
 * calculation function works on that copy. showFigures writes back only what differs, with
 * writingTotals_ raised so the boxes' change handlers do not start another calculation half-way.
 * recalculate turns an overflow into a message and puts the expense boxes back; totalsFromLines
 * tells any runtime error. connectTotals hooks all of this to the controls.
 */
#include "base/documents/FFatture.h"

#include "base/articles/NumericField.h"
#include "base/documents/DocumentFigures.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

namespace VaroltoBase {

namespace {

// Box of the frame "Totali" (or of the selected line) and its member.
struct Box {
    const char* name;
    // Pointer to the member that mirrors the box, so one table drives both the reading in
    // figures() and the writing in showFigures().
    QString DocumentFigures::*text;
};
const Box kBoxes[] = {
    {"TxtQT", &DocumentFigures::quantity},
    {"TxtSC", &DocumentFigures::lineDiscount},
    {"TxtImportoTotale", &DocumentFigures::amountsTotal},
    {"TxtSconto", &DocumentFigures::discount},
    {"TxtINetto", &DocumentFigures::net},
    {"TxtSBanca", &DocumentFigures::bankCosts},
    {"TxtSpTrasporto", &DocumentFigures::transport},
    {"TxtTotSpese", &DocumentFigures::costs},
    {"TxtImponibile", &DocumentFigures::taxable},
    {"TxtTotImposta", &DocumentFigures::taxTotal},
    {"Txt4Imposta", &DocumentFigures::withholding},
    {"TxtTotale", &DocumentFigures::total},
};

// The document's own rate and amounts that a save stores as typed, with their captions.
const std::pair<const char*, const char*> kLimited[] = {
    {"TxtSconto", "Sconto %"}, {"TxtSBanca", "Spese bancarie"}, {"TxtSpTrasporto", "Spese trasporto"}};

// The item texts in list order; an empty list box gives an empty list.
QStringList entries(const platform::ListBox* list)
{
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->List(i);
    return out;
}

void setEntries(platform::ListBox* list, const QStringList& values)
{
    // When the items already match, the list box is neither cleared nor filled again.
    if (entries(list) == values)
        return;
    list->Clear();
    for (const QString& v : values)
        list->AddItem(v);
}

} // namespace

DocumentFigures FFatture::figures() const
{
    DocumentFigures f;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView2->topLevelItem(i);
        QStringList line;
        // Each row gives exactly DocumentFigures::Columns texts; QTreeWidgetItem::text gives an
        // empty string for a column the row lacks.
        for (int c = 0; c < DocumentFigures::Columns; ++c)
            line << item->text(c);
        f.lines.push_back(line);
    }
    // With no line selected, `selected` keeps its default value.
    if (QTreeWidgetItem* selected = ListView2->SelectedItem())
        f.selected = ListView2->indexOfTopLevelItem(selected);
    for (const Box& b : kBoxes)
        f.*b.text = text(b.name);
    f.rates = entries(findChild<platform::ListBox*>(QStringLiteral("List1")));
    f.taxes = entries(findChild<platform::ListBox*>(QStringLiteral("List2")));
    // The toggle FCommand16 decides whether the withholding is worked in.
    f.withholdingOn = cmd("FCommand16")->Value();
    return f;
}

void FFatture::showFigures(const DocumentFigures& f)
{
    // The boxes are written together; their own change handling would only
    // work out again, half-way, what is being written.
    const bool was = writingTotals_;
    writingTotals_ = true;
    // Lines are matched by position; rows past the shorter of the window's list and f.lines are
    // left as they are.
    for (int i = 0; i < ListView2->topLevelItemCount() && i < int(f.lines.size()); ++i) {
        QTreeWidgetItem* item = ListView2->topLevelItem(i);
        for (int c = 0; c < DocumentFigures::Columns; ++c)
            if (item->text(c) != f.lines[size_t(i)][c])
                item->setText(c, f.lines[size_t(i)][c]);
    }
    for (const Box& b : kBoxes)
        if (text(b.name) != f.*b.text)
            setText(b.name, f.*b.text);
    setEntries(findChild<platform::ListBox*>(QStringLiteral("List1")), f.rates);
    setEntries(findChild<platform::ListBox*>(QStringLiteral("List2")), f.taxes);
    // The discount and expenses these figures were worked from; recalculate writes them back after
    // an overflow.
    takenDiscount_ = f.discount;
    takenBankCosts_ = f.bankCosts;
    takenTransport_ = f.transport;
    // The flag is restored rather than cleared, so a call made inside another write keeps the
    // outer guard up.
    writingTotals_ = was;
}

bool FFatture::recalculate(void (*calc)(DocumentFigures&))
{
    DocumentFigures f = figures();
    try {
        // calc works on the copy, so on a failure nothing has been written to the window yet.
        calc(f);
    } catch (const platform::RuntimeError& e) {
        // Only an overflow is handled here; any other runtime error goes on to the caller
        // unchanged.
        if (e.number() != platform::ErrOverflow)
            throw;
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
        // What the boxes show is what the figures and a save take: the
        // selected line's quantity and discount, the expenses last taken.
        onLineSelected();
        const bool was = writingTotals_;
        writingTotals_ = true;
        for (const auto& [name, taken] : {std::pair{"TxtSconto", takenDiscount_}, {"TxtSBanca", takenBankCosts_},
                                          {"TxtSpTrasporto", takenTransport_}})
            if (text(name) != taken)
                setText(name, taken);
        writingTotals_ = was;
        // False tells callers such as checkQuantity not to go on.
        return false;
    }
    showFigures(f);
    return true;
}

bool FFatture::totalsFromLines()
{
    // If NumericField::refusedPastLimit returns true for any of the three limited boxes, the
    // result is false before any calculation.
    for (const auto& limited : kLimited)
        if (NumericField::refusedPastLimit(txt(limited.first)))
            return false;
    DocumentFigures f = figures();
    try {
        // Unlike recalculate, every runtime error is told and gives false; the boxes stay as they
        // were.
        calcLines(f);
    } catch (const platform::RuntimeError& e) {
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
        return false;
    }
    showFigures(f);
    return true;
}

void FFatture::CalcIva()
{
    // CalcIva also waits while lines are being loaded (LineLoadGuard); CalcImposta and CalcTot
    // wait only while totals are being written.
    if (!LineLoadGuard && !writingTotals_)
        recalculate(calcIva);
}

void FFatture::CalcImposta()
{
    if (!writingTotals_)
        recalculate(calcImposta);
}

void FFatture::CalcTot()
{
    if (!writingTotals_)
        recalculate(calcTot);
}

void FFatture::checkQuantity()
{
    if (LineLoadGuard || writingTotals_)
        return;
    // The stock check follows only a successful calculation, while a document is being edited and
    // a line is selected.
    if (!recalculate(calcIva) || !isEditing())
        return;
    QTreeWidgetItem* line = ListView2->SelectedItem();
    if (!line)
        return;
    // Only an article's stock read as a number, against a quantity that is
    // one, warns; a service, a free line or a failed look-up says nothing.
    platform::bestEffort([&] {
        // The article code is the first column of the selected line, passed through ToSql before
        // it goes into the statement.
        da_.Execute(QStringLiteral("select giacenza from articoli where codice ='") + da_.ToSql(line->text(0))
                        + QStringLiteral("'"),
                    true);
        if (da_.RecordCount() == 0)
            return;
        // Only the first record's giacenza is compared.
        da_.GetData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
        const QString stock = WorkRecords.GetFieldValue(0, QStringLiteral("giacenza"));
        double quantity = 0, onHand = 0;
        // Example: quantity 12 against stock 10 warns; 10 against 10, or a stock text that is not
        // a number, says nothing.
        if (platform::parseNumber(text("TxtQT"), &quantity) && platform::parseNumber(stock, &onHand)
            && quantity > onHand)
            platform::MsgBox(QStringLiteral("La quantità selezionata è superiore alla giacenza. Giacenza: ") + stock,
                             platform::vbOKOnly, QStringLiteral("VaroltoBase"));
    });
}

void FFatture::connectTotals()
{
    txt("TxtQT")->onChange = [this] { checkQuantity(); };
    txt("TxtSC")->onChange = [this] {
        if (!writingTotals_)
            CalcIva();
    };
    // The document's discount and its expenses redo the whole chain through CalcIva.
    for (const char* name : {"TxtSconto", "TxtSBanca", "TxtSpTrasporto"})
        txt(name)->onChange = [this] { CalcIva(); };
    // The net, taxable and expenses boxes redo only the final total.
    for (const char* name : {"TxtINetto", "TxtImponibile", "TxtTotSpese"})
        txt(name)->onChange = [this] { CalcTot(); };
    // Numbers only, as typed; the expenses become money when left.
    for (const char* name : {"TxtQT", "TxtSC", "TxtSconto", "TxtSBanca", "TxtSpTrasporto"})
        txt(name)->onKeyPress = [field = txt(name)](int& KeyAscii) {
            // Setting KeyAscii to 0 drops the key.
            if (!NumericField::keyPasses(field->text(), KeyAscii))
                KeyAscii = 0;
        };
    for (const char* name : {"TxtSBanca", "TxtSpTrasporto", "TxtTotSpese"})
        txt(name)->onValidate = [field = txt(name)](bool&) {
            // When the box is left, its text is rewritten as money; if the conversion fails, the
            // text stays as typed.
            platform::bestEffort([&] { field->setText(NumericField::leftText(field->text(), NumericKind::Money)); });
        };
    for (const auto& [name, caption] : kLimited)
        NumericField::limitToAmount(txt(name), QString::fromUtf8(caption));
    // Switching the withholding toggle works the totals out again.
    cmd("FCommand16")->onClick = [this] { CalcIva(); };
    findChild<platform::Label*>(QStringLiteral("Label21"))->onClick = [this] { CalcTot(); };
}

} // namespace VaroltoBase
