/*
 * Checks the host frame end to end: which areas and entries its menus and side list offer, where
 * the module table places entry classes, how the title and status line follow the module in front,
 * how closing asks every open module, how a module sits in the frame as it is resized, what F1
 * reports, and what a new database holds. Every test uses the Host fixture: openHost builds and
 * shows the window, choose picks a module through its menu, and shown returns the form in front.
 * Messages the modules raise are gathered in the fixture's messages list, which clearMessages
 * empties before a check that expects exactly one message.
 */
#include "HostWindow.h"
#include "support/NoLauncher.h"
#include "support/WidgetDriver.h"

#include "host/Database.h"
#include "host/Modules.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

TEST_F(Host, ModulesAreOfferedByAreaWithMnemonicsAndInTheSideList)
{
    // host stays null until openHost, so each test that touches the window calls it first.
    openHost();
    QStringList titles;
    for (QAction* a : host->menuBar()->actions())
        titles << a->text();
    // the areas that hold a module of the libraries present, in their order
    EXPECT_EQ(titles, (QStringList{"&Anagrafiche", "&Listini e tariffe", "&Magazzino e lavori", "&Documenti",
                                   "&Statistiche", "A&zienda", "S&trumenti"}));
    // entries reads the raw action texts, so the expected captions keep their "&" mnemonics, while
    // the area is looked up without them.
    EXPECT_EQ(entries("Anagrafiche"),
              (QStringList{"&Clienti", "&Fornitori", "&Articoli", "C&ollaboratori", "&Prestazioni"}));
    EXPECT_EQ(entries("Strumenti"), (QStringList{"&Soci", "&Esci"}));

    // The side list is found by its object name; ASSERT ends the test on null before any item is
    // indexed.
    auto* side = host->findChild<QTreeWidget*>(QStringLiteral("Moduli"));
    ASSERT_NE(side, nullptr);
    // One top-level item per menu area, in menu order: child(1) of the first area matches the
    // second entry of its menu, and item 6 is the last area.
    ASSERT_EQ(side->topLevelItemCount(), 7);
    EXPECT_EQ(side->topLevelItem(0)->text(0), "Anagrafiche");
    EXPECT_EQ(side->topLevelItem(0)->child(1)->text(0), "Fornitori");
    EXPECT_EQ(side->topLevelItem(6)->child(0)->text(0), "Soci");
}

TEST_F(Host, TheTablePlacesTheModulesThatLandLaterAndDocumentsByKind)
{
    // Loading the libraries fills registeredClasses; the test then drops one registered class and
    // adds six by hand, so offeredModules is fed classes it must place only by their progId.
    platform::loadAllLibraries();
    // Classes that other libraries will register take their place by name.
    std::vector<platform::ClassInfo> classes;
    for (const auto& c : platform::registeredClasses())
        if (c.progId != "VaroltoBase.Tariffe") // a module whose library has not registered it
            classes.push_back(c);
    for (const char* id : {"VaroltoBase.Listini", "VaroltoBase.Fatture", "VaroltoBase.MagazzinoS",
                           "Statistiche.Tei", "VaroltoBase.CartaIntestata", "Altra.Novita"})
        classes.push_back({QString::fromLatin1(id), true, QStringLiteral("Novità")});
    QStringList documents;
    QHash<QString, QString> areaOf;
    // One progId can give several modules, one per document kind; areaOf.insert overwrites, so it
    // keeps the last module of each progId.
    for (const host::Module& m : host::offeredModules(classes)) {
        areaOf.insert(m.progId, m.area);
        if (m.progId == "VaroltoBase.Fatture") {
            // For document modules the menu caption is the document kind itself.
            EXPECT_EQ(m.tipoDoc, m.caption);
            documents << m.tipoDoc;
        }
    }
    // The order matters: it is the order in which the kinds are offered.
    EXPECT_EQ(documents, (QStringList{"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale",
                                      "Ordine a fornitore"}));
    EXPECT_EQ(areaOf.value("VaroltoBase.Listini"), "Listini e tariffe");
    EXPECT_EQ(areaOf.value("VaroltoBase.MagazzinoS"), "Magazzino e lavori");
    EXPECT_EQ(areaOf.value("Statistiche.Tei"), "Statistiche");
    EXPECT_EQ(areaOf.value("VaroltoBase.CartaIntestata"), "Azienda");
    EXPECT_EQ(areaOf.value("VaroltoBase.Clienti"), "Anagrafiche");
    // An entry class absent from the table falls into the last area.
    EXPECT_EQ(areaOf.value("Altra.Novita"), "Strumenti"); // an entry class the table does not know
    EXPECT_FALSE(areaOf.contains("VaroltoBase.Tariffe")); // not registered: absent
}

