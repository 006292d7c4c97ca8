#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "host/WindowTour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TabOrder.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"

#include <QAbstractButton>
#include <QTest>

namespace {

bool holdsControls(const QWidget* c)
{
    for (QWidget* w : c->findChildren<QWidget*>())
        if (!platform::typeName(w).isEmpty() && !w->isWindow())
            return true;
    return false;
}

// The control that a focused widget is part of (the field of an editor, the
// tab strip of its bar); a container that takes the focus is its own stop.
QWidget* controlOf(QWidget* focused, const QWidget* window)
{
    for (QWidget* p = focused; p && p != window; p = p->parentWidget()) {
        if (!platform::typeName(p).isEmpty())
            return holdsControls(p) ? focused : p;
    }
    return focused;
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The blocks of `a` and `b` as children of the innermost container holding
// both.
std::pair<QWidget*, QWidget*> blocksOf(QWidget* a, QWidget* b)
{
    QWidget* blockA = a;
    while (blockA->parentWidget() && !blockA->parentWidget()->isAncestorOf(b))
        blockA = blockA->parentWidget();
    QWidget* blockB = b;
    while (blockB->parentWidget() != blockA->parentWidget())
        blockB = blockB->parentWidget();
    return {blockA, blockB};
}

// Whether `b` comes after `a` as the eye reads the window: the two are
// compared as the children of the innermost container holding both, so that a
// frame counts as one block wherever its own controls stand. Below, further
// along the row, or in a column wholly to the right is after.
bool comesAfter(QWidget* a, QWidget* b)
{
    const auto [blockA, blockB] = blocksOf(a, b);
    if (blockA == blockB || blockA == b || blockB == a)
        return true;
    if (qAbs(blockB->y() - blockA->y()) <= platform::TabRowSlack)
        return blockB->x() >= blockA->x();
    return blockB->y() > blockA->y() || blockB->x() >= blockA->geometry().right() - platform::TabRowSlack;
}

// The block of `w` among the children of `container`, or null.
QWidget* blockIn(QWidget* w, const QWidget* container)
{
    while (w && w->parentWidget() != container)
        w = w->parentWidget();
    return w;
}

// Whether one of `stops` stands below `block` in its column (their left
// edges level).
bool continuedBelow(const QWidget* block, const QList<QWidget*>& stops)
{
    for (QWidget* c : stops) {
        const QWidget* blockC = blockIn(c, block->parentWidget());
        if (blockC && blockC != block && qAbs(blockC->x() - block->x()) <= platform::TabRowSlack
            && blockC->y() > block->y() + platform::TabRowSlack)
            return true;
    }
    return false;
}

// A step from `a` down to a column on its left while both columns go on
// below (a field of `a`'s column still to be visited): the eye finishes one
// column before the other, and rows of captioned fields, where only one of
// the two goes on, are read along the rows.
bool leavesColumn(QWidget* a, QWidget* b, const QList<QWidget*>& later, const QList<QWidget*>& all)
{
    const auto [blockA, blockB] = blocksOf(a, b);
    if (blockA == blockB || blockA == b || blockB == a)
        return false;
    const bool downLeft = blockB->y() > blockA->y() + platform::TabRowSlack
                          && blockB->geometry().right() <= blockA->x() + platform::TabRowSlack;
    return downLeft && continuedBelow(blockA, later) && continuedBelow(blockB, all);
}

// The controls that Tab visits from `start`, once round.
QList<QWidget*> tabRound(QWidget* window, QWidget* start)
{
    QList<QWidget*> round{controlOf(start, window)};
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 400; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != window)
            break;
        QWidget* control = controlOf(now, window);
        if (round.contains(control) && control != round.back()) {
            if (control != round.front())
                round << control; // a loop that leaves out the start
            break;
        }
        if (control != round.back())
            round << control;
    }
    return round;
}

// The order of the named stops among those of `names`.
QStringList among(const QStringList& names, const QStringList& wanted)
{
    QStringList out;
    for (const QString& n : names)
        if (wanted.contains(n))
            out << n;
    return out;
}

