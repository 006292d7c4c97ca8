#include "base/documents/FFatture.h"

#include "base/PartyPickers.h"
#include "base/documents/DocumentText.h"
#include "base/parties/Module1.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QDir>
#include <QScopedValueRollback>

#include <functional>
#include <memory>

namespace VaroltoBase {

namespace {

constexpr qint32 kPage = 500;

// The outside bank picker, by its class identifier.
const QString kBankPicker = QStringLiteral("{BBD4A052-72D2-4010-9C15-F97ACCA1508E}");

// Header field, the column the load reads it from.
struct Column {
    const char* field;
    const char* readAs;
};
const Column kHeader[] = {
    {"NDoc", "ndoc"},
    {"TxtData", "data"},
    {"TxtDestinatario", "destinatario"},
    {"TxtDestinazione", "luogo di destinazione"},
    {"TxtCFiscale", "codice fiscale"},
    {"TxtPIva", "partita iva"},
    {"TxtMPagamento", "condizioni di pagamento"},
    {"TxtBanca", "banca"},
    {"TxtCC", "cc"},
    {"TxtABI", "abi"},
    {"TxtCAB", "cab"},
    {"TxtBIC", "bic"},
    {"TxtIBAN", "iban"},
    {"QPagata", "Percentuale"},
};
const Column kExpensesAndNotes[] = {
    {"TxtSBanca", "Spese bancarie"},
    {"TxtSpTrasporto", "Trasporto"},
    {"TxtSconto", "sconti"},
    {"Annotazione", "annotazione"},
    {"AnnotazioneEstesa", "annotazioneestesa"},
    {"AspettoEBeni", "aspettoebeni"},
    {"PesoLordo", "pesolordo"},
    {"Colli", "colli"},
    {"Porto", "porto"},
    {"TrasportoACuraDi", "trasportoacuradi"},
    {"DataInizio", "datainizio"},
    {"OraInizio", "orainizio"},
    {"Vettore", "vettore"},
    {"Causale", "causale"},
};
// Line-list column, the dettaglifatture column the load reads it from.
const char* const kLineColumns[] = {"Codice", "descrizione", "um", "quantita", "prezzo", "sconto", "importo", "iva"};

// The fields stored after the number, in the order of the header's columns.
const char* const kAfterNumber[] = {"TxtMPagamento", "TxtABI", "TxtCAB", "TxtBIC", "TxtIBAN", "TxtBanca", "TxtCC",
                                    "TxtSconto", "TxtSBanca", "TxtSpTrasporto"};
// What the card does not edit, which an edit takes from the stored row.
const QString kStoredStatus = QStringLiteral("[") + documentMarks().join(QStringLiteral("],[")) + QStringLiteral("]");
const char* const kNotes[] = {"Annotazione", "AnnotazioneEstesa", "AspettoEBeni", "PesoLordo", "Colli", "Porto",
                              "TrasportoACuraDi", "DataInizio", "OraInizio", "Vettore", "Causale", "Txt4Imposta"};

QString money(double v) { return platform::format(platform::Variant(v), QStringLiteral("#,0.00")); }

} // namespace

const QStringList& documentMarks()
{
    // the order of the stored status that an edit keeps; the stock mark last
    static const QStringList marks = {QStringLiteral("Emesso"), QStringLiteral("Annullato"), QStringLiteral("Pagato"),
                                      QStringLiteral("Percentuale"), QStringLiteral("Scaricato")};
    return marks;
}

void FFatture::resetTotals()
{
    setText("TxtSBanca", money(0));
    setText("TxtSpTrasporto", money(0));
    setText("TxtSconto", QStringLiteral("0"));
    for (const char* name : {"TxtINetto", "TxtTotSpese", "TxtImponibile", "TxtTotImposta", "TxtTotale",
                             "TxtImportoTotale"})
        setText(name, money(0));
}

// The lines: under the number and year, else under the bare number of
// documents stored before the year was part of the key.
bool FFatture::openStoredLines(const QString& number, const QString& year, const QString& documentKind)
{
    const QString head = QStringLiteral("select * from DettagliFatture where ndoc='");
    const QString tail = QStringLiteral("' and [Tipo documento] ='") + da_.ToSql(documentKind)
                         + QStringLiteral("' order by ID;");
    if (!year.isEmpty()) {
        da_.Execute(head + da_.ToSql(number + year) + tail, true);
        if (da_.RecordCount() > 0)
            return true;
    }
    da_.Execute(head + da_.ToSql(number) + tail, true);
    return da_.RecordCount() > 0;
}

void FFatture::GetRecord(const QString& ID)
{
    // The card shows what can be read; what cannot is kept with its cause,
    // for no command to take the card for the document whole.
    unreadCause_.reset();
    undated_ = false;
    auto readStored = [this](const std::function<void()>& read) {
        try {
            read();
            return true;
        } catch (const platform::RuntimeError& e) {
            if (!unreadCause_)
                unreadCause_ = e.description().isEmpty() ? platform::RuntimeError::standardDescription(e.number())
                                                         : e.description();
        } catch (const std::exception& e) {
            if (!unreadCause_)
                unreadCause_ = QString::fromLocal8Bit(e.what());
        }
        return false;
    };
    bool found = false;
    platform::runStepsBestEffort({
        [this] { ListView2->clear(); },
        [&] {
            QString id;
            // Only a record number reaches the statement.
            if (!wholeNumber(ID, &id))
                return;
            readStored([&] {
                da_.Execute(QStringLiteral("select * from Fatture where id=") + id, true);
                found = da_.RecordCount() > 0;
            });
        },
    });
    if (!found) {
        platform::bestEffort([this] { ClearFormFields(this); });
        return;
    }
    auto stored = [this](const char* column) { return WorkRecords.GetFieldValue(0, QString::fromLatin1(column)); };
    QString number, year;
    platform::runStepsBestEffort({
        [this] { da_.GetData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(qint32(1))); },
        [&] {
            for (const auto& c : kHeader)
                platform::bestEffort([&] { setText(c.field, stored(c.readAs)); });
        },
        [&] { RecipientCode = stored("CodCliente"); },
        [&] {
            cmd("FCommand7")->setValue(stored("Annullato") == QLatin1String("1"));
            cmd("FCommand8")->setValue(stored("Pagato") == QLatin1String("1"));
            cmd("FCommand6")->setValue(stored("Emesso") == QLatin1String("1"));
        },
        [&] {
            // A document whose stock was updated can no longer be edited.
            const bool unloaded = stored("Scaricato") == QLatin1String("1");
            cmd("FCommand12")->setEnabled(!unloaded);
            cmd("BtnModifica")->setEnabled(!unloaded);
        },
        [this] { resetTotals(); },
        [&] {
            for (const auto& c : kExpensesAndNotes)
                platform::bestEffort([&] { setText(c.field, stored(c.readAs)); });
        },
        [&] {
            double withholding = 0;
            if (platform::parseNumber(stored("Ritenuta"), &withholding) && withholding > 0) {
                cmd("FCommand16")->setValue(true);
            } else {
                setText("Txt4Imposta", QString());
                cmd("FCommand16")->setValue(false);
            }
        },
        [&] {
            number = text("NDoc");
            year = yearOf(text("TxtData"));
            undated_ = year.isEmpty();
        },
    });

