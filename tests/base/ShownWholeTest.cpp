#include "support/Modal.h"
#include "support/ShownWhole.h"
#include "support/SuiteTest.h"

#include "base/ItemPickers.h"
#include "base/articles/AArticoli.h"
#include "base/articles/PriceListForm.h"
#include "base/parties/Form2.h"
#include "base/parties/Module1.h"
#include "base/documents/FFatture.h"
#include "base/staff-services/APrestazioni.h"
#include "base/warehouse/AFScorta.h"
#include "base/warehouse/FInventario.h"
#include "base/warehouse/FMagazzinoC.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>

namespace {

const QString kCode = QStringLiteral("VITEM6X30INOX-A");
const QString kDescription = QStringLiteral("Vite testa esagonale M6x30 acciaio inox A2 DIN 933 in confezione da cento");
const QString kMinimum = QStringLiteral("999.999.999");
const QString kCost = QStringLiteral("987.654.321,00");
const QString kName = QStringLiteral("Ferramenta e utensileria Bianchi & Figli Srl"); // 44 characters
// A code of 15 of the widest capitals.
const QString kWideCode = QStringLiteral("MMMMMMMMMMMMMMW");

// A long code, a large figure and a long name, as a shop keeps them, in
// every list that shows them: each cell of them shows every character, at
// the window's design size and at 1366 x 768, the room taken from the
// description.
class ShownWhole : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
        executeAll({
            // under its minimum, so that the stock-level list shows it
            "INSERT INTO articoli (Codice, CBarre, Descrizione, [Descrizione estesa], [Scorta minima], riordino, "
            "[Scorta massima], giacenza, [Costo base], UM) VALUES ('"
                + kCode + "', '8001234567890', '" + kDescription + "', 'Viteria e bulloneria inox', '" + kMinimum
                + "', '0', '" + kMinimum + "', '1', '" + kCost + "', 'confezione')",
            "INSERT INTO articoli (Codice, Descrizione, giacenza, [Costo base]) VALUES ('AR00001', 'Dado', '1', '1,00')",
            "INSERT INTO listini (Codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) VALUES "
            "('LI00001', '"
                + kCode + "', '10', '0', '1,00', '1,22')",
            "INSERT INTO fornitori (Codice, [Ragione sociale], Nome, Cognome) VALUES ('FO00001', '" + kName
                + "', '', '')",
        });
    }
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        for (const QPointer<QWidget>& w : opened_)
            delete w.data();
        DatabaseTest::TearDown();
    }

    // The window of an entry class loaded anew on this test's database: one
    // that another test left loaded would show that test's rows.
    template <class Window>
    Window* open(const char* progId)
    {
        delete platform::SingleWindow<Window>::existing();
        auto entry = platform::createObject(QString::fromLatin1(progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        auto* w = dynamic_cast<Window*>(platform::windowFromHandle(args[0].toInt32()));
        EXPECT_NE(w, nullptr);
        opened_ << w;
        w->show();
        QApplication::processEvents();
        return w;
    }

    // The cells holding `texts` that are cut, in `list` of `window`, at the
    // window's design size and at 1366 x 768; each must be there.
    static void expectWhole(QWidget* window, QTreeWidget* list, const QStringList& texts)
    {
        ASSERT_NE(list, nullptr);
        const QSize design = window->size();
        for (const QSize size : {design, QSize(1366, 700)}) {
            SCOPED_TRACE(size.width());
            window->resize(size);
            QApplication::processEvents();
            EXPECT_EQ(window->size(), size);
            expectWhole(list, texts);
        }
        window->resize(design);
    }
    static void expectWhole(QTreeWidget* list, const QStringList& texts)
    {
        for (const QString& text : texts) {
            bool found = false;
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                for (int c = 0; c < list->columnCount(); ++c)
                    if (list->topLevelItem(r)->text(c) == text) {
                        found = true;
                        EXPECT_TRUE(test::cellShownWhole(list, list->topLevelItem(r), c))
                            << text.toStdString() << " under " << list->headerItem()->text(c).toStdString()
                            << " in " << list->objectName().toStdString() << ": "
                            << test::cellWanted(list, list->topLevelItem(r), c) << " pixels wanted, "
                            << list->columnWidth(c) << " given";
                    }
            EXPECT_TRUE(found) << text.toStdString();
        }
    }

    // The documents window of a kind, loaded anew and shown.
    QWidget* openDocuments(const QString& kind)
    {
        auto entry = platform::createObject(QStringLiteral("VaroltoBase.Fatture"));
        entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(kind));
        delete platform::SingleWindow<VaroltoBase::FFatture>::existing();
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        QWidget* window = platform::windowFromHandle(args[0].toInt32());
        if (!window)
            return nullptr;
        opened_ << window;
        window->show();
        QApplication::processEvents();
        return window;
    }

    QList<QPointer<QWidget>> opened_;
};

