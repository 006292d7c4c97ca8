#include "base/warehouse/FInventario.h"

#include "base/EntryClass.h"
#include "base/parties/FilterDialog.h"
#include "base/parties/Module1.h"
#include "base/parties/RegistryReport.h"
#include "platform/components/Component.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QRegularExpression>
#include <optional>

namespace VaroltoBase {

namespace {

const QString kTotal = QStringLiteral("Totale valore magazzino €: ");
const QString kMoney = QStringLiteral("#,0.00");
const QString kInPart = QStringLiteral("Impossibile leggere tutti gli articoli: l'elenco e il totale non sono completi");
const QString kUnvalued = QStringLiteral("non valutabile");
// The codes the total's tip names at most; the rows tell each one.
constexpr qsizetype kCodesNamed = 50;
// Only the description may be cut, at its column's end.
const platform::CharacterColumns kPrintColumns{200, {1, 10, 80, 92, 105}, {true, false, true, true, true}};

StockWindowSetup inventorySetup()
{
    StockWindowSetup s;
    s.title = QStringLiteral("Inventario");
    s.window = {0, 0, 12030, 8130};
    s.toolButtons = {{"BtnCerca", "Filtro non attivo", 960},
                     {"Command1", "Stampa elenco", 1680},
                     {"BtnChiudi", "&Chiudi", 2400}};
    s.tabs = {QStringLiteral("Elenco")};
    s.tabsShown = false;
    s.tabStrip = {2175, 0, 9855, 8130};
    s.page = {2220, 60, 9750, 7950};
    s.list = {120, 120, 9495, 5415};
    s.details = {120, 6000, 4815, 1815};
    s.graph = {5040, 6000, 4590, 1815};
    s.chrome = WarehouseChrome::inventory();
    s.codeColumns = {0};
    s.figureColumns = {2, 3, 4};
    return s;
}

// A row's value, its base cost times its stock; an empty cost or stock is
// none recorded and values the row 0. None for a text that is no number or
// a value past the largest amount: that row cannot be valued.
std::optional<platform::Decimal> valueOf(const QString& costText, const QString& stockText)
{
    platform::Decimal cost, stock;
    if ((!costText.trimmed().isEmpty() && !platform::parseDecimal(costText, &cost))
        || (!stockText.trimmed().isEmpty() && !platform::parseDecimal(stockText, &stock)))
        return std::nullopt;
    std::optional<platform::Decimal> value;
    platform::bestEffort([&] { value = cost * stock; }); // past what a Decimal holds
    if (value && !value->isAmount())
        value.reset();
    return value;
}

// The same order for the list and its ids, ID last, whatever the clause
// orders by (the database's own order when it orders by nothing).
QString paired(const QString& clause)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return clause + (orderBy.match(clause).hasMatch() ? QStringLiteral(", ID") : QStringLiteral(" order by ID"));
}

const platform::ClassRegistration entry(QStringLiteral("VaroltoBase.Inventario"),
                                        [] { return std::make_shared<EntryClass<FInventario>>(); }, true,
                                        QStringLiteral("Inventario"));

} // namespace

FInventario::FInventario() : StockDetailWindow(QStringLiteral("FInventario"), inventorySetup())
{
    button("BtnCerca")->setToggle(true);
    Label5 = new platform::Label(Cont2, QStringLiteral("Label5"), kTotal);
    platform::moveTwips(Label5, 120, 5640, 9495, 255);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    TabStrip1->onClick = [this] { listing(); };
    button("BtnCerca")->onClick = [this] { runHandler([this] { toggleFilter(); }); };
    button("Command1")->onClick = [this] { printList(); };
}

void FInventario::onLoad()
{
    pointReportEnvironment();
    da_.Connect();
    Statements.RecordQuery = QStringLiteral("select * from articoli ");
    // A window loaded again never lists with an earlier filter.
    ListClause.clear();

    platform::runStepsBestEffort({
        [this] { LockText(); },
        [this] { chrome_->load(); },
        [this] { TabStrip1->selectTab(1); },
        [this] { chrome_->capture(); },
    });
}

void FInventario::listing()
{
    GetList(1, 500);
    platform::bestEffort([this] { chooseFirstRow(); });
    // A list cut short would pass for the whole stock, and its total for its value.
    if (listedInPart()) {
        Label5->setText(kTotal);
        platform::tellNotDone(kInPart, *listedInPart(), QStringLiteral("Brenvik"));
    }
}

