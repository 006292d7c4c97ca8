// How a printout reaches its PDF file: whole or not at all, the earlier file
// kept until then, links followed only where that is safe, the cause of a
// failure from the call that failed.
#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/printing/WriteFailure.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/FileFailure.h"
#include "platform/runtime/WholeFile.h"
#include "platform/settings/Settings.h"
#include "support/PrivateGroup.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kEarlier = "%PDF-1.4\n% the earlier printout, to be kept byte for byte\n";

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

void put(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file;
    f.write(bytes);
}

bool isWholePdf(const QByteArray& bytes) { return bytes.startsWith("%PDF-1.4\n") && bytes.endsWith("%%EOF\n"); }

// The printouts' temporaries in a folder.
QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".brenvik-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Sets a file's times back, as a temporary left long ago.
void age(const QString& file)
{
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// No file may grow beyond `bytes` while this lives; past it a write fails
// with EFBIG (the signal that would end the program is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

class PrintoutFile : public test::SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        p.setRecording(false);
        platform::setPrintFileNoticeHook([this](const QString& f) { noticed << f; });
    }
    void TearDown() override
    {
        platform::setPrintFileNoticeHook(nullptr);
        p.setRecording(true);
        SuiteTest::TearDown();
    }

    // Prints a list of that many lines to `file` (none: the first free
    // name); gives the message of its failure, empty when it was saved.
    QString print(const QString& file, int lines = 3000)
    {
        platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
        try {
            p.setFontName(platform::fixedPitchFamily(QStringLiteral("Courier New")));
            for (int i = 0; i < lines; ++i) {
                if (p.CurrentY() + 2 * p.TextHeight(QStringLiteral("X")) > p.ScaleHeight())
                    p.NewPage();
                p.Print(QStringLiteral("AR%1 Articolo di prova numero %1").arg(i, 6, 10, QLatin1Char('0')));
            }
            p.EndDoc();
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 482);
            p.KillDoc();
            return e.description();
        }
        return QString();
    }
    static QString notMade(const QString& file, const QString& cause)
    {
        return QStringLiteral("Impossibile scrivere la stampa nel file %1: %2").arg(file, cause);
    }
    static QString notSaved(const QString& file, const QString& cause)
    {
        return QStringLiteral("La stampa non è stata salvata nel file %1: %2").arg(file, cause);
    }

    // The station printing that many lines to `file` (its own setting),
    // under strace with `tracing` when given, with `environment` added,
    // `meanwhile` done every 50 ms while it runs: what it said, or "<still
    // running>" after a minute.
    QString station(const QString& file, const QStringList& tracing = {}, const QStringList& environment = {},
                    int lines = 30000, const std::function<void()>& meanwhile = {})
    {
        QTemporaryDir settings;
        put(settings.filePath(QStringLiteral("Brenvik/Telvano.ini")), "[Stampa]\nPDF=" + QFile::encodeName(file) + "\n");
        QProcess run;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        for (const QString& entry : environment)
            e.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        // no leak check in a sanitized build: it cannot run under ptrace
        if (!tracing.isEmpty())
            e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        run.setProcessEnvironment(e);
        const QStringList printing{QStringLiteral(BRENVIK_STATION), QStringLiteral("pdf"), QStringLiteral("Riga"),
                                   QStringLiteral("1"), QString::number(lines)};
        if (tracing.isEmpty())
            run.start(printing[0], printing.mid(1));
        else
            run.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                      QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                  QStringLiteral("/dev/null")} + tracing + printing);
        run.write("go\n");
        run.closeWriteChannel();
        QElapsedTimer took;
        took.start();
        while (!run.waitForFinished(50)) {
            if (meanwhile)
                meanwhile();
            if (took.elapsed() > 60000) {
                run.kill();
                run.waitForFinished();
                return QStringLiteral("<still running>");
            }
        }
        return QString::fromUtf8(run.readAllStandardOutput());
    }
    static bool hasStrace() { return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(); }

    platform::Printer& p = platform::printer();
    QStringList noticed;
};

