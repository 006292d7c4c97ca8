// The preview program of the print component: lays out a document of a kind
// from the report database as an Italian invoice, shows it in a preview that
// prints or exports PDF, then deletes the rows it printed. The documents
// window names its rows in the environment (PELPREVIEW_INTESTAZIONE: the ID
// of the header row; PELPREVIEW_DETTAGLI: "<first ID>-<last ID>" of the line
// rows, empty for none), and records them in the database's table "Righe dei
// documenti": rows that are not those recorded with the header are refused,
// nothing printed or deleted. A station from before the record names its
// rows without recording them: they are printed when no record holds any of
// them, else it is told that every station must be updated. Started without
// them, it prints the newest document of the kind. With PELPREVIEW_PDF
// naming a file it writes the PDF there and shows nothing. The rows stay
// only when a print or a save failed: closing the preview deletes them,
// printed or not.

#include "printing-programs/Pelmora.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/Translations.h"
#include "platform/jet/Jet.h"
#include "platform/printing/DocumentHandOff.h"
#include "platform/printing/WriteFailure.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/runtime/ProcessSignals.h"
#include "platform/runtime/Characters.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

using platform::ReportSection;

namespace {

const QString kTitle = QStringLiteral("PelPreview");
const QString kCrLf = QStringLiteral("\r\n");

// The line rows' fields with the width each column has at least (twips),
// its heading, and whether its values stand to the right.
struct LineColumn {
    const char* field;
    const char* heading;
    double width;
    bool right;
};
const LineColumn kColumns[] = {
    {"Codice", "Codice", 1150, false},
    {"Descrizione", "Descrizione", 3200, false},
    {"UM", "UM", 450, false},
    {"Quantità", "Quantità", 800, true},
    {"Prezzo unitario", "Prezzo", 1000, true},
    {"Sconto", "Sconto %", 800, true},
    {"Importo", "Importo", 1150, true},
    {"Iva", "Iva %", 738, true},
};
const QLatin1String kDescription("Descrizione");
constexpr double kWidth = 9638; // A4 less margins of 2 cm
constexpr double kLine = 240;
constexpr double kGap = 50;             // between two columns
constexpr double kLeastDescription = 1800;
constexpr double kSize = 8;             // points, of the lines
constexpr double kLeastSize = 4;

QString quoted(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }

using platform::DocumentHandOff;

// A document that is not printed, and why: nothing of it is deleted.
struct Refused {
    QString text;
};

struct Document {
    QHash<QString, QString> header; // by field name
    QString headerId;
    DocumentHandOff rows;
    bool recordKept = false; // the database holds the record of the hand-offs
    platform::ReportRows lines;
};

// Whether the database holds the record: one made before it does not, and
// nothing in it is anyone's to print. A read that fails is no answer: it goes
// up as it is.
bool hasRecord(const std::shared_ptr<platform::jet::Connection>& shared)
{
    platform::jet::Recordset rs;
    rs.open(QStringLiteral("select count(*) from sqlite_master where name='") + quoted(DocumentHandOff::kRecordName)
                + QLatin1Char('\''),
            shared);
    return rs.value(0).text().toLongLong() > 0;
}

qint64 count(const std::shared_ptr<platform::jet::Connection>& shared, const QString& query)
{
    platform::jet::Recordset rs;
    rs.open(query, shared);
    return rs.value(0).text().toLongLong();
}

// The newest header of the kind, 0 for none.
qint64 newestHeader(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind)
{
    platform::jet::Recordset rs;
    rs.open(QStringLiteral("select top 1 ID from ") + DocumentHandOff::headerTable(kind) + QStringLiteral(" order by ID desc"),
            shared);
    if (rs.recordCount() == 0)
        return 0;
    rs.moveFirst();
    return rs.value(0).text().toLongLong();
}

// A hand-off of a station from before the record names its rows but records
// them nowhere: they are its own when the header is there, every line of
// the range too, and no other hand-off's record holds any of them.
enum class Unrecorded { Own, NoHeader, NotOwn };
Unrecorded unrecordedRows(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                          const DocumentHandOff& rows, bool recordKept)
{
    if (count(shared, QStringLiteral("select count(*) from ") + DocumentHandOff::headerTable(kind)
                          + QStringLiteral(" where ID=") + QString::number(rows.header))
        == 0)
        return Unrecorded::NoHeader;
    if (rows.firstLine <= 0)
        return Unrecorded::Own;
    if (count(shared, QStringLiteral("select count(*) from ") + DocumentHandOff::linesTable(kind)
                          + QStringLiteral(" where ID between %1 and %2").arg(rows.firstLine).arg(rows.lastLine))
        != rows.lastLine - rows.firstLine + 1)
        return Unrecorded::NotOwn;
    if (recordKept
        && count(shared, QStringLiteral("select count(*) from ") + DocumentHandOff::kRecord
                             + QStringLiteral(" where [Tipo di documento]='") + quoted(kind)
                             + QStringLiteral("' and [Primo dettaglio] > 0 and [Primo dettaglio] <= %1 and "
                                              "[Ultimo dettaglio] >= %2")
                                   .arg(rows.lastLine)
                                   .arg(rows.firstLine))
               > 0)
        return Unrecorded::NotOwn;
    return Unrecorded::Own;
}

// The record of that header among the kind's, if any.
std::optional<DocumentHandOff> recorded(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                                        qint64 header)
{
    platform::jet::Recordset rs;
    rs.open(QStringLiteral("select top 1 Intestazione, [Primo dettaglio], [Ultimo dettaglio] from ")
                + DocumentHandOff::kRecord + QStringLiteral(" where [Tipo di documento]='") + quoted(kind)
                + QStringLiteral("' and Intestazione=%1 order by Intestazione desc").arg(header),
            shared);
    if (rs.recordCount() == 0)
        return std::nullopt;
    rs.moveFirst();
    return DocumentHandOff{rs.value(0).text().toLongLong(), rs.value(1).text().toLongLong(),
                           rs.value(2).text().toLongLong()};
}

const QString kNothingDone = QStringLiteral(" Non è stato stampato né eliminato nulla.");
const QString kUpdateAll = QStringLiteral(": aggiornare il programma su tutte le postazioni.") + kNothingDone;

// The rows the window told: those recorded with the header, else those of a
// station from before the record when they are its own; none when the header
// is gone. Rows that are not the ones recorded are refused.
std::optional<DocumentHandOff> toldRows(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                                        const platform::ToldHandOff& told, bool recordKept)
{
    std::optional<DocumentHandOff> rows;
    if (recordKept)
        rows = recorded(shared, kind, told.rows.header);
    if (!rows) {
        switch (unrecordedRows(shared, kind, told.rows, recordKept)) {
        case Unrecorded::Own:
            rows = told.rows;
            break;
        case Unrecorded::NoHeader:
            break; // refused below
        case Unrecorded::NotOwn:
            throw Refused{QStringLiteral("Il documento da stampare (") + told.text
                          + QStringLiteral(") è stato passato da una postazione con una versione precedente del "
                                           "programma e le sue righe non si distinguono da quelle di un altro "
                                           "documento")
                          + kUpdateAll};
        }
    }
    // Only the lines written with the header are its own.
    if (!rows || rows->firstLine != told.rows.firstLine || rows->lastLine != told.rows.lastLine)
        throw Refused{QStringLiteral("Le righe indicate non sono quelle del documento da stampare (") + told.text
                      + QStringLiteral("): non è stato stampato né eliminato nulla.")};
    return rows;
}

// Started by hand: the rows recorded with the newest header; none when the
// kind has no document.
std::optional<DocumentHandOff> newestRows(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                                          bool recordKept)
{
    const qint64 newest = newestHeader(shared, kind);
    if (newest <= 0)
        return std::nullopt;
    std::optional<DocumentHandOff> rows;
    if (recordKept)
        rows = recorded(shared, kind, newest);
    if (!rows)
        throw Refused{QStringLiteral("Il documento da stampare più recente è stato passato da una postazione con "
                                     "una versione precedente del programma, che non indica le righe del documento")
                      + kUpdateAll};
    return rows;
}

// The header and the lines recorded with it; no header ID when it is gone.
Document readDocument(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                      const DocumentHandOff& rows)
{
    Document d;
    d.rows = rows;
    platform::jet::Recordset header;
    header.open(QStringLiteral("select * from ") + DocumentHandOff::headerTable(kind) + QStringLiteral(" where ID=")
                    + QString::number(rows.header),
                shared);
    if (header.recordCount() == 0)
        return d;
    header.moveFirst();
    for (int i = 0; i < header.fieldCount(); ++i)
        d.header.insert(header.field(i).name, header.value(i).text());
    d.headerId = d.header.value(QStringLiteral("ID"));

    for (const LineColumn& c : kColumns)
        d.lines.fields << QString::fromUtf8(c.field);
    if (rows.firstLine <= 0)
        return d;
    platform::jet::Recordset lines;
    lines.open(QStringLiteral("select * from ") + DocumentHandOff::linesTable(kind)
                   + QStringLiteral(" where ID between %1 and %2 order by ID").arg(rows.firstLine).arg(rows.lastLine),
               shared);
    for (const auto& row : lines.rows()) {
        std::vector<platform::Variant> values;
        for (const LineColumn& c : kColumns) {
            const int i = lines.fieldIndex(QString::fromUtf8(c.field));
            values.push_back(platform::Variant(i >= 0 ? row[size_t(i)].text() : QString()));
        }
        d.lines.rows.push_back(values);
    }
    return d;
}

// Where each line column stands and the size of its values. A code or a
// figure is never cut: its column is as wide as its widest value, the room
// taken from the description, which wraps; past the room that the
// description can give, the wide columns share what is left and print
// their values smaller, each value still whole on its line.
struct ColumnPlace {
    double left = 0, width = 0, size = kSize;
    double lower = 0; // a smaller size stands on the line's baseline
};

// The width of the widest text at `size`, with room for the difference
// between the screen's measure and a printer's or a PDF's.
double widest(const QStringList& texts, double size, bool bold = false)
{
    platform::ReportFont font;
    font.size = size;
    font.bold = bold;
    const QFontMetricsF metrics(platform::reportFont(font));
    double w = 0;
    for (const QString& text : texts)
        for (const QString& line : platform::splitLines(text))
            w = std::max(w, metrics.horizontalAdvance(line));
    return w > 0 ? w * 1.02 + 2 * size : 0;
}

std::vector<ColumnPlace> placeColumns(const platform::ReportRows& lines)
{
    const size_t n = std::size(kColumns);
    std::vector<QStringList> values(n);
    for (const auto& row : lines.rows)
        for (size_t c = 0; c < n && c < row.size(); ++c)
            values[c] << row[c].text();
    auto isDescription = [](size_t c) { return QLatin1String(kColumns[c].field) == kDescription; };

    // Each column at least as wide as its heading, as wide as its values when
    // it can be, as designed when there is room.
    std::vector<double> least(n, 0), needed(n, 0), designed(n, 0);
    double sumLeast = 0, sumNeeded = 0, sumDesigned = 0;
    for (size_t c = 0; c < n; ++c) {
        if (isDescription(c))
            continue;
        least[c] = widest({QString::fromUtf8(kColumns[c].heading)}, kSize, true);
        needed[c] = std::max(least[c], widest(values[c], kSize));
        designed[c] = std::max(kColumns[c].width, needed[c]);
        sumLeast += least[c];
        sumNeeded += needed[c];
        sumDesigned += designed[c];
    }
    const double room = kWidth - kGap * double(n - 1) - kLeastDescription;

    std::vector<ColumnPlace> places(n);
    if (sumDesigned <= room) {
        for (size_t c = 0; c < n; ++c)
            places[c].width = designed[c];
    } else if (sumNeeded <= room) {
        const double share = (room - sumNeeded) / (sumDesigned - sumNeeded);
        for (size_t c = 0; c < n; ++c)
            places[c].width = needed[c] + (designed[c] - needed[c]) * share;
    } else {
        // Each column keeps its heading and gets a like part of what it needs past it.
        double past = 0;
        for (size_t c = 0; c < n; ++c)
            past += needed[c] - least[c];
        const double share = past > 0 ? std::max(0.0, room - sumLeast) / past : 0;
        for (size_t c = 0; c < n; ++c)
            places[c].width = least[c] + (needed[c] - least[c]) * share;
    }

    double others = kGap * double(n - 1);
    for (size_t c = 0; c < n; ++c) {
        if (isDescription(c))
            continue;
        others += places[c].width;
        // smaller, a quarter of a point at a time, until the widest value fits
        while (places[c].size > kLeastSize && widest(values[c], places[c].size) > places[c].width)
            places[c].size -= 0.25;
        if (places[c].size < kSize) {
            platform::ReportFont full, small;
            full.size = kSize;
            small.size = places[c].size;
            places[c].lower = QFontMetricsF(platform::reportFont(full)).ascent()
                              - QFontMetricsF(platform::reportFont(small)).ascent();
        }
    }
    double x = 0;
    for (size_t c = 0; c < n; ++c) {
        if (isDescription(c))
            places[c].width = kWidth - others;
        places[c].left = x;
        x += places[c].width + kGap;
    }
    return places;
}

platform::ReportControl& label(ReportSection& s, const QString& name, double left, double top, double width,
                               double height, const QString& text, double size = 8, bool bold = false,
                               Qt::Alignment alignment = Qt::AlignLeft)
{
    platform::ReportControl& c = s.addLabel(name, left, top, width, height, text);
    c.font.size = size;
    c.font.bold = bold;
    c.alignment = alignment;
    return c;
}

// "Label: value" when the value is not empty, else nothing.
QString labelled(const QString& label, const QString& value)
{
    return value.trimmed().isEmpty() ? QString() : label + value;
}

QString joinedNonEmpty(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

void buildReport(platform::Report& report, const Document& d)
{
    auto h = [&](const char* field) { return d.header.value(QString::fromUtf8(field)); };
    const QString kind = h("Tipo di documento");
    report.caption = kind + QStringLiteral(" n. ") + h("Numero documento");
    report.leftMargin = report.rightMargin = 1134;
    report.topMargin = report.bottomMargin = 1134;
    report.reportWidth = kWidth;

    // Company, title, recipient and the terms of payment.
    ReportSection& top = report.addSection(QStringLiteral("Intestazione"), ReportSection::Kind::ReportHeader, 4200);
    label(top, QStringLiteral("DatiAzienda"), 0, 0, 4800, 2600, h("Dati azienda"), 8.5);
    label(top, QStringLiteral("Titolo"), 5000, 0, 4638, 360,
          kind + QStringLiteral(" n. ") + h("Numero documento") + QStringLiteral(" del ") + h("Data documento"), 12,
          true);
    label(top, QStringLiteral("Spettabile"), 5000, 600, 4638, kLine, QStringLiteral("Spett.le"), 8, true);
    label(top, QStringLiteral("Destinatario"), 5000, 840, 4638, 1000, h("Destinatario"), 10);
    label(top, QStringLiteral("Destinazione"), 5000, 1920, 4638, 680,
          labelled(QStringLiteral("Luogo di destinazione:") + kCrLf, h("Destinazione")), 8);
    label(top, QStringLiteral("Codici"), 0, 2760, kWidth, kLine,
          joinedNonEmpty({labelled(QStringLiteral("Partita IVA: "), h("Partita iva")),
                          labelled(QStringLiteral("Codice fiscale: "), h("Codice fiscale"))},
                         QStringLiteral("   ")));
    label(top, QStringLiteral("Pagamento"), 0, 3000, kWidth, kLine,
          labelled(QStringLiteral("Condizioni di pagamento: "), h("Condizioni di pagamento")));
    label(top, QStringLiteral("Banca"), 0, 3240, kWidth, kLine,
          joinedNonEmpty({labelled(QStringLiteral("Banca: "), h("Banca")), labelled(QStringLiteral("ABI: "), h("Abi")),
                          labelled(QStringLiteral("CAB: "), h("Cab")), labelled(QStringLiteral("C/C: "), h("C/C"))},
                         QStringLiteral("   ")));
    label(top, QStringLiteral("Iban"), 0, 3480, kWidth, kLine,
          joinedNonEmpty({labelled(QStringLiteral("IBAN: "), h("Iban")), labelled(QStringLiteral("BIC: "), h("Bic"))},
                         QStringLiteral("   ")));

    const std::vector<ColumnPlace> places = placeColumns(d.lines);
    ReportSection& headings = report.addSection(QStringLiteral("Colonne"), ReportSection::Kind::PageHeader, 360);
    for (size_t i = 0; i < places.size(); ++i) {
        const LineColumn& c = kColumns[i];
        label(headings, QStringLiteral("H_") + QString::fromUtf8(c.field), places[i].left, 40, places[i].width, kLine,
              QString::fromUtf8(c.heading), kSize, true, c.right ? Qt::AlignRight : Qt::AlignLeft);
    }
    headings.addLine(QStringLiteral("Riga"), 0, 320, kWidth, 320);

    ReportSection& detail = report.addSection(QStringLiteral("Righe"), ReportSection::Kind::Detail, kLine);
    for (size_t i = 0; i < places.size(); ++i) {
        const LineColumn& c = kColumns[i];
        platform::ReportControl& box =
            detail.addTextBox(QString::fromUtf8(c.field), places[i].left, 20 + places[i].lower, places[i].width,
                              220 - places[i].lower, QString::fromUtf8(c.field));
        box.font.size = places[i].size;
        box.alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
        box.canGrow = QLatin1String(c.field) == kDescription;
    }

    // Notes and transport on the left, the totals on the right.
    ReportSection& end = report.addSection(QStringLiteral("Totali"), ReportSection::Kind::ReportFooter, 3400);
    end.addLine(QStringLiteral("Chiusura"), 0, 60, kWidth, 60);
    label(end, QStringLiteral("Annotazioni"), 0, 160, 5200, 480, labelled(QStringLiteral("Annotazioni: "), h("Annotazioni")));
    const QString transport = joinedNonEmpty(
        {joinedNonEmpty({labelled(QStringLiteral("Aspetto esteriore dei beni: "), h("Aspetto esteriore dei beni")),
                         labelled(QStringLiteral("Colli: "), h("Colli")),
                         labelled(QStringLiteral("Peso lordo: "), h("Peso lordo"))},
                        QStringLiteral("   ")),
         joinedNonEmpty({labelled(QStringLiteral("Porto: "), h("Porto")),
                         labelled(QStringLiteral("Trasporto a cura di: "), h("Trasporto a cura di")),
                         labelled(QStringLiteral("Vettore: "), h("Vettore"))},
                        QStringLiteral("   ")),
         joinedNonEmpty({labelled(QStringLiteral("Causale del trasporto: "), h("Causale del trasporto")),
                         labelled(QStringLiteral("Inizio trasporto: "),
                                  joinedNonEmpty({h("Data inizio trasporto"), h("Ora inizio trasporto")},
                                                 QStringLiteral(" ")))},
                        QStringLiteral("   "))},
        kCrLf);
    label(end, QStringLiteral("Trasporto"), 0, 700, 5200, 1200, transport);

    double y = 160;
    auto total = [&](const char* caption, const QString& value, bool bold = false) {
        const QString name = QString::fromUtf8(caption).remove(QLatin1Char(' ')).remove(QLatin1Char('%'));
        label(end, QStringLiteral("L_") + name, 5500, y, 2200, kLine, QString::fromUtf8(caption), 8, bold);
        label(end, name, 7700, y, 1938, kLine, value, 8, bold, Qt::AlignRight);
        y += kLine;
    };
    total("Importo totale", h("Importo totale"));
    total("Sconto %", h("Sconto %"));
    total("Importo netto", h("Importo netto"));
    total("Totale spese", h("Totale spese"));
    total("Imponibile", h("Imponibile"));
    // The tax of each rate beside its rate.
    label(end, QStringLiteral("L_Iva"), 5500, y, 1100, kLine, QStringLiteral("Iva %"), 8, true);
    label(end, QStringLiteral("L_Imposta"), 7700, y, 1938, kLine, QStringLiteral("Imposta"), 8, true, Qt::AlignRight);
    y += kLine;
    label(end, QStringLiteral("Iva"), 5500, y, 1100, 5 * 200, h("Iva %").trimmed());
    label(end, QStringLiteral("Imposta"), 7700, y, 1938, 5 * 200, h("Imposta").trimmed(), 8, false, Qt::AlignRight);
    y += 5 * 200;
    total("Totale imposta", h("Totale imposta"));
    end.addLine(QStringLiteral("Somma"), 5500, y + 20, kWidth, y + 20);
    y += 60;
    label(end, QStringLiteral("L_Totale"), 5500, y, 2200, kLine, QStringLiteral("Totale"), 10, true);
    // With the withholding, the total is three printed lines of its own.
    label(end, QStringLiteral("Totale"), 6700, y, 2938, 4 * 230, h("Totale"), 10, true, Qt::AlignRight);

    report.setDataSource(d.lines);
}

// A text that ends as a sentence, for another to follow it.
QString sentence(QString text)
{
    text = text.trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// The document to print: the one whose rows the window told, else, started
// by hand, the newest of the kind. A read that fails is told with the file.
Document findDocument(const std::shared_ptr<platform::jet::Connection>& db, const QString& kind,
                      const QString& database)
{
    const platform::ToldHandOff told = platform::toldHandOff();
    if (told.given && !told.valid)
        throw Refused{QStringLiteral("Righe del documento da stampare non valide: ") + told.text};
    try {
        const bool recordKept = hasRecord(db);
        const std::optional<DocumentHandOff> rows =
            told.given ? toldRows(db, kind, told, recordKept) : newestRows(db, kind, recordKept);
        Document d;
        if (rows)
            d = readDocument(db, kind, *rows);
        d.recordKept = recordKept;
        if (d.headerId.isEmpty())
            throw Refused{QStringLiteral("Nessun documento da stampare.")};
        return d;
    } catch (const platform::RuntimeError& e) {
        throw Refused{QStringLiteral("Impossibile leggere il documento da stampare in ")
                      + QDir::toNativeSeparators(database) + QStringLiteral(": ") + sentence(e.description())
                      + kNothingDone};
    }
}

// Writes the document's PDF (PELPREVIEW_PDF), else shows it in the preview.
// One that is not printed or saved whole is refused: its rows stay, for it
// to be printed again.
void printDocument(const Document& d, const QString& pdf, const QString& database)
{
    const QString kept = QStringLiteral(" Il documento resta in ") + QDir::toNativeSeparators(database)
                         + QStringLiteral(" per essere stampato di nuovo.");
    platform::Report report;
    buildReport(report, d);
    if (!pdf.isEmpty()) {
        try {
            report.layout().writePdf(pdf);
        } catch (const platform::PrintFileFailure& e) {
            if (!e.placed())
                throw Refused{sentence(e.description()) + kept};
            qWarning("%s", qPrintable(e.description())); // printed all the same: its rows go
        } catch (const platform::RuntimeError& e) {
            throw Refused{sentence(e.description()) + kept};
        }
        return;
    }
    platform::ModalWindow<platform::ReportPreview> preview(new platform::ReportPreview(report.layout()));
    preview->showModal();
    if (preview && !preview->failedOutput().isEmpty())
        throw Refused{QStringLiteral("Il documento non è stato stampato né salvato.") + kept};
}

// The rows printed go, with their record; later ones wait for their own preview.
void deletePrinted(platform::jet::Connection& db, const QString& kind, const Document& d)
{
    db.beginTrans();
    d.rows.remove(db, kind, d.recordKept);
    db.commitTrans();
}

int fail(const QString& text, bool quiet)
{
    if (quiet)
        qWarning("%s", qPrintable(text));
    else
        platform::MsgBox(text, platform::vbOKOnly | platform::vbCritical, kTitle);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    platform::letFileSizeLimitFailWrites();
    QApplication app(argc, argv);
    QApplication::setApplicationName(kTitle);
    platform::installItalianTranslations();
    const QString pdf = qEnvironmentVariable("PELPREVIEW_PDF");
    const bool quiet = !pdf.isEmpty();

    const pelmora::Arguments args =
        pelmora::parseArguments(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), true);
    if (!args.valid)
        return fail(QStringLiteral("Uso: PelPreview -<finestra>-<cartella del modello>-<tipo di documento>"), quiet);
    const QString database = pelmora::componentFolder(args.layoutFolder) + QStringLiteral("/PELDATA.MDB");
    try {
        auto db = std::make_shared<platform::jet::Connection>(platform::jet::connectionStringFor(database));
        db->open();
        const Document d = findDocument(db, args.kind, database);
        printDocument(d, pdf, database);
        deletePrinted(*db, args.kind, d);
    } catch (const Refused& r) {
        return fail(r.text, quiet);
    } catch (const platform::RuntimeError& e) {
        return fail(e.description(), quiet);
    }
    return 0;
}
