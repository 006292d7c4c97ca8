/*
 * Event attendance form. The list shows every event ordered by start date and then key, and
 * records() is read with the same order, so a list row number picks the same event in both.
 * details() writes, for each selected event, its members sorted by surname together with a present
 * count. attendance() counts members and presences for all selected events in batched grouped
 * queries, plots one chart point per event and adds the average share. The chart stays hidden
 * until toggled, and its button is enabled only after an attendance run.
 */
#include "statistics/FEventi.h"

#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "services/Application.h"

#include <optional>
#include <vector>

namespace Statistiche {

namespace {
const EntryRegistration<FEventi> registration(QStringLiteral("Statistiche.PresenzaEventi"),
                                              QStringLiteral("Presenza agli eventi"));

const QString kTitle = QStringLiteral("Statistica presenza eventi");
const QString kPresent = QStringLiteral("Sì");
constexpr int kColumn = 30;

// Events that start on the same day keep the order of their keys.
const QString kOrder = QStringLiteral(" from calendarioeventi order by [Data inizio], ID;");

// A share rounded to one decimal, halves to the even digit.
double oneDecimal(double v) { return platform::roundHalfEven(v * 10) / 10; }
} // namespace

FEventi::FEventi()
    : StatisticsForm(QStringLiteral("FEventi"), QStringLiteral("Presenza agli eventi"), Design::Events,
                     keptObjects<FEventi>())
{
    addLabel(this, QStringLiteral("Label1"), QStringLiteral("Elenco eventi:"), 2400, 120, 1020, 195);
    FCommand3 =
        addCommand(this, QStringLiteral("FCommand3"), QStringLiteral("Seleziona tutto..."), 9720, 75, 2055, 255);
    ListView1 = new platform::ListView(this, QStringLiteral("ListView1"));
    platform::moveTwips(ListView1, 2400, 360, 9375, 2535);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Command1 = addCommand(this, QStringLiteral("Command1"), QStringLiteral("Dettagli..."), 2400, 3000, 4575, 255);
    FCommand1 =
        addCommand(this, QStringLiteral("FCommand1"), QStringLiteral("Statistica presenze..."), 7200, 3000, 4575, 255);
    addLabel(this, QStringLiteral("Label3"), QStringLiteral("Risultati:"), 2400, 3360, 600, 195);
    FCommand2 =
        addCommand(this, QStringLiteral("FCommand2"), QStringLiteral("Visualizza grafico..."), 2400, 7560, 9375, 255);
    // Enabled only by attendance(); details() disables it again because its text has no matching
    // chart.
    FCommand2->setEnabled(false);
    TChart1->raise(); // over the report text
    TChart1->hide();

    Command1->onClick = [this] { details(); };
    FCommand1->onClick = [this] { attendance(); };
    FCommand2->onClick = [this] { toggleChart(); };
    FCommand3->onClick = [this] { ListView1->selectAll(); };
}

void FEventi::firstLoadSteps()
{
    // Each step runs even if an earlier one fails. The list fill and the full read share kOrder,
    // and that shared order is what keeps list row r and recordset row r on the same event.
    platform::runStepsBestEffort({
        [this] { connectData(); },
        [this] { VaroltoData::Application().FlatListView(ListView1); },
        [this] {
            data().Execute(QStringLiteral("Select Descrizione, Luogo, [Data inizio], [Data fine]") + kOrder, true);
            data().RetriveData(ListView1, platform::Variant(qint32(1)), platform::Variant(data().RecordCount()));
        },
        [this] { readAll(QStringLiteral("select *") + kOrder, records()); },
    });
}

void FEventi::layoutOwnControls()
{
    const int w = ListView1->width();
    ListView1->hide();
    // Each column gets the list width divided by its share: a 700-pixel list gives 280, 200, 100
    // and 100.
    const double shares[] = {2.5, 3.5, 7, 7};
    for (int c = 0; c < ListView1->columnCount() && c < 4; ++c)
        ListView1->setColumnWidth(c, int(w / shares[c]));
    // beside the scroll bar, the room taken from the description
    platform::keepColumnsInRoom(ListView1, 0);
    ListView1->show();
}

QString FEventi::eventTitle(int row) const
{
    const QTreeWidgetItem* item = ListView1->topLevelItem(row);
    return item->text(0) + QStringLiteral(" del ") + item->text(2);
}

qint32 FEventi::readMembers(int row, const QString& order)
{
    // row is a list row; it indexes records() only because both were read in the same order.
    const QString id = records().GetFieldValue(row, QStringLiteral("ID"));
    return readAll(QStringLiteral("select * from eventisoci where ide='") + data().ToSql(id) + QStringLiteral("'")
                       + order + QStringLiteral(";"),
                   members_);
}

void FEventi::details()
{
    if (!connectOrTell())
        return;
    TChart1->hide();
    QString text = kTitle + report::kCrLf + report::kCrLf;
    bool missing = false;
    for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
        if (!ListView1->topLevelItem(r)->isSelected())
            continue;
        qint32 n = 0;
        // A failed read counts as an event with no members and marks the report as incomplete; the
        // other selected events still print.
        if (!platform::bestEffort([&] { n = readMembers(r, QStringLiteral(" order by cognome")); })) {
            n = 0; // the event shows no members and no share
            missing = true;
        }
        text += report::column(QStringLiteral("Cognome"), kColumn) + report::column(QStringLiteral("Nome"), kColumn)
                + report::column(QStringLiteral("Presente"), kColumn) + report::kCrLf + report::kCrLf;
        qint32 p = 0;
        for (qint32 j = 0; j < n; ++j) {
            const QString present = members_.GetFieldValue(j, QStringLiteral("Presente"));
            text += report::column(members_.GetFieldValue(j, QStringLiteral("Cognome")), kColumn)
                    + report::column(members_.GetFieldValue(j, QStringLiteral("Nome")), kColumn) + present
                    + report::kCrLf;
            // Only the exact text "Sì" counts as present here, unlike the grouped count in
            // readAttendance.
            if (present == kPresent)
                ++p;
        }
        // 100 / (n / p) is p as a percentage of n, unrounded: 3 of 8 gives 37.5. With no one
        // present, "0%" is written and no division is done.
        text += report::kCrLf + eventTitle(r) + QStringLiteral(": totale partecipanti: ") + QString::number(p)
                + QStringLiteral(" su: ") + QString::number(n)
                + (p > 0 ? QStringLiteral(" (") + platform::numberToText(100 / (double(n) / p)) + QStringLiteral("%)")
                         : QStringLiteral(" (0%)"))
                + report::kCrLf + report::kCrLf + report::kCrLf + report::kCrLf;
    }
    Text1->setText(text);
    FCommand2->setEnabled(false);
    if (missing)
        reportMissingFigures();
}

