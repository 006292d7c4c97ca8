/*
 * Builds the registry list report and prints it through a shared data environment. The environment
 * and the report are function-local statics, so every caller shares them, and what one printout
 * changes stays for the next. The template is built once, on first use, and bound to Command1 of
 * the environment. printRegistryList first makes the scratch database and repoints Connection1
 * through prepareReportEnvironment. It then runs the statement, rebuilds the report table from the
 * result, adjusts width, date and title, opens the connection and shows the report modally.
 */
#include "base/parties/RegistryReport.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/reports/DataEnvironment.h"
#include "platform/reports/Report.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"

#include <QDate>

namespace VaroltoBase {

namespace {

using Kind = platform::ReportSection::Kind;

// printRegistryList looks the detail section up by this name to stretch Shape1, so the template
// and that lookup must use the same text.
const QString DetailSection = QStringLiteral("Command1_Dettaglio");

// The template as designed: the title and date over a run of party cards.
void buildTemplate(platform::Report& r)
{
    r.caption = QStringLiteral("Stampa elenco");
    // All positions and sizes are in twips. The width of 8617 is only the design width, because
    // each printout sets reportWidth again.
    r.leftMargin = r.rightMargin = r.topMargin = r.bottomMargin = 1440;
    r.reportWidth = 8617;

    auto& header = r.addSection(QStringLiteral("IntestazioneReport"), Kind::ReportHeader, 990);
    header.addLabel(QStringLiteral("Label39"), 0, 0, 3515, 570, QStringLiteral("Elenco fornitori")).font.size = 24;
    header.addLabel(QStringLiteral("Label40"), 6236, 113, 1710, 330, QStringLiteral("Label1"));
    r.addSection(QStringLiteral("IntestazionePagina"), Kind::PageHeader, 360);

    auto& detail = r.addSection(DetailSection, Kind::Detail, 2295);
    detail.addShape(QStringLiteral("Shape1"), 0, 113, 8617, 105, QColor(192, 192, 192), false);
    struct Row {
        double top;
        const char* label;
        const char* caption;
        const char* box;
        const char* field;
    };
    // Each row puts a caption label and a data-bound text box at the same top. The box shows the
    // column named in field, so a wrong field name leaves that box without data.
    static const Row left[] = {
        {227, "Label2", "Codice:", "txtCodice", "Codice"},
        {454, "Label3", "Ragione sociale:", "txtRagionesociale", "Ragione sociale"},
        {682, "Label4", "Cognome:", "txtCognome", "Cognome"},
        {909, "Label5", "Nome:", "txtNome", "Nome"},
        {1137, "Label6", "Indirizzo:", "txtIndirizzo", "Indirizzo"},
        {1365, "Label7", "Provincia:", "txtNumerocivico", "Numero civico"},
        {1592, "Label8", "CAP:", "txtCAP", "CAP"},
        {1820, "Label9", "Località:", "txtLocalità", "Località"},
        {2048, "Label10", "Nazione:", "txtNazione", "Nazione"},
    };
    static const Row right[] = {
        {234, "Label11", "Telefono:", "txtTelefono", "Telefono"},
        {462, "Label12", "Fax:", "txtFax", "Fax"},
        {689, "Label13", "Cellulare:", "txtCellulare", "Cellulare"},
        {917, "Label14", "E-mail:", "txtEmail", "E-mail"},
        {1145, "Label15", "Pagina Web:", "txtPaginaWeb", "Pagina Web"},
        {1373, "Label16", "Codice fiscale:", "txtCodicefiscale", "Codice fiscale"},
        {1601, "Label17", "Partita Iva:", "txtPartitaIva", "Partita Iva"},
        {1823, "Label19", "Note:", "txtNote", "Note"},
    };
    // Each caption has the room up to its value, and the values of the left
    // column end before the line between the columns; a longer value wraps
    // within its box, pushing the lines below it down.
    constexpr double Gap = 60, Divider = 3969, RightValues = 6122;
    // Worked example for the left column (labelLeft 34, valueLeft 1474): the label is 1474 - 60 -
    // 34 = 1380 wide and the value is (3969 - 60) - 1474 = 2435 wide. For the right column (4682,
    // 6122) the label is again 1380 wide and the value is 8617 - 6122 = 2495 wide.
    auto add = [&detail](const Row& row, double labelLeft, double valueLeft, double valueRight) {
        detail.addLabel(QString::fromUtf8(row.label), labelLeft, row.top, valueLeft - Gap - labelLeft, 240,
                        QString::fromUtf8(row.caption));
        detail.addTextBox(QString::fromUtf8(row.box), valueLeft, row.top, valueRight - valueLeft, 240,
                          QString::fromUtf8(row.field))
            .canGrow = true;
    };
    for (const Row& row : left)
        add(row, 34, 1474, Divider - Gap);
    for (const Row& row : right)
        add(row, 4682, RightValues, 8617);
    detail.addLine(QStringLiteral("Line1"), Divider, 227, Divider, 2268);

    r.addSection(QStringLiteral("PièDiPaginaPagina"), Kind::PageFooter, 360);
    r.addSection(QStringLiteral("PièDiPaginaReport"), Kind::ReportFooter, 360);
    // The binding comes after every section exists, so the text boxes are bound together with the
    // rest of the template.
    r.setDataSource(DataEnvironment1(), QStringLiteral("Command1"));
}

} // namespace

platform::DataEnvironment& DataEnvironment1()
{
    static platform::DataEnvironment env;
    return env;
}

platform::Report& DataReport1()
{
    static platform::Report report;
    // A static local is initialised once, so the comma expression runs buildTemplate only on the
    // first call and later calls skip it.
    static const bool built = (buildTemplate(report), true);
    Q_UNUSED(built);
    return report;
}

void pointReportEnvironment()
{
    // An open connection is closed first so that its connection string can be replaced.
    auto& c = DataEnvironment1().Connection1();
    if (c.State() == platform::DataEnvironment::adStateOpen)
        c.Close();
    QString scratch;
    // scratch starts empty and is filled inside bestEffort, so if the read does not complete, the
    // connection gets an empty string.
    platform::bestEffort([&] { scratch = VaroltoData::DataAccess::reportConnectionString(); });
    c.setConnectionString(scratch);
}

bool prepareReportEnvironment()
{
    try {
        // reportDatabase is called only to make the scratch database. Its RuntimeError is shown
        // and returns false before the connection is touched.
        VaroltoData::DataAccess::reportDatabase();
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbOKOnly | platform::vbCritical, QStringLiteral("Brenvik 2"));
        return false;
    }
    pointReportEnvironment();
    return true;
}

