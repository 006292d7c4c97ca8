#pragma once
#include <QString>
#include <QStringList>

namespace platform::jet {
class Connection;
}

namespace platform {

// How the documents window hands a document over to the preview program, in
// the print programs' database (PELDATA.MDB): a header row in
// "<kind>-Intestazione", its line rows in "<kind>-Dettagli", and a row of
// "Righe dei documenti" that ties the lines to their header, as the line rows
// carry no key of it. The preview is told its rows in two environment
// variables, so that it prints that document whatever else is handed over
// meanwhile; its command line stays as every print program knows it.
struct DocumentHandOff {
    qint64 header = 0;
    qint64 firstLine = 0, lastLine = 0; // 0: no lines

    static const QString kHeaderVariable; // PELPREVIEW_INTESTAZIONE: the header's row ID
    static const QString kLinesVariable;  // PELPREVIEW_DETTAGLI: "<first>-<last>", "" for no lines
    static const QString kRecordName;     // Righe dei documenti
    static const QString kRecord;         // the same, as SQL names it

    static QString headerTable(const QString& kind); // "[<kind>-Intestazione]"
    static QString linesTable(const QString& kind);  // "[<kind>-Dettagli]"

    // The lines as PELPREVIEW_DETTAGLI holds them.
    QString linesText() const;
    // Both variables as "NAME=value", for the preview's environment.
    QStringList environment() const;

    // Records the rows with their header, in the transaction that wrote them;
    // a database from before the record gets its table first.
    void record(jet::Connection& c, const QString& kind) const;
    // Deletes the header and its lines, and with `withRecord` their record:
    // these rows and no others.
    void remove(jet::Connection& c, const QString& kind, bool withRecord) const;
};

// The rows that this program's environment names: none (`given` false), a
// text that names no rows (`valid` false), or the rows.
struct ToldHandOff {
    bool given = false;
    bool valid = false;
    DocumentHandOff rows;
    // The variables as they were found, for a message that names them.
    QString text;
};
ToldHandOff toldHandOff();

} // namespace platform
