/*
 * Backs the article and service pickers. Each subclass passes a factory for its dialog and a
 * function that returns its own static dialog pointer, so every object of one class shares one
 * dialog. That dialog is loaded on demand and deleted once a showing closes it. Both classes
 * register by name and expose Main, ShowSelectDialog, text properties read from the shared
 * PickerSlots, and a write-only VListino.
 */
#include "base/ItemPickers.h"

#include "base/articles/ItemPicker.h"
#include "base/parties/Module1.h"
#include "base/staff-services/SelTariffe.h"

namespace VaroltoBase {

namespace {

// Each property name with the PickerRecord member it reads; the constructor registers one property
// per row, in this order.
const std::pair<const char*, platform::Variant PickerRecord::*> kProperties[] = {
    {"Codice", &PickerRecord::Codice},
    {"Descrizione", &PickerRecord::Descrizione},
    {"Costo", &PickerRecord::Costo},
    {"Imponibile", &PickerRecord::Imponibile},
    {"Iva", &PickerRecord::Iva},
    {"Sconto", &PickerRecord::Sconto},
    {"UM", &PickerRecord::UM},
    {"Listino", &PickerRecord::Listino},
    {"CodiceListino", &PickerRecord::CodiceListino},
};

// Renders one member of the shared PickerSlots record through slotText, so every picker reads the
// same last choice.
QString slot(platform::Variant PickerRecord::*member) { return slotText(PickerSlots().*member); }

QPointer<ItemPicker>& selArticoli()
{
    // One slot per picker class. As a QPointer it reads null once the dialog is deleted, which
    // dialog() and ShowSelectDialog rely on.
    static QPointer<ItemPicker> dialog;
    return dialog;
}

QPointer<ItemPicker>& selTariffe()
{
    static QPointer<ItemPicker> dialog;
    return dialog;
}

platform::ClassRegistration articoli(QStringLiteral("VaroltoBase.SelezionaArticoli"),
                                     [] { return std::make_shared<SelezionaArticoli>(); });
platform::ClassRegistration prestazioni(QStringLiteral("VaroltoBase.SelezionaPrestazioni"),
                                        [] { return std::make_shared<SelezionaPrestazioni>(); });

} // namespace

ItemPickerClass::ItemPickerClass(DialogFactory dialog, DialogSlot dialogSlot)
    : factory_(std::move(dialog)), slot_(dialogSlot)
{
    // Opens no window of its own; the handle stays 0.
    addMethod(QStringLiteral("Main"), [](std::vector<platform::Variant>& args) {
        arg(args, 0) = platform::Variant(qint32(0));
        return platform::Variant();
    });
    addMethod(QStringLiteral("ShowSelectDialog"), [this](std::vector<platform::Variant>&) {
        ShowSelectDialog();
        return platform::Variant();
    });
    for (const auto& [name, member] : kProperties)
        addProperty(QString::fromLatin1(name), [member] { return platform::Variant(slot(member)); });
    // VListino can only be written: a read raises ErrNotSupported, and a write loads the dialog
    // first when it is not loaded.
    addProperty(
        QStringLiteral("VListino"), []() -> platform::Variant { platform::raise(platform::ErrNotSupported); },
        [this](const platform::Variant& v) { setVListino(v.toBool()); });
}

ItemPicker* ItemPickerClass::dialog()
{
    // A dialog that is still loaded is reused. One that has unloaded is deleted before a fresh one
    // is made, and deleting a null pointer does nothing.
    QPointer<ItemPicker>& loaded = slot_();
    if (loaded && !loaded->isUnloaded())
        return loaded.data();
    delete loaded.data();
    auto* d = factory_();
    // If loadForm throws, the new dialog is deleted and the error passes on; the slot stays null,
    // so the next call tries again.
    try {
        d->loadForm();
    } catch (...) {
        delete d;
        throw;
    }
    loaded = d;
    return d;
}

bool ItemPickerClass::ShowSelectDialog()
{
    // Held in a QPointer because showModal may end with the dialog deleted, which turns the
    // pointer null.
    QPointer<ItemPicker> d(dialog());
    d->showModal();
    // The result is false when the dialog has gone, or when it is still loaded after showModal
    // returns; only a dialog that unloaded reports its choice.
    if (!d || !d->isUnloaded())
        return false;
    // The choice is read before the dialog is deleted; the next call then builds a new one.
    const bool chosen = d->chosen();
    delete d.data();
    return chosen;
}

// Goes through dialog() so the setting lands on the same dialog that ShowSelectDialog will show
// next.
void ItemPickerClass::setVListino(bool visible) { dialog()->setListChooserVisible(visible); }

QString ItemPickerClass::Codice() const { return slot(&PickerRecord::Codice); }
QString ItemPickerClass::Descrizione() const { return slot(&PickerRecord::Descrizione); }
QString ItemPickerClass::Costo() const { return slot(&PickerRecord::Costo); }
QString ItemPickerClass::Imponibile() const { return slot(&PickerRecord::Imponibile); }
QString ItemPickerClass::Iva() const { return slot(&PickerRecord::Iva); }
QString ItemPickerClass::Sconto() const { return slot(&PickerRecord::Sconto); }
QString ItemPickerClass::UM() const { return slot(&PickerRecord::UM); }
QString ItemPickerClass::Listino() const { return slot(&PickerRecord::Listino); }
QString ItemPickerClass::CodiceListino() const { return slot(&PickerRecord::CodiceListino); }

// Each subclass passes the address of its own slot function, which keeps the article and service
// dialogs apart.
SelezionaArticoli::SelezionaArticoli() : ItemPickerClass([] { return new SelArticoli; }, &selArticoli) {}

SelezionaPrestazioni::SelezionaPrestazioni() : ItemPickerClass([] { return new SelTariffe; }, &selTariffe) {}

} // namespace VaroltoBase
