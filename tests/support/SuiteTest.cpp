#include "support/SuiteTest.h"

#include "platform/dialogs/MessageBox.h"

#include <QSettings>

namespace test {

void SuiteTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    qputenv("VAROLTO_DIR", dir_.path().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    platform::setMsgBoxHook([this](const QString& prompt, int buttons, const QString& title) {
        messages.push_back({prompt, buttons, title});
        if (!answers_.empty()) {
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        switch (buttons & 0x7) {
        case platform::vbYesNo:
        case platform::vbYesNoCancel: return int(platform::vbYes);
        default: return int(platform::vbOK);
        }
    });
}

void SuiteTest::TearDown()
{
    platform::setMsgBoxHook(nullptr);
    qunsetenv("VAROLTO_DIR");
}

} // namespace test
