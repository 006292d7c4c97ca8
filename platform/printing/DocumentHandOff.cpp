/*
 * Hands one document from the documents window to the preview: a header row ID and an optional
 * inclusive range of line row IDs. record adds a row tying a kind's header to its line range,
 * creating the table first if it is absent. remove deletes the header, its lines by ID range and,
 * if asked, that row. environment renders the IDs as two NAME=value texts, and toldHandOff parses
 * them back from the process environment, keeping the raw text for messages.
 */
#include "platform/printing/DocumentHandOff.h"

#include "platform/jet/Jet.h"

namespace platform {

namespace {

// Doubles each single quote so the text fits inside a SQL string literal: "l'ordine" becomes
// "l''ordine".
QString quoted(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }

} // namespace

const QString DocumentHandOff::kHeaderVariable = QStringLiteral("PELPREVIEW_INTESTAZIONE");
const QString DocumentHandOff::kLinesVariable = QStringLiteral("PELPREVIEW_DETTAGLI");
const QString DocumentHandOff::kRecordName = QStringLiteral("Righe dei documenti");
const QString DocumentHandOff::kRecord = QStringLiteral("[Righe dei documenti]");

QString DocumentHandOff::headerTable(const QString& kind)
{
    return QLatin1Char('[') + kind + QStringLiteral("-Intestazione]");
}

QString DocumentHandOff::linesTable(const QString& kind) { return QLatin1Char('[') + kind + QStringLiteral("-Dettagli]"); }

QString DocumentHandOff::linesText() const
{
    // firstLine 12 and lastLine 15 give "12-15"; firstLine 0 means no lines and gives "", which
    // toldHandOff reads back as no lines.
    return firstLine > 0 ? QString::number(firstLine) + QLatin1Char('-') + QString::number(lastLine) : QString();
}

QStringList DocumentHandOff::environment() const
{
    return {kHeaderVariable + QLatin1Char('=') + QString::number(header), kLinesVariable + QLatin1Char('=') + linesText()};
}

void DocumentHandOff::record(jet::Connection& c, const QString& kind) const
{
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kRecord
              + QStringLiteral(" (ID Counter PRIMARY KEY, [Tipo di documento] Text (50), Intestazione Long, "
                               "[Primo dettaglio] Long, [Ultimo dettaglio] Long)"));
    c.execute(QStringLiteral("INSERT INTO ") + kRecord
              + QStringLiteral(" ([Tipo di documento], Intestazione, [Primo dettaglio], [Ultimo dettaglio]) VALUES ('")
              + quoted(kind) + QStringLiteral("', %1, %2, %3)").arg(header).arg(firstLine).arg(lastLine));
}

void DocumentHandOff::remove(jet::Connection& c, const QString& kind, bool withRecord) const
{
    c.execute(QStringLiteral("DELETE FROM ") + headerTable(kind) + QStringLiteral(" WHERE ID=") + QString::number(header));
    // BETWEEN includes both ends, so a range like 12-15 deletes four rows.
    if (firstLine > 0)
        c.execute(QStringLiteral("DELETE FROM ") + linesTable(kind)
                  + QStringLiteral(" WHERE ID BETWEEN %1 AND %2").arg(firstLine).arg(lastLine));
    if (withRecord)
        c.execute(QStringLiteral("DELETE FROM ") + kRecord + QStringLiteral(" WHERE [Tipo di documento]='")
                  + quoted(kind) + QStringLiteral("' AND Intestazione=") + QString::number(header));
}

ToldHandOff toldHandOff()
{
    ToldHandOff t;
    // A variable that is set but empty still counts as given; its parse then fails and valid stays
    // false.
    t.given = qEnvironmentVariableIsSet(qPrintable(DocumentHandOff::kHeaderVariable));
    const QString header = qEnvironmentVariable(qPrintable(DocumentHandOff::kHeaderVariable));
    const QString lines = qEnvironmentVariable(qPrintable(DocumentHandOff::kLinesVariable));
    t.text = DocumentHandOff::kHeaderVariable + QLatin1Char('=') + header + QStringLiteral(", ")
             + DocumentHandOff::kLinesVariable + QLatin1Char('=') + lines;
    if (!t.given)
        return t;
    bool ok = false;
    t.rows.header = header.toLongLong(&ok);
    if (!ok || t.rows.header <= 0)
        return t;
    if (!lines.isEmpty()) {
        // "12-15" gives two parts; "12" or "12-15-18" gives another count and is rejected.
        const QStringList range = lines.split(QLatin1Char('-'));
        if (range.size() != 2)
            return t;
        bool firstOk = false, lastOk = false;
        t.rows.firstLine = range[0].toLongLong(&firstOk);
        t.rows.lastLine = range[1].toLongLong(&lastOk);
        // A single line (first equal to last) passes; a reversed range does not.
        if (!firstOk || !lastOk || t.rows.firstLine <= 0 || t.rows.lastLine < t.rows.firstLine)
            return t;
    }
    // Early returns leave rows partly filled, so callers must check valid.
    t.valid = true;
    return t;
}

} // namespace platform