TEST_F(Host, TheTitleAndTheStatusLineNameTheOpenModule)
{
    openHost();
    // The lambda reads the status bar on each call, so every check sees the message current at
    // that moment.
    auto status = [this] { return host->statusBar()->currentMessage(); };
    EXPECT_EQ(host->windowTitle(), "Telvano");
    EXPECT_EQ(status(), "Scegliere un modulo dal menu o dall'elenco.");
    choose("Anagrafiche", "Fornitori");
    EXPECT_EQ(host->windowTitle(), "Telvano - Fornitori");
    EXPECT_EQ(status(), "Fornitori");
    choose("Anagrafiche", "Clienti");
    EXPECT_EQ(host->windowTitle(), "Telvano - Clienti");
    EXPECT_EQ(status(), "Clienti");
    // Closing Clienti brings back Fornitori, the module shown before it. processEvents lets queued
    // events run before the title is read.
    shown()->findChild<platform::FCommand*>("BtnChiudi")->click();
    QApplication::processEvents();
    EXPECT_EQ(host->windowTitle(), "Telvano - Fornitori");
    EXPECT_EQ(status(), "Fornitori");
    shown()->findChild<platform::FCommand*>("BtnChiudi")->click();
    QApplication::processEvents();
    // Closing the last open module brings back the prompt shown at start.
    EXPECT_EQ(status(), "Scegliere un modulo dal menu o dall'elenco.");
}

TEST_F(Host, AConvertedDocumentTitlesTheFrameAndTheSideListByItsNewKind)
{
    // The quote is stored before openHost, so the document module has a row to convert.
    execute("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario) VALUES ('Preventivo', 3, #2/1/2026#, "
            "'Rossi')");
    openHost();
    auto* side = host->findChild<QTreeWidget*>(QStringLiteral("Moduli"));
    // marked gives an empty string while the side list has no current item.
    auto marked = [side] { return side->currentItem() ? side->currentItem()->text(0) : QString(); };
    choose("Anagrafiche", "Clienti");
    EXPECT_EQ(marked(), "Clienti");
    choose("Documenti", "Preventivo");
    EXPECT_EQ(host->windowTitle(), "Telvano - Preventivo");
    EXPECT_EQ(marked(), "Preventivo");

    platform::Form* documents = shown();
    auto* conversion = documents->findChild<platform::FCommand*>("FCommand13");
    // The button's text is checked before the click, so a different button with the same object
    // name fails here instead of later.
    ASSERT_EQ(conversion->text(), "Compila Fattura");
    conversion->click();
    QApplication::processEvents();
    // After conversion the label, the title and the side list all name the new kind, with exactly
    // one item selected.
    EXPECT_EQ(documents->findChild<QLabel*>("Label1")->text(), "Fattura");
    EXPECT_EQ(host->windowTitle(), "Telvano - Fattura");
    EXPECT_EQ(marked(), "Fattura");
    EXPECT_EQ(side->selectedItems().size(), 1);
    // Cancelled, the window stays on invoices until the host asks for another kind.
    documents->findChild<platform::FCommand*>("BtnAnnulla")->click();
    QApplication::processEvents();
    EXPECT_EQ(host->windowTitle(), "Telvano - Fattura");
    EXPECT_EQ(marked(), "Fattura");

    choose("Anagrafiche", "Clienti");
    EXPECT_EQ(marked(), "Clienti");
    // Choosing another module and then Preventivo again switches the kind back.
    choose("Documenti", "Preventivo");
    EXPECT_EQ(host->windowTitle(), "Telvano - Preventivo");
    EXPECT_EQ(marked(), "Preventivo");
}

TEST_F(Host, ClosingRunsEveryModulesCloseGuardAndStaysOpenWhileOneRefuses)
{
    openHost();
    choose("Anagrafiche", "Clienti");
    // The pointer is kept while Fornitori is brought to the front, which leaves Clienti hidden.
    platform::Form* customers = shown();
    choose("Anagrafiche", "Fornitori");
    // A new record with typed text leaves Clienti holding unsaved data, so its close guard
    // refuses.
    customers->findChild<platform::FCommand*>("BtnNuovo")->click();
    customers->findChild<platform::FText*>("RagioneSociale")->setText("Non salvato");

    QString titleWhileTold;
    platform::Form* frontWhileTold = nullptr;
    bool closed = true;
    // The second callback records the title and the front module while the box is up; the returned
    // text is what the box said.
    const QString told = answerRealMessageBox([&] { closed = host->close(); },
                                              [&] {
                                                  titleWhileTold = host->windowTitle();
                                                  frontWhileTold = shown();
                                              });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(host->isVisible());
    // The hidden module that refused is named and in front while the user reads why.
    EXPECT_EQ(told, "Clienti: I dati non sono stati salvati.");
    EXPECT_EQ(frontWhileTold, customers);
    EXPECT_EQ(titleWhileTold, "Telvano - Clienti");
    EXPECT_EQ(shown(), customers);
    // Both modules stay open, and the unsaved text and the enabled Salva survive the refused
    // close.
    EXPECT_EQ(host->openWindows().size(), 2);
    EXPECT_EQ(customers->findChild<platform::FText*>("RagioneSociale")->text(), "Non salvato");
    EXPECT_TRUE(customers->findChild<platform::FCommand*>("BtnSalva")->isEnabled());

    // The window's own close says what it always says.
    customers->findChild<platform::FCommand*>("BtnChiudi")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "I dati non sono stati salvati.");

    // Annulla discards the edit, so the next close succeeds with no message and every module
    // window is gone.
    customers->findChild<platform::FCommand*>("BtnAnnulla")->click();
    clearMessages();
    EXPECT_TRUE(host->close());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(host->openWindows().isEmpty());
}

