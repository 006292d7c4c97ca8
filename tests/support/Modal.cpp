/*
 * For as long as a ModalAnswers lives, it puts a hook in place of modal shows. The hook records
 * each window's name, then hands the window to `act`. The destructor removes the hook. press finds
 * a named button, checks that it is enabled, and clicks it.
 */
#include "support/Modal.h"

#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include <QAbstractButton>
#include <QThread>
#include <gtest/gtest.h>

namespace test {

ModalAnswers::ModalAnswers(std::function<void(platform::Form&)> act)
{
    // Captures this, so the hook must not outlive the object; the destructor's reset ensures it
    // does not.
    platform::setModalHook([this, act = std::move(act)](platform::Form& window) {
        // the show runs its own loop, as for the user
        EXPECT_GT(QThread::currentThread()->loopLevel(), 0) << window.objectName();
        shown_ << window.objectName();
        act(window);
    });
}

ModalAnswers::~ModalAnswers() { platform::setModalHook(nullptr); }

void press(QWidget& window, const QString& button)
{
    auto* b = window.findChild<QAbstractButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    drive::click(b);
}

} // namespace test
