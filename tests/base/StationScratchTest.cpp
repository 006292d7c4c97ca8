// The scratch folder that a station's list printouts fill, in its temporary
// folder: a folder that cannot be written does not stop a printout, and what
// a killed station leaves there goes when the next program starts.
#include "platform/runtime/ScratchFolder.h"
#include "support/ReadOnlyPath.h"
#include "support/Station.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

class StationScratch : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // after the test's own scratch folder is made, in the usual place
        temporary.emplace();
        ASSERT_TRUE(temporary->isValid());
        executeAll({"insert into clienti (Codice, [Ragione sociale]) values ('CL00001', 'Alfa')",
                    "insert into clienti (Codice, [Ragione sociale]) values ('CL00002', 'Beta')"});
    }
    // The scratch folders of a station's process in a folder.
    static QStringList foldersOf(const QString& parent, qint64 pid)
    {
        return QDir(parent).entryList({QStringLiteral("brenvik-%1-%2-*").arg(platform::scratchMark()).arg(pid)},
                                      QDir::Dirs | QDir::NoDotAndDotDot);
    }
    static QStringList listStation() { return {QStringLiteral("list"), QStringLiteral("VaroltoBase.Clienti"), QStringLiteral("1")}; }

    void TearDown() override
    {
        temporary.reset();
        DatabaseTest::TearDown();
    }

    std::optional<test::StationsTemporaryFolder> temporary;
};

// $TMPDIR that cannot be written: the list still prints, its scratch folder
// made in /tmp instead, and gone when the station ends.
TEST_F(StationScratch, AListPrintsWhereTheTemporaryFolderCannotBeWritten)
{
    const test::ReadOnlyPath readOnly(temporary->path());
    if (!readOnly.holds())
        GTEST_SKIP() << "the file system lets this user write anyway";
    test::Station station(listStation());
    ASSERT_EQ(station.untilReady(), QStringList());
    const qint64 pid = station.pid();
    EXPECT_EQ(foldersOf(QStringLiteral("/tmp"), pid).size(), 1);
    EXPECT_EQ(station.finish(QStringLiteral("go")), QStringList{QStringLiteral("printed CL00001,CL00002")});
    EXPECT_EQ(foldersOf(QStringLiteral("/tmp"), pid), QStringList());
    EXPECT_EQ(QDir(temporary->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A station killed after it made its scratch folder leaves it; the next
// program that starts removes it, and only it: the folder of a station that
// still runs, and another user's, stay.
TEST_F(StationScratch, AKilledStationsFolderGoesWhenTheNextProgramStarts)
{
    QString othersFolder;
    if (::geteuid() == 0) {
        othersFolder = temporary->path() + QStringLiteral("/brenvik-%1-999999-1-aB3dE9").arg(platform::scratchMark());
        ASSERT_TRUE(QDir().mkpath(othersFolder));
        ASSERT_EQ(::chown(QFile::encodeName(othersFolder).constData(), 65534, 65534), 0);
    }
    auto killed = std::make_unique<test::Station>(listStation());
    ASSERT_EQ(killed->untilReady(), QStringList());
    const qint64 killedPid = killed->pid();
    test::Station running(listStation());
    ASSERT_EQ(running.untilReady(), QStringList());
    ASSERT_EQ(foldersOf(temporary->path(), killedPid).size(), 1);
    ASSERT_EQ(foldersOf(temporary->path(), running.pid()).size(), 1);
    killed.reset(); // killed, not ended
    ASSERT_EQ(foldersOf(temporary->path(), killedPid).size(), 1);

    test::Station next(listStation());
    ASSERT_EQ(next.untilReady(), QStringList());
    EXPECT_EQ(foldersOf(temporary->path(), killedPid), QStringList());
    EXPECT_EQ(foldersOf(temporary->path(), running.pid()).size(), 1);
    EXPECT_EQ(foldersOf(temporary->path(), next.pid()).size(), 1);
    if (!othersFolder.isEmpty()) {
        EXPECT_TRUE(QFileInfo(othersFolder).isDir());
    }
    EXPECT_EQ(running.finish(QStringLiteral("go")), QStringList{QStringLiteral("printed CL00001,CL00002")});
    EXPECT_EQ(next.finish(QStringLiteral("go")), QStringList{QStringLiteral("printed CL00001,CL00002")});
}

} // namespace
