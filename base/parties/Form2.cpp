#include "base/parties/Form2.h"

#include "base/EntryClass.h"

namespace VaroltoBase {

namespace {

// "Stampa etichette" below "Stampa elenco", the filter toggle and "Chiudi"
// moved down to make room for it.
std::vector<ToolButton> withLabelCommand(std::vector<ToolButton> buttons)
{
    for (auto& b : buttons) {
        if (QLatin1String(b.name) == QLatin1String("BtnCerca"))
            b.top = 5640;
        else if (QLatin1String(b.name) == QLatin1String("BtnChiudi"))
            b.top = 6480;
    }
    buttons.push_back({"Command4", "Stampa etichette", 4920});
    return buttons;
}

RegistrySetup partySetup(const QString& table, const QString& title, const QString& prefix, const QString& topic,
                         const QString& reportTitle, const QString& labelCaller)
{
    RegistrySetup s;
    s.title = title;
    s.prefix = prefix;
    s.listQuery = QStringLiteral("select Codice,[Ragione sociale], Nome, Cognome from ") + table;
    s.recordHead = QStringLiteral("select * from ") + table + QStringLiteral(" where Codice='");
    s.nextCodeHead = QStringLiteral("select codice from ") + table + QStringLiteral(" where codice like '");
    s.duplicateNewHead = QStringLiteral("select codice from ") + table + QStringLiteral(" where codice = '");
    s.duplicateEditHead = QStringLiteral("select id,codice from ") + table + QStringLiteral(" where codice = '");
    s.deleteHead = QStringLiteral("DELETE from ") + table + QStringLiteral(" where Codice='");
    s.helpTopic = topic;
    s.reportQuery = QStringLiteral("Select * from ") + table + QStringLiteral(";");
    s.reportTitle = reportTitle;
    s.filterFields = partyFilterFields();
    s.toolButtons = withLabelCommand(standardToolButtons());
    s.firstField = QStringLiteral("RagioneSociale");
    s.labelCaller = labelCaller;
    return s;
}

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

PartyCard supplierCard()
{
    PartyCard c;
    c.table = QStringLiteral("fornitori");
    c.updateTable = QStringLiteral("Fornitori");
    c.groupsQuery = QStringLiteral("select * from [categorie soci] where ClienteFornitore='Fornitori';");
    c.cancelEnablesDelete = true;
    c.listFillsPage = true;
    return c;
}

std::vector<ToolButton> supplierToolButtons()
{
    auto buttons = withLabelCommand(standardToolButtons());
    for (auto& b : buttons)
        if (QLatin1String(b.name) == QLatin1String("BtnElimina"))
            b.top = 3480;
    return buttons;
}

platform::ClassRegistration clienti(QStringLiteral("VaroltoBase.Clienti"),
                                    [] { return std::make_shared<EntryClass<Form2>>(); }, true,
                                    QStringLiteral("Clienti"));
platform::ClassRegistration fornitori(QStringLiteral("VaroltoBase.Fornitori"),
                                      [] { return std::make_shared<EntryClass<AFornitori>>(); }, true,
                                      QStringLiteral("Fornitori"));

} // namespace

Form2::Form2()
    : PartyForm(QStringLiteral("Form2"),
                partySetup(QStringLiteral("clienti"), QStringLiteral("Anagrafica clienti"), QStringLiteral("CL"),
                           QStringLiteral("::/AClienti.htm"), QStringLiteral("Elenco clienti"),
                           QStringLiteral("Form2")),
                customerCard())
{
}

AFornitori::AFornitori()
    : PartyForm(QStringLiteral("AFornitori"), [] {
          auto s = partySetup(QStringLiteral("fornitori"), QStringLiteral("Anagrafica fornitori"), QStringLiteral("FO"),
                              QStringLiteral("::/AFornitori.htm"), QStringLiteral("Elenco fornitori"),
                              QStringLiteral("Fornitori"));
          s.toolButtons = supplierToolButtons();
          return s;
      }(), supplierCard())
{
}

} // namespace VaroltoBase
