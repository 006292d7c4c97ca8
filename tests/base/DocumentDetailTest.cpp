#include "DocumentWindow.h"
#include "support/FailingRead.h"
#include "support/PdfText.h"
#include "support/PrivateGroup.h"
#include "support/WriteLock.h"

#include "platform/controls/PlainControls.h"
#include "platform/dialogs/Desktop.h"
#include "platform/forms/Form.h"
#include "platform/jet/Jet.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Act = std::function<void(platform::Form& dialog)>;

// The lines, totals, status and stock commands, and the print hand-off, of
// the documents window, over two articles and a service.
class DocumentDetail : public DocumentWindow {
protected:
    void SetUp() override
    {
        DocumentWindow::SetUp();
        executeAll({
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM, giacenza) "
            "VALUES ('AR00001', 'Vite', '80,00', '20,00', '22', 'pz', '10')",
            "INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM, giacenza) "
            "VALUES ('AR00002', 'Colla', '10,00', '2,50', '10', 'kg', '2')",
            "INSERT INTO listini (codice, Descrizione) VALUES ('LI00001', 'Ingrosso')",
            "INSERT INTO listiniarticoli (codice, codicearticolo, ricarico, sconto) VALUES ('LI00001', 'AR00001', "
            "'20', '10')",
            "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('PR00001', 'Consulenza', '30', '22')",
        });
    }
    void TearDown() override
    {
        platform::setStartProgramHook(nullptr);
        DocumentWindow::TearDown();
    }

    // Runs a command that shows a modal dialog; `act` works on the dialog.
    void withDialog(const QString& command, const Act& act)
    {
        test::ModalAnswers answers(act);
        cmd(command)->click();
        EXPECT_FALSE(answers.shown().isEmpty()) << command;
    }
    static void pickRow(platform::Form& d, int row)
    {
        auto* list = d.findChild<platform::ListView*>("ListView1");
        list->setSelectedItem(list->topLevelItem(row));
        test::press(d, "BtnChiudi");
    }
    static void editor(platform::Form& d, const QStringList& values, bool note = false)
    {
        const char* names[] = {"Codice", "Descrizione", "Prezzo", "Iva", "UM", "Quantita", "Sconto"};
        for (int i = 0; i < values.size(); ++i)
            d.findChild<platform::FText*>(names[i])->setText(values[i]);
        if (note)
            d.findChild<platform::FCheck*>("FCheck1")->setValue(1);
        test::press(d, "FCommand1");
    }
    QStringList lineOf(int row) const
    {
        QStringList out;
        QTreeWidgetItem* item = list("ListView2")->topLevelItem(row);
        for (int c = 0; c < 8; ++c)
            out << (item ? item->text(c) : QString());
        return out;
    }
    int lineCount() const { return list("ListView2")->topLevelItemCount(); }
    void selectLine(int row)
    {
        auto* lines = list("ListView2");
        lines->setSelectedItem(lines->topLevelItem(row));
        lines->onItemClick(lines->topLevelItem(row));
    }
    QStringList entries(const char* name) const
    {
        auto* l = control<platform::ListBox>(name);
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            out << l->List(i);
        return out;
    }
    // A new document with a recipient, ready for its lines.
    void newDocument(const QString& kind)
    {
        openKind(kind);
        cmd("BtnNuovo")->click();
        setText("TxtData", "12/03/2026");
        setText("TxtDestinatario", "Rossi Srl\r\nVia Roma 1\r\n00100 Roma RM");
    }
    // A new invoice of the worked example: 2 x 100,00 at 20% less 10% and
    // 1 x 50,00 at 10%, a document discount of 10%, expenses 2,00 and 10,00.
    void writeExample(const QString& firstDescription)
    {
        newDocument("Fattura");
        withDialog("FCommand3", [&](platform::Form& d) {
            editor(d, {"A", firstDescription, "100,00", "20", "pz", "2", "10"});
        });
        withDialog("FCommand3", [](platform::Form& d) { editor(d, {"B", "Secondo", "50,00", "10", "pz", "1", "0"}); });
        setText("TxtSconto", "10");
        setText("TxtSBanca", "2,00");
        setText("TxtSpTrasporto", "10,00");
    }
};

TEST_F(DocumentDetail, LinesFromThePickersAndTheEditorAreSavedAndReopened)
{
    newDocument("Fattura");
    // A cancelled picker changes nothing.
    withDialog("FCommand2", [](platform::Form& d) { d.findChild<platform::FCommand*>("FCommand1")->click(); });
    EXPECT_EQ(lineCount(), 0);
    EXPECT_FALSE(cmd("FCommand15")->isEnabled());

    withDialog("FCommand2", [](platform::Form& d) { pickRow(d, 0); });
    EXPECT_EQ(lineOf(0), QStringList({"AR00001", "Vite", "pz", "1", "110,00", "0", "110,00", "22"}));
    EXPECT_EQ(text("TxtQT"), "1");
    EXPECT_EQ(text("TxtSC"), "0");
    EXPECT_TRUE(cmd("FCommand15")->isEnabled());

    withDialog("FCommand11", [](platform::Form& d) { pickRow(d, 0); });
    EXPECT_EQ(lineOf(1), QStringList({"PR00001", "Consulenza", "Ore", "1", "30,00", "0", "30,00", "22"}));
    // the codes show whole in their column
    for (int row : {0, 1}) {
        QTreeWidget* lines = list("ListView2");
        const QString code = lines->topLevelItem(row)->text(0);
        EXPECT_GE(lines->columnWidth(0), lines->fontMetrics().horizontalAdvance(code) + 8) << code.toStdString();
    }

    // A free line takes the editor's quantity and discount.
    withDialog("FCommand3", [](platform::Form& d) {
        EXPECT_EQ(d.windowTitle(), "Aggiungi riga");
        EXPECT_EQ(d.findChild<platform::FText*>("Prezzo")->text(), "0,00");
        editor(d, {"LIB", "Trasporto", "12,50", "10", "viaggio", "2", "10"});
    });
    EXPECT_EQ(lineOf(2), QStringList({"LIB", "Trasporto", "viaggio", "2", "12,50", "10", "22,50", "10"}));
    // The editor's defaults as they come.
    withDialog("FCommand3", [](platform::Form& d) { d.findChild<platform::FCommand*>("FCommand1")->click(); });
    EXPECT_EQ(lineOf(3), QStringList({"", "", "", "0", "0,00", "0", "0,00", "0"}));
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"X", "Consegna a domicilio"}, true); });
    EXPECT_EQ(lineOf(4), QStringList({"", "Consegna a domicilio", "", "", "", "", "", ""}));
    EXPECT_EQ(text("TxtQT"), "");
    EXPECT_EQ(text("TxtSC"), "");

    // "Modifica" turns the empty free line into a note; its rate stays.
    selectLine(3);
    withDialog("FCommand15", [](platform::Form& d) {
        EXPECT_EQ(d.findChild<platform::FCheck*>("FCheck1")->Value(), 0);
        EXPECT_EQ(d.findChild<platform::FText*>("Quantita")->text(), "0");
        editor(d, {"", "Nota finale"}, true);
    });
    EXPECT_EQ(lineOf(3), QStringList({"", "Nota finale", "", "", "", "", "", "0"}));

    EXPECT_EQ(text("TxtImportoTotale"), "162,50");
    EXPECT_EQ(entries("List1"), QStringList({"22", "10", "0"}));
    EXPECT_EQ(entries("List2"), QStringList({"30,80", "2,25", "0,00"}));
    EXPECT_EQ(text("TxtTotale"), "195,55");

    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select totale from fatture"), "195,55");
    ClearFormFields(window());
    selectTab(2);
    ASSERT_EQ(lineCount(), 5);
    EXPECT_EQ(lineOf(2), QStringList({"LIB", "Trasporto", "viaggio", "2", "12,50", "10", "22,50", "10"}));
    EXPECT_EQ(lineOf(3), QStringList({"", "Nota finale", "", "", "", "", "", "0"}));
    EXPECT_EQ(text("TxtTotale"), "195,55");
    // Locked after the save: no line command.
    for (const char* name : {"FCommand2", "FCommand11", "FCommand3", "FCommand15", "FCommand4"})
        EXPECT_FALSE(cmd(name)->isEnabled()) << name;
}

TEST_F(DocumentDetail, QuantityAboveTheStockWarnsAndDeletingTheLastLineEmptiesTheTotals)
{
    newDocument("Preventivo");
    withDialog("FCommand2", [](platform::Form& d) { pickRow(d, 1); }); // Colla, stock 2
    EXPECT_TRUE(messages.empty());
    setText("TxtQT", "");
    type("TxtQT", "2");
    EXPECT_TRUE(messages.empty()); // empty, then equal to the stock
    type("TxtQT", "3");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "La quantità selezionata è superiore alla giacenza. Giacenza: 2");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly);
    EXPECT_EQ(messages[0].title, "VaroltoBase");
    EXPECT_EQ(lineOf(0)[3], "23");
    // Letters do not go into the boxes of numbers.
    type("TxtSC", "x5"); // the caret stands before the "0" the program wrote
    EXPECT_EQ(text("TxtSC"), "50");
    type("TxtSBanca", "a");
    EXPECT_EQ(text("TxtSBanca"), "0,00");
    setText("TxtSpTrasporto", "xyz");
    drive::activate(window());
    field("TxtSpTrasporto")->SetFocus();
    field("TxtSBanca")->SetFocus();
    EXPECT_EQ(text("TxtSpTrasporto"), "0,00");

    // A line selected by click fills the boxes and changes no total.
    clearMessages();
    const QString total = text("TxtTotale");
    selectLine(0);
    EXPECT_EQ(text("TxtQT"), "23");
    EXPECT_EQ(text("TxtTotale"), total);
    EXPECT_TRUE(messages.empty());

    cmd("FCommand4")->click();
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(text("TxtQT"), "");
    EXPECT_EQ(text("TxtSC"), "");
    EXPECT_EQ(text("TxtImportoTotale"), "0,00");
    EXPECT_EQ(text("TxtTotale"), "0,00");
    EXPECT_FALSE(cmd("FCommand15")->isEnabled());
}

