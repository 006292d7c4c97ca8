/*
 * Builds a party registry's card on its page, fills it from one recordset row, and turns it back
 * into INSERT and UPDATE statements. The kColumns table links each card widget to the column it is
 * read from and to its SET piece. As a result, fillCard, insertStatement and updateStatement walk
 * the same 18 fields in the same order. The group combo is handled apart from that table and
 * exists only when the PartyCard has a groups query. The PartyCard flags decide whether Annulla
 * and a save re-enable Modifica and Elimina.
 */
#include "base/parties/PartyForm.h"

#include "base/WindowParts.h"
#include "platform/forms/ListView.h"
#include "base/parties/Module1.h"
#include "base/parties/VImg.h"
#include "platform/dialogs/CountryPicker.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"

namespace VaroltoBase {

namespace {
// Uses the "description|patterns" form that choosePicture hands to GetOpenFileName.
const QString kPictureFilter = QStringLiteral("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif");

// Card field, the column it is read from, and the piece that sets it in an update.
struct Column {
    // Object name of the card widget, used both by labelledField when building and by fieldText
    // and setFieldText afterwards.
    const char* field;
    // Column name that fillCard looks up in the recordset, which differs in spelling and case from
    // the update's column names.
    const char* readAs;
    // Text that updateStatement puts before the field's escaped value. Every piece after the first
    // opens by closing the previous value's quote.
    const char* updatePiece;
};
// insertStatement joins values by position, so this order must match the column list it spells
// out. updateStatement also finds the note entry by its exact piece text.
const Column kColumns[] = {
    {"Codice", "Codice", "SET [Codice] ='"},
    {"RagioneSociale", "Ragione sociale", "', [Ragione sociale]='"},
    {"Cognome", "cognome", "', cognome='"},
    {"Nome", "nome", "', nome='"},
    {"Indirizzo", "indirizzo", "', indirizzo='"},
    {"NumeroCivico", "numero civico", "', [numero civico]='"},
    {"CAP", "cap", "', cap='"},
    {"Localita", "località", "', località='"},
    {"Nazione", "nazione", "', nazione='"},
    {"Telefono", "telefono", "', telefono='"},
    {"Fax", "fax", "', fax='"},
    {"Cellulare", "cellulare", "', cellulare='"},
    {"EMail", "e-mail", "', [e-mail]='"},
    {"PaginaWeb", "pagina web", "', [pagina web]='"},
    {"CodiceFiscale", "codice fiscale", "', [codice fiscale]='"},
    {"PartitaIva", "partita iva", "', [partita iva]='"},
    {"Immagine", "immagine", "', immagine='"},
    {"Note", "note", "', [note]='"},
};
} // namespace

std::vector<FilterField> partyFilterFields()
{
    return {
        {QStringLiteral("Codice"), QStringLiteral("Codice"), {}},
        {QStringLiteral("Ragione sociale:"), QStringLiteral("[Ragione sociale]"), {}},
        {QStringLiteral("Nome:"), QStringLiteral("Nome"), {}},
        {QStringLiteral("Cognome:"), QStringLiteral("Cognome"), {}},
        {QStringLiteral("Codice fiscale:"), QStringLiteral("[codice fiscale]"), {}},
        {QStringLiteral("Partita iva:"), QStringLiteral("[Partita iva]"), {}},
        {QStringLiteral("Gruppo:"), QStringLiteral("Gruppo"), {}},
        {QStringLiteral("Note:"), QStringLiteral("Note"), {}},
    };
}

// Starts from tableSetup over the four listed columns and then overrides the titles and help
// topic. The report prints every column of the table.
RegistrySetup partySetup(const QString& table, const QString& title, const QString& prefix, const QString& topic,
                         const QString& reportTitle)
{
    RegistrySetup s = tableSetup(table, QStringLiteral("Codice,[Ragione sociale], Nome, Cognome"));
    s.title = title;
    s.prefix = prefix;
    s.helpTopic = topic;
    s.reportQuery = QStringLiteral("Select * from ") + table + QStringLiteral(";");
    s.reportTitle = reportTitle;
    s.filterFields = partyFilterFields();
    s.toolButtons = standardToolButtons();
    s.firstField = QStringLiteral("RagioneSociale");
    return s;
}

PartyForm::PartyForm(const QString& name, RegistrySetup setup, PartyCard card)
    : RegistryForm(name, std::move(setup)), card_(std::move(card))
{
}

// Positions are in twips. With the defaults, top runs 120, 480, 840, 1200 for Codice, Ragione
// sociale, Cognome and Nome, and the group row follows at groupTop 1560.
void PartyForm::buildCard(platform::PictureBox* page)
{
    const int step = card_.rowStep;
    int top = card_.firstTop;
    widenFor(labelledField(page, "Codice", "Label2", "Codice:", 1560, top, 1695, 15, 240), platform::widestCode(15));
    labelledField(page, "RagioneSociale", "Label3", "Ragione sociale:", 1560, top += step, 3255, 45, 240);
    labelledField(page, "Cognome", "Label4", "Cognome:", 1560, top += step, 3255, 45, 240);
    labelledField(page, "Nome", "Label5", "Nome:", 1560, top += step, 3255, 45, 240);
    // The combo named TxtGruppo exists only with a group. clearDropDowns and fillDropDowns check
    // hasGroup before findChild for that reason.
    if (hasGroup()) {
        auto* groupLabel = new platform::Label(page, QStringLiteral("Label18"), QStringLiteral("Gruppo:"));
        platform::moveTwips(groupLabel, 240, card_.groupTop, 1260, 255);
        auto* group = new platform::FCombo(page, QStringLiteral("TxtGruppo"));
        platform::moveTwips(group, 1560, card_.groupTop, 3255, 375);
    }

    auto* frame1 = new platform::FFrame(page, QStringLiteral("Frame1"), QStringLiteral("Indirizzo"));
    platform::moveTwips(frame1, 120, card_.addressTop, 4815, 2535);
    labelledField(frame1, "Indirizzo", "Label6", "Indirizzo:", 1440, 240, 3255, 45, 120);
    labelledField(frame1, "CAP", "Label8", "C.A.P.", 1440, 720, 1455, card_.capLength, 120);
    labelledField(frame1, "Localita", "Label9", "Località:", 1440, 1200, 3255, 45, 120);
    labelledField(frame1, "NumeroCivico", "Label7", "Provincia:", 1440, 1680, 735, 5, 120);
    labelledField(frame1, "Nazione", "Label10", "Nazione:", 1440, 2160, 2895, 45, 120);
    auto* country = new platform::FCommand(frame1, QStringLiteral("BtnSeleziona1"), QStringLiteral("..."));
    platform::moveTwips(country, 4440, 2160, 255, 255);
    country->onClick = [this] { pickCountry(); };

    auto* frame2 = new platform::FFrame(page, QStringLiteral("Frame2"), QStringLiteral("Altri dati"));
    platform::moveTwips(frame2, 5040, 120, 4335, 2535);
    labelledField(frame2, "Telefono", "Label11", "Telefono:", 1440, 240, 2775, 45, 120);
    labelledField(frame2, "Fax", "Label12", "Fax:", 1440, 720, 2775, 45, 120);
    labelledField(frame2, "Cellulare", "Label13", "Cellulare:", 1440, 1200, 2775, 45, 120);
    // EMail and PaginaWeb get no label here; their labels are made below as clickable,
    // link-coloured labels.
    labelledField(frame2, "EMail", nullptr, nullptr, 1440, 1680, 2775, 45, 120);
    labelledField(frame2, "PaginaWeb", nullptr, nullptr, 1440, 2160, 2775, 45, 120);
    const QColor link = platform::systemColour(platform::SystemColour::Highlight);
    for (auto [name, caption, y] : {std::tuple{"Label14", "E-mail:", 1680}, std::tuple{"Label15", "Pagina Web:", 2160}}) {
        auto* l = new platform::Label(frame2, QString::fromLatin1(name), QString::fromUtf8(caption));
        platform::moveTwips(l, 120, y, 1260, 255);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, link);
        l->setPalette(p);
        l->setCursor(Qt::PointingHandCursor);
    }
    // findChild finds the two labels just created by name, so renaming them in the loop above
    // breaks these lookups. The mail link opens even on an empty address, while the web link does
    // not.
    findChild<platform::Label*>(QStringLiteral("Label14"))->onClick = [this] {
        platform::openMail(fieldText(QStringLiteral("EMail")));
    };
    findChild<platform::Label*>(QStringLiteral("Label15"))->onClick = [this] {
        const QString web = fieldText(QStringLiteral("PaginaWeb"));
        if (!web.isEmpty())
            platform::openWebAddress(web);
    };

