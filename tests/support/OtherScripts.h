#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace test {

// Names as a shop meets them in scripts that the fonts scripts/setup
// installs do not hold (no font has a glyph: the layout draws boxes), and
// letters that the line's font lacks beside ones it has (drawn as its
// missing-glyph box).
struct OtherScript {
    const char* script;
    QString name;
};
inline const std::vector<OtherScript>& otherScripts()
{
    static const std::vector<OtherScript> names = {
        {"Devanagari", QString::fromUtf8("Rossi क्ष")},
        {"Bengali", QString::fromUtf8("রহিম Bianchi")},
        {"Tamil", QString::fromUtf8("தமிழ் Verdi")},
        {"Kannada", QString::fromUtf8("ಕನ್ನಡ Neri")},
        {"Sinhala", QString::fromUtf8("සිංහල Gialli")},
        {"Khmer", QString::fromUtf8("Conti ខ្មែរ")},
        {"Ethiopic and Thai", QString::fromUtf8("A ሀ ሁ ข end")},
        {"Thai with a vowel sign", QString::fromUtf8("Bar กำ")},
    };
    return names;
}

// A font configuration of the DejaVu fonts alone (FONTCONFIG_FILE), for a
// program started under it.
class DejaVuOnlyFonts {
public:
    DejaVuOnlyFonts()
    {
        QFile conf(dir_.filePath(QStringLiteral("fonts.conf")));
        valid_ = dir_.isValid() && QDir(QStringLiteral("/usr/share/fonts/truetype/dejavu")).exists()
            && conf.open(QIODevice::WriteOnly)
            && conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                         "<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                         "  <cachedir>%1</cachedir>\n</fontconfig>\n")
                              .arg(dir_.filePath(QStringLiteral("cache")))
                              .toUtf8())
                > 0;
    }
    bool isValid() const { return valid_; }
    QString file() const { return dir_.filePath(QStringLiteral("fonts.conf")); }

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

// Whether this program's fonts are DejaVu's alone, as the test run again
// below has them. Elsewhere it runs the current test again in a program of
// its own under them, expects it to pass (or skip), and gives false: the test
// is done.
//   if (!test::dejaVuOnlyHere())
//       return;
inline bool dejaVuOnlyHere()
{
    if (qEnvironmentVariableIsSet("BRENVIK_TEST_DEJAVU_ONLY")) {
        // the generic names stand for DejaVu's
        const QStringList generic = {QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
        for (const QString& family : QFontDatabase::families())
            EXPECT_TRUE(family.startsWith(QLatin1String("DejaVu")) || generic.contains(family)) << family.toStdString();
        return true;
    }
    DejaVuOnlyFonts fonts;
    if (!fonts.isValid()) {
        ADD_FAILURE() << "no DejaVu fonts to configure (scripts/setup installs fonts-dejavu-core)";
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("FONTCONFIG_FILE"), fonts.file());
    e.insert(QStringLiteral("BRENVIK_TEST_DEJAVU_ONLY"), QStringLiteral("1"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    const bool ended = child.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && (output.contains(QLatin1String("[  PASSED  ] 1 test."))
                    || output.contains(QLatin1String("[  SKIPPED ] 1 test"))))
        << "under DejaVu alone: " << (child.exitStatus() == QProcess::CrashExit ? "ended by a signal\n" : "")
        << output.toStdString();
    return false;
}

} // namespace test
