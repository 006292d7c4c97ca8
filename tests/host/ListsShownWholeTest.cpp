#include "support/ShownWhole.h"
#include "support/SuiteTest.h"

#include "host/WindowTour.h"
#include "platform/chart/Chart.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/EditControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "support/Modal.h"
#include "support/WidgetDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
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

// The sizes a window is looked at: its design size, the room a window takes
// on a screen of 1366 x 768, and maximised on a larger screen.
const QSize kSizes[] = {QSize(), QSize(1366, 700), QSize(1920, 1050)};

// Every code and figure that a window shows in a box or a label and cuts,
// one line each: what it shows, or for an amount the widest amount of its
// form, in the box's font against the box's room; and every drop-down lower
// than its font.
QStringList cutBoxes(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QComboBox*>(w->parentWidget()))
                continue; // the combo box's own, looked at with it
            text = edit->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            text = combo->currentText();
            // a drop-down keeps the height of its font, whatever it shows
            if (test::textHeightRoom(combo) < combo->fontMetrics().height())
                cut << QStringLiteral("%1 cuts the bottom of its text: %2 px high, %3 px wanted")
                           .arg(combo->objectName())
                           .arg(test::textHeightRoom(combo))
                           .arg(combo->fontMetrics().height());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || !label->pixmap().isNull())
                continue;
            text = label->text();
        }
        if (!test::isCodeOrFigure(text))
            continue;
        const QString wanted = test::widestOfItsForm(text);
        const int needed = int(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(wanted)));
        if (needed > test::textRoom(w)) {
            QString name = w->objectName();
            for (QWidget* p = w->parentWidget(); name.isEmpty() && p && p != window; p = p->parentWidget())
                name = p->objectName();
            cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(name, wanted).arg(needed).arg(test::textRoom(w));
        }
    }
    return cut;
}

// Every text a chart draws that is cut at its edge or stands on another.
QStringList cutChartTexts(platform::TChart* chart)
{
    QStringList cut;
    std::vector<platform::TChart::DrawnText> texts = chart->drawnTexts();
    std::erase_if(texts, [](const auto& t) { return t.text.trimmed().isEmpty(); });
    const QRectF inside = QRectF(chart->rect()).adjusted(1, 1, -1, -1);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!inside.contains(texts[i].box))
            cut << QStringLiteral("\"%1\" cut at the chart's edge").arg(texts[i].text);
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].box.intersects(texts[j].box))
                cut << QStringLiteral("\"%1\" on \"%2\"").arg(texts[i].text, texts[j].text);
    }
    return cut;
}

// A window at each of the sizes: every code and figure of its boxes and
// labels and every text of its charts whole.
void expectWholeAtEverySize(QWidget* window, const QString& name)
{
    const QSize design = window->size();
    for (QSize size : kSizes) {
        if (size.isEmpty())
            size = design;
        else if (window->minimumSize() == window->maximumSize())
            continue; // a dialog of one size
        window->resize(size);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QString where = name + QStringLiteral(" at %1 x %2: ").arg(size.width()).arg(size.height());
        for (const QString& c : cutBoxes(window))
            ADD_FAILURE() << where << c;
        for (platform::TChart* chart : window->findChildren<platform::TChart*>()) {
            if (!chart->isVisibleTo(window))
                continue;
            // as on paper, then as on screen
            for (bool paper : {true, false}) {
                chart->picture(paper);
                for (const QString& c : cutChartTexts(chart))
                    ADD_FAILURE() << where << chart->objectName() << (paper ? " on paper: " : ": ") << c;
            }
        }
    }
    window->resize(design);
    QApplication::processEvents();
}