TEST_F(ShownWhole, ArticleListAndPriceGrid)
{
    auto* articles = open<VaroltoBase::AArticoli>("VaroltoBase.Articoli");
    articles->findChild<platform::TabStrip*>("TabStrip1")->selectTab(1);
    expectWhole(articles, articles->findChild<QTreeWidget*>("ListView1"), {kCode});
    delete platform::SingleWindow<VaroltoBase::AArticoli>::existing();

    auto* lists = open<VaroltoBase::FListini>("VaroltoBase.Listini");
    auto* grid = lists->findChild<QTreeWidget*>("ListView2");
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(grid->topLevelItemCount(), 2);
    expectWhole(lists, grid, {kCode});
    delete platform::SingleWindow<VaroltoBase::FListini>::existing();
}

TEST_F(ShownWhole, ArticlePicker)
{
    bool looked = false;
    test::ModalAnswers answers([&](platform::Form& dialog) {
        expectWhole(dialog.findChild<QTreeWidget*>("ListView1"), {kCode, "8001234567890"});
        looked = true;
        test::press(dialog, "FCommand1");
    });
    auto picker = platform::createObject(QStringLiteral("VaroltoBase.SelezionaArticoli"));
    dynamic_cast<VaroltoBase::ItemPickerClass*>(picker.get())->ShowSelectDialog();
    EXPECT_TRUE(looked);
}

TEST_F(ShownWhole, StockLevelListAndInventory)
{
    auto* levels = open<VaroltoBase::AFScorta>("VaroltoBase.ArticoliFuoriScorta");
    expectWhole(levels, levels->findChild<QTreeWidget*>("ListView1"), {kCode, kMinimum});
    // the code of the row shown in the detail box too
    auto* code = levels->findChild<platform::FText*>("Codice");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), kCode);
    EXPECT_LE(test::roomNeeded(code->editor(), kCode), code->editor()->width());
    delete platform::SingleWindow<VaroltoBase::AFScorta>::existing();

    auto* inventory = open<VaroltoBase::FInventario>("VaroltoBase.Inventario");
    expectWhole(inventory, inventory->findChild<QTreeWidget*>("ListView1"), {kCode, kCost, "987.654.321,00"});
    delete platform::SingleWindow<VaroltoBase::FInventario>::existing();
}

// A list of a few hundred rows, more than it shows at once, at the window's
// design size and at 1366 x 768: no cell but those of the text columns named
// (the description, which gives the room) is cut, none lies under the
// vertical scroll bar, and no bar to scroll sideways appears.
void expectOnlyTextsCut(QWidget* window, QTreeWidget* list, const QStringList& texts)
{
    ASSERT_NE(list, nullptr);
    const QSize design = window->size();
    for (const QSize size : {design, QSize(1366, 700)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QStringList cut = test::cutCells(list);
        cut.removeIf([&](const QString& c) {
            return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return c.endsWith(" (" + t + ")"); });
        });
        EXPECT_EQ(cut.mid(0, 5), QStringList()) << cut.size() << " cut in " << list->objectName().toStdString();
        EXPECT_TRUE(list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_LE(list->header()->length(), list->viewport()->width());
    }
    window->resize(design);
}

TEST_F(ShownWhole, MovementListAndInventoryOfAFewHundredRows)
{
    QStringList fill;
    for (int i = 1; i < 300; ++i) {
        const QString code = QStringLiteral("VITEM6X30INO%1").arg(i, 3, 10, QLatin1Char('0')); // 15 characters
        fill << "INSERT INTO articoli (Codice, Descrizione, giacenza, [Costo base]) VALUES ('" + code + "', '"
                    + kDescription + "', '10000', '98.765,43')";
    }
    for (int i = 0; i < 300; ++i)
        fill << "INSERT INTO MagazzinoC (data, causale, codice, [quantità], [codice listino]) VALUES (#1/2/2026#, "
                "'(Carico) Acquisto', '"
                    + kCode + "', '" + kMinimum + "', '" + kCost + "')";
    executeAll(fill);

    auto* movements = open<VaroltoBase::FMagazzinoC>("VaroltoBase.MagazzinoC");
    movements->findChild<platform::TabStrip*>("TabStrip1")->selectTab(1);
    expectOnlyTextsCut(movements, movements->findChild<QTreeWidget*>("ListView1"), {"Causale"});
    delete platform::SingleWindow<VaroltoBase::FMagazzinoC>::existing();

    auto* inventory = open<VaroltoBase::FInventario>("VaroltoBase.Inventario");
    auto* list = inventory->findChild<QTreeWidget*>("ListView1");
    ASSERT_EQ(list->findItems(kCode, Qt::MatchExactly, 0).size(), 1);
    EXPECT_EQ(list->findItems(kCode, Qt::MatchExactly, 0).front()->text(4), kCost); // nine digits before the comma
    expectOnlyTextsCut(inventory, list, {"Descrizione"});
    delete platform::SingleWindow<VaroltoBase::FInventario>::existing();
}