    auto* frame3 = new platform::FFrame(page, QStringLiteral("Frame3"), QStringLiteral("Dati fiscali"));
    platform::moveTwips(frame3, 5040, card_.fiscalTop, 4335, 1095);
    labelledField(frame3, "CodiceFiscale", "Label16", "Codice fiscale:", 1440, 240, 2775, 18, 120);
    labelledField(frame3, "PartitaIva", "Label17", "Partita Iva:", 1440, 720, 2775, 13, 120);

    auto* viewer = new platform::FCommand(page, QStringLiteral("FCommand1"), QStringLiteral("Immagine:"));
    platform::moveTwips(viewer, 5160, card_.pictureTop, 1215, 255);
    viewer->onClick = [this] {
        platform::bestEffort([this] { showImageViewer(fieldText(QStringLiteral("Immagine"))); });
    };
    labelledField(page, "Immagine", nullptr, nullptr, 6480, card_.pictureTop, 2610, card_.imageLength, 0);
    auto* browse = new platform::FCommand(page, QStringLiteral("BtnImg"), QStringLiteral("..."));
    platform::moveTwips(browse, 9120, card_.pictureTop, 255, 285);
    browse->onClick = [this] { choosePicture(); };

    auto* noteLabel = new platform::Label(page, QStringLiteral("Label19"), QStringLiteral("Note:"));
    // The label sits 240 twips above the note box, at 4560 with the default noteTop of 4800.
    platform::moveTwips(noteLabel, 120, card_.noteTop - 240, 1260, 255);
    auto* note = new platform::TextBox(page, QStringLiteral("Note"), true);
    platform::moveTwips(note, 120, card_.noteTop, 9255, card_.noteHeight);
    note->setVerticalScrollBar(true);
}

