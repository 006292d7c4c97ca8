/*
 * Builds the customer and supplier registry windows as two setups of PartyForm, differing only in
 * data. Each constructor passes a setup from partySetup, with its own toolbar buttons and label
 * caller, plus a PartyCard that names the table to read, the table to update and the groups query.
 * The customer card sets its own layout positions; the supplier card keeps PartyCard's defaults.
 * Two registrations at namespace scope make each window creatable by its class name through
 * EntryClass.
 */
#include "base/parties/Form2.h"

#include "base/EntryClass.h"

namespace VaroltoBase {

namespace {

PartyCard customerCard()
{
    PartyCard c;
    c.table = QStringLiteral("clienti");
    c.updateTable = QStringLiteral("Clienti");
    c.groupsQuery = QStringLiteral("select * from [categorie soci] where ClienteFornitore='Clienti';");
    // The customer card is laid out less tightly than the supplier's.
    c.firstTop = 240;
    c.rowStep = 400;
    c.groupTop = 1920;
    c.addressTop = 2400;
    c.fiscalTop = 2880;
    c.pictureTop = 4320;
    c.noteTop = 5280;
    c.noteHeight = 1935;
    c.capLength = 45;
    c.imageLength = 250;
    c.groupBeforeNote = false;
    return c;
}

// Sets no positions, so the supplier card keeps PartyCard's default layout and differs only in
// letting cancel enable delete.
PartyCard supplierCard()
{
    PartyCard c;
    c.table = QStringLiteral("fornitori");
    c.updateTable = QStringLiteral("Fornitori");
    c.groupsQuery = QStringLiteral("select * from [categorie soci] where ClienteFornitore='Fornitori';");
    c.cancelEnablesDelete = true;
    return c;
}

// "Stampa etichette" below "Stampa elenco", the filter toggle and "Chiudi"
// moved down to make room for it.
std::vector<ToolButton> withLabelCommand(std::vector<ToolButton> buttons)
{
    // Buttons are matched by name; if one is absent, nothing moves. The new button is still
    // appended at top 4920.
    for (auto& b : buttons) {
        if (QLatin1String(b.name) == QLatin1String("BtnCerca"))
            b.top = 5640;
        else if (QLatin1String(b.name) == QLatin1String("BtnChiudi"))
            b.top = 6480;
    }
    buttons.push_back({"Command4", "Stampa etichette", 4920});
    return buttons;
}

std::vector<ToolButton> supplierToolButtons()
{
    // The label command is added first, then only BtnElimina is moved on top of that layout, to
    // 3480.
    auto buttons = withLabelCommand(standardToolButtons());
    for (auto& b : buttons)
        if (QLatin1String(b.name) == QLatin1String("BtnElimina"))
            b.top = 3480;
    return buttons;
}

// Created during static initialization; each call of the factory makes a new window instance.
platform::ClassRegistration clienti(QStringLiteral("VaroltoBase.Clienti"),
                                    [] { return std::make_shared<EntryClass<Form2>>(); }, true,
                                    QStringLiteral("Clienti"));
platform::ClassRegistration fornitori(QStringLiteral("VaroltoBase.Fornitori"),
                                      [] { return std::make_shared<EntryClass<AFornitori>>(); }, true,
                                      QStringLiteral("Fornitori"));

} // namespace

Form2::Form2()
    : PartyForm(QStringLiteral("Form2"), [] {
          auto s = partySetup(QStringLiteral("clienti"), QStringLiteral("Anagrafica clienti"), QStringLiteral("CL"),
                              QStringLiteral("::/AClienti.htm"), QStringLiteral("Elenco clienti"));
          s.toolButtons = withLabelCommand(standardToolButtons());
          s.labelCaller = QStringLiteral("Form2");
          return s;
      }(), customerCard())
{
}

AFornitori::AFornitori()
    : PartyForm(QStringLiteral("AFornitori"), [] {
          auto s = partySetup(QStringLiteral("fornitori"), QStringLiteral("Anagrafica fornitori"), QStringLiteral("FO"),
                              QStringLiteral("::/AFornitori.htm"), QStringLiteral("Elenco fornitori"));
          s.toolButtons = supplierToolButtons();
          s.labelCaller = QStringLiteral("Fornitori");
          // Only the supplier window sets this; the customer window keeps the setup's default.
          s.listFillsPage = true;
          return s;
      }(), supplierCard())
{
}

} // namespace VaroltoBase