// A write refused half way (a file-size limit, a disk that fills) leaves the
// earlier file as it was, also at the end of a chain of links, and nothing
// of the new one; the cause is the error of the write.
TEST_F(PrintoutFile, AFailedWriteLeavesTheEarlierFileByteForByte)
{
    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    put(file, kEarlier);
    {
        FileSizeLimit limit(16 * 1024);
        EXPECT_EQ(print(file), notSaved(file, QStringLiteral("file troppo grande")));
    }
    EXPECT_EQ(bytesOf(file), kEarlier);

    // a.pdf -> b.pdf -> altrove/c.pdf
    const QString end = pathOf(QStringLiteral("altrove/c.pdf"));
    put(end, kEarlier);
    ASSERT_TRUE(QFile::link(QStringLiteral("b.pdf"), pathOf(QStringLiteral("a.pdf"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("altrove/c.pdf"), pathOf(QStringLiteral("b.pdf"))));
    {
        FileSizeLimit limit(16 * 1024);
        EXPECT_EQ(print(pathOf(QStringLiteral("a.pdf"))),
                  notSaved(pathOf(QStringLiteral("a.pdf")), QStringLiteral("file troppo grande")));
    }
    EXPECT_EQ(bytesOf(end), kEarlier);
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("a.pdf"))).isSymLink());
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("b.pdf"))).isSymLink());

    test::SmallDisk disk(32);
    if (disk.mounted()) {
        const QString full = disk.path() + QStringLiteral("/elenco.pdf");
        put(full, kEarlier);
        EXPECT_EQ(print(full), notSaved(full, QStringLiteral("disco pieno")));
        EXPECT_EQ(bytesOf(full), kEarlier);
        EXPECT_EQ(temporariesIn(disk.path()), QStringList());
    } else {
        std::cout << "[ NOTE ] " << disk.whyNot().toStdString() << ": the full disk is /dev/full's only\n";
    }
    EXPECT_EQ(temporariesIn(folder()), QStringList());
    EXPECT_EQ(temporariesIn(pathOf(QStringLiteral("altrove"))), QStringList());
    EXPECT_TRUE(noticed.isEmpty());

    // and, with room, the end of the chain is replaced whole, the links stay
    EXPECT_EQ(print(pathOf(QStringLiteral("a.pdf"))), QString());
    EXPECT_TRUE(isWholePdf(bytesOf(end)));
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("a.pdf"))).isSymLink());
    EXPECT_EQ(noticed, QStringList{pathOf(QStringLiteral("a.pdf"))});
}

// The writes of a traced program's threads, in the order each thread made
// them, from strace's log with paths (-y): for each, whether it wrote one of
// the printouts' temporaries.
std::map<QByteArray, std::vector<bool>> writesOf(const QByteArray& log)
{
    std::map<QByteArray, std::vector<bool>> writes;
    for (const QByteArray& line : log.split('\n')) {
        const qsizetype call = line.indexOf(" write(");
        if (call > 0)
            writes[line.left(call).trimmed()].push_back(line.mid(call, line.indexOf('>', call) - call).contains("/.brenvik-"));
    }
    return writes;
}

