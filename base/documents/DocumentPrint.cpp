#include "base/documents/FFatture.h"

#include "base/documents/DocumentText.h"
#include "platform/components/Component.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/printing/DocumentHandOff.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/OwnPlace.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace VaroltoBase {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The folder of the print programs' database and layouts, with the data.
QString pelmoraFolder() { return platform::libraryFolder() + QStringLiteral("/Pelmora"); }

// Starts a print program: the data folder's own when it holds one (a shop's
// own print programs) in a place no one else could have changed, started as
// it was checked; else the one installed with the suite, beside the
// libraries. A program that others could change would run as every clerk
// who prints. Gives the program when it did not start, else an empty text.
QString startPrintProgram(const QString& name, const QStringList& arguments,
                          const QStringList& environment = QStringList())
{
    const QString own = pelmoraFolder() + QLatin1Char('/') + name;
    QString why;
    const int file = QFileInfo::exists(own) ? platform::openKept(own, &why) : -1;
    struct stat st {};
    if (file >= 0 && ::fstat(file, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111)) {
        const bool started = platform::startOpenedProgram(file, own, arguments, pelmoraFolder(), environment);
        ::close(file);
        return started ? QString() : own;
    }
    if (file >= 0)
        ::close(file);
    const QString installed = platform::binaryFolder() + QStringLiteral("/Pelmora/") + name;
    return platform::StartProgram(installed, arguments, pelmoraFolder(), environment) ? QString() : installed;
}

QString reportConnectionString()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + pelmoraFolder()
           + QStringLiteral("/PELDATA.MDB;Persist Security Info=False");
}

// The line rows' fields, each from its column of the line list.
const char* const kLineFields[] = {"Codice", "Descrizione", "UM", "Quantità", "Prezzo unitario", "Sconto", "Importo",
                                   "Iva"};

QString insertRow(const VaroltoData::DataAccess& da, const QString& table, const QStringList& fields,
                  const QStringList& values)
{
    QStringList names, quoted;
    for (const QString& f : fields)
        names << QLatin1Char('[') + f + QLatin1Char(']');
    for (const QString& v : values)
        quoted << da.ToSql(v);
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
           + QStringLiteral(") VALUES ('") + quoted.join(QStringLiteral("','")) + QStringLiteral("');");
}

// The row ID of this connection's last insert, whatever others insert.
qint64 lastRowId(const std::shared_ptr<platform::jet::Connection>& c)
{
    platform::jet::Recordset rs;
    rs.open(QStringLiteral("select last_insert_rowid()"), c);
    return rs.value(0).text().toLongLong();
}

// The header and lines written and recorded, row by row, in the caller's
// transaction.
platform::DocumentHandOff writeHandOff(const std::shared_ptr<platform::jet::Connection>& report,
                                       const VaroltoData::DataAccess& da, const QString& docKind,
                                       const std::vector<std::pair<QString, QString>>& header, const QTreeWidget* lines)
{
    using platform::DocumentHandOff;
    QStringList fields, values;
    for (const auto& [field, value] : header) {
        fields << field;
        values << value;
    }
    QStringList lineFields;
    for (const char* f : kLineFields)
        lineFields << QString::fromUtf8(f);

    DocumentHandOff handOff;
    report->execute(insertRow(da, DocumentHandOff::headerTable(docKind), fields, values));
    handOff.header = lastRowId(report);
    const int count = lines->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* line = lines->topLevelItem(i);
        QStringList row;
        for (int c = 0; c < 8; ++c)
            row << line->text(c);
        report->execute(insertRow(da, DocumentHandOff::linesTable(docKind), lineFields, row));
        if (i == 0)
            handOff.firstLine = lastRowId(report);
        if (i == count - 1)
            handOff.lastLine = lastRowId(report);
    }
    handOff.record(*report, docKind);
    return handOff;
}

// Takes back the rows of a hand-off that no preview will print, and only them.
void takeBack(const platform::DocumentHandOff& handOff, const QString& docKind)
{
    platform::jet::Connection c(reportConnectionString());
    c.open();
    c.beginTrans();
    handOff.remove(c, docKind, true);
    c.commitTrans();
}

void rollBack(platform::jet::Connection& report)
{
    platform::bestEffort([&] {
        if (report.transactionLevel() > 0)
            report.rollbackTrans();
    });
}

// The document shown is no longer stored as listed: nothing is handed over.
struct ChangedElsewhere {};
// The document could not be read whole: nothing is handed over.
struct Unread {};

} // namespace

void FFatture::connectPrinting()
{
    cmd("Command4")->onClick = [this] { printDocument(); };
    cmd("FCommand14")->onClick = [this] { manageLayouts(); };
}

