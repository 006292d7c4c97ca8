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

// Whose a place is, and whose a group: met in their own right by a user who
// is not root.
TEST(OrdinaryUser, APrintProgramAndAPrintoutFollowTheRuleOfAPlaceNoOneElseCouldHaveChanged)
{
    test::expectPassAsOrdinaryUser({
        "DocumentPrint.TheDataFoldersOwnProgramRunsOnlyFromAPlaceNoOneElseCouldHaveChanged",
        "PelPreviewRun.APdfInPlaceWhoseFolderWasNotSyncedCountsAsPrinted",
    });
}

} // namespace
