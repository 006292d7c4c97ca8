#pragma once
#include "platform/runtime/Variant.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace VaroltoBase {

// The record through which every picker hands back the chosen record. A
// dialog writes the members it has on a choice and leaves the others, so a
// picker returns for the rest whatever the last choice in any picker left.
struct PickerRecord {
    platform::Variant Codice, Nome, Cognome, RagioneSociale, PartitaIva, CodiceFiscale, Indirizzo, CAP,
        Localita, Provincia, Nazione, Telefono, Fax, Cellulare, EMail, Web, Descrizione, Costo, Imponibile,
        Iva, Sconto, UM, Listino, CodiceListino, PrintDocumentKind;
};

// The library's shared state: one per process, created empty, never reset.
PickerRecord& PickerSlots();

// Statement texts of the list windows of articles, services and warehouse.
// Each window keeps its own copy and lists with it (see ListStatements).
struct ListStatements {
    QString ListQuery;
    QString ListIdQuery;
    QString RecordQuery;
    QStringList CriterionQueries = QStringList(9, QString());
};

// The module's own set, which the last window that listed wrote; a window
// lists with its own copy, so two open list windows never mix statements.
ListStatements& ModuleStatements();

// Blanks every text field and clears every check and option box of a window;
// drop-downs, masked fields, lists and pictures keep their contents.
void ClearFormFields(QWidget* window);

// A picker member as text: "" when empty, numbers in the user's locale.
QString slotText(const platform::Variant& v);

} // namespace VaroltoBase