TEST_F(DocumentDetail, EditingKeysWorkInTheLineBoxesAndTheEditorAndAPasteIsChecked)
{
    newDocument("Preventivo");
    withDialog("FCommand2", [](platform::Form& d) { pickRow(d, 0); }); // Vite, stock 10
    drive::activate(window());
    QWidget* quantity = field("TxtQT")->editor();
    field("TxtQT")->SetFocus();
    QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(quantity, "3");
    EXPECT_EQ(text("TxtQT"), "3");
    EXPECT_EQ(lineOf(0)[3], "3");

    QWidget* discount = field("TxtSC")->editor();
    field("TxtSC")->SetFocus();
    QGuiApplication::clipboard()->setText("5%");
    QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(discount, Qt::Key_V, Qt::ControlModifier);
    // as typed: the "%" refused, the rest in
    EXPECT_EQ(text("TxtSC"), "5");
    EXPECT_EQ(lineOf(0)[5], "5");
    QTest::keyClick(discount, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text("TxtSC"), "0");

    // The editor's quantity, "0" when it opens, takes a number typed over it;
    // Enter, in a number field as in a text one, is the editor's "OK".
    withDialog("FCommand3", [](platform::Form& d) {
        drive::activate(&d);
        auto* q = d.findChild<platform::FText*>("Quantita");
        q->SetFocus();
        QTest::keyClick(q->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(q->editor(), "4");
        EXPECT_EQ(q->text(), "4");
        QTest::keyClick(q->editor(), Qt::Key_Return);
    });
    EXPECT_EQ(lineOf(1)[3], "4");
    withDialog("FCommand3", [](platform::Form& d) {
        drive::activate(&d);
        auto* description = d.findChild<platform::FText*>("Descrizione");
        description->SetFocus();
        QTest::keyClicks(description->editor(), "Nastro");
        // an emptied number field lets Enter through too
        auto* discount = d.findChild<platform::FText*>("Sconto");
        discount->SetFocus();
        QTest::keyClick(discount->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(discount->editor(), Qt::Key_Backspace);
        QTest::keyClick(discount->editor(), Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(lineCount(), 3);
    EXPECT_EQ(lineOf(2)[1], "Nastro");
}

TEST_F(DocumentDetail, TotalsFollowTheBoxesTheToggleAndTheCaption)
{
    writeExample("Primo");
    EXPECT_EQ(text("TxtImportoTotale"), "230,00");
    EXPECT_EQ(text("TxtINetto"), "207,00");
    EXPECT_EQ(entries("List2"), QStringList({"32,40", "4,50"}));
    EXPECT_EQ(text("TxtTotImposta"), "36,90");
    EXPECT_EQ(text("TxtImponibile"), "219,00");
    EXPECT_EQ(text("TxtTotale"), "255,90");
    EXPECT_EQ(text("Txt4Imposta"), "0,00");

    cmd("FCommand16")->click();
    EXPECT_EQ(text("Txt4Imposta"), "8,76");
    EXPECT_EQ(text("TxtTotale"), "247,14");
    control<platform::Label>("Label21")->onClick();
    EXPECT_EQ(text("TxtTotale"), "247,14");
    cmd("BtnSalva")->click();
    EXPECT_EQ(rows("select totale, Ritenuta from fatture"), QList<QStringList>({{"247,14", "8,76"}}));
    // Reopened, the withholding is pressed and the total the same.
    selectTab(2);
    EXPECT_TRUE(cmd("FCommand16")->Value());
    EXPECT_EQ(text("TxtTotale"), "247,14");
}

TEST_F(DocumentDetail, SaveRefusesAPricedLineThatIsNoNumber)
{
    newDocument("Fattura");
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"A", "Riga", "10,00", "22", "pz", "1", "0"}); });
    list("ListView2")->topLevelItem(0)->setText(3, "tre");
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "La riga 1 ha una quantità, un prezzo o uno sconto che non è un numero.");
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    EXPECT_TRUE(window()->isEditing());
    EXPECT_EQ(count("select count(*) from fatture"), 0);
}

// A quantity whose amount no amount can hold is told, and the line keeps
// what it had: the saved document has no "i,nf" amount and its real total.
TEST_F(DocumentDetail, AQuantityPastWhatAnAmountHoldsIsToldAndNotStored)
{
    newDocument("Fattura");
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"A", "Riga", "10,00", "22", "pz", "2", "0"}); });
    ASSERT_EQ(lineOf(0)[6], "20,00");
    const QString total = text("TxtTotale");
    clearMessages();
    setText("TxtQT", "1e308");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.contains("le quantità, i prezzi o le percentuali")) << messages[0].prompt;
    EXPECT_EQ(lineOf(0)[3], "2");
    EXPECT_EQ(lineOf(0)[6], "20,00");
    EXPECT_EQ(text("TxtTotale"), total);
    clearMessages();
    setText("TxtQT", "3");
    EXPECT_EQ(lineOf(0)[6], "30,00");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select quantita, importo from dettaglifatture"), (QList<QStringList>{{"3", "30,00"}}));
    EXPECT_EQ(value("select totale from fatture"), text("TxtTotale"));
    EXPECT_NE(text("TxtTotale"), "0,00");
}

const QString kTooLarge = "Numero troppo grande: il risultato supera il massimo di un importo "
                          "(922.337.203.685.477,58). Correggere le quantità, i prezzi o le percentuali che lo "
                          "producono.";

// A bar code scanned into the quantity of a line at 150,00: the digit that
// makes its amount pass the largest is told, in Italian alone, and the box
// goes back to the line's quantity; what the box shows is what is stored.
TEST_F(DocumentDetail, AScannedQuantityPastTheLimitGoesBackToTheLinesQuantity)
{
    newDocument("Fattura");
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"A", "Vite", "150,00", "22", "pz", "1", "0"}); });
    selectLine(0);
    clearMessages();
    platform::TextField* quantity = field("TxtQT");
    quantity->SetFocus();
    QTest::keyClick(quantity->editor(), Qt::Key_A, Qt::ControlModifier);
    drive::type(quantity->editor(), "8001234567890");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, kTooLarge);
    EXPECT_EQ(text("TxtQT"), "800123456789");
    EXPECT_EQ(lineOf(0)[3], "800123456789");
    EXPECT_EQ(lineOf(0)[6], "120.018.518.518.350,00");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
    EXPECT_EQ(rows("select quantita, importo from dettaglifatture"),
              (QList<QStringList>{{"800123456789", "120.018.518.518.350,00"}}));
}

// A line whose amounts work out past the largest (an article at the limit
// with its tax, bank costs on a total at the limit) is told as the line
// editor tells it, without a run-time error: the picked line stays out, the
// bank costs go back, and the emptied document's amounts read 0,00.
TEST_F(DocumentDetail, FiguresPastTheLimitAreToldAsTheLineEditorTellsThem)
{
    execute("INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, UM, giacenza) "
            "VALUES ('AR00009', 'Oro', '922337203685477,58', '0', '22', 'pz', '1')");
    newDocument("Fattura");
    clearMessages();
    withDialog("FCommand2", [](platform::Form& d) {
        auto* rows = d.findChild<platform::ListView*>("ListView1");
        for (int r = 0; r < rows->topLevelItemCount(); ++r)
            if (rows->topLevelItem(r)->text(0) == "AR00009")
                pickRow(d, r);
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, kTooLarge);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(text("TxtImportoTotale"), "0,00");

    withDialog("FCommand3", [](platform::Form& d) {
        editor(d, {"A", "Lingotto", "922337203685477,58", "0", "pz", "1", "0"});
    });
    ASSERT_EQ(text("TxtTotale"), "922.337.203.685.477,58");
    clearMessages();
    setText("TxtSBanca", "0,01");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, kTooLarge);
    EXPECT_EQ(text("TxtSBanca"), "0,00");
    EXPECT_EQ(text("TxtTotale"), "922.337.203.685.477,58");
    clearMessages();
    selectLine(0);
    cmd("FCommand4")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(text("TxtImportoTotale"), "0,00");
    EXPECT_EQ(text("TxtTotale"), "0,00");

    // A discount past the limit works out no figure on an empty document, yet
    // "Salva" does not store it.
    setText("TxtSconto", "999999999999999");
    EXPECT_TRUE(messages.empty());
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Sconto %: il numero inserito supera il massimo di un importo "
                                  "(922.337.203.685.477,58).");
    EXPECT_EQ(count("select count(*) from fatture"), 0);
}

