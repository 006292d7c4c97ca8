/*
 * End-to-end tests of the documents window. Each test seeds tables, opens the window through the
 * fixture, clicks commands by name, and then checks both what the fields show and what ends up in
 * the fatture and dettaglifatture tables and the counters. The tests cover numbering by kind and
 * calendar year, save and reload, refused saves, and edits of rows changed behind the window. They
 * also cover conversion between kinds, paging, deletion, the pickers, table upgrades on load and
 * control widths. messages collects every message box shown, and answer() sets the reply the box
 * gives.
 */
#include "DocumentWindow.h"
#include "support/ShownWhole.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

namespace {

// Trace: the counter starts at 0, so the first proposal is 1. Saving on 31/12/2025 sets the
// counter to 1. Number 1 on 01/01/2026 is still free because numbers are unique per kind and year.
// The next proposal is 2, from the counter and not from the year, and typing 1 again in 2026
// clashes.
TEST_F(DocumentWindow, NumbersPerKindAndCalendarYear)
{
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    // Proposal is counter 0 plus 1.
    EXPECT_EQ(text("NDoc"), "1");
    EXPECT_EQ(text("TxtData"), todayText());
    EXPECT_EQ(text("TxtSBanca"), "0,00");
    EXPECT_EQ(text("TxtTotale"), "0,00");
    EXPECT_EQ(text("TxtSconto"), "0");
    // Discards the empty new document, so nothing is stored and the counter stays at 0.
    cmd("BtnAnnulla")->click();

    saveNew("31/12/2025");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(counter("Fattura"), "1");
    // The same number in the next year is another document.
    saveNew("01/01/2026", "1");
    EXPECT_TRUE(messages.empty());
    // Both the 2025 and the 2026 document carry number 1.
    EXPECT_EQ(count("select count(*) from fatture where [Tipo di documento]='Fattura' and NDOC=1"), 2);

    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("NDoc"), "2");
    setText("NDoc", "1");
    setText("TxtData", "15/06/2026");
    cmd("BtnSalva")->click();
    // The clash is refused with an information box, the window stays in the edit and no third row
    // is written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il numero di documento inserito è già presente.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    EXPECT_TRUE(window()->isEditing());
    EXPECT_EQ(count("select count(*) from fatture"), 2);
    cmd("BtnAnnulla")->click();

    // Another kind counts on its own and may take the same number and year.
    mainKind("DDT");
    clearMessages();
    saveNew("01/01/2026");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(counter("DDT"), "1");
    EXPECT_EQ(counter("Fattura"), "1");
    // A lower number sets the counter back.
    mainKind("Fattura");
    // The counter takes the number just saved, even when it is lower than the stored one.
    saveNew("02/02/2027", "0");
    EXPECT_EQ(counter("Fattura"), "0");
}

// A date with a time of day belongs to its day: the whole of 31 December is in
// its year, for the duplicate test and for the document shown after the save.
TEST_F(DocumentWindow, NumberIsUsedOnceAYearWhateverTheTimeOfDay)
{
    // Each pair is saved first and then second. The time of day sits on the first document in one
    // order and on the second in the other, so neither placement may move a date out of its year.
    const std::pair<const char*, const char*> orders[] = {{"31/12/2024 10:00", "31/12/2024"},
                                                          {"31/12/2024", "31/12/2024 23:59"}};
    for (const auto& [first, second] : orders) {
        SCOPED_TRACE(first);
        // Both tables are emptied so each order starts with no documents and no lines.
        execute("delete from fatture");
        execute("delete from dettaglifatture");
        openKind("Fattura");
        cmd("BtnNuovo")->click();
        setText("NDoc", "5");
        setText("TxtData", first);
        setText("TxtDestinatario", "Primo");
        addLine({"A1", "Prima", "pz", "1", "1,00", "0", "1,00", "22"});
        cmd("BtnSalva")->click();
        ASSERT_TRUE(messages.empty());
        EXPECT_NE(list()->SelectedItem(), nullptr);
        EXPECT_EQ(text("TxtDestinatario"), "Primo");
        EXPECT_EQ(lineCodes(), QStringList({"A1"}));

        cmd("BtnNuovo")->click();
        setText("NDoc", "5");
        setText("TxtData", second);
        setText("TxtDestinatario", "Secondo");
        addLine({"B1", "Seconda", "pz", "1", "1,00", "0", "1,00", "22"});
        cmd("BtnSalva")->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "Il numero di documento inserito è già presente.");
        EXPECT_TRUE(window()->isEditing());
        cmd("BtnAnnulla")->click();
        EXPECT_EQ(rows("select Destinatario from fatture"), (QList<QStringList>{{"Primo"}}));
        // Key "52024" is number 5 and year 2024; the refused document's line B1 was never written.
        EXPECT_EQ(rows("select Codice from dettaglifatture where ndoc='52024'"), (QList<QStringList>{{"A1"}}));

        // The next year starts at its first moment.
        clearMessages();
        // Midnight of 1 January falls in 2025, so number 5 is free again and a second row with
        // NDOC 5 exists.
        saveNew("01/01/2025 00:00", "5");
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(count("select count(*) from fatture where NDOC=5"), 2);
        // Closing lets the next round's openKind build a fresh window.
        close();
    }
}

// Every year the date box takes runs from its own first moment to its last:
// a year below 100 is not one of a later century, and the last year has no
// next one to end before. Saved in this order, each year meets the others.
TEST_F(DocumentWindow, EveryYearFromTheFirstToTheLastKeepsItsOwnNumbers)
{
    // One year to test: a date for its number 1 and a second date at the other end of the same
    // year.
    struct Year {
        const char* saved;    // number 1 of its year, taken
        const char* sameYear; // number 1 again at the year's other end, refused
    };
    // The years span the first and last years the date box takes, and the ones around 100 and
    // around the four-digit boundaries. The last entry repeats 9999, whose number 1 the previous
    // entry already took, so it is the one save expected to fail.
    const Year years[] = {
        {"15/06/2026", "01/01/2026"},
        {"31/12/1999 23:59:59", "01/01/1999"},
        {"01/01/0100", "31/12/0100 23:59:59"},
        {"31/12/0099 23:59:59", "01/01/0099"},
        {"15/06/0026", "31/12/0026 23:59:59"},
        {"01/01/0001", "31/12/0001 23:59:59"},
        {"31/12/9998 23:59:59", "01/01/9998"},
        {"31/12/9999 23:59:59", "01/01/9999"},
        {"01/01/9999", "31/12/9999"},
    };
    openKind("Fattura");
    int saved = 0;
    for (const Year& y : years) {
        SCOPED_TRACE(y.saved);
        const QString date = QString::fromLatin1(y.saved);
        const bool taken = date != QLatin1String("01/01/9999"); // the year's number 1 is already there
        clearMessages();
        cmd("BtnNuovo")->click();
        setText("NDoc", "1");
        setText("TxtData", date);
        setText("TxtDestinatario", date);
        addLine({"L", date, "pz", "1", "1,00", "0", "1,00", "22"});
        cmd("BtnSalva")->click();
        // The expected refusal stores nothing and is not counted in saved.
        if (!taken) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].prompt, "Il numero di documento inserito è già presente.");
            cmd("BtnAnnulla")->click();
            continue;
        }
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
        ++saved;
        // The document shown after the save is the one saved, with its line.
        EXPECT_FALSE(window()->isEditing());
        EXPECT_NE(list()->SelectedItem(), nullptr);
        EXPECT_EQ(text("TxtDestinatario"), date);
        ASSERT_EQ(list("ListView2")->topLevelItemCount(), 1);
        EXPECT_EQ(list("ListView2")->topLevelItem(0)->text(1), date);
        // The line key is "1" followed by the four year characters of the dd/MM/yyyy text. For
        // example, 15/06/0026 gives "10026", so years below 1000 keep their leading zeros in the
        // key.
        EXPECT_EQ(value("select Codice from dettaglifatture where ndoc='1" + date.mid(6, 4) + "'"), "L");

        clearMessages();
        cmd("BtnNuovo")->click();
        setText("NDoc", "1");
        setText("TxtData", QString::fromLatin1(y.sameYear));
        setText("TxtDestinatario", "Doppio");
        // Number 1 again at the other end of the same year must clash whatever the time of day.
        cmd("BtnSalva")->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "Il numero di documento inserito è già presente.");
        cmd("BtnAnnulla")->click();
    }
    // Eight of the nine entries store a document, and every "Doppio" attempt is refused.
    EXPECT_EQ(count("select count(*) from fatture"), saved);
    EXPECT_EQ(count("select count(*) from fatture where Destinatario='Doppio'"), 0);
}

