#include "base/documents/FFatture.h"

#include "base/articles/NumericField.h"
#include "base/documents/DocumentText.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <optional>

namespace VaroltoBase {

namespace {

constexpr qint32 kPage = 500;

// A stock or cost as stored: an empty one counts as 0.
std::optional<platform::Decimal> stored(const QString& text)
{
    if (text.trimmed().isEmpty())
        return platform::Decimal();
    return platform::decimalOf(text);
}

// A step of the stock update that cannot be made: nothing of it is kept.
struct StockRefused {
    QString message; // "" when the database has already said why
};

} // namespace

void FFatture::connectStatus()
{
    cmd("FCommand6")->onClick = [this] { setStatus("Emesso", "FCommand6"); };
    cmd("FCommand7")->onClick = [this] { setStatus("Annullato", "FCommand7"); };
    cmd("FCommand8")->onClick = [this] {
        if (!setStatus("Pagato", "FCommand8"))
            return;
        const bool paid = cmd("FCommand8")->Value();
        txt("QPagata")->setEnabled(!paid);
        findChild<QWidget*>(QStringLiteral("Qpagatal"))->setEnabled(!paid);
    };
    txt("QPagata")->onKeyPress = [this](int&) { cmd("FCommand9")->setEnabled(true); };
    NumericField::limitToAmount(txt("QPagata"), QStringLiteral("Quota pagata €"));
    cmd("FCommand9")->onClick = [this] { confirmPaid(); };
    cmd("FCommand12")->onClick = [this] { updateStock(); };
}

bool FFatture::setStatus(const char* column, const char* toggle)
{
    QString id;
    if (!wholeNumber(selectedId(), &id))
        return true;
    auto* button = cmd(toggle);
    const bool pressed = button->Value();
    const QString sql = QStringLiteral("UPDATE Fatture SET [") + QLatin1String(column) + QStringLiteral("] ='")
                        + da_.ToSql(pressed ? QStringLiteral("1") : QStringLiteral("0"))
                        + QStringLiteral("' WHERE ID=") + id + QStringLiteral(";");
    if (const auto failed = platform::failureOf([&] { da_.ExecuteOrRaise(sql); })) {
        // not stored: the toggle shows the document as it stands
        button->setValue(!pressed);
        tellNotDone(QStringLiteral("Impossibile salvare lo stato del documento"), *failed);
        return false;
    }
    if (da_.RowsAffected() > 0)
        return true;
    listAgainChanged(QStringLiteral("lo stato non è stato salvato."));
    return false;
}

void FFatture::confirmPaid()
{
    QString id;
    if (!wholeNumber(selectedId(), &id))
        return;
    // A share past the largest amount is not stored: the list could not show it.
    if (NumericField::refusedPastLimit(txt("QPagata")))
        return;
    // A refused share is told; it stays as typed, and "Conferma" with it.
    const QString sql = QStringLiteral("UPDATE Fatture SET [Percentuale] ='") + da_.ToSql(text("QPagata"))
                        + QStringLiteral("' WHERE ID=") + id + QStringLiteral(";");
    if (const auto failed = platform::failureOf([&] { da_.ExecuteOrRaise(sql); })) {
        tellNotDone(QStringLiteral("Impossibile salvare la quota pagata"), *failed);
        return;
    }
    cmd("FCommand9")->setEnabled(false);
    if (da_.RowsAffected() == 0) {
        listAgainChanged(QStringLiteral("la quota pagata non è stata salvata."));
        return;
    }
    try {
        GetList(PageOffset, kPage);
    } catch (const platform::RuntimeError& e) {
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
    }
}

void FFatture::listAgainChanged(const QString& consequence)
{
    try {
        GetList(PageOffset, kPage);
    } catch (const platform::RuntimeError& e) {
        message(e.description(), platform::vbOKOnly | platform::vbCritical);
    }
    tellChangedElsewhere(consequence);
}

void FFatture::tellChangedElsewhere(const QString& consequence)
{
    message(QStringLiteral("Un'altra postazione ha cambiato o eliminato questo documento: ") + consequence,
            platform::vbOKOnly | platform::vbExclamation);
}

void FFatture::updateStock()
{
    QString id;
    if (!wholeNumber(selectedId(), &id))
        return;
    const int answer = message(QStringLiteral("Questa operazione renderà definitivo ed immodificabile il documento "
                                              "selezionato. Aggiornare lo stato del magazzino?"),
                               platform::vbYesNo | platform::vbQuestion);
    auto* command = cmd("FCommand12");
    if (answer != platform::vbYes) {
        command->setEnabled(false);
        return;
    }
    const QString docKind = kind();
    bool unload = false;
    if (docKind == QLatin1String("Fattura") || docKind == QLatin1String("Ricevuta fiscale")
        || docKind == QLatin1String("Fattura proforma"))
        unload = true;
    else if (docKind != QLatin1String("Ordine a fornitore")) {
        command->setEnabled(false);
        return;
    }
    cmd("BtnModifica")->setEnabled(false);
    const QString reason = (unload ? QStringLiteral("(Scarico) ") : QStringLiteral("(Carico) ")) + docKind;

    // The mark, every movement and every stock land together, each read
    // inside the transaction; on any failure nothing is kept.
    bool markedElsewhere = false;
    try {
        if (!da_.BeginTrans()) {
            cmd("BtnModifica")->setEnabled(true);
            return;
        }
        // Only the counter that sets the mark moves the stock: another one may
        // have set it, or stored the document anew, since this one listed it.
        // A refused statement raises: nothing is kept, and the catch tells why.
        da_.ExecuteOrRaise(QStringLiteral("UPDATE fatture SET Scaricato='1' where id=") + id
                           + QStringLiteral(" and (Scaricato is null or Scaricato<>'1')"));
        markedElsewhere = da_.RowsAffected() == 0;
        if (markedElsewhere) {
            da_.RollbackTrans();
        } else {
            // The lines as stored, not as this window listed them.
            da_.Execute(QStringLiteral("select ndoc, data from fatture where id=") + id, true);
            VaroltoData::DbRecordset header, lines;
            da_.GetData(header, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
            const QString date = header.GetFieldValue(0, 1);
            // Without its date neither its lines nor the movements' date are known.
            if (yearOf(date).isEmpty())
                throw StockRefused{undatedDocument(QStringLiteral("il magazzino non è stato aggiornato."))};
            if (openStoredLines(header.GetFieldValue(0, 0), yearOf(date), docKind))
                da_.GetWholeData(lines, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
            for (qint32 i = 0; i < lines.RecordsCount(); ++i) {
                auto line = [&](const char* name) { return lines.GetFieldValue(i, QString::fromLatin1(name)); };
                const QString code = line("Codice");
                da_.Execute(QStringLiteral("select * from articoli where codice='") + da_.ToSql(code)
                                + QStringLiteral("';"),
                            true);
                if (da_.RecordCount() == 0)
                    continue; // a service, a free line or a note
                da_.GetData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(qint32(1)));
                auto column = [this](const char* name) {
                    return WorkRecords.GetFieldValue(0, QString::fromLatin1(name));
                };
                const auto base = stored(column("costo base"));
                const auto others = stored(column("Costo altri elementi"));
                const auto onHand = stored(column("giacenza"));
                const auto quantity = platform::decimalOf(line("quantita"));
                if (!onHand || !quantity)
                    throw StockRefused{QStringLiteral("La quantità della riga %1 o la giacenza dell'articolo %2 non "
                                                      "è un numero: il magazzino non è stato aggiornato.")
                                           .arg(i + 1)
                                           .arg(code)};
                // A cost that is no number cannot be worked out: the movement goes without it.
                const QString cost = base && others ? platform::format(platform::Variant(*base + *others),
                                                                       QStringLiteral("#,0.00"))
                                                    : QString();
                QStringList values{date, reason, code, line("descrizione"), line("quantita"), cost,
                                   QStringLiteral("0"), column("Iva"), line("prezzo")};
                for (QString& v : values)
                    v = da_.ToSql(v);
                da_.ExecuteOrRaise(QStringLiteral("INSERT into MagazzinoC (data, [causale],codice,descrizione"
                                                  ",quantità,[costo di acquisto],imponibile,iva,[codice listino])"
                                                  "VALUES ('")
                                   + values.join(QStringLiteral("','")) + QStringLiteral("');"));
                const platform::Decimal after = unload ? *onHand - *quantity : *quantity + *onHand;
                da_.ExecuteOrRaise(QStringLiteral("UPDATE articoli set giacenza='")
                                     + da_.ToSql(after.toText()) + QStringLiteral("' where codice='")
                                     + da_.ToSql(code) + QStringLiteral("';"));
            }
            if (!da_.CommitTrans())
                throw StockRefused{};
        }
    } catch (const StockRefused& e) {
        platform::bestEffort([this] { da_.RollbackTrans(); });
        if (!e.message.isEmpty())
            message(e.message, platform::vbOKOnly | platform::vbCritical);
        // nothing was done: the command stays for another try
        cmd("BtnModifica")->setEnabled(true);
        return;
    } catch (const platform::RuntimeError& e) {
        platform::bestEffort([this] { da_.RollbackTrans(); });
        tellNotDone(QStringLiteral("Impossibile aggiornare il magazzino"), e);
        cmd("BtnModifica")->setEnabled(true);
        return;
    }
    if (markedElsewhere) {
        try {
            showStoredAfterStock(id);
        } catch (const platform::RuntimeError& e) {
            message(e.description(), platform::vbOKOnly | platform::vbCritical);
        }
        return;
    }
    command->setEnabled(false);
}

// The stock update found the mark set, or no document of that record number:
// the window shows what is stored, with the commands that it allows.
void FFatture::showStoredAfterStock(const QString& id)
{
    da_.Execute(QStringLiteral("select id from fatture where id=") + id, true);
    if (da_.HasRecord(1)) {
        GetRecord(id);
        message(QStringLiteral("Il magazzino di questo documento è già stato aggiornato."),
                platform::vbOKOnly | platform::vbInformation);
    } else {
        listAgainChanged(QStringLiteral("il magazzino non è stato aggiornato."));
    }
}

} // namespace VaroltoBase