QHash<QString, FEventi::Attendance> FEventi::readAttendance(const QStringList& ids)
{
    QHash<QString, Attendance> byEvent;
    // Each key is escaped with ToSql, wrapped in quotes, and the list is joined with commas for
    // the in clause.
    auto keys = [this](const QStringList& some) {
        QStringList quoted;
        for (const QString& id : some)
            quoted << QLatin1Char('\'') + data().ToSql(id) + QLatin1Char('\'');
        return quoted.join(QLatin1Char(','));
    };
    // A member is present when the field reads "Sì": a stored yes/no value,
    // any number but 0, is counted here. A text, which only another program
    // leaves there and which the index holds after every number, is sought
    // apart and read as the details read it.
    const QString counts = QStringLiteral(
        "select ide, count(*), count(nullif(Presente, 0)) from eventisoci where ide in (%1) group by ide;");
    const QString texts = QStringLiteral("select ide, Presente from eventisoci where ide in (%1) and Presente >= '';");
    // a bounded number of keys to a statement
    constexpr int kKeys = 500;
    // Example: 1200 selected events take three rounds of 500, 500 and 200 keys, and each round
    // issues both statements.
    for (int from = 0; from < ids.size(); from += kKeys) {
        const QString some = keys(ids.mid(from, kKeys));
        const qint32 n = readAll(counts.arg(some), members_);
        for (qint32 j = 0; j < n; ++j)
            byEvent.insert(members_.GetFieldValue(j, 0),
                           {members_.GetFieldValue(j, 1).toInt(), members_.GetFieldValue(j, 2).toInt()});
        const qint32 t = readAll(texts.arg(some), members_);
        // Every text value other than "Sì" was counted as present by the nullif count, so it is
        // taken off again: one "No" among three counted presences leaves 2.
        for (qint32 j = 0; j < t; ++j)
            if (members_.GetFieldValue(j, 1) != kPresent)
                --byEvent[members_.GetFieldValue(j, 0)].present;
    }
    return byEvent;
}

