/*
 * Starts outside programs and hands links, documents and folders to the desktop, each through a
 * hook that can replace the real call. StartProgram finds the program, builds argument and
 * environment lists with ExecLists, starts it with posix_spawn in a new session and leaves a
 * detached thread to reap it; startOpenedProgram instead forks twice and executes an already
 * opened descriptor, learning of failure through a close-on-exec pipe. The link helpers turn
 * stored text into http, https or mailto URLs, OpenUrl hands them on, and openOrTell adds a
 * message box when nothing opens.
 */
#include "platform/dialogs/Desktop.h"

#include "platform/dialogs/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
StartProgramHook& startHook()
{
    // Each hook is a function-local static, empty until set; an empty one sends calls to the real
    // spawn or desktop call.
    static StartProgramHook h;
    return h;
}
std::function<bool(const QUrl&)>& urlHook()
{
    static std::function<bool(const QUrl&)> h;
    return h;
}

// A list of texts as exec takes it, ending in a null.
struct CList {
    std::vector<QByteArray> texts;
    std::vector<char*> pointers;
    char* const* get()
    {
        // The pointers point into the buffers held by texts, so texts must stay unchanged and the
        // CList alive until exec has used them; each call rebuilds the array and ends it with the
        // null exec needs.
        pointers.clear();
        for (QByteArray& t : texts)
            pointers.push_back(t.data());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

// The arguments and environment exec takes: `first` as argv[0], then `arguments`;
// what this process has, with `environment` ("NAME=value" each) added.
struct ExecLists {
    CList argv, envp;
    ExecLists(const QString& first, const QStringList& arguments, const QStringList& environment)
    {
        argv.texts.push_back(QFile::encodeName(first));
        for (const QString& a : arguments)
            argv.texts.push_back(a.toLocal8Bit());
        QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            // An entry replaces an inherited variable of the same name; the name ends at the first
            // '=', so "A=b=c" sets A to "b=c", and an entry without '=' such as "FOO" gets an
            // empty value.
            inherited.insert(entry.left(equals), equals < 0 ? QString() : entry.mid(equals + 1));
        }
        for (const QString& entry : inherited.toStringList())
            envp.texts.push_back(entry.toLocal8Bit());
    }
};
} // namespace

void setStartProgramHook(StartProgramHook hook)
{
    startHook() = std::move(hook);
}

