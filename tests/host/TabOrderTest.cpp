#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "host/WindowTour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TabOrder.h"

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

// Whether `b` comes after `a` as the eye reads the window: the two are
// compared as the children of the innermost container holding both, so that a
// frame counts as one block wherever its own controls stand. Below, further
// along the row, or in a column wholly to the right is after.
bool comesAfter(QWidget* a, QWidget* b)
{
    QWidget* blockA = a;
    while (blockA->parentWidget() && !blockA->parentWidget()->isAncestorOf(b))
        blockA = blockA->parentWidget();
    QWidget* blockB = b;
    while (blockB->parentWidget() != blockA->parentWidget())
        blockB = blockB->parentWidget();
    if (blockA == blockB || blockA == b || blockB == a)
        return true;
    if (qAbs(blockB->y() - blockA->y()) <= platform::TabRowSlack)
        return blockB->x() >= blockA->x();
    return blockB->y() > blockA->y() || blockB->x() >= blockA->geometry().right() - platform::TabRowSlack;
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

class TabOrder : public test::DatabaseTest {};

TEST_F(TabOrder, TabVisitsEveryControlOfEveryWindowInTheOrderItIsSeen)
{
    int windows = 0;
    bool companyChecked = false;
    int partyCards = 0;
    const QStringList failures = host::tourWindows([&](const host::WindowView& v) {
        QWidget* window = v.widget;
        const QString where = v.window + (v.state.isEmpty() ? QString() : QStringLiteral(" (") + v.state + ')');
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
            return;
        ++windows;
        QWidget* start = stops.front();
        if (start->focusPolicy() == Qt::NoFocus || start->focusProxy())
            start = start->focusProxy() ? start->focusProxy() : start->findChild<QWidget*>();
        const QList<QWidget*> round = tabRound(window, start);
        for (QWidget* s : stops)
            EXPECT_TRUE(round.contains(s)) << where << ": Tab never reaches " << nameOf(s);
        // once round the window, the only step back is from the last to the first
        QStringList backSteps;
        for (qsizetype i = 0; i < round.size(); ++i) {
            QWidget* a = round[i];
            QWidget* b = round[(i + 1) % round.size()];
            if (!comesAfter(a, b))
                backSteps << nameOf(a) + QStringLiteral(" -> ") + nameOf(b);
        }
        QStringList names;
        for (QWidget* s : round)
            names << nameOf(s);
        EXPECT_EQ(backSteps.size(), 1) << where << ": " << backSteps.join(", ") << "\n  order: " << names.join(' ');

        // the round read from the card's first stop
        auto from = [&names](const QString& first) {
            const qsizetype at = std::max<qsizetype>(0, names.indexOf(first));
            return names.mid(at) + names.mid(0, at);
        };
        if (v.window == "Form1") {
            companyChecked = true;
            EXPECT_EQ(among(from(kCompanyCard.front()), kCompanyCard), kCompanyCard) << where;
        }
        if (QStringList{"Form2", "AFornitori", "ACollaboratori"}.contains(v.window) && v.state == "Scheda") {
            ++partyCards;
            QStringList shown;
            for (const QString& n : kPartyCard)
                if (names.contains(n))
                    shown << n;
            EXPECT_GE(shown.size(), 15) << where;
            EXPECT_EQ(among(from(shown.front()), kPartyCard), shown) << where;
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n');
    EXPECT_TRUE(companyChecked);
    EXPECT_EQ(partyCards, 3);
    EXPECT_GE(windows, 20);
}

} // namespace
