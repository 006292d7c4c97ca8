// The print component's preview program as built, run on hand-offs written
// straight into its report database: what it prints of every kind of
// document, what it does with a file it cannot write, and hand-offs of
// stations from before the record of their rows.
#include "support/OtherScripts.h"
#include "support/PdfText.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"
#include "support/SuiteTest.h"

#include "platform/components/Component.h"
#include "platform/jet/Jet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <map>

namespace {

const QStringList kLineFields = {"Codice", "Descrizione", "UM", "Quantità", "Prezzo unitario", "Sconto", "Importo", "Iva"};

class PelPreviewRun : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        QDir().mkpath(pelmora());
        platform::jet::createDatabase(report(), QString(), QStringLiteral(BRENVIK_SCHEMA_DIR "/peldata.sql"));
        // as the documents window makes it at its first hand-off
        execute("CREATE TABLE [Righe dei documenti] (ID Counter PRIMARY KEY, [Tipo di documento] Text (50), "
                "Intestazione Long, [Primo dettaglio] Long, [Ultimo dettaglio] Long)",
                report());
    }
    QString pelmora() const { return folder() + "/Pelmora"; }
    QString report() const { return pelmora() + "/PELDATA.MDB"; }
    QString count(const QString& table) { return value("select count(*) from [" + table + "]", report()); }

    struct HandOff {
        qint64 header = 0, first = 0, last = 0;
        QStringList environment() const
        {
            return {"PELPREVIEW_INTESTAZIONE=" + QString::number(header),
                    "PELPREVIEW_DETTAGLI=" + (first > 0 ? QString("%1-%2").arg(first).arg(last) : QString())};
        }
    };
    // A document of `kind` for `recipient` with its lines, written as a
    // station writes it; `recorded` false as a station from before the record.
    HandOff handOff(const QString& kind, const QString& recipient, const QList<QStringList>& lines,
                    bool recorded = true)
    {
        HandOff h;
        execute(QString("INSERT INTO [%1-Intestazione] ([Tipo di documento], [Numero documento], [Data documento], "
                        "Destinatario, Totale) VALUES ('%1', '7', '12/03/2026', '%2', '1,00')")
                    .arg(kind, recipient),
                report());
        h.header = value(QString("select max(ID) from [%1-Intestazione]").arg(kind), report()).toLongLong();
        for (const QStringList& line : lines) {
            QStringList names, values;
            for (qsizetype i = 0; i < line.size(); ++i) {
                names << "[" + kLineFields[i] + "]";
                values << "'" + QString(line[i]).replace("'", "''") + "'";
            }
            execute(QString("INSERT INTO [%1-Dettagli] (%2) VALUES (%3)").arg(kind, names.join(','), values.join(',')),
                    report());
            const qint64 id = value(QString("select max(ID) from [%1-Dettagli]").arg(kind), report()).toLongLong();
            if (h.first == 0)
                h.first = id;
            h.last = id;
        }
        if (recorded)
            execute(QString("INSERT INTO [Righe dei documenti] ([Tipo di documento], Intestazione, [Primo dettaglio], "
                            "[Ultimo dettaglio]) VALUES ('%1', %2, %3, %4)")
                        .arg(kind)
                        .arg(h.header)
                        .arg(h.first)
                        .arg(h.last),
                    report());
        return h;
    }

    struct Run {
        int exitCode = -1;
        QString errors;
    };
    // The installed preview as the documents window starts it, writing `pdf`.
    // Under strace with `tracing`, when given.
    Run runPreview(const QString& kind, const QStringList& environment, const QString& pdf, QString pelmoraFolder = {},
                   const QStringList& tracing = {})
    {
        if (pelmoraFolder.isEmpty())
            pelmoraFolder = pelmora();
        QProcess preview;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            e.insert(entry.section('=', 0, 0), entry.section('=', 1));
        e.insert("PELPREVIEW_PDF", pdf);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        preview.setProcessEnvironment(e);
        preview.setWorkingDirectory(pelmoraFolder);
        const QStringList command{platform::binaryFolder() + "/Pelmora/PelPreview",
                                  "-1-" + pelmoraFolder + "/Report/" + kind + "/-" + kind};
        if (tracing.isEmpty()) {
            preview.start(command[0], command.mid(1));
        } else {
            // no leak check in a sanitized build: it cannot run under ptrace
            e.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0");
            preview.setProcessEnvironment(e);
            preview.start(QStandardPaths::findExecutable("strace"),
                          QStringList{"-f", "-qq", "-o", "/dev/null"} + tracing + command);
        }
        if (!preview.waitForFinished(60000))
            return {};
        return {preview.exitCode(), QString::fromLocal8Bit(preview.readAllStandardError())};
    }
};