TEST_F(DocumentWindow, PublicOperationsAreCallableByName)
{
    // The recipient spans two lines, and the list shows only its first line.
    insertDocument("Fattura", 7, "3/4/2026", "Rossi Srl\r\nVia Roma 1");
    openKind("Fattura");
    // Empties the list, then refills it through the method looked up by name. The arguments match
    // the first page's offset and the 500-row page seen in ListsInPagesOf500.
    list()->clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "GetList", Q_ARG(double, 1), Q_ARG(qint32, 500)));
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(1), "Rossi Srl");
    // the amounts stand right as listed, and stay so through a resize
    window()->resize(window()->size() + QSize(200, 100));
    QApplication::processEvents();
    // Column 3 is "Totale", as the headers in ListsInPagesOf500 show.
    EXPECT_EQ(list()->topLevelItem(0)->textAlignment(3), int(Qt::AlignRight | Qt::AlignVCenter));
    // Only checks that each name resolves to a method the window can run by name; results are not
    // inspected.
    for (const char* operation : {"ClearList", "LockText", "UnLockText", "CalcIva", "CalcImposta", "CalcTot"})
        EXPECT_TRUE(QMetaObject::invokeMethod(window(), operation)) << operation;
    QString block = "not called";
    // The marker shows that the call returned a value of its own.
    EXPECT_TRUE(QMetaObject::invokeMethod(window(), "FillDatiAzienda", Q_RETURN_ARG(QString, block)));
    EXPECT_NE(block, "not called");
    // The card is emptied, then GetRecord with the stored ID loads it again, which proves the
    // lookup by ID.
    ClearFormFields(window());
    const QString id = value("select ID from fatture");
    EXPECT_TRUE(QMetaObject::invokeMethod(window(), "GetRecord", Q_ARG(QString, id)));
    EXPECT_EQ(text("NDoc"), "7");
}

TEST_F(DocumentWindow, SavedDocumentReopensWithHeaderAndLinesInOrder)
{
    // The field values include multi-line texts, apostrophes and a leading space in Annotazione,
    // and each must come back exactly as typed.
    openKind("Preventivo");
    cmd("BtnNuovo")->click();
    const std::pair<const char*, const char*> fields[] = {
        {"TxtData", "03/04/2026"},
        {"TxtDestinatario", "Rossi Srl\r\nVia Roma 1\r\n00100 Roma RM"},
        {"TxtDestinazione", "Magazzino\r\nVia Po 2"},
        {"TxtCFiscale", "RSSMRA80A01H501U"},
        {"TxtPIva", "01234567890"},
        {"TxtMPagamento", "(Cod.02) Contrassegno"},
        {"TxtBanca", "Banca d'Italia"},
        {"TxtABI", "01005"},
        {"TxtCAB", "03200"},
        {"TxtBIC", "BITAITRR"},
        {"TxtIBAN", "IT60X0542811101000000123456"},
        {"TxtCC", "123456"},
        {"TxtSBanca", "2,00"},
        {"TxtSpTrasporto", "10,00"},
        {"TxtSconto", "5"},
        {"Annotazione", " nota con spazio"},
        {"AnnotazioneEstesa", "riga uno\r\nriga due"},
        {"AspettoEBeni", "Scatole"},
        {"PesoLordo", "12 kg"},
        {"Colli", "3"},
        {"Porto", "Franco"},
        {"TrasportoACuraDi", "Mittente"},
        {"DataInizio", "04/04/2026"},
        {"OraInizio", "9:30"},
        {"Vettore", "Corriere"},
        {"Causale", "Vendita"},
    };
    for (const auto& [name, value] : fields)
        setText(name, QString::fromUtf8(value));
    // Lines go in out of code order and one has no code at all; the reload must keep this order
    // rather than sort by code.
    addLine({"ZZ1", "Ultimo per codice", "pz", "1", "5,00", "0", "5,00", "22"});
    addLine({"AA2", "L'articolo", "kg", "2,5", "4,00", "10", "9,00", "10"});
    addLine({"", "Nota", "", "", "", "", "", ""});
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(window()->isEditing());
    // After the save the window returns to page 1, the list.
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(1), "Rossi Srl");
    // the amounts stand right as listed, and stay so through a resize
    window()->resize(window()->size() + QSize(200, 100));
    QApplication::processEvents();
    EXPECT_EQ(list()->topLevelItem(0)->textAlignment(3), int(Qt::AlignRight | Qt::AlignVCenter));
    // Column 2 is headed "Quota pagata" for this kind too.
    EXPECT_EQ(list()->headerItem()->text(2), "Quota pagata");
    EXPECT_EQ(value("select importo from fatture"), "0");
    // With no customer picked from the customers table, the stored customer code is "0".
    EXPECT_EQ(value("select CodCliente from fatture"), "0");
    // All three lines, including the blank one, are stored under number 1 plus year 2026 with the
    // document's kind.
    EXPECT_EQ(count("select count(*) from dettaglifatture where ndoc='12026' and [tipo documento]='Preventivo'"), 3);

    // Reopened on the page "Dettagli" as a user would.
    ClearFormFields(window());
    selectTab(2);
    for (const auto& [name, value] : fields)
        EXPECT_EQ(text(name), QString::fromUtf8(value)) << name;
    EXPECT_EQ(text("NDoc"), "1");
    EXPECT_EQ(text("TxtTipo"), "Preventivo");
    EXPECT_EQ(lineCodes(), QStringList({"ZZ1", "AA2", ""}));
    EXPECT_EQ(list("ListView2")->topLevelItem(1)->text(1), "L'articolo");
    EXPECT_EQ(list("ListView2")->topLevelItem(1)->text(3), "2,5");
    EXPECT_EQ(text("TxtQT"), "1");
    // Once saved, the number is locked again, while the account field stays unlocked.
    EXPECT_TRUE(field("NDoc")->Locked());
    EXPECT_FALSE(field("TxtCC")->Locked());
}

// The second line's unit is 60 characters long and the database refuses it. The save runs as one
// unit, so the header, the first line and the counter must all stay unwritten.
TEST_F(DocumentWindow, RefusedSaveKeepsTheEditAndWritesNothing)
{
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    setText("TxtDestinatario", "Cliente");
    addLine({"A1", "Buona", "pz", "1", "1,00", "0", "1,00", "22"});
    addLine({"A2", "Troppo lunga", QString(60, 'x'), "1", "1,00", "0", "1,00", "22"});
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    // what was not done, then the database's cause
    EXPECT_TRUE(messages[0].prompt.startsWith("Impossibile salvare il documento:\n")) << messages[0].prompt;
    // Something must follow the prefix: the database's own cause of the refusal.
    EXPECT_GT(messages[0].prompt.size(), QString("Impossibile salvare il documento:\n").size());
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    EXPECT_TRUE(window()->isEditing());
    EXPECT_EQ(lineCodes(), QStringList({"A1", "A2"}));
    EXPECT_EQ(count("select count(*) from fatture"), 0);
    EXPECT_EQ(count("select count(*) from dettaglifatture"), 0);
    EXPECT_EQ(counter("Fattura"), "0");

    // Corrected, it goes through.
    list("ListView2")->topLevelItem(1)->setText(2, "pz");
    clearMessages();
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(count("select count(*) from dettaglifatture"), 2);
    EXPECT_EQ(counter("Fattura"), "1");
}

