#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/runtime/Decimal.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

const QString kLimit = QStringLiteral("922337203685477,58");

// The refusal of a box holding a number past the largest amount.
QString pastLimit(const QString& caption)
{
    return caption + QStringLiteral(": il numero inserito supera il massimo di un importo (922.337.203.685.477,58).");
}

bool isLimit(const QString& stored)
{
    platform::Decimal v, limit;
    return platform::parseDecimal(stored, &v) && platform::parseDecimal(kLimit, &limit) && v == limit;
}

// How a number reaches the box: typed key by key or pasted, over its text.
struct Entry {
    const char* what;
    QString text;
    bool pasted;
};

// Past the limit, typed and pasted.
const std::vector<Entry> kPast = {
    {"typed", "922337203685477,59", false},
    {"pasted", "9999999999999999999", true},
};

// A box of a card that holds an amount, a markup or a rate, the card's
// statements that show what "Salva" stored, and what the box refuses.
struct CardBox {
    const char* what;
    const char* progId;
    const char* box;
    // The refusal's caption; none when the box's own number fits and what
    // it works out does not ("Numero troppo grande …").
    const char* caption;
    const char* leaveTo;    // the box the focus leaves to
    const char* codeBox;    // the card's code, proposed by "Nuovo..."
    const char* countSql;   // %1 the code: 1 once saved
    const char* storedSql;  // %1 the code: the box's stored value
    std::function<void(QWidget& card)> before; // after "Nuovo...", what the card needs
    std::vector<Entry> refused;
    QString taken;          // a number the box takes
};

void setBox(QWidget& card, const char* name, const QString& text)
{
    card.findChild<platform::TextField*>(QString::fromLatin1(name))->setText(text);
}

const CardBox kBoxes[] = {
    {"article's base cost", "VaroltoBase.Articoli", "CostoBase", "Costo base €", "CostoAltriElementi", "Codice",
     "select count(*) from articoli where codice='%1'", "select [costo base] from articoli where codice='%1'", {},
     kPast, kLimit},
    {"article's cost of other elements", "VaroltoBase.Articoli", "CostoAltriElementi", "Costo altri elementi €",
     "CostoBase", "Codice", "select count(*) from articoli where codice='%1'",
     "select [costo altri elementi] from articoli where codice='%1'", {}, kPast, kLimit},
    {"article's costs, whose sum passes", "VaroltoBase.Articoli", "CostoBase", nullptr, "CostoAltriElementi", "Codice",
     "select count(*) from articoli where codice='%1'", "select [costo base] from articoli where codice='%1'",
     [](QWidget& card) { setBox(card, "CostoAltriElementi", "0,01"); },
     {{"typed, at the limit", kLimit, false}, {"pasted, at the limit", kLimit, true}},
     "922337203685477,57"},
    {"service's hourly cost", "VaroltoBase.Prestazioni", "Prezzo", "Costo orario €", "Descrizione", "Codice",
     "select count(*) from prestazioni where codice='%1'", "select Prezzo from prestazioni where codice='%1'", {},
     kPast, kLimit},
    {"price list's markup", "VaroltoBase.Listini", "Ricarico", "% Ricarico", "Descrizione", "Codice",
     "select count(*) from listini where codice='%1'", "select ricarico from listiniarticoli where codice='%1'",
     [](QWidget& card) { setBox(card, "Descrizione", "Ingrosso"); }, kPast, kLimit},
    {"price list's discount", "VaroltoBase.Listini", "Sconto", "% Sconto", "Descrizione", "Codice",
     "select count(*) from listini where codice='%1'", "select sconto from listiniarticoli where codice='%1'",
     [](QWidget& card) { setBox(card, "Descrizione", "Ingrosso"); }, kPast, kLimit},
    {"price list's markup, whose price passes", "VaroltoBase.Listini", "Ricarico", nullptr, "Descrizione", "Codice",
     "select count(*) from listini where codice='%1'", "select ricarico from listiniarticoli where codice='%1'",
     [](QWidget& card) {
         setBox(card, "Descrizione", "Ingrosso");
         setBox(card, "Costo", "1.000,00");
     },
     {{"typed", "922337203685477", false}, {"pasted", "100000000000000", true}}, "50"},
    {"rate's markup", "VaroltoBase.Tariffe", "Ricarico", "% Ricarico", "Descrizione", "Codice",
     "select count(*) from tariffe where codice='%1'", "select ricarico from tariffeprestazioni where codice='%1'",
     [](QWidget& card) { setBox(card, "Descrizione", "Festivo"); }, kPast, kLimit},
    {"job's markup, whose total passes", "VaroltoBase.MagazzinoS", "TxtRicarico", nullptr, "TxtDescrizione",
     "TxtCodice", "select count(*) from lavori where codice='%1'", "select ricarico from lavori where codice='%1'",
     [](QWidget& card) {
         setBox(card, "TxtImporto", "9999999999");
         setBox(card, "TxtSpese", "0");
     },
     {{"typed", "9999999999", false}, {"pasted", "9300000000", true}}, "10"},
};

