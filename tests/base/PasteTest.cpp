#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// A box of a window that a user pastes into, and the column it is saved in.
struct Box {
    const char* what;
    const char* progId;
    const char* kind; // the document kind, for the documents window
    const char* name;
    int length; // 0: no limit
    bool multiLine;
    const char* table;
    const char* column;
};

const Box kBoxes[] = {
    {"customer's name", "VaroltoBase.Clienti", nullptr, "RagioneSociale", 45, false, "clienti", "[Ragione sociale]"},
    {"article's code", "VaroltoBase.Articoli", nullptr, "Codice", 15, false, "articoli", "Codice"},
    {"document's note", "VaroltoBase.Fatture", "Fattura", "Annotazione", 49, false, "fatture", "Annotazione"},
    {"document's long note", "VaroltoBase.Fatture", "Fattura", "AnnotazioneEstesa", 0, true, "fatture",
     "AnnotazioneEstesa"},
    {"article's group, a drop-down", "VaroltoBase.Articoli", nullptr, "Descrizione", 0, false, "articoli",
     "[Descrizione estesa]"},
};

const QString kLong = QStringLiteral("Costruzioni edili e movimento terra dei fratelli Bassi, Forlì e Cesena");
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9"); // one sign, two characters

// What a box of that length keeps of a text: its first characters.
QString first(const QString& text, int length) { return length > 0 ? text.left(length) : text; }
QString times(const QString& text, int n) { return text.repeated(n); }

// A paste into an emptied box, after a few letters typed; what the box holds
// then, and so what is saved, for a box of a length and a kind.
struct Paste {
    const char* what;
    QString typed;
    QString pasted;
    std::function<QString(int length, bool multiLine)> kept;
};

const Paste kPastes[] = {
    {"too long", QString(), kLong, [](int n, bool) { return first(kLong, n); }},
    {"too long after typed letters", QStringLiteral("Ditta "), kLong,
     [](int n, bool) { return first(QStringLiteral("Ditta ") + kLong, n); }},
    {"CR LF", QString(), QStringLiteral("Bassi snc\r\nvia Roma 1"),
     [](int n, bool multi) { return multi ? QStringLiteral("Bassi snc\r\nvia Roma 1") : first(QStringLiteral("Bassi snc via Roma 1"), n); }},
    {"LF", QString(), QStringLiteral("Rossi srl\nvia Po 2"),
     [](int n, bool multi) { return multi ? QStringLiteral("Rossi srl\r\nvia Po 2") : first(QStringLiteral("Rossi srl via Po 2"), n); }},
    {"CR", QString(), QStringLiteral("Neri spa\rvia Emilia 3"),
     [](int n, bool multi) { return multi ? QStringLiteral("Neri spa\r\nvia Emilia 3") : first(QStringLiteral("Neri spa via Emilia 3"), n); }},
    {"a copied cell, ended by its line break", QString(), QStringLiteral("Verdi sas\r\n"),
     [](int, bool multi) { return multi ? QStringLiteral("Verdi sas\r\n") : QStringLiteral("Verdi sas"); }},
    // as many as the customer's name holds
    {"45 emoji", QString(), times(kSmile, 45), [](int n, bool) { return times(kSmile, n > 0 ? qMin(n, 45) : 45); }},
    {"emoji too many", QString(), times(kSmile, 60), [](int n, bool) { return times(kSmile, n > 0 ? n : 60); }},
    // the flag would take one character more than is left: it stays out whole
    {"a flag past the length", QString(), QString(48, QLatin1Char('a')) + kFlag,
     [](int n, bool) { return n > 0 ? QString(qMin(n, 48), QLatin1Char('a')) : QString(48, QLatin1Char('a')) + kFlag; }},
};

class PasteTest : public test::DatabaseTest {
protected:
    void TearDown() override
    {
        delete window_.data();
        DatabaseTest::TearDown();
    }

