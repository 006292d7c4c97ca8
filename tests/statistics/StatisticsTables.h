/*
 * Creates the invoice, invoice-detail and stock-movement tables when they are missing. The first
 * overload decides through two callbacks, one that runs SQL and one that tells whether a table
 * exists. The second supplies those callbacks for a Jet database file.
 */
#pragma once
#include "platform/jet/Jet.h"

#include <QString>
#include <functional>
#include <memory>

namespace test {

// The document and stock-movement tables that the statistics read, made here
// when the schema does not have them yet.
inline void ensureStatisticsTables(const std::function<void(const QString&)>& execute,
                                   const std::function<bool(const QString&)>& exists)
{
    // Each table is created only when the probe says it is missing, so running again on a complete
    // schema changes nothing. Most columns, amounts and totals included, are Text.
    if (!exists(QStringLiteral("fatture")))
        execute(QStringLiteral(
            "CREATE TABLE fatture (ID Counter PRIMARY KEY, data DateTime, [Partita Iva] Text (255), "
            "[Codice fiscale] Text (255), [Tipo di documento] Text (50), [Destinatario] Memo, "
            "[Luogo di destinazione] Memo, [NDOC] Long, [Condizioni di pagamento] Text (255), [Abi] Text (50), "
            "[CAB] Text (50), BIC Text (50), IBAN Text (50), [Banca] Text (255), [CC] Text (50), [sconti] Text (50), "
            "[spese bancarie] Text (50), trasporto Text (50), [importo] Text (50), [totale] Text (50), "
            "CodCliente Text (15), [Annotazione] Text (255), [AnnotazioneEstesa] Memo, [AspettoEBeni] Text (255), "
            "PesoLordo Text (50), [Colli] Text (50), [Porto] Text (255), [TrasportoACuraDi] Text (255), "
            "DataInizio Text (50), [OraInizio] Text (50), [Vettore] Text (255), [Causale] Text (255), "
            "[Ritenuta] Text (50), Emesso Text (10), Annullato Text (10), Pagato Text (10), Percentuale Text (50), "
            "Scaricato Text (10))"));
    // The detail table is probed and created on its own, so a schema that has fatture but lacks
    // this table still gets it.
    if (!exists(QStringLiteral("dettaglifatture")))
        execute(QStringLiteral(
            "CREATE TABLE dettaglifatture (ID Counter PRIMARY KEY, Codice Text (15), Descrizione Text (255), "
            "UM Text (50), quantita Text (50), prezzo Text (50), sconto Text (50), importo Text (50), iva Text (50), "
            "ndoc Text (50), [tipo documento] Text (50), Upg Text (50))"));
    // quantità keeps its accent, and the column names must match the ones the statistics and the
    // movement inserts use.
    if (!exists(QStringLiteral("MagazzinoC")))
        execute(QStringLiteral(
            "CREATE TABLE MagazzinoC (ID Counter PRIMARY KEY, data DateTime, [causale] Text (255), codice Text (15), "
            "descrizione Text (255), quantità Text (50), [costo di acquisto] Text (50), imponibile Text (50), "
            "iva Text (50), [codice listino] Text (50))"));
}

// The same on a database file.
inline void ensureStatisticsTables(const QString& database, const QString& password)
{
    // A shared pointer is used because Recordset::open takes the connection in that form.
    auto c = std::make_shared<platform::jet::Connection>(platform::jet::connectionStringFor(database, password));
    c->open();
    // Both lambdas capture the connection by reference; they are called only while this function
    // runs.
    ensureStatisticsTables([&](const QString& sql) { c->execute(sql); },
                           [&](const QString& table) {
                               try {
                                   platform::jet::Recordset rs;
                                   // "where 1=0" returns no rows, so the probe reads no data. It
                                   // succeeds only when the table can be selected from.
                                   rs.open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"), c);
                                   return true;
                               } catch (const std::exception&) {
                                   // Any std::exception from the probe counts as a missing table,
                                   // and the create statement is then run.
                                   return false;
                               }
                           });
}

} // namespace test