// Letters, a quote, a negative number, a decimal comma, an empty text and a value beyond the
// 32-bit range are each refused with a critical box, and the edit stays open.
TEST_F(DocumentWindow, NumberThatIsNotAWholeNumberIsRefused)
{
    openKind("Fattura");
    for (const char* typed : {"12a", "'", "-3", "1,5", "", "99999999999"}) {
        cmd("BtnNuovo")->click();
        setText("NDoc", QString::fromUtf8(typed));
        clearMessages();
        cmd("BtnSalva")->click();
        ASSERT_EQ(messages.size(), 1u) << typed;
        EXPECT_EQ(messages[0].prompt, "Il numero di documento inserito non è valido.");
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
        EXPECT_EQ(messages[0].title, "Brenvik 2");
        EXPECT_TRUE(window()->isEditing());
        cmd("BtnAnnulla")->click();
    }
    // A date that is not one comes first.
    cmd("BtnNuovo")->click();
    // The number proposed here is valid, so only the impossible date is reported.
    setText("TxtData", "31/02/2026");
    clearMessages();
    cmd("BtnSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "La data inserita non è valida.");
    EXPECT_EQ(count("select count(*) from fatture"), 0);

    // Leading zeros are dropped in the header and in the line key alike.
    setText("TxtData", "05/05/2026");
    setText("NDoc", "007");
    addLine({"A1", "Riga", "pz", "1", "1,00", "0", "1,00", "22"});
    cmd("BtnSalva")->click();
    // "007" is stored as 7, the line key becomes "72026" and the counter becomes 7.
    EXPECT_EQ(value("select NDOC from fatture"), "7");
    EXPECT_EQ(value("select ndoc from dettaglifatture"), "72026");
    EXPECT_EQ(counter("Fattura"), "7");
}

// The stored row carries flags, a paid share and a customer code that the card cannot set, so the
// edit must leave them as they are.
TEST_F(DocumentWindow, EditKeepsStatusPaidAmountAndRecipientCode)
{
    insertDocument("Fattura", 5, "3/10/2026", "Bianchi", ", Emesso, Pagato, Percentuale, CodCliente, Annullato",
                   ", '1', '1', '12,50', 'CL00007', '0'");
    insertLine("52026", "Fattura", "OLD");
    openKind("Fattura");
    // These three commands are toggles loaded from the stored flags of the selected document.
    EXPECT_TRUE(cmd("FCommand6")->Value());
    EXPECT_TRUE(cmd("FCommand8")->Value());
    EXPECT_FALSE(cmd("FCommand7")->Value());
    EXPECT_EQ(text("QPagata"), "12,50");
    cmd("BtnModifica")->click();
    // "Modifica" moves to page 2, unlocks the number and disables "Nuovo...".
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_EQ(lineCodes(), QStringList({"OLD"}));
    EXPECT_FALSE(field("NDoc")->Locked());
    EXPECT_FALSE(cmd("BtnNuovo")->isEnabled());
    setText("TxtDestinazione", "Altrove");
    setText("NDoc", "6");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());

    const auto stored = rows("select NDOC, Destinatario, [Luogo di destinazione], Emesso, Pagato, Annullato, "
                             "Percentuale, CodCliente, Scaricato from fatture");
    ASSERT_EQ(stored.size(), 1);
    // Only the number and the destination changed; Scaricato was never set and reads back empty.
    EXPECT_EQ(stored[0], QStringList({"6", "Bianchi", "Altrove", "1", "1", "0", "12,50", "CL00007", ""}));
    // The lines moved to the new key; the old key holds none; an edit leaves the counter.
    EXPECT_EQ(count("select count(*) from dettaglifatture where ndoc='52026'"), 0);
    EXPECT_EQ(value("select Codice from dettaglifatture where ndoc='62026'"), "OLD");
    // The edit moved the number from 5 to 6, but the counter stayed at 0: only new documents move
    // it.
    EXPECT_EQ(counter("Fattura"), "0");
}

// The duplicate check must skip the document's own row, or every edit that keeps its number would
// clash.
TEST_F(DocumentWindow, EditThatKeepsItsNumberIsNotADuplicateOfItself)
{
    insertDocument("DDT", 3, "1/20/2026", "Verdi");
    openKind("DDT");
    cmd("BtnModifica")->click();
    setText("TxtDestinatario", "Verdi Spa");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rows("select NDOC, Destinatario from fatture"), QList<QStringList>({{"3", "Verdi Spa"}}));
}

// Another counter changed the invoice while this window had it in "Modifica":
// the save takes what the card does not edit from the stored row, and
// refuses where the stored invoice no longer allows the edit.
TEST_F(DocumentWindow, EditSaveGoesByTheInvoiceAsStored)
{
    // Each case changes the stored row after "Modifica" and before "Salva". Flags and payment set
    // elsewhere are kept and the typed note is saved. A stock update is refused, and so is a
    // changed ID, because the row the window loaded no longer exists under it. A deleted row is
    // refused and leaves nothing.
    const QString changed = changedElsewhere("le modifiche non sono state salvate.");
    const struct {
        const char* what;
        const char* behindTheWindow;
        bool refused;
        QList<QStringList> stored; // Annotazione, Emesso, Pagato, Percentuale, Scaricato
    } cases[] = {
        {"marked and paid", "UPDATE fatture SET Emesso='1', Pagato='1', Percentuale='30,00'", false,
         {{"Nota nuova", "1", "1", "30,00", "0"}}},
        {"stock updated", "UPDATE fatture SET Scaricato='1'", true, {{"Nota vecchia", "0", "0", "10,00", "1"}}},
        {"stored anew", "UPDATE fatture SET ID=ID+100", true, {{"Nota vecchia", "0", "0", "10,00", "0"}}},
        {"deleted", "DELETE FROM fatture", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing first means each case opens a fresh window on a freshly seeded row.
        close();
        execute("DELETE FROM fatture");
        insertDocument("Fattura", 1, "3/1/2026", "Uno", ", Annotazione, Emesso, Pagato, Percentuale, Scaricato",
                       ", 'Nota vecchia', '0', '0', '10,00', '0'");
        openKind("Fattura");
        cmd("BtnModifica")->click();
        setText("Annotazione", "Nota nuova");
        execute(c.behindTheWindow);
        cmd("BtnSalva")->click();
        if (c.refused) {
            EXPECT_EQ(messages.size(), 1u);
            if (!messages.empty()) {
                EXPECT_EQ(messages[0].prompt, changed);
                EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbExclamation);
                EXPECT_EQ(messages[0].title, "Brenvik 2");
            }
            // What was typed stays on screen, in the edit.
            EXPECT_TRUE(window()->isEditing());
            EXPECT_EQ(text("Annotazione"), "Nota nuova");
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_FALSE(window()->isEditing());
        }
        // In the accepted case the flags and share come from the row as changed elsewhere, not
        // from what the window loaded.
        EXPECT_EQ(rows("select Annotazione, Emesso, Pagato, Percentuale, Scaricato from fatture"), c.stored);
    }
}

TEST_F(DocumentWindow, StockUpdatedDocumentCannotBeEdited)
{
    // A document whose stock is already updated can be neither edited nor unloaded again.
    insertDocument("Fattura", 1, "1/20/2026", "Uno", ", Scaricato", ", '1'");
    openKind("Fattura");
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("FCommand12")->isEnabled());

    // Its stock updated by another station after this window listed it.
    execute("UPDATE fatture SET Scaricato='0'");
    // Reloading after the flag is cleared enables "Modifica" again.
    mainKind("Fattura");
    ASSERT_TRUE(cmd("BtnModifica")->isEnabled());
    execute("UPDATE fatture SET Scaricato='1'");
    clearMessages();
    // "Modifica" checks the stored row again before opening the edit. It finds the stock updated,
    // refuses, and disables both commands.
    cmd("BtnModifica")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, changedElsewhere("non è stato aperto in modifica."));
    EXPECT_FALSE(window()->isEditing());
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    EXPECT_FALSE(cmd("FCommand12")->isEnabled());
}

