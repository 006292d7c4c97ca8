/*
 * Builds the sales-per-customer report. A click on Command1 runs run(), which reads every customer
 * together with the count and the summed total of its documents in the period, using one
 * left-joined statement. It writes a fixed-width line per customer into Text1 and passes each
 * total to the chart series. Long names are shortened both in the text and in the recordset. A
 * failed read and any customer whose total appendAmount rejects are reported once the text is set.
 */
#include "statistics/FClienti.h"

#include "platform/runtime/Characters.h"
#include "platform/runtime/Steps.h"

namespace Statistiche {

namespace {
const EntryRegistration<FClienti> registration(QStringLiteral("Statistiche.Clienti"),
                                               QStringLiteral("Statistiche vendite per Clienti"));

constexpr int kCodeWidth = 10;
constexpr int kNameWidth = 40;
constexpr int kCountWidth = 20;
// A name longer than 20 characters is cut to 16 plus "...", 19 in all, so it stays well inside the
// 40-character name column.
constexpr int kLongestName = 20;
constexpr int kCutName = 16; // and "..." after it
} // namespace

FClienti::FClienti()
    : StatisticsForm(QStringLiteral("FClienti"), QStringLiteral("Statistiche vendite per Clienti"), Design::Report,
                     keptObjects<FClienti>())
{
    addPeriodRow({240, 1320, 3480, 4440, 6480});
    Command1->onClick = [this] { run(); };
}

void FClienti::run()
{
    // One statement: every customer in its stored order beside the number
    // and the sum of the totals of its documents of the period, of any kind.
    const QString sql =
        QStringLiteral("select c.Codice, c.[Ragione sociale], d.numero, d.totale from clienti c left join "
                       "(select CodCliente, count(*) as numero, SommaNumeri(totale) as totale from fatture where ")
        + report::period(QStringLiteral("data"), DTPicker1->Value(), DTPicker2->Value())
        + QStringLiteral(" group by CodCliente) d on d.CodCliente = c.Codice order by c.ID");
    if (!connectOrTell())
        return;
    VaroltoData::DbRecordset& customers = records();
    qint32 n = 0;
    // If the read fails, n stays 0: the report shows only its headings, followed by the
    // missing-figures warning.
    const bool listed = platform::bestEffort([&] { n = readAll(sql, customers); });
    platform::ChartSeries& line = TChart1->Series(1);
    line.Clear();
    // Each line carries one amount, the sum of the documents' totals.
    QString text = QStringLiteral("Statistica acquisti") + report::kCrLf + report::kCrLf
                   + report::cell(QStringLiteral("Codice"), kCodeWidth)
                   + report::cell(QStringLiteral("Nome"), kNameWidth)
                   + report::cell(QStringLiteral("Numero acquisti"), kCountWidth) + QStringLiteral("Totale")
                   + report::kCrLf + report::kCrLf;
    QStringList pastLimit;
    text.reserve(text.size() + qsizetype(n) * (kCodeWidth + kNameWidth + kCountWidth + 16)); // one line per row, grown once
    for (qint32 i = 0; i < n; ++i) {
        const QString code = customers.GetFieldValue(i, 0);
        QString company = customers.GetFieldValue(i, 1);
        // Counted and cut in characters: an emoji is never split in half.
        if (platform::characterCount(company) > kLongestName) {
            company = platform::firstCharacters(company, kCutName) + QStringLiteral("...");
            // The cut name is also written back into row i of the recordset, so later reads of
            // that row see the shortened form.
            customers.SetFieldValue(i, 1, platform::Variant(company));
        }
        const QString count = customers.GetFieldValue(i, 2);
        const platform::Decimal total = report::numberOr0(customers.GetFieldValue(i, 3));
        report::appendCell(text, code, kCodeWidth);
        report::appendCell(text, company, kNameWidth);
        // An empty count, as for a customer with no documents in the period under the left join,
        // is written as 0.
        report::appendCell(text, count.isEmpty() ? QStringLiteral("0") : count, kCountWidth);
        // A rejected total only adds the code to the warning list; the customer's line is still
        // closed.
        if (!report::appendAmount(text, total, line, code, report::pointColour(i, n)))
            pastLimit << code;
        text += report::kCrLf;
    }
    Text1->setText(text);
    if (!listed)
        reportMissingFigures();
    if (!pastLimit.isEmpty())
        reportAmountsPastLimit(QStringLiteral("clienti"), pastLimit,
                               QStringLiteral("Correggere i totali dei loro documenti."));
}

} // namespace Statistiche