QString describe(const std::vector<test::PdfWord>& words)
{
    QString out;
    for (const auto& w : words)
        out += QString("%1 [%2..%3 @%4]\n").arg(w.text).arg(w.left).arg(w.right).arg(w.top);
    return out;
}

// Every code up to its field's 15 characters and every amount up to the
// largest prints whole on its line of every kind's document, in its own
// column (the figures against the right edge of their heading), and no word
// of a line runs into the next; a long description still wraps.
TEST_F(PelPreviewRun, EveryCodeAndAmountPrintsWholeInItsColumn)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is missing";
    const QList<QList<QStringList>> documents = {
        {{"VITEM6X30INOX-A", "Viti", "pz", "2", "13.580.246,79", "0", "27.161.493,58", "22"},
         {"MARTELLO-CARP-1", "Martello da carpentiere", "pz", "1", "5.432.109.876.543,21", "10", "4.888.898.888.888,89",
          "22"},
         {"CEMENTO-25KG-PT", "Cemento", "sacco", "3", "1.234,50", "0", "3.703,50", "10"},
         {"MMMMMMMMMMMMMMW",
          "Viti autofilettanti in acciaio inox per lamiera con testa svasata piana e intaglio a croce, zincate",
          "pz", "1", "5.432.109.876.543,21", "0", "5.432.109.876.543,21", "22"}},
        // the largest amount, also below zero, in every figure's column
        {{"WWWWWWWWWWWWWWW", "Storno", "pz", "-1", "922.337.203.685.477,58", "0", "-922.337.203.685.477,58", "22"},
         {"A", "Riga breve", "pz", "1", "0,01", "0", "0,01", "4"}},
    };
    const QStringList kinds = {"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale",
                               "Ordine a fornitore"};
    for (const QString& kind : kinds) {
        for (qsizetype d = 0; d < documents.size(); ++d) {
            SCOPED_TRACE(QString("%1, document %2").arg(kind).arg(d).toStdString());
            const HandOff h = handOff(kind, "Rossi Srl", documents[d]);
            const QString pdf = folder() + QString("/%1-%2.pdf").arg(kind).arg(d);
            const Run run = runPreview(kind, h.environment(), pdf);
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            const std::vector<test::PdfWord> words = test::pdfWords(pdf);

            // the first page's heading: the highest word of its text
            auto heading = [&](const QString& text) {
                test::PdfWord found;
                found.top = 1e9;
                for (const auto& w : words)
                    if (w.page == 1 && w.text == text && w.top < found.top)
                        found = w;
                EXPECT_LT(found.top, 1e9) << text << "\n" << describe(words);
                return found;
            };
            const test::PdfWord code = heading("Codice"), price = heading("Prezzo"), amount = heading("Importo"),
                                quantity = heading("Quantità"), um = heading("UM");
            const double pageRight = words.empty() ? 0 : words.front().pageWidth - 56.7 + 1;
            for (const QStringList& line : documents[d]) {
                SCOPED_TRACE(line[0].toStdString());
                // the line: the words beside its code's
                const auto first = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) {
                    return w.text == line[0] && w.top > code.bottom;
                });
                ASSERT_NE(first, words.end()) << describe(words);
                std::vector<test::PdfWord> row;
                for (const auto& w : words)
                    if (w.page == first->page && (w.top + w.bottom) / 2 > first->top
                        && (w.top + w.bottom) / 2 < first->bottom)
                        row.push_back(w);
                std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
                for (size_t i = 1; i < row.size(); ++i)
                    EXPECT_LT(row[i - 1].right, row[i].left + 0.1) << describe(row);
                auto find = [&](const QString& text, double from) {
                    const auto it = std::find_if(row.begin(), row.end(),
                                                 [&](const test::PdfWord& w) { return w.text == text && w.left >= from; });
                    EXPECT_NE(it, row.end()) << text << " whole\n" << describe(row);
                    return it == row.end() ? test::PdfWord{} : *it;
                };
                const test::PdfWord printedCode = find(line[0], 0);
                EXPECT_NEAR(printedCode.left, code.left, 1);
                EXPECT_LT(printedCode.right, heading("Descrizione").left);
                const test::PdfWord printedUm = find(line[2], um.left - 1);
                EXPECT_NEAR(printedUm.left, um.left, 1);
                EXPECT_NEAR(find(line[3], um.right).right, quantity.right, 1);
                EXPECT_NEAR(find(line[4], quantity.right).right, price.right, 1);
                EXPECT_NEAR(find(line[6], price.right).right, amount.right, 1);
                EXPECT_LT(row.back().right, pageRight);
            }
            // the long description wraps onto lines of its own below
            if (d == 0) {
                const auto last = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "zincate"; });
                ASSERT_NE(last, words.end());
                const auto firstWord = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "autofilettanti"; });
                ASSERT_NE(firstWord, words.end());
                EXPECT_GT(last->top, firstWord->bottom);
                EXPECT_GT(last->left, code.right);
                EXPECT_LT(last->right, um.left);
            }
        }
    }
    EXPECT_EQ(count("Righe dei documenti"), "0");
}

