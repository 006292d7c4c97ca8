#pragma once
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace test {

struct ShownMessage {
    QString prompt;
    int buttons = 0;
    QString title;
};

// Base fixture: a fresh libraries' folder (VAROLTO_DIR), a settings store of
// its own and a message-box hook that records every box and answers it from
// a queue (the first button when the queue is empty).
class SuiteTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return dir_.path(); }
    QString pathOf(const QString& name) const { return dir_.filePath(name); }

    void answer(int result) { answers_.push_back(result); }
    std::vector<ShownMessage> messages;
    void clearMessages() { messages.clear(); }

private:
    QTemporaryDir dir_;
    QTemporaryDir settingsDir_;
    std::deque<int> answers_;
};

} // namespace test