    bool haveLines = false;
    readStored([&] { haveLines = openStoredLines(number, year, kind()); });
    if (!haveLines)
        return;
    platform::runStepsBestEffort({
        [&] {
            // every line or none: a card of part of them would be taken for the document
            readStored([this] {
                da_.GetWholeData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
                for (qint32 r = 0; r < WorkRecords.RecordsCount(); ++r) {
                    QStringList columns;
                    for (const char* c : kLineColumns)
                        columns << WorkRecords.GetFieldValue(r, QString::fromLatin1(c));
                    appendLine(columns);
                }
            });
        },
        [this] {
            // The first line into the boxes before anything works the totals
            // out, so that no line takes the boxes of the last document.
            if (ListView2->topLevelItemCount() > 0)
                ListView2->setSelectedItem(ListView2->topLevelItem(0));
            onLineSelected();
        },
        [this] {
            if (text("TxtSconto").isEmpty())
                setText("TxtSconto", QStringLiteral("0"));
        },
        [this] { CalcIva(); },
        [this] {
            // Totals of the lines read would pass for the document's.
            if (!unreadCause_)
                return;
            const QScopedValueRollback quiet(writingTotals_, true);
            for (const char* name : {"TxtINetto", "TxtTotSpese", "TxtImponibile", "TxtTotImposta", "TxtTotale",
                                     "TxtImportoTotale"})
                setText(name, QString());
            for (const char* name : {"List1", "List2"})
                findChild<platform::ListBox*>(QString::fromLatin1(name))->Clear();
        },
    });
}

