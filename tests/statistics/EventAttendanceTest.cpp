/*
 * Tests for the event attendance statistics window. Each test fills calendarioeventi with events
 * and eventisoci with the members registered for them, then opens the window. It selects rows in
 * the event list, clicks a command and compares the report text and the points of chart series 1.
 * Command1 prints the members of each selected event, and FCommand1 prints one attendance line per
 * event and puts one point per event on the chart. FCommand2 shows or hides the chart. Rows must
 * be written before open(), because the window fills its list when it opens.
 */
#include "statistics/StatisticsFixture.h"

#include "platform/components/Component.h"
#include "statistics/FEventi.h"

#include <sqlite3.h>

using Statistiche::FEventi;

namespace {

// Pads the text with spaces to 30 characters, so "Cognome" gets 23 spaces. Longer text stays
// whole, because std::max stops the pad count at zero instead of letting it go negative.
QString cell(const QString& text) { return text + QString(std::max<qsizetype>(0, 30 - text.size()), ' '); }
QString memberLine(const QString& surname, const QString& name, const QString& present)
{
    // One row of an event's member table: surname and name in 30-character columns, then the
    // presence as printed ("Sì" or "No").
    return cell(surname) + cell(name) + present + "\r\n";
}
// The heading of every event's member table, followed by a blank line. An event with nobody
// registered still prints it, as Corso does below.
const QString kHeader = cell("Cognome") + cell("Nome") + cell("Presente") + "\r\n\r\n";

class EventAttendance : public test::StatisticsWindowTest<FEventi> {
protected:
    EventAttendance() : StatisticsWindowTest(QStringLiteral("Statistiche.PresenzaEventi")) {}

    void event(const QString& name, const QString& start)
    {
        // Start and end are the same day, written as #m/d/yyyy# literals. The tests number the
        // events by the order in which they are stored, and members() uses that number as ide.
        execute("INSERT INTO calendarioeventi (Descrizione, Luogo, [Data inizio], [Data fine]) VALUES ('" + name
                + "', 'Sede', #" + start + "#, #" + start + "#)");
    }
    void members(int event, int count, int present)
    {
        QStringList statements;
        // Member i is named Socio00, Socio01 and so on, zero-padded to two digits. The first
        // `present` members are stored as True and the rest as False.
        for (int i = 0; i < count; ++i)
            statements << QString(
                              "INSERT INTO eventisoci (ide, Cognome, Nome, Presente) VALUES ('%1', 'Socio%2', 'N', %3)")
                              .arg(event)
                              .arg(i, 2, 10, QChar('0'))
                              .arg(i < present ? "True" : "False");
        executeAll(statements);
    }

    // Listed by start date, the same date by key: Cena, Assemblea, Gita, Corso, Torneo.
    void fixture()
    {
        event("Assemblea", "3/10/2024");   // 1: stored first, starts later than Cena
        event("Cena sociale", "2/1/2024"); // 2
        event("Gita", "3/10/2024");        // 3
        event("Corso", "5/5/2024");        // 4: nobody registered
        event("Torneo", "6/6/2024");       // 5
        // Assemblea (key 1) gets 16 members with one present, which gives 6,25%. Cena gets three
        // named members with one present. Gita gets two with one present, Torneo two with both
        // present, and Corso none.
        members(1, 16, 1);
        executeAll({"INSERT INTO eventisoci (ide, Cognome, Nome, Presente) VALUES ('2', 'Rossi', 'Mario', True)",
                    "INSERT INTO eventisoci (ide, Cognome, Nome, Presente) VALUES ('2', 'Bianchi', 'Anna', False)",
                    "INSERT INTO eventisoci (ide, Cognome, Nome, Presente) VALUES ('2', 'Verdi', 'Luca', False)"});
        members(3, 2, 1);
        members(5, 2, 2);
        // Called only after every row is in, since the list is read when the window opens.
        open();
    }