// The picker opens on the current Nazione text.
void PartyForm::pickCountry()
{
    // A picker closed without a choice gives no name: the country stays.
    const QString chosen = platform::PickCountry(fieldText(QStringLiteral("Nazione")));
    if (!chosen.isEmpty())
        setFieldText(QStringLiteral("Nazione"), chosen);
}

// A cancelled dialog gives an empty path, which leaves Immagine as it was.
void PartyForm::choosePicture()
{
    platform::bestEffort([this] {
        const QString path = platform::GetOpenFileName(QStringLiteral("Selezionare un'immagine"), kPictureFilter);
        if (!path.isEmpty())
            setFieldText(QStringLiteral("Immagine"), path);
    });
}

// Only row 0 is read. The group column is read apart from the table, and only when the card has a
// group.
void PartyForm::fillCard(VaroltoData::DbRecordset& rs)
{
    for (const auto& c : kColumns)
        setFieldText(QString::fromLatin1(c.field), rs.GetFieldValue(0, QString::fromUtf8(c.readAs)));
    if (hasGroup())
        setFieldText(QStringLiteral("TxtGruppo"), rs.GetFieldValue(0, QStringLiteral("gruppo")));
}

// Each value is escaped by toSql and joined with "','" inside one outer pair of quotes, so A, B, C
// become VALUES ('A','B','C'). The group value goes last, matching ",gruppo" at the end of the
// column list.
QString PartyForm::insertStatement()
{
    QStringList values;
    for (const auto& c : kColumns)
        values << toSql(fieldText(QString::fromLatin1(c.field)));
    if (hasGroup())
        values << toSql(fieldText(QStringLiteral("TxtGruppo")));
    return QStringLiteral("INSERT into ") + card_.table
           + QStringLiteral(" (Codice, [Ragione sociale],Cognome,Nome,Indirizzo")
           + QStringLiteral(",[Numero civico],cap,località,Nazione,telefono,fax,cellulare,[e-mail],[Pagina web],"
                            "[Codice fiscale],[Partita Iva],immagine,[note]")
           + (hasGroup() ? QStringLiteral(",gruppo) ") : QStringLiteral(") "))
           + QStringLiteral("VALUES ('") + values.join(QStringLiteral("','")) + QStringLiteral("');");
}

