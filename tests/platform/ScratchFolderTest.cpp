// The running program's own scratch folder: where it is made, what is told
// when it cannot be, and which folders a program that starts removes.
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/ReadOnlyPath.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first folder that can be written takes it, private to the user, named
// after the program; when none can, the first folder and why are told.
TEST(ScratchFolder, MadeInTheFirstFolderThatCanBeWrittenOrToldInItalian)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString open = root.filePath(QStringLiteral("aperta"));
    const QString shut = root.filePath(QStringLiteral("chiusa"));
    const QString shut2 = root.filePath(QStringLiteral("chiusa2"));
    const QString missing = root.filePath(QStringLiteral("nessuna"));
    for (const QString& f : {open, shut, shut2})
        ASSERT_TRUE(QDir().mkpath(f));
    const test::ReadOnlyPath readOnly(shut), readOnly2(shut2);
    if (!readOnly.holds())
        GTEST_SKIP() << "the file system lets this user write anyway";

    const QRegularExpression own(QStringLiteral("^brenvik-%1-%2-[0-9]+-[A-Za-z0-9]{6}$").arg(platform::scratchMark()).arg(::getpid()));
    const struct {
        const char* name;
        QStringList parents;
        QString madeIn; // "" when it is told
        QString cause;
    } cases[] = {
        {"an open folder", {open, shut}, open, {}},
        {"a closed folder, then an open one", {shut, open}, open, {}},
        {"a missing folder, then an open one", {missing, open}, open, {}},
        // root passes over permissions: only the immutable mark stops it
        {"closed folders only", {shut, shut2}, {},
         ::geteuid() == 0 ? QStringLiteral("(operazione non permessa)") : QStringLiteral("(permesso negato)")},
        {"a missing folder, then a closed one", {missing, shut}, {}, QStringLiteral("(cartella inesistente)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString made;
        try {
            made = platform::makeOwnFolder(c.parents);
        } catch (const platform::RuntimeError& e) {
            ASSERT_TRUE(c.madeIn.isEmpty()) << e.description();
            EXPECT_EQ(e.number(), platform::ErrFileIO);
            EXPECT_TRUE(e.description().startsWith(
                QStringLiteral("Impossibile preparare la stampa: non è stato possibile creare una cartella di lavoro "
                               "nella cartella temporanea %1 ")
                    .arg(c.parents.front())))
                << e.description();
            EXPECT_TRUE(e.description().contains(c.cause)) << e.description();
            continue;
        }
        ASSERT_FALSE(c.madeIn.isEmpty()) << made;
        const QFileInfo info(made);
        EXPECT_EQ(info.absolutePath(), c.madeIn);
        EXPECT_TRUE(own.match(info.fileName()).hasMatch()) << made;
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(QFile::permissions(made), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                          | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QDir(made).removeRecursively();
    }
}

// A process id that no process has now: one that ran and ended.
qint64 endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    EXPECT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();
    EXPECT_TRUE(p.waitForFinished());
    return pid;
}

// A scratch folder's name for a process of the machine and boot that `mark` names.
QString named(const QString& mark, qint64 pid, quint64 start, const char* tail = "aB3dE9")
{
    return QStringLiteral("brenvik-%1-%2-%3-%4").arg(mark).arg(pid).arg(start).arg(QLatin1String(tail));
}

// The same mark with one part changed: another machine's (0) or boot's (1).
QString otherMark(const QString& mark, int part)
{
    QStringList parts = mark.split(QLatin1Char('-'));
    parts[part] = parts[part] == QLatin1String("00000000") ? QStringLiteral("11111111") : QStringLiteral("00000000");
    return parts.join(QLatin1Char('-'));
}

// Sets when a folder was last changed, in seconds since the epoch.
bool changedAt(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// What a program that starts removes from the temporary folder: only the
// folders of this user's programs of this machine that no longer run.
TEST(ScratchFolder, AProgramThatStartsRemovesOnlyTheFoldersOfThisUsersEndedPrograms)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir t(temporary.path());
    const qint64 ended = endedProcess();
    const QString mine = QFileInfo(platform::makeOwnFolder({temporary.path()})).fileName();
    const QString mark = platform::scratchMark();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{8}$")).match(mark).hasMatch()) << mark.toStdString();
    ASSERT_EQ(mine.section(QLatin1Char('-'), 1, 2), mark);
    const quint64 myStart = mine.section(QLatin1Char('-'), 4, 4).toULongLong();
    const QString elsewhere = t.filePath(QStringLiteral("altrove"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const bool asRoot = ::geteuid() == 0;

    const struct {
        QString name;
        const char* kind;
        bool stays;
    } cases[] = {
        {named(mark, ended, 123456), "folder", false},
        {named(mark, ended, 0), "folder", false},
        // the id now names this program, which started at another time
        {named(mark, ::getpid(), myStart + 1), "folder", false},
        {mine, "made", true},
        {named(mark, ::getpid(), 0), "folder", true},
        {QStringLiteral("brenvik-aB3dE9"), "folder", true}, // no program of its own named
        // a process id of another machine (or of a build that named none) says nothing here
        {named(otherMark(mark, 0), ended, 123456), "folder", true},
        {QStringLiteral("brenvik-%1-123456-aB3dE9").arg(ended), "folder", true},
        // this machine's earlier boot: its programs ended with it, whatever their ids
        {named(otherMark(mark, 1), ::getpid(), myStart, "pQ7rS3"), "folder of an earlier boot", false},
        // another boot mark changed since this boot began: another namespace's program
        {named(otherMark(mark, 1), ended, 123456), "folder", true},
        {named(mark, ended, 123456, "cD4eF0"), "link", true},
        {named(mark, ended, 123456, "gH5iJ1"), "file", true},
        {QStringLiteral("altro-%1-123456-aB3dE9").arg(ended), "folder", true},
        {named(mark, ended, 123456, "kL6mN2"), asRoot ? "another user's" : "folder", asRoot},
    };
    for (const auto& c : cases) {
        const QString path = t.filePath(c.name);
        const QString kind = QString::fromLatin1(c.kind);
        if (kind.startsWith(QLatin1String("folder")) || kind == QLatin1String("another user's")) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/dentro")));
            QFile(path + QStringLiteral("/tmp.mdb")).open(QIODevice::WriteOnly);
        } else if (kind == QLatin1String("link")) {
            ASSERT_TRUE(QFile::link(elsewhere, path));
        } else if (kind == QLatin1String("file")) {
            ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        }
        if (kind == QLatin1String("another user's")) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        if (kind == QLatin1String("folder of an earlier boot")) {
            ASSERT_TRUE(changedAt(path, 946684800)); // 1 January 2000
        }
    }
    QFile(elsewhere + QStringLiteral("/tenuto")).open(QIODevice::WriteOnly);

    platform::removeLeftScratchFolders({temporary.path()});

    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo(t.filePath(c.name)).exists() || QFileInfo(t.filePath(c.name)).isSymLink(), c.stays)
            << c.name << " (" << c.kind << ")";
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/tenuto")));
}

// Sets $TMPDIR (unsets it for a null value) while it lives.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", value);
    }
    ~TemporaryFolderVariable()
    {
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }

private:
    const QByteArray saved_ = qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray();
};

// Runs in a folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) { EXPECT_TRUE(QDir::setCurrent(path)); }
    ~WorkingFolder() { QDir::setCurrent(saved_); }

private:
    const QString saved_ = QDir::currentPath();
};

// A $TMPDIR that names no folder, or nothing, stands for /tmp: the scratch
// folder is made there, never in "/" or the current folder, and a program that
// starts looks for left folders only there.
TEST(ScratchFolder, ATemporaryFolderThatIsMissingOrEmptyStandsForTmp)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath(QStringLiteral("file"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    // in the folder the program runs from: left folders of an ended program of this machine
    const qint64 ended = endedProcess();
    const QStringList left = {named(platform::scratchMark(), ended, 123456),
                              QStringLiteral("brenvik-%1-123456-aB3dE9").arg(ended)};
    for (const QString& name : left)
        ASSERT_TRUE(QDir().mkpath(root.filePath(name + QStringLiteral("/dentro"))));
    const WorkingFolder running(root.path());

    const struct {
        const char* name;
        QByteArray value;
        QStringList folders;
    } cases[] = {
        {"unset", QByteArray(), {QStringLiteral("/tmp")}},
        {"empty", QByteArray(""), {QStringLiteral("/tmp")}},
        {"a missing folder", QFile::encodeName(root.filePath(QStringLiteral("nessuna"))), {QStringLiteral("/tmp")}},
        {"a missing folder named from here", QByteArray("nessuna"), {QStringLiteral("/tmp")}},
        {"a file", QFile::encodeName(file), {QStringLiteral("/tmp")}},
        {"the root", QByteArray("/"), {QStringLiteral("/tmp")}},
        {"/tmp", QByteArray("/tmp/"), {QStringLiteral("/tmp")}},
        {"a folder", QFile::encodeName(root.path()), {root.path(), QStringLiteral("/tmp")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolderVariable tmpdir(c.value);
        EXPECT_EQ(platform::temporaryFolders(), c.folders);
        if (c.folders.size() > 1)
            continue; // the folder named is looked in
        const QString made = platform::makeOwnFolder(platform::temporaryFolders());
        EXPECT_EQ(QFileInfo(made).absolutePath(), QStringLiteral("/tmp"));
        QDir(made).removeRecursively();
        platform::removeLeftScratchFolders();
        for (const QString& name : left)
            EXPECT_TRUE(QFileInfo::exists(root.filePath(name))) << name.toStdString();
    }
    // folders that are none to look in or make a folder in are passed over; the message names none of them
    platform::removeLeftScratchFolders({QString(), QStringLiteral("."), QStringLiteral("/")});
    for (const QString& name : left)
        EXPECT_TRUE(QFileInfo::exists(root.filePath(name))) << name.toStdString();
    try {
        platform::makeOwnFolder({QString(), QStringLiteral("."), QStringLiteral("/"), root.filePath(QStringLiteral("nessuna"))});
        ADD_FAILURE() << "made";
    } catch (const platform::RuntimeError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("cartella temporanea %1 (cartella inesistente)")
                                                 .arg(root.filePath(QStringLiteral("nessuna")))))
            << e.description().toStdString();
    }
}

// The folder removed through descriptors: a link to another folder, there
// from the start, swapped in for it while it is judged, or inside it, is
// removed or left, and the folder it leads to keeps what it holds.
TEST(ScratchFolder, ALinkInPlaceOfAFolderIsNeverFollowed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir r(root.path());
    const QString victim = r.filePath(QStringLiteral("vittima"));
    ASSERT_TRUE(QDir().mkpath(victim + QStringLiteral("/dentro")));
    for (const char* kept : {"/tenuto", "/dentro/tenuto"})
        ASSERT_TRUE(QFile(victim + QLatin1String(kept)).open(QIODevice::WriteOnly));
    auto victimWhole = [&] {
        return QFileInfo::exists(victim + QStringLiteral("/tenuto")) && QFileInfo::exists(victim + QStringLiteral("/dentro/tenuto"));
    };
    auto makeFolder = [&](const QString& name) {
        EXPECT_TRUE(QDir().mkpath(r.filePath(name + QStringLiteral("/dentro"))));
        EXPECT_TRUE(QFile(r.filePath(name + QStringLiteral("/tmp.mdb"))).open(QIODevice::WriteOnly));
    };
    const int parent = ::open(QFile::encodeName(root.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(parent, 0);
    const QByteArray name("brenvik-cartella");

    {
        SCOPED_TRACE("a link from the start");
        ASSERT_TRUE(QFile::link(victim, r.filePath(QString::fromLatin1(name))));
        bool judged = false;
        EXPECT_FALSE(platform::removeFolderAt(parent, name, [&](const struct stat&) { return judged = true; }));
        EXPECT_FALSE(judged);
        EXPECT_TRUE(QFileInfo(r.filePath(QString::fromLatin1(name))).isSymLink());
        EXPECT_TRUE(victimWhole());
        ASSERT_TRUE(QFile::remove(r.filePath(QString::fromLatin1(name))));
    }
    {
        SCOPED_TRACE("a link swapped in while the folder is judged");
        makeFolder(QString::fromLatin1(name));
        EXPECT_FALSE(platform::removeFolderAt(parent, name, [&](const struct stat&) {
            EXPECT_TRUE(r.rename(QString::fromLatin1(name), QStringLiteral("spostata")));
            EXPECT_TRUE(QFile::link(victim, r.filePath(QString::fromLatin1(name))));
            return true;
        }));
        EXPECT_TRUE(victimWhole());
        EXPECT_TRUE(QFileInfo(r.filePath(QString::fromLatin1(name))).isSymLink());
        // what was emptied is the folder that was judged
        EXPECT_TRUE(QDir(r.filePath(QStringLiteral("spostata"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden));
        ASSERT_TRUE(QFile::remove(r.filePath(QString::fromLatin1(name))));
    }
    {
        SCOPED_TRACE("links inside the folder");
        makeFolder(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::link(victim, r.filePath(QString::fromLatin1(name) + QStringLiteral("/collegamento"))));
        ASSERT_TRUE(QFile::link(victim, r.filePath(QString::fromLatin1(name) + QStringLiteral("/dentro/collegamento"))));
        EXPECT_TRUE(platform::removeFolderAt(parent, name));
        EXPECT_FALSE(QFileInfo::exists(r.filePath(QString::fromLatin1(name))));
        EXPECT_TRUE(victimWhole());
    }
    ::close(parent);
}

} // namespace

namespace {

// The program's folder taken from it (a cleaner of the temporary folder) and
// something else put under its name: the next printout makes a new folder
// and leaves what was put there as it is.
TEST(ScratchFolder, AFolderNoLongerTheOneMadeIsNotTakenBack)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString victim = root.filePath(QStringLiteral("vittima"));
    ASSERT_TRUE(QDir().mkpath(victim));
    ASSERT_TRUE(QFile(victim + QStringLiteral("/tmp.mdb")).open(QIODevice::WriteOnly));
    const bool asRoot = ::geteuid() == 0;

    // each puts its thing at `at`, where the program's folder stood
    const struct {
        const char* name;
        std::function<void(const QString& at)> plant;
        bool runs;
    } cases[] = {
        {"a link to another folder",
         [&](const QString& at) {
             ASSERT_TRUE(QDir(at).removeRecursively());
             ASSERT_TRUE(QFile::link(victim, at));
         },
         true},
        // root alone may give a folder away
        {"the folder given to another user",
         [](const QString& at) { ASSERT_EQ(::chown(QFile::encodeName(at).constData(), 65534, 65534), 0); }, asRoot},
        {"the folder opened to others (0755)",
         [](const QString& at) { ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0755), 0); }, true},
        {"another folder of the same name, owner and mode",
         [&](const QString& at) {
             // made before the old one goes, so that it cannot take its inode
             const QString other = root.filePath(QStringLiteral("altra"));
             ASSERT_EQ(::mkdir(QFile::encodeName(other).constData(), 0700), 0);
             ASSERT_TRUE(QDir().rename(at, root.filePath(QStringLiteral("vecchia"))));
             ASSERT_TRUE(QDir().rename(other, at));
             ASSERT_TRUE(QFile(at + QStringLiteral("/tmp.mdb")).open(QIODevice::WriteOnly));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.runs) {
            std::cout << "passed over, " << c.name << ": only root may give a folder to another user\n";
            continue;
        }
        const QString made = platform::scratchFolder();
        EXPECT_EQ(platform::scratchFolder(), made) << "the folder as made is kept";
        c.plant(made);
        struct stat planted {};
        ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &planted), 0);

        const QString next = platform::scratchFolder();
        EXPECT_NE(next, made);
        EXPECT_EQ(QFileInfo(next).absolutePath(), QFileInfo(made).absolutePath());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(next).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        // what was put there stays as it was, and so does what a link leads to
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, planted.st_ino);
        EXPECT_EQ(after.st_mode, planted.st_mode);
        EXPECT_EQ(after.st_uid, planted.st_uid);
        EXPECT_TRUE(QFileInfo::exists(victim + QStringLiteral("/tmp.mdb")));

        if (S_ISLNK(after.st_mode))
            QFile::remove(made);
        else
            QDir(made).removeRecursively();
        QDir(root.filePath(QStringLiteral("vecchia"))).removeRecursively();
    }
}

} // namespace