// An amount paid past the largest amount is refused by "Conferma" in a real
// message box: nothing is stored and the list stays as it was; a valid
// amount then is stored without a word.
TEST_F(DocumentDetail, AnAmountPaidPastTheLimitIsNotStored)
{
    insertDocument("Fattura", 1, "3/1/2026", "Uno");
    openKind("Fattura");
    const QString id = value("select ID from fatture where NDOC=1");
    auto shown = [this] {
        QList<QStringList> out;
        QStringList headings;
        for (int c = 0; c < list()->columnCount(); ++c)
            headings << list()->headerItem()->text(c);
        out << headings;
        for (int r = 0; r < list()->topLevelItemCount(); ++r) {
            QStringList row;
            for (int c = 0; c < list()->columnCount(); ++c)
                row << list()->topLevelItem(r)->text(c);
            out << row;
        }
        return out;
    };
    const QList<QStringList> before = shown();
    type("QPagata", "922337203685477,59");
    const QString told = answerRealMessageBox([this] { cmd("FCommand9")->click(); });
    EXPECT_EQ(told, "Quota pagata €: il numero inserito supera il massimo di un importo (922.337.203.685.477,58).");
    EXPECT_EQ(value("select Percentuale from fatture where ID=" + id), "");
    EXPECT_EQ(shown(), before);

    clearMessages();
    field("QPagata")->setText(QString());
    type("QPagata", "50,00");
    cmd("FCommand9")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
    EXPECT_EQ(value("select Percentuale from fatture where ID=" + id), "50,00");
}

// "Annulla" and "Chiudi" with a discount past the limit in its box do what
// they say at the first click, with no refusal of a number that is not kept.
TEST_F(DocumentDetail, CancellingOrClosingWithANumberPastTheLimitRefusesNothing)
{
    for (const char* button : {"BtnAnnulla", "BtnChiudi"}) {
        SCOPED_TRACE(button);
        newDocument("Fattura");
        QPointer<QWidget> card(window());
        drive::activate(card->window());
        platform::TextField* discount = field("TxtSconto");
        discount->SetFocus();
        QTest::keyClick(discount->editor(), Qt::Key_A, Qt::ControlModifier);
        drive::type(discount->editor(), "999999999999999");
        ASSERT_EQ(text("TxtSconto"), "999999999999999");
        clearMessages();
        drive::click(cmd(button));
        QApplication::processEvents();
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
        if (QByteArray(button) == "BtnAnnulla") {
            EXPECT_FALSE(cmd("BtnSalva")->isEnabled());
            EXPECT_NE(text("TxtSconto"), "999999999999999");
        } else {
            EXPECT_TRUE(!card || !card->isVisible());
        }
        EXPECT_EQ(count("select count(*) from fatture"), 0);
    }
}

// "Salva" takes no line with a number past what an amount holds, and stores
// as the totals what the lines add up to, whatever the boxes last showed.
TEST_F(DocumentDetail, SaveRefusesALineNoAmountHoldsAndStoresWhatTheLinesAddUpTo)
{
    struct Case {
        int column;
        const char* text;
    };
    const Case cases[] = {
        {4, "1e308"}, {4, "922337203685477,59"}, {4, "-1e308"}, {4, "999999999999999999999999999999"},
        {6, "1e308"}, {6, "922.337.203.685.478,00"}, {3, "1e300"}, {5, "1e300"},
    };
    newDocument("Fattura");
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"A", "Riga", "10,00", "22", "pz", "1", "0"}); });
    ASSERT_EQ(text("TxtTotale"), "12,20");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTreeWidgetItem* line = list("ListView2")->topLevelItem(0);
        const QString held = line->text(c.column);
        line->setText(c.column, QString::fromLatin1(c.text));
        clearMessages();
        cmd("BtnSalva")->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "La riga 1 ha un numero che supera il massimo di un importo "
                                      "(922.337.203.685.477,58).");
        EXPECT_TRUE(window()->isEditing());
        EXPECT_EQ(count("select count(*) from fatture"), 0);
        line->setText(c.column, held);
    }
    // A quantity, and an amount, that the totals did not follow: each line's
    // amount and the totals are stored as the lines work out, as they show
    // when the document is opened again.
    list("ListView2")->topLevelItem(0)->setText(3, "2");
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"B", "Altra", "5,00", "10", "pz", "1", "0"}); });
    list("ListView2")->topLevelItem(1)->setText(6, "50,00");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select quantita, importo from dettaglifatture order by ID"),
              (QList<QStringList>{{"2", "20,00"}, {"1", "5,00"}}));
    EXPECT_EQ(value("select totale from fatture"), "29,90");
    ClearFormFields(window());
    selectTab(2);
    EXPECT_EQ(text("TxtTotale"), "29,90");
}

TEST_F(DocumentDetail, StatusTogglesAndAmountPaidWriteAtOnce)
{
    insertDocument("Fattura", 1, "3/1/2026", "Uno");
    insertDocument("Fattura", 2, "3/2/2026", "Due");
    openKind("Fattura");
    const QString id = value("select ID from fatture where NDOC=1");
    for (const auto& [button, column] : {std::pair{"FCommand6", "Emesso"}, std::pair{"FCommand7", "Annullato"},
                                         std::pair{"FCommand8", "Pagato"}}) {
        cmd(button)->click();
        EXPECT_EQ(value(QStringLiteral("select [%1] from fatture where ID=%2").arg(column, id)), "1") << column;
        cmd(button)->click();
        EXPECT_EQ(value(QStringLiteral("select [%1] from fatture where ID=%2").arg(column, id)), "0") << column;
    }
    cmd("FCommand8")->click();
    EXPECT_FALSE(field("QPagata")->isEnabled());
    EXPECT_FALSE(control("Qpagatal")->isEnabled());
    cmd("FCommand8")->click();
    EXPECT_TRUE(field("QPagata")->isEnabled());

    EXPECT_FALSE(cmd("FCommand9")->isEnabled());
    type("QPagata", "50 euro");
    EXPECT_TRUE(cmd("FCommand9")->isEnabled());
    cmd("FCommand9")->click();
    EXPECT_EQ(value("select Percentuale from fatture where ID=" + id), "50 euro");
    EXPECT_FALSE(cmd("FCommand9")->isEnabled());
    EXPECT_EQ(list()->topLevelItem(0)->text(2), "50 euro");
}

// An amount paid that the database refuses stays as typed, of the document
// it was typed for, and "Conferma" stays to send it again.
TEST_F(DocumentDetail, ARefusedAmountPaidStaysToBeConfirmedAgain)
{
    insertDocument("Fattura", 1, "3/1/2026", "Uno");
    insertDocument("Fattura", 2, "3/2/2026", "Due");
    openKind("Fattura");
    list()->setSelectedItem(list()->topLevelItem(1));
    list()->onItemClick(list()->topLevelItem(1));
    const QString id =
        value("select ID from fatture where Destinatario='" + list()->topLevelItem(1)->text(1) + "'");
    type("QPagata", "30 euro");
    {
        test::WriteLock other(mainDatabase());
        cmd("FCommand9")->click();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Impossibile salvare la quota pagata:\nIl database è bloccato da un altro "
                                              "programma"))
        << messages[0].prompt;
    EXPECT_EQ(text("QPagata"), "30 euro");
    EXPECT_EQ(list()->SelectedItem(), list()->topLevelItem(1));
    EXPECT_EQ(value("select Percentuale from fatture where ID=" + id), "");

    clearMessages();
    cmd("FCommand9")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select Percentuale from fatture where ID=" + id), "30 euro");
    EXPECT_FALSE(cmd("FCommand9")->isEnabled());
}

TEST_F(DocumentDetail, StockUpdateMovesEveryArticleOnceBothWays)
{
    execute("UPDATE articoli SET [costo altri elementi]='2,50' WHERE Codice='AR00001'");
    insertDocument("Fattura", 1, "3/1/2026", "Uno");
    for (const QString& line : {QStringLiteral("('AR00001', 'Vite', 'pz', '3', '110,00', '0', '330,00', '22', '12026', "
                                               "'Fattura')"),
                                QStringLiteral("('PR00001', 'Consulenza', 'Ore', '1', '30,00', '0', '30,00', '22', "
                                               "'12026', 'Fattura')"),
                                QStringLiteral("('', 'Nota', '', '', '', '', '', '', '12026', 'Fattura')")})
        execute("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
                "[tipo documento]) VALUES " + line);
    openKind("Fattura");
    EXPECT_TRUE(cmd("FCommand12")->isEnabled());
    answer(platform::vbYes);
    cmd("FCommand12")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Questa operazione renderà definitivo ed immodificabile il documento selezionato. "
                                  "Aggiornare lo stato del magazzino?");
    EXPECT_EQ(messages[0].buttons, platform::vbYesNo | platform::vbQuestion);
    EXPECT_EQ(value("select giacenza from articoli where Codice='AR00001'"), "7");
    EXPECT_EQ(rows("select causale, codice, descrizione, [quantità], [costo di acquisto], imponibile, iva, "
                   "[codice listino] from MagazzinoC"),
              QList<QStringList>({{"(Scarico) Fattura", "AR00001", "Vite", "3", "82,50", "0", "22", "110,00"}}));
    EXPECT_EQ(value("select Scaricato from fatture"), "1");
    EXPECT_FALSE(cmd("FCommand12")->isEnabled());
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    // Loaded again, the document stays closed to edits and updates.
    selectTab(2);
    selectTab(1);
    EXPECT_FALSE(cmd("FCommand12")->isEnabled());

    // A supplier order loads the stock, past a negative one too.
    execute("UPDATE articoli SET giacenza='-3' WHERE Codice='AR00002'");
    insertDocument("Ordine a fornitore", 4, "3/2/2026", "Fornitore");
    execute("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
            "[tipo documento]) VALUES ('AR00002', 'Colla', 'kg', '5,5', '12,50', '0', '68,75', '10', '42026', "
            "'Ordine a fornitore')");
    mainKind("Ordine a fornitore");
    clearMessages();
    answer(platform::vbNo);
    cmd("FCommand12")->click();
    EXPECT_FALSE(cmd("FCommand12")->isEnabled());
    EXPECT_EQ(value("select giacenza from articoli where Codice='AR00002'"), "-3");
    selectTab(2);
    selectTab(1);
    answer(platform::vbYes);
    cmd("FCommand12")->click();
    EXPECT_EQ(value("select giacenza from articoli where Codice='AR00002'"), "2,5");
    EXPECT_EQ(value("select causale from MagazzinoC where codice='AR00002'"), "(Carico) Ordine a fornitore");
    EXPECT_EQ(count("select count(*) from MagazzinoC"), 2);
}

