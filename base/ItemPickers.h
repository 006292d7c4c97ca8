#pragma once
#include "platform/components/Component.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace VaroltoBase {

class ItemPicker;

// A picker of articles or services: ShowSelectDialog lets the user choose
// in the class's one modal dialog; the properties then read the shared
// PickerSlots (numbers in the locale's general form). VListino shows or
// hides the dialog's price-list chooser until the dialog closes. Reached by
// name too.
class ItemPickerClass : public platform::Component {
public:
    // True when the user chose an item, false for a cancel.
    bool ShowSelectDialog();
    void setVListino(bool visible);

    QString Codice() const;
    QString Descrizione() const;
    QString Costo() const;
    QString Imponibile() const;
    QString Iva() const;
    QString Sconto() const;
    QString UM() const;
    QString Listino() const;
    QString CodiceListino() const;

protected:
    using DialogFactory = std::function<ItemPicker*()>;
    using DialogSlot = QPointer<ItemPicker>& (*)();
    ItemPickerClass(DialogFactory dialog, DialogSlot dialogSlot);

private:
    // The class's dialog, loaded when it is not.
    ItemPicker* dialog();

    DialogFactory factory_;
    DialogSlot slot_;
};

// "VaroltoBase.SelezionaArticoli": dialog SelArticoli.
class SelezionaArticoli : public ItemPickerClass {
public:
    SelezionaArticoli();
};

// "VaroltoBase.SelezionaPrestazioni": dialog SelTariffe; the unit is
// always "Ore" and Costo reads what the last article pick left.
class SelezionaPrestazioni : public ItemPickerClass {
public:
    SelezionaPrestazioni();
};

} // namespace VaroltoBase
