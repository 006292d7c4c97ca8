#pragma once
#include "platform/forms/Form.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace test {

// Answers the modal windows that the code under test shows, each from inside
// its real modal loop: `act` works on the window as its user would, what its
// clicks leave to the loop (a close's deferred deletion) then runs as the loop
// runs it, and a window left open is hidden. Nested windows reach `act` too.
// The answers end with this object.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(platform::Form& window)> act);
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // The names of the windows answered, in the order they were shown.
    const QStringList& shown() const { return shown_; }

private:
    QStringList shown_;
};

// Clicks the named button of a window with the mouse, as its user does; a
// missing button fails the test.
void press(QWidget& window, const QString& button);

} // namespace test