// A stock of 17 significant digits, past what a double keeps: the stock
// update stores the new stock exactly, in its plain form, both ways.
TEST_F(DocumentDetail, StockUpdateStoresAStockOfSeventeenDigitsExactly)
{
    const struct {
        const char* kind;
        int number;
        const char* stock;
    } cases[] = {
        {"Fattura", 1, "1234567890123453,7"},
        {"Ordine a fornitore", 4, "1234567890123459,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        close();
        executeAll({"DELETE FROM fatture", "DELETE FROM dettaglifatture",
                    "UPDATE articoli SET giacenza='1234567890123456,7' WHERE Codice='AR00001'"});
        insertDocument(c.kind, c.number, "3/1/2026", "Uno");
        execute(QStringLiteral("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, "
                               "iva, ndoc, [tipo documento]) VALUES ('AR00001', 'Vite', 'pz', '3', '110,00', '0', "
                               "'330,00', '22', '%1', '%2')")
                    .arg(QString::number(c.number) + "2026", QString::fromUtf8(c.kind)));
        openKind(c.kind);
        clearMessages();
        answer(platform::vbYes);
        cmd("FCommand12")->click();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(value("select giacenza from articoli where Codice='AR00001'"), c.stock);
    }
}

TEST_F(DocumentDetail, RefusedStockUpdateMovesNothing)
{
    execute("UPDATE articoli SET giacenza='molti' WHERE Codice='AR00002'");
    insertDocument("Ricevuta fiscale", 1, "3/1/2026", "Uno");
    for (const char* code : {"AR00001", "AR00002"})
        execute(QStringLiteral("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, "
                               "iva, ndoc, [tipo documento]) VALUES ('%1', 'Riga', 'pz', '1', '1,00', '0', '1,00', "
                               "'22', '12026', 'Ricevuta fiscale')")
                    .arg(code));
    openKind("Ricevuta fiscale");
    answer(platform::vbYes);
    cmd("FCommand12")->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].prompt, "La quantità della riga 2 o la giacenza dell'articolo AR00002 non è un numero: il "
                                  "magazzino non è stato aggiornato.");
    EXPECT_EQ(value("select giacenza from articoli where Codice='AR00001'"), "10");
    EXPECT_EQ(count("select count(*) from MagazzinoC"), 0);
    EXPECT_EQ(value("select Scaricato from fatture"), "");
    EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
}

// Another counter changed the invoice after this window listed it: the stock
// update goes by the invoice and its lines as stored.
TEST_F(DocumentDetail, StockUpdateGoesByTheInvoiceAsStored)
{
    const QString changed = changedElsewhere("il magazzino non è stato aggiornato.");
    const struct {
        const char* what;
        const char* behindTheWindow;
        QString told; // after the question, "" for nothing
        int icon;
        const char* stock;
        QList<QStringList> movements; // quantity of each
        bool updatable;               // "Aggiorna magazzino" afterwards
        const char* marked;           // stored invoices with the mark
    } cases[] = {
        {"stock updated", "UPDATE fatture SET Scaricato='1'", "Il magazzino di questo documento è già stato aggiornato.",
         platform::vbInformation, "10", {}, false, "1"},
        {"quantity changed", "UPDATE dettaglifatture SET quantita='2'", "", 0, "8", {{"2"}}, false, "1"},
        {"stored anew", "UPDATE fatture SET ID=ID+100", changed, platform::vbExclamation, "10", {}, true, "0"},
        {"deleted", "DELETE FROM fatture", changed, platform::vbExclamation, "10", {}, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        close();
        executeAll({"DELETE FROM fatture", "DELETE FROM dettaglifatture", "DELETE FROM MagazzinoC",
                    "UPDATE articoli SET giacenza='10' WHERE Codice='AR00001'"});
        insertDocument("Fattura", 1, "3/1/2026", "Uno");
        execute("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
                "[tipo documento]) VALUES ('AR00001', 'Vite', 'pz', '3', '110,00', '0', '330,00', '22', '12026', "
                "'Fattura')");
        openKind("Fattura");
        ASSERT_TRUE(cmd("FCommand12")->isEnabled());
        execute(c.behindTheWindow);
        answer(platform::vbYes);
        cmd("FCommand12")->click();
        EXPECT_EQ(messages.size(), c.told.isEmpty() ? 1u : 2u);
        if (!c.told.isEmpty() && messages.size() == 2) {
            EXPECT_EQ(messages[1].prompt, c.told);
            EXPECT_EQ(messages[1].buttons, platform::vbOKOnly | c.icon);
            EXPECT_EQ(messages[1].title, "Brenvik 2");
        }
        EXPECT_EQ(value("select giacenza from articoli where Codice='AR00001'"), c.stock);
        EXPECT_EQ(rows("select [quantità] from MagazzinoC"), c.movements);
        // The window shows what is stored: a marked invoice closed to edits and updates.
        EXPECT_EQ(cmd("FCommand12")->isEnabled(), c.updatable);
        EXPECT_EQ(cmd("BtnModifica")->isEnabled(), c.updatable);
        EXPECT_EQ(value("select count(*) from fatture where Scaricato='1'"), c.marked);
    }
}

// Another station stored the listed invoice anew, or deleted it: a command on
// it writes nothing, says so, and the window lists the documents as stored.
TEST_F(DocumentDetail, CommandsOnAnInvoiceGoneMeanwhileTellSo)
{
    const struct {
        const char* command;
        const char* consequence;
        bool toggle;
    } commands[] = {
        {"FCommand6", "lo stato non è stato salvato.", true},
        {"FCommand7", "lo stato non è stato salvato.", true},
        {"FCommand8", "lo stato non è stato salvato.", true},
        {"FCommand9", "la quota pagata non è stata salvata.", false},
        {"BtnElimina", "nulla è stato eliminato.", false},
        {"BtnModifica", "non è stato aperto in modifica.", false},
    };
    const QString header = "select NDOC, Emesso, Annullato, Pagato, Percentuale from fatture";
    for (const char* behindTheWindow : {"UPDATE fatture SET ID=ID+100", "DELETE FROM fatture"})
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(behindTheWindow) + ", then " + c.command);
            close();
            executeAll({"DELETE FROM fatture", "DELETE FROM dettaglifatture"});
            insertDocument("Fattura", 1, "3/1/2026", "Uno", ", Emesso, Annullato, Pagato, Percentuale",
                           ", '0', '0', '0', '10,00'");
            insertLine("12026", "Fattura", "AR00001");
            openKind("Fattura");
            execute(behindTheWindow);
            const auto stored = rows(header);
            if (QLatin1String(c.command) == QLatin1String("FCommand9"))
                type("QPagata", "50");
            cmd(c.command)->click();
            const test::ShownMessage told = messages.empty() ? test::ShownMessage{} : messages.back();
            EXPECT_EQ(told.prompt, changedElsewhere(c.consequence));
            EXPECT_EQ(told.buttons, platform::vbOKOnly | platform::vbExclamation);
            EXPECT_EQ(rows(header), stored);
            EXPECT_EQ(count("select count(*) from dettaglifatture"), 1);
            EXPECT_FALSE(window()->isEditing());
            EXPECT_EQ(list()->topLevelItemCount(), stored.size());
            if (c.toggle) {
                EXPECT_FALSE(cmd(c.command)->Value());
            }
        }
}

// The print hand-off: a report database in Pelmora, a company row, and the
// started programs recorded instead of run.
class DocumentPrint : public DocumentDetail {
protected:
    struct Started {
        QString program;
        QStringList arguments;
        QString folder;
        QStringList environment;
    };
    std::vector<Started> started;
    bool starts = true; // what the start of a program gives