TEST_F(DocumentWindow, ConversionFromQuoteTakesNextInvoiceNumberAndKeepsTheLines)
{
    // The invoice counter is set to 12, so the converted document must take number 13.
    execute("UPDATE NumerazioneFatture SET Fattura='12'");
    insertDocument("Preventivo", 57, "2/1/2025", "Rossi", ", CodCliente, [Condizioni di pagamento]",
                   ", 'CL00003', 'Rimessa diretta'");
    insertLine("572025", "Preventivo", "P1");
    insertLine("572025", "Preventivo", "P2");
    openKind("Preventivo");
    auto* conversion = cmd("FCommand13");
    EXPECT_TRUE(shown("FCommand13"));
    EXPECT_EQ(conversion->text(), "Compila Fattura");
    // The conversion fills a new invoice from the selected quote. It takes the next invoice
    // number, today's date, the quote's payment conditions as payment terms, and the quote's
    // lines, and leaves the window in the edit.
    conversion->click();
    EXPECT_EQ(text("TxtTipo"), "Fattura");
    EXPECT_EQ(control<platform::Label>("Label1")->text(), "Fattura");
    EXPECT_EQ(text("NDoc"), "13");
    EXPECT_EQ(text("TxtData"), todayText());
    EXPECT_EQ(text("TxtMPagamento"), "Rimessa diretta");
    EXPECT_EQ(lineCodes(), QStringList({"P1", "P2"}));
    EXPECT_TRUE(window()->isEditing());
    EXPECT_FALSE(shown("FCommand13"));
    EXPECT_TRUE(shown("FCommand12"));
    EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
    cmd("BtnSalva")->click();
    // The prompt is printed when a message appears, so a failure shows why.
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);

    // The invoice counter moves to 13 and the new row keeps the quote's customer code. The quote
    // and its two lines under "572025" stay.
    EXPECT_EQ(counter("Fattura"), "13");
    EXPECT_EQ(rows("select NDOC, CodCliente from fatture where [Tipo di documento]='Fattura'"),
              QList<QStringList>({{"13", "CL00003"}}));
    EXPECT_EQ(count("select count(*) from fatture where [Tipo di documento]='Preventivo' and NDOC=57"), 1);
    EXPECT_EQ(count("select count(*) from dettaglifatture where ndoc='572025'"), 2);
    // The new lines are keyed with the current year because the converted document is dated today.
    EXPECT_EQ(count("select count(*) from dettaglifatture where ndoc='13" + thisYear() + "' and [tipo documento]='Fattura'"),
              2);
    // The window stays on the target kind, and is titled by it.
    EXPECT_EQ(text("TxtTipo"), "Fattura");
    EXPECT_EQ(control<platform::Label>("Label1")->text(), "Fattura");
    EXPECT_EQ(window()->property("Caption").toString(), "Fattura");
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

// Each pair is a source kind and the kind its conversion produces; the source carries every status
// flag set.
TEST_F(DocumentWindow, ConvertedDocumentStartsWithoutTheStatusOfItsSource)
{
    const struct {
        const char* kind;
        const char* target;
    } cases[] = {{"Fattura", "DDT"}, {"Preventivo", "Fattura"}, {"DDT", "Fattura"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        execute("DELETE FROM fatture");
        // issued, cancelled, paid, partly paid and unloaded: everything a source can carry
        insertDocument(c.kind, 8, "2/1/2026", "Rossi", ", Emesso, Annullato, Pagato, Percentuale, Scaricato, CodCliente",
                       ", '1', '1', '1', '40,00', '1', 'CL00002'");
        openKind(c.kind);
        // The source's stock is already updated, so it cannot be edited, yet it can still be
        // converted.
        EXPECT_FALSE(cmd("BtnModifica")->isEnabled());
        cmd("FCommand13")->click();
        cmd("BtnSalva")->click();
        EXPECT_TRUE(messages.empty());

        // The flags come out empty and only the customer code carries over to the new document.
        EXPECT_EQ(rows(QStringLiteral("select Emesso, Annullato, Pagato, Percentuale, Scaricato, CodCliente from fatture "
                                      "where [Tipo di documento]='%1'")
                           .arg(c.target)),
                  QList<QStringList>({{"", "", "", "", "", "CL00002"}}));
        // The new document opens as one that was never issued, paid or unloaded.
        EXPECT_EQ(text("TxtTipo"), c.target);
        ASSERT_EQ(list()->topLevelItemCount(), 1);
        EXPECT_TRUE(cmd("BtnModifica")->isEnabled());
        EXPECT_FALSE(cmd("FCommand6")->Value());
        EXPECT_FALSE(cmd("FCommand7")->Value());
        EXPECT_FALSE(cmd("FCommand8")->Value());
        EXPECT_EQ(text("QPagata"), "");
        // FCommand12 is shown only for kinds that update stock, so it is checked only when the
        // target is an invoice.
        if (QLatin1String(c.target) == QLatin1String("Fattura")) {
            EXPECT_TRUE(cmd("FCommand12")->isEnabled());
        }
        // The source keeps its own.
        EXPECT_EQ(rows(QStringLiteral("select Emesso, Annullato, Pagato, Percentuale, Scaricato from fatture "
                                      "where [Tipo di documento]='%1'")
                           .arg(c.kind)),
                  QList<QStringList>({{"1", "1", "1", "40,00", "1"}}));
    }
}

// Cancelling a conversion writes no row and leaves the DDT counter at 0.
TEST_F(DocumentWindow, ConversionFollowedByCancelWritesNothing)
{
    insertDocument("Fattura", 4, "2/1/2026", "Rossi");
    openKind("Fattura");
    EXPECT_EQ(cmd("FCommand13")->text(), "Compila DDT");
    cmd("FCommand13")->click();
    EXPECT_EQ(text("TxtTipo"), "DDT");
    // The stock command is hidden once the card holds a DDT.
    EXPECT_FALSE(shown("FCommand12"));
    cmd("BtnAnnulla")->click();
    EXPECT_FALSE(window()->isEditing());
    EXPECT_EQ(count("select count(*) from fatture"), 1);
    EXPECT_EQ(counter("DDT"), "0");
    // The window now lists delivery notes, of which there are none.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

// A Main call for another kind while "Nuovo..." is open drops the unsaved document and lists the
// DDT documents. The card then shows the first of them, with the number locked again.
TEST_F(DocumentWindow, MainWithAnotherKindDuringAnEditEndsTheEdit)
{
    insertDocument("DDT", 9, "2/1/2026", "Neri");
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    setText("TxtDestinatario", "Mai salvato");
    mainKind("DDT");
    EXPECT_FALSE(window()->isEditing());
    EXPECT_EQ(text("TxtTipo"), "DDT");
    EXPECT_EQ(tabs()->SelectedItem(), 1);
    EXPECT_TRUE(cmd("BtnNuovo")->isEnabled());
    EXPECT_TRUE(field("NDoc")->Locked());
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(text("TxtDestinatario"), "Neri");
    EXPECT_EQ(count("select count(*) from fatture"), 1);
}

// The only stored document is of another kind, so the invoice list is empty and every command that
// acts on a selected document is disabled.
TEST_F(DocumentWindow, EmptyListDisablesTheCommandsOnTheSelectedDocument)
{
    insertDocument("DDT", 1, "2/1/2026", "Altro tipo");
    openKind("Fattura");
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    for (const char* name : {"BtnModifica", "BtnElimina", "FCommand9", "FCommand12", "FCommand6", "FCommand7",
                             "FCommand8", "Command1", "Command2"})
        EXPECT_FALSE(cmd(name)->isEnabled()) << name;
    EXPECT_FALSE(field("QPagata")->isEnabled());
    selectTab(2);
    EXPECT_EQ(text("NDoc"), "");
    EXPECT_EQ(text("TxtDestinatario"), "");
    // Commands on "the selected" document do nothing without one.
    cmd("FCommand13")->click();
    EXPECT_EQ(text("TxtTipo"), "Fattura");
    EXPECT_FALSE(window()->isEditing());
    // "Annulla" after "Nuovo..." leaves empty fields.
    cmd("BtnNuovo")->click();
    cmd("BtnAnnulla")->click();
    EXPECT_EQ(text("NDoc"), "");
    EXPECT_TRUE(messages.empty());
}

// Each kind sets the conversion button's caption, or hides it, and whether the stock command
// shows. A lower-case "fattura" is not taken as an invoice for either.
TEST_F(DocumentWindow, MainSetsTheCommandsOfTheKind)
{
    struct Case {
        const char* kind;
        const char* conversion; // nullptr: hidden
        bool stock;
    };
    const Case cases[] = {
        {"Fattura", "Compila DDT", true},         {"DDT", "Compila Fattura", false},
        {"Preventivo", "Compila Fattura", false}, {"Fattura proforma", nullptr, true},
        {"Ricevuta fiscale", nullptr, true},      {"Ordine a fornitore", nullptr, true},
        {"fattura", nullptr, false},
    };
    // The stored row's kind is in lower case on purpose.
    insertDocument("fattura", 1, "2/1/2026", "Minuscolo");
    open();
    for (const auto& c : cases) {
        // Main is called on the same open window each time, and every returned handle must resolve
        // to that one window.
        const qint32 handle = mainKind(QString::fromUtf8(c.kind));
        EXPECT_EQ(platform::windowFromHandle(handle), window()) << c.kind;
        EXPECT_EQ(control<platform::Label>("Label1")->text(), c.kind);
        EXPECT_EQ(shown("FCommand13"), c.conversion != nullptr) << c.kind;
        if (c.conversion) {
            EXPECT_EQ(cmd("FCommand13")->text(), c.conversion);
        }
        EXPECT_EQ(shown("FCommand12"), c.stock) << c.kind;
        EXPECT_EQ(tabs()->SelectedItem(), 1);
    }
    // Any text lists the documents stored under it (the database ignores case).
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

// 501 invoices fill one page of 500 and a second page of one. Command2 moves to the next page and
// Command1 moves back; each is disabled where there is no page that way.
TEST_F(DocumentWindow, ListsInPagesOf500)
{
    QStringList statements;
    // Recipients are numbered with four digits, e.g. "Cliente 0001", so the first and last rows
    // can be told apart by text.
    for (int i = 1; i <= 501; ++i)
        statements << QStringLiteral("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario) VALUES "
                                     "('Fattura', %1, #1/1/2026#, 'Cliente %2\r\nVia %1')")
                          .arg(i)
                          .arg(i, 4, 10, QLatin1Char('0'));
    executeAll(statements);
    openKind("Fattura");
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    QStringList headers;
    for (int c = 0; c < list()->columnCount(); ++c)
        headers << list()->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"Data", "Destinatario", "Quota pagata", "Totale"}));
    EXPECT_EQ(list()->topLevelItem(0)->text(1), "Cliente 0001");
    EXPECT_FALSE(cmd("Command1")->isEnabled());
    EXPECT_TRUE(cmd("Command2")->isEnabled());
    cmd("Command2")->click();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(1), "Cliente 0501");
    EXPECT_EQ(window()->pageOffset(), 501);
    EXPECT_FALSE(cmd("Command2")->isEnabled());
    EXPECT_TRUE(cmd("Command1")->isEnabled());
    // The row selected on the page loads its own document.
    selectTab(2);
    EXPECT_EQ(text("NDoc"), "501");
    // Returning to the list page lists again from the first page.
    selectTab(1);
    EXPECT_EQ(window()->pageOffset(), 1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);

    // With exactly 500 left, the first page is full but there is nothing after it, so Command2
    // stays disabled.
    execute("DELETE FROM fatture WHERE NDOC=501");
    selectTab(1);
    EXPECT_EQ(list()->topLevelItemCount(), 500);
    EXPECT_FALSE(cmd("Command2")->isEnabled());
}