QString FFatture::FillDatiAzienda() const
{
    auto value = [this](const char* column) {
        QString v;
        platform::bestEffort([&] { v = WorkRecords.GetFieldValue(0, QString::fromLatin1(column)); });
        return v;
    };
    QString block;
    auto piece = [&](const char* column, const QString& before, const QString& after) {
        const QString v = value(column);
        if (!v.isEmpty())
            block += before + v + after;
    };
    piece("ragione sociale", QString(), kCrLf);
    piece("titolare", QString(), kCrLf);
    piece("indirizzo", QString(), kCrLf);
    piece("cap", QString(), QStringLiteral(" "));
    piece("comune", QString(), QStringLiteral(" "));
    piece("ncivico", QString(), kCrLf);
    // The postcode and town end their line also without the province.
    if (value("ncivico").isEmpty() && !(value("cap") + value("comune")).isEmpty()) {
        block.chop(1);
        block += kCrLf;
    }
    piece("Telefono", QStringLiteral("Tel.: "), QString());
    piece("Telefono2", QStringLiteral(" - "), kCrLf);
    // The first phone ends its line also without the second.
    if (value("Telefono2").isEmpty() && !value("Telefono").isEmpty())
        block += kCrLf;
    piece("Cellulare", QStringLiteral("Cellulare: "), kCrLf);
    piece("fax", QStringLiteral("Fax: "), kCrLf);
    piece("partita iva", QStringLiteral("Partita IVA: "), kCrLf);
    piece("codice fiscale", QStringLiteral("Codice fiscale: "), kCrLf);
    piece("capitale sociale", QStringLiteral("Capitale sociale: "), kCrLf);
    piece("numero iscrizione tribunale", QStringLiteral("N° di iscrizione al tribunale: "), kCrLf);
    piece("tribunale di", QStringLiteral("Tribunale di: "), kCrLf);
    piece("numero di iscrizione alla cciaa", QStringLiteral("Numero di iscrizione alla C.C.I.A.A.: "), kCrLf);
    return block;
}

void FFatture::printDocument()
{
    if (!platform::bestEffort([] {
            platform::printer().setFontBold(true);
            platform::printer().setFontBold(false);
        })) {
        message(QStringLiteral("Nessuna stampante installata."), platform::vbOKOnly | platform::vbCritical);
        return;
    }
    platform::DocumentHandOff handOff;
    if (handOver(handOff))
        startPreview(handOff);
}

bool FFatture::handOver(platform::DocumentHandOff& handOff)
{
    const QString docKind = kind();
    // A card being written prints as typed; one shown in browse goes as it is
    // stored now, not as this window loaded it.
    QString storedId;
    const bool stored = !isEditing() && wholeNumber(selectedId(), &storedId);
    auto report = std::make_shared<platform::jet::Connection>();
    try {
        // Only the kinds have tables; any other text never names one.
        if (!documentKinds().contains(docKind))
            platform::raise(platform::ErrProvider,
                            QStringLiteral("Il tipo di documento \"%1\" non ha tabelle di stampa.").arg(docKind));
        // The header and its lines land together or not at all. The
        // transaction holds PELDATA's write lock from its start, so the rows
        // of another station or window never fall between ours. The document
        // is read from the main database, outside that transaction: a save
        // meanwhile is caught by reading its header before and after.
        report->open(reportConnectionString());
        report->beginTrans();
        if (stored && !showStoredForPrint(storedId))
            throw ChangedElsewhere{};
        if (stored && (unreadCause_ || undated_))
            throw Unread{};
        handOff = writeHandOff(report, da_, docKind, handOffHeader(docKind), ListView2);
        report->commitTrans();
        report->close();
        return true;
    } catch (const ChangedElsewhere&) {
        rollBack(*report);
        listAgainChanged(QStringLiteral("il documento non è stato passato alla stampa."));
    } catch (const Unread&) {
        rollBack(*report);
        tellUnread(QStringLiteral("il documento non è stato passato alla stampa."));
    } catch (const platform::RuntimeError& e) {
        rollBack(*report);
        message(QStringLiteral("Il documento non è stato passato alla stampa: ") + e.description(),
                platform::vbOKOnly | platform::vbCritical);
    }
    return false;
}

