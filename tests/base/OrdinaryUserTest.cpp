// The printouts to a folder that cannot be written, which root passes over
// but for the immutable mark, run as an ordinary user: "permesso negato".
#include "support/OrdinaryUser.h"

namespace {

TEST(OrdinaryUser, APrintoutToAFolderThatCannotBeWrittenIsToldAsPermissionDenied)
{
    test::expectPassAsOrdinaryUser({
        "PelPreviewRun.APdfThatCannotBeWrittenKeepsTheDocumentToPrintAgain",
        "CompanyPrintTest.ALetterheadThatCannotBeWrittenIsToldWithItsFileAndCause",
        "ReadOnlyDatabase.TheCustomersAreListedAndASaveIsRefusedInItalian",
    });
}

} // namespace
