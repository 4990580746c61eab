#pragma once
// The one way a load that cannot go on ends the program: the box, a line naming the file for
// scripts, and the failure exit code. Every loader a scene's init calls ends here. A file that a
// reader takes in part and goes on with gets a line of the same form and no box.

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

// The reason reportDamagedAsset gives for a file that ends before its reader has all it needs.
inline constexpr const char* kDataEndsEarly = "its data ends early";

// Writes one line to standard error for a file whose reader went on with what it could take,
// in the form of the lines above: "morvalent: asset file damaged: <path> (<reason>)", once per
// path however often the file is loaded. No box; the load goes on.
void reportDamagedAsset(const char* file, const char* reason);

// Shows the information box (text, caption) and reports the file, then returns: for the loads a
// scene goes on without (it leaves out the layer the file feeds).
void noteLoadFailure(const char* file, const char* text, const char* caption);

// Shows the information box (text, caption), reports the file and ends the process through the
// platform's exit path (its hooks leave full screen first) with kLoadFailureExitCode.
[[noreturn]] void failAssetLoad(const char* file, const char* text, const char* caption);