bool FFatture::tellUnread(const QString& consequence)
{
    if (!unreadCause_ && undated_) {
        message(undatedDocument(consequence), platform::vbOKOnly | platform::vbCritical);
        return true;
    }
    if (!unreadCause_)
        return false;
    message(QStringLiteral("Impossibile leggere il documento dal database %1: %2 Causa: %3")
                .arg(QDir::toNativeSeparators(platform::jet::parseConnectionString(da_.ConnectionString()).dataSource),
                     consequence, *unreadCause_),
            platform::vbOKOnly | platform::vbCritical);
    return true;
}

void FFatture::beginEditing(bool newDocument)
{
    cmd("BtnSalva")->setEnabled(true);
    cmd("BtnAnnulla")->setEnabled(true);
    for (const char* name : {"BtnElimina", "BtnNuovo", "BtnModifica", "FCommand13"})
        cmd(name)->setEnabled(false);
    auto* withholding = cmd("FCommand16");
    withholding->setEnabled(true);
    if (newDocument)
        withholding->setValue(false);
    UnLockText();
}

void FFatture::onNuovo()
{
    TabStrip1->selectTab(2);
    ClearFormFields(this);
    ListView2->clear();
    setText("NDoc", proposedNumber(kind()));
    setText("TxtData", today());
    resetTotals();
    IsNewRecord = -1;
    RecipientCode = QStringLiteral("0");
    editedId_.clear();
    beginEditing(true);
}

