/*
 * Checks that settings calls made while a SettingsSession is open share one store and reach the
 * user-scope INI file at once. The first test nests sessions, deletes a key and reads the file
 * directly to see what reached it. The second test moves the INI folder once the sessions have
 * closed and expects reads, with or without a new session, to see only the new folder.
 */
#include "platform/settings/Settings.h"
#include "support/SuiteTest.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

using platform::GetSetting;
using platform::SaveSetting;

const QString kApp = QStringLiteral("Telvano");
const QString kSection = QStringLiteral("Prova");

class SettingsTest : public test::SuiteTest {};

TEST_F(SettingsTest, ASessionReadsAndWritesThroughOneStoreAndLeavesItOnTheDisk)
{
    {
        // While this session is open, the Save, Get and Delete calls below go through its store.
        const platform::SettingsSession session;
        SaveSetting(kApp, kSection, QStringLiteral("Uno"), QStringLiteral("1"));
        EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Uno")), QStringLiteral("1"));
        {
            // A nested session opens over the outer one; its end must not close the outer store.
            const platform::SettingsSession inner;
            SaveSetting(kApp, kSection, QStringLiteral("Due"), QStringLiteral("2"));
        }
        // the inner session's end leaves the outer one's store working
        EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Due")), QStringLiteral("2"));
        platform::DeleteSetting(kApp, kSection, QStringLiteral("Uno"));
        EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Uno"), QStringLiteral("nessuno")), QStringLiteral("nessuno"));
        // what the session wrote is on the disk already
        QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brenvik"), kApp);
        // QSettings keys the value as "section/key", so this reads the file apart from the session
        // to prove the write is already flushed.
        EXPECT_EQ(file.value(kSection + QStringLiteral("/Due")).toString(), QStringLiteral("2"));
        // The deletion reached the file too, not only the session's copy.
        EXPECT_FALSE(file.contains(kSection + QStringLiteral("/Uno")));
    }
    // With every session closed, the read goes back to the file and still finds the value.
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Due")), QStringLiteral("2"));
}

TEST_F(SettingsTest, AfterASessionTheStoreFollowsAMovedSettingsFolder)
{
    {
        const platform::SettingsSession session;
        SaveSetting(kApp, kSection, QStringLiteral("Dove"), QStringLiteral("primo"));
    }
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // Points user-scope INI files at an empty folder, so a store kept from the closed session
    // would still answer "primo" and fail here.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, other.path());
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Dove"), QStringLiteral("altrove")), QStringLiteral("altrove"));
    {
        const platform::SettingsSession session;
        // A session opened after the move must also open the store in the new folder.
        EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Dove"), QStringLiteral("altrove")), QStringLiteral("altrove"));
    }
}

} // namespace