void FInventario::GetList(qint32, qint32)
{
    ClearFormFields(this);
    platform::Decimal total;
    unvalued_.clear();
    const std::vector<int>& rightAligned = setup_.chrome.columns.at(0).rightAligned;
    // Each row is valued as it is made, before it joins the list, where a
    // change of a cell costs a search for its row. A row that cannot be
    // valued says so and adds nothing; the others keep their values.
    listAll(QStringLiteral("select Codice,Descrizione, Giacenza,[Costo base] from articoli") + paired(ListClause),
            {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Giacenza"),
             QStringLiteral("Costo base"), QStringLiteral("Valore")},
            [&](QStringList& texts) {
                if (const std::optional<platform::Decimal> value = valueOf(texts.at(3), texts.at(2))) {
                    // The total adds the values as they are, rounded only when shown.
                    total += *value;
                    texts << platform::format(platform::Variant(*value), kMoney);
                } else {
                    unvalued_ << texts.at(0);
                    texts << kUnvalued;
                }
                return WarehouseChrome::alignedRow(texts, rightAligned);
            });
    readRowIds(QStringLiteral("Select ID from articoli") + paired(ListClause));

    QString line = kTotal + platform::amountOrLimit(total);
    QString tip;
    if (!unvalued_.isEmpty()) {
        line += unvalued_.size() == 1
                    ? QStringLiteral(" (escluso 1 articolo non valutabile)")
                    : QStringLiteral(" (esclusi %1 articoli non valutabili)").arg(unvalued_.size());
        tip = QStringLiteral("Non valutabili: ") + unvalued_.mid(0, kCodesNamed).join(QStringLiteral(", "));
        if (unvalued_.size() > kCodesNamed)
            tip += QStringLiteral(" e altri %1").arg(unvalued_.size() - kCodesNamed);
    }
    Label5->setText(line);
    Label5->setToolTip(tip);
    fitColumns();
}

QString FInventario::recordStatement()
{
    if (CurrentArticleId.isEmpty() || CurrentArticleId == QLatin1String("0"))
        return QString();
    return Statements.RecordQuery + QStringLiteral(" where ID=") + CurrentArticleId;
}

void FInventario::toggleFilter()
{
    auto* toggle = button("BtnCerca");
    if (toggle->Value()) {
        FilterDialog dialog;
        dialog.KeyField(QStringLiteral("Codice"));
        dialog.Reset();
        dialog.AddField(QStringLiteral("Codice"), QStringLiteral("Codice"), platform::Variant(qint32(0)));
        dialog.AddField(QStringLiteral("Descrizione:"), QStringLiteral("descrizione"), platform::Variant(qint32(0)));
        dialog.Show();
        // A cancelled dialog lists every article, by code.
        ListClause = dialog.Result().isEmpty() ? QStringLiteral(" order by codice") : dialog.Result();
    } else {
        ListClause = QStringLiteral(" order by codice");
    }
    platform::runStepsBestEffort({
        [this] { TabStrip1->selectTab(1); },
        [toggle] { toggle->setText(toggle->Value() ? QStringLiteral("Filtro attivo")
                                                   : QStringLiteral("Filtro non attivo")); },
    });
}

void FInventario::printList()
{
    const QStringList heading{QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Giacenza"),
                              QStringLiteral("Costo base"), QStringLiteral("Valore")};
    // The rows as the list shows them.
    print(QStringLiteral("Inventario"), 12, 8, kPrintColumns, heading,
          [this](qsizetype r, QStringList& cells) {
              if (listedInPart())
                  throw *listedInPart();
              QTreeWidgetItem* row = ListView1->topLevelItem(int(r));
              if (!row)
                  return false;
              cells = QStringList{row->text(0), row->text(1), row->text(2), row->text(3), row->text(4)};
              return true;
          },
          footer());
}

QStringList FInventario::footer() const
{
    QStringList lines{Label5->text()};
    if (!unvalued_.isEmpty())
        lines << QStringLiteral("Articoli non valutabili (giacenza o costo che non è un numero, o valore oltre ")
                     + platform::largestAmountText() + QStringLiteral("): ") + unvalued_.join(QStringLiteral(", ")) + QLatin1Char('.');
    return lines;
}

} // namespace VaroltoBase
