// The cases of a folder that cannot be written, which root passes over but
// for the immutable mark, run as an ordinary user: "permesso negato".
#include "support/OrdinaryUser.h"

namespace {

TEST(OrdinaryUser, AFolderThatCannotBeWrittenIsToldAsPermissionDenied)
{
    test::expectPassAsOrdinaryUser({
        "ScratchFolder.MadeInTheFirstFolderThatCanBeWrittenOrToldInItalian",
        "JetFiles.ADatabaseThatCannotBeWrittenIsReadAndRefusesWritesInItalian",
        "ReportTest.ExportTellsTheSavedFileOrWhyItWasNotSaved",
    });
}

// Whose a place is, and whose a group: met in their own right by a user who
// is not root.
TEST(OrdinaryUser, LinksPipesAndTemporariesFollowTheRuleOfAPlaceNoOneElseCouldHaveChanged)
{
    test::expectPassAsOrdinaryUser({
        "OwnPlace.EveryPartFromTheRootIsTheUsersOrRootsAndWrittenByNoOneElse",
        "OwnPlace.AProgramStartsAsTheFileThatWasChecked",
        "PrintoutFile.ALinkIsFollowedOnlyWhereNoOneElseCouldHavePutIt",
        "PrintoutFile.ALinkOnTheWayIsHeldToTheSameRule",
        "PrintoutFile.APlantedPipeIsRefusedAndAPipeThatIsNotReadNeverHolds",
        "PrintoutFile.ATemporaryInUseIsNeverTakenForALeftover",
        "PrintoutFile.ATemporaryRemovedByAnotherProgramIsToldAsSuch",
        "PrintoutFile.AFailedSyncOfTheFolderAfterTheRenameIsToldAsSaved",
    });
}

} // namespace