    void SetUp() override
    {
        DocumentDetail::SetUp();
        QDir().mkpath(pelmora());
        platform::jet::createDatabase(report(), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/peldata.sql"));
        // No company but the test's own.
        execute("DELETE FROM Azienda");
        recordStarts();
    }
    void recordStarts()
    {
        platform::setStartProgramHook([this](const QString& program, const QStringList& arguments,
                                             const QString& folder, const QStringList& environment) {
            started.push_back({program, arguments, folder, environment});
            return starts;
        });
    }
    QString pelmora() const { return folder() + "/Pelmora"; }
    QString report() const { return pelmora() + "/PELDATA.MDB"; }
    QList<QStringList> reportRows(const QString& sql) { return rows(sql, "Pelmora/PELDATA.MDB"); }
    struct Run {
        int exitCode = -1;
        QString errors;
    };
    // Runs the preview as the window started it, writing `pdf`; with
    // `environment`, told those rows instead of the window's.
    static Run runPreview(const Started& s, const QString& pdf,
                          const std::optional<QStringList>& environment = std::nullopt)
    {
        QProcess preview;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment.value_or(s.environment))
            e.insert(entry.section('=', 0, 0), entry.section('=', 1));
        e.insert("PELPREVIEW_PDF", pdf);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        preview.setProcessEnvironment(e);
        preview.setWorkingDirectory(s.folder);
        preview.start(s.program, s.arguments);
        if (!preview.waitForFinished(60000))
            return {};
        return {preview.exitCode(), QString::fromLocal8Bit(preview.readAllStandardError())};
    }
    // "Stampa" and the preview run as the window started it: the text of the PDF it writes.
    QString printed(const QString& file)
    {
        cmd("Command4")->click();
        if (started.size() != 1) {
            ADD_FAILURE() << "started " << started.size();
            return QString();
        }
        const QString pdf = folder() + "/" + file;
        const Run run = runPreview(started[0], pdf);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return test::pdfText(pdf);
    }
    // The one message shown, or how many there were.
    QString onlyMessage() const
    {
        return messages.size() == 1 ? messages[0].prompt : QStringLiteral("%1 messages").arg(messages.size());
    }
    // What the window tells of a document it could not read whole.
    QString unread(const char* consequence, const QString& cause) const
    {
        return "Impossibile leggere il documento dal database " + mainDatabase() + ": "
               + QString::fromUtf8(consequence) + " Causa: " + cause;
    }
    // "Stampa documento", "Modifica" and the conversion, each after `before`,
    // are refused with that cause and leave the card as it is.
    void expectUnreadRefusesEveryCommand(const QString& cause, const std::function<void()>& before = {})
    {
        const std::pair<const char*, const char*> commands[] = {
            {"Command4", "il documento non è stato passato alla stampa."},
            {"BtnModifica", "il documento non è stato aperto in modifica."},
            {"FCommand13", "il documento non è stato convertito."},
        };
        for (const auto& [command, consequence] : commands) {
            SCOPED_TRACE(command);
            if (before)
                before();
            clearMessages();
            cmd(command)->click();
            EXPECT_EQ(onlyMessage(), unread(consequence, cause));
            EXPECT_FALSE(window()->isEditing());
            EXPECT_EQ(text("TxtTipo"), "Fattura");
        }
    }
    // A print program as built, installed with the suite beside the libraries.
    static QString installed(const char* program)
    {
        return platform::binaryFolder() + "/Pelmora/" + QString::fromLatin1(program);
    }
};

// A price past the largest amount is refused by the line editor before the
// list holds it, whether a line is added or changed, and without a run-time
// error; "Salva" stores and the preview prints what the lines add up to.
TEST_F(DocumentPrint, APricePastTheLargestAmountReachesNeitherTheListNorThePrintout)
{
    struct Case {
        const char* price;
        const char* quantity;
        const char* told;
    };
    const QString price = "Il prezzo inserito non è un numero o supera il massimo di un importo "
                          "(922.337.203.685.477,58).";
    const Case cases[] = {
        {"1e308", "1", "price"},
        {"922337203685477,59", "1", "price"},
        {"999999999999999999999999999999", "1", "price"},
        {"-1e308", "1", "price"},
        {"dieci", "1", "price"},
        // each number an amount, the line's amount not
        {"500.000.000.000.000,00", "2", "Numero troppo grande"},
    };
    writeExample("Viti inox");
    const QList<QStringList> held = {lineOf(0), lineOf(1)};
    ASSERT_EQ(text("TxtTotale"), "255,90");
    for (const Case& c : cases) {
        for (const char* command : {"FCommand3", "FCommand15"}) {
            SCOPED_TRACE(QString("%1 %2").arg(c.price, command).toStdString());
            selectLine(1);
            clearMessages();
            withDialog(command, [&](platform::Form& d) {
                editor(d, {"X", "Troppo", QString::fromUtf8(c.price), "22", "pz", c.quantity, "0"});
                // told, and the editor stays open for the price to be corrected
                ASSERT_EQ(messages.size(), 1u);
                if (QLatin1String(c.told) == QLatin1String("price"))
                    EXPECT_EQ(messages[0].prompt, price);
                else
                    EXPECT_TRUE(messages[0].prompt.startsWith(QString::fromUtf8(c.told))) << messages[0].prompt;
                EXPECT_TRUE(d.isVisible());
                test::press(d, "FCommand2");
            });
            EXPECT_EQ(messages.size(), 1u);
            EXPECT_EQ(lineCount(), 2);
            EXPECT_EQ(lineOf(0), held[0]);
            EXPECT_EQ(lineOf(1), held[1]);
            EXPECT_EQ(text("TxtTotale"), "255,90");
        }
    }
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages.back().prompt);
    EXPECT_EQ(rows("select prezzo, importo from dettaglifatture order by ID"),
              (QList<QStringList>{{"100,00", "180,00"}, {"50,00", "50,00"}}));
    EXPECT_EQ(value("select totale from fatture"), "255,90");
    const QString shown = printed("fattura.pdf");
    for (const char* expected : {"Viti inox", "Secondo", "180,00", "50,00", "230,00", "255,90"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown;
    for (const char* absent : {"Troppo", "e308", "922.337"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(absent))) << absent << "\n" << shown;
}

// Amounts of 16 and 17 significant digits, past what a double keeps: every
// line, the taxable amount, the tax and the total are worked, shown, stored
// and printed to the cent, the total the taxable amount plus the tax.
TEST_F(DocumentPrint, AmountsOfSixteenAndSeventeenDigitsAreExactToTheCent)
{
    newDocument("Fattura");
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"A", "Primo", "12345678901234,56", "22", "pz", "1", "0"}); });
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"B", "Secondo", "13229629600562,98", "22", "pz", "1", "0"}); });
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"C", "Terzo", "123456789012345,67", "10", "pz", "1", "0"}); });
    const QStringList amounts = {"12.345.678.901.234,56", "13.229.629.600.562,98", "123.456.789.012.345,67"};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(lineOf(row)[6], amounts[row]);
    EXPECT_EQ(text("TxtImportoTotale"), "149.032.097.514.143,21");
    EXPECT_EQ(text("TxtImponibile"), "149.032.097.514.143,21");
    EXPECT_EQ(entries("List2"), QStringList({"5.626.567.870.395,46", "12.345.678.901.234,57"}));
    EXPECT_EQ(text("TxtTotImposta"), "17.972.246.771.630,03");
    EXPECT_EQ(text("TxtTotale"), "167.004.344.285.773,24");
    // a line changed by "Modifica" is worked again to the cent
    selectLine(0);
    withDialog("FCommand15", [](platform::Form& d) { editor(d, {"A", "Primo", "12345678901234,57", "22", "pz", "1", "0"}); });
    EXPECT_EQ(lineOf(0)[6], "12.345.678.901.234,57");
    EXPECT_EQ(text("TxtImportoTotale"), "149.032.097.514.143,22");
    EXPECT_EQ(text("TxtTotale"), "167.004.344.285.773,25");

    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages.back().prompt);
    EXPECT_EQ(rows("select prezzo, importo from dettaglifatture order by ID"),
              (QList<QStringList>{{"12345678901234,57", "12.345.678.901.234,57"},
                                  {"13229629600562,98", "13.229.629.600.562,98"},
                                  {"123456789012345,67", "123.456.789.012.345,67"}}));
    EXPECT_EQ(value("select totale from fatture"), "167.004.344.285.773,25");

    const QString shown = printed("grande.pdf");
    for (const char* expected : {"12.345.678.901.234,57", "13.229.629.600.562,98", "123.456.789.012.345,67",
                                 "149.032.097.514.143,22", "5.626.567.870.395,46", "12.345.678.901.234,57",
                                 "17.972.246.771.630,03", "167.004.344.285.773,25"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown;
}

TEST_F(DocumentPrint, RowsAndParametersOfTheHandOff)
{
    execute("INSERT INTO Azienda ([Ragione sociale], titolare, Indirizzo, ncivico, cap, comune, Telefono, Telefono2, "
            "[Partita iva], [logo aziendale]) VALUES ('Brenvik Srl', '', 'Via Po 3', 'TO', '10100', 'Torino', "
            "'011 123', '011 456', '01234567890', '/loghi/brenvik.png')");
    writeExample("L'articolo");
    cmd("FCommand16")->click();

    cmd("Command4")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
    const auto header = reportRows("select Logo, [Tipo di documento], [Dati azienda], [Numero documento], "
                                   "[Destinatario], [Iva %], Imposta, [Totale imposta], Totale from "
                                   "[Fattura-Intestazione]");
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0], QStringList({"/loghi/brenvik.png", "Fattura",
                                      "Brenvik Srl\r\nVia Po 3\r\n10100 Torino TO\r\nTel.: 011 123 - 011 456\r\n"
                                      "Partita IVA: 01234567890\r\n",
                                      "1", "Rossi Srl\r\nVia Roma 1\r\n00100 Roma RM", "20\r\n10\r\n",
                                      "32,40\r\n4,50\r\n", "36,90",
                                      "R.D.A. 4%: 8,76\r\n_______________\r\n\r\nA pagare: 247,14"}));
    EXPECT_EQ(reportRows("select Codice, Descrizione, UM, [Quantità], [Prezzo unitario], Sconto, Importo, Iva from "
                         "[Fattura-Dettagli] order by ID"),
              QList<QStringList>({{"A", "L'articolo", "pz", "2", "100,00", "10", "180,00", "20"},
                                  {"B", "Secondo", "pz", "1", "50,00", "0", "50,00", "10"}}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, installed("PelPreview"));
    EXPECT_EQ(started[0].arguments,
              QStringList({"-" + QString::number(handle()) + "-" + pelmora() + "/Report/Fattura/-Fattura"}));
    EXPECT_EQ(started[0].folder, pelmora());
    // The preview is told its own rows beside the command line.
    EXPECT_EQ(started[0].environment, QStringList({"PELPREVIEW_INTESTAZIONE=1", "PELPREVIEW_DETTAGLI=1-2"}));

    // A second print appends; the earlier rows stay.
    cmd("Command4")->click();
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Intestazione]"), QList<QStringList>({{"2"}}));
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Dettagli]"), QList<QStringList>({{"4"}}));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].environment, QStringList({"PELPREVIEW_INTESTAZIONE=2", "PELPREVIEW_DETTAGLI=3-4"}));

    cmd("FCommand14")->click();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2].program, installed("PelManager"));
    EXPECT_EQ(started[2].arguments, QStringList({"-" + pelmora() + "/Report/Fattura-Fattura"}));
}