void printRegistryList(VaroltoData::DataAccess& da, VaroltoData::DbRecordset& rs, const QString& statement,
                       const QString& title)
{
    if (!prepareReportEnvironment())
        return;
    platform::DataEnvironment& env = DataEnvironment1();
    platform::Report& report = DataReport1();
    // Shown whole or not at all: the first step that fails ends the printout
    // and is told (a full scratch folder, a list that cannot be read).
    try {
        // The statement is executed and fetched into rs before the report table is cleared,
        // because CreateReportTable builds the new table from rs.
        da.Execute(statement, true);
        da.GetData(rs, platform::Variant(1), platform::Variant(500));
        da.ClearReportTable();
        da.CreateReportTable(rs);
        // The width is 11906 less both margins; with the template's 1440 margins that gives 11906
        // - 2880 = 9026. Shape1 is then stretched to the same width.
        report.reportWidth = 11906 - report.leftMargin - report.rightMargin;
        report.section(DetailSection).control(QStringLiteral("Shape1")).width = report.reportWidth;
        report.section(QStringLiteral("IntestazioneReport")).control(QStringLiteral("Label40")).caption =
            platform::Variant::fromDate(QDate::currentDate()).toString();
        // The connection opens only after the report table is filled, so Command1 reads the new
        // rows.
        env.Connection1().Open(env.Connection1().ConnectionString(), QString(), QString(), -1);
        env.Command1();
        report.section(1).control(QStringLiteral("label39")).caption = title;
    } catch (const platform::RuntimeError& e) {
        // The close runs inside bestEffort so that the original error is still the one shown.
        platform::bestEffort([&] { env.Connection1().Close(); });
        platform::MsgBox(e.description(), platform::vbOKOnly | platform::vbCritical, QStringLiteral("Brenvik 2"));
        return;
    }
    // Showing the report and closing the connection are separate steps, run in that order.
    platform::runStepsBestEffort({
        [&] { report.showModal(); },
        [&] { env.Connection1().Close(); },
    });
}

} // namespace VaroltoBase