// A program killed at any write of its printout (the station, under strace)
// leaves the earlier file or the whole new one, never a cut one; what it
// left beside the file is removed by the next printout, once old.
TEST_F(PrintoutFile, AProgramKilledWhilePrintingLeavesTheEarlierFileOrAWholeOne)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed: no program can be killed at a chosen write";
    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    // the station reads the setting from a settings folder of its own
    QTemporaryDir settings;
    put(settings.filePath(QStringLiteral("Brenvik/Telvano.ini")),
        "[Stampa]\nPDF=" + QFile::encodeName(file) + "\n");
    const QString log = pathOf(QStringLiteral("strace.log"));
    const auto station = [&](const QStringList& tracing) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        run.setProcessEnvironment(environment);
        // a printout of a few blocks of the file: a write each
        run.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-o"), log}
                              + tracing
                              + QStringList{QStringLiteral(BRENVIK_STATION), QStringLiteral("pdf"),
                                            QStringLiteral("Riga"), QStringLiteral("1"), QStringLiteral("20000")});
        run.write("go\n");
        run.closeWriteChannel();
        EXPECT_TRUE(run.waitForFinished(120000));
        return QString::fromUtf8(run.readAllStandardOutput());
    };

    // The writes of a whole run, and the file it makes: the thread that
    // writes the printout, and which of its writes (strace counts each
    // thread's calls on their own) are the printout's.
    put(file, kEarlier);
    const QString whole = station({QStringLiteral("-e"), QStringLiteral("trace=write")});
    ASSERT_TRUE(whole.contains(QStringLiteral("printed ") + file)) << whole;
    const QByteArray made = bytesOf(file);
    ASSERT_TRUE(isWholePdf(made));
    std::vector<int> pdfWrites;
    for (const auto& [thread, writes] : writesOf(bytesOf(log)))
        for (std::size_t n = 0; n < writes.size(); ++n)
            if (writes[n])
                pdfWrites.push_back(int(n) + 1);
    ASSERT_GE(pdfWrites.size(), 3u) << bytesOf(log).constData();

    std::vector<QStringList> kills;
    for (const int n : pdfWrites)
        kills.push_back({QStringLiteral("-e"), QStringLiteral("trace=write"), QStringLiteral("-e"),
                         QStringLiteral("inject=write:signal=KILL:when=%1").arg(n)});
    for (const char* call : {"fsync", "rename", "renameat", "renameat2"})
        kills.push_back({QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL").arg(QLatin1String(call))});
    int earlier = 0, replaced = 0;
    for (std::size_t k = 0; k < kills.size(); ++k) {
        const QStringList& kill = kills[k];
        SCOPED_TRACE(kill.join(' ').toStdString());
        put(file, kEarlier);
        const QString said = station(kill);
        const QByteArray now = bytesOf(file);
        EXPECT_TRUE(now == kEarlier || now == made) << now.size() << " bytes: " << said.toStdString();
        (now == kEarlier ? earlier : replaced) += 1;
        if (k < pdfWrites.size()) { // killed at a write of the printout, not at another
            const auto writes = writesOf(bytesOf(log));
            EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const auto& thread) {
                return thread.second.back();
            })) << bytesOf(log).constData();
        }
    }
    std::cout << "[ NOTE ] " << kills.size() << " kills (" << pdfWrites.size() << " at the printout's writes): the earlier file kept " << earlier
              << ", the whole new one " << replaced << ", " << temporariesIn(folder()).size() << " temporaries left\n";
    EXPECT_GT(earlier, 0);
    EXPECT_GT(replaced, 0);

    // Fresh, they may be another printout's at work; old and unlocked, a killed one's.
    EXPECT_EQ(print(file, 10), QString());
    EXPECT_FALSE(temporariesIn(folder()).isEmpty());
    for (const QString& left : temporariesIn(folder()))
        age(QDir(folder()).filePath(left));
    EXPECT_EQ(print(file, 10), QString());
    EXPECT_EQ(temporariesIn(folder()), QStringList());
}

// A program under a file-size limit is not ended by it: the printout that
// passes the limit is told with its cause and the earlier file stays.
TEST_F(PrintoutFile, AProgramUnderAFileSizeLimitTellsItAndKeepsTheEarlierFile)
{
    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    QTemporaryDir settings;
    put(settings.filePath(QStringLiteral("Brenvik/Telvano.ini")),
        "[Stampa]\nPDF=" + QFile::encodeName(file) + "\n");
    put(file, kEarlier);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    run.setProcessEnvironment(environment);
    run.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit {16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    run.start(QStringLiteral(BRENVIK_STATION),
              {QStringLiteral("pdf"), QStringLiteral("Riga"), QStringLiteral("1"), QStringLiteral("30000")});
    run.write("go\n");
    run.closeWriteChannel();
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString said = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("file troppo grande"))) << said.toStdString();
    EXPECT_EQ(bytesOf(file), kEarlier);
}

