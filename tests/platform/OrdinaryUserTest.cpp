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

} // namespace