TEST_F(Host, TheModuleFillsTheFrameGrowsWithItAndNeverShrinksBelowItsDesign)
{
    openHost();
    choose("Anagrafiche", "Clienti");
    platform::Form* w = shown();
    // minimumSize holds the form's design size.
    const QSize design = w->minimumSize();
    EXPECT_EQ(design, QSize(790, 524));
    auto* salva = w->findChild<platform::FCommand*>("BtnSalva");
    const int buttonWidth = salva->width();
    const double font = salva->font().pointSizeF();

    // Larger than the design, the form matches the viewport, and its buttons and fonts grow with
    // it.
    host->resize(1800, 1100); // maximised on a large screen
    QApplication::processEvents();
    EXPECT_EQ(w->size(), host->frameArea()->viewport()->size());
    EXPECT_GT(w->width(), design.width());
    EXPECT_GT(salva->width(), buttonWidth);
    EXPECT_GT(salva->font().pointSizeF(), font);

    // Smaller than the design, the form keeps its design size and its original font size.
    host->resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), design); // the frame scrolls instead
    EXPECT_TRUE(host->frameArea()->horizontalScrollBar()->isVisible());
    EXPECT_DOUBLE_EQ(salva->font().pointSizeF(), font);
}

TEST_F(Host, TheWholeWindowFitsASmallScreenWithAPanel)
{
    openHost();
    choose("Anagrafiche", "Articoli");
    choose("Anagrafiche", "Clienti");
    // 1366 x 768 less a panel of 40 pixels and a title bar of 30
    const QSize room(1366, 768 - 40 - 30);
    // Both the window's minimum and each open module's minimum must fit, so no vertical scrollbar
    // appears.
    EXPECT_LE(host->minimumSizeHint().width(), room.width());
    EXPECT_LE(host->minimumSizeHint().height(), room.height());
    host->resize(room);
    QApplication::processEvents();
    for (platform::Form* w : host->openWindows()) {
        EXPECT_LE(w->minimumWidth(), host->frameArea()->viewport()->width()) << w->objectName();
        EXPECT_LE(w->minimumHeight(), host->frameArea()->viewport()->height()) << w->objectName();
    }
    EXPECT_FALSE(host->frameArea()->verticalScrollBar()->isVisible());
}

// F1 opens the help file of the page that the last window named. No help
// file comes with the suite; where it is missing, or the desktop has nothing
// to open it with, the user is told which.
TEST_F(Host, F1SaysWhyTheHelpDoesNotOpen)
{
    openHost();
    choose("Anagrafiche", "Clienti");
    // The help path sits under the test's folder, which starts without a Guida directory.
    const QString help = folder() + "/Guida/Guida.chm";
    test::NoLauncher desktop;
    clearMessages();
    QTest::keyClick(host.get(), Qt::Key_F1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Il file della guida non è stato trovato: " + help);

    // An empty file at that path is enough to move past the not-found message to the launcher
    // message.
    QDir(folder()).mkpath("Guida");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    clearMessages();
    QTest::keyClick(host.get(), Qt::Key_F1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile aprire la guida \"" + help
                                      + "\": sul computer manca il programma che apre file e collegamenti con "
                                        "l'applicazione scelta (xdg-open, del pacchetto xdg-utils).");
}

TEST_F(Host, ANewDatabaseHoldsReferenceDataOnly)
{
    // With the main database removed, prepareDatabases must create it anew; an empty string means
    // it reported nothing.
    QFile::remove(mainDatabase());
    EXPECT_EQ(host::prepareDatabases(), "");
    for (const char* people : {"clienti", "fornitori", "soci", "articoli"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(people))), "0") << people;
    // Reference tables such as VAT rates come filled, unlike the tables of people and articles.
    EXPECT_NE(value("select count(*) from aliquoteiva"), "0");
}

} // namespace