// Only a killed program's temporaries go: of the user's, ours by their name,
// files, old, and locked by no one.
TEST_F(PrintoutFile, OnlyAKilledPrintoutsTemporariesAreRemoved)
{
    const QString old = pathOf(QStringLiteral(".brenvik-Ab3dE6gH-elenco.pdf"));
    const QString fresh = pathOf(QStringLiteral(".brenvik-Fr3shFr3-elenco.pdf"));
    const QString locked = pathOf(QStringLiteral(".brenvik-L0ckedAb-elenco.pdf"));
    const QString others = pathOf(QStringLiteral(".brenvik-0thersAb-elenco.pdf"));
    const QString notOurs = pathOf(QStringLiteral(".brenvik-short-elenco.pdf"));
    const QString folderLike = pathOf(QStringLiteral(".brenvik-F0lderAb-elenco.pdf"));
    for (const QString& f : {old, fresh, locked, others, notOurs})
        put(f, "half");
    QDir().mkpath(folderLike);
    const bool otherUser = ::geteuid() == 0 && ::chown(QFile::encodeName(others).constData(), 12345, 12345) == 0;
    for (const QString& f : {old, locked, others, notOurs, folderLike})
        age(f);
    const int held = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(print(pathOf(QStringLiteral("elenco.pdf")), 10), QString());
    ::close(held);
    EXPECT_FALSE(QFileInfo::exists(old));
    for (const QString& f : {fresh, locked, notOurs, folderLike})
        EXPECT_TRUE(QFileInfo::exists(f)) << f;
    if (otherUser) {
        EXPECT_TRUE(QFileInfo::exists(others));
    }
}

// Without a printer a printout takes the first name that no entry holds: a
// link to nowhere holds its name and is left as it is.
TEST_F(PrintoutFile, ALinkToNowhereHoldsAFreeName)
{
    if (platform::Printer::hasSystemPrinter())
        GTEST_SKIP() << "this machine has a printer";
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("cartella-smontata/stampa.pdf")), pathOf(QStringLiteral("stampa.pdf"))));
    EXPECT_EQ(print(QString(), 10), QString());
    EXPECT_EQ(p.lastOutputFile(), pathOf(QStringLiteral("stampa-2.pdf")));
    EXPECT_EQ(noticed, QStringList{pathOf(QStringLiteral("stampa-2.pdf"))});
    EXPECT_TRUE(isWholePdf(bytesOf(pathOf(QStringLiteral("stampa-2.pdf")))));
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("stampa.pdf"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("cartella-smontata"))));
}

// The setting may name a link: followed when it is the user's own (or
// root's) in a folder that only its owner writes, or that keeps each one's
// entries to their owner; else refused, the file it names untouched.
TEST_F(PrintoutFile, ALinkIsFollowedOnlyWhereNoOneElseCouldHavePutIt)
{
    const QString victim = pathOf(QStringLiteral("casa/.profile"));
    put(victim, kEarlier);
    const auto linkIn = [&](const QString& folderName, mode_t mode, const QString& to) {
        QDir().mkpath(pathOf(folderName));
        const QString link = pathOf(folderName + QStringLiteral("/Elenco clienti.pdf"));
        QFile::link(to, link);
        ::chmod(QFile::encodeName(pathOf(folderName)).constData(), mode);
        return link;
    };
    struct Case {
        const char* what;
        QString link;
        QString told; // "" when followed
        QString end;  // the file it names
        bool run = true;
    };
    const QString others = linkIn(QStringLiteral("altrui"), 0700, victim);
    const bool chowned = ::geteuid() == 0 && ::lchown(QFile::encodeName(others).constData(), 12345, 12345) == 0;
    // a group that holds others than the user (nobody's, with _apt and sync)
    QDir().mkpath(pathOf(QStringLiteral("gruppo")));
    const bool othersGroup =
        ::chown(QFile::encodeName(pathOf(QStringLiteral("gruppo"))).constData(), -1, test::kNoGroup) == 0
        && !test::groupOfTheUserAlone(test::kNoGroup);
    const std::vector<Case> cases = {
        {"another user's link", others,
         notMade(others, QStringLiteral("il nome è un collegamento simbolico di un altro utente")), victim, chowned},
        {"a link in a folder that others write", linkIn(QStringLiteral("condivisa"), 0777, victim),
         notMade(pathOf(QStringLiteral("condivisa/Elenco clienti.pdf")),
                 QStringLiteral("il nome è un collegamento simbolico in una cartella in cui scrivono anche altri utenti")),
         victim},
        {"a link in the folder of a group with others", linkIn(QStringLiteral("gruppo"), 0770, victim),
         notMade(pathOf(QStringLiteral("gruppo/Elenco clienti.pdf")),
                 QStringLiteral("il nome è un collegamento simbolico in una cartella in cui scrivono anche altri utenti")),
         victim, othersGroup},
        {"the user's link in the folder of the user's private group", linkIn(QStringLiteral("privato"), 0775,
                                                                             QStringLiteral("../fine/c.pdf")),
         QString(), pathOf(QStringLiteral("fine/c.pdf")), test::groupOfTheUserAlone(::getegid())},
        {"the user's link in a sticky folder", linkIn(QStringLiteral("appiccicosa"), 01777, QStringLiteral("../fine/a.pdf")),
         QString(), pathOf(QStringLiteral("fine/a.pdf"))},
        {"the user's link to a file yet to be", linkIn(QStringLiteral("propria"), 0700, pathOf(QStringLiteral("fine/b.pdf"))),
         QString(), pathOf(QStringLiteral("fine/b.pdf"))},
    };
    QDir().mkpath(pathOf(QStringLiteral("fine")));
    if (!chowned)
        std::cout << "[ NOTE ] not root: no link of another user can be made, that case is not run\n";
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(print(c.link, 10), c.told);
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        if (c.told.isEmpty())
            EXPECT_TRUE(isWholePdf(bytesOf(c.end)));
        else
            EXPECT_EQ(bytesOf(c.end), kEarlier);
    }
}

