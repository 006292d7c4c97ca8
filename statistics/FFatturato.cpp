#include "statistics/FFatturato.h"

#include "platform/forms/Display.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/Steps.h"

namespace Statistiche {

namespace {
const EntryRegistration<FFatturato> registration(QStringLiteral("Statistiche.Fatturato"),
                                                 QStringLiteral("Statistiche fatture"));

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
} // namespace

FFatturato::FFatturato()
    : StatisticsForm(QStringLiteral("FFatturato"), QStringLiteral("Statistiche fatture"), Design::Report,
                     keptObjects<FFatturato>())
{
    addLabel(Cont1, QStringLiteral("Label1"), QStringLiteral("Selezionare l'anno:"), 240, 120);
    Combo1 = new platform::FCombo(Cont1, QStringLiteral("Combo1"), true);
    platform::moveTwips(Combo1, 1680, 120, 2055, 315);
    Command1 = addCommand(Cont1, QStringLiteral("Command1"), QStringLiteral("&Esegui..."), 3840, 120, 1575, 255);
    Command1->onClick = [this] { run(); };
    Combo2 = new platform::FCombo(this, QStringLiteral("Combo2"), true);
    Combo2->hide();
}

void FFatturato::firstLoadSteps()
{
    platform::runStepsBestEffort({
        [this] {
            for (int year = kFirstYear; year <= kLastYear; ++year)
                Combo1->AddItem(QString::number(year));
            // a year outside the list selects nothing
            Combo1->setListIndex(QDate::currentDate().year() - kFirstYear);
        },
        [this] {
            for (int month = 1; month <= 12; ++month)
                Combo2->AddItem(platform::locale().monthName(month, QLocale::LongFormat));
        },
    });
}

void FFatturato::run()
{
    if (!connectOrTell())
        return;
    const QString year = Combo1->text();
    QString text = QStringLiteral("          Statistiche fatturato dell'anno: ") + year + report::kCrLf;
    platform::ChartSeries& bars = TChart1->Series(0);
    platform::ChartSeries& line = TChart1->Series(1);
    bars.Clear();
    line.Clear();
    // One statement for the twelve sums: the year's invoices grouped by month.
    platform::Decimal sums[13];
    // a month's sum past what a Decimal holds, as the double the statement gave; else 0
    double rough[13] = {};
    const bool read = platform::bestEffort([&] {
        const int y = year.toInt();
        if (!QDate(y, 1, 1).isValid())
            platform::raise(platform::ErrTypeMismatch);
        // the month of a date found by comparing it with the firsts of the
        // months, as the dates are stored, with no function per row; "+data"
        // compares as stored, where the column's number affinity would try
        // each first of a month as a number again at every row
        QString month = QStringLiteral("case");
        for (int m = 1; m < 12; ++m)
            month += QStringLiteral(" when +data < #") + report::dateLiteral(QDate(y, m + 1, 1))
                     + QStringLiteral("# then ") + QString::number(m);
        const QString sql = QStringLiteral("select ") + month
                            + QStringLiteral(" else 12 end as mese, SommaNumeri(totale) from fatture where "
                                             "[tipo di documento]='Fattura' and ")
                            + report::period(QStringLiteral("data"), QDate(y, 1, 1), QDate(y, 12, 31))
                            + QStringLiteral(" group by mese");
        VaroltoData::DbRecordset& rs = records();
        const qint32 rows = readAll(sql, rs);
        for (qint32 j = 0; j < rows; ++j) {
            const int m = rs.GetFieldValue(j, 0).toInt();
            if (m >= 1 && m <= 12) {
                const QString sum = rs.GetFieldValue(j, 1);
                int beyond = 0;
                sums[m] = report::numberOr0(sum, &beyond);
                if (beyond)
                    report::number(sum, &rough[m]);
            }
        }
    });
    const bool missing = !read;
    // The year's total exact; where even that passes what a Decimal holds,
    // the sum of the months' doubles, which the plain form shows alike.
    platform::Decimal total;
    double roughTotal = 0;
    bool exact = true;
    for (int m = 1; m <= 12; ++m) {
        const platform::Decimal& sum = sums[m];
        const bool beyond = rough[m] != 0;
        exact = exact && !beyond && platform::bestEffort([&] { total += sum; });
        const double figure = beyond ? rough[m] : sum.toDouble();
        roughTotal += figure;
        const QString name = Combo2->List(m - 1);
        text += report::kCrLf + QStringLiteral("Totale ") + name + QStringLiteral(": ")
                + QString(std::max<qsizetype>(0, 21 - name.size()), QLatin1Char(' ')) + QStringLiteral("€ ")
                + platform::numberToText(figure) + report::kCrLf;
        // the marks to the cent, past the 15 digits of a double; a sum past a
        // Decimal has only a double's digits, and its mark none
        if (beyond) {
            bars.Add(figure, name, report::rgb(21 * m, 16 * m, 15 * m));
            line.Add(figure, name, report::rgb(21 * m, 0, 0));
            continue;
        }
        bars.Add(sum, name, report::rgb(21 * m, 16 * m, 15 * m));
        line.Add(sum, name, report::rgb(21 * m, 0, 0));
    }
    text += report::kCrLf + report::kCrLf + QStringLiteral("Totale anno: ") + QString(16, QLatin1Char(' '))
            + QStringLiteral(" € ") + platform::numberToText(exact ? total.toDouble() : roughTotal);
    Text1->setText(text);
    if (missing)
        reportMissingFigures();
}

} // namespace Statistiche
