#pragma once
#include "platform/forms/ListView.h"
#include "statistics/StatisticsForm.h"

#include <QHash>

namespace Statistiche {

// Attendance at events: the members of each selected event, present or
// absent, and the share of members present per event with its chart.
class FEventi : public StatisticsForm {
    Q_OBJECT
public:
    FEventi();

    platform::ListView* ListView1 = nullptr;

protected:
    void firstLoadSteps() override;
    void layoutOwnControls() override;
    double chartFontDivisor() const override { return 1.2; }

private:
    void details();
    void attendance();
    void toggleChart();
    // "Descrizione del Data inizio" of a row of the list.
    QString eventTitle(int row) const;
    // The member rows of the event of a list row into members; their number.
    qint32 readMembers(int row, const QString& order);
    struct Attendance {
        qint32 members = 0;
        qint32 present = 0;
    };
    // The members and those present of each of these events, by key; an
    // event without members has no entry.
    QHash<QString, Attendance> readAttendance(const QStringList& ids);

    platform::FCommand* FCommand1 = nullptr;
    platform::FCommand* FCommand2 = nullptr;
    platform::FCommand* FCommand3 = nullptr;
    VaroltoData::DbRecordset members_;
};

} // namespace Statistiche