// The cards in two columns: the left column's fields, then the right
// column's, then what lies below both (the stops that the window's state
// leaves disabled are passed over).
const QStringList kPartyCard{"Codice",   "RagioneSociale", "Cognome",       "Nome",       "TxtGruppo", "Indirizzo",
                             "CAP",      "Localita",       "NumeroCivico",  "Nazione",    "BtnSeleziona1",
                             "Telefono", "Fax",            "Cellulare",     "EMail",      "PaginaWeb", "CodiceFiscale",
                             "PartitaIva", "FCommand1",    "Immagine",      "BtnImg",     "Note"};
const QStringList kCompanyCard{"Command1",  "Command2",  "RagioneSociale", "Titolare",   "Indirizzo",   "CAP",
                               "Comune",    "NCivico",   "Nazione",        "Telefono",   "Telefono2",   "Fax",
                               "Cellulare", "Email",     "PaginaWeb",      "CodiceFiscale", "PartitaIva", "NTribunale",
                               "TribunaleDi", "NCCIAA",  "CapitaleSociale", "LogoAziendale", "Command3"};

// The article card in its new state: the left column (its fields, then the
// stock frame), the right column (costs, rate, prices), the notes last.
const QStringList kArticleCard{"Codice",      "CABarre",      "UM",         "Descrizione",        "Fornitore",
                               "FCommand1",   "Modello",      "DescrizioneEstesa", "ScortaMassima", "ScortaMinima",
                               "Giacenza",    "Riordino",     "CostoBase",  "CostoAltriElementi",
                               "DescrizioneAltriElementi",    "CostoAcquisto", "CmbIva",          "ListView2",
                               "Note"};
// The document's header: number and date, the recipient's column, then the
// column of tax codes, terms and bank.
const QStringList kDocumentHeader{"NDoc",        "TxtData",   "FCommand1", "TxtDestinatario", "TxtDestinazione",
                                  "TxtCFiscale", "TxtPIva",   "TxtMPagamento", "TxtBanca",     "FCommand5",
                                  "TxtABI",      "TxtCAB",    "TxtCC",     "TxtBIC",          "TxtIBAN",
                                  "ListView2"};
// The line editor: the code goes on to its description; "Nota" once the
// line's fields are done, before the dialog's commands.
const QStringList kLineEditor{"Codice",   "Descrizione", "Prezzo",  "Iva",       "UM",
                              "Quantita", "Sconto",      "FCheck1", "FCommand1", "FCommand2"};

// The order of `wanted` among the names of a round read from the first of
// them that the round has.
QStringList orderIn(const QStringList& round, const QStringList& wanted)
{
    QString first;
    for (const QString& n : wanted)
        if (round.contains(n)) {
            first = n;
            break;
        }
    const qsizetype at = std::max<qsizetype>(0, round.indexOf(first));
    return among(round.mid(at) + round.mid(0, at), wanted);
}

// Walks the window once round with Tab and checks that every stop is reached
// and that the round follows the eye: the only step back is from the last
// stop to the first, and no column is left for the one to its left while it
// goes on below. Gives the names of the stops in the round, none for a
// window with fewer than two.
QStringList checkRound(QWidget* window, const QString& where)
{
    drive::activate(window);
    QList<QWidget*> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window)
            && w->isEnabled() && w->window() == window) {
            QWidget* control = controlOf(w, window);
            if (!stops.contains(control))
                stops << control;
        }
    }
    if (stops.size() < 2)
        return {};
    QWidget* start = stops.front();
    if (start->focusPolicy() == Qt::NoFocus || start->focusProxy())
        start = start->focusProxy() ? start->focusProxy() : start->findChild<QWidget*>();
    const QList<QWidget*> round = tabRound(window, start);
    for (QWidget* s : stops)
        EXPECT_TRUE(round.contains(s)) << where << ": Tab never reaches " << nameOf(s);
    QStringList names;
    for (QWidget* s : round)
        names << nameOf(s);
    // once round the window, the only step back is from the last to the first
    QStringList backSteps;
    QStringList unfinished;
    for (qsizetype i = 0; i < round.size(); ++i) {
        QWidget* a = round[i];
        QWidget* b = round[(i + 1) % round.size()];
        if (!comesAfter(a, b))
            backSteps << nameOf(a) + QStringLiteral(" -> ") + nameOf(b);
        // a button closing a field's row ("...") is left along the row
        const bool rowsButton = i > 0 && qobject_cast<QAbstractButton*>(a)
                                && qAbs(a->mapTo(window, QPoint()).y() - round[i - 1]->mapTo(window, QPoint()).y())
                                       <= platform::TabRowSlack;
        if (i + 1 < round.size() && !rowsButton && leavesColumn(a, b, round.mid(i + 2), round))
            unfinished << nameOf(a) + QStringLiteral(" -> ") + nameOf(b);
    }
    EXPECT_EQ(backSteps.size(), 1) << where << ": " << backSteps.join(", ") << "\n  order: " << names.join(' ');
    EXPECT_TRUE(unfinished.isEmpty()) << where << ": a column left unfinished: " << unfinished.join(", ")
                                      << "\n  order: " << names.join(' ');
    return names;
}