// A PDF that cannot be written whole (a full disk, a folder that takes no
// file, a missing folder) is told with the file and its cause, the preview
// fails, nothing of the file is left, and the document's rows stay for it to
// be printed again, as it then is.
TEST_F(PelPreviewRun, APdfThatCannotBeWrittenKeepsTheDocumentToPrintAgain)
{
    const QList<QStringList> lines = {{"A1", "Viti inox", "pz", "2", "10,00", "0", "20,00", "22"}};
    const HandOff h = handOff("Fattura", "Rossi Srl", lines);
    QDir().mkpath(folder() + "/chiusa");
    test::ReadOnlyPath closed(folder() + "/chiusa");
    struct Case {
        QString file;
        QString cause;
        bool run;
    };
    const Case cases[] = {
        {"/dev/full", "La stampa non è stata salvata nel file %1: disco pieno", QFileInfo::exists("/dev/full")},
        // root passes over permissions: only the immutable mark stops it
        {folder() + "/chiusa/fattura.pdf",
         ::geteuid() == 0 ? "Impossibile scrivere la stampa nel file %1: operazione non permessa"
                          : "Impossibile scrivere la stampa nel file %1: permesso negato",
         closed.holds()},
        {folder() + "/nessuna/fattura.pdf", "Impossibile scrivere la stampa nel file %1: cartella inesistente", true},
    };
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.file.toStdString());
        const Run run = runPreview("Fattura", h.environment(), c.file);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_TRUE(run.errors.contains(c.cause.arg(QDir::toNativeSeparators(c.file)) + ". Il documento resta in " + QDir::toNativeSeparators(report())
                                        + " per essere stampato di nuovo."))
            << run.errors;
        EXPECT_EQ(count("Fattura-Intestazione"), "1");
        EXPECT_EQ(count("Fattura-Dettagli"), "1");
        EXPECT_EQ(count("Righe dei documenti"), "1");
    }
    EXPECT_EQ(QDir(folder() + "/chiusa").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder() + "/nessuna"));
    if (QFileInfo::exists("/dev/full")) {
        EXPECT_EQ(QFileInfo("/dev/full").size(), 0);
    }

    // printed again, whole, and only then gone
    const QString pdf = folder() + "/fattura.pdf";
    const Run run = runPreview("Fattura", h.environment(), pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(test::pdfText(pdf).contains("Viti inox"));
    EXPECT_EQ(count("Fattura-Intestazione"), "0");
    EXPECT_EQ(count("Fattura-Dettagli"), "0");
    EXPECT_EQ(count("Righe dei documenti"), "0");
}