// Every list that fits its columns to its width leaves its scroll bar room:
// a registry list and the pickers, with a few hundred rows.
TEST_F(ShownWhole, RegistryListAndPickersOfAFewHundredRows)
{
    QStringList fill;
    for (int i = 2; i <= 300; ++i)
        fill << QStringLiteral("INSERT INTO fornitori (Codice, [Ragione sociale], Nome, Cognome) VALUES "
                               "('FO%1', 'Bianchi Srl', 'Mario', 'Bianchi')")
                    .arg(i, 5, 10, QLatin1Char('0'))
             << QStringLiteral("INSERT INTO articoli (Codice, CBarre, Descrizione) VALUES ('VITEM6X30INO%1', "
                               "'8001234567890', 'Vite')")
                    .arg(i, 3, 10, QLatin1Char('0'));
    executeAll(fill);

    auto* suppliers = open<VaroltoBase::AFornitori>("VaroltoBase.Fornitori");
    suppliers->findChild<platform::TabStrip*>("TabStrip1")->selectTab(1);
    expectOnlyTextsCut(suppliers, suppliers->findChild<QTreeWidget*>("ListView1"), {"Ragione sociale"});
    delete platform::SingleWindow<VaroltoBase::AFornitori>::existing();

    const struct {
        const char* progId;
        QStringList texts;
    } pickers[] = {{"VaroltoBase.SelezionaFornitori", {"Ragione sociale"}},
                   {"VaroltoBase.SelezionaArticoli", {"Gruppo", "Descrizione"}}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.progId);
        bool looked = false;
        test::ModalAnswers answers([&](platform::Form& dialog) {
            expectOnlyTextsCut(&dialog, dialog.findChild<QTreeWidget*>("ListView1"), p.texts);
            looked = true;
            dialog.Unload();
        });
        auto picker = platform::createObject(QString::fromLatin1(p.progId));
        picker->invoke(QStringLiteral("ShowSelectDialog"));
        EXPECT_TRUE(looked);
    }
}

// The company's name is not cut beside the empty first and last names.
TEST_F(ShownWhole, SupplierList)
{
    auto* suppliers = open<VaroltoBase::AFornitori>("VaroltoBase.Fornitori");
    suppliers->findChild<platform::TabStrip*>("TabStrip1")->selectTab(1);
    expectWhole(suppliers, suppliers->findChild<QTreeWidget*>("ListView1"), {"FO00001", kName});
    delete platform::SingleWindow<VaroltoBase::AFornitori>::existing();
}


// Codes of wide capitals, after one of narrower letters of the same length,
// in the inventory: the code column is as wide as its widest code.
TEST_F(ShownWhole, InventoryOfWideCodes)
{
    executeAll({"INSERT INTO articoli (Codice, Descrizione, giacenza, [Costo base]) VALUES ('" + kWideCode
                    + "', 'Martello da carpentiere', '1', '" + kCost + "')",
                "INSERT INTO articoli (Codice, Descrizione, giacenza, [Costo base]) VALUES ('MARTELLO-CARP16', "
                "'Martello', '2', '3,00')"});
    auto* inventory = open<VaroltoBase::FInventario>("VaroltoBase.Inventario");
    expectWhole(inventory, inventory->findChild<QTreeWidget*>("ListView1"), {kCode, kWideCode, "MARTELLO-CARP16"});
}

