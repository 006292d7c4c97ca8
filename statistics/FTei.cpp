/*
 * Counts the members for the member-counts window. The run connects, sends four count statements
 * on soci and adds each label with the count the database gives to the report text, then
 * disconnects and shows the text. A statement that fails is left out of the text and only noted,
 * so the other counts still appear. The missing-figures message follows at the end.
 */
#include "statistics/FTei.h"

#include "platform/runtime/Steps.h"

namespace Statistiche {

namespace {
const EntryRegistration<FTei> registration(QStringLiteral("Statistiche.Tei"), QStringLiteral("Statistica soci"));
} // namespace

FTei::FTei()
    : StatisticsForm(QStringLiteral("FTei"), QStringLiteral("Statistica soci"), Design::Members, keptObjects<FTei>())
{
    Command1->onClick = [this] { run(); };
}

void FTei::run()
{
    if (!connectOrTell())
        return;
    bool missing = false;
    // Today's date as the statements write it; a membership whose [fino al] is today still counts
    // as current, through >=.
    const QString today = report::dateLiteral(QDate::currentDate());
    const std::pair<QString, QString> counts[] = {
        {QStringLiteral("select count(*) from soci where [fino al] >= #") + today + QStringLiteral("#"),
         QStringLiteral("Soci iscritti: ")},
        {QStringLiteral("select count(*) from soci where [fino al] < #") + today + QStringLiteral("#"),
         QStringLiteral("Soci non iscritti: ")},
        {QStringLiteral("select count(*) from soci where tesserato ='1';"), QStringLiteral("Soci tesserati: ")},
        {QStringLiteral("select count(*) from soci where tesserato <>'1';"), QStringLiteral("Soci non tesserati: ")},
    };
    QString text = QStringLiteral("Statistica Soci") + report::kCrLf + report::kCrLf;
    for (const auto& [sql, label] : counts) {
        const bool counted = platform::bestEffort([&] {
            // the database counts; no member row is read
            readAll(sql, records());
            text += label + records().GetFieldValue(0, 0) + report::kCrLf + report::kCrLf;
        });
        missing = missing || !counted;
    }
    platform::bestEffort([this] { data().Disconnect(); });
    Text1->setText(text);
    if (missing)
        reportMissingFigures();
}

} // namespace Statistiche
