#pragma once
#include "platform/runtime/RuntimeError.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace test {

// The description of the database's failure that f raises (checked to carry
// the provider's number), "<no failure>" when it goes through.
inline QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), platform::ErrProvider);
        return e.description();
    }
    return QStringLiteral("<no failure>");
}

} // namespace test