// The data folder's own print program runs only from a place no one but
// root or the user could have changed, every folder from "/" and every link
// on the way looked at; else the one installed with the suite.
TEST_F(DocumentPrint, TheDataFoldersOwnProgramRunsOnlyFromAPlaceNoOneElseCouldHaveChanged)
{
    const auto dataFolder = [&](const QString& place, mode_t placeMode, mode_t pelmoraMode, mode_t programMode) {
        const QString data = folder() + "/" + place + "/dati";
        QDir().mkpath(data + "/Pelmora");
        QFile program(data + "/Pelmora/PelManager");
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        ::chmod(QFile::encodeName(program.fileName()).constData(), programMode);
        ::chmod(QFile::encodeName(data + "/Pelmora").constData(), pelmoraMode);
        ::chmod(QFile::encodeName(folder() + "/" + place).constData(), placeMode);
        return data;
    };
    const QString kept = dataFolder("propria", 0755, 0755, 0755);
    QDir().mkpath(folder() + "/condivisa");
    ::chmod(QFile::encodeName(folder() + "/condivisa").constData(), 0777);
    QFile::link(kept, folder() + "/condivisa/dati");
    struct Case {
        const char* what;
        QString data;
        bool own;
    };
    const Case cases[] = {
        {"the user's own", kept, true},
        {"Pelmora sticky, the program the user's", dataFolder("appiccicosa", 0755, 01777, 0755), true},
        {"a program that others write", dataFolder("scrivibile", 0755, 0755, 0757), false},
        {"a data folder in a folder that others write", dataFolder("aperta", 0777, 0755, 0755), false},
        {"a data folder linked from a folder that others write", folder() + "/condivisa/dati", false},
    };
    openKind("Fattura");
    const QByteArray before = qgetenv("VAROLTO_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("VAROLTO_DIR", QFile::encodeName(c.data));
        started.clear();
        cmd("FCommand14")->click();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, c.own ? c.data + "/Pelmora/PelManager" : installed("PelManager"));
    }
    qputenv("VAROLTO_DIR", before);
}

TEST_F(DocumentPrint, CompanyBlockLeavesOutWhatIsEmpty)
{
    struct Company {
        const char* name;
        const char* columns;
        const char* values;
        const char* block;
    };
    const Company companies[] = {
        {"every piece",
         "[Ragione sociale], titolare, Indirizzo, cap, comune, ncivico, Telefono, Telefono2, Cellulare, Fax, "
         "[Partita iva], [Codice fiscale], [capitale sociale], [numero iscrizione tribunale], [tribunale di], "
         "[numero di iscrizione alla cciaa]",
         "'Ditta', 'Mario', 'Via Po 3', '10100', 'Torino', 'TO', '011 1', '011 2', '333 3', '011 4', '0123', 'CF1', "
         "'10.000 euro', 'T55', 'Torino', 'CC66'",
         "Ditta\r\nMario\r\nVia Po 3\r\n10100 Torino TO\r\nTel.: 011 1 - 011 2\r\nCellulare: 333 3\r\n"
         "Fax: 011 4\r\nPartita IVA: 0123\r\nCodice fiscale: CF1\r\nCapitale sociale: 10.000 euro\r\n"
         "N° di iscrizione al tribunale: T55\r\nTribunale di: Torino\r\n"
         "Numero di iscrizione alla C.C.I.A.A.: CC66\r\n"},
        {"no owner, no province, one phone", "[Ragione sociale], Indirizzo, cap, comune, Telefono, Fax",
         "'Ditta', 'Via Po 3', '10100', 'Torino', '011 1', '011 4'",
         "Ditta\r\nVia Po 3\r\n10100 Torino\r\nTel.: 011 1\r\nFax: 011 4\r\n"},
        {"second phone only", "[Ragione sociale], Telefono2", "'Ditta', '011 2'", "Ditta\r\n - 011 2\r\n"},
        {"no company row", nullptr, nullptr, ""},
    };
    openKind("DDT");
    cmd("BtnNuovo")->click();
    for (const Company& c : companies) {
        SCOPED_TRACE(c.name);
        execute("DELETE FROM Azienda");
        if (c.columns)
            execute(QStringLiteral("INSERT INTO Azienda (%1) VALUES (%2)").arg(c.columns, c.values));
        cmd("Command4")->click();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(reportRows("select [Dati azienda] from [DDT-Intestazione] order by ID desc").value(0).value(0),
                  QString::fromUtf8(c.block));
    }
    // A document without lines: no rates, no taxes, no line rows.
    EXPECT_EQ(reportRows("select [Iva %], Imposta from [DDT-Intestazione]").value(0), QStringList({"", ""}));
    EXPECT_EQ(reportRows("select count(*) from [DDT-Dettagli]"), QList<QStringList>({{"0"}}));
    EXPECT_EQ(started.back().environment, QStringList({"PELPREVIEW_INTESTAZIONE=4", "PELPREVIEW_DETTAGLI="}));
}

TEST_F(DocumentPrint, APreviewThatDoesNotStartLeavesNoRowsBehind)
{
    writeExample("Viti inox");
    cmd("Command4")->click();
    starts = false;
    cmd("Command4")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile avviare il programma " + installed("PelPreview") + ".");
    // the rows of the first hand-off wait for their preview
    EXPECT_EQ(reportRows("select ID from [Fattura-Intestazione]"), QList<QStringList>({{"1"}}));
    EXPECT_EQ(reportRows("select ID from [Fattura-Dettagli]"), QList<QStringList>({{"1"}, {"2"}}));
}

TEST_F(DocumentPrint, FailedHandOffWritesNothingAndStartsNothing)
{
    openKind("Ricevuta fiscale");
    // Without the lines' table the header row goes back too.
    platform::jet::Connection db(platform::jet::connectionStringFor(report()));
    db.open();
    db.execute("DROP TABLE [Ricevuta fiscale-Dettagli]");
    db.close();
    cmd("BtnNuovo")->click();
    withDialog("FCommand3", [](platform::Form& d) { editor(d, {"A", "Riga", "1,00", "22", "pz", "1", "0"}); });
    cmd("Command4")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Il documento non è stato passato alla stampa: ")) << messages[0].prompt;
    EXPECT_EQ(reportRows("select count(*) from [Ricevuta fiscale-Intestazione]"), QList<QStringList>({{"0"}}));
    // nor is the record of its rows made
    EXPECT_EQ(reportRows("select count(*) from sqlite_master where name='Righe dei documenti'"),
              QList<QStringList>({{"0"}}));
    EXPECT_TRUE(started.empty());
}

TEST_F(DocumentPrint, PreviewProgramTurnsTheRowsIntoAPdfWithTheTotals)
{
    execute("INSERT INTO Azienda ([Ragione sociale], Indirizzo, [Partita iva]) VALUES ('Brenvik Srl', 'Via Po 3', "
            "'01234567890')");
    writeExample("Viti inox");
    cmd("FCommand16")->click();
    cmd("Command4")->click();
    ASSERT_EQ(started.size(), 1u);

    // Started by hand, without the rows: the newest document of the kind.
    const QString pdf = folder() + "/documento.pdf";
    const Run run = runPreview(started[0], pdf, QStringList());
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    const QString shown = test::pdfText(pdf);
    for (const char* expected : {"Fattura n. 1 del 12/03/2026", "Brenvik Srl", "Rossi Srl", "Viti inox", "180,00",
                                 "230,00", "207,00", "219,00", "32,40", "4,50", "36,90", "R.D.A. 4%: 8,76",
                                 "A pagare: 247,14"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown;
    // The rows printed are gone.
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Intestazione]"), QList<QStringList>({{"0"}}));
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Dettagli]"), QList<QStringList>({{"0"}}));

    // A kind that is none of the six names no table: refused, nothing read or deleted.
    writeExample("Viti inox");
    cmd("Command4")->click();
    Started forged = started.back();
    forged.arguments.last().replace("-Fattura", "-Fattura] where 0=1 or [ID");
    const Run refused = runPreview(forged, pdf, QStringList());
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.errors.contains("Uso: PelPreview")) << refused.errors;
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Intestazione]"), QList<QStringList>({{"1"}}));
}

