// How a printout reaches its PDF file: whole or not at all, the earlier file
// kept until then, links followed only where that is safe, the cause of a
// failure from the call that failed.
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/WholeFile.h"
#include "platform/settings/Settings.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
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
    const std::vector<Case> cases = {
        {"another user's link", others,
         notMade(others, QStringLiteral("il nome è un collegamento simbolico di un altro utente")), victim, chowned},
        {"a link in a folder that others write", linkIn(QStringLiteral("condivisa"), 0777, victim),
         notMade(pathOf(QStringLiteral("condivisa/Elenco clienti.pdf")),
                 QStringLiteral("il nome è un collegamento simbolico in una cartella in cui scrivono anche altri utenti")),
         victim},
        {"a link in the group's folder", linkIn(QStringLiteral("gruppo"), 0770, victim),
         notMade(pathOf(QStringLiteral("gruppo/Elenco clienti.pdf")),
                 QStringLiteral("il nome è un collegamento simbolico in una cartella in cui scrivono anche altri utenti")),
         victim},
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