// A link met as a folder of the path is held to the rule of the name's own:
// one planted in a shared folder never leads the printout into a folder of
// the user's, whatever its depth.
TEST_F(PrintoutFile, ALinkOnTheWayIsHeldToTheSameRule)
{
    const QString victim = pathOf(QStringLiteral("casa/privata/Elenco.pdf"));
    put(victim, kEarlier);
    QDir().mkpath(pathOf(QStringLiteral("condivisa")));
    ::chmod(QFile::encodeName(pathOf(QStringLiteral("condivisa"))).constData(), 0777);
    QDir().mkpath(pathOf(QStringLiteral("appiccicosa")));
    ::chmod(QFile::encodeName(pathOf(QStringLiteral("appiccicosa"))).constData(), 01777);
    QDir().mkpath(pathOf(QStringLiteral("propria")));
    const auto link = [&](const char* name, const QString& to) {
        EXPECT_TRUE(QFile::link(to, pathOf(QString::fromUtf8(name)))) << name;
        return pathOf(QString::fromUtf8(name));
    };
    link("condivisa/Esportazioni", pathOf(QStringLiteral("casa/privata")));
    link("propria/via", QStringLiteral("../condivisa"));
    link("propria/altrui", pathOf(QStringLiteral("casa/privata")));
    const bool chowned = ::geteuid() == 0
                         && ::lchown(QFile::encodeName(pathOf(QStringLiteral("propria/altrui"))).constData(), 12345,
                                     12345) == 0;
    link("propria/mia", QStringLiteral("../fine"));
    link("appiccicosa/mia", pathOf(QStringLiteral("fine")));
    QDir().mkpath(pathOf(QStringLiteral("fine")));
    const QString planted = QStringLiteral("il percorso passa per un collegamento simbolico in una cartella in cui "
                                           "scrivono anche altri utenti (Esportazioni)");
    struct Case {
        const char* what;
        QString file;
        QString told; // "" when followed
        QString end;
        bool run = true;
    };
    const std::vector<Case> cases = {
        {"a link planted in a shared folder", pathOf(QStringLiteral("condivisa/Esportazioni/Elenco.pdf")),
         notMade(pathOf(QStringLiteral("condivisa/Esportazioni/Elenco.pdf")), planted), victim},
        {"the same reached through the user's own link", pathOf(QStringLiteral("propria/via/Esportazioni/Elenco.pdf")),
         notMade(pathOf(QStringLiteral("propria/via/Esportazioni/Elenco.pdf")), planted), victim},
        {"another user's link", pathOf(QStringLiteral("propria/altrui/Elenco.pdf")),
         notMade(pathOf(QStringLiteral("propria/altrui/Elenco.pdf")),
                 QStringLiteral("il percorso passa per un collegamento simbolico di un altro utente (altrui)")),
         victim, chowned},
        {"the user's link in the user's folder", pathOf(QStringLiteral("propria/mia/a.pdf")), QString(),
         pathOf(QStringLiteral("fine/a.pdf"))},
        {"the user's link in a sticky folder", pathOf(QStringLiteral("appiccicosa/mia/b.pdf")), QString(),
         pathOf(QStringLiteral("fine/b.pdf"))},
    };
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(print(c.file, 10), c.told);
        if (c.told.isEmpty())
            EXPECT_TRUE(isWholePdf(bytesOf(c.end)));
        else
            EXPECT_EQ(bytesOf(c.end), kEarlier);
        // nor is it written in place, or beside
        EXPECT_EQ(bytesOf(victim), kEarlier);
        EXPECT_EQ(temporariesIn(pathOf(QStringLiteral("casa/privata"))), QStringList());
    }
}

