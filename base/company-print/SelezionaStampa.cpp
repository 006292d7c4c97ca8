/*
 * Registers the "Modelli di stampa" entry class, whose factory yields a ModalEntry that shows
 * SelezionaStampa modally. It also places the dialog's controls in twips and fills the list on
 * load.
 */
#include "base/company-print/SelezionaStampa.h"

#include "base/parties/Module1.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"

namespace VaroltoBase {

namespace {
platform::ClassRegistration gestioneStampe(QStringLiteral("VaroltoBase.GestioneStampe"),
                                           [] { return std::make_shared<ModalEntry<SelezionaStampa>>(); }, true,
                                           QStringLiteral("Modelli di stampa"));
} // namespace

SelezionaStampa::SelezionaStampa()
    : LayoutDialog(QStringLiteral("SelezionaStampa"), QStringLiteral("Modelli di stampa"), 5055, 3735)
{
    platform::moveTwips(ListView1, 120, 120, 4815, 3135);
    auto* ok = new platform::FCommand(this, QStringLiteral("Command1"), QStringLiteral("OK"));
    platform::moveTwips(ok, 120, 3360, 4815, 255);
    // Unloading closes the dialog, which ends the modal show in Main.
    ok->onClick = [this] { Unload(); };
    setDefaultButton(ok);
    platform::moveTwips(Image1, 1920, 0, 975, 855);
}

void SelezionaStampa::onLoad()
{
    loadChrome();
    fitLayout();
    // This runs after fitLayout because listLayouts sizes the column from the list's width, which
    // is only final once the dialog has grown.
    listLayouts(slotText(PickerSlots().PrintDocumentKind));
}

} // namespace VaroltoBase
