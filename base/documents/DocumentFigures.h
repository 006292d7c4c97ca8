#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace VaroltoBase {

// The texts of a document that its totals are worked from and into: the line
// list, the boxes of the selected line and of the frame "Totali", the two
// lists and the withholding toggle. Numbers are the texts shown, read back
// with the locale's conversion at every step, so each shown amount is
// rounded before the next step reads it.
struct DocumentFigures {
    // Line columns, as in the line list.
    enum Column { Codice, Descrizione, UM, Quantita, Prezzo, Sconto, Importo, Iva, Columns };

    std::vector<QStringList> lines; // each with the eight columns
    int selected = -1;              // the selected line, -1 for none

    QString quantity;     // TxtQT
    QString lineDiscount; // TxtSC

    QString amountsTotal; // TxtImportoTotale
    QString discount;     // TxtSconto
    QString net;          // TxtINetto
    QString bankCosts;    // TxtSBanca
    QString transport;    // TxtSpTrasporto
    QString costs;        // TxtTotSpese
    QString taxable;      // TxtImponibile
    QStringList rates;    // List1
    QStringList taxes;    // List2
    QString taxTotal;     // TxtTotImposta
    bool withholdingOn = false; // "Ritenuta 4%" pressed
    QString withholding;  // Txt4Imposta
    QString total;        // TxtTotale
};

// The whole recalculation: the selected line from the two boxes, the amounts
// total, the rates, then calcImposta; the withholding is cleared when the
// toggle is released. A step that cannot read one of its numbers is skipped
// and what it would write keeps its text.
void calcIva(DocumentFigures& f);
// Every line's amount from its own quantity, price and discount, the line
// boxes aside, then the rest of calcIva: what the lines alone work out to.
void calcLines(DocumentFigures& f);
// Net amount, tax per rate (on the rate's amounts less the document's
// discount), total tax, expenses, taxable amount, then calcTot.
void calcImposta(DocumentFigures& f);
// Taxable amount plus tax, less 4% of the taxable amount while the
// withholding is on (the total then without thousands separator).
void calcTot(DocumentFigures& f);

} // namespace VaroltoBase