TEST_F(DocumentWindow, DeleteRemovesTheSelectedDocumentAndItsLines)
{
    // Document 3 has one invoice line and one DDT line under the same key, so the delete must
    // match the kind as well as the key.
    insertDocument("Fattura", 2, "2/1/2026", "Primo");
    insertDocument("Fattura", 3, "3/1/2026", "Secondo");
    insertLine("32026", "Fattura", "L3");
    insertLine("32026", "DDT", "ALTRO");
    openKind("Fattura");
    list()->setSelectedItem(list()->topLevelItem(1));
    // Answering "No" to the confirmation leaves both documents.
    answer(platform::vbNo);
    cmd("BtnElimina")->click();
    EXPECT_EQ(count("select count(*) from fatture"), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Si desidera eliminare il record selezionato?");
    EXPECT_EQ(messages[0].buttons, platform::vbYesNo | platform::vbQuestion);

    list()->setSelectedItem(list()->topLevelItem(1));
    // The click loads document 3 onto the card before the delete.
    list()->onItemClick(list()->topLevelItem(1));
    cmd("BtnElimina")->click();
    EXPECT_EQ(rows("select NDOC from fatture"), QList<QStringList>({{"2"}}));
    // Only the invoice line of document 3 goes; the DDT line under the same key stays.
    EXPECT_EQ(rows("select Codice from dettaglifatture"), QList<QStringList>({{"ALTRO"}}));
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

// During a new document the list page cannot be selected: the window stays on page 2 and page 1
// stays hidden, while page 3 opens and the typed text survives.
TEST_F(DocumentWindow, TabSwitchKeepsTheEditOnItsPages)
{
    insertDocument("Fattura", 1, "2/1/2026", "Stored");
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    setText("TxtDestinatario", "In corso");
    selectTab(1);
    EXPECT_EQ(tabs()->SelectedItem(), 2);
    EXPECT_TRUE(control("Cont1")->isHidden());
    selectTab(3);
    EXPECT_FALSE(control("Cont3")->isHidden());
    selectTab(2);
    EXPECT_EQ(text("TxtDestinatario"), "In corso");
    EXPECT_TRUE(messages.empty());
}

// "Chiudi" drops the new document without a prompt and destroys the window. The next Main builds a
// fresh one that is not in the edit.
TEST_F(DocumentWindow, ChiudiDiscardsAnEditAndTheNextMainLoadsAfresh)
{
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    cmd("BtnChiudi")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(platform::SingleWindow<FFatture>::existing(), nullptr);
    EXPECT_EQ(count("select count(*) from fatture"), 0);
    openKind("Fattura");
    EXPECT_FALSE(window()->isEditing());
    EXPECT_TRUE(field("NDoc")->Locked());
}

// Main on these entry classes raises error 424 and leaves its argument unchanged, so no handle
// comes back.
TEST_F(DocumentWindow, EntryClassesWithoutAWindowFailWithObjectRequired)
{
    for (const char* cls : {"VaroltoBase.DDT", "VaroltoBase.Ricevute"}) {
        auto entry = platform::createObject(QString::fromLatin1(cls));
        std::vector<platform::Variant> args{platform::Variant(qint32(77))};
        try {
            entry->invoke(QStringLiteral("Main"), args);
            ADD_FAILURE() << cls;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 424);
        }
        EXPECT_EQ(args[0].toInt32(), 77);
    }
}

// The payment terms come from modalitadipagamento, ordered by code and shown as "(Cod.<code>)
// <description>". Seven terms are there to begin with.
TEST_F(DocumentWindow, PaymentListFromTheTableInCodeOrder)
{
    openKind("Fattura");
    auto* payments = control<platform::FCombo>("TxtMPagamento");
    ASSERT_EQ(payments->ListCount(), 7);
    EXPECT_EQ(payments->List(0), "(Cod.01) Rimessa diretta");
    EXPECT_FALSE(payments->isEnabled());
    // "Nuovo..." keeps the terms shown.
    cmd("BtnNuovo")->click();
    EXPECT_TRUE(payments->isEnabled());
    // Index 2 is chosen, then "Annulla" and "Nuovo...", and the choice must still show.
    payments->setListIndex(2);
    cmd("BtnAnnulla")->click();
    cmd("BtnNuovo")->click();
    EXPECT_EQ(payments->text(), "(Cod.03) Bonifico bancario 30 gg d.f.");
    // The list is filled when the window opens, so the window is closed before the table is
    // changed.
    close();

    execute("DELETE FROM modalitadipagamento");
    execute("INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('B', 'Secondo')");
    // Inserted as B and then A, the terms are still listed with A first, so the order comes from
    // the code and not from insertion.
    execute("INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('A', 'Primo')");
    openKind("Fattura");
    payments = control<platform::FCombo>("TxtMPagamento");
    ASSERT_EQ(payments->ListCount(), 2);
    EXPECT_EQ(payments->List(0), "(Cod.A) Primo");
    close();
    execute("DELETE FROM modalitadipagamento");
    openKind("Fattura");
    // An empty terms table leaves an empty list, and opening the window still works.
    EXPECT_EQ(control<platform::FCombo>("TxtMPagamento")->ListCount(), 0);
}

// Payment terms picked from the list show from their beginning in the
// closed box, and the list drops down as wide as its longest terms, however
// long, within the screen.
TEST_F(DocumentWindow, PaymentTermsShowFromTheirBeginningAndTheListShowsThemWhole)
{
    // Adds terms far longer than the box to stretch the dropped-down list.
    execute("INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('08', 'Ricevuta bancaria 30/60/90 gg "
            "data fattura fine mese, spese di incasso a carico del cliente')");
    openKind("Fattura");
    auto* payments = control<platform::FCombo>("TxtMPagamento");
    cmd("BtnNuovo")->click();
    const QString terms = QStringLiteral("(Cod.04) Bonifico bancario 60 gg d.f.");
    payments->setListIndex(payments->findText(terms));
    QLineEdit* shown = payments->lineEdit();
    // Cursor position 0 keeps the start of the chosen terms in view.
    EXPECT_EQ(shown->cursorPosition(), 0);
    payments->showPopup();
    QAbstractItemView* list = payments->view();
    // The list's visible width must be at least the width its longest entry needs, and its right
    // edge must stay on the screen.
    EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
    EXPECT_LE(list->window()->geometry().right(), payments->screen()->availableGeometry().right());
    payments->hidePopup();
}

// Old tables are rebuilt: lines without the Upg column and with a 50-character description, and
// documents without Ritenuta. Opening the window adds the missing columns and widens the
// description. The 255-character write then succeeds.
TEST_F(DocumentWindow, LoadUpgradesOldTablesOnce)
{
    execute("DROP TABLE dettaglifatture");
    execute("CREATE TABLE dettaglifatture (ID Counter PRIMARY KEY, Codice Text (50), Descrizione Text (50), UM Text (50), "
            "quantita Text (50), prezzo Text (50), sconto Text (50), importo Text (50), iva Text (50), ndoc Text (50), "
            "[tipo documento] Text (50))");
    execute("ALTER TABLE fatture DROP COLUMN Ritenuta");
    insertDocument("Fattura", 1, "2/1/2026", "Vecchio");
    insertLine("12026", "Fattura", "V1");
    openKind("Fattura");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select Descrizione from dettaglifatture"), "Riga V1");
    execute("UPDATE dettaglifatture SET Descrizione='" + QString(255, 'd') + "'");
    EXPECT_EQ(value("select Upg from dettaglifatture"), "");
    // Both added columns read back empty for rows stored before they existed.
    EXPECT_EQ(value("select Ritenuta from fatture"), "");
    // Stored before the column existed, the document loads without withholding.
    selectTab(2);
    // An empty Ritenuta loads with the withholding toggle off.
    EXPECT_FALSE(cmd("FCommand16")->Value());
    EXPECT_EQ(lineCodes(), QStringList({"V1"}));
    close();
    openKind("Fattura");
    // A second opening finds the tables already upgraded and reports nothing.
    EXPECT_TRUE(messages.empty());
}

// A damaged or half-upgraded database: the window opens, and says in
// Italian what it could not do, then the database's cause.
TEST_F(DocumentWindow, OpeningWithATableMissingTellsWhatWasNotDone)
{
    // Each case renames one table away, opens the window, then restores the table. The first
    // message states what was not done and ends with the database's cause, and its title depends
    // on which step failed.
    const struct {
        const char* table;
        const char* told;
        const char* title;
        // Without its lines table the listed document cannot be shown whole
        // either, and that is told after.
        size_t told_count;
    } cases[] = {
        {"fatture", "Impossibile aggiungere la colonna Ritenuta alla tabella Fatture:\nno such table: Fatture",
         "Brenvik 2", 1},
        {"dettaglifatture",
         "Impossibile allargare la descrizione della tabella DettagliFatture:\nno such table: DettagliFatture",
         "VaroltoData", 2},
    };
    // One stored invoice gives the window a listed document to try to show.
    insertDocument("Fattura", 1, "2/1/2026", "Uno");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        close();
        // The window is closed first so that Main builds it again and runs its load steps against
        // the renamed table.
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_altrove").arg(QLatin1String(c.table)));
        clearMessages();
        mainKind("Fattura");
        execute(QStringLiteral("ALTER TABLE %1_altrove RENAME TO %1").arg(QLatin1String(c.table)));
        QStringList all;
        for (const auto& m : messages)
            all << m.prompt;
        ASSERT_EQ(messages.size(), c.told_count) << all.join(" | ");
        EXPECT_EQ(messages[0].prompt, QString::fromUtf8(c.told));
        if (c.told_count == 2) {
            EXPECT_TRUE(messages[1].prompt.contains("il documento non è mostrato per intero")) << all.join(" | ");
        }
        EXPECT_EQ(messages[0].title, QString::fromLatin1(c.title));
    }
}

