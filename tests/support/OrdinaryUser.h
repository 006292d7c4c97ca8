#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>
#include <grp.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

// One test of this program run again in a program of its own as an ordinary
// user (nobody, 65534), for the cases that root passes over: a folder that
// cannot be written stops root only by the immutable mark, so the ordinary
// "permesso negato" is met only so. Only root may become another user.
struct OrdinaryUserRun {
    bool ran = false;
    int exitCode = -1;
    QString output;

    // Whether the test ran whole and passed, not skipped.
    bool passed() const
    {
        return ran && exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test."))
            && !output.contains(QLatin1String("[  SKIPPED ]"));
    }
};

// Whether another user may read `path` and enter every folder on its way.
inline bool openToOthers(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !(st.st_mode & S_IROTH))
        return false;
    for (QDir d = QFileInfo(path).absoluteDir();; ) {
        if (::stat(QFile::encodeName(d.path()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (d.isRoot())
            return true;
        d.cdUp();
    }
}

inline OrdinaryUserRun runAsOrdinaryUser(const QString& testName)
{
    constexpr uid_t nobody = 65534;
    OrdinaryUserRun run;
    if (::geteuid() != 0)
        return run;
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // folders of root's that nobody may not write
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "VAROLTO_DIR"})
        e.remove(QString::fromLatin1(name));
    e.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(e);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        // between fork and exec: system calls only
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(125);
    });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    run.ran = child.waitForFinished(300000);
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

// Each of `tests` passes as an ordinary user too. Run by a user who is not
// root, they met that user's path in their own right: skipped, saying so.
inline void expectPassAsOrdinaryUser(std::initializer_list<const char*> tests)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: the tests ran as this ordinary user in their own right";
    for (const QString& needed : {QCoreApplication::applicationFilePath(), QStringLiteral(BRENVIK_SCHEMA_DIR "/main.sql")})
        if (!openToOthers(needed))
            GTEST_SKIP() << "another user cannot reach " << needed.toStdString() << " (a folder only its owner enters)";
    for (const char* name : tests) {
        SCOPED_TRACE(name);
        const OrdinaryUserRun run = runAsOrdinaryUser(QString::fromLatin1(name));
        EXPECT_TRUE(run.passed()) << run.output.toStdString();
    }
}

} // namespace test