// The documents' list: the largest total and the amount paid whole, the
// amount paid as typed listed in the form of the total, and no empty band
// beside the last column.
TEST_F(ShownWhole, DocumentList)
{
    const QString total = QStringLiteral("6.627.174.049.382,72");
    execute("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, Percentuale, Totale) VALUES "
            "('Preventivo', 1, #1/2/2026#, '"
            + kName + "', '" + total + "', '" + total + "')");
    execute("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, Percentuale, Totale) VALUES "
            "('Preventivo', 2, #1/3/2026#, 'Rossi', '10000', '28.331.404,83')");
    QWidget* window = openDocuments(QStringLiteral("Preventivo"));
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QTreeWidget*>("ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(2), "10.000,00");
    expectWhole(window, list, {total, "02/01/2026", "10.000,00", "28.331.404,83"});
    for (const QSize size : {window->size(), QSize(1366, 700)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(list->header()->length(), list->viewport()->width());
    }
}

// The document's card at its design size and maximised: every drop-down and
// one-line box has the height of its font, the payment terms as a shop
// chooses them shown whole too.
TEST_F(ShownWhole, DocumentCardBoxesGrowWithTheirFont)
{
    const QString terms = QStringLiteral("(Cod.03) Bonifico bancario 30 gg d.f.");
    execute("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, [condizioni di pagamento], Totale) "
            "VALUES ('Fattura', 1, #1/2/2026#, 'Rossi', '" + terms + "', '10,00')");
    QWidget* window = openDocuments(QStringLiteral("Fattura"));
    ASSERT_NE(window, nullptr);
    window->findChild<platform::TabStrip*>("TabStrip1")->selectTab(2);
    QApplication::processEvents();
    auto* payment = window->findChild<QComboBox*>("TxtMPagamento");
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->currentText(), terms);
    const QSize design = window->size();
    // maximised on a screen of 1366 x 768 and on a larger one, then back
    for (const QSize size : {design, QSize(1366, 700), QSize(1920, 1050), design}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        for (QWidget* box : window->findChildren<QWidget*>()) {
            if (!box->isVisibleTo(window) || test::textHeightRoom(box) < 0
                || (qobject_cast<QLineEdit*>(box) && qobject_cast<QComboBox*>(box->parentWidget())))
                continue;
            EXPECT_GE(test::textHeightRoom(box), box->fontMetrics().height())
                << box->objectName().toStdString() << " at " << box->font().pointSizeF() << " points";
        }
        EXPECT_LE(test::roomNeeded(payment, terms), payment->width());
    }
    // back at its design size, the drop-down is as it was laid out
    EXPECT_EQ(payment->height(), platform::twipsToPixels(315));
}

// The service card's prices in each rate, for the largest cost, and the
// rates' names, beside each other in the frame.
TEST_F(ShownWhole, ServiceRatePrices)
{
    const QString rate = QStringLiteral("Tariffa festiva notturna con reperibilità");
    executeAll({"INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('" + kWideCode
                    + "', 'Montaggio', '123.456.789,01', '22')",
                "INSERT INTO tariffe (Codice, Descrizione) VALUES ('TA00001', '" + rate + "')",
                "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('TA00001', '"
                    + kWideCode + "', '5', '0')",
                "INSERT INTO tariffe (Codice, Descrizione) VALUES ('TA00002', 'Ordinaria')",
                "INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto) VALUES ('TA00002', '"
                    + kWideCode + "', '28', '0')"});
    auto* services = open<VaroltoBase::APrestazioni>("VaroltoBase.Prestazioni");
    auto* prices = services->findChild<QTreeWidget*>("ListView2");
    ASSERT_NE(prices, nullptr);
    ASSERT_EQ(prices->topLevelItemCount(), 2);
    QStringList figures;
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c < 3; ++c)
            figures << prices->topLevelItem(r)->text(c);
    EXPECT_TRUE(figures.contains(QString::fromUtf8("\u20ac 129.629.628,46"))) << figures.join('|').toStdString();
    expectWhole(services, prices, figures);
    services->resize(1366, 700);
    QApplication::processEvents();
    expectWhole(prices, figures + QStringList{rate, "Ordinaria"});
}

// The staff picker of the jobs window: codes of 15 characters whole.
TEST_F(ShownWhole, StaffPicker)
{
    executeAll({"INSERT INTO Collaboratori (Codice, [Ragione sociale], Nome, Cognome) VALUES ('DELL''ANGELO-IMP', "
                "'Impianti Dell''Angelo', 'Mario', 'Dell''Angelo')",
                "INSERT INTO Collaboratori (Codice, [Ragione sociale], Nome, Cognome) VALUES ('" + kWideCode
                    + "', '', 'Maria', 'Rossi')"});
    bool looked = false;
    test::ModalAnswers answers([&](platform::Form& dialog) {
        // at its one size: the dialog takes no other
        expectWhole(dialog.findChild<QTreeWidget*>("ListView1"), {"DELL'ANGELO-IMP", kWideCode});
        looked = true;
        dialog.Unload();
    });
    auto picker = platform::createObject(QStringLiteral("VaroltoBase.SelezionaCollaboratori"));
    picker->invoke(QStringLiteral("ShowSelectDialog"));
    EXPECT_TRUE(looked);
}

} // namespace