// Lines stored under the bare number "8", without the year, still appear. A stored Ritenuta turns
// the withholding toggle on.
TEST_F(DocumentWindow, LinesStoredUnderTheBareNumberAreShown)
{
    insertDocument("Fattura", 8, "2/1/2026", "Antico", ", Ritenuta", ", '3,20'");
    insertLine("8", "Fattura", "B1");
    openKind("Fattura");
    selectTab(2);
    EXPECT_EQ(lineCodes(), QStringList({"B1"}));
    EXPECT_TRUE(cmd("FCommand16")->Value());
}

// With the counter at 41, the panel shows the next number, 42, and a value box of at most 3
// characters. Typing 1 stores 0, so the counter is the typed value minus one and the next proposal
// is the typed value.
TEST_F(DocumentWindow, NumberingPopUpSetsTheNextProposal)
{
    execute("UPDATE NumerazioneFatture SET Preventivo='41'");
    openKind("Preventivo");
    auto* panel = control("Picture1");
    EXPECT_TRUE(panel->isHidden());
    cmd("BtnNumerazione")->click();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(text("FText1"), "42");
    EXPECT_EQ(text("FText2"), "0");
    EXPECT_EQ(field("FText2")->MaxLength(), 3);
    setText("FText2", "1");
    cmd("FCommand10")->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(counter("Preventivo"), "0");
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("NDoc"), "1");
    cmd("BtnAnnulla")->click();

    // The default 0 stores -1, so that the next proposal is 0.
    cmd("BtnNumerazione")->click();
    cmd("FCommand10")->click();
    EXPECT_EQ(counter("Preventivo"), "-1");
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("NDoc"), "0");
    cmd("BtnAnnulla")->click();

    // Text, an empty box, a decimal and a negative value are each refused. The panel still closes
    // and the counter stays at -1.
    for (const char* typed : {"abc", "", "1,5", "-2"}) {
        cmd("BtnNumerazione")->click();
        setText("FText2", QString::fromUtf8(typed));
        clearMessages();
        cmd("FCommand10")->click();
        ASSERT_EQ(messages.size(), 1u) << typed;
        EXPECT_EQ(messages[0].prompt, "Il valore inserito non è valido");
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
        EXPECT_EQ(messages[0].title, "Brenvik");
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(counter("Preventivo"), "-1");
    }
    // "Annulla" of the panel writes nothing; other kinds keep their counters.
    cmd("BtnNumerazione")->click();
    setText("FText2", "9");
    // The panel's own "Annulla" closes it and stores nothing; the invoice counter was never
    // touched.
    cmd("IAnnulla")->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(counter("Preventivo"), "-1");
    EXPECT_EQ(counter("Fattura"), "0");
}

// A kind without its own counter column proposes 1, saves and lists normally. The numbering panel
// leaves all six counters at 0.
TEST_F(DocumentWindow, KindOutsideTheSixProposesOneAndKeepsNoCounter)
{
    openKind("Nota d'accredito");
    cmd("BtnNuovo")->click();
    EXPECT_EQ(text("NDoc"), "1");
    setText("TxtDestinatario", "Cliente");
    cmd("BtnSalva")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value("select [Tipo di documento] from fatture"), "Nota d'accredito");
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    cmd("BtnNumerazione")->click();
    setText("FText2", "5");
    cmd("FCommand10")->click();
    EXPECT_EQ(rows("select * from NumerazioneFatture"), QList<QStringList>({{"0", "0", "0", "0", "0", "0"}}));
}