// A pipe or a device named as the file is written in place only when it is
// the user's (or root's) in a folder no one else could have changed; one
// held open without being read fails the printout after a while, without
// holding the window.
TEST_F(PrintoutFile, APlantedPipeIsRefusedAndAPipeThatIsNotReadNeverHolds)
{
    const auto fifo = [&](const char* name) {
        const QString path = pathOf(QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0) << name;
        return path;
    };
    QDir().mkpath(pathOf(QStringLiteral("condivisa")));
    ::chmod(QFile::encodeName(pathOf(QStringLiteral("condivisa"))).constData(), 0777);
    const QString planted = fifo("condivisa/Elenco.pdf");
    const QString others = fifo("propria/altrui.pdf");
    const bool chowned = ::geteuid() == 0 && ::chown(QFile::encodeName(others).constData(), 12345, 12345) == 0;
    const QString own = fifo("propria/Elenco.pdf");
    struct Case {
        const char* what;
        QString file, told;
        bool run = true;
    };
    const std::vector<Case> cases = {
        {"the user's pipe in a folder others write", planted,
         notMade(planted, QStringLiteral("il nome è una pipe o un dispositivo in una cartella in cui scrivono anche "
                                         "altri utenti"))},
        {"another user's pipe", others, notMade(others, QStringLiteral("il nome è una pipe o un dispositivo di un altro utente")),
         chowned},
        {"the user's own pipe, never read", own,
         notSaved(own, QStringLiteral("la pipe o il dispositivo non ha preso dati per 10 secondi"))},
    };
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.what);
        // held open by a reader that reads nothing
        const int reader = ::open(QFile::encodeName(c.file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        QElapsedTimer took;
        took.start();
        const QString said = station(c.file);
        ::close(reader);
        EXPECT_EQ(said.trimmed(), QStringLiteral("ready\ntold ") + c.told);
        EXPECT_LT(took.elapsed(), 30000);
    }
}

// A temporary keeps its lock until it has its name, so that no clean-up of
// another station takes it for a killed program's meanwhile; and a
// temporary's age is judged by the folder's own clock, not by a computer
// whose clock runs ahead of the share's.
TEST_F(PrintoutFile, ATemporaryInUseIsNeverTakenForALeftover)
{
    if (!hasStrace())
        GTEST_SKIP() << "strace is not installed: no rename can be held back";
    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    put(file, kEarlier);
    // The rename held back three seconds: the whole temporary, waiting for its name.
    int seenUnlocked = 0, seenLocked = 0;
    QString said = station(file, {QStringLiteral("-e"), QStringLiteral("inject=rename,renameat,renameat2:delay_enter=3000000")},
                           {}, 3000, [&] {
                               for (const QString& name : temporariesIn(folder())) {
                                   const int fd = ::open(QFile::encodeName(QDir(folder()).filePath(name)).constData(),
                                                         O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                                   if (fd < 0)
                                       continue;
                                   ++(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? seenUnlocked : seenLocked);
                                   ::close(fd);
                               }
                           });
    EXPECT_TRUE(said.contains(QStringLiteral("printed ") + file)) << said.toStdString();
    EXPECT_TRUE(isWholePdf(bytesOf(file)));
    EXPECT_GT(seenLocked, 10);
    // but for the moment between its making and its lock
    EXPECT_LE(seenUnlocked, 1);

    // Fresh by the folder's clock, unlocked (a station whose lock this
    // computer cannot see), met by a station an hour ahead: it stays. An old
    // one goes.
    const QString fresh = pathOf(QStringLiteral(".brenvik-Fr3shFr3-elenco.pdf"));
    const QString old = pathOf(QStringLiteral(".brenvik-Ab3dE6gH-elenco.pdf"));
    put(fresh, "half");
    put(old, "half");
    age(old);
    said = station(file, {}, {QStringLiteral("LD_PRELOAD=" BRENVIK_CLOCK_AHEAD),
                              QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS")
                                  + QStringLiteral(":verify_asan_link_order=0")});
    EXPECT_TRUE(said.contains(QStringLiteral("printed ") + file)) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(old));
}