    platform::ListView* events() const { return list(); }
    void select(std::initializer_list<int> rows)
    {
        // Clearing first makes each call replace the selection instead of adding to it, and an
        // empty list leaves nothing selected.
        events()->clearSelection();
        for (int r : rows)
            events()->topLevelItem(r)->setSelected(true);
    }
    // isVisibleTo checks the chart against the window, so the result holds even while the window
    // is not shown on screen.
    bool chartShown() const { return window()->TChart1->isVisibleTo(window()); }
};

TEST_F(EventAttendance, LoadListsEveryEventByStartDate)
{
    fixture();
    ASSERT_EQ(events()->topLevelItemCount(), 5);
    QStringList names;
    for (int r = 0; r < 5; ++r)
        names << events()->topLevelItem(r)->text(0);
    // Events are ordered by start date. Assemblea and Gita share 3/10/2024, so Assemblea comes
    // first because its key (1) is lower than Gita's (3).
    EXPECT_EQ(names, QStringList({"Cena sociale", "Assemblea", "Gita", "Corso", "Torneo"}));
    EXPECT_EQ(events()->headerItem()->text(2), "Data inizio");
    // The date stored as 2/1/2024 (month first) shows as 01/02/2024.
    EXPECT_EQ(events()->topLevelItem(0)->text(2), "01/02/2024");
    // Before any command the report is empty, the chart is hidden, FCommand2 is disabled and the
    // series holds no points.
    EXPECT_EQ(report(), "");
    EXPECT_FALSE(chartShown());
    EXPECT_FALSE(cmd("FCommand2")->isEnabled());
    EXPECT_EQ(series(1).Count(), 0);
    EXPECT_FALSE(series(1).MarksVisible());
}

TEST_F(EventAttendance, DetailsOfTheSelectedEventsInListOrder)
{
    fixture();
    // The rows are selected in reverse order, yet the report follows the order of the list.
    select({3, 0}); // Corso and Cena, reported as listed
    cmd("Command1")->click();
    // Cena's members come out as Bianchi, Rossi, Verdi although Rossi was stored first. One
    // present out of three gives 33,3333333333333%, printed with a decimal comma and no rounding.
    // Corso prints only its heading and "0 su: 0 (0%)", with no division by zero.
    const QString expected =
        "Statistica presenza eventi\r\n\r\n" + kHeader + memberLine("Bianchi", "Anna", "No")
        + memberLine("Rossi", "Mario", "Sì") + memberLine("Verdi", "Luca", "No")
        + "\r\nCena sociale del 01/02/2024: totale partecipanti: 1 su: 3 (33,3333333333333%)\r\n\r\n\r\n\r\n" + kHeader
        + "\r\nCorso del 05/05/2024: totale partecipanti: 0 su: 0 (0%)\r\n\r\n\r\n\r\n";
    EXPECT_EQ(report(), expected);

    // the event stored first reports its own members, under its own name
    select({1});
    cmd("Command1")->click();
    EXPECT_TRUE(report().endsWith("Assemblea del 10/03/2024: totale partecipanti: 1 su: 16 (6,25%)\r\n\r\n\r\n\r\n"))
        << report();
    // The count is 26 lines: title and blank, heading and blank, 16 members, a blank, the summary,
    // and four empty pieces left by the trailing CRLFs when the text is split.
    EXPECT_EQ(reportLines().size(), 2 + 2 + 16 + 1 + 1 + 4);
}

TEST_F(EventAttendance, AttendanceOfEveryEventWithChart)
{
    fixture();
    cmd("FCommand3")->click(); // every event
    cmd("FCommand1")->click();
    // The percentages here have one decimal, so 6,25 shows as 6,2. The average is the mean of the
    // percentages, (33,33 + 6,25 + 50 + 0 + 100) / 5 = 37,9, not 5 present out of 23 registered.
    const QString expected = "Statistica presenza eventi\r\n\r\n"
                             "\r\nCena sociale del 01/02/2024 - totale partecipanti: 1 su: 3 (33,3%)\r\n"
                             "\r\nAssemblea del 10/03/2024 - totale partecipanti: 1 su: 16 (6,2%)\r\n"
                             "\r\nGita del 10/03/2024 - totale partecipanti: 1 su: 2 (50%)\r\n"
                             "\r\nCorso del 05/05/2024 - totale partecipanti: 0 su: 0 (0%)\r\n"
                             "\r\nTorneo del 06/06/2024 - totale partecipanti: 2 su: 2 (100%)\r\n"
                             "\r\nPartecipazione media: 37,9%";
    EXPECT_EQ(report(), expected);

    const platform::ChartSeries& line = series(1);
    ASSERT_EQ(line.Count(), 5);
    // Each point's value is the number of members present, not the percentage.
    const double present[] = {1, 1, 1, 0, 2};
    // The red channel is 21 per registered member: Cena's 3 give 63, Gita and Torneo's 2 give 42,
    // and Corso's 0 give 0. For Assemblea's 16, 21 × 16 would be 336, and the test expects 255.
    const int reds[] = {63, 255, 42, 0, 42};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(line.point(i).value, present[i]);
        EXPECT_EQ(line.point(i).colour, test::rgbOf(reds[i], 0, 0));
    }
    EXPECT_EQ(line.point(0).label, "Cena sociale");
    EXPECT_TRUE(cmd("FCommand2")->isEnabled());
    EXPECT_FALSE(chartShown());

