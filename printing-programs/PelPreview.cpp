// The preview program of the print component: lays out a document of a kind
// from the report database as an Italian invoice, shows it in a preview that
// prints or exports PDF, then deletes the rows it printed. The documents
// window names its rows in the environment (PELPREVIEW_INTESTAZIONE: the ID
// of the header row; PELPREVIEW_DETTAGLI: "<first ID>-<last ID>" of the line
// rows, empty for none), and records them in the database's table "Righe dei
// documenti": rows that are not those recorded with the header are refused,
// nothing printed or deleted. Started without them, it prints the newest
// document of the kind. With PELPREVIEW_PDF naming a file it writes the PDF
// there and shows nothing.

#include "printing-programs/Pelmora.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/Translations.h"
#include "platform/jet/Jet.h"
#include "platform/reports/Report.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QDir>
#include <QHash>

#include <memory>
#include <optional>

using platform::ReportSection;

namespace {

const QString kTitle = QStringLiteral("PelPreview");
const QString kCrLf = QStringLiteral("\r\n");

// The line rows' fields and where their column stands on the page (twips
// from the left margin), with its width and heading.
struct LineColumn {
    const char* field;
    const char* heading;
    double left, width;
    bool right;
};
const LineColumn kColumns[] = {
    {"Codice", "Codice", 0, 1150, false},
    {"Descrizione", "Descrizione", 1200, 3200, false},
    {"UM", "UM", 4450, 450, false},
    {"Quantità", "Quantità", 4950, 800, true},
    {"Prezzo unitario", "Prezzo", 5800, 1000, true},
    {"Sconto", "Sconto %", 6850, 800, true},
    {"Importo", "Importo", 7700, 1150, true},
    {"Iva", "Iva %", 8900, 738, true},
};
constexpr double kWidth = 9638; // A4 less margins of 2 cm
constexpr double kLine = 240;

QString quoted(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }

// Which line rows the documents window wrote with which header, one row a
// hand-off: the lines carry no key of their header. A database from before
// the record has no such table, and nothing in it is anyone's to print.
const QString kRecord = QStringLiteral("[Righe dei documenti]");

// The line rows recorded with a header: the first and last ID, 0 for none.
struct Recorded {
    qint64 header = 0, firstLine = 0, lastLine = 0;
};

struct Document {
    QHash<QString, QString> header; // by field name
    QString headerId;
    Recorded rows;
    platform::ReportRows lines;
};

bool hasRecord(const std::shared_ptr<platform::jet::Connection>& shared)
{
    try {
        platform::jet::Recordset rs;
        rs.open(QStringLiteral("select top 1 ID from ") + kRecord, shared);
        return true;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

// The record that `where` picks first among the kind's, newest header first.
std::optional<Recorded> recorded(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                                 const QString& where)
{
    platform::jet::Recordset rs;
    rs.open(QStringLiteral("select top 1 Intestazione, [Primo dettaglio], [Ultimo dettaglio] from ") + kRecord
                + QStringLiteral(" where [Tipo di documento]='") + quoted(kind) + QStringLiteral("' and ") + where
                + QStringLiteral(" order by Intestazione desc"),
            shared);
    if (rs.recordCount() == 0)
        return std::nullopt;
    rs.moveFirst();
    return Recorded{rs.value(0).text().toLongLong(), rs.value(1).text().toLongLong(), rs.value(2).text().toLongLong()};
}

// The header and the lines recorded with it; no header ID when it is gone.
Document readDocument(const std::shared_ptr<platform::jet::Connection>& shared, const QString& kind,
                      const Recorded& rows)
{
    Document d;
    d.rows = rows;
    platform::jet::Recordset header;
    header.open(QStringLiteral("select * from [") + kind + QStringLiteral("-Intestazione] where ID=")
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
    lines.open(QStringLiteral("select * from [") + kind + QStringLiteral("-Dettagli] where ID between %1 and %2 order by ID")
                   .arg(rows.firstLine)
                   .arg(rows.lastLine),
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

// The rows that the documents window handed over: the ID of the header row,
// and the first and last ID of its line rows ("" when it has none).
struct HandedOver {
    bool given = false; // else the newest document is printed
    bool valid = false;
    Recorded rows;
};

HandedOver handedOver()
{
    HandedOver h;
    h.given = qEnvironmentVariableIsSet("PELPREVIEW_INTESTAZIONE");
    if (!h.given)
        return h;
    bool ok = false;
    h.rows.header = qEnvironmentVariable("PELPREVIEW_INTESTAZIONE").toLongLong(&ok);
    if (!ok || h.rows.header <= 0)
        return h;
    const QString lines = qEnvironmentVariable("PELPREVIEW_DETTAGLI");
    if (!lines.isEmpty()) {
        const QStringList range = lines.split(QLatin1Char('-'));
        bool firstOk = false, lastOk = false;
        if (range.size() != 2)
            return h;
        h.rows.firstLine = range[0].toLongLong(&firstOk);
        h.rows.lastLine = range[1].toLongLong(&lastOk);
        if (!firstOk || !lastOk || h.rows.firstLine <= 0 || h.rows.lastLine < h.rows.firstLine)
            return h;
    }
    h.valid = true;
    return h;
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

    ReportSection& headings = report.addSection(QStringLiteral("Colonne"), ReportSection::Kind::PageHeader, 360);
    for (const LineColumn& c : kColumns)
        label(headings, QStringLiteral("H_") + QString::fromUtf8(c.field), c.left, 40, c.width, kLine,
              QString::fromUtf8(c.heading), 8, true, c.right ? Qt::AlignRight : Qt::AlignLeft);
    headings.addLine(QStringLiteral("Riga"), 0, 320, kWidth, 320);

    ReportSection& detail = report.addSection(QStringLiteral("Righe"), ReportSection::Kind::Detail, kLine);
    for (const LineColumn& c : kColumns) {
        platform::ReportControl& box = detail.addTextBox(QString::fromUtf8(c.field), c.left, 20, c.width, 220,
                                                         QString::fromUtf8(c.field));
        box.font.size = 8;
        box.alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
        box.canGrow = QLatin1String(c.field) == QLatin1String("Descrizione");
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
        const HandedOver given = handedOver();
        const QString told = QStringLiteral("PELPREVIEW_INTESTAZIONE=") + qEnvironmentVariable("PELPREVIEW_INTESTAZIONE")
                             + QStringLiteral(", PELPREVIEW_DETTAGLI=") + qEnvironmentVariable("PELPREVIEW_DETTAGLI");
        if (given.given && !given.valid)
            return fail(QStringLiteral("Righe del documento da stampare non valide: ") + told, quiet);
        // The record of the header told, else, started by hand, the newest
        // one whose header is still there.
        std::optional<Recorded> rows;
        if (hasRecord(db))
            rows = recorded(db, args.kind,
                            given.given ? QStringLiteral("Intestazione=%1").arg(given.rows.header)
                                        : QStringLiteral("Intestazione in (select ID from [") + args.kind
                                              + QStringLiteral("-Intestazione])"));
        // Only the lines written with the header are its own.
        if (given.given
            && (!rows || rows->firstLine != given.rows.firstLine || rows->lastLine != given.rows.lastLine))
            return fail(QStringLiteral("Le righe indicate non sono quelle del documento da stampare (") + told
                            + QStringLiteral("): non è stato stampato né eliminato nulla."),
                        quiet);
        const Document d = rows ? readDocument(db, args.kind, *rows) : Document{};
        if (d.headerId.isEmpty())
            return fail(QStringLiteral("Nessun documento da stampare."), quiet);

        platform::Report report;
        buildReport(report, d);
        if (quiet)
            report.layout().writePdf(pdf);
        else
            report.showModal();

        // The rows printed go, with their record; later ones wait for their own preview.
        const QString header = QString::number(d.rows.header);
        db->beginTrans();
        db->execute(QStringLiteral("delete from [") + args.kind + QStringLiteral("-Intestazione] where ID=") + header);
        if (d.rows.firstLine > 0)
            db->execute(QStringLiteral("delete from [") + args.kind + QStringLiteral("-Dettagli] where ID between %1 and %2")
                            .arg(d.rows.firstLine)
                            .arg(d.rows.lastLine));
        db->execute(QStringLiteral("delete from ") + kRecord + QStringLiteral(" where [Tipo di documento]='")
                    + quoted(args.kind) + QStringLiteral("' and Intestazione=") + header);
        db->commitTrans();
    } catch (const platform::RuntimeError& e) {
        return fail(e.description(), quiet);
    }
    return 0;
}
