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

// A statistics window opened and first sized as the host does it, with
// helpers that fill the tables the statistics read.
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

    void TearDown() override
    {
        platform::setFileDialogHook(nullptr);
        RegistryWindowTest<Window>::TearDown();
    }

    QString report() const { return this->window()->Text1->text(); }
    QStringList reportLines() const { return report().split(QStringLiteral("\r\n")); }
    // The lines of a list report between its four-line heading and its total.
    QStringList reportRows() const
    {
        const QStringList lines = reportLines();
        return lines.mid(4, lines.size() - 5);
    }
    // The chart drawn, and the marks it wrote.
    QStringList drawnMarks() const
    {
        this->window()->TChart1->picture();
        return this->window()->TChart1->marks();
    }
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
        this->execute(
            QStringLiteral(
                "INSERT INTO fatture (data, [Tipo di documento], CodCliente, totale) VALUES (#%1#, '%2', %3, %4)")
                .arg(date, kind, quoted(customer), quoted(total)));
    }
    // A stock movement; reason "(Carico) …" or "(Scarico) …", date as m/d/yyyy.
    void movement(const QString& date, const QString& reason, const QString& code, const QString& quantity,
                  const QString& value, const QString& price)
    {
        this->execute(
            QStringLiteral("INSERT INTO MagazzinoC (data, causale, codice, quantità, imponibile, [codice listino]) "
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