// Fixture that answers the recipient picker through the modal hook.
class RecipientPicker : public DocumentWindow {
protected:
    // Shows the picker through "Destinatario:" and chooses the row of that
    // code, or cancels with an empty code; returns the dialog's name.
    QString pick(const QString& code)
    {
        QString dialogName;
        // The hook runs when the picker opens modally. It records the dialog's name and either
        // clicks the dialog's "Annulla" or selects the row whose first column equals the code and
        // clicks "Seleziona".
        platform::setModalHook([&](platform::Form& dialog) {
            dialogName = dialog.objectName();
            auto* rowsList = dialog.findChild<platform::ListView*>("ListView1");
            for (auto* b : dialog.findChildren<platform::FCommand*>()) {
                if (code.isEmpty() && b->text() == "Annulla") {
                    b->click();
                    return;
                }
            }
            // If no row matches, no row is selected before "Seleziona" is clicked.
            for (int i = 0; i < rowsList->topLevelItemCount(); ++i)
                if (rowsList->topLevelItem(i)->text(0) == code)
                    rowsList->setSelectedItem(rowsList->topLevelItem(i));
            for (auto* b : dialog.findChildren<platform::FCommand*>())
                if (b->text() == "Seleziona") {
                    b->click();
                    return;
                }
        });
        cmd("FCommand1")->click();
        // The hook is removed so later dialogs in the test are not answered by it.
        platform::setModalHook(nullptr);
        return dialogName;
    }
};

// The block is the company name, or name and surname when the company is empty, then the address,
// then postcode, town and [Numero civico] joined by spaces. Lines end in CRLF.
TEST_F(RecipientPicker, FillsTheRecipientBlockFromTheCustomer)
{
    execute("INSERT INTO clienti (Codice, [Ragione sociale], Nome, Cognome, Indirizzo, cap, località, [Numero civico], "
            "[Codice fiscale], [Partita Iva]) VALUES ('CL00001', 'Rossi Srl', 'Mario', 'Rossi', 'Via Roma 1', '00100', "
            "'Roma', 'RM', 'RSSMRA80A01H501U', '01234567890')");
    execute("INSERT INTO clienti (Codice, [Ragione sociale], Nome, Cognome, Indirizzo, cap, località, [Numero civico]) "
            "VALUES ('CL00002', '', 'Anna', 'Bianchi', 'Via Po 2', '10100', 'Torino', 'TO')");
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    setText("TxtDestinazione", "Resta");
    // Invoices open the customer picker; the destination typed earlier stays.
    EXPECT_EQ(pick("CL00001"), "SelClienti");
    EXPECT_EQ(text("TxtDestinatario"), "Rossi Srl\r\nVia Roma 1\r\n00100 Roma RM");
    EXPECT_EQ(text("TxtCFiscale"), "RSSMRA80A01H501U");
    EXPECT_EQ(text("TxtPIva"), "01234567890");
    EXPECT_EQ(text("TxtDestinazione"), "Resta");
    pick("CL00002");
    EXPECT_EQ(text("TxtDestinatario"), "Anna Bianchi\r\nVia Po 2\r\n10100 Torino TO");
    // A cancel leaves the recipient as it was.
    pick(QString());
    EXPECT_EQ(text("TxtDestinatario"), "Anna Bianchi\r\nVia Po 2\r\n10100 Torino TO");
    cmd("BtnSalva")->click();
    // The customer code saved is the last one picked; the cancelled pick did not clear it.
    EXPECT_EQ(value("select CodCliente from fatture"), "CL00002");
}

// For supplier orders the picker lists suppliers and fills the block from the suppliers table.
TEST_F(RecipientPicker, SupplierOrderPicksASupplier)
{
    execute("INSERT INTO fornitori (Codice, [Ragione sociale], Indirizzo, cap, località, [Numero civico]) VALUES "
            "('FO00001', 'Forniture Spa', 'Via Monte 3', '20100', 'Milano', 'MI')");
    openKind("Ordine a fornitore");
    cmd("BtnNuovo")->click();
    EXPECT_EQ(pick("FO00001"), "SFornitori");
    EXPECT_EQ(text("TxtDestinatario"), "Forniture Spa\r\nVia Monte 3\r\n20100 Milano MI");
}

// A bank picker as an outside component would offer it.
bool bankPickerInstalled = false;
class FakeBankPicker : public platform::Component {
public:
    FakeBankPicker()
    {
        addMethod("ShowSelectDialog", [](std::vector<platform::Variant>&) { return platform::Variant(); });
        const std::pair<const char*, const char*> values[] = {{"Banca", "Banca Uno"}, {"ABI", "01234"},
                                                              {"CAB", "05678"},       {"BIC", "UNOBITMM"},
                                                              {"IBAN", "IT00A"},      {"CC", "000111"}};
        for (const auto& [name, v] : values)
            addProperty(name, [v = QString::fromLatin1(v)] { return platform::Variant(v); });
    }
};
// Registered when the test program starts, under the same identifier the window looks up. Until
// the flag is set, creation raises error 429 instead of building the component.
platform::ClassRegistration fakeBank(kBankPicker, []() -> std::shared_ptr<platform::Component> {
    if (!bankPickerInstalled)
        platform::raise(429);
    return std::make_shared<FakeBankPicker>();
});

TEST_F(DocumentWindow, BankButtonFillsTheBankFieldsWhenAPickerIsInstalled)
{
    openKind("Fattura");
    cmd("BtnNuovo")->click();
    setText("TxtBanca", "Mia");
    bankPickerInstalled = false;
    // Without a picker the click changes nothing and shows no message.
    cmd("FCommand5")->click();
    EXPECT_EQ(text("TxtBanca"), "Mia");
    EXPECT_TRUE(messages.empty());
    bankPickerInstalled = true;
    cmd("FCommand5")->click();
    // The flag is cleared at once so later tests find no picker.
    bankPickerInstalled = false;
    EXPECT_EQ(text("TxtBanca"), "Banca Uno");
    EXPECT_EQ(text("TxtABI"), "01234");
    EXPECT_EQ(text("TxtCAB"), "05678");
    EXPECT_EQ(text("TxtBIC"), "UNOBITMM");
    EXPECT_EQ(text("TxtIBAN"), "IT00A");
    EXPECT_EQ(text("TxtCC"), "000111");
}

// While browsing, the number and TxtQT are locked. The account field and the note are not locked,
// but the buttons that change a document are disabled.
TEST_F(DocumentWindow, LockingFollowsTheState)
{
    openKind("Fattura");
    EXPECT_TRUE(field("NDoc")->Locked());
    EXPECT_TRUE(field("TxtQT")->Locked());
    EXPECT_FALSE(field("TxtCC")->Locked());
    EXPECT_FALSE(field("Annotazione")->Locked());
    for (const char* name :
         {"FCommand1", "FCommand5", "FCommand2", "FCommand11", "FCommand3", "FCommand4", "FCommand15", "FCommand16"})
        EXPECT_FALSE(cmd(name)->isEnabled()) << name;
    // "Nuovo..." unlocks the fields and enables the pickers and line commands, while "Nuovo..."
    // itself and the conversion are disabled.
    cmd("BtnNuovo")->click();
    EXPECT_FALSE(field("NDoc")->Locked());
    EXPECT_FALSE(field("TxtSconto")->Locked());
    for (const char* name : {"FCommand1", "FCommand5", "FCommand2", "FCommand11", "FCommand3", "FCommand4"})
        EXPECT_TRUE(cmd(name)->isEnabled()) << name;
    // The line "Modifica" only with a line to change.
    EXPECT_FALSE(cmd("FCommand15")->isEnabled());
    // The withholding toggle is available but starts off.
    EXPECT_TRUE(cmd("FCommand16")->isEnabled());
    EXPECT_FALSE(cmd("FCommand16")->Value());
    EXPECT_FALSE(cmd("BtnNuovo")->isEnabled());
    EXPECT_FALSE(cmd("FCommand13")->isEnabled());
}

} // namespace