void FFatture::onModifica()
{
    QString id;
    if (!wholeNumber(selectedId(), &id))
        return;
    reloadCard();
    // The tab has loaded the document again: a card without what could not
    // be read would be stored over the document whole.
    if (tellUnread(QStringLiteral("il documento non è stato aperto in modifica.")))
        return;
    // One that another station has since closed by its stock update, stored
    // anew or deleted is not edited.
    da_.Execute(QStringLiteral("select Scaricato from fatture where ID=") + id, true);
    VaroltoData::DbRecordset stored;
    da_.GetData(stored, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    if (stored.RecordsCount() == 0 || stored.GetFieldValue(0, 0) == QLatin1String("1")) {
        if (stored.RecordsCount() == 0)
            TabStrip1->selectTab(1);
        tellChangedElsewhere(QStringLiteral("non è stato aperto in modifica."));
        return;
    }
    IsNewRecord = 0;
    editedId_ = id;
    editedNumber_ = text("NDoc");
    editedYear_ = yearOf(text("TxtData"));
    beginEditing(false);
}

void FFatture::onSalva()
{
    if (!saveDocument())
        return;
    QString saved;
    platform::bestEffort([&] { saved = savedDocumentId(); });
    platform::runStepsBestEffort({
        [this] {
            TabStrip1->setEnabled(true);
            for (const char* name : {"BtnNuovo", "BtnElimina", "Command4"})
                cmd(name)->setEnabled(true);
            for (const char* name : {"BtnSalva", "BtnAnnulla", "FCommand16"})
                cmd(name)->setEnabled(false);
        },
        [this] { LockText(); },
        [this] { cmd("FCommand13")->setEnabled(true); },
        [this] { TabStrip1->selectTab(1); },
        [&] { selectDocument(saved); },
    });
}

// The record number of the document just saved: the latest of its kind,
// number and year.
QString FFatture::savedDocumentId()
{
    const QString year = yearOf(text("TxtData"));
    QString number;
    if (year.isEmpty() || !wholeNumber(text("NDoc"), &number))
        return QString();
    da_.Execute(QStringLiteral("select top 1 id from fatture where [Tipo di documento] ='") + da_.ToSql(kind())
                    + QStringLiteral("' and ndoc=") + number + QStringLiteral(" and ") + inYear(QStringLiteral("data"), year)
                    + QStringLiteral(" order by id desc;"),
                true);
    VaroltoData::DbRecordset rs;
    da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
    return rs.RecordsCount() > 0 ? rs.GetFieldValue(0, 0) : QString();
}

// Highlights the document of that record number and shows it; when the page
// lacks it no row is highlighted and the card is emptied, so that nothing
// stands in for it.
void FFatture::selectDocument(const QString& id)
{
    for (int r = 0; r < ListView1->topLevelItemCount() && r < ListIds.RecordsCount(); ++r)
        if (ListIds.GetFieldValue(r, 0) == id) {
            ListView1->setSelectedItem(ListView1->topLevelItem(r));
            onListClick();
            return;
        }
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
    ClearFormFields(this);
    ListView2->clear();
}

bool FFatture::saveDocument()
{
    const QString year = yearOf(text("TxtData"));
    if (year.isEmpty()) {
        message(QStringLiteral("La data inserita non è valida."), platform::vbOKOnly | platform::vbCritical);
        txt("TxtData")->SetFocus();
        return false;
    }
    QString number;
    if (!wholeNumber(text("NDoc"), &number)) {
        message(QStringLiteral("Il numero di documento inserito non è valido."), platform::vbOKOnly | platform::vbCritical);
        txt("NDoc")->SetFocus();
        return false;
    }
    if (!linesAreNumbers() || !totalsFromLines())
        return false;
    const QString docKind = da_.ToSql(kind());
    const bool edit = IsNewRecord == 0;
    auto sql = [this](const char* field) { return da_.ToSql(text(field)); };

    try {
        if (!da_.BeginTrans())
            return false;
        auto refused = [this] {
            platform::bestEffort([this] { da_.RollbackTrans(); });
            return false;
        };
        // An edit replaces the document as stored now, not as this window
        // loaded it: what the card does not edit comes from the stored row,
        // and a document that another station has since closed by its stock
        // update, stored anew (under another record number) or deleted is
        // not written over.
        QStringList kept;
        if (edit) {
            da_.Execute(QStringLiteral("select ") + kStoredStatus + QStringLiteral(" from fatture where ID=") + editedId_,
                        true);
            VaroltoData::DbRecordset stored;
            da_.GetData(stored, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
            if (stored.RecordsCount() == 0 || stored.GetFieldValue(0, 4) == QLatin1String("1")) {
                refused();
                tellChangedElsewhere(QStringLiteral("le modifiche non sono state salvate."));
                return false;
            }
            for (int c = 0; c < 5; ++c)
                kept << da_.ToSql(stored.GetFieldValue(0, c));
        }
        // The same number in the same kind and calendar year, the edited document aside.
        da_.Execute(QStringLiteral("select * from fatture where [Tipo di documento] ='") + docKind
                        + QStringLiteral("' and ndoc=") + number + QStringLiteral(" and ") + inYear(QStringLiteral("data"), year)
                        + (edit ? QStringLiteral(" and ID<>") + editedId_ : QString()) + QStringLiteral(";"),
                    true);
        if (da_.HasRecord(1)) {
            refused();
            message(QStringLiteral("Il numero di documento inserito è già presente."),
                    platform::vbOKOnly | platform::vbInformation);
            return false;
        }
        // A refused statement raises: nothing is kept, and the catch tells why.
        if (edit)
            da_.ExecuteOrRaise(QStringLiteral("DELETE from fatture where ID=") + editedId_ + QStringLiteral(";"));
        QString oldNumber;
        if (edit && wholeNumber(editedNumber_, &oldNumber) && (oldNumber != number || editedYear_ != year))
            da_.ExecuteOrRaise(QStringLiteral("DELETE from dettaglifatture where ndoc='") + da_.ToSql(oldNumber + editedYear_)
                               + QStringLiteral("' and [Tipo documento]='") + docKind + QStringLiteral("';"));
        da_.ExecuteOrRaise(QStringLiteral("DELETE from dettaglifatture where ndoc='") + da_.ToSql(number + year)
                           + QStringLiteral("' and [Tipo documento]='") + docKind + QStringLiteral("';"));

        QStringList values = {sql("TxtData"), sql("TxtPIva"), sql("TxtCFiscale"), docKind, sql("TxtDestinatario"),
                              sql("TxtDestinazione")};
        QStringList rest;
        for (const char* f : kAfterNumber)
            rest << sql(f);
        rest << QStringLiteral("0") << sql("TxtTotale") << da_.ToSql(RecipientCode);
        for (const char* f : kNotes)
            rest << sql(f);
        QString columns = QStringLiteral(
            "INSERT into fatture (data,[Partita Iva],[Codice fiscale],[Tipo di documento],[Destinatario],"
            "[Luogo di destinazione], [NDOC] ,[Condizioni di pagamento],[Abi],[CAB] ,BIC,IBAN,[Banca], [CC],[sconti],"
            "[spese bancarie],trasporto, [importo], [totale],CodCliente,[Annotazione], [AnnotazioneEstesa], "
            "[AspettoEBeni],PesoLordo,[Colli], [Porto], [TrasportoACuraDi],DataInizio,[OraInizio], [Vettore], "
            "[Causale],[Ritenuta]");
        // An edit keeps what the status commands wrote; a new or converted document starts without.
        if (edit) {
            columns += QLatin1Char(',') + kStoredStatus;
            rest << kept;
        }
        const QString header = columns + QStringLiteral(")VALUES  ('") + values.join(QStringLiteral("','"))
                               + QStringLiteral("',") + number + QStringLiteral(",'")
                               + rest.join(QStringLiteral("','")) + QStringLiteral("');");
        da_.ExecuteOrRaise(header);
        writeLines(number + year);
        if (IsNewRecord == -1 && documentKinds().contains(kind()))
            da_.ExecuteOrRaise(QStringLiteral("UPDATE NumerazioneFatture SET [") + kind() + QStringLiteral("] ='")
                               + number + QStringLiteral("'"));
        return da_.CommitTrans();
    } catch (const platform::RuntimeError& e) {
        // Refused or not even opened: nothing was written.
        platform::bestEffort([this] { da_.RollbackTrans(); });
        tellNotDone(QStringLiteral("Impossibile salvare il documento"), e);
        return false;
    }
}

void FFatture::onElimina()
{
    const int rows = ListView1->topLevelItemCount();
    if (rows == 0)
        return;
    if (rows == 1) {
        for (const char* name : {"FCommand6", "FCommand7", "FCommand8"})
            cmd(name)->setEnabled(false);
        txt("QPagata")->setEnabled(false);
    }
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    if (message(QStringLiteral("Si desidera eliminare il record selezionato?"), platform::vbYesNo | platform::vbQuestion)
        == platform::vbNo)
        return;
    QString checkedId;
    if (!wholeNumber(id, &checkedId))
        return;
    // The document and its lines go together; the lines by the number and
    // year of that same document, read with its record number inside the
    // transaction, not by what a card last showed.
    bool gone = false;
    try {
        if (!da_.BeginTrans())
            return;
        da_.Execute(QStringLiteral("select ndoc, data from fatture where ID=") + checkedId, true);
        VaroltoData::DbRecordset rs;
        da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
        gone = rs.RecordsCount() == 0;
        const QString year = gone ? QString() : yearOf(rs.GetFieldValue(0, 1));
        if (!gone && year.isEmpty()) {
            // Its lines cannot be told from another year's: the header stays with them.
            da_.RollbackTrans();
            message(undatedDocument(QStringLiteral("il documento non è stato eliminato.")),
                    platform::vbOKOnly | platform::vbCritical);
            return;
        }
        if (gone) {
            da_.RollbackTrans();
        } else {
            da_.ExecuteOrRaise(QStringLiteral("DELETE from fatture where ID=") + checkedId + QStringLiteral(";"));
            da_.ExecuteOrRaise(QStringLiteral("DELETE from dettaglifatture where ndoc='")
                               + da_.ToSql(rs.GetFieldValue(0, 0) + year) + QStringLiteral("' and [Tipo documento]='")
                               + da_.ToSql(kind()) + QStringLiteral("';"));
            // a refused commit has been told and rolled back
            if (!da_.CommitTrans())
                return;
        }
    } catch (const platform::RuntimeError& e) {
        platform::bestEffort([this] { da_.RollbackTrans(); });
        tellNotDone(QStringLiteral("Impossibile eliminare il documento"), e);
        return;
    }
    platform::runStepsBestEffort({
        [this] { GetList(1, kPage); },
        [this] {
            // The page in view shows the list's first document.
            if (TabStrip1->SelectedItem() != 1)
                onTabClick();
        },
    });
    if (gone)
        tellChangedElsewhere(QStringLiteral("nulla è stato eliminato."));
}

void FFatture::chooseRecipient()
{
    std::unique_ptr<AddressPartyPicker> picker;
    if (kind() == QLatin1String("Ordine a fornitore"))
        picker = std::make_unique<SelezionaFornitori>();
    else
        picker = std::make_unique<SelezionaClienti>();
    // A cancelled picker leaves the recipient as it was.
    if (!picker->ShowSelectDialog())
        return;
    QString first = picker->Nome() + QStringLiteral(" ") + picker->Cognome();
    if (!picker->RagioneSociale().isEmpty())
        first = picker->RagioneSociale();
    setText("TxtDestinatario", first + QStringLiteral("\r\n") + picker->Indirizzo() + QStringLiteral("\r\n")
                                   + picker->CAP() + QStringLiteral(" ") + picker->Localita() + QStringLiteral(" ")
                                   + picker->Provincia());
    setText("TxtCFiscale", picker->CodiceFiscale());
    setText("TxtPIva", picker->PartitaIva());
    RecipientCode = picker->Codice();
}

void FFatture::chooseBank()
{
    std::shared_ptr<platform::Component> picker;
    if (!platform::bestEffort([&] { picker = platform::createObject(kBankPicker); }))
        return;
    const std::pair<const char*, const char*> fields[] = {
        {"TxtBanca", "Banca"}, {"TxtABI", "ABI"}, {"TxtCAB", "CAB"},
        {"TxtBIC", "BIC"},     {"TxtIBAN", "IBAN"}, {"TxtCC", "CC"},
    };
    platform::runStepsBestEffort({
        [&] { picker->invoke(QStringLiteral("ShowSelectDialog")); },
        [&] {
            for (const auto& [field, member] : fields)
                platform::bestEffort([&] { setText(field, picker->invoke(QString::fromLatin1(member)).toString()); });
        },
    });
}

} // namespace VaroltoBase