// The cards with the widest codes and the largest amounts: stored ones, and
// those that a card works out from them.
class EveryCard : public EveryList {
protected:
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        for (const QPointer<QWidget>& w : opened_)
            delete w.data();
        EveryList::TearDown();
    }

    // The window of an entry class, shown at its design size.
    platform::Form* open(const char* progId)
    {
        auto entry = platform::createObject(QString::fromLatin1(progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        auto* w = qobject_cast<platform::Form*>(platform::windowFromHandle(args[0].toInt32()));
        EXPECT_NE(w, nullptr) << progId;
        opened_ << w;
        w->show();
        QApplication::processEvents();
        return w;
    }
    template <class T>
    static T* control(QWidget* window, const char* name)
    {
        T* c = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    QList<QPointer<QWidget>> opened_;
};

// Every box and label of every window the host offers, in each of its tabs,
// filled from the stored rows: no code or figure is cut, and no amount would
// be at the widest of the range.
TEST_F(EveryCard, ShowsItsCodesAndFiguresWhole)
{
    int views = 0;
    const QStringList failures = host::tourWindows([&](const host::WindowView& v) {
        ++views;
        expectWholeAtEverySize(v.widget, v.window + (v.state.isEmpty() ? QString() : " (" + v.state + ")"));
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(views, 20);
}

// A new movement as a user makes it: a quantity typed, the article chosen
// from the picker, its first price list chosen; the card's prices and
// totals are worked out from them.
TEST_F(EveryCard, MovementWorkedOutFromAChosenPriceList)
{
    execute("UPDATE articoli SET [Costo base]='9.876.543.210.987,65', [costo altri elementi]='0', Iva='22'");
    platform::Form* w = open("VaroltoBase.MagazzinoC");
    control<platform::FCommand>(w, "BtnNuovo")->click();
    auto* quantity = control<platform::TextField>(w, "Quantita");
    quantity->setText(QString());
    quantity->SetFocus();
    drive::type(quantity, QStringLiteral("3"));
    test::ModalAnswers picker([](platform::Form& d) {
        auto* rows = d.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        ASSERT_NE(rows, nullptr);
        ASSERT_GT(rows->topLevelItemCount(), 0);
        rows->setSelectedItem(rows->topLevelItem(0));
        test::press(d, QStringLiteral("BtnChiudi"));
    });
    control<platform::FCommand>(w, "Command5")->click();
    EXPECT_EQ(control<platform::TextField>(w, "CostoDiAcquisto")->text(), "9.876.543.210.987,65");
    EXPECT_FALSE(control<platform::TextField>(w, "TotaleIva")->text().isEmpty());
    expectWholeAtEverySize(w, QStringLiteral("FMagazzinoC"));
}

// Each chart run on the largest figures: a value mark of every point, and
// the axes' labels, whole and apart, on screen and on paper.
TEST_F(EveryCard, ChartsOfTheLargestFigures)
{
    QStringList invoices;
    for (int month = 1; month <= 12; ++month)
        invoices << QStringLiteral("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, Totale) VALUES "
                                   "('Fattura', %1, #%2/15/2026#, '%3', '%4')")
                        .arg(month + 1)
                        .arg(month)
                        .arg(kCode, month == 12 ? QStringLiteral("222.337.203.685.477,58")
                                                : QStringLiteral("55.300.670.138.677,83"));
    // a load and an unload of three at the largest price
    invoices << "UPDATE MagazzinoC SET [quantità]='3', [costo di acquisto]='98.765.432.109.876,54', "
                "imponibile='98.765.432.109.876,54'"
             << "INSERT INTO MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], "
                "imponibile, iva) VALUES (#1/3/2026#, '(Scarico) Vendita', '" + kCode
                    + "', 'Vite', '3', '98.765.432.109.876,54', '98.765.432.109.876,54', '22')";
    executeAll(invoices);
    for (const char* progId : {"Statistiche.Fatturato", "Statistiche.Acquisti", "Statistiche.Vendite",
                               "Statistiche.Clienti"}) {
        SCOPED_TRACE(progId);
        platform::Form* w = open(progId);
        if (auto* years = w->findChild<platform::FCombo*>(QStringLiteral("Combo1")))
            years->setText(QStringLiteral("2026"));
        if (auto* from = w->findChild<platform::DTPicker*>(QStringLiteral("DTPicker1")))
            from->setValue(QDate(2026, 1, 1));
        control<platform::FCommand>(w, "Command1")->click();
        QApplication::processEvents();
        auto* chart = control<platform::TChart>(w, "TChart1");
        ASSERT_GT(chart->Series(1).Count(), 0);
        chart->picture();
        EXPECT_EQ(chart->marks().size(), chart->Series(1).Count());
        expectWholeAtEverySize(w, QString::fromLatin1(progId));
    }
}

} // namespace
