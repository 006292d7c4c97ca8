// Two stations on one data folder printing at the same moment: each printout
// holds what its own window asked for, and nothing of a hand-off stays behind.
#include "support/PdfText.h"
#include "support/Station.h"
#include "support/SuiteTest.h"

#include "platform/jet/Jet.h"
#include "platform/printing/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <memory>
#include <optional>

namespace {

// Fixture that gives each test its own data folder holding a fresh Pelmora/PELDATA.MDB built from
// the schema script, and a scratch folder for the stations.
class TwoStationsPrint : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, because folder() and pathOf() are used right after it.
        DatabaseTest::SetUp();
        QDir().mkpath(folder() + "/Pelmora");
        platform::jet::createDatabase(pathOf("Pelmora/PELDATA.MDB"), QString(),
                                      QStringLiteral(BRENVIK_SCHEMA_DIR "/peldata.sql"));
        // after the test's own scratch folder is made, in the usual place
        temporary.emplace();
        // If the scratch folder is not valid, the ASSERT ends the test here, before any station
        // starts.
        ASSERT_TRUE(temporary->isValid());
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the scratch folder is released while the
        // base fixture still exists.
        temporary.reset();
        DatabaseTest::TearDown();
    }

    // Starts one station per argument list and sends both "go" once both are ready.
    std::vector<std::unique_ptr<test::Station>> startTogether(const std::vector<QStringList>& arguments)
    {
        // Each station must reach ready without printing a line; an empty list is expected. EXPECT
        // rather than ASSERT means a station that printed still gets "go".
        std::vector<std::unique_ptr<test::Station>> stations;
        for (const QStringList& a : arguments) {
            stations.push_back(std::make_unique<test::Station>(a));
            EXPECT_EQ(stations.back()->untilReady(), QStringList());
        }
        // "go" is sent only after every station is ready, so the stations start their work as
        // close together as possible.
        for (auto& s : stations)
            s->send(QStringLiteral("go"));
        return stations;
    }

    QString reportCount(const QString& table)
    {
        // The table name is bracketed because report tables such as "Fattura-Intestazione" hold
        // hyphens and spaces. The count comes back as text, so callers compare it with
        // QString::number or a literal.
        return value("select count(*) from [" + table + "]", QStringLiteral("Pelmora/PELDATA.MDB"));
    }

    // Kept in an optional so it is built after the base setup and destroyed before the base
    // teardown.
    std::optional<test::StationsTemporaryFolder> temporary;
};

// A hand-off as the documents window told it: the program, its argument and
// folder, the variables it adds, and the recipient it was made for.
struct HandOff {
    // Made by the test from the station and line index, "Alfa1" to "Beta4", not read from the
    // station's output.
    QString recipient;
    QString program, argument, folder;
    QStringList environment;
};

// The caller owns the returned process and must wait for it. Each "NAME=value" entry splits at its
// first '=', so "A=b=c" gives name A and value "b=c". PELPREVIEW_PDF is inserted after the
// hand-off's variables and overrides any of the same name.
QProcess* startPreview(const HandOff& h, const QString& pdf)
{
    auto* preview = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : h.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    environment.insert(QStringLiteral("PELPREVIEW_PDF"), pdf);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    preview->setProcessEnvironment(environment);
    preview->setWorkingDirectory(h.folder);
    preview->start(h.program, {h.argument});
    return preview;
}

TEST_F(TwoStationsPrint, EachPreviewPrintsTheDocumentItsWindowHandedOver)
{
    constexpr int kEach = 4;
    auto stations = startTogether({{"document", "Fattura", "Alfa", QString::number(kEach)},
                                   {"document", "Fattura", "Beta", QString::number(kEach)}});
    std::vector<HandOff> handOffs;
    // Every line reads "started", then program, argument and folder, then the variables, separated
    // by tabs. The hand-off for line n of station s lands at index s*kEach+n: Alfa at 0 to 3, Beta
    // at 4 to 7.
    for (size_t s = 0; s < stations.size(); ++s) {
        const QStringList lines = stations[s]->finish();
        ASSERT_EQ(lines.size(), kEach) << lines.join('\n');
        for (int n = 0; n < kEach; ++n) {
            const QStringList parts = lines[n].split('\t');
            ASSERT_GE(parts.size(), 4) << lines[n];
            ASSERT_EQ(parts[0], "started") << lines[n];
            handOffs.push_back({(s == 0 ? "Alfa" : "Beta") + QString::number(n + 1), parts[1], parts[2], parts[3],
                                parts.mid(4)});
        }
    }
    // Before any preview runs, the report tables hold one header per document of both stations (8)
    // and two detail rows per document (16).
    ASSERT_EQ(reportCount("Fattura-Intestazione"), QString::number(2 * kEach));
    ASSERT_EQ(reportCount("Fattura-Dettagli"), QString::number(4 * kEach));

    // Two previews one at a time, the later hand-off first, then the rest at once.
    const std::vector<std::vector<int>> runs = {{kEach}, {0}, {1, kEach + 1, 2, kEach + 2, 3, kEach + 3}};
    // Indices kEach and 0 are Beta1 and Alfa1, each run alone. The last run interleaves Alfa2..4
    // with Beta2..4.
    for (const auto& run : runs) {
        // Every preview of a run is waited on before the next run starts, and the processes are
        // freed when the vector goes out of scope.
        std::vector<std::unique_ptr<QProcess>> previews;
        for (int i : run)
            previews.emplace_back(startPreview(handOffs[size_t(i)], folder() + "/" + handOffs[size_t(i)].recipient + ".pdf"));
        for (size_t p = 0; p < previews.size(); ++p) {
            // previews[p] was started from run[p], so the failure message names its own recipient.
            EXPECT_TRUE(previews[p]->waitForFinished(60000));
            EXPECT_EQ(previews[p]->exitCode(), 0) << handOffs[size_t(run[p])].recipient.toStdString() << ": "
                                                  << previews[p]->readAllStandardError().toStdString();
        }
    }
    for (const HandOff& h : handOffs) {
        SCOPED_TRACE(h.recipient.toStdString());
        const QString shown = test::pdfText(folder() + "/" + h.recipient + ".pdf");
        // Each printout must hold its own recipient and its two rows R1 and R2, and no other
        // recipient's name.
        for (const QString& own : {h.recipient, h.recipient + "R1", h.recipient + "R2"})
            EXPECT_TRUE(shown.contains(own)) << own << "\n" << shown;
        for (const HandOff& other : handOffs)
            if (other.recipient != h.recipient) {
                EXPECT_FALSE(shown.contains(other.recipient)) << other.recipient << "\n" << shown;
            }
    }
    // Once every preview has finished, no report row remains in any of the three tables.
    EXPECT_EQ(reportCount("Fattura-Intestazione"), "0");
    EXPECT_EQ(reportCount("Fattura-Dettagli"), "0");
    EXPECT_EQ(reportCount("Righe dei documenti"), "0");
}