class TabOrder : public test::DatabaseTest {};

TEST_F(TabOrder, TabVisitsEveryControlOfEveryWindowInTheOrderItIsSeen)
{
    int windows = 0;
    bool companyChecked = false;
    bool articleChecked = false;
    int partyCards = 0;
    int documentHeaders = 0;
    const QStringList failures = host::tourWindows([&](const host::WindowView& v) {
        QWidget* window = v.widget;
        const QString where = v.window + (v.state.isEmpty() ? QString() : QStringLiteral(" (") + v.state + ')');
        const QStringList names = checkRound(window, where);
        if (names.isEmpty())
            return;
        ++windows;
        if (v.window == "Form1") {
            companyChecked = true;
            EXPECT_EQ(orderIn(names, kCompanyCard), kCompanyCard) << where;
        }
        if (QStringList{"Form2", "AFornitori", "ACollaboratori"}.contains(v.window) && v.state == "Scheda") {
            ++partyCards;
            const QStringList shown = among(kPartyCard, names);
            EXPECT_GE(shown.size(), 15) << where;
            EXPECT_EQ(orderIn(names, kPartyCard), shown) << where;
        }
        // The card as it is written: a new record, its fields and lists open.
        auto* nuovo = window->findChild<platform::FCommand*>(QStringLiteral("BtnNuovo"));
        auto* save = window->findChild<platform::FCommand*>(QStringLiteral("BtnSalva"));
        auto* cancel = window->findChild<platform::FCommand*>(QStringLiteral("BtnAnnulla"));
        if (!(v.state == "Scheda" || v.state == "Dettagli") || !nuovo || !save || !cancel || !nuovo->isEnabled())
            return;
        nuovo->click();
        QApplication::processEvents();
        if (save->isEnabled()) {
            const QString writing = v.window + QStringLiteral(" (Nuovo...)");
            const QStringList written = checkRound(window, writing);
            if (v.window == "AArticoli") {
                articleChecked = true;
                EXPECT_EQ(orderIn(written, kArticleCard), kArticleCard) << writing;
            }
            if (v.window.startsWith(QLatin1String("FFatture"))) {
                ++documentHeaders;
                EXPECT_EQ(orderIn(written, kDocumentHeader), kDocumentHeader) << writing;
            }
        }
        if (cancel->isEnabled())
            cancel->click();
        QApplication::processEvents();
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n');
    EXPECT_TRUE(companyChecked);
    EXPECT_TRUE(articleChecked);
    EXPECT_EQ(partyCards, 3);
    EXPECT_GE(documentHeaders, 6);
    EXPECT_GE(windows, 20);
}

TEST_F(TabOrder, TheLineEditorGoesFromTheCodeToItsDescription)
{
    auto entry = platform::createObject(QStringLiteral("VaroltoBase.Fatture"));
    entry->setProperty(QStringLiteral("TipoDoc"), QStringLiteral("Fattura"));
    std::vector<platform::Variant> args{platform::Variant(qint32(0))};
    entry->invoke(QStringLiteral("Main"), args);
    QWidget* documents = platform::windowFromHandle(args[0].toInt32());
    ASSERT_NE(documents, nullptr);
    drive::activate(documents);
    documents->findChild<platform::FCommand*>(QStringLiteral("BtnNuovo"))->click();
    QStringList round;
    platform::setModalHook([&](platform::Form& dialog) {
        round = checkRound(&dialog, QStringLiteral("FattLinee"));
        dialog.close();
    });
    documents->findChild<platform::FCommand*>(QStringLiteral("FCommand3"))->click();
    platform::setModalHook(nullptr);
    EXPECT_EQ(orderIn(round, kLineEditor), kLineEditor) << round.join(' ');
    if (auto* f = qobject_cast<platform::Form*>(documents); f && !f->Unload())
        delete f;
}

} // namespace
