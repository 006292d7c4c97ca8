/*
 * Builds the per-article stock report for purchases and for sales. The two registered entries
 * differ only in the ArticleStatistic and the period-row layout they hand to FArticoli, and
 * FAcquisti also sets the chart's print margins. A click on Command1 runs run(). run() reads every
 * article with the summed quantity and value of its movements in the chosen period, and falls back
 * to the bare article list if that read fails. It then writes one fixed-width line per article
 * into Text1 and passes each amount to the chart series. A failed read and any article whose
 * amount appendAmount rejects are reported after the text is set.
 */
#include "statistics/FArticoli.h"

#include "platform/runtime/Steps.h"

namespace Statistiche {

namespace {
const EntryRegistration<FAcquisti> acquisti(QStringLiteral("Statistiche.Acquisti"),
                                            QStringLiteral("Statistiche acquisti"));
const EntryRegistration<FVendite> vendite(QStringLiteral("Statistiche.Vendite"),
                                          QStringLiteral("Statistiche vendite articoli"));

// Column widths in characters of the report text; the amount column has no width and ends each
// line.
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
                {QStringLiteral("Statistica acquisti"), QStringLiteral("(Carico)"),
                 QStringLiteral("Quantità acquistata"), QStringLiteral("Costo netto"), QStringLiteral("imponibile")},
                {360, 1440, 3600, 4560, 6720})
{
    TChart1->setPrintMargins(14, 34, 15, 34);
    TChart1->setPrintProportional(false);
}

FVendite::FVendite()
    : FArticoli(QStringLiteral("FVendite"), QStringLiteral("Statistiche vendite articoli"), keptObjects<FVendite>(),
                {QStringLiteral("Statistica vendite"), QStringLiteral("(Scarico)"), QStringLiteral("Quantità venduta"),
                 QStringLiteral("Totale €"), QStringLiteral("[codice listino]")},
                {240, 1320, 3480, 4440, 6480})
{
}

void FArticoli::run()
{
    // One statement: every article in its stored order beside the sums of its
    // movements of the period; a row whose quantity is no number adds nothing,
    // one whose value is none adds its quantity only.
    const QString movements =
        QStringLiteral("select codice, SommaNumeri(quantità) as quantita, SommaProdotti(quantità, ")
        + statistic_.valueColumn + QStringLiteral(") as importo from magazzinoc where causale like '")
        + statistic_.reason + QStringLiteral("%' and ")
        + report::period(QStringLiteral("data"), DTPicker1->Value(), DTPicker2->Value())
        + QStringLiteral(" group by codice");
    // The left join keeps articles that have no movements in the period; they simply have no sums
    // in columns 2 and 3.
    const QString sql = QStringLiteral("select a.Codice, a.Descrizione, m.quantita, m.importo from articoli a "
                                       "left join (")
                        + movements + QStringLiteral(") m on m.codice = a.Codice order by a.ID");
    if (!connectOrTell())
        return;
    VaroltoData::DbRecordset& articles = records();
    qint32 n = 0;
    bool summed = false;
    // The second read runs only when the first fails. summed tells the loop whether columns 2 and
    // 3 exist, and listed tells whether either read worked; if both fail, n stays 0 and only the
    // headings are written.
    const bool listed = platform::bestEffort([&] {
        n = readAll(sql, articles);
        summed = true;
    }) || platform::bestEffort([&] {
        // without the movements every article still gets its line
        n = readAll(QStringLiteral("select Codice, Descrizione from articoli order by ID"), articles);
    });
    platform::ChartSeries& line = TChart1->Series(1);
    line.Clear();
    QString text = statistic_.title + report::kCrLf + report::kCrLf + report::cell(QStringLiteral("Codice"), kCodeWidth)
                   + report::cell(QStringLiteral("Descrizione"), kDescriptionWidth)
                   + report::cell(statistic_.quantityHeading, kQuantityWidth) + statistic_.amountHeading + report::kCrLf
                   + report::kCrLf;
    // Also set when only the bare list was read: every line is then present, but its figures are
    // not the period's.
    const bool missing = !listed || !summed;
    text.reserve(text.size() + qsizetype(n) * (kCodeWidth + kDescriptionWidth + kQuantityWidth + 16)); // one line per row, grown once
    QStringList pastLimit;
    for (qint32 i = 0; i < n; ++i) {
        const QString code = articles.GetFieldValue(i, 0);
        // When no sums were read, quantity and amount keep their default values and roughQuantity
        // stays 0.
        platform::Decimal quantity, amount;
        double roughQuantity = 0;
        if (summed) {
            const QString q = articles.GetFieldValue(i, 2);
            int beyond = 0;
            // roughQuantity keeps the double parsed from q only when beyond comes back nonzero and
            // q parses; in every other case it takes the Decimal's value.
            quantity = report::numberOr0(q, &beyond);
            // a quantity no Decimal holds is written as the number the sum gave
            if (!beyond || !report::number(q, &roughQuantity))
                roughQuantity = quantity.toDouble();
            amount = report::numberOr0(articles.GetFieldValue(i, 3));
        }
        report::appendColumn(text, code, kCodeWidth);
        report::appendColumn(text, articles.GetFieldValue(i, 1), kDescriptionWidth);
        // The quantity column prints roughQuantity rather than the Decimal, so a quantity beyond
        // the Decimal range still shows its sum.
        report::appendColumn(text, platform::numberToText(roughQuantity), kQuantityWidth);
        // An article whose amount is rejected is listed for the warning, but its line is still
        // closed and the loop goes on.
        if (!report::appendAmount(text, amount, line, code, report::pointColour(i, n)))
            pastLimit << code;
        text += report::kCrLf;
    }
    Text1->setText(text);
    // The warnings come only after Text1 is set, so the report is already filled in when they
    // appear.
    if (missing)
        reportMissingFigures();
    if (!pastLimit.isEmpty())
        reportAmountsPastLimit(QStringLiteral("articoli"), pastLimit,
                               QStringLiteral("Correggere le quantità o i prezzi dei loro movimenti."));
}

} // namespace Statistiche
