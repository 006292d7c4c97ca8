#pragma once
#include <QString>

namespace test {

// The test programs' mounts (SmallDisk) live in a mount namespace of the
// process's own, with no propagation to the machine's, so that they go with
// the process however it ends (a crash, a time-out's kill) instead of staying
// in the machine's table. The tests' main enters it before any thread starts
// (unshare moves the calling thread only). Only root may.
void enterPrivateMounts();

// Whether the process mounts privately; when not, why.
bool mountsArePrivate(QString* whyNot = nullptr);

} // namespace test
