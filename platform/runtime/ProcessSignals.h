#pragma once

namespace platform {

// A file past the size limit (ulimit -f) is then a write that fails with
// EFBIG, told like any other, not a signal that ends the program in the middle
// of a printout. It holds for the whole process: each program's main calls it
// first, before any thread starts; programs started through StartProgram get
// the default back.
void letFileSizeLimitFailWrites();

} // namespace platform