void FEventi::attendance()
{
    if (!connectOrTell())
        return;
    platform::ChartSeries& line = TChart1->Series(1);
    line.Clear();
    QString text = kTitle + report::kCrLf + report::kCrLf;
    // The selected events, each with its key when it can be read.
    std::vector<std::pair<int, std::optional<QString>>> selected;
    QStringList ids;
    for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
        if (!ListView1->topLevelItem(r)->isSelected())
            continue;
        QString id;
        if (platform::bestEffort([&] { id = records().GetFieldValue(r, QStringLiteral("ID")); })) {
            selected.emplace_back(r, id);
            ids << id;
        } else {
            selected.emplace_back(r, std::nullopt);
        }
    }
    QHash<QString, Attendance> byEvent;
    // With no readable key nothing is queried. A failed batch leaves byEvent empty and counted
    // false, so every selected event is marked missing.
    const bool counted = ids.isEmpty() || platform::bestEffort([&] { byEvent = readAttendance(ids); });
    int k = 0;
    double shares = 0;
    bool missing = false;
    for (const auto& [r, id] : selected) {
        ++k;
        qint32 n = 0, present = 0;
        std::optional<double> share;
        if (id && counted) {
            const Attendance a = byEvent.value(*id);
            n = a.members;
            present = a.present;
            if (present > 0)
                share = oneDecimal(100 / (double(n) / present));
        } else {
            missing = true;
        }
        // The point's value is the present count. Its red channel grows by 21 per member and is
        // capped at 255, so 13 or more members give full red.
        line.Add(present, ListView1->topLevelItem(r)->text(0), report::rgb(std::min(255, 21 * n), 0, 0));
        text += report::kCrLf + eventTitle(r) + QStringLiteral(" - totale partecipanti: ") + QString::number(present)
                + QStringLiteral(" su: ") + QString::number(n)
                + (share ? QStringLiteral(" (") + platform::numberToText(*share) + QStringLiteral("%)")
                         : QStringLiteral(" (0%)"))
                + report::kCrLf;
        shares += share.value_or(0);
    }
    // The average divides by every selected event, including those with no figures or no one
    // present, which add 0: shares 50 and 0 average to 25. With nothing selected, the average is
    // 0.
    const double average = k > 0 ? shares / k : 0;
    text += report::kCrLf + QStringLiteral("Partecipazione media: ") + platform::numberToText(oneDecimal(average))
            + QStringLiteral("%");
    Text1->setText(text);
    FCommand2->setEnabled(true);
    if (missing)
        reportMissingFigures();
}

// isVisibleTo(this) reads the chart's own shown or hidden state relative to the form, so the
// toggle flips correctly even while the form itself is not visible.
void FEventi::toggleChart() { TChart1->setVisible(!TChart1->isVisibleTo(this)); }

} // namespace Statistiche
