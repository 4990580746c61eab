#pragma once
// The start-up dialog's view: splash picture, resolution list, three check boxes, OK and Cancel.
// Stands in for the system's modal dialog built from a dialog template and a bitmap resource.

#include <string>
#include <vector>

struct StartupDialogView {
    std::string title;                // window title
    std::string splashImagePath;      // a picture file; empty or unreadable shows none
    std::vector<std::string> labels;  // the resolution list, in order
    int selected = -1;                // the entry selected when the dialog opens; -1 for none
    bool music = true;                // initial check-box states
    bool windowed = false;
    bool widescreen = true;
};

struct StartupDialogChoice {
    int selected = -1;  // the list entry chosen; -1 when none
    bool music = false;
    bool windowed = false;
    bool widescreen = false;
};

enum class DialogResult { Ok, Cancel, Unavailable };

// Shows the dialog modally and waits. Ok fills *choice; Cancel (the button, Escape or closing
// the dialog) does not. Unavailable: the toolkit could not open a display, nothing was shown.
DialogResult runStartupDialog(const StartupDialogView& view, StartupDialogChoice* choice);