    // half present and nobody present average 25; the series holds this run's points only
    select({2, 3});
    cmd("FCommand1")->click();
    EXPECT_TRUE(report().endsWith("\r\nPartecipazione media: 25%"));
    // A second run replaces the points instead of adding to them, so only Gita and Corso remain.
    EXPECT_EQ(series(1).Count(), 2);

    // no event selected
    select({});
    cmd("FCommand1")->click();
    // With nothing selected the report has no event lines and the average is 0%.
    EXPECT_EQ(report(), "Statistica presenza eventi\r\n\r\n\r\nPartecipazione media: 0%");
}

// Presence as the details show it ("Sì"), whatever another program stored in
// the yes/no field: the attendance counts exactly those members.
TEST_F(EventAttendance, AttendanceCountsTheMembersTheDetailsShowPresent)
{
    event("Assemblea", "3/10/2024");
    members(1, 10, 0);
    {
        // written as the sqlite3 shell with the text order writes them, past the engine's conversions
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(mainDatabase().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_enable_load_extension(db, 1);
        ASSERT_EQ(sqlite3_load_extension(db, (platform::binaryFolder() + "/libjettext").toUtf8().constData(), nullptr, nullptr),
                  SQLITE_OK);
        // Value i is written to member Socio0i. The tenth member, Socio09, keeps the False that
        // members() stored.
        const char* values[] = {"1", "2.5", "0.0", "'Sì'", "'True'", "'2,5'", "'0'", "'-1'", "NULL"};
        for (int i = 0; i < int(std::size(values)); ++i)
            ASSERT_EQ(sqlite3_exec(db, QString("update eventisoci set Presente = %1 where Cognome = 'Socio%2'")
                                           .arg(values[i])
                                           .arg(i, 2, 10, QChar('0'))
                                           .toUtf8()
                                           .constData(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        sqlite3_close(db);
    }
    // The window opens only after the raw connection has been closed, so it reads the values as
    // the updates left them.
    open();
    select({0});
    cmd("Command1")->click();
    // A member shown present is a report line that ends in "Sì".
    const qsizetype shown = reportLines().filter(QRegularExpression("Sì$")).size();
    EXPECT_EQ(shown, 5) << report(); // 1, 2.5, "True", "2,5" and "-1"
    EXPECT_TRUE(report().contains("totale partecipanti: 5 su: 10 (50%)")) << report();
    // The summary must count the same five members that the details show as present.
    cmd("FCommand1")->click();
    EXPECT_TRUE(report().contains("Assemblea del 10/03/2024 - totale partecipanti: 5 su: 10 (50%)")) << report();
    EXPECT_DOUBLE_EQ(series(1).point(0).value, 5);
}

// More events than one statement asks about, each with its own figures.
TEST_F(EventAttendance, AttendanceOfMoreEventsThanOneStatementTakes)
{
    constexpr int kEvents = 1234;
    // A single statement inserts all 1234 events, numbered 1 to 1234 by the recursive CTE, all on
    // the same date.
    execute(QString("INSERT INTO calendarioeventi (Descrizione, Luogo, [Data inizio], [Data fine]) "
                    "WITH RECURSIVE e(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM e WHERE i < %1) "
                    "SELECT 'Evento ' || i, 'Sede', #5/5/2024#, #5/5/2024# FROM e")
                .arg(kEvents));
    // event i: i % 5 members, the first i % 3 of them present
    execute(QString("INSERT INTO eventisoci (ide, Cognome, Nome, Presente) "
                    "WITH RECURSIVE e(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM e WHERE i < %1), "
                    "m(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM m WHERE j < 4) "
                    "SELECT i, 'Socio' || j, 'N', CASE WHEN j <= i % 3 THEN -1 ELSE 0 END FROM e, m WHERE j <= i % 5")
                .arg(kEvents));
    open();
    cmd("FCommand3")->click();
    cmd("FCommand1")->click();
    const platform::ChartSeries& line = series(1);
    ASSERT_EQ(line.Count(), kEvents);
    for (int i = 1; i <= kEvents; ++i) {
        SCOPED_TRACE(i);
        // min is needed because i % 3 can exceed i % 5. For example, i = 5 has no members even
        // though 5 % 3 = 2.
        const int n = i % 5, present = std::min(i % 3, n);
        EXPECT_EQ(line.point(i - 1).label, QString("Evento %1").arg(i));
        EXPECT_DOUBLE_EQ(line.point(i - 1).value, present);
        EXPECT_EQ(line.point(i - 1).colour, test::rgbOf(21 * n, 0, 0));
    }
    // Event 4 has 4 members and 4 % 3 = 1 present, so 25%. Event 1234 gives the same, since 1234 %
    // 5 = 4 and 1234 % 3 = 1. Event 1000 has 1000 % 5 = 0 members.
    EXPECT_TRUE(report().contains("\r\nEvento 4 del 05/05/2024 - totale partecipanti: 1 su: 4 (25%)\r\n"));
    EXPECT_TRUE(report().contains("\r\nEvento 1234 del 05/05/2024 - totale partecipanti: 1 su: 4 (25%)\r\n"));
    EXPECT_TRUE(report().contains("\r\nEvento 1000 del 05/05/2024 - totale partecipanti: 0 su: 0 (0%)\r\n"));
    // No error message was raised on the way.
    EXPECT_TRUE(messages.empty());
}

TEST_F(EventAttendance, ChartShownAndHiddenByItsCommand)
{
    fixture();
    // The attendance run comes first, because FCommand2 stays disabled until it has run.
    cmd("FCommand1")->click();
    cmd("FCommand2")->click();
    EXPECT_TRUE(chartShown());
    cmd("FCommand2")->click();
    EXPECT_FALSE(chartShown());
    cmd("FCommand2")->click();
    EXPECT_TRUE(chartShown());
    // details hide the chart and disable its command; the points stay
    cmd("Command1")->click();
    EXPECT_FALSE(chartShown());
    EXPECT_FALSE(cmd("FCommand2")->isEnabled());
    EXPECT_EQ(series(1).Count(), 1);
}

TEST_F(EventAttendance, WithoutTheTablesTheListIsEmpty)
{
    // The table is dropped before open(), so loading finds no events.
    execute("DROP TABLE calendarioeventi");
    open();
    EXPECT_EQ(events()->topLevelItemCount(), 0);
    cmd("Command1")->click();
    EXPECT_EQ(report(), "Statistica presenza eventi\r\n\r\n");
    cmd("FCommand1")->click();
    // The attendance report still prints its title and a 0% average.
    EXPECT_EQ(report(), "Statistica presenza eventi\r\n\r\n\r\nPartecipazione media: 0%");
}

} // namespace
