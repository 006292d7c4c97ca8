/*
 * Tests for the member counts window. It reads the soci table and prints four totals; the table
 * has no chart.
 */
#include "statistics/StatisticsFixture.h"

#include "statistics/FTei.h"

using Statistiche::FTei;

namespace {

class MemberCounts : public test::StatisticsWindowTest<FTei> {
protected:
    MemberCounts() : StatisticsWindowTest(QStringLiteral("Statistiche.Tei")) {}

    void member(const QDate& until, const QString& card)
    {
        // An invalid date is written as NULL, and a null card goes through quoted() as NULL.
        execute(QString("INSERT INTO soci (Codice, [fino al], tesserato) VALUES ('SO', %1, %2)")
                    .arg(until.isValid()
                             ? "#" + QString("%1/%2/%3").arg(until.month()).arg(until.day()).arg(until.year()) + "#"
                             : "NULL",
                         quoted(card)));
    }
};

QString counts(int current, int lapsed, int carded, int others)
{
    return QString("Statistica Soci\r\n\r\nSoci iscritti: %1\r\n\r\nSoci non iscritti: %2\r\n\r\n"
                   "Soci tesserati: %3\r\n\r\nSoci non tesserati: %4\r\n\r\n")
        .arg(current)
        .arg(lapsed)
        .arg(carded)
        .arg(others);
}

TEST_F(MemberCounts, CurrentLapsedCardedAndOthers)
{
    execute("DELETE FROM soci");
    open();
    EXPECT_EQ(window()->findChild<QWidget*>("TChart1"), nullptr);
    run();
    EXPECT_EQ(report(), counts(0, 0, 0, 0));

    const QDate today = QDate::currentDate();
    member(today, "1");             // runs until today: current
    member(today.addDays(1), "0");  // current
    member(today.addDays(-1), "x"); // ran until yesterday: lapsed
    member(QDate(), "1");           // no date: neither
    member(today, QString());       // no card value: neither card line
    run();
    // There are 3 current members (today twice and tomorrow) and 1 lapsed (yesterday). Carded
    // counts the two "1" cards, including the undated member. "0" and "x" are the two not carded,
    // and a NULL card counts in neither.
    EXPECT_EQ(report(), counts(3, 1, 2, 2));
    run(); // replaced, not added to
    EXPECT_EQ(report(), counts(3, 1, 2, 2));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MemberCounts, ARefusedCountLeavesItsLineOut)
{
    open();
    // The table is dropped after the window opens. The run then prints only the title and shows
    // exactly one message.
    execute("DROP TABLE soci");
    run();
    EXPECT_EQ(report(), "Statistica Soci\r\n\r\n");
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
