/*
 * Opens each window listed in kWindows through its Main entry and drives its record commands. It
 * clicks "Nuovo...", then "Annulla", then, where the proposed record can be saved, "Nuovo..." and
 * "Salva". After each step it checks which widget holds the keyboard focus. focusName describes
 * the focused widget for failure messages, and focusedField tells whether the focus is on a box
 * that takes typing.
 */
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/TextField.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"

#include <QApplication>

// Where the focus stands after the record commands of the windows that
// share the registry pattern: a Space must never press "Elimina", "Salva" or
// "Chiudi" because the command pressed before was disabled under the focus.
namespace {

// One registry window to drive, with what to expect of it.
struct RecordWindow {
    const char* progId;
    // An empty string means no TipoDoc property is set. Fatture appears twice, once for each
    // document kind.
    const char* kind;       // the document kind, for the documents window
    // nullptr skips the check on the field's name, although the focus must still land on an
    // unlocked field.
    const char* firstField; // where "Nuovo..." puts the focus
    // False skips the "Salva" round for that window.
    bool saves;             // "Salva" goes through on the proposed record
};

const RecordWindow kWindows[] = {
    {"VaroltoBase.Clienti", "", "RagioneSociale", true},
    {"VaroltoBase.Fornitori", "", "RagioneSociale", true},
    {"VaroltoBase.Collaboratori", "", "RagioneSociale", true},
    {"VaroltoBase.Articoli", "", "Modello", true},
    {"VaroltoBase.Prestazioni", "", "Codice", true},
    {"VaroltoBase.Listini", "", "Descrizione", true},
    {"VaroltoBase.Tariffe", "", "Descrizione", true},
    {"VaroltoBase.MagazzinoC", "", "Data", false},
    {"VaroltoBase.MagazzinoS", "", nullptr, true},
    {"VaroltoBase.Fatture", "Fattura", "NDoc", true},
    {"VaroltoBase.Fatture", "Ordine a fornitore", "NDoc", true},
};

class RecordFocus : public test::DatabaseTest {};

// Climbs from the focused widget to the first ancestor with a name of its own, skipping Qt's
// internal "qt_" children. For example, focus on a list's viewport reports the list. With no named
// ancestor it gives the class name, and with no focus at all it gives "(nessuno)".
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    for (QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p->objectName();
    return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("(nessuno)");
}

// The field that holds the focus, when one does and takes typing.
platform::TextField* focusedField()
{
    for (QWidget* p = QApplication::focusWidget(); p; p = p->parentWidget())
        if (auto* f = qobject_cast<platform::TextField*>(p))
            return f->Locked() ? nullptr : f;
    return nullptr;
}

TEST_F(RecordFocus, NuovoFocusesTheFirstFieldAndSalvaOrAnnullaLeaveTheRiskyCommands)
{
    for (const RecordWindow& c : kWindows) {
        const QString where = QString::fromLatin1(c.progId) + QLatin1Char(' ') + QString::fromUtf8(c.kind);
        SCOPED_TRACE(where.toStdString());
        auto entry = platform::createObject(QString::fromLatin1(c.progId));
        // Only the documents window gets TipoDoc, and it is set before Main so the window opens
        // for that kind.
        if (*c.kind)
            entry->setProperty(QStringLiteral("TipoDoc"), QString::fromUtf8(c.kind));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        // Main writes the window's handle into args[0].
        entry->invoke(QStringLiteral("Main"), args);
        auto* window = qobject_cast<platform::Form*>(platform::windowFromHandle(args[0].toInt32()));
        ASSERT_NE(window, nullptr);
        drive::activate(window);
        auto* nuovo = window->findChild<platform::FCommand*>(QStringLiteral("BtnNuovo"));
        auto* save = window->findChild<platform::FCommand*>(QStringLiteral("BtnSalva"));
        auto* cancel = window->findChild<platform::FCommand*>(QStringLiteral("BtnAnnulla"));
        auto* list = window->findChild<platform::ListView*>(QStringLiteral("ListView1"));
        ASSERT_TRUE(nuovo && save && cancel && list);
        // after "Salva" or "Annulla": the list, or "Nuovo..." when the card stays
        auto expectBrowseFocus = [&](const char* after) {
            QWidget* focus = QApplication::focusWidget();
            // Focus on a child of the list, such as its viewport, counts as on the list.
            const bool onList = focus && (focus == list || list->isAncestorOf(focus));
            EXPECT_TRUE(onList || focus == nuovo) << "after " << after << " the focus is on " << focusName();
            if (onList) {
                // Focus on a hidden list would still let a key act unseen.
                EXPECT_TRUE(list->isVisible()) << "after " << after;
            }
        };

        drive::click(nuovo);
        // "Nuovo..." must put the window into editing, otherwise the later checks on "Salva" mean
        // nothing.
        ASSERT_TRUE(save->isEnabled());
        EXPECT_NE(focusedField(), nullptr) << "after Nuovo... the focus is on " << focusName();
        if (c.firstField) {
            EXPECT_EQ(focusName().toStdString(), c.firstField);
        }
        drive::click(cancel);
        // "Annulla" leaves editing, so "Salva" is disabled again.
        EXPECT_FALSE(save->isEnabled());
        expectBrowseFocus("Annulla");

        if (c.saves) {
            drive::click(nuovo);
            drive::click(save);
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages.front().prompt);
            EXPECT_FALSE(save->isEnabled());
            expectBrowseFocus("Salva");
        }
        // When Unload returns false, the window is deleted here instead.
        if (!window->Unload())
            delete window;
        // Lets the closed window's queued events run, and messages are cleared, before the next
        // window opens.
        QApplication::processEvents();
        clearMessages();
    }
}

} // namespace