// The preview prints and deletes only the lines recorded with the header it
// is told: a range of another waiting document's lines, of part of its own,
// or of every line waiting, is refused in Italian and deletes nothing.
TEST_F(DocumentPrint, ThePreviewPrintsAndDeletesOnlyTheLinesOfItsOwnHeader)
{
    for (const char* first : {"Alfa", "Beta", "Gamma"}) {
        writeExample(first);
        cmd("Command4")->click();
    }
    ASSERT_EQ(started.size(), 3u);
    ASSERT_EQ(started[0].environment, QStringList({"PELPREVIEW_INTESTAZIONE=1", "PELPREVIEW_DETTAGLI=1-2"}));
    ASSERT_EQ(started[1].environment, QStringList({"PELPREVIEW_INTESTAZIONE=2", "PELPREVIEW_DETTAGLI=3-4"}));
    const auto waiting = [this] {
        return reportRows("select ID from [Fattura-Intestazione] union all select -ID from [Fattura-Dettagli]");
    };
    const auto all = waiting();
    ASSERT_EQ(all.size(), 9);

    const std::pair<const char*, const char*> forged[] = {
        {"1", "3-4"},       // another document's lines
        {"1", "1-1000000"}, // every line waiting
        {"1", "1-3"},       // its own and one more
        {"1", "2-2"},       // part of its own
        {"1", ""},          // none of its own
        {"2", "1-2"},       // another header
        {"9", "1-2"},       // no header
    };
    const QString pdf = folder() + "/documento.pdf";
    for (const auto& [header, lines] : forged) {
        SCOPED_TRACE(QString("%1 %2").arg(header, lines).toStdString());
        const Run run = runPreview(started[0], pdf,
                                   QStringList{QString("PELPREVIEW_INTESTAZIONE=") + header,
                                               QString("PELPREVIEW_DETTAGLI=") + lines});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(QString("Le righe indicate non sono quelle del documento da stampare "
                                                "(PELPREVIEW_INTESTAZIONE=%1, PELPREVIEW_DETTAGLI=%2): non è stato "
                                                "stampato né eliminato nulla.")
                                            .arg(header, lines)))
            << run.errors;
        EXPECT_EQ(waiting(), all);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }

    // Its own rows: its header and lines alone are printed and go.
    Run run = runPreview(started[1], pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    QString shown = test::pdfText(pdf);
    EXPECT_TRUE(shown.contains("Beta")) << shown;
    EXPECT_FALSE(shown.contains("Alfa") || shown.contains("Gamma")) << shown;
    EXPECT_EQ(waiting(), (QList<QStringList>{{"1"}, {"3"}, {"-1"}, {"-2"}, {"-5"}, {"-6"}}));

    // Started by hand: the newest document, with its own lines alone.
    run = runPreview(started[0], pdf, QStringList());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    shown = test::pdfText(pdf);
    EXPECT_TRUE(shown.contains("Gamma")) << shown;
    EXPECT_FALSE(shown.contains("Alfa") || shown.contains("Beta")) << shown;
    EXPECT_EQ(waiting(), (QList<QStringList>{{"1"}, {"-1"}, {"-2"}}));
    EXPECT_EQ(reportRows("select Intestazione from [Righe dei documenti]"), (QList<QStringList>{{"1"}}));
}

// A report database without the record of the hand-offs' rows, as every
// one made before it, gets its table at the first hand-off.
TEST_F(DocumentPrint, AReportDatabaseWithoutTheRecordStillPrints)
{
    const QString recordTable = "select count(*) from sqlite_master where name='Righe dei documenti'";
    ASSERT_EQ(reportRows(recordTable), (QList<QStringList>{{"0"}}));
    writeExample("Alfa");
    cmd("Command4")->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(reportRows("select [Tipo di documento], Intestazione, [Primo dettaglio], [Ultimo dettaglio] from "
                         "[Righe dei documenti]"),
              (QList<QStringList>{{"Fattura", "1", "1", "2"}}));
    const QString pdf = folder() + "/documento.pdf";
    const Run run = runPreview(started[0], pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(test::pdfText(pdf).contains("Alfa"));
    EXPECT_EQ(reportRows("select count(*) from [Righe dei documenti]"), (QList<QStringList>{{"0"}}));
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Dettagli]"), (QList<QStringList>{{"0"}}));
}

// The data folder lies apart from the build: the installed programs are
// started, really, and find the hand-off database of the data folder; a
// shop's own program in the data folder's Pelmora goes first.
TEST_F(DocumentPrint, PrintProgramsAreFoundWhateverTheDataFolder)
{
    ASSERT_FALSE(QDir(folder()).absolutePath().startsWith(platform::binaryFolder()));
    ASSERT_FALSE(QFileInfo::exists(pelmora() + "/PelPreview"));
    execute("INSERT INTO Azienda ([Ragione sociale]) VALUES ('Brenvik Srl')");
    writeExample("Viti inox");

    // "Stampa documento" through the real start of the installed preview.
    platform::setStartProgramHook(nullptr);
    const QString pdf = folder() + "/fattura.pdf";
    qputenv("PELPREVIEW_PDF", pdf.toLocal8Bit());
    cmd("Command4")->click();
    qunsetenv("PELPREVIEW_PDF");
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
    QElapsedTimer waited;
    waited.start();
    while (reportRows("select count(*) from [Fattura-Intestazione]") != QList<QStringList>({{"0"}})
           && waited.elapsed() < 60000)
        QThread::msleep(100);
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Intestazione]"), QList<QStringList>({{"0"}}));
    EXPECT_TRUE(test::pdfText(pdf).contains("Viti inox"));

    // "Gestione stampa": the installed layout manager shows the data folder's layouts.
    recordStarts();
    cmd("FCommand14")->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, installed("PelManager"));
    QProcess manager;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    manager.setProcessEnvironment(environment);
    manager.setWorkingDirectory(started[0].folder);
    manager.start(started[0].program, started[0].arguments);
    ASSERT_TRUE(manager.waitForStarted(10000));
    waited.restart();
    while (!QFileInfo::exists(pelmora() + "/Report/Fattura") && waited.elapsed() < 60000)
        QThread::msleep(100);
    EXPECT_TRUE(QFileInfo::exists(pelmora() + "/Report/Fattura"));
    manager.kill();
    manager.waitForFinished(10000);

    // A shop's own print programs in the data folder.
    for (const char* program : {"PelPreview", "PelManager"}) {
        QFile own(pelmora() + "/" + program);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("#!/bin/sh\n");
        own.close();
        own.setPermissions(own.permissions() | QFileDevice::ExeOwner);
    }
    started.clear();
    cmd("Command4")->click();
    cmd("FCommand14")->click();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, pelmora() + "/PelPreview");
    EXPECT_EQ(started[1].program, pelmora() + "/PelManager");
}

// The lines of a listed invoice cannot be read behind the window (a disk
// error, a lock held too long; here their table is gone): the card shows
// what could be read, but no command takes it for the invoice whole.
TEST_F(DocumentPrint, AnInvoiceWhoseLinesCannotBeReadIsNeitherHandedOverNorEditedNorConverted)
{
    insertDocument("Fattura", 1, "3/12/2026", "Rossi", ", Totale", ", '244,00'");
    insertLine("12026", "Fattura", "A");
    insertLine("12026", "Fattura", "B");
    openKind("Fattura");
    ASSERT_EQ(lineCount(), 2);
    execute("ALTER TABLE dettaglifatture RENAME TO righealtrove");
    expectUnreadRefusesEveryCommand("no such table: DettagliFatture");
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Intestazione]"), QList<QStringList>({{"0"}}));
    EXPECT_EQ(reportRows("select count(*) from sqlite_master where name='Righe dei documenti'"),
              QList<QStringList>({{"0"}}));

    // The lines back in place: the card shown without them was never opened
    // for "Salva" to store it over them, and the invoice prints whole.
    execute("ALTER TABLE righealtrove RENAME TO dettaglifatture");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_EQ(rows("select Codice from dettaglifatture order by ID"), (QList<QStringList>{{"A"}, {"B"}}));
    EXPECT_EQ(value("select Totale from fatture"), "244,00");
    cmd("Command4")->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].environment, QStringList({"PELPREVIEW_INTESTAZIONE=1", "PELPREVIEW_DETTAGLI=1-2"}));
}