// A temporary that another program removes before it has its name is told
// as such, not as a folder that is not there; the earlier file stays.
TEST_F(PrintoutFile, ATemporaryRemovedByAnotherProgramIsToldAsSuch)
{
    if (!hasStrace())
        GTEST_SKIP() << "strace is not installed: no rename can be held back";
    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    put(file, kEarlier);
    // removed while its rename is held back, as a clean-up on a share would
    const QString said =
        station(file, {QStringLiteral("-e"), QStringLiteral("inject=rename,renameat,renameat2:delay_enter=2000000")}, {},
                3000, [&] {
                    for (const QString& name : temporariesIn(folder()))
                        QFile::remove(QDir(folder()).filePath(name));
                });
    EXPECT_EQ(said.trimmed(),
              QStringLiteral("ready\ntold ")
                  + notSaved(file, QStringLiteral("il file temporaneo della stampa è stato rimosso da un altro programma")));
    EXPECT_EQ(bytesOf(file), kEarlier);
}

// A failure once the file has its name (the folder's sync) is told as what
// it is: the printout is in the file, whole, but a power cut may bring the
// earlier one back.
TEST_F(PrintoutFile, AFailedSyncOfTheFolderAfterTheRenameIsToldAsSaved)
{
    if (!hasStrace())
        GTEST_SKIP() << "strace is not installed: no sync can be made to fail";
    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    put(file, kEarlier);
    // the folder's sync is the second, after the file's
    const QString said = station(file, {QStringLiteral("-e"), QStringLiteral("inject=fsync:error=EIO:when=2")});
    EXPECT_EQ(said.trimmed(),
              QStringLiteral("ready\ntold La stampa è stata salvata nel file %1, ma la cartella non è stata registrata "
                             "sul disco (errore di lettura o scrittura del disco): dopo un'interruzione di corrente "
                             "potrebbe tornare il file precedente.")
                  .arg(file));
    EXPECT_TRUE(isWholePdf(bytesOf(file)));
    EXPECT_EQ(temporariesIn(folder()), QStringList());
}

// A printout in its file all the same is a warning, not a failed step: the
// steps after it run, and nothing that failed is told.
TEST(PrintoutStepsTest, APrintoutInItsFileAllTheSameIsAWarning)
{
    std::vector<std::pair<QString, int>> shown;
    platform::setMsgBoxHook([&](const QString& prompt, int buttons, const QString&) {
        shown.emplace_back(prompt, buttons);
        return int(platform::vbOK);
    });
    platform::PrintoutSteps step;
    step([] { throw platform::PrintFileFailure::savedUnsynced(QStringLiteral("/a/b.pdf"), QStringLiteral("disco pieno")); });
    bool next = false;
    EXPECT_TRUE(step([&] { next = true; }));
    EXPECT_TRUE(next);
    EXPECT_FALSE(step.failed());
    step.tell(QStringLiteral("Impossibile stampare"), QStringLiteral("Prova"));
    platform::setMsgBoxHook(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, QStringLiteral("La stampa è stata salvata nel file /a/b.pdf, ma la cartella non è stata "
                                             "registrata sul disco (disco pieno): dopo un'interruzione di corrente "
                                             "potrebbe tornare il file precedente."));
    EXPECT_EQ(shown[0].second, platform::vbOKOnly | platform::vbExclamation);
}

