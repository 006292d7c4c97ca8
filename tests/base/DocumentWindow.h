/*
 * Test fixture for the documents window FFatture, built on the registry window harness. It seeds
 * the fatture and dettaglifatture tables directly with SQL. It opens the window and then creates
 * the entry object by class name, sets its kind and calls Main the way the host does. Helpers then
 * drive controls by name and read back field texts, the line list and the per-kind counter row in
 * NumerazioneFatture. Call open() before mainKind(); openKind() then empties the message log, so
 * only messages from the test's own steps are checked.
 */
#pragma once
#include "support/RegistryWindow.h"

#include "base/documents/FFatture.h"
#include "base/parties/Module1.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"

#include <QDate>

using VaroltoBase::FFatture;

// The documents window opened as the host opens it, with stored documents
// and lines made behind its back.
namespace {

// Class identifier under which the window looks up its bank picker component; the test file
// registers a fake component under this same identifier.
const QString kBankPicker = QStringLiteral("{BBD4A052-72D2-4010-9C15-F97ACCA1508E}");

// Both helpers read the clock, so the expected number key and the default date follow the day the
// test runs.
inline QString thisYear() { return QString::number(QDate::currentDate().year()); }
// Formatted as dd/MM/yyyy because that is how the date box shows the default date of a new
// document.
inline QString todayText() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }
// What the window tells when another station changed its document meanwhile.
QString changedElsewhere(const QString& consequence)
{
    // The prefix is fixed and the consequence is appended after it, so tests compare the whole
    // prompt, for example with "le modifiche non sono state salvate.".
    return QStringLiteral("Un'altra postazione ha cambiato o eliminato questo documento: ") + consequence;
}

class DocumentWindow : public test::RegistryWindowTest<FFatture> {
protected:
    // Passes the entry class name and the table the harness works on; the third argument is left
    // empty.
    DocumentWindow() : RegistryWindowTest(QStringLiteral("VaroltoBase.Fatture"), QStringLiteral("fatture"), QString()) {}

    void SetUp() override
    {
        RegistryWindowTest::SetUp();
        // Resets the shared picker record to a default one before each test, so a record picked in
        // an earlier test does not carry into this one.
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
    }

    // Main of a new Fatture object on that kind, as the host calls it.
    qint32 mainKind(const QString& kind)
    {
        auto entry = platform::createObject(QStringLiteral("VaroltoBase.Fatture"));
        entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(kind));
        // Reading the property back through invoke confirms the kind reached the object before
        // Main runs.
        EXPECT_EQ(entry->invoke(QStringLiteral("TipoDoc")).toString(), kind);
        // Main takes its argument in this vector and writes it back; the value read after the call
        // is the window handle, which MainSetsTheCommandsOfTheKind resolves with windowFromHandle.
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        return args[0].toInt32();
    }
    void openKind(const QString& kind)
    {
        open();
        mainKind(kind);
        // Drops whatever loading reported, so a test sees only the messages raised by its own
        // steps.
        clearMessages();
    }

    // A stored document; date as m/d/yyyy.
    void insertDocument(const QString& kind, int number, const QString& date, const QString& recipient,
                        const QString& extraColumns = QString(), const QString& extraValues = QString())
    {
        // The first arg() call fills %1 and %2, arg(number) fills %3, and the last call fills %4
        // to %6. extraColumns and extraValues must each start with a comma, as in ", Scaricato"
        // and ", '1'", and they must list the same number of items.
        execute(QStringLiteral("INSERT INTO fatture ([Tipo di documento], NDOC, data, Destinatario%1) VALUES ('%2', %3, "
                               "#%4#, '%5'%6)")
                    .arg(extraColumns, kind)
                    .arg(number)
                    .arg(date, recipient, extraValues));
    }
    void insertLine(const QString& key, const QString& kind, const QString& code)
    {
        // The key is the document number followed by its year, as in "52026"; each line stores
        // quantity 2, price 10,00 and amount 20,00, and its description is "Riga " plus the code.
        execute(QStringLiteral("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, "
                               "importo, iva, ndoc, [tipo documento]) VALUES ('%1', 'Riga %1', 'pz', '2', '10,00', "
                               "'0', '20,00', '22', '%2', '%3')")
                    .arg(code, key, kind));
    }
    // A line in the list as the line commands leave it.
    void addLine(const QStringList& columns)
    {
        // Columns 0 to 7 are code, description, unit, quantity, price, discount, amount and VAT;
        // value() turns missing entries into empty texts, so a short list leaves the rest blank.
        QTreeWidgetItem* item = list(QStringLiteral("ListView2"))->addListItem(columns.value(0));
        for (int j = 1; j < 8; ++j)
            item->setText(j, columns.value(j));
    }
    QStringList lineCodes() const
    {
        // Codes of the top-level rows in the order the list shows them; an empty code stays as an
        // empty entry.
        QStringList codes;
        auto* lines = list(QStringLiteral("ListView2"));
        for (int i = 0; i < lines->topLevelItemCount(); ++i)
            codes << lines->topLevelItem(i)->text(0);
        return codes;
    }
    // The kind is used as the column name, so it must match a column of NumerazioneFatture; the
    // brackets allow names with spaces.
    QString counter(const QString& kind) { return value("select [" + kind + "] from NumerazioneFatture"); }
    // A result that is not a number converts to 0.
    int count(const QString& sql) { return value(sql).toInt(); }

    // "Nuovo...", a recipient and a date, then "Salva".
    void saveNew(const QString& date, const QString& number = QString())
    {
        cmd("BtnNuovo")->click();
        // With an empty number the window's own proposal is kept.
        if (!number.isEmpty())
            setText("NDoc", number);
        setText("TxtData", date);
        setText("TxtDestinatario", "Cliente");
        cmd("BtnSalva")->click();
    }
    // isHidden() reports the control's own hidden flag, so the answer does not depend on whether
    // its page is on screen.
    bool shown(const QString& name) const { return !control(name)->isHidden(); }
};

} // namespace
