#pragma once
#include "support/RegistryWindow.h"

#include "platform/chart/Chart.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/EditControls.h"

#include <QApplication>
#include <QDate>
#include <QResizeEvent>

namespace test {

// The host's first sizing of an embedded window, at its design size.
inline void firstSizing(QWidget* w)
{
    QResizeEvent e(w->size(), QSize());
    QApplication::sendEvent(w, &e);
}

// The colour number of red, green and blue.
inline qint32 rgbOf(int r, int g, int b) { return r + (g << 8) + (b << 16); }

// The document and stock-movement tables that the statistics read, made here
// when the schema does not have them yet.
inline void ensureStatisticsTables(const std::function<void(const QString&)>& execute,
                                   const std::function<bool(const QString&)>& exists)
{
    if (!exists(QStringLiteral("fatture")))
        execute(QStringLiteral(
            "CREATE TABLE fatture (ID Counter PRIMARY KEY, data DateTime, [Partita Iva] Text (255), "
            "[Codice fiscale] Text (255), [Tipo di documento] Text (50), [Destinatario] Memo, "
            "[Luogo di destinazione] Memo, [NDOC] Long, [Condizioni di pagamento] Text (255), [Abi] Text (50), "
            "[CAB] Text (50), BIC Text (50), IBAN Text (50), [Banca] Text (255), [CC] Text (50), [sconti] Text (50), "
            "[spese bancarie] Text (50), trasporto Text (50), [importo] Text (50), [totale] Text (50), "
            "CodCliente Text (15), [Annotazione] Text (255), [AnnotazioneEstesa] Memo, [AspettoEBeni] Text (255), "
            "PesoLordo Text (50), [Colli] Text (50), [Porto] Text (255), [TrasportoACuraDi] Text (255), "
            "DataInizio Text (50), [OraInizio] Text (50), [Vettore] Text (255), [Causale] Text (255), "
            "[Ritenuta] Text (50), Emesso Text (10), Annullato Text (10), Pagato Text (10), Percentuale Text (50), "
            "Scaricato Text (10))"));
    if (!exists(QStringLiteral("dettaglifatture")))
        execute(QStringLiteral(
            "CREATE TABLE dettaglifatture (ID Counter PRIMARY KEY, Codice Text (15), Descrizione Text (255), "
            "UM Text (50), quantita Text (50), prezzo Text (50), sconto Text (50), importo Text (50), iva Text (50), "
            "ndoc Text (50), [tipo documento] Text (50), Upg Text (50))"));
    if (!exists(QStringLiteral("MagazzinoC")))
        execute(QStringLiteral(
            "CREATE TABLE MagazzinoC (ID Counter PRIMARY KEY, data DateTime, [causale] Text (255), codice Text (15), "
            "descrizione Text (255), quantità Text (50), [costo di acquisto] Text (50), imponibile Text (50), "
            "iva Text (50), [codice listino] Text (50))"));
}

// A statistics window opened as the host opens it, over a database that
// holds the tables the statistics read.
template <class Window>
class StatisticsWindowTest : public RegistryWindowTest<Window> {
protected:
    explicit StatisticsWindowTest(QString progId)
        : RegistryWindowTest<Window>(std::move(progId), QStringLiteral("clienti"), QStringLiteral("CL"))
    {
    }

    void open()
    {
        RegistryWindowTest<Window>::open();
        firstSizing(this->window());
    }

    void SetUp() override
    {
        RegistryWindowTest<Window>::SetUp();
        ensureTables();
    }
    void TearDown() override
    {
        platform::setFileDialogHook(nullptr);
        RegistryWindowTest<Window>::TearDown();
    }

    void ensureTables()
    {
        ensureStatisticsTables([this](const QString& sql) { this->execute(sql); },
                               [this](const QString& table) {
                                   try {
                                       this->rows(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
                                       return true;
                                   } catch (const std::exception&) {
                                       return false;
                                   }
                               });
    }

    QString report() const { return this->window()->Text1->text(); }
    QStringList reportLines() const { return report().split(QStringLiteral("\r\n")); }
    const platform::ChartSeries& series(int i) const { return this->window()->TChart1->Series(i); }
    void run() { this->cmd(QStringLiteral("Command1"))->click(); }
    void setPeriod(const QDate& from, const QDate& to)
    {
        this->template control<platform::DTPicker>(QStringLiteral("DTPicker1"))->setValue(from);
        this->template control<platform::DTPicker>(QStringLiteral("DTPicker2"))->setValue(to);
    }

    // A document; date as m/d/yyyy.
    void document(const QString& date, const QString& kind, const QString& customer, const QString& total)
    {
        this->execute(QStringLiteral("INSERT INTO fatture (data, [Tipo di documento], CodCliente, totale) VALUES (#%1#, '%2', %3, %4)")
                          .arg(date, kind, quoted(customer), quoted(total)));
    }
    // A stock movement; reason "(Carico) …" or "(Scarico) …", date as m/d/yyyy.
    void movement(const QString& date, const QString& reason, const QString& code, const QString& quantity,
                  const QString& value, const QString& price)
    {
        this->execute(QStringLiteral("INSERT INTO MagazzinoC (data, causale, codice, quantità, imponibile, [codice listino]) "
                                     "VALUES (#%1#, '%2', %3, %4, %5, %6)")
                          .arg(date, reason, quoted(code), quoted(quantity), quoted(value), quoted(price)));
    }
    static QString quoted(QString text)
    {
        if (text.isNull())
            return QStringLiteral("NULL");
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
};

} // namespace test
