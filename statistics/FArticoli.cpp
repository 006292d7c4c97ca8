#include "statistics/FArticoli.h"

#include "platform/runtime/Steps.h"

namespace Statistiche {

namespace {
const EntryRegistration<FAcquisti> acquisti(QStringLiteral("Statistiche.Acquisti"),
                                            QStringLiteral("Statistiche acquisti"));
const EntryRegistration<FVendite> vendite(QStringLiteral("Statistiche.Vendite"),
                                          QStringLiteral("Statistiche vendite articoli"));

constexpr int kCodeWidth = 10;
constexpr int kDescriptionWidth = 55;
constexpr int kQuantityWidth = 22;
} // namespace

FArticoli::FArticoli(const QString& name, const QString& title, KeptObjects& kept, ArticleStatistic statistic,
                     const PeriodRow& row)
    : StatisticsForm(name, title, Design::Report, kept), statistic_(std::move(statistic))
{
    addPeriodRow(row);
    Command1->onClick = [this] { run(); };
}

FAcquisti::FAcquisti()
    : FArticoli(QStringLiteral("FAcquisti"), QStringLiteral("Statistiche acquisti"), keptObjects<FAcquisti>(),
                {QStringLiteral("Statistica acquisti"),
                 QStringLiteral("select * from magazzinoc where causale like '(Carico)%' and data >= #"),
                 QStringLiteral("';"), QStringLiteral("Quantità acquistata"), QStringLiteral("Costo netto"),
                 QStringLiteral("imponibile")},
                {360, 1440, 3600, 4560, 6720})
{
    TChart1->setPrintMargins(14, 34, 15, 34);
    TChart1->setPrintProportional(false);
}

FVendite::FVendite()
    : FArticoli(QStringLiteral("FVendite"), QStringLiteral("Statistiche vendite articoli"), keptObjects<FVendite>(),
                {QStringLiteral("Statistica vendite"),
                 QStringLiteral("select * from magazzinoc where causale like '(Scarico)%' and data >= #"),
                 QStringLiteral("' and Causale like '(Scarico)%';"), QStringLiteral("Quantità venduta"),
                 QStringLiteral("Totale €"), QStringLiteral("codice listino")},
                {240, 1320, 3480, 4440, 6480})
{
}

void FArticoli::run()
{
    VaroltoData::DataAccess& da = data();
    VaroltoData::DbRecordset& articles = records();
    qint32 n = 0;
    const bool listed = platform::tryStep([&] {
        connectData();
        n = readAll(QStringLiteral("select * from articoli"), articles);
    });
    platform::ChartSeries& line = TChart1->Series(1);
    line.Clear();
    QString text = statistic_.title + report::kCrLf + report::kCrLf + report::cell(QStringLiteral("Codice"), kCodeWidth)
                   + report::cell(QStringLiteral("Descrizione"), kDescriptionWidth)
                   + report::cell(statistic_.quantityHeading, kQuantityWidth) + statistic_.amountHeading + report::kCrLf
                   + report::kCrLf;
    bool missing = !listed;
    VaroltoData::DbRecordset movements;
    const qint32 codeField = report::fieldNumber(articles, QStringLiteral("Codice"));
    const qint32 descriptionField = report::fieldNumber(articles, QStringLiteral("Descrizione"));
    for (qint32 i = 0; i < n; ++i) {
        const QString code = articles.GetFieldValue(i, codeField);
        const QString description = articles.GetFieldValue(i, descriptionField);
        // Each row adds its own quantity and, when both are numbers, its own amount.
        double quantity = 0;
        double amount = 0;
        const bool read = platform::tryStep([&] {
            const QString sql = statistic_.movementHead + report::dateLiteral(DTPicker1->Value())
                                + QStringLiteral("# and data <= #") + report::dateLiteral(DTPicker2->Value())
                                + QStringLiteral("# and codice ='") + da.ToSql(code) + statistic_.movementTail;
            const qint32 rows = readAll(sql, movements);
            const qint32 quantityField = report::fieldNumber(movements, QStringLiteral("quantità"));
            const qint32 valueField = report::fieldNumber(movements, statistic_.valueColumn);
            for (qint32 j = 0; j < rows; ++j) {
                double q = 0, value = 0;
                if (!report::number(movements.GetFieldValue(j, quantityField), &q))
                    continue;
                quantity += q;
                if (report::number(movements.GetFieldValue(j, valueField), &value))
                    amount += q * value;
            }
        });
        if (!read) {
            quantity = amount = 0;
            missing = true;
        }
        text += report::column(code, kCodeWidth) + report::column(description, kDescriptionWidth)
                + report::column(platform::numberToText(quantity), kQuantityWidth)
                + platform::format(platform::Variant(amount), QStringLiteral("#,0.00")) + report::kCrLf;
        line.Add(amount, code, report::pointColour(i, n));
    }
    Text1->setText(text);
    if (missing)
        reportMissingFigures();
}

} // namespace Statistiche
