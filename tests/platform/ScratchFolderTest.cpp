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

#include <memory>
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

    const QRegularExpression own(QStringLiteral("^brenvik-%1-[0-9]+-[A-Za-z0-9]{6}$").arg(::getpid()));
    const struct {
        const char* name;
        QStringList parents;
        QString madeIn; // "" when it is told
        QString cause;
    } cases[] = {
        {"an open folder", {open, shut}, open, {}},
        {"a closed folder, then an open one", {shut, open}, open, {}},
        {"a missing folder, then an open one", {missing, open}, open, {}},
        {"closed folders only", {shut, shut2}, {}, QStringLiteral("(scrittura non permessa)")},
        {"a missing folder, then a closed one", {missing, shut}, {}, QStringLiteral("(la cartella non esiste)")},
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

// What a program that starts removes from the temporary folder: only the
// folders of this user's programs that no longer run.
TEST(ScratchFolder, AProgramThatStartsRemovesOnlyTheFoldersOfThisUsersEndedPrograms)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir t(temporary.path());
    const qint64 ended = endedProcess();
    const QString mine = QFileInfo(platform::makeOwnFolder({temporary.path()})).fileName();
    const QString myStart = mine.section(QLatin1Char('-'), 2, 2);
    const QString elsewhere = t.filePath(QStringLiteral("altrove"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const bool asRoot = ::geteuid() == 0;

    const struct {
        QString name;
        const char* kind;
        bool stays;
    } cases[] = {
        {QStringLiteral("brenvik-%1-123456-aB3dE9").arg(ended), "folder", false},
        {QStringLiteral("brenvik-%1-0-aB3dE9").arg(ended), "folder", false},
        // the id now names this program, which started at another time
        {QStringLiteral("brenvik-%1-%2-aB3dE9").arg(::getpid()).arg(myStart.toULongLong() + 1), "folder", false},
        {mine, "made", true},
        {QStringLiteral("brenvik-%1-0-aB3dE9").arg(::getpid()), "folder", true},
        {QStringLiteral("brenvik-aB3dE9"), "folder", true}, // no program of its own named
        {QStringLiteral("brenvik-%1-123456-cD4eF0").arg(ended), "link", true},
        {QStringLiteral("brenvik-%1-123456-gH5iJ1").arg(ended), "file", true},
        {QStringLiteral("altro-%1-123456-aB3dE9").arg(ended), "folder", true},
        {QStringLiteral("brenvik-%1-123456-kL6mN2").arg(ended), asRoot ? "another user's" : "folder", asRoot},
    };
    for (const auto& c : cases) {
        const QString path = t.filePath(c.name);
        const QString kind = QString::fromLatin1(c.kind);
        if (kind == QLatin1String("folder") || kind == QLatin1String("another user's")) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/dentro")));
            QFile(path + QStringLiteral("/tmp.mdb")).open(QIODevice::WriteOnly);
        } else if (kind == QLatin1String("link")) {
            ASSERT_TRUE(QFile::link(elsewhere, path));
        } else if (kind == QLatin1String("file")) {
            ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        }
        if (kind == QLatin1String("another user's"))
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    QFile(elsewhere + QStringLiteral("/tenuto")).open(QIODevice::WriteOnly);

    platform::removeLeftScratchFolders({temporary.path()});

    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo(t.filePath(c.name)).exists() || QFileInfo(t.filePath(c.name)).isSymLink(), c.stays)
            << c.name << " (" << c.kind << ")";
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/tenuto")));
}

} // namespace