// A document stored without a date (a damaged or imported row) keeps its
// lines under its number and a year that cannot be known: every command that
// would take it whole says so and does nothing, in every kind.
TEST_F(DocumentPrint, ADocumentWithoutADateIsToldAndNoCommandTakesItHalf)
{
    const QString header = "select ID, NDOC, data, Destinatario, Scaricato from fatture";
    for (const QString& kind : VaroltoBase::documentKinds()) {
        SCOPED_TRACE(kind);
        close();
        started.clear();
        executeAll({"DELETE FROM fatture", "DELETE FROM dettaglifatture", "DELETE FROM MagazzinoC",
                    "UPDATE articoli SET giacenza='10' WHERE Codice='AR00001'"});
        execute("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario, Totale) VALUES ('" + kind
                + "', 1, NULL, 'Rossi', '24,40')");
        insertLine("12026", kind, "AR00001");
        const auto stored = rows(header);
        const auto lines = rows("select ID, Codice, quantita, ndoc from dettaglifatture");
        openKind(kind);
        ASSERT_EQ(list()->topLevelItemCount(), 1);
        const struct {
            const char* command;
            const char* consequence;
        } commands[] = {
            {"Command4", "il documento non è stato passato alla stampa."},
            {"BtnModifica", "il documento non è stato aperto in modifica."},
            {"FCommand13", "il documento non è stato convertito."},
            {"FCommand12", "il magazzino non è stato aggiornato."},
            {"BtnElimina", "il documento non è stato eliminato."},
        };
        for (const auto& c : commands) {
            if (!shown(c.command))
                continue; // not a command of this kind
            SCOPED_TRACE(c.command);
            selectTab(1);
            clearMessages();
            answer(platform::vbYes); // to a question first, where the command asks one
            cmd(c.command)->click();
            const test::ShownMessage told = messages.empty() ? test::ShownMessage{} : messages.back();
            EXPECT_EQ(told.prompt, "La data del documento non è leggibile, e senza la data le sue righe non si "
                                   "possono trovare: "
                                       + QString::fromUtf8(c.consequence));
            EXPECT_EQ(told.buttons, platform::vbOKOnly | platform::vbCritical);
            EXPECT_FALSE(window()->isEditing());
            EXPECT_EQ(text("TxtTipo"), kind);
        }
        // No mark without its movements, no header gone without its lines,
        // nothing handed over.
        EXPECT_EQ(rows(header), stored);
        EXPECT_EQ(rows("select ID, Codice, quantita, ndoc from dettaglifatture"), lines);
        EXPECT_EQ(count("select count(*) from MagazzinoC"), 0);
        EXPECT_EQ(value("select giacenza from articoli where Codice='AR00001'"), "10");
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(reportRows("select count(*) from [" + kind + "-Intestazione]"), QList<QStringList>({{"0"}}));
    }
}

// A 600-line invoice whose lines cannot be read past the 500th (a disk or a
// network share that fails for a moment): the card shows none of them and
// says so, and no command takes the 500 read for the invoice; read whole
// again, it shows and hands over every line.
TEST_F(DocumentPrint, AnInvoiceReadInPartIsToldAndNoCommandTakesThePartForIt)
{
    insertDocument("Fattura", 1, "3/12/2026", "Rossi", ", Totale", ", '73.200,00'");
    QStringList lines;
    for (int i = 1; i <= 600; ++i)
        lines << QStringLiteral("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, "
                                "importo, iva, ndoc, [tipo documento]) VALUES ('AR00001', 'Riga %1', 'pz', '1', "
                                "'100,00', '0', '100,00', '22', '12026', 'Fattura')")
                     .arg(i);
    executeAll(lines);
    test::FailingRead failing(mainDatabase(), "dettaglifatture", 500);
    openKind("Fattura");
    ASSERT_EQ(lineCount(), 600);
    EXPECT_EQ(text("TxtTotale"), "73.200,00");

    failing.failNext();
    selectTab(2);
    EXPECT_EQ(onlyMessage(), unread("il documento non è mostrato per intero.", "interrupted"));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(text("TxtTotale"), "");
    EXPECT_EQ(text("TxtDestinatario"), "Rossi");

    expectUnreadRefusesEveryCommand("interrupted", [&] { failing.failNext(); });
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(reportRows("select count(*) from [Fattura-Intestazione]"), QList<QStringList>({{"0"}}));
    // "Salva" after the refused "Modifica" stores no card of part of the lines.
    cmd("BtnSalva")->click();
    EXPECT_EQ(value("select count(*) from dettaglifatture"), "600");

    // The stock update reads the lines itself: none moves, the mark stays off.
    failing.failNext();
    clearMessages();
    answer(platform::vbYes);
    cmd("FCommand12")->click();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.back().prompt, "Impossibile aggiornare il magazzino:\ninterrupted");
    EXPECT_EQ(value("select count(*) from MagazzinoC"), "0");
    EXPECT_EQ(value("select giacenza from articoli where Codice='AR00001'"), "10");
    EXPECT_NE(value("select Scaricato from fatture"), "1");
    EXPECT_EQ(failing.cut(), 5);

    clearMessages();
    started.clear();
    selectTab(1);
    selectTab(2);
    EXPECT_TRUE(messages.empty()) << onlyMessage();
    EXPECT_EQ(lineCount(), 600);
    EXPECT_EQ(text("TxtTotale"), "73.200,00");
    cmd("Command4")->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].environment, QStringList({"PELPREVIEW_INTESTAZIONE=1", "PELPREVIEW_DETTAGLI=1-600"}));
}

// Another counter changes the listed invoice while "Stampa documento" reads
// it (here as its lines reach the card, between the two reads of its
// header): a mark alone leaves the invoice as stored, which is handed over;
// a change of the invoice itself stops the hand-off.
TEST_F(DocumentPrint, AMarkSetWhileTheInvoiceIsReadDoesNotStopItsPrintout)
{
    const struct {
        const char* what;
        const char* change;
        bool handedOver;
    } cases[] = {
        {"stock updated", "UPDATE fatture SET Scaricato='1'", true},
        {"paid", "UPDATE fatture SET Pagato='1'", true},
        {"amount paid", "UPDATE fatture SET Percentuale='40,00'", true},
        {"issued", "UPDATE fatture SET Emesso='1'", true},
        {"cancelled", "UPDATE fatture SET Annullato='1'", true},
        {"recipient changed in place", "UPDATE fatture SET Destinatario='Bianchi'", false},
        {"deleted", "DELETE FROM fatture", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        close();
        executeAll({"DELETE FROM fatture", "DELETE FROM dettaglifatture"});
        insertDocument("Fattura", 1, "3/12/2026", "Rossi");
        insertLine("12026", "Fattura", "A");
        insertLine("12026", "Fattura", "B");
        openKind("Fattura");
        started.clear();
        bool changed = false;
        const auto hook = QObject::connect(list("ListView2")->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (!std::exchange(changed, true))
                execute(QString::fromLatin1(c.change));
        });
        cmd("Command4")->click();
        QObject::disconnect(hook);
        EXPECT_TRUE(changed);
        if (c.handedOver) {
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
            ASSERT_EQ(started.size(), 1u);
            const QString header = started[0].environment.value(0).section('=', 1);
            EXPECT_EQ(reportRows("select Destinatario from [Fattura-Intestazione] where ID=" + header),
                      QList<QStringList>({{"Rossi"}}));
            EXPECT_EQ(started[0].environment.value(1).section('=', 1).split('-').size(), 2);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].prompt, changedElsewhere("il documento non è stato passato alla stampa."));
            EXPECT_TRUE(started.empty());
        }
    }
}

// A print program in the data folder runs only when no one but root or the
// user could have put it there or changed it: the program, its folder and
// the data folder theirs and writable by no one else, a link counting for
// what it leads to. Else the installed one runs.
TEST_F(DocumentPrint, ADataFolderProgramRunsOnlyWhenNoOneElseCouldHavePutItThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of another user are made by root alone";
    constexpr uid_t kOther = 12345;
    writeExample("Viti inox");
    const QString own = pelmora() + "/PelPreview";
    const QString programs = folder() + "/programmi";
    const QString linked = programs + "/PelPreview";
    ASSERT_TRUE(QDir().mkpath(programs));
    auto program = [](const QString& path, mode_t mode) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    auto mode = [](const QString& path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); };
    auto owner = [](const QString& path, uid_t uid) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid_t(-1)), 0);
    };
    // a group that holds others than the user (nobody's, with _apt and sync)
    auto othersGroup = [](const QString& path) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), test::kNoGroup), 0);
    };
    auto link = [&] { ASSERT_TRUE(QFile::link(linked, own)); };
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool runs;
    } cases[] = {
        {"the user's, writable by the user alone", [&] { program(own, 0755); }, true},
        {"root's, another folder's link to it", [&] { program(linked, 0755); link(); }, true},
        {"another user's", [&] { program(own, 0755); owner(own, kOther); }, false},
        {"a group with others may write it", [&] { program(own, 0775); othersGroup(own); },
         test::groupOfTheUserAlone(test::kNoGroup)},
        {"the user's own group may write it", [&] { program(own, 0775); }, test::groupOfTheUserAlone(::getegid())},
        {"others may write it", [&] { program(own, 0757); }, false},
        {"others may write its folder", [&] { program(own, 0755); mode(pelmora(), 0757); }, false},
        {"its folder another user's", [&] { program(own, 0755); owner(pelmora(), kOther); }, false},
        {"a group with others may write the data folder",
         [&] { program(own, 0755); mode(folder(), 0770); othersGroup(folder()); },
         test::groupOfTheUserAlone(test::kNoGroup)},
        {"a link to a program others may write", [&] { program(linked, 0757); link(); }, false},
        {"a link to another user's program", [&] { program(linked, 0755); owner(linked, kOther); link(); }, false},
        {"a link into a folder others may write", [&] { program(linked, 0755); mode(programs, 0777); link(); }, false},
        {"another user's link", [&] { program(linked, 0755); link(); owner(own, kOther); }, false},
        {"a link to nothing", [&] { link(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(own);
        QFile::remove(linked);
        for (const QString& f : {pelmora(), programs})
            owner(f, 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), uid_t(-1), ::getegid()), 0);
        mode(folder(), 0700);
        mode(pelmora(), 0755);
        mode(programs, 0755);
        c.arrange();
        started.clear();
        cmd("Command4")->click();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program.toStdString(), (c.runs ? own : installed("PelPreview")).toStdString());
    }
    mode(folder(), 0700);
}

} // namespace
