/*
 * Declares the runtime's numbered errors, the exception that carries one with its text, and raise,
 * which throws that exception and never returns.
 */
#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// The old runtime's numbered errors. Callers compare numbers, never texts.
enum ErrorNumber {
    ErrInvalidArgument = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrFileIO = 75,
    ErrObjectNotSet = 91,
    ErrInvalidNull = 94,
    ErrArgumentNotOptional = 449,
    ErrNotSupported = 438,
    ErrProvider = -2147467259, // the database provider's own failures
};

// Since it derives from std::runtime_error, a catch of std::exception also takes it; what() gives
// the description as UTF-8.
class RuntimeError : public std::runtime_error {
public:
    // An empty description takes standardDescription(number); one that is given is kept as it is.
    RuntimeError(int number, const QString& description = QString());
    int number() const { return number_; }
    const QString& description() const { return description_; }
    static QString standardDescription(int number);

private:
    int number_;
    QString description_;
};

[[noreturn]] void raise(int number, const QString& description = QString());

} // namespace platform
