#pragma once
#include "platform/jet/Jet.h"
#include "platform/runtime/RuntimeError.h"

#include <sqlite3.h>

// Shared inside platform/jet only.
namespace platform::jet::detail {

// The collation of text columns (registered on every connection).
inline constexpr const char* kTextCollation = "JETTEXT";
// The name of the check that holds a text column to its declared size.
inline constexpr const char* kFieldSizeCheck = "FieldSize";
// The engine's message for a failure; a text longer than its column reads as
// the old engine said it.
QString engineMessage(const QString& sqliteMessage);
// A text longer than its column, told with the column's name and size.
QString fieldTooSmallMessage(const QString& column, int size);
[[noreturn]] inline void fail(const QString& message) { raise(ErrProvider, engineMessage(message)); }
// A disk that failed the database `path` (SQLite's extended code and the
// error number it kept), told with the file and the cause; for the
// printouts' scratch, with its folder, and not as the user's data.
QString diskFailureMessage(const QString& path, int code, int systemError);
// The handle's last failure as it is told: a disk that failed names the file
// (`path`, else the handle's own) and the cause; the rest as engineMessage.
QString lastFailureText(sqlite3* db, const QString& path = QString());
[[noreturn]] void failDb(sqlite3* db, const QString& path = QString());

// How long a statement waits for another connection's lock: long enough for
// another program's save, short enough that a window is not left frozen.
inline constexpr int kBusyWaitMs = 2000;
// Whether statements of the handle wait for other connections' locks.
void waitForLocks(sqlite3* db, bool wait);
// Opens a database file that must exist, with the suite's functions. An empty
// file, one of another kind or another program's database is refused by
// name, unchanged, never made a database; a file that cannot be written
// where it stands opens for reading only.
sqlite3* openFile(const QString& path);
bool isReadOnly(sqlite3* db);
// "Il file <path> è vuoto o danneggiato: <why>"
QString damagedFileMessage(const QString& path, const QString& why);
// A database file that is not there; a password that is not the database's.
QString missingFileMessage(const QString& path);
QString wrongPasswordMessage(const QString& path);
// Another program's SQLite file where the suite's should be.
QString foreignFileMessage(const QString& path);
// The mark of the suite's files, written when they are made ("Brnv").
inline constexpr int kApplicationId = 0x42726e76;
// What the write-ahead log keeps of its size once a checkpoint has emptied
// it: about what it grows to between two checkpoints.
inline constexpr int kJournalSizeLimit = 4 * 1024 * 1024;
void closeFile(sqlite3* db);
void exec(sqlite3* db, const QString& sql);

// SQL functions of the suite's statements, and the one that turns written
// texts into the stored form of typed columns.
void registerFunctions(sqlite3* db);
// The stored form of a value written into a column of that kind ('d', 'b',
// 'i', 'n'); a text that is no value of the kind is refused.
Variant storedValue(char kind, const Variant& v);
// The kind of the values a declared column type stores (0 for texts and the rest).
char kindOfDeclared(const QString& declared, bool primaryKey);
// The text of a statement with its literals left out, and the literals in
// order; false for a text that is not read this way (comments).
// The literals are views into `sql`.
bool literalShape(const QString& sql, QString* key, std::vector<QStringView>* literals);
// A literal's value as the statement's text writes it.
Variant literalFromText(QStringView text);
// Drops the triggers with which older builds kept the stored forms.
void dropOldStoreTriggers(sqlite3* db);

// The field type of a declared column type; 0 when there is none.
int typeOfDeclared(const QString& declared);
// A value read from the database as the field type presents it.
Variant readValue(sqlite3_value* v, int fieldType);
void resultVariant(sqlite3_context* ctx, const Variant& v);
// Binds a value to parameter `index` (from 1) as the database stores it.
void bindVariant(sqlite3_stmt* st, int index, const Variant& v);
// A text in the stored date form ("yyyy-MM-dd HH:mm:ss", or the day alone)
// read as a day and a time of day, with no time zone.
bool parseStoredDate(const QString& text, QDate* day, QTime* time);
bool parseStoredDate(const char* text, int length, QDate* day, QTime* time);
// The stored form of a day and a time of day.
QByteArray storedDateText(const QDate& day, const QTime& time);

// The database password: a salted hash in a private table.
// The read of the password table prepared; nullptr only when the database's
// schema was read and has no such table (no password). Any other failure to
// prepare it is raised: a password that cannot be read lets no one in.
sqlite3_stmt* preparePasswordRead(sqlite3* db, unsigned prepareFlags);
bool passwordMatches(sqlite3* db, const QString& password);
// The same check with a prepared "select Salt, Hash" statement, left reset.
bool passwordMatches(sqlite3_stmt* read, const QString& password);
bool hasPassword(sqlite3* db);
void storePassword(sqlite3* db, const QString& password);

// Open connections per file, so that a password change can refuse a file in use.
void registerOpen(const QString& path);
void registerClose(const QString& path);
bool isOpenHere(const QString& path);
// Closed connections leave their handle parked for the next open with the same
// connection string; what wants a file to itself closes its parked handles first.
void closeParkedHandles(const QString& path);
int parkedHandles(const QString& path);

} // namespace platform::jet::detail