// Without a printer each printout goes to the first free "stampa" file of
// the shared folder: two stations printing at once never write into one
// file, and each file holds its own printout whole.
TEST_F(TwoStationsPrint, PrintoutsWithoutAPrinterEachGetAFileOfTheirOwn)
{
    if (platform::Printer::hasSystemPrinter())
        GTEST_SKIP() << "this machine has a printer";
    // Fifty printouts in all, from two stations of 25 each, so that file choices overlap.
    constexpr int kEach = 25;
    auto stations = startTogether({{"pdf", "Alfa", QString::number(kEach)}, {"pdf", "Beta", QString::number(kEach)}});
    QMap<QString, QString> printed; // file, its text
    for (size_t s = 0; s < stations.size(); ++s) {
        const QStringList lines = stations[s]->finish();
        ASSERT_EQ(lines.size(), kEach) << lines.join('\n');
        for (int n = 0; n < kEach; ++n) {
            // The 8-character "printed " prefix is stripped, leaving the file path. A path already
            // seen means the two stations wrote into one file.
            ASSERT_TRUE(lines[n].startsWith("printed ")) << lines[n];
            const QString file = lines[n].mid(8);
            EXPECT_FALSE(printed.contains(file)) << file;
            printed.insert(file, (s == 0 ? "Alfa" : "Beta") + QString::number(n + 1));
        }
    }
    ASSERT_EQ(printed.size(), 2 * kEach);
    for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
        // Each file lies directly in the shared data folder.
        EXPECT_EQ(QFileInfo(it.key()).absolutePath(), QFileInfo(folder()).absoluteFilePath());
        // The trimmed text must equal exactly the label its station printed, so no printout was
        // cut or mixed with another.
        EXPECT_EQ(test::pdfText(it.key()).trimmed(), it.value()) << it.key();
    }
    // The folder must hold exactly the 50 printed files and no extra "stampa" file.
    EXPECT_EQ(QDir(folder()).entryList({"stampa*.pdf"}, QDir::Files).size(), 2 * kEach);
}

TEST_F(TwoStationsPrint, ListsPrintedAtOnceEachHoldTheirOwnRows)
{
    constexpr int kParties = 30, kRounds = 15;
    QStringList customers, suppliers, fill;
    // Codes are zero-padded to five digits: i = 7 gives "CL00007". Both tables are filled before
    // the stations start.
    for (int i = 1; i <= kParties; ++i) {
        customers << QStringLiteral("CL%1").arg(i, 5, 10, QLatin1Char('0'));
        suppliers << QStringLiteral("FO%1").arg(i, 5, 10, QLatin1Char('0'));
        fill << "insert into clienti (Codice, [Ragione sociale]) values ('" + customers.last() + "', 'Cliente')"
             << "insert into fornitori (Codice, [Ragione sociale]) values ('" + suppliers.last() + "', 'Fornitore')";
    }
    executeAll(fill);

    auto stations = startTogether({{"list", "VaroltoBase.Clienti", QString::number(kRounds)},
                                   {"list", "VaroltoBase.Fornitori", QString::number(kRounds)}});
    const QStringList expected[] = {customers, suppliers};
    for (size_t s = 0; s < stations.size(); ++s) {
        const QStringList lines = stations[s]->finish();
        EXPECT_EQ(lines.size(), kRounds) << lines.join('\n');
        for (const QString& line : lines)
            EXPECT_EQ(line.toStdString(), ("printed " + expected[s].join(',')).toStdString()) << "station " << s;
    }
    // The scratch databases were the stations' own, and went with them.
    EXPECT_FALSE(QFileInfo::exists(pathOf("tmp.mdb")));
    // Once the stations have finished, no "brenvik-*" entry may remain in the scratch folder.
    EXPECT_EQ(QDir(temporary->path()).entryList({"brenvik-*"}, QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
