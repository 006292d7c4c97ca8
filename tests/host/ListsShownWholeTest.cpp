#include "support/ShownWhole.h"
#include "support/SuiteTest.h"

#include "host/WindowTour.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Codes of 15 of the widest capitals and the largest amounts in every table
// that a list shows.
const QString kCode = QStringLiteral("MMMMMMMMMMMMMMW");
const QString kAmount = QStringLiteral("123.456.789,01");
const QString kTotal = QStringLiteral("6.627.174.049.382,72");
const QString kQuantity = QStringLiteral("999.999.999");

// The columns that give their room to the others: names, descriptions and
// notes, by heading. Every other cell of every list shows whole.
const QStringList kGivers = {
    QStringLiteral("Descrizione"), QStringLiteral("Ragione sociale"), QStringLiteral("Destinatario"),
    QStringLiteral("Nome"),        QStringLiteral("Cognome"),         QStringLiteral("Tariffa"),
    QStringLiteral("Listino"),     QStringLiteral("Causale"),         QStringLiteral("Cliente"),
    QStringLiteral("Collaboratore"), QStringLiteral("Luogo"),         QStringLiteral("Gruppo"),
};

class EveryList : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString c = kCode, a = kAmount, q = kQuantity;
        executeAll({
            "INSERT INTO clienti (Codice, [Ragione sociale], Nome, Cognome) VALUES ('" + c + "', 'Bianchi', 'Mario', 'Rossi')",
            "INSERT INTO fornitori (Codice, [Ragione sociale], Nome, Cognome) VALUES ('" + c + "', 'Verdi', 'Ugo', 'Neri')",
            "INSERT INTO soci (Codice, Nome, Cognome) VALUES ('" + c + "', 'Anna', 'Bassi')",
            "INSERT INTO Collaboratori (Codice, [Ragione sociale], Nome, Cognome) VALUES ('" + c + "', 'Impianti', 'Luca', 'Gialli')",
            "INSERT INTO articoli (Codice, CBarre, Descrizione, [Scorta minima], riordino, [Scorta massima], giacenza, "
            "[Costo base], UM) VALUES ('" + c + "', '8001234567890', 'Vite', '" + q + "', '0', '" + q + "', '1', '" + a
                + "', 'confezione')",
            "INSERT INTO listini (Codice, Descrizione) VALUES ('" + c + "', 'Ingrosso')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) VALUES ('"
                + c + "', '" + c + "', '10', '0', '" + a + "', '" + a + "')",
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('" + c + "', 'Montaggio', '" + a + "', '22')",
            "INSERT INTO tariffe (Codice, Descrizione) VALUES ('" + c + "', 'Ordinaria')",
            "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('" + c + "', '" + c
                + "', '10', '0')",
            "INSERT INTO MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], imponibile, "
            "iva, [codice listino]) VALUES (#1/2/2026#, '(Carico) Acquisto', '" + c + "', 'Vite', '" + q + "', '" + a
                + "', '" + a + "', '22', '" + a + "')",
            "INSERT INTO Lavori (codice, data, [data intervento], Descrizione, cliente, collaboratore, preventivo, "
            "acconto, [importo intervento], ricarico, [totale intervento], spese, [netto da pagare], Stato) VALUES ('"
                + c + "', #1/2/2026#, #1/2/2026#, 'Impianto', 'Bianchi', 'Gialli', '" + a + "', '" + a + "', '" + a
                + "', '10', '" + a + "', '" + a + "', '" + a + "', 'Aperto')",
        });
        QStringList documents;
        for (const char* kind : {"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale", "Ordine a fornitore"})
            documents << QStringLiteral("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, "
                                        "Percentuale, Totale) VALUES ('%1', 1, #1/2/2026#, 'Bianchi', '%2', '%2')")
                             .arg(QString::fromLatin1(kind), kTotal)
                      << QStringLiteral("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, "
                                        "importo, iva, ndoc, [tipo documento]) VALUES ('%1', 'Vite', 'confezione', '%2', "
                                        "'%3', '10', '%3', '22', '12026', '%4')")
                             .arg(kCode, kQuantity, kAmount, QString::fromLatin1(kind));
        executeAll(documents);
    }
};

// Every list of every window the host offers, in each of its tabs, at the
// window's design size and maximised: no cell of a code or a figure is cut.
TEST_F(EveryList, ShowsItsCodesAndFiguresWhole)
{
    int lists = 0;
    const QStringList failures = host::tourWindows([&](const host::WindowView& v) {
        const QSize design = v.widget->size();
        for (const QSize size : {design, QSize(1366, 700)}) {
            if (size != design && v.widget->minimumSize() == v.widget->maximumSize())
                continue; // a dialog of one size
            v.widget->resize(size);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            for (QTreeWidget* list : v.widget->findChildren<QTreeWidget*>()) {
                if (!list->isVisible())
                    continue;
                ++lists;
                for (int r = 0; r < list->topLevelItemCount(); ++r)
                    for (int c = 0; c < list->columnCount(); ++c) {
                        QTreeWidgetItem* row = list->topLevelItem(r);
                        // a column sized to nothing is meant hidden
                        if (row->text(c).isEmpty() || list->columnWidth(c) == 0
                            || kGivers.contains(list->headerItem()->text(c)) || test::cellShownWhole(list, row, c))
                            continue;
                        ADD_FAILURE() << v.window.toStdString() << " (" << v.state.toStdString() << ") "
                                      << size.width() << ": " << list->objectName().toStdString() << ": "
                                      << row->text(c).toStdString() << " under "
                                      << list->headerItem()->text(c).toStdString();
                    }
            }
        }
        v.widget->resize(design);
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(lists, 10);
}

} // namespace
