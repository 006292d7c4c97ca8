/*
 * Builds the services registry window over table Prestazioni on the priced-item form. serviceSetup
 * configures the list, filter and toolbar, and servicePrices configures the read-only price frame
 * fed from Tariffe. buildCard lays out code, description, hourly cost, VAT frame, price frame and
 * note. onLoad connects, upgrades the schema, lists the first page and runs the remaining setup
 * steps. fillCard copies a record into the fields. insertStatement and updateStatement build SQL
 * text from the field texts through toSql, and onSaved refreshes the price lists.
 */
#include "base/staff-services/APrestazioni.h"

#include "base/WindowParts.h"
#include "base/articles/NumericField.h"
#include "platform/forms/ListView.h"
#include "base/EntryClass.h"
#include "base/parties/RegistryReport.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "services/Application.h"

#include <QPointer>

namespace VaroltoBase {

namespace {

RegistrySetup serviceSetup()
{
    RegistrySetup s = tableSetup(QStringLiteral("prestazioni"), QStringLiteral("Codice,Descrizione"));
    s.title = QStringLiteral("Anagrafica prestazioni");
    s.prefix = QStringLiteral("PR");
    s.helpTopic = QStringLiteral("::/AFornitori.htm");
    s.filterFields = {
        {QStringLiteral("Codice"), QStringLiteral("Codice"), {}},
        {QStringLiteral("Descrizione:"), QStringLiteral("Descrizione"), {}},
        {QStringLiteral("Costo orario:"), QStringLiteral("Prezzo"), {}},
        {QStringLiteral("Note:"), QStringLiteral("Note"), {}},
    };
    // Every standard button is kept in its order except Command3.
    for (const ToolButton& b : standardToolButtons())
        if (QLatin1String(b.name) != QLatin1String("Command3")) // no list printout
            s.toolButtons.push_back(b);
    s.firstField = QStringLiteral("Codice");
    // Loading a service enables "Modifica" through its prices, never "Elimina".
    s.recordEnablesCommands = false;
    s.listFillsPage = true;
    return s;
}

PriceFrameSetup servicePrices()
{
    PriceFrameSetup p;
    p.table = QStringLiteral("Prestazioni");
    // The query head stops right after the opening quote of codicearticolo's value.
    p.pricesHead = QStringLiteral("SELECT Descrizione,ricarico,sconto FROM Tariffe INNER JOIN TariffePrestazioni ON "
                                  "Tariffe.Codice = TariffePrestazioni.Codice where codicearticolo='");
    p.baseField = QStringLiteral("Prezzo");
    p.listCaption = QStringLiteral("Tariffe");
    p.listColumn = QStringLiteral("Tariffa");
    p.noPrices = QStringLiteral("Prestazione non ancora associata...");
    p.averagePattern = QStringLiteral("€ 0.00");
    return p;
}

// The hourly cost takes any key: a text that is no number becomes zero at
// once, and leaving the field formats the number.
void attachHourlyCost(platform::FText* field)
{
    // The handlers hold a QPointer, so they do nothing once the field has been destroyed.
    QPointer<platform::FText> f(field);
    field->onChange = [f] {
        // Worked example: typing "1a" makes the text non-numeric, so it is replaced at once with
        // "0.00".
        if (f && !platform::isNumeric(f->text()))
            f->setText(platform::format(platform::Variant(0.0), QStringLiteral("0.00")));
    };
    field->onLostFocus = [f] {
        if (f)
            platform::bestEffort([&] { f->setText(platform::format(platform::Variant(f->text()), QStringLiteral("#,0.00"))); });
    };
}

platform::ClassRegistration prestazioni(QStringLiteral("VaroltoBase.Prestazioni"),
                                        [] { return std::make_shared<EntryClass<APrestazioni>>(); }, true,
                                        QStringLiteral("Prestazioni"));

} // namespace

APrestazioni::APrestazioni() : PricedItemForm(QStringLiteral("APrestazioni"), serviceSetup(), servicePrices()) {}

void APrestazioni::buildCard(platform::PictureBox* page)
{
    widenFor(labelledField(page, "Codice", "Label2", "Codice:", 1800, 120, 1695, 15, 120), platform::widestCode(15));
    labelledField(page, "Descrizione", "Label3", "Descrizione:", 1800, 480, 2895, 255, 120);
    auto* cost = labelledField(page, "Prezzo", "Label4", "Costo orario €:", 1800, 840, 1455, 45, 120);
    widenFor(cost, widestAmount());
    cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    attachHourlyCost(cost);
    NumericField::limitToAmount(cost, QStringLiteral("Costo orario €"));
    // Zero until a service is shown, and again whenever the card is cleared.
    cost->setText(platform::format(platform::Variant(0.0), QStringLiteral("0.00")));
    buildVatFrame(page, "FFrame1", 120, 1320, 4575);
    buildPriceFrame(page, 4920, 120, 4530, 2415);

    auto* noteLabel = new platform::Label(page, QStringLiteral("Label5"), QStringLiteral("Note:"));
    platform::moveTwips(noteLabel, 120, 3240, 1620, 255);
    auto* note = new platform::TextBox(page, QStringLiteral("Note"), true);
    platform::moveTwips(note, 120, 3480, 9330, 3825);
    note->setVerticalScrollBar(true);
}

void APrestazioni::onLoad()
{
    VaroltoData::Application().FlatListView(findChild<platform::ListView*>(QStringLiteral("ListView2")));
    pointReportEnvironment();
    pageOffset_ = 0;
    da_.Connect();
    upgradeSchema();
    // Lists the first page of kPage rows, from row 1.
    GetList(1, kPage);
    // GetList leaves the first row selected when the list has one.
    button(QStringLiteral("BtnModifica"))->setEnabled(ListView1->topLevelItemCount() > 0);

    // The steps run in order, each inside the best-effort runner.
    platform::runStepsBestEffort({
        [this] { LockText(); },
        [this] { loadPictures(); },
        [this] { readTileMode(); },
        [this] { paintPictures(); },
        [this] { stretch_.Start(this); },
        [this] {
            // The help page comes from the setup's help topic "::/AFornitori.htm".
            platform::Variant page(VaroltoData::Application::helpPage(setup_.helpTopic));
            VaroltoData::Application().SetHelp(page);
        },
        [this] { clearVatRates(); },
        [this] { fillVatRates(); },
        // The rows come with the first service shown.
        [this] { resetAverages(); },
        [this] { TabStrip1->selectTab(2); },
    });
}

int APrestazioni::listColumnWidth(int column, int listWidth) const
{
    // Worked example: with listWidth 3000, column 0 gets 300 and every other column gets 2000.
    // roundHalfEven rounds a half to the even neighbour, so 2.5 becomes 2.
    return int(platform::roundHalfEven(column == 0 ? listWidth / 10.0 : listWidth / 1.5));
}

void APrestazioni::onResize()
{
    RegistryForm::onResize();
    // A resize lays the list out otherwise than a listing does.
    platform::bestEffort([this] {
        ListView1->hide();
        ListView1->setColumnWidth(0, 100);
        // Column 0 is fixed at 100 and column 1 gets the rest divided by 3.1; for example, width
        // 3200 gives (3200 - 100) / 3.1 = 1000.
        ListView1->setColumnWidth(1, int(platform::roundHalfEven((ListView1->width() - 100) / 3.1)));
        keepListWhole();
        ListView1->show();
    });
    platform::bestEffort([this] { sizePriceColumns(); });
}

void APrestazioni::layoutCard() { fitNoteToPage(); }

void APrestazioni::fillCard(VaroltoData::DbRecordset& rs)
{
    // The field names are also the column names. The note is read from the lowercase column
    // "note".
    for (const char* name : {"Codice", "Descrizione", "Prezzo"})
        setFieldText(QString::fromLatin1(name), rs.GetFieldValue(0, QString::fromLatin1(name)));
    setFieldText(QStringLiteral("Note"), rs.GetFieldValue(0, QStringLiteral("note")));
    selectStoredRate(rs);
}

void APrestazioni::onNuovo()
{
    RegistryForm::onNuovo();
    platform::runStepsBestEffort({
        [this] { selectFirstRate(); },
        [this] { resetPriceFrame(); },
    });
}

void APrestazioni::onAnnulla()
{
    // "Elimina" is enabled before the base cancel runs.
    platform::bestEffort([this] { button(QStringLiteral("BtnElimina"))->setEnabled(true); });
    RegistryForm::onAnnulla();
}

void APrestazioni::onSaved() { AggiornaListini(); }

QString APrestazioni::insertStatement()
{
    // The values go in column order Codice, Descrizione, Prezzo, Iva, note. Each passes through
    // toSql, and they are joined with "','" inside one outer pair of quotes, so A and B become
    // ('A','B').
    const QStringList values{toSql(fieldText(QStringLiteral("Codice"))), toSql(fieldText(QStringLiteral("Descrizione"))),
                             toSql(fieldText(QStringLiteral("Prezzo"))), toSql(chosenRate()),
                             toSql(fieldText(QStringLiteral("Note")))};
    return QStringLiteral("INSERT into Prestazioni (Codice, Descrizione,Prezzo,Iva,[note]) VALUES ('")
           + values.join(QStringLiteral("','")) + QStringLiteral("');");
}

QString APrestazioni::updateStatement()
{
    // Each piece closes the previous value's quote. The WHERE clause uses OriginalCode, so an
    // edited code still finds the stored row.
    const std::pair<const char*, QString> pieces[] = {
        {"SET [Codice] ='", fieldText(QStringLiteral("Codice"))},
        {"', [Descrizione]='", fieldText(QStringLiteral("Descrizione"))},
        {"', prezzo='", fieldText(QStringLiteral("Prezzo"))},
        {"', iva='", chosenRate()},
        {"', [note]='", fieldText(QStringLiteral("Note"))},
        {"' WHERE codice='", OriginalCode},
    };
    QString sql = QStringLiteral("UPDATE prestazioni ");
    for (const auto& [piece, value] : pieces)
        sql += QString::fromLatin1(piece) + toSql(value);
    // The final "';" closes the quote opened by the WHERE piece.
    return sql + QStringLiteral("';");
}

} // namespace VaroltoBase