void setOpenUrlHook(std::function<bool(const QUrl&)> hook) { urlHook() = std::move(hook); }

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                  const QStringList& environment)
{
    if (program.isEmpty())
        return false;
    if (startHook())
        return startHook()(program, arguments, workingFolder, environment);
    // A name with a slash is used as a path as it stands; a bare name is searched in PATH, and one
    // found nowhere starts nothing.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    ExecLists lists(path, arguments, environment);

    // In a session of its own, and with the default action for every signal
    // this process ignores for itself (a file past the size limit).
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    const QByteArray folder = QFile::encodeName(workingFolder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = 0;
    char* const* argv = lists.argv.get();
    const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv, lists.envp.get());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return false;
    // reaped when it ends, whenever that is, so that it leaves no zombie behind
    std::thread([pid] {
        int status = 0;
        // waitpid is retried while a signal interrupts it, so the child is reaped however long it
        // runs; nothing waits for the detached thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool startOpenedProgram(int file, const QString& program, const QStringList& arguments, const QString& workingFolder,
                        const QStringList& environment)
{
    if (file < 0)
        return false;
    if (startHook())
        return startHook()(program, arguments, workingFolder, environment);
    // All the child needs is made before the fork: after it, system calls only.
    ExecLists lists(program, arguments, environment);
    char* const* args = lists.argv.get();
    char* const* env = lists.envp.get();
    const QByteArray folder = QFile::encodeName(workingFolder);
    int report[2];
    // Close-on-exec: a successful exec closes the grandchild's write end without writing, while
    // any failure writes errno into it before exiting.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // The program is no child of this one (no zombie left): the middle one goes at once.
        const pid_t program = ::fork();
        if (program > 0)
            ::_exit(0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGXFSZ, SIG_DFL);
        // a script's interpreter opens it again through the descriptor: one that stays open
        const int kept = program == 0 ? ::fcntl(file, F_DUPFD, 0) : -1;
        // The duplicate made by F_DUPFD has close-on-exec cleared, so it stays open in the started
        // program; execveat with an empty path and AT_EMPTY_PATH runs the file behind it. A failed
        // chdir skips the exec and reports its errno.
        if (kept >= 0 && (folder.isEmpty() || ::chdir(folder.constData()) == 0))
            ::execveat(kept, "", args, env, AT_EMPTY_PATH);
        // Reached only when no exec happened, a failed second fork included, whose errno is
        // reported the same way.
        const int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    // Only the middle child is waited for, and it exits at once; the parent's write end is closed
    // first so the read below ends once the grandchild has execed or exited.
    if (child > 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    // closed by the exec alone: nothing read is a program started
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // A failed first fork also reads nothing, as no writer is left, which the check of child rules
    // out.
    return child > 0 && n == 0;
}

bool OpenUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (urlHook())
        return urlHook()(url);
    return QDesktopServices::openUrl(url);
}

bool openOrTell(const QUrl& url, const QString& what)
{
    if (!url.isValid())
        return false;
    if (OpenUrl(url))
        return true;
    // Qt only says so on standard error; the usual cause on Linux is a
    // desktop without xdg-utils.
    const QString why = QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()
                            ? QStringLiteral("sul computer manca il programma che apre file e collegamenti "
                                             "con l'applicazione scelta (xdg-open, del pacchetto xdg-utils)")
                            : QStringLiteral("il desktop non ha avviato alcun programma per aprirlo");
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    MsgBox(QStringLiteral("Impossibile aprire ") + what + QStringLiteral(" \"") + shown + QStringLiteral("\": ") + why
               + QLatin1Char('.'),
           vbOKOnly | vbExclamation);
    return false;
}

QUrl webAddressUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QUrl();
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.?)"));
    const auto m = scheme.match(t);
    QString address = QStringLiteral("http://") + t;
    if (m.hasMatch()) {
        const QString s = m.captured(1).toLower();
        if (s == QLatin1String("http") || s == QLatin1String("https"))
            address = t;
        else if (!m.captured(2).isEmpty() && m.captured(2).at(0).isDigit())
            ; // a host with its port ("www.example.it:8080"), no scheme
        else
            return QUrl();
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (s != QLatin1String("http") && s != QLatin1String("https")))
        return QUrl();
    return url;
}

bool openWebAddress(const QString& text) { return openOrTell(webAddressUrl(text), QStringLiteral("la pagina web")); }

QUrl mailUrl(const QString& text)
{
    QString t = text.trimmed();
    // The 7 characters of a leading "mailto:", in any case, are dropped so the scheme is not
    // doubled when set.
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        t = t.mid(7);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(t);
    return url;
}

bool openMail(const QString& text) { return openOrTell(mailUrl(text), QStringLiteral("il collegamento")); }

bool OpenDocument(const QString& path, const QString& what)
{
    const QFileInfo f(path);
    // Anything that is not an existing regular file, or that is executable, is refused before the
    // desktop sees it.
    if (!f.isFile() || f.isExecutable())
        return false;
    return openOrTell(QUrl::fromLocalFile(f.absoluteFilePath()), what);
}

bool OpenFolder(const QString& path)
{
    const QFileInfo f(path);
    if (!f.isDir())
        return false;
    return openOrTell(QUrl::fromLocalFile(f.absoluteFilePath()), QStringLiteral("la cartella"));
}

QString helpFileOfPage(const QString& page)
{
    QString file = page.trimmed();
    // At most one prefix is stripped, matched ignoring case; "its:C:\Guida\a.chm::/x.htm" gives
    // "C:/Guida/a.chm".
    for (const QString& prefix : {QStringLiteral("mk:@MSITStore:"), QStringLiteral("ms-its:"), QStringLiteral("its:")}) {
        if (file.startsWith(prefix, Qt::CaseInsensitive)) {
            file = file.mid(prefix.size());
            break;
        }
    }
    const int topic = file.indexOf(QLatin1String("::"));
    if (topic >= 0)
        file = file.left(topic);
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return file;
}

} // namespace platform
