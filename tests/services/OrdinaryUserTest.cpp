// The connection file in a folder or with a mode that stops an ordinary user
// (but not root, whom these tests pass over) run as an ordinary user.
#include "support/OrdinaryUser.h"

namespace {

TEST(OrdinaryUser, AConnectionFileThatCannotBeWrittenOrReadIsTold)
{
    test::expectPassAsOrdinaryUser({
        "ConnStr.AFailedSaveIsReportedAndKeepsTheOldFile",
        "ConnStr.AFileThatCannotBeReadIsToldWithItsCause",
    });
}

} // namespace
