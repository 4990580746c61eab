#pragma once
// Message boxes and the program's exit path.
// Stands in for the system's modal message boxes and process exit.

// Every box also goes to standard error as one line "caption: text". In a non-interactive run
// (setNonInteractive, MORVALENT_NONINTERACTIVE set in the environment, or no display for a box)
// each box answers with its default at once and never blocks.

enum class BoxKind { Error, Information, Warning };

void setNonInteractive(bool on);
bool nonInteractive();

// A box with one OK button.
void showMessageBox(const char* text, const char* caption, BoxKind kind);
// A Yes/No question; returns true for Yes. `defaultYes` is the answer a non-interactive run
// gives and the button Enter presses.
bool askYesNo(const char* text, const char* caption, bool defaultYes);

// Registers a function that runs before the process exits through exitProgram (for example,
// leaving full screen). Hooks run in reverse order of registration, once.
void addExitHook(void (*hook)());
// Runs the exit hooks, then ends the process with `code`.
[[noreturn]] void exitProgram(int code);
