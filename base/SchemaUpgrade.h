#pragma once
#include <QString>

namespace VaroltoData {
class DataAccess;
}

namespace VaroltoBase {

// Widens the description of an old item table to 255 characters and marks
// the table with the column Upg. Finishes from whatever an earlier,
// interrupted run left (a DescrizioneTmp beside Descrizione or in its
// place) without losing a description, in one transaction: it lands whole
// or not at all, and a database that refuses it is reported. Says nothing
// when the table is (or becomes) upgraded.
void widenDescription(VaroltoData::DataAccess& da, const QString& table);

} // namespace VaroltoBase