    QWidget* open(const Box& box)
    {
        delete window_.data();
        auto entry = platform::createObject(QString::fromLatin1(box.progId));
        if (box.kind)
            entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(QString::fromLatin1(box.kind)));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        window_ = platform::windowFromHandle(args[0].toInt32());
        return window_.data();
    }
    void click(const char* button) const
    {
        window_->findChild<platform::FCommand*>(QString::fromLatin1(button))->click();
    }

    QPointer<QWidget> window_;
};

// Ctrl+V of the clipboard's text into boxes of three windows, then "Salva":
// a paste keeps the first characters that fit, counted as the user sees
// them; a one-line box, a drop-down's too, takes a line break as a blank,
// a box of lines keeps it.
TEST_F(PasteTest, APasteKeepsWhatFitsAndOneLineTakesNoBreak)
{
    for (const Box& box : kBoxes) {
        ASSERT_NE(open(box), nullptr) << box.what;
        auto* field = window_->findChild<QWidget*>(QString::fromLatin1(box.name));
        ASSERT_NE(field, nullptr) << box.name;
        auto* text = qobject_cast<platform::FText*>(field);
        auto* combo = qobject_cast<platform::FCombo*>(field);
        QWidget* editor = text ? text->editor() : combo->lineEdit();
        for (const Paste& paste : kPastes) {
            SCOPED_TRACE(std::string(box.what) + ", " + paste.what);
            execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(box.table)));
            clearMessages();
            click("BtnNuovo");
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            drive::type(editor, paste.typed);
            QGuiApplication::clipboard()->setText(paste.pasted);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            const QString kept = paste.kept(box.length, box.multiLine);
            EXPECT_EQ(field->property("text").toString(), kept);
            click("BtnSalva");
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt);
            EXPECT_EQ(rows(QStringLiteral("select %1 from %2").arg(QString::fromLatin1(box.column), QString::fromLatin1(box.table))),
                      QList<QStringList>{{kept}});
        }
    }
}


// A paste into a box that filters its keys gives what typing the pasted
// characters one by one would: the refused ones are left out, the rest go
// in, as many as the box's length holds. Pasted over the box's whole text,
// as a user does after Ctrl+A; then typed the same way, for the same text.
TEST_F(PasteTest, APasteIntoABoxThatFiltersGivesWhatTypingWould)
{
    struct Case {
        const char* what;
        const char* progId;
        const char* kind;
        const char* name;
        QString pasted;
        QString kept;
    };
    const Case cases[] = {
        // the sign passes, as a number may carry it; the blank does not
        {"article's cost, money", "VaroltoBase.Articoli", nullptr, "CostoBase", QString::fromUtf8("\u20ac 1.234,50"),
         QString::fromUtf8("\u20ac1.234,50")},
        {"article's cost, two commas", "VaroltoBase.Articoli", nullptr, "CostoBase", "2,5,0", "2,50"},
        {"article's cost, a letter inside", "VaroltoBase.Articoli", nullptr, "CostoBase", "12a3", "123"},
        {"movement's quantity", "VaroltoBase.MagazzinoC", nullptr, "Quantita", "2x5", "25"},
        {"article's code, 15 characters", "VaroltoBase.Articoli", nullptr, "Codice", "MMMMMMMMMMMMMMWXYZ",
         "MMMMMMMMMMMMMMW"},
        {"document's discount", "VaroltoBase.Fatture", "Fattura", "TxtSconto", "10%", "10"},
        {"document's transport, money of 15 characters", "VaroltoBase.Fatture", "Fattura", "TxtSpTrasporto",
         "123456789012345678,90", "123456789012345"},
        {"document's bank costs, a copied cell", "VaroltoBase.Fatture", "Fattura", "TxtSBanca", "7,25\r\n", "7,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open({c.what, c.progId, c.kind, c.name, 0, false, nullptr, nullptr}), nullptr);
        click("BtnNuovo");
        auto* field = window_->findChild<platform::FText*>(QString::fromLatin1(c.name));
        ASSERT_NE(field, nullptr);
        const QString before = field->text();
        field->SetFocus();
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.kept);

        field->setText(before);
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        drive::type(field->editor(), QString(c.pasted).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
        EXPECT_EQ(field->text(), c.kept) << "typed";
    }
}

} // namespace
