#pragma once
// The one way a load that cannot go on ends the program: the box, a line naming the file for
// scripts, and the failure exit code. Every loader a scene's init calls ends here.

// The exit code of a run that stopped because an asset could not be loaded (the code a sound
// system that does not start also ends with).
inline constexpr int kLoadFailureExitCode = 1;

// The caption of the box for an effect program or a mesh whose file does not open.
inline constexpr const char* kMissingFileCaption = "  = Morvalent. KVT 2007 = - File is missing !";

// Writes one line to standard error, after the box, that scripts look for:
//   "morvalent: asset file missing: <path>"     (the file is not under the asset root)
//   "morvalent: asset file unreadable: <path>"  (it is there but could not be loaded)
// <path> is the asset root joined with `file` as the program spells it.
void reportLoadFailure(const char* file);

// Shows the information box (text, caption) and reports the file, then returns: for the loads a
// scene goes on without (it leaves out the layer the file feeds).
void noteLoadFailure(const char* file, const char* text, const char* caption);

// Shows the information box (text, caption), reports the file and ends the process through the
// platform's exit path (its hooks leave full screen first) with kLoadFailureExitCode.
[[noreturn]] void failAssetLoad(const char* file, const char* text, const char* caption);
