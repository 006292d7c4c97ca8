// A test killed while it holds a mount leaves nothing mounted on the
// machine: its mounts live in the test program's own namespace.
#include "support/SmallDisk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr char kHold[] = "BRENVIK_HOLD_SMALL_DISK";

// The mount points of this process's table.
QStringList mountPoints()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    QStringList points;
    if (!table.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4)
            points << QString::fromLocal8Bit(fields[4]);
    }
    return points;
}

} // namespace

// Run by the next test as a program of its own: mounts a small disk, says
// where, and waits to be killed.
TEST(PrivateMounts, HoldsASmallDiskUntilKilled)
{
    const QString said = qEnvironmentVariable(kHold);
    if (said.isEmpty())
        GTEST_SKIP() << "run by PrivateMounts.AKilledTestLeavesNoMount";
    test::SmallDisk disk(64);
    QFile out(said + QStringLiteral(".tmp"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write((disk.mounted() ? disk.path() : QStringLiteral("skip: ") + disk.whyNot()).toLocal8Bit());
    out.close();
    ASSERT_TRUE(QFile::rename(out.fileName(), said));
    for (int i = 0; i < 600; ++i)
        QThread::msleep(100);
}

TEST(PrivateMounts, AKilledTestLeavesNoMount)
{
    QTemporaryDir dir;
    const QString said = dir.filePath(QStringLiteral("disco"));
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHold), said);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=PrivateMounts.HoldsASmallDiskUntilKilled")});
    ASSERT_TRUE(holder.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(said) && holder.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(20);
    QFile file(said);
    const QString mounted = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    if (mounted.startsWith(QStringLiteral("skip: ")))
        GTEST_SKIP() << mounted.toStdString();
    ASSERT_FALSE(mounted.isEmpty()) << holder.readAll().toStdString();

    const bool left = mountPoints().contains(mounted);
    if (left) // the machine is not left so
        ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
    EXPECT_FALSE(left) << mounted.toStdString() << " stayed mounted";
    ::rmdir(QFile::encodeName(mounted).constData());
}