// For a group "G" with groupBeforeNote, the tail reads immagine='x', gruppo='G', [note]='n' WHERE
// codice='k'. Without groupBeforeNote it reads [note]='n', [gruppo]='G' WHERE. The row is found by
// OriginalCode, not by the edited Codice field.
QString PartyForm::updateStatement()
{
    QString sql = QStringLiteral("UPDATE ") + card_.updateTable + QLatin1Char(' ');
    const QString group = QStringLiteral("', gruppo='") + toSql(fieldText(QStringLiteral("TxtGruppo")));
    for (const auto& c : kColumns) {
        const QString piece = QString::fromUtf8(c.updatePiece);
        // The group piece goes before the note piece, which itself starts by closing the group
        // value's quote, so the quotes stay balanced.
        if (hasGroup() && card_.groupBeforeNote && piece == QLatin1String("', [note]='"))
            sql += group;
        sql += piece + toSql(fieldText(QString::fromLatin1(c.field)));
    }
    if (hasGroup() && !card_.groupBeforeNote)
        sql += QStringLiteral("', [gruppo]='") + toSql(fieldText(QStringLiteral("TxtGruppo")));
    // The leading quote closes the last value.
    return sql + QStringLiteral("' WHERE codice='") + toSql(OriginalCode) + QStringLiteral("';");
}

void PartyForm::clearDropDowns()
{
    if (hasGroup())
        findChild<platform::FCombo*>(QStringLiteral("TxtGruppo"))->Clear();
}

// Runs groupsQuery and reads from record 1 as many records as RecordCount reports. Each row's
// Descrizione becomes one combo item.
void PartyForm::fillDropDowns()
{
    if (!hasGroup())
        return;
    auto* group = findChild<platform::FCombo*>(QStringLiteral("TxtGruppo"));
    da_.Execute(card_.groupsQuery, true);
    da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
    for (qint32 r = 0; r < rs_.RecordsCount(); ++r)
        group->AddItem(rs_.GetFieldValue(r, QStringLiteral("Descrizione")));
}

void PartyForm::layoutCard() { fitNoteToPage(); }

void PartyForm::onAnnulla()
{
    // The kept code is a code, or the highest record number after a save:
    // only one that reads as false ("0") leaves "Modifica" as it was.
    if (card_.cancelEnablesEdit)
        platform::bestEffort([this] {
            // off starts false, so Modifica is enabled unless the conversion completes and reads
            // OriginalCode as false.
            bool off = false;
            platform::bestEffort([&] { off = !platform::Variant(OriginalCode).toBool(); });
            if (!off)
                button(QStringLiteral("BtnModifica"))->setEnabled(true);
        });
    // The delete re-enable runs after the base handler, so the base has no later say over
    // BtnElimina.
    RegistryForm::onAnnulla();
    if (card_.cancelEnablesDelete)
        platform::bestEffort([this] { button(QStringLiteral("BtnElimina"))->setEnabled(true); });
}

// Sets OriginalCode to the table's highest id, which onAnnulla then tests. After saving record 57,
// OriginalCode holds 57, which reads as true, so a later Annulla enables Modifica.
void PartyForm::onSaved()
{
    if (!card_.cancelEnablesEdit)
        return;
    // Read as the last record number rather than by walking the table.
    platform::bestEffort([this] {
        da_.Execute(QStringLiteral("select max(id) from ") + card_.table, true);
        da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
        OriginalCode = rs_.GetFieldValue(0, 0);
    });
}

} // namespace VaroltoBase