// A PDF that has its name, whole, but whose folder could not be synced after
// is a printout: told so, with what the sync means, and its rows go, so that
// the document is not printed twice.
TEST_F(PelPreviewRun, APdfInPlaceWhoseFolderWasNotSyncedCountsAsPrinted)
{
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is not installed: no sync can be made to fail";
    const HandOff h = handOff("Fattura", "Rossi Srl", {{"A1", "Viti inox", "pz", "2", "10,00", "0", "20,00", "22"}});
    const QString pdf = folder() + "/fattura.pdf";
    // the folder's sync is the second, after the file's
    const Run run = runPreview("Fattura", h.environment(), pdf, {}, {"-e", "inject=fsync:error=EIO:when=2"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.errors.contains("La stampa è stata salvata nel file " + pdf
                                    + ", ma la cartella non è stata registrata sul disco (errore di lettura o scrittura "
                                      "del disco): dopo un'interruzione di corrente potrebbe tornare il file precedente."))
        << run.errors;
    EXPECT_TRUE(test::pdfText(pdf).contains("Viti inox"));
    EXPECT_EQ(count("Fattura-Intestazione"), "0");
    EXPECT_EQ(count("Fattura-Dettagli"), "0");
    EXPECT_EQ(count("Righe dei documenti"), "0");
}

// The PDF of PELPREVIEW_PDF is drawn by the suite's own writer, as its
// "Stampa" is: a recipient of an emoji, the euro and typographic quotes
// comes back from the file's text as it was written.
TEST_F(PelPreviewRun, ARecipientComesBackFromThePdfAsItWasWritten)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is missing";
    const QString recipient = QString::fromUtf8("Bar “Sole” 😀 – € Barbara");
    const HandOff h = handOff("Fattura", recipient, {{"A1", "Viti inox", "pz", "2", "10,00", "0", "20,00", "22"}});
    const QString pdf = folder() + "/fattura.pdf";
    const Run run = runPreview("Fattura", h.environment(), pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const QString text = test::pdfPlainText(pdf);
    EXPECT_TRUE(text.contains(recipient)) << text;
    EXPECT_TRUE(text.contains("Viti inox")) << text;
}

// A recipient and a line's description in a script that no font holds, or
// with letters the font lacks, print under a font configuration of DejaVu
// alone: the preview ends as it should, and both read back as written.
TEST_F(PelPreviewRun, NamesInEveryScriptPrintAndReadBackAsWritten)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is missing";
    test::DejaVuOnlyFonts fonts;
    ASSERT_TRUE(fonts.isValid());
    for (const test::OtherScript& c : test::otherScripts()) {
        SCOPED_TRACE(c.script);
        const HandOff h = handOff("Fattura", c.name + " Srl", {{"A1", "Riga " + c.name, "pz", "2", "10,00", "0", "20,00", "22"}});
        const QString pdf = folder() + "/fattura.pdf";
        const Run run = runPreview("Fattura", h.environment() << "FONTCONFIG_FILE=" + fonts.file(), pdf);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const QString text = test::pdfPlainText(pdf);
        EXPECT_TRUE(text.contains(c.name + " Srl")) << text;
        EXPECT_TRUE(text.contains("Riga " + c.name)) << text;
    }
}