namespace {

TEST_F(DocumentWindow, SecondResizeAfterTheLoadChangesNothing)
{
    openKind("Fattura");
    window()->show();
    QApplication::processEvents();
    auto* listView = list();
    // Showing the window may already count as a resize; if not, one is made so that exactly one
    // has happened before the measurement.
    if (window()->resizeCount() == 0) {
        window()->resize(800, 560);
        QApplication::processEvents();
    }
    // After that first resize, the next resize leaves the list at its size and the third one
    // widens it.
    ASSERT_EQ(window()->resizeCount(), 1);
    const QSize first = listView->size();
    window()->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(window()->resizeCount(), 2);
    EXPECT_EQ(listView->size(), first);
    window()->resize(1100, 760);
    QApplication::processEvents();
    EXPECT_EQ(window()->resizeCount(), 3);
    EXPECT_GT(listView->width(), first.width());
}

} // namespace

namespace {

// The numbering panel stays open while the focus stays within it. When the focus moves to another
// control of the window, the panel closes without storing anything.
TEST_F(DocumentWindow, NumberingPanelClosesWhenItLosesTheFocus)
{
    openKind("Fattura");
    // The window must be active for focus changes to reach the panel.
    drive::activate(window());
    cmd("BtnNumerazione")->click();
    auto* panel = control("Picture1");
    ASSERT_FALSE(panel->isHidden());
    // Into its own field it stays open; to another control of the window it closes.
    field("FText2")->SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isHidden());
    panel->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(panel->hasFocus());
    list()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(counter("Fattura"), "0");
}

// After "Salva" the saved document is the one highlighted and shown, and
// "Elimina" takes it with its own lines, on the card as on the list.
TEST_F(DocumentWindow, DeleteAfterASaveTakesTheSavedDocumentAndItsLines)
{
    // The same check runs with the card showing, page 2, and with the list showing, page 1.
    for (const int tab : {2, 1}) {
        SCOPED_TRACE(tab);
        execute("delete from fatture");
        execute("delete from dettaglifatture");
        insertDocument("Fattura", 1, "3/1/2026", "Primo");
        insertLine("12026", "Fattura", "AR00001");
        openKind("Fattura");
        cmd("BtnNuovo")->click();
        setText("NDoc", "2");
        setText("TxtData", "02/03/2026");
        setText("TxtDestinatario", "Secondo");
        cmd("BtnSalva")->click();
        ASSERT_TRUE(messages.empty());
        // A line for document 2 is stored behind the window after the save; the delete must remove
        // it as well.
        insertLine("22026", "Fattura", "AR00002");
        ASSERT_EQ(list()->topLevelItemCount(), 2);
        ASSERT_NE(list()->SelectedItem(), nullptr);
        // The saved document is the one selected in the list and shown on the card.
        EXPECT_EQ(list()->SelectedItem()->text(1), "Secondo");
        if (tabs()->SelectedItem() != tab)
            selectTab(tab);
        EXPECT_EQ(text("TxtDestinatario"), "Secondo");
        answer(platform::vbYes);
        cmd("BtnElimina")->click();
        EXPECT_EQ(rows("select Destinatario from fatture"), (QList<QStringList>{{"Primo"}}));
        // Only document 1 and its line keyed "12026" remain.
        EXPECT_EQ(rows("select ndoc from dettaglifatture"), (QList<QStringList>{{"12026"}}));
        close();
    }
}

} // namespace
namespace {

using test::roomNeeded;

// The payment terms, the bank's account and a line's code and captions, as a
// shop stores them, show whole at the window's design size and maximised.
TEST_F(DocumentWindow, StoredTextsShowWholeInTheirBoxes)
{
    // Every stored payment term and typical bank and tax texts must fit their boxes, and every
    // line column must be at least as wide as its size hint. This holds at the design size and at
    // the screen's available size.
    openKind("Fattura");
    window()->show();
    selectTab(2);
    QApplication::processEvents();
    auto* payments = control<platform::FCombo>("TxtMPagamento");
    ASSERT_EQ(payments->ListCount(), 7);
    std::vector<std::pair<QString, QString>> texts;
    for (int i = 0; i < payments->ListCount(); ++i)
        texts.emplace_back("TxtMPagamento", payments->List(i));
    for (const auto& [box, text] : {std::pair{"TxtIBAN", "IT60X0542811101000000123456"}, {"TxtBIC", "BPMOIT22XXX"},
                                    {"TxtCC", "000000123456"}, {"TxtABI", "05428"}, {"TxtCAB", "11101"},
                                    {"TxtBanca", "Banca Popolare di Milano - Ag. 12"},
                                    {"TxtCFiscale", "RSSMRA80A01H501U"}, {"TxtPIva", "IT01234567890"}})
        texts.emplace_back(box, QString::fromUtf8(text));
    addLine({"AR00001", "Lampadina LED", "pz", "2", "10,00", "10", "18,00", "22"});
    auto* lines = list(QStringLiteral("ListView2"));
    const QSize screen = window()->screen()->availableGeometry().size();
    for (const QSize size : {window()->size(), screen}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        QApplication::processEvents();
        for (const auto& [box, text] : texts) {
            QWidget* w = control<QWidget>(box.toLatin1().constData());
            EXPECT_GE(w->width(), roomNeeded(w, text)) << box.toStdString() << " " << text.toStdString();
        }
        for (int c = 0; c < lines->columnCount(); ++c)
            EXPECT_GE(lines->header()->sectionSize(c), lines->header()->sectionSizeHint(c))
                << lines->headerItem()->text(c).toStdString();
        // The code column must fit "AR00001" plus 8 pixels.
        EXPECT_GE(lines->columnWidth(0), lines->fontMetrics().horizontalAdvance(QStringLiteral("AR00001")) + 8);
    }
}

} // namespace
namespace {

// A supplier order's long code, unit and figures show whole in its line, and
// every total box shows the largest figure it holds (fifteen characters), at
// the window's design size and at 1366 x 768; the description gives way.
TEST_F(DocumentWindow, LongCodesFiguresAndTotalsShowWhole)
{
    // A supplier order with a long code, unit and figures must show every line cell whole except
    // the description. Each total box must hold both the largest figure and the most negative one.
    openKind("Ordine a fornitore");
    window()->show();
    selectTab(2);
    QApplication::processEvents();
    addLine({"VITEM6X30INOX-A", "Vite testa esagonale M6x30 acciaio inox A2", "confezione", "1.000.000",
             "301.234,56", "10", "301.234.565,12", "22"});
    addLine({"AR00001", "Dado", "pz", "1", "1,00", "0", "1,00", "4"});
    auto* lines = list(QStringLiteral("ListView2"));
    // more rates than the tax lists show at once, the largest tax of fifteen characters
    auto* rates = control<platform::ListBox>("List1");
    auto* taxes = control<platform::ListBox>("List2");
    for (const char* rate : {"22", "10", "4", "0"})
        rates->AddItem(QString::fromLatin1(rate));
    for (const char* tax : {"59.753.085,88", "66.271.604,33", "-999.999.999,99", "0,00"})
        taxes->AddItem(QString::fromLatin1(tax));
    const QSize design = window()->size();
    for (const QSize size : {design, QSize(1366, 700)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        QApplication::processEvents();
        QStringList cut = test::cutCells(lines);
        // cutCells labels each cut cell with its column caption in brackets; cells of the
        // description column may be cut, so they are dropped.
        cut.removeIf([](const QString& c) { return c.endsWith(QLatin1String("(Descrizione)")); });
        EXPECT_EQ(cut, QStringList());
        for (const char* box : {"TxtImportoTotale", "TxtINetto", "TxtSBanca", "TxtSpTrasporto", "TxtTotSpese",
                                "TxtImponibile", "TxtTotImposta", "Txt4Imposta", "TxtTotale"}) {
            QWidget* w = control<QWidget>(box);
            for (const QString& figure : {QStringLiteral("301.234.565,12"), QStringLiteral("-999.999.999,99")})
                EXPECT_GE(w->width(), roomNeeded(w, figure)) << box << " " << figure.toStdString();
        }
        for (QListWidget* box : {static_cast<QListWidget*>(rates), static_cast<QListWidget*>(taxes)}) {
            EXPECT_TRUE(box->verticalScrollBar()->isVisible()) << box->objectName().toStdString();
            EXPECT_FALSE(box->horizontalScrollBar()->isVisible()) << box->objectName().toStdString();
            // Each rate and tax must show whole within its list's width.
            for (int i = 0; i < box->count(); ++i)
                EXPECT_TRUE(test::itemShownWhole(box, box->item(i))) << box->item(i)->text().toStdString();
        }
    }
}

} // namespace
