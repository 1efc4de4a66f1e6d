#pragma once
// WebKitGTK's storage is safe for one process at a time: two web views on one profile
// folder lose local-storage writes, even those of the window that was there first.

namespace orbilo::shell {

// Takes the profile folder `dir` for this process, until it ends. False when another
// running start holds it, or when the folder cannot be made.
bool claim_profile(const char* dir);

}  // namespace orbilo::shell