// A shop updates one station at a time. A station from before the record
// names its rows but records them nowhere: its document is printed, and
// only its rows go, when no other hand-off's record holds any of them, also
// where no station has made the record yet. Rows that another's record
// holds, or a station that names no rows at all, are refused with the word
// that every station must be updated, and nothing is printed or deleted.
TEST_F(PelPreviewRun, AHandOffOfAStationFromBeforeTheRecord)
{
    const QString pdf = folder() + "/documento.pdf";
    auto lines = [](const QString& code) {
        return QList<QStringList>{{code + "1", code + " prima", "pz", "1", "1,00", "0", "1,00", "22"},
                                  {code + "2", code + " seconda", "pz", "1", "2,00", "0", "2,00", "22"}};
    };
    const HandOff recorded = handOff("DDT", "Nuova", lines("NUOVA"));
    const HandOff old = handOff("DDT", "Vecchia", lines("VECCHIA"), false);
    const HandOff bare = handOff("DDT", "Senza righe", {}, false);

    Run run = runPreview("DDT", old.environment(), pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    QString shown = test::pdfText(pdf);
    EXPECT_TRUE(shown.contains("Vecchia") && shown.contains("VECCHIA1") && shown.contains("VECCHIA2")) << shown;
    EXPECT_FALSE(shown.contains("Nuova") || shown.contains("NUOVA")) << shown;
    EXPECT_EQ(rows("select ID from [DDT-Intestazione] order by ID", report()),
              (QList<QStringList>{{QString::number(recorded.header)}, {QString::number(bare.header)}}));
    EXPECT_EQ(count("DDT-Dettagli"), "2");
    EXPECT_EQ(count("Righe dei documenti"), "1");

    run = runPreview("DDT", bare.environment(), pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(test::pdfText(pdf).contains("Senza righe"));
    EXPECT_EQ(count("DDT-Intestazione"), "1");
    EXPECT_EQ(count("DDT-Dettagli"), "2");

    // An old station's hand-off naming rows that another's record holds.
    const QString update = "aggiornare il programma su tutte le postazioni. Non è stato stampato né eliminato nulla.";
    const HandOff stray = handOff("DDT", "Sbagliata", {}, false);
    HandOff claiming = stray;
    claiming.first = recorded.first;
    claiming.last = recorded.last;
    QFile::remove(pdf);
    run = runPreview("DDT", claiming.environment(), pdf);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(update)) << run.errors;
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(count("DDT-Intestazione"), "2");
    EXPECT_EQ(count("DDT-Dettagli"), "2");

    // A station older still names no rows: its newest document has no record.
    run = runPreview("DDT", {}, pdf);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(update)) << run.errors;
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(count("DDT-Intestazione"), "2");

    // Where no station has made the record yet, the old hand-off prints.
    execute("DROP TABLE [Righe dei documenti]", report());
    const HandOff alone = handOff("Fattura", "Sola", lines("SOLA"), false);
    run = runPreview("Fattura", alone.environment(), pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    shown = test::pdfText(pdf);
    EXPECT_TRUE(shown.contains("Sola") && shown.contains("SOLA2")) << shown;
    EXPECT_EQ(count("Fattura-Intestazione"), "0");
    EXPECT_EQ(count("Fattura-Dettagli"), "0");
}

// A record that cannot be read is told as the failure it is, never as rows
// that are not the document's, and nothing is printed or deleted.
TEST_F(PelPreviewRun, ARecordThatCannotBeReadIsToldAsItIs)
{
    const HandOff h = handOff("Preventivo", "Rossi Srl", {{"A1", "Riga", "pz", "1", "1,00", "0", "1,00", "22"}});
    // in place of the table, one whose every read fails
    execute("DROP TABLE [Righe dei documenti]", report());
    execute("CREATE VIEW [Righe dei documenti] AS SELECT * FROM [Tabella mancante]", report());
    const QString pdf = folder() + "/preventivo.pdf";
    for (const QStringList& environment : {h.environment(), QStringList()}) {
        const Run run = runPreview("Preventivo", environment, pdf);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains("Impossibile leggere il documento da stampare in "
                                        + QDir::toNativeSeparators(report()) + ": "))
            << run.errors;
        EXPECT_TRUE(run.errors.contains("Tabella mancante. Non è stato stampato né eliminato nulla.")) << run.errors;
        EXPECT_FALSE(run.errors.contains("non sono quelle del documento")) << run.errors;
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_EQ(count("Preventivo-Intestazione"), "1");
        EXPECT_EQ(count("Preventivo-Dettagli"), "1");
    }
}

// The report database on a disk with (almost) no room left: the preview
// says so once, with the database's file and "disco pieno", prints nothing
// and leaves the document to be printed again.
TEST_F(PelPreviewRun, AReportDatabaseOnAFullDiskIsToldWithItsFileOnce)
{
    test::SmallDisk disk(2048);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const HandOff h = handOff("Fattura", "Rossi Srl", {{"A1", "Viti inox", "pz", "2", "10,00", "0", "20,00", "22"}});
    platform::jet::detail::closeParkedHandles(report());
    const QString full = disk.path() + "/Pelmora";
    const QString copy = full + "/PELDATA.MDB";
    ASSERT_TRUE(QDir().mkpath(full));
    ASSERT_TRUE(QFile::copy(report(), copy));
    const QString pdf = folder() + "/fattura.pdf";
    for (const int kilobytes : {0, 4}) {
        SCOPED_TRACE(kilobytes);
        ASSERT_TRUE(disk.leaveFree(kilobytes));
        const Run run = runPreview("Fattura", h.environment(), pdf, full);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_EQ(run.errors.count(QDir::toNativeSeparators(copy) + ": disco pieno"), 1) << run.errors;
        EXPECT_FALSE(QFileInfo::exists(pdf));
        ASSERT_TRUE(disk.leaveFree(1024));
        EXPECT_EQ(value("select count(*) from [Fattura-Dettagli]", copy), "1");
        platform::jet::detail::closeParkedHandles(copy);
    }
}

} // namespace
