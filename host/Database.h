#pragma once
#include <QString>

namespace host {

// Makes the databases of the libraries' folder ready before any module opens
// them: telvano.mdb (with the password setting) and the print programs'
// Pelmora/PELDATA.MDB are created from the schema files when
// missing, and an existing telvano.mdb gets the tables it lacks and the
// company row when it has none. Returns the failures, one per line ("" when
// all went well).
QString prepareDatabases();

} // namespace host
