/*
 * Lists the articles whose stock is out of bounds, with one tab for each condition in kConditions.
 * onLoad builds three queries per condition into Statements.CriterionQueries: the full record, the
 * listed columns, and the ids. takeCriterion copies the selected tab's three queries into
 * RecordQuery, ListQuery and ListIdQuery. Listing, record lookup and printing each call it first,
 * so they follow the current tab. A tab click relists and picks the first row; the print button
 * prints the current rows of the list query.
 */
#include "base/warehouse/AFScorta.h"

#include "base/EntryClass.h"
#include "base/parties/Module1.h"
#include "base/parties/RegistryReport.h"
#include "platform/components/Component.h"
#include "platform/runtime/Steps.h"
#include "services/Application.h"

namespace VaroltoBase {

namespace {

// The levels are kept as the texts the article window shows ("1.234"), so
// they are compared as the numbers those texts stand for.
const char* const kConditions[] = {
    "Numero(giacenza) < Numero([scorta minima])",
    "Numero(giacenza) < Numero([riordino]) and Numero(giacenza) > Numero([scorta minima])",
    "Numero(giacenza) > Numero([scorta massima])",
};
const char* const kPrintTitles[] = {
    "Articoli sotto scorta minima",
    "Articoli sotto livello di riordino",
    "Articoli la giacenza massima",
};
// ID last, so that the list and its ids come back in the same order.
const QString kOrder = QStringLiteral(" order by codice, ID");
// The headings follow the column order of the list query's select.
const QStringList kColumns{QStringLiteral("Codice"),        QStringLiteral("Descrizione"),
                           QStringLiteral("Scorta minima"), QStringLiteral("Riordino"),
                           QStringLiteral("Scorta massima"), QStringLiteral("Giacenza"),
                           QStringLiteral("Fornitore")};
// Codes and levels are never cut; the description and the supplier are cut
// at their columns' ends.
const platform::CharacterColumns kPrintColumns{200, {1, 10, 40, 60, 75, 95, 110},
                                               {true, false, true, true, true, true, false}};

StockWindowSetup stockLevelsSetup()
{
    StockWindowSetup s;
    s.title = QStringLiteral("Articoli fuori scorta");
    s.window = {0, 0, 11850, 7860};
    s.toolButtons = {{"Command1", "Stampa elenco", 960}, {"BtnChiudi", "Chiudi", 1680}};
    s.tabs = {QStringLiteral("Sotto scorta minima"), QStringLiteral("Sotto livello di riordino"),
              QStringLiteral("Sopra la giacenza massima")};
    s.tabStrip = {2160, 15, 9690, 7845};
    s.page = {2205, 360, 9585, 7440};
    s.list = {120, 120, 9255, 5175};
    s.details = {120, 5400, 4575, 1815};
    s.graph = {4800, 5400, 4575, 1815};
    s.chrome = WarehouseChrome::stockLevels();
    s.codeColumns = {0};
    s.figureColumns = {2, 3, 4, 5};
    return s;
}

const platform::ClassRegistration entry(QStringLiteral("VaroltoBase.ArticoliFuoriScorta"),
                                        [] { return std::make_shared<EntryClass<AFScorta>>(); }, true,
                                        QStringLiteral("Articoli fuori scorta"));

} // namespace

AFScorta::AFScorta() : StockDetailWindow(QStringLiteral("AFScorta"), stockLevelsSetup())
{
    // Both handlers run through runHandler.
    TabStrip1->onClick = [this] { runHandler([this] { onTabClick(); }); };
    button("Command1")->onClick = [this] { runHandler([this] { printList(); }); };
}

void AFScorta::onLoad()
{
    pointReportEnvironment();
    da_.Connect();
    VaroltoData::Application().FlatListView(ListView1);
    Statements.CriterionQueries.clear();
    for (const char* c : kConditions) {
        const QString condition = QString::fromLatin1(c);
        // Condition i fills entries 3i, 3i+1 and 3i+2. The record query ends in a space so that
        // recordStatement can append " and ID=".
        Statements.CriterionQueries
            << QStringLiteral("select * from articoli where ") + condition + QLatin1Char(' ')
            << QStringLiteral("select Codice,Descrizione, [Scorta minima], Riordino, [Scorta massima], Giacenza, "
                              "Fornitore from articoli where ")
                   + condition + kOrder
            << QStringLiteral("select ID from articoli where ") + condition + kOrder;
    }

    platform::runStepsBestEffort({
        [this] { LockText(); },
        [this] { chrome_->load(); },
        [this] { TabStrip1->selectTab(1); },
        [this] {
            ListView1->hide();
            const int n = ListView1->columnCount();
            for (int c = 0; c < n; ++c)
                ListView1->setColumnWidth(c, ListView1->width() / n - 10);
            ListView1->show();
        },
        [this] { chrome_->capture(); },
    });
}

void AFScorta::takeCriterion()
{
    // SelectedItem is clamped to 1..3 and then made zero-based; tab 2 takes entries 3, 4 and 5.
    const int tab = qBound(1, TabStrip1->SelectedItem(), 3) - 1;
    Statements.RecordQuery = Statements.CriterionQueries.value(tab * 3);
    Statements.ListQuery = Statements.CriterionQueries.value(tab * 3 + 1);
    Statements.ListIdQuery = Statements.CriterionQueries.value(tab * 3 + 2);
}

void AFScorta::onTabClick()
{
    // This class's GetList ignores both arguments.
    GetList(1, 500);
    platform::bestEffort([this] { chooseFirstRow(); });
}

void AFScorta::GetList(qint32, qint32)
{
    takeCriterion();
    listAll(Statements.ListQuery, kColumns);
    // The ids come from the same criterion and order, so they line up with the listed rows.
    readRowIds(Statements.ListIdQuery);
    fitColumns();
    platform::bestEffort([this] { ClearFormFields(this); });
}

QString AFScorta::recordStatement()
{
    takeCriterion();
    // With no article chosen, the statement is empty.
    if (CurrentArticleId.isEmpty())
        return QString();
    // The criterion stays in the statement: an article that no longer meets
    // it shows nothing.
    return Statements.RecordQuery + QStringLiteral(" and ID=") + CurrentArticleId;
}

void AFScorta::printList()
{
    takeCriterion();
    // The same clamp as takeCriterion picks the tab's print title.
    const QString title = QString::fromLatin1(kPrintTitles[qBound(1, TabStrip1->SelectedItem(), 3) - 1]);
    // The rows as they stand now, whatever the list on screen shows.
    print(title, 10, 6, kPrintColumns, kColumns, statementRows(Statements.ListQuery));
}

} // namespace VaroltoBase