std::vector<std::pair<QString, QString>> FFatture::handOffHeader(const QString& docKind)
{
    da_.Execute(QStringLiteral("select * from azienda;"), true);
    da_.GetData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    QString logo;
    platform::bestEffort([&] { logo = WorkRecords.GetFieldValue(0, QStringLiteral("logo aziendale")); });
    QString total = text("TxtTotale");
    if (cmd("FCommand16")->Value())
        total = QStringLiteral("R.D.A. 4%: ") + text("Txt4Imposta") + kCrLf + QString(15, QLatin1Char('_')) + kCrLf
                + kCrLf + QStringLiteral("A pagare: ") + total;
    auto lines = [this](const char* name) {
        const auto* list = findChild<platform::ListBox*>(QString::fromLatin1(name));
        QString all;
        for (int i = 0; i < list->ListCount(); ++i)
            all += list->List(i) + kCrLf;
        return all;
    };
    const std::pair<const char*, QString> header[] = {
        {"Logo", logo},
        {"Tipo di documento", docKind},
        {"Dati azienda", FillDatiAzienda()},
        {"Numero documento", text("NDoc")},
        {"Data documento", text("TxtData")},
        {"Destinatario", text("TxtDestinatario")},
        {"Destinazione", text("TxtDestinazione")},
        {"Codice fiscale", text("TxtCFiscale")},
        {"Partita iva", text("TxtPIva")},
        {"Condizioni di pagamento", TxtMPagamento->text()},
        {"Banca", text("TxtBanca")},
        {"C/C", text("TxtCC")},
        {"Cab", text("TxtCAB")},
        {"Abi", text("TxtABI")},
        {"Bic", text("TxtBIC")},
        {"Iban", text("TxtIBAN")},
        {"Importo totale", text("TxtImportoTotale")},
        {"Spese bancarie", text("TxtSBanca")},
        {"Spese di trasporto", text("TxtSpTrasporto")},
        {"Imponibile", text("TxtImponibile")},
        {"Annotazioni", text("Annotazione")},
        {"Aspetto esteriore dei beni", text("AspettoEBeni")},
        {"Peso lordo", text("PesoLordo")},
        {"Colli", text("Colli")},
        {"Porto", text("Porto")},
        {"Trasporto a cura di", text("TrasportoACuraDi")},
        {"Data inizio trasporto", text("DataInizio")},
        {"Ora inizio trasporto", text("OraInizio")},
        {"Vettore", text("Vettore")},
        {"Causale del trasporto", text("Causale")},
        {"Sconto %", text("TxtSconto")},
        {"Importo netto", text("TxtINetto")},
        {"Totale spese", text("TxtTotSpese")},
        {"Iva %", lines("List1")},
        {"Imposta", lines("List2")},
        {"Totale imposta", text("TxtTotImposta")},
        {"Totale", total},
    };
    std::vector<std::pair<QString, QString>> fields;
    for (const auto& [field, value] : header)
        fields.emplace_back(QString::fromUtf8(field), value);
    return fields;
}

void FFatture::startPreview(const platform::DocumentHandOff& handOff)
{
    const QString docKind = kind();
    const QString parameters = QStringLiteral("-") + QString::number(handle()) + QStringLiteral("-") + pelmoraFolder()
                               + QStringLiteral("/Report/") + docKind + QStringLiteral("/-") + docKind;
    const QString program = startPrintProgram(QStringLiteral("PelPreview"), {parameters}, handOff.environment());
    if (!program.isEmpty()) {
        // Nobody will print these rows: they go, and only they.
        platform::bestEffort([&] { takeBack(handOff, docKind); });
        message(QStringLiteral("Impossibile avviare il programma ") + program + QStringLiteral("."),
                platform::vbOKOnly | platform::vbCritical);
    }
}

bool FFatture::showStoredForPrint(const QString& id)
{
    // The header row as stored, every column but the marks, which another
    // counter may set meanwhile without storing the document anew; empty
    // when there is none.
    auto storedHeader = [this, &id] {
        da_.Execute(QStringLiteral("select * from fatture where id=") + id, true);
        VaroltoData::DbRecordset rs;
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
        QStringList row;
        for (qint32 f = 0; rs.RecordsCount() > 0 && f < rs.FieldsCount(); ++f)
            if (!documentMarks().contains(rs.GetFieldName(f), Qt::CaseInsensitive))
                row << rs.GetFieldValue(0, f);
        return row;
    };
    const QStringList before = storedHeader();
    if (before.isEmpty())
        return false;
    GetRecord(id);
    // A save meanwhile replaces the header with its lines: the same header
    // after the lines were read vouches for them.
    return storedHeader() == before;
}

void FFatture::manageLayouts()
{
    const QString docKind = kind();
    const QString parameters = QStringLiteral("-") + pelmoraFolder() + QStringLiteral("/Report/") + docKind
                               + QStringLiteral("-") + docKind;
    const QString program = startPrintProgram(QStringLiteral("PelManager"), {parameters});
    if (!program.isEmpty())
        message(QStringLiteral("Impossibile avviare il programma ") + program + QStringLiteral("."),
                platform::vbOKOnly | platform::vbCritical);
}

} // namespace VaroltoBase
