/*
 * Prints the company letterhead. The dialog lists the saved layouts of "Carta intestata". On OK it
 * rebuilds the report template, reads the company record and the chosen layout's rows, and moves
 * each element to the layout's percentages of the page width and height. It fills the captions
 * from company columns, refreshes the report's rows and shows the report modally. The template
 * lives in one static owned by letterhead(); DataReport6() builds it on demand and each print
 * throws it away, so one print's placements never carry into the next.
 */
#include "base/company-print/FCartaIntestata.h"

#include "base/parties/RegistryReport.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/jet/Jet.h"
#include "platform/reports/DataEnvironment.h"
#include "platform/reports/Report.h"
#include "platform/runtime/Steps.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"

#include <memory>

namespace VaroltoBase {

namespace {

// Name of the report's detail section; its rows come from the data environment's Command4.
const QString kDetail = QStringLiteral("Command4_Dettaglio");
// The height of a page in the layouts' percentages: 29.7 cm at 561 twips.
constexpr double kPageHeight = 29.7 * 561;
// How many times the report's rows are refreshed before the print gives up.
constexpr int kRefreshAttempts = 3;
const QString kTitle = QStringLiteral("Brenvik 2");

// Registered at static initialisation; each request makes a new modal entry for the dialog.
platform::ClassRegistration cartaIntestata(QStringLiteral("VaroltoBase.CartaIntestata"),
                                           [] { return std::make_shared<ModalEntry<FCartaIntestata>>(); }, true,
                                           QStringLiteral("Carta intestata"));

// What a layout row places: the element its Campo names, the report control,
// and the company column of the caption (none for the logo).
struct Placement {
    const char* campo;
    const char* control;
    const char* column;
};
// Campo is matched exactly, case included, and a row whose Campo is in none of these places
// nothing. Only the logo has no company column: it takes a height from the layout instead of a
// caption, while the texts keep their designed heights.
const Placement kPlacements[] = {
    {"Logo", "logo", nullptr},
    {"RagioneSociale", "ragionesociale", "ragione sociale"},
    {"Indirizzo", "indirizzo", "indirizzo"},
    {"NCivico", "ncivico", "ncivico"},
    {"Nazione", "nazione", "nazione"},
    {"Telefono", "telefono", "telefono"},
    {"Fax", "fax", "fax"},
    {"CCIAA", "cciaa", "numero di iscrizione alla cciaa"},
    {"CapitaleSociale", "capitalesociale", "capitale sociale"},
    {"PartitaIva", "partitaiva", "partita iva"},
    {"CodiceFiscale", "codicefiscale", "codice fiscale"},
};

QImage placeholder()
{
    // A blank white picture, which the logo keeps when the company's file cannot be loaded.
    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

void buildTemplate(platform::Report& r)
{
    using Kind = platform::ReportSection::Kind;
    r.caption = QStringLiteral("Stampa documento");
    // Positions and sizes are in twips; each label shows its designed caption until a layout row
    // replaces it.
    auto& detail = r.addSection(kDetail, Kind::Detail, 16571);
    detail.addImage(QStringLiteral("Logo"), 226, 226, 2040, 794, placeholder());
    const struct {
        const char* name;
        double left, top, width, height;
        const char* caption;
    } labels[] = {
        {"RagioneSociale", 2720, 339, 2040, 225, "Ragione Sociale"},
        {"Indirizzo", 2720, 566, 2040, 225, "Indirizzo"},
        {"Telefono", 2720, 793, 1440, 240, "Telefono"},
        {"CodiceFiscale", 2721, 1020, 1440, 240, "Codice Fiscale"},
        {"CapitaleSociale", 2720, 1246, 1440, 240, "Capitale Sociale"},
        {"NCivico", 2720, 1473, 1440, 240, "NCivico"},
        {"Fax", 2720, 1700, 1440, 240, "Fax"},
        {"PartitaIva", 5214, 339, 1440, 240, "Partita Iva"},
        {"Nazione", 5214, 566, 1440, 240, "Nazione"},
        {"CCIAA", 5214, 793, 1440, 240, "CCIAA"},
    };
    for (const auto& l : labels)
        detail.addLabel(QString::fromLatin1(l.name), l.left, l.top, l.width, l.height, QString::fromLatin1(l.caption));
    r.setDataSource(DataEnvironment1(), QStringLiteral("Command4"));
}

std::unique_ptr<platform::Report>& letterhead()
{
    // Sole owner of the template: resetting it destroys the report, and the next DataReport6
    // builds a new one.
    static std::unique_ptr<platform::Report> report;
    return report;
}

// A length of a layout row, converted with the locale; a text that is no
// number raises, and the property keeps its value.
double percent(const QString& text)
{
    double v = 0;
    if (!platform::parseNumber(text, &v))
        platform::raise(platform::ErrTypeMismatch);
    return v;
}

} // namespace

platform::Report& DataReport6()
{
    if (!letterhead()) {
        letterhead() = std::make_unique<platform::Report>();
        buildTemplate(*letterhead());
    }
    return *letterhead();
}

FCartaIntestata::FCartaIntestata()
    : LayoutDialog(QStringLiteral("FCartaIntestata"), QStringLiteral("Stampa carta intestata"), 3975, 3690)
{
    QPalette workspace = palette();
    workspace.setColor(QPalette::Window, platform::systemColour(platform::SystemColour::ApplicationWorkspace));
    setPalette(workspace);
    setAutoFillBackground(true);
    platform::moveTwips(ListView1, 120, 120, 3735, 3015);
    auto* ok = new platform::FCommand(this, QStringLiteral("Command1"), QStringLiteral("&OK"));
    platform::moveTwips(ok, 120, 3240, 1815, 375);
    ok->onClick = [this] { printLetterhead(); };
    setDefaultButton(ok);
    auto* cancel = new platform::FCommand(this, QStringLiteral("Command2"), QStringLiteral("&Annulla"));
    platform::moveTwips(cancel, 2040, 3240, 1815, 375);
    cancel->onClick = [this] { Unload(); };
    // Escape and the frame's close are "Annulla"
    setCancelButton(cancel);
    platform::moveTwips(Image1, 1800, -120, 975, 855);
}

void FCartaIntestata::onLoad()
{
    // The report environment is pointed first; a failure in the chrome or the fitting still lets
    // the layouts be listed.
    pointReportEnvironment();
    platform::runStepsBestEffort({
        [this] { loadChrome(); },
        [this] { fitLayout(); },
        [this] { listLayouts(QStringLiteral("Carta intestata")); },
    });
}

void FCartaIntestata::printLetterhead()
{
    // Returns without a message when the environment cannot be prepared.
    if (!prepareReportEnvironment())
        return;
    auto notPrinted = [](const platform::RuntimeError& why) {
        platform::tellNotDone(QStringLiteral("Impossibile stampare la carta intestata"), why, kTitle);
    };
    // A fresh template: what the layout does not place stands as designed.
    letterhead().reset();
    platform::Report& report = DataReport6();
    VaroltoData::DataAccess da;
    VaroltoData::DbRecordset company;
    VaroltoData::DbRecordset layout;
    bool noCompany = false;
    // Runs the steps as one command and yields the failure, if any, which is reported and ends the
    // print.
    const auto failed = platform::runCommand({
        [&] { da.Connect(); },
        [&] {
            // The margins are zeroed before the width is worked out from them, so the width
            // subtracts no margin.
            report.leftMargin = report.rightMargin = report.topMargin = report.bottomMargin = 0;
            report.reportWidth = 11907 - report.leftMargin - report.rightMargin - 10;
        },
        [&] { da.Execute(QStringLiteral("select * from azienda;"), true); },
        [&] {
            // All the company's rows are read, though only the first feeds the logo and the
            // captions.
            da.GetData(company, platform::Variant(qint32(1)), platform::Variant(qint32(da.RecordCount())));
            noCompany = company.RecordsCount() == 0;
            if (noCompany)
                return;
            // A logo file that is gone or is no picture leaves the template's
            // placeholder: the sheet is true without it. An empty path, no picture.
            platform::bestEffort([&] {
                report.section(1).control(QStringLiteral("Logo")).picture =
                    platform::LoadPicture(company.GetFieldValue(0, QStringLiteral("Logo aziendale"))).toImage();
            });
            da.ClearReportTable();
            da.CreateReportTable(company);
            const QTreeWidgetItem* chosen = ListView1->SelectedItem();
            // With no layout chosen, `layout` stays empty, and the sheet prints as designed.
            if (!chosen)
                return;
            da.Execute(QStringLiteral("select * from stampa where descrizione='") + da.ToSql(chosen->text(0))
                           + QStringLiteral("';"),
                       true);
            da.GetData(layout, platform::Variant(qint32(1)), platform::Variant(qint32(da.RecordCount())));
        },
    });
    if (failed) {
        notPrinted(*failed);
        return;
    }
    // A sheet without the company is no letterhead.
    if (noCompany) {
        platform::MsgBox(QStringLiteral("Mancano i dati dell'azienda: la carta intestata non è stata stampata. "
                                        "Inserirli in \"Azienda\" e riprovare."),
                         platform::vbOKOnly | platform::vbExclamation, kTitle);
        return;
    }
    // Each layout row is matched against the placements; the first match sets the element and ends
    // the search.
    for (qint32 i = 0; i < layout.RecordsCount(); ++i) {
        QString campo;
        // A Campo that cannot be read stays empty and matches no placement.
        platform::bestEffort([&] { campo = layout.GetFieldValue(i, QStringLiteral("Campo")); });
        for (const Placement& p : kPlacements) {
            if (campo != QLatin1String(p.campo))
                continue;
            // The control is looked up at each use, so one missing from the template fails only
            // its own property.
            auto control = [&]() -> platform::ReportControl& {
                return report.section(1).control(QString::fromLatin1(p.control));
            };
            // Each property is set on its own, so a bad left does not stop the top. Example: top
            // "5" gives 5 × 16661.7 / 100 = 833.085 twips, and left "10" gives a tenth of the
            // report width.
            auto width = [&] { return report.reportWidth; };
            auto value = [&](const char* column) { return layout.GetFieldValue(i, QString::fromLatin1(column)); };
            // a length that is no number leaves the element where the design has it
            platform::bestEffort([&] { control().left = percent(value("left")) * width() / 100; });
            platform::bestEffort([&] { control().top = percent(value("top")) * kPageHeight / 100; });
            platform::bestEffort([&] { control().width = percent(value("width")) * width() / 100; });
            if (p.column)
                platform::bestEffort([&] { control().caption = company.GetFieldValue(0, QString::fromLatin1(p.column)); });
            else
                platform::bestEffort([&] { control().height = percent(value("height")) * kPageHeight / 100; });
            break;
        }
    }

    // The report's rows: a few attempts, the commands held meanwhile.
    platform::DataEnvironment& env = DataEnvironment1();
    // Every command in the dialog, OK and Annulla alike, is disabled during the refresh and
    // enabled again whatever the outcome.
    const QList<platform::FCommand*> commands = findChildren<platform::FCommand*>();
    for (auto* c : commands)
        c->setEnabled(false);
    bool refreshed = false;
    // Up to three attempts, stopping at the first that completes. Each attempt opens the
    // connection if it is closed, runs the command if its recordset is not open, then requeries.
    for (int attempt = 0; attempt < kRefreshAttempts && !refreshed; ++attempt) {
        refreshed = platform::bestEffort([&env] {
            if (env.Connection1().State() != platform::DataEnvironment::adStateOpen)
                env.Connection1().Open();
            if (!env.rsCommand4()->isOpen())
                env.Command4();
            env.rsCommand4()->requery();
        });
    }
    for (auto* c : commands)
        c->setEnabled(true);
    if (!refreshed) {
        platform::MsgBox(QStringLiteral("Impossibile preparare la carta intestata: i dati di stampa non sono leggibili."),
                         platform::vbOKOnly | platform::vbCritical, kTitle);
        return;
    }
    // The connection is closed whether or not the report could be shown; a failure to show it is
    // reported afterwards.
    const auto shown = platform::failureOf([&report] { report.showModal(); });
    platform::bestEffort([&env] { env.Connection1().Close(); });
    if (shown)
        notPrinted(*shown);
}

} // namespace VaroltoBase
