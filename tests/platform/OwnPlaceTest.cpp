// A place no one else could have changed: every part of the path from "/",
// links too, root's or the user's and writable by no one else but under the
// sticky bit; and a program started as the file that was checked.
#include "platform/dialogs/Desktop.h"
#include "platform/runtime/OwnPlace.h"
#include "support/PrivateGroup.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An owner id other than the test user's, used only when running as root, so that a folder, file
// or link can belong to someone else; no account of that id needs to exist.
constexpr uid_t kAnotherUser = 12345;
using test::kNoGroup;

// Each helper builds part of a tree under the test's folder by relative name, and kept() reports
// only whether platform::openKept gave a descriptor, closing it so no case leaks one.
class OwnPlace : public test::SuiteTest {
protected:
    // A folder of that mode (made, or changed) under the test's folder.
    QString folderOf(const QString& name, mode_t mode)
    {
        const QString path = pathOf(name);
        // The mode is set by chmod after mkpath so that the umask cannot narrow it and a folder
        // that already exists is changed too.
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QString fileOf(const QString& name, mode_t mode)
    {
        const QString path = pathOf(name);
        QFile f(path);
        // Opening for writing creates the file empty; the chmod after closing gives it the exact
        // mode, so 0757 leaves it writable by others.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QString linkOf(const QString& name, const QString& to)
    {
        // The target is stored as given, so a relative target such as "prog" resolves against the
        // link's own folder, not the current one.
        QFile::link(to, pathOf(name));
        return pathOf(name);
    }
    static bool kept(const QString& path, QString* why)
    {
        const int fd = platform::openKept(path, why);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }
};

TEST_F(OwnPlace, EveryPartFromTheRootIsTheUsersOrRootsAndWrittenByNoOneElse)
{
    // Only root can hand a file to another owner, so the cases of another user's folder, file or
    // link run only as root.
    const bool root = ::geteuid() == 0;
    // A folder writable by its group counts as kept only when that group is the user's alone, so
    // the case runs only when the user's own group is.
    const bool ownGroupPrivate = test::groupOfTheUserAlone(::getegid());
    folderOf(QStringLiteral("propria"), 0755);
    fileOf(QStringLiteral("propria/prog"), 0755);
    fileOf(QStringLiteral("propria/scrivibile"), 0757);
    folderOf(QStringLiteral("condivisa"), 0777);
    fileOf(QStringLiteral("condivisa/prog"), 0755);
    folderOf(QStringLiteral("appiccicosa"), 01777);
    fileOf(QStringLiteral("appiccicosa/prog"), 0755);
    folderOf(QStringLiteral("gruppo-proprio"), 0775);
    fileOf(QStringLiteral("gruppo-proprio/prog"), 0755);
    folderOf(QStringLiteral("gruppo-altrui"), 0775);
    fileOf(QStringLiteral("gruppo-altrui/prog"), 0755);
    // The uid of -1 leaves the owner unchanged. The case runs only if the folder really went to
    // kNoGroup and that group has members besides the user.
    const bool othersGroup = ::chown(QFile::encodeName(pathOf(QStringLiteral("gruppo-altrui"))).constData(), -1,
                                     kNoGroup) == 0
                             && !test::groupOfTheUserAlone(kNoGroup);
    folderOf(QStringLiteral("altrui"), 0755);
    fileOf(QStringLiteral("altrui/prog"), 0755);
    // The sticky bit protects only the owner's own files, so this file, given to another user as
    // root, must be refused.
    fileOf(QStringLiteral("appiccicosa/di-altri"), 0755);
    if (root) {
        ::chown(QFile::encodeName(pathOf(QStringLiteral("altrui"))).constData(), kAnotherUser, kAnotherUser);
        ::chown(QFile::encodeName(pathOf(QStringLiteral("appiccicosa/di-altri"))).constData(), kAnotherUser,
                kAnotherUser);
    }
    linkOf(QStringLiteral("propria/collegamento"), QStringLiteral("prog"));
    linkOf(QStringLiteral("cartella-collegata"), QStringLiteral("propria"));
    linkOf(QStringLiteral("condivisa/collegamento"), pathOf(QStringLiteral("propria/prog")));
    linkOf(QStringLiteral("condivisa/sotto"), pathOf(QStringLiteral("propria")));
    linkOf(QStringLiteral("propria/altrui"), QStringLiteral("prog"));
    // lchown changes the owner of the link itself, not of the prog it points to.
    if (root)
        ::lchown(QFile::encodeName(pathOf(QStringLiteral("propria/altrui"))).constData(), kAnotherUser, kAnotherUser);
    // The link and its folder are the user's, but its target lies in a folder others write, so
    // following it must fail.
    linkOf(QStringLiteral("propria/giro"), pathOf(QStringLiteral("condivisa/prog")));

    struct Case {
        const char* what;
        QString path;
        bool kept;
        // Cases that need root or a particular group set this from the flags above; the others
        // always run.
        bool run = true;
    };
    const std::vector<Case> cases = {
        {"the user's own", pathOf(QStringLiteral("propria/prog")), true},
        {"through a step back", pathOf(QStringLiteral("propria/../propria/./prog")), true},
        {"a file others write", pathOf(QStringLiteral("propria/scrivibile")), false},
        {"in a folder others write", pathOf(QStringLiteral("condivisa/prog")), false},
        {"in a sticky folder", pathOf(QStringLiteral("appiccicosa/prog")), true},
        {"another user's in a sticky folder", pathOf(QStringLiteral("appiccicosa/di-altri")), false, root},
        {"in the user's private group's folder", pathOf(QStringLiteral("gruppo-proprio/prog")), true, ownGroupPrivate},
        {"in a folder of a group with others", pathOf(QStringLiteral("gruppo-altrui/prog")), false, othersGroup},
        {"in another user's folder", pathOf(QStringLiteral("altrui/prog")), false, root},
        {"the user's link in the user's folder", pathOf(QStringLiteral("propria/collegamento")), true},
        {"through the user's link of a folder", pathOf(QStringLiteral("cartella-collegata/prog")), true},
        {"a link in a folder others write", pathOf(QStringLiteral("condivisa/collegamento")), false},
        {"through a link of a folder in a folder others write", pathOf(QStringLiteral("condivisa/sotto/prog")), false},
        {"another user's link", pathOf(QStringLiteral("propria/altrui")), false, root},
        {"the user's link to a place others write", pathOf(QStringLiteral("propria/giro")), false},
        {"missing", pathOf(QStringLiteral("propria/nessuno")), false},
        {"relative to the current folder", QDir(QDir::currentPath()).relativeFilePath(pathOf(QStringLiteral("propria/prog"))),
         true},
    };
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_EQ(kept(c.path, &why), c.kept) << why.toStdString();
        // A refusal must always say why, and a success must leave why empty.
        EXPECT_EQ(why.isEmpty(), c.kept) << why.toStdString();
    }
}

// What starts is the file that was checked, a program or a script, though
// another takes its name between the check and the start.
TEST_F(OwnPlace, AProgramStartsAsTheFileThatWasChecked)
{
    const auto script = [&](const QString& path, const QByteArray& text) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0755);
    };
    const QString shell = pathOf(QStringLiteral("shell"));
    // A copy of /bin/sh lives in the test folder so that renaming another file over it later
    // leaves the system shell untouched.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), shell));
    ::chmod(QFile::encodeName(shell).constData(), 0755);
    script(pathOf(QStringLiteral("copione")), "#!/bin/sh\necho \"$1 $PROVA\" > visto\n");
    for (const QString& name : {QStringLiteral("shell"), QStringLiteral("copione")}) {
        SCOPED_TRACE(name.toStdString());
        const QString program = pathOf(name);
        QFile::remove(pathOf(QStringLiteral("visto")));
        QString why;
        const int file = platform::openKept(program, &why);
        ASSERT_GE(file, 0) << why.toStdString();
        // another program under the name
        script(pathOf(QStringLiteral("altro")), "#!/bin/sh\necho sostituito > visto\n");
        // The rename puts a different script under the checked name. The descriptor opened before
        // still refers to the old file, so "sostituito" in visto would mean the name, not the
        // checked file, was started.
        ASSERT_EQ(::rename(QFile::encodeName(pathOf(QStringLiteral("altro"))).constData(),
                           QFile::encodeName(program).constData()),
                  0);

        // Both programs must write "-c controllato". The shell runs the -c command, and copione
        // echoes its $1, which is "-c", followed by PROVA from the given environment.
        EXPECT_TRUE(platform::startOpenedProgram(file, program,
                                                 {QStringLiteral("-c"), QStringLiteral("echo \"-c $PROVA\" > visto")},
                                                 folder(), {QStringLiteral("PROVA=controllato")}));
        ::close(file);
        QElapsedTimer waited;
        waited.start();
        QFile seen(pathOf(QStringLiteral("visto")));
        // The program is not waited for, so this polls every 20 ms for up to 20 s until visto
        // exists and holds something.
        while (!(seen.exists() && seen.size() > 0) && waited.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
        EXPECT_EQ(seen.readAll(), "-c controllato\n");
    }

    // a file that cannot be started is told as not started
    const int notAProgram = ::open(QFile::encodeName(pathOf(QStringLiteral("visto"))).constData(), O_PATH | O_CLOEXEC);
    EXPECT_FALSE(platform::startOpenedProgram(notAProgram, pathOf(QStringLiteral("visto")), {}, folder()));
    ::close(notAProgram);
}

} // namespace
