/*
 * Decides which modules the host offers and where. A fixed table maps each entry class to a menu
 * area, a caption and, for documents, a document kind. offeredModules keeps only the rows whose
 * class some library has registered, in table order, comparing class names lower-cased. Registered
 * entry classes that are not in the table come next, under the tools area, captioned with their
 * registered caption or else their class name. The overload without parameters loads every library
 * first and then reads the registered classes.
 */
#include "host/Modules.h"

#include "platform/components/Component.h"

#include <QSet>

namespace host {

namespace {

// These texts are both the menu area names and the area of each table row; areas() lists them in
// the menu's order.
const char* const Anagrafiche = "Anagrafiche";
const char* const Listini = "Listini e tariffe";
const char* const Magazzino = "Magazzino e lavori";
const char* const Documenti = "Documenti";
const char* const Statistiche = "Statistiche";
const char* const Azienda = "Azienda";
const char* const Strumenti = "Strumenti";

// One table row. A null tipoDoc becomes an empty QString in Module, and picker is copied across
// unchanged.
struct Entry {
    const char* progId;
    const char* area;
    const char* caption;
    const char* tipoDoc;
    bool picker;
};

// The one place that says where each module goes.
const Entry kTable[] = {
    {"VaroltoBase.Clienti", Anagrafiche, "Clienti", nullptr, false},
    {"VaroltoBase.Fornitori", Anagrafiche, "Fornitori", nullptr, false},
    {"VaroltoBase.Articoli", Anagrafiche, "Articoli", nullptr, false},
    {"VaroltoBase.Collaboratori", Anagrafiche, "Collaboratori", nullptr, false},
    {"VaroltoBase.Prestazioni", Anagrafiche, "Prestazioni", nullptr, false},
    {"VaroltoBase.Listini", Listini, "Listini", nullptr, false},
    {"VaroltoBase.Tariffe", Listini, "Tariffe", nullptr, false},
    {"VaroltoBase.MagazzinoC", Magazzino, "Movimenti di magazzino", nullptr, false},
    {"VaroltoBase.ArticoliFuoriScorta", Magazzino, "Articoli fuori scorta", nullptr, false},
    {"VaroltoBase.Inventario", Magazzino, "Inventario", nullptr, false},
    {"VaroltoBase.MagazzinoS", Magazzino, "Gestione lavori", nullptr, false},
    {"VaroltoBase.Fatture", Documenti, "Fattura", "Fattura", false},
    {"VaroltoBase.Fatture", Documenti, "DDT", "DDT", false},
    {"VaroltoBase.Fatture", Documenti, "Preventivo", "Preventivo", false},
    {"VaroltoBase.Fatture", Documenti, "Fattura proforma", "Fattura proforma", false},
    {"VaroltoBase.Fatture", Documenti, "Ricevuta fiscale", "Ricevuta fiscale", false},
    {"VaroltoBase.Fatture", Documenti, "Ordine a fornitore", "Ordine a fornitore", false},
    {"Statistiche.Fatturato", Statistiche, "Fatturato", nullptr, false},
    {"Statistiche.Acquisti", Statistiche, "Acquisti per articolo", nullptr, false},
    {"Statistiche.Vendite", Statistiche, "Vendite per articolo", nullptr, false},
    {"Statistiche.Clienti", Statistiche, "Vendite per cliente", nullptr, false},
    {"Statistiche.PresenzaEventi", Statistiche, "Presenza agli eventi", nullptr, false},
    {"Statistiche.Tei", Statistiche, "Conteggio soci", nullptr, false},
    {"VaroltoBase.Azienda", Azienda, "Dati azienda", nullptr, false},
    {"VaroltoBase.CartaIntestata", Azienda, "Carta intestata", nullptr, false},
    {"VaroltoBase.GestioneStampe", Azienda, "Gestione stampe", nullptr, false},
    {"VaroltoBase.SelezionaSoci", Strumenti, "Soci", nullptr, true},
};

} // namespace

QStringList areas()
{
    QStringList out;
    for (const char* a : {Anagrafiche, Listini, Magazzino, Documenti, Statistiche, Azienda, Strumenti})
        out << QString::fromUtf8(a);
    return out;
}

std::vector<Module> offeredModules()
{
    // Libraries are loaded first so that their classes are registered before the list is read.
    platform::loadAllLibraries();
    return offeredModules(platform::registeredClasses());
}

std::vector<Module> offeredModules(const std::vector<platform::ClassInfo>& classes)
{
    QSet<QString> registered, entries;
    for (const auto& c : classes) {
        registered.insert(c.progId.toLower());
        if (c.entry)
            entries.insert(c.progId.toLower());
    }
    std::vector<Module> out;
    // Every table id is recorded here, registered or not, so the second pass never adds a table
    // class again. For example, a registered VaroltoBase.Fatture yields its six document rows and
    // no seventh row under Strumenti.
    QSet<QString> placed;
    for (const Entry& e : kTable) {
        const QString id = QString::fromUtf8(e.progId);
        placed.insert(id.toLower());
        // Any registered class qualifies a table row, whether or not it is flagged as an entry.
        if (!registered.contains(id.toLower()))
            continue;
        out.push_back({id, QString::fromUtf8(e.area), QString::fromUtf8(e.caption),
                       e.tipoDoc ? QString::fromUtf8(e.tipoDoc) : QString(), e.picker});
    }
    for (const auto& c : classes)
        if (c.entry && !placed.contains(c.progId.toLower()))
            out.push_back({c.progId, QString::fromUtf8(Strumenti), c.caption.isEmpty() ? c.progId : c.caption, {}, false});
    return out;
}

} // namespace host
