#include "statistics/FClienti.h"

#include "platform/runtime/Steps.h"

namespace Statistiche {

namespace {
const EntryRegistration<FClienti> registration(QStringLiteral("Statistiche.Clienti"),
                                               QStringLiteral("Statistiche vendite per Clienti"));

constexpr int kCodeWidth = 10;
constexpr int kNameWidth = 40;
constexpr int kCountWidth = 20;
constexpr int kLongestName = 20;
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
    VaroltoData::DataAccess& da = data();
    VaroltoData::DbRecordset& customers = records();
    qint32 n = 0;
    const bool listed = platform::tryStep([&] {
        connectData();
        n = readAll(QStringLiteral("select * from clienti"), customers);
    });
    platform::ChartSeries& line = TChart1->Series(1);
    line.Clear();
    // Each line carries one amount, the sum of the documents' totals.
    QString text = QStringLiteral("Statistica acquisti") + report::kCrLf + report::kCrLf
                   + report::cell(QStringLiteral("Codice"), kCodeWidth)
                   + report::cell(QStringLiteral("Nome"), kNameWidth)
                   + report::cell(QStringLiteral("Numero acquisti"), kCountWidth) + QStringLiteral("Totale")
                   + report::kCrLf + report::kCrLf;
    bool missing = !listed;
    VaroltoData::DbRecordset documents;
    const qint32 codeField = report::fieldNumber(customers, QStringLiteral("Codice"));
    const qint32 nameField = report::fieldNumber(customers, QStringLiteral("ragione sociale"));
    for (qint32 i = 0; i < n; ++i) {
        const QString code = customers.GetFieldValue(i, codeField);
        QString company = customers.GetFieldValue(i, nameField);
        if (company.size() > kLongestName) {
            company = company.left(16) + QStringLiteral("...");
            customers.SetFieldValue(i, nameField, platform::Variant(company));
        }
        double total = 0;
        qint32 count = 0;
        const bool read = platform::tryStep([&] {
            const QString sql = QStringLiteral("select * from fatture where data >= #")
                                + report::dateLiteral(DTPicker1->Value()) + QStringLiteral("# and data <= #")
                                + report::dateLiteral(DTPicker2->Value()) + QStringLiteral("# and codcliente ='")
                                + da.ToSql(code) + QStringLiteral("';");
            count = readAll(sql, documents);
            const qint32 totale = report::fieldNumber(documents, QStringLiteral("totale"));
            for (qint32 j = 0; j < count; ++j) {
                double v = 0;
                if (report::number(documents.GetFieldValue(j, totale), &v))
                    total += v;
            }
        });
        if (!read) {
            // no line for a customer whose documents could not be read
            missing = true;
            line.Add(0, code, report::pointColour(i, n));
            continue;
        }
        text += report::cell(code, kCodeWidth) + report::cell(company, kNameWidth)
                + report::cell(QString::number(count), kCountWidth)
                + platform::format(platform::Variant(total), QStringLiteral("#,0.00")) + report::kCrLf;
        line.Add(total, code, report::pointColour(i, n));
    }
    Text1->setText(text);
    if (missing)
        reportMissingFigures();
}

} // namespace Statistiche