// Every error number that a file's path can meet has its words.
TEST(FileFailure, EveryErrorAFileCanMeetHasItsWords)
{
    for (const int error : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR, EEXIST, EIO, EFBIG,
                            ENAMETOOLONG, EMFILE, ENFILE, EBUSY, ETXTBSY, ELOOP, ENOMEM, ENXIO, ENODEV, EINVAL, EAGAIN,
                            ESTALE, EINTR, EXDEV, EBADF, EFAULT, EMLINK, ENOTEMPTY, ETIMEDOUT, EPIPE, ENOLCK, ENOSYS,
                            EOPNOTSUPP, EOVERFLOW, ENOTCONN, ECONNRESET, ECONNABORTED, EHOSTDOWN, EHOSTUNREACH,
                            ENETDOWN, ENETUNREACH, ENOMEDIUM, EREMOTEIO, EUCLEAN, ECANCELED, EKEYEXPIRED, ENOKEY}) {
        SCOPED_TRACE(error);
        EXPECT_FALSE(platform::writeFailureCause(error).startsWith(QStringLiteral("errore di sistema")));
    }
}

// Names up to the system's limit, in bytes, whatever their characters.
TEST_F(PrintoutFile, NamesUpToTheSystemsLimit)
{
    for (const QString& name : {QString(251, QLatin1Char('x')) + QStringLiteral(".pdf"),
                                QString(125, QChar(0xE8)) + QStringLiteral("x.pdf")}) {
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const QString file = pathOf(name);
        put(file, kEarlier);
        EXPECT_EQ(print(file, 10), QString());
        EXPECT_TRUE(isWholePdf(bytesOf(file)));
        EXPECT_EQ(platform::writeFileWhole(file, kEarlier), QString());
        EXPECT_EQ(bytesOf(file), kEarlier);
    }
    EXPECT_EQ(temporariesIn(folder()), QStringList());
}

// The cause told is that of the call that failed, whatever the target.
TEST_F(PrintoutFile, TheCauseIsThatOfTheCallThatFailed)
{
    const QString missing = pathOf(QStringLiteral("nessuna/elenco.pdf"));
    const QString aFolder = pathOf(QStringLiteral("una-cartella"));
    QDir().mkpath(aFolder);
    const QString pipe = pathOf(QStringLiteral("tubo.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socket = pathOf(QStringLiteral("presa.pdf"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socket);
    const bool bound = socketName.size() < qsizetype(sizeof address.sun_path)
        && (std::strcpy(address.sun_path, socketName.constData()),
            ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // a file that may be written in a folder that takes no new file
    const QString closed = pathOf(QStringLiteral("chiusa/elenco.pdf"));
    put(closed, kEarlier);
    test::ReadOnlyPath readOnly(pathOf(QStringLiteral("chiusa")));
    const QString closedCause = ::geteuid() == 0 ? QStringLiteral("operazione non permessa") : QStringLiteral("permesso negato");

    struct Case {
        QString file, told;
        bool run = true;
    };
    const std::vector<Case> cases = {
        {missing, notMade(missing, QStringLiteral("cartella inesistente"))},
        {aFolder, notMade(aFolder, QStringLiteral("il nome è quello di una cartella"))},
        {pipe, notMade(pipe, QStringLiteral("nessun programma legge dalla pipe"))},
        {socket, notMade(socket, QStringLiteral("non è un file normale")), bound},
        {closed, notMade(closed, closedCause), readOnly.holds()},
        {QStringLiteral("/proc/version"),
         notMade(QStringLiteral("/proc/version"), QStringLiteral("la cartella non accetta file nuovi")),
         QFileInfo::exists(QStringLiteral("/proc/version"))},
        {QStringLiteral("/dev/full"), notSaved(QStringLiteral("/dev/full"), QStringLiteral("disco pieno")),
         QFileInfo::exists(QStringLiteral("/dev/full"))},
    };
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(print(c.file), c.told);
    }
    ::close(listening);
    EXPECT_EQ(bytesOf(closed), kEarlier);
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
    EXPECT_TRUE(noticed.isEmpty());
}

} // namespace