class AmountLimit : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // An item at no cost for each grid, so that a markup at the limit works out a price.
        executeAll({"INSERT INTO articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva) VALUES "
                    "('AA001', 'Vite', '0', '0', '22')",
                    "INSERT INTO Prestazioni (Codice, Descrizione, Prezzo, Iva) VALUES ('AA001', 'Consulenza', '0', "
                    "'22')"});
    }
    void TearDown() override
    {
        delete window_.data();
        DatabaseTest::TearDown();
    }

    QWidget* open(const char* progId)
    {
        delete window_.data();
        auto entry = platform::createObject(QString::fromLatin1(progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        window_ = platform::windowFromHandle(args[0].toInt32());
        if (window_)
            drive::activate(window_);
        return window_.data();
    }
    platform::TextField* box(const char* name) const
    {
        return window_->findChild<platform::TextField*>(QString::fromLatin1(name));
    }
    void click(const char* button) const
    {
        window_->findChild<platform::FCommand*>(QString::fromLatin1(button))->click();
    }
    // The box's whole text replaced, as a user does after Ctrl+A.
    void enter(platform::TextField* field, const QString& text, bool pasted)
    {
        field->SetFocus();
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
        } else {
            drive::type(field->editor(), text);
        }
    }
    QString said() const { return messages.empty() ? QString() : messages.back().prompt; }

    QPointer<QWidget> window_;
};

// Every box of a card that holds an amount, a markup or a rate refuses a
// number past the largest amount, or one that works out a figure past it:
// told with the limit when the box is left, the focus kept in it, and again
// by "Salva", which stores nothing. A number at the limit is taken and stored.
TEST_F(AmountLimit, EveryCardRefusesANumberPastTheLargestAmountAndTakesOneAtIt)
{
    for (const CardBox& c : kBoxes) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open(c.progId), nullptr);
        click("BtnNuovo");
        const QString code = box(c.codeBox)->text();
        ASSERT_FALSE(code.isEmpty());
        if (c.before)
            c.before(*window_);
        platform::TextField* field = box(c.box);
        ASSERT_NE(field, nullptr);
        const QString told = c.caption ? pastLimit(QString::fromUtf8(c.caption)) : QString();
        auto check = [&](const QString& prompt) {
            if (c.caption)
                EXPECT_EQ(prompt, told);
            else
                EXPECT_TRUE(prompt.startsWith("Numero troppo grande: il risultato supera il massimo di un importo "
                                              "(922.337.203.685.477,58).")) << prompt;
        };
        for (const Entry& e : c.refused) {
            SCOPED_TRACE(e.what);
            clearMessages();
            enter(field, e.text, e.pasted);
            box(c.leaveTo)->SetFocus();
            ASSERT_EQ(messages.size(), 1u);
            check(messages[0].prompt);
            EXPECT_EQ(messages[0].title, "Brenvik 2");
            EXPECT_EQ(QApplication::focusWidget(), field->editor());

            clearMessages();
            click("BtnSalva");
            ASSERT_EQ(messages.size(), 1u);
            check(messages[0].prompt);
            EXPECT_EQ(value(QString::fromLatin1(c.countSql).arg(code)), "0");
        }

        clearMessages();
        enter(field, c.taken, false);
        box(c.leaveTo)->SetFocus();
        EXPECT_TRUE(messages.empty()) << said();
        click("BtnSalva");
        EXPECT_TRUE(messages.empty()) << said();
        EXPECT_EQ(value(QString::fromLatin1(c.countSql).arg(code)), "1");
        const QString stored = value(QString::fromLatin1(c.storedSql).arg(code));
        if (c.taken == kLimit)
            EXPECT_TRUE(isLimit(stored)) << stored;
        else
            EXPECT_EQ(platform::decimalOf(stored), platform::decimalOf(c.taken)) << stored;
    }
}

// The refusal of a box left past the limit comes as a real message box, in
// its own modal loop; once it is answered the card is still being edited,
// and "Salva" stores nothing past the limit.
TEST_F(AmountLimit, ARefusalOnLeavingComesAsARealMessageBox)
{
    ASSERT_NE(open("VaroltoBase.Articoli"), nullptr);
    click("BtnNuovo");
    const QString code = box("Codice")->text();
    enter(box("CostoBase"), "922337203685477,59", false);
    const QString told = answerRealMessageBox([&] { box("CostoAltriElementi")->SetFocus(); });
    EXPECT_EQ(told, pastLimit("Costo base €"));
    EXPECT_EQ(box("CostoBase")->text(), "922337203685477,59");
    clearMessages();
    click("BtnSalva");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, pastLimit("Costo base €"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from articoli where codice='%1'").arg(code)), "0");
}

// "Annulla" and "Chiudi" throw the card's texts away: clicked with a number
// past the limit in a box, the first click does what it says, with no refusal
// of a number that is not kept: "Annulla" drops the edit, "Chiudi" tells the
// card's own reminder of unsaved data alone. Nothing is stored.
TEST_F(AmountLimit, CancellingOrClosingACardRefusesNothing)
{
    for (const CardBox& c : kBoxes) {
        if (!c.caption)
            continue;
        for (const char* button : {"BtnAnnulla", "BtnChiudi"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + button);
            ASSERT_NE(open(c.progId), nullptr);
            click("BtnNuovo");
            const QString code = box(c.codeBox)->text();
            if (c.before)
                c.before(*window_);
            enter(box(c.box), c.refused.front().text, c.refused.front().pasted);
            clearMessages();
            auto* command = window_->findChild<platform::FCommand*>(QString::fromLatin1(button));
            ASSERT_NE(command, nullptr);
            // a user's click: the focus leaves the box for the button first
            drive::click(command);
            QApplication::processEvents();
            if (QByteArray(button) == "BtnAnnulla") {
                EXPECT_TRUE(messages.empty()) << said();
                EXPECT_FALSE(window_->findChild<platform::FCommand*>("BtnSalva")->isEnabled());
                EXPECT_NE(box(c.box)->text(), c.refused.front().text);
            } else {
                ASSERT_EQ(messages.size(), 1u) << said();
                EXPECT_EQ(said(), "I dati non sono stati salvati.");
            }
            EXPECT_EQ(value(QString::fromLatin1(c.countSql).arg(code)), "0");
        }
    }
}

} // namespace
